#include <future>

#include "host/storage/memory_storage.h"
#include "product/identity/sensor_id.h"
#include "product/product_persistent_storage.h"
#include "tests/support/counter.h"
#include "tests/support/host_test.h"

namespace {

using namespace ozra;
using namespace std::chrono_literals;
using namespace product::xdr::sensor_id;
using host::MemoryStorage;
using StorageCopies = test::HostTest;

MemoryStorage& Sub(IKeyValueStorage& parent, const char* name) {
    intrusive_ptr<IKeyValueStorage> sub;
    OZRA_CHECK_RESULT(parent.CreateSubStorage(name, sub.Ref()));
    return static_cast<MemoryStorage&>(*sub);
}

TEST_F(StorageCopies, ASavedStorageComesBackDetached) {
    const auto product = Create<product::IProductPersistentStorage>(product::clsid::kProductPersistentStorage);
    intrusive_ptr<IKeyValueStorage> saved;
    intrusive_ptr<IKeyValueStorage> loaded;
    EXPECT_RESULT(product->LoadStorage("Tree", loaded.Ref()), eNotFound);
    ASSERT_OK(product->CreateStorage("Tree", saved.Ref()));
    saved->SetValue("", string_t("unnamed"), 0);
    Sub(Sub(*saved, "a"), "0").SetValue("deep", uint32_t{3}, 0);
    ASSERT_OK(product->SaveStorage(saved.get()));

    ASSERT_OK(product->LoadStorage("Tree", loaded.Ref()));
    const std::string xml = static_cast<MemoryStorage&>(*saved).ToXml();
    EXPECT_EQ(static_cast<MemoryStorage&>(*loaded).ToXml(), xml);
    loaded->SetValue("more", true, 0);
    EXPECT_EQ(Sub(Get<MemoryStorage>(), "Tree").ToXml(), xml);

    // With the new one, the tree holds three items, so indexes go up to 2.
    for (const auto& [index, expected] :
         {std::pair{"2", sOk}, {"3", eOutOfRange}, {"99999999999999999999999", eOutOfRange}}) {
        Sub(*loaded, index);
        EXPECT_RESULT(product->SaveStorage(loaded.get()), expected) << index;
        loaded->DeleteSubStorage(index);
    }
    EXPECT_OK(product->DeleteStorage("Tree"));
    EXPECT_RESULT(product->DeleteStorage("Tree"), eNotFound);

    // An empty unnamed value is not copied.
    ASSERT_OK(product->CreateStorage("Empty", saved.Ref()));
    saved->SetValue("", string_t(), 0);
    ASSERT_OK(product->SaveStorage(saved.get()));
    EXPECT_TRUE(Sub(Get<MemoryStorage>(), "Empty").Value("").empty());
}

TEST_F(StorageCopies, ValuesGoStraightToTheHostsStorageButNullsDoNot) {
    const auto product = Create<product::IProductPersistentStorage>(product::clsid::kProductPersistentStorage);
    ASSERT_OK(product->SetValue("Count", uint32_t{3}, 0));
    EXPECT_EQ(Get<MemoryStorage>().Value("Count").get<uint32_t>(), 3U);
    variant_t value;
    ASSERT_OK(product->GetValue("Count", &value, 0));
    EXPECT_EQ(value.get<uint32_t>(), 3U);

    EXPECT_THAT((std::array{product->SetValue(nullptr, value, 0), product->GetValue(nullptr, &value, 0),
                            product->GetValue("Count", nullptr, 0), product->DeleteStorage(nullptr)}),
                testing::Each(eInvalidArgument));
}

/// The product's storage, whose sub-storages stop a save half way: a value written into one waits until the test
/// lets it through.
class HoldingStorage : public MemoryStorage {
public:
    struct Gate {
        test::Counter writes;
        std::promise<void> open;
        std::shared_future<void> opened = open.get_future().share();
    };

    explicit HoldingStorage(std::shared_ptr<Gate> gate, std::string_view name = {}, bool holds = false)
        : MemoryStorage(name), gate_(std::move(gate)), holds_(holds) {}

    result_t OZRA_CALL CreateSubStorage(const char* name, IKeyValueStorage** storage) override {
        *storage = MakeObject<HoldingStorage>(gate_, name, true).Detach();
        return sOk;
    }
    result_t OZRA_CALL SetValue(const char* name, const variant_t& value, uint32_t flags) override {
        if (holds_) {
            gate_->writes.Raise();
            if (gate_->opened.wait_for(test::kPatience) != std::future_status::ready) {
                return eTimeout;
            }
        }
        return MemoryStorage::SetValue(name, value, flags);
    }

private:
    const std::shared_ptr<Gate> gate_;
    const bool holds_;
};

TEST_F(StorageCopies, ASaveHoldsOffReadsAndOtherSavesUntilItsCopyIsDone) {
    const auto gate = std::make_shared<HoldingStorage::Gate>();
    Add<HoldingStorage>(gate).SetValue("Count", uint32_t{3}, 0);
    const auto product = Create<product::IProductPersistentStorage>(product::clsid::kProductPersistentStorage);
    std::array<intrusive_ptr<IKeyValueStorage>, 2> saved;
    for (auto& storage : saved) {
        ASSERT_OK(product->CreateStorage("Tree", storage.Ref()));
        storage->SetValue("value", true, 0);
    }

    std::future<result_t> first = std::async(std::launch::async, [&] { return product->SaveStorage(saved[0].get()); });
    ASSERT_TRUE(gate->writes.Reaches(1));
    std::future<result_t> read = std::async(std::launch::async, [&] {
        variant_t value;
        return product->GetValue("Count", &value, 0);
    });
    std::future<result_t> second = std::async(std::launch::async, [&] { return product->SaveStorage(saved[1].get()); });
    EXPECT_EQ(read.wait_for(200ms), std::future_status::timeout);
    EXPECT_EQ(gate->writes.Value(), 1);

    gate->open.set_value();
    for (std::future<result_t>* call : {&first, &read, &second}) {
        ASSERT_TRUE(test::Ready(*call));
        EXPECT_OK(call->get());
    }
    EXPECT_EQ(gate->writes.Value(), 2);
}

class Store : public Implements<IUpgradeStore> {
public:
    result_t OZRA_CALL Reserved3() override { return eNotImplemented; }
    result_t OZRA_CALL Reserved4() override { return eNotImplemented; }
    result_t OZRA_CALL Reserved5() override { return eNotImplemented; }
    result_t OZRA_CALL OpenStorage(const wstring_t& name, IKeyValueStorage** storage) override {
        return root_->OpenSubStorage(text::ToUtf8(name).c_str(), storage);
    }

    MemoryStorage& SensorValues() { return Sub(*root_, "product.xdr.sensor_id.SensorIdProviderImpl"); }

private:
    intrusive_ptr<MemoryStorage> root_ = MakeObject<MemoryStorage>();
};

TEST_F(StorageCopies, AnUpgradeReplacesSubStoragesAndKeepsValues) {
    const auto upgrader = Create<ISensorIdUpgrader>(product::clsid::kSensorIdUpgrader);
    const auto from = MakeObject<Store>();
    const auto to = MakeObject<Store>();
    EXPECT_OK(upgrader->Upgrade(from.get(), to.get()));
    Sub(from->SensorValues(), "SensorIdProvider").SetValue("id", uint32_t{1}, 0);
    EXPECT_RESULT(upgrader->Upgrade(from.get(), to.get()), eNotFound);

    to->SensorValues().SetValue("kept", true, 0);
    Sub(to->SensorValues(), "stale");
    Sub(to->SensorValues(), "also stale");
    ASSERT_OK(upgrader->Upgrade(from.get(), to.get()));
    from->SensorValues().SetValue("kept", true, 0);
    EXPECT_EQ(to->SensorValues().ToXml(), from->SensorValues().ToXml());
}

}  // namespace
