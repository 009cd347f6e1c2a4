/*
 * Runs the product's persistent storage against in-memory host storage: what a save or load
 * copies, where copying fails, which calls wait for each other, and how the sensor id upgrade
 * fills a target. Trees are compared as XML. The two concurrency tests put a HoldingStorage in the
 * host's place, park one save or load at its gate, start other calls on further threads, and open
 * the gate once they have been seen waiting. The upgrade test works on its own pair of in-memory
 * stores.
 */
#include <functional>
#include <future>
#include <thread>

#include "host/storage/memory_storage.h"
#include "product/identity/sensor_id.h"
#include "product/product_persistent_storage.h"
#include "tests/support/counter.h"
#include "tests/support/gate.h"
#include "tests/support/host_test.h"

namespace {

using namespace ozra;
using namespace std::chrono_literals;
using namespace product::xdr::sensor_id;
using host::MemoryStorage;
using StorageCopies = test::HostTest;

// Also finds a sub-storage that already exists, which the tests rely on to look into loaded trees.
// The local pointer is released on return, so the reference stays valid only because the parent
// keeps the sub-storage. The cast is unchecked: use this just on storages whose sub-storages are
// MemoryStorage.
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
    // The unnamed value and the number two levels down make the XML comparison cover the empty
    // name and the recursion.
    saved->SetValue("", string_t("unnamed"), 0);
    Sub(Sub(*saved, "a"), "0").SetValue("deep", uint32_t{3}, 0);
    ASSERT_OK(product->SaveStorage(saved.get()));

    ASSERT_OK(product->LoadStorage("Tree", loaded.Ref()));
    const std::string xml = static_cast<MemoryStorage&>(*saved).ToXml();
    EXPECT_EQ(static_cast<MemoryStorage&>(*loaded).ToXml(), xml);
    // Had the load handed out the host's own storage instead of a copy, this value would show up
    // in the host's "Tree" and break the next comparison.
    loaded->SetValue("more", true, 0);
    EXPECT_EQ(Sub(Get<MemoryStorage>(), "Tree").ToXml(), xml);

    // With the new one, the tree holds three items, so indexes go up to 2.
    for (const auto& [index, expected] :
         {std::pair{"2", sOk}, {"3", eOutOfRange}, {"99999999999999999999999", eOutOfRange}}) {
        // The three items are "a", "more" and the new sub-storage. The unnamed value does not
        // count: with a fourth item, "3" would be in range as well. The last name is a number too
        // large for 64 bits, and it must be refused like "3" and not pass for an ordinary name.
        Sub(*loaded, index);
        EXPECT_RESULT(product->SaveStorage(loaded.get()), expected) << index;
        // Brings the tree back to two items, so that the next name is judged against the same
        // count.
        loaded->DeleteSubStorage(index);
    }
    EXPECT_OK(product->DeleteStorage("Tree"));
    EXPECT_RESULT(product->DeleteStorage("Tree"), eNotFound);

    // A copy that fails half way keeps what it copied before: sub-storages go first, then the values, and with two
    // items the value named 9 is out of range.
    ASSERT_OK(product->CreateStorage("Part", saved.Ref()));
    Sub(*saved, "a").SetValue("deep", uint32_t{3}, 0);
    saved->SetValue("9", true, 0);
    EXPECT_RESULT(product->SaveStorage(saved.get()), eOutOfRange);
    // The load succeeds although the save failed, because the half-made "Part" stays in the host's
    // storage.
    ASSERT_OK(product->LoadStorage("Part", loaded.Ref()));
    EXPECT_EQ(Sub(*loaded, "a").Value("deep").get<uint32_t>(), 3U);
    EXPECT_TRUE(static_cast<MemoryStorage&>(*loaded).Value("9").empty());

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

    // Each call gets one null argument, and its other arguments are good, so the null alone
    // explains the code.
    EXPECT_THAT((std::array{product->SetValue(nullptr, value, 0), product->GetValue(nullptr, &value, 0),
                            product->GetValue("Count", nullptr, 0), product->DeleteStorage(nullptr)}),
                testing::Each(eInvalidArgument));
}

/// The product's storage, whose sub-storages stop a save or a load half way: a value written into one that it makes,
/// or read from the one named "Held", waits until the test lets it through. It counts the sub-storages that it is
/// asked to make; those that the test makes itself through `MemoryStorage::CreateSubStorage` are kept as usual.
class HoldingStorage : public MemoryStorage {
public:
    // One gate is shared by the root, the sub-storages made from it and the test. The counters are
    // therefore totals over the whole tree, and opening the door once lets every waiting call
    // through.
    struct Gate {
        test::Counter subStorages;
        test::Counter writes;
        test::Counter reads;
        test::Gate door;
    };

    // The root is made with `holds` false, so values set or read directly on it neither wait nor
    // count.
    explicit HoldingStorage(std::shared_ptr<Gate> gate, std::string_view name = {}, bool holds = false)
        : MemoryStorage(name), gate_(std::move(gate)), holds_(holds) {}

    // Makes a new object at each call, even for a name used before, and does not keep it in the
    // parent: the caller gets the one reference. Two saves under the same name thus count as two.
    result_t OZRA_CALL CreateSubStorage(const char* name, IKeyValueStorage** storage) override {
        gate_->subStorages.Raise();
        *storage = MakeObject<HoldingStorage>(gate_, name, true).Detach();
        return sOk;
    }
    result_t OZRA_CALL OpenSubStorage(const char* name, IKeyValueStorage** storage) override {
        if (std::string_view(name) != "Held") {
            return MemoryStorage::OpenSubStorage(name, storage);
        }
        auto held = MakeObject<HoldingStorage>(gate_, name, true);
        // The qualified call goes round the override, which would count a write and wait at the
        // closed door.
        held->MemoryStorage::SetValue("value", true, 0);
        *storage = held.Detach();
        return sOk;
    }
    result_t OZRA_CALL SetValue(const char* name, const variant_t& value, uint32_t flags) override {
        // The wait comes before the write, so nothing is stored while the door is shut. If the
        // wait gives up, the copy fails with `eTimeout`.
        return Passes(gate_->writes) ? MemoryStorage::SetValue(name, value, flags) : eTimeout;
    }
    result_t OZRA_CALL GetValueByIndex(uint32_t index, variant_t* value, uint32_t flags) override {
        // A load copies values by index, so this is the read at which the load test parks it.
        return Passes(gate_->reads) ? MemoryStorage::GetValueByIndex(index, value, flags) : eTimeout;
    }

private:
    /// Counts the call and waits for the gate, in a sub-storage that holds.
    bool Passes(test::Counter& calls) const {
        if (!holds_) {
            return true;
        }
        // Raised before the wait, so a test that sees the count knows that the call has arrived
        // and has not yet touched the storage.
        calls.Raise();
        return gate_->door.Pass();
    }

    const std::shared_ptr<Gate> gate_;
    const bool holds_;
};

TEST_F(StorageCopies, ASaveHoldsOffEveryOtherUseOfTheStorageUntilItsCopyIsDone) {
    const auto gate = std::make_shared<HoldingStorage::Gate>();
    HoldingStorage& inner = Add<HoldingStorage>(gate);
    inner.SetValue("Count", uint32_t{3}, 0);
    for (const char* name : {"Kept", "Gone"}) {
        intrusive_ptr<IKeyValueStorage> sub;
        // Made through the base class so that the root keeps them and the counter stays at zero.
        // "Kept" must exist for the load below to succeed, and "Gone" for the delete.
        ASSERT_OK(inner.MemoryStorage::CreateSubStorage(name, sub.Ref()));
    }
    const auto product = Create<product::IProductPersistentStorage>(product::clsid::kProductPersistentStorage);
    std::array<intrusive_ptr<IKeyValueStorage>, 2> saved;
    for (auto& storage : saved) {
        // Both have the same name, so the two saves compete for one place in the host. Creating
        // them makes nothing in the host: the count checked below is still 1 after the first save
        // has started.
        ASSERT_OK(product->CreateStorage("Tree", storage.Ref()));
        storage->SetValue("value", true, 0);
    }
    const std::pair<const char*, std::function<result_t()>> others[] = {
        {"SetValue", [&] { return product->SetValue("Count", uint32_t{4}, 0); }},
        {"GetValue",
         [&] {
             variant_t value;
             return product->GetValue("Count", &value, 0);
         }},
        {"SaveStorage", [&] { return product->SaveStorage(saved[1].get()); }},
        {"DeleteStorage", [&] { return product->DeleteStorage("Gone"); }},
        {"LoadStorage",
         [&] {
             intrusive_ptr<IKeyValueStorage> loaded;
             return product->LoadStorage("Kept", loaded.Ref());
         }},
        {"Flush", [&] { return product->Flush(); }},
    };

    // The future of `std::async` waits for its thread when it is destroyed. The variables that the
    // lambdas capture by reference are declared earlier and so outlive the threads, even if an
    // ASSERT returns early.
    std::future<result_t> first = std::async(std::launch::async, [&] { return product->SaveStorage(saved[0].get()); });
    // The others may start only when this save is inside its copy; otherwise one of them could get
    // in first.
    ASSERT_TRUE(gate->writes.Reaches(1));
    std::vector<std::future<result_t>> waiting;
    for (const auto& [name, call] : others) {
        waiting.push_back(std::async(std::launch::async, call));
    }
    // Far longer than any of them takes when nothing holds it back.
    std::this_thread::sleep_for(200ms);
    for (size_t i = 0; i < waiting.size(); ++i) {
        // A wait of zero just polls: `timeout` means that the call is still running.
        EXPECT_EQ(waiting[i].wait_for(0s), std::future_status::timeout) << others[i].first;
    }
    // The other save has not even made its sub-storage yet.
    EXPECT_EQ(gate->subStorages.Value(), 1);
    EXPECT_EQ(gate->writes.Value(), 1);

    gate->door.Open();
    ASSERT_TRUE(test::Ready(first));
    EXPECT_OK(first.get());
    for (size_t i = 0; i < waiting.size(); ++i) {
        ASSERT_TRUE(test::Ready(waiting[i])) << others[i].first;
        EXPECT_OK(waiting[i].get()) << others[i].first;
    }
    // Two saves with one sub-storage and one value each give 2 and 2. The value set on the root
    // and the load of "Kept" add nothing.
    EXPECT_EQ(gate->subStorages.Value(), 2);
    EXPECT_EQ(gate->writes.Value(), 2);
}

// A load that copies the product's storage out holds off a save that would change what it copies.
TEST_F(StorageCopies, ALoadHoldsOffSavesUntilItsCopyIsDone) {
    const auto gate = std::make_shared<HoldingStorage::Gate>();
    Add<HoldingStorage>(gate);
    const auto product = Create<product::IProductPersistentStorage>(product::clsid::kProductPersistentStorage);
    intrusive_ptr<IKeyValueStorage> saved;
    // Left empty, so its save makes one sub-storage in the host and writes no value that could
    // wait at the door.
    ASSERT_OK(product->CreateStorage("Held", saved.Ref()));

    intrusive_ptr<IKeyValueStorage> loaded;
    std::future<result_t> load =
        std::async(std::launch::async, [&] { return product->LoadStorage("Held", loaded.Ref()); });
    ASSERT_TRUE(gate->reads.Reaches(1));
    std::future<result_t> save = std::async(std::launch::async, [&] { return product->SaveStorage(saved.get()); });
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(save.wait_for(0s), std::future_status::timeout);
    // The save has not begun to replace "Held" while the load is still reading it.
    EXPECT_EQ(gate->subStorages.Value(), 0);

    gate->door.Open();
    for (std::future<result_t>* call : {&load, &save}) {
        ASSERT_TRUE(test::Ready(*call));
        EXPECT_OK(call->get());
    }
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(static_cast<MemoryStorage&>(*loaded).Value("value").get<bool>());
    EXPECT_EQ(gate->subStorages.Value(), 1);
}

class Store : public Implements<IUpgradeStore> {
public:
    // Opens without creating, so the store counts as missing its storage until `SensorValues` has
    // been called once.
    result_t OZRA_CALL OpenStorage(const wstring_t& name, IKeyValueStorage** storage) override {
        return Failed(refusal) ? refusal : root_->OpenSubStorage(text::ToUtf8(name).c_str(), storage);
    }

    // Creates the storage if it is missing, so even a look at it changes what `OpenStorage`
    // answers afterwards.
    MemoryStorage& SensorValues() { return Sub(*root_, "product.xdr.sensor_id.SensorIdProviderImpl"); }

    /// What opening any storage answers, when it is a failure.
    result_t refusal = sOk;

private:
    intrusive_ptr<MemoryStorage> root_ = MakeObject<MemoryStorage>();
};

TEST_F(StorageCopies, AnUpgradeReplacesSubStoragesAndKeepsValues) {
    const auto upgrader = Create<ISensorIdUpgrader>(product::clsid::kSensorIdUpgrader);
    const auto from = MakeObject<Store>();
    const auto to = MakeObject<Store>();
    // With nothing in the old store there is nothing to upgrade, and that is a success. Once the
    // source exists, a missing target is an error.
    EXPECT_OK(upgrader->Upgrade(from.get(), to.get()));
    Sub(from->SensorValues(), "SensorIdProvider").SetValue("id", uint32_t{1}, 0);
    EXPECT_RESULT(upgrader->Upgrade(from.get(), to.get()), eNotFound);

    to->SensorValues().SetValue("kept", true, 0);
    // Two stale ones, because a removal that goes forward by index while it deletes would skip the
    // second.
    Sub(to->SensorValues(), "stale");
    Sub(to->SensorValues(), "also stale");
    ASSERT_OK(upgrader->Upgrade(from.get(), to.get()));
    // The source lacks this value, so it is added after the upgrade. Equal XML then shows that the
    // target kept its own value, lost both stale sub-storages and gained the copied one.
    from->SensorValues().SetValue("kept", true, 0);
    EXPECT_EQ(to->SensorValues().ToXml(), from->SensorValues().ToXml());

    // A value that cannot be read fails the upgrade.
    from->SensorValues().FailReads(eAccessDenied);
    EXPECT_RESULT(upgrader->Upgrade(from.get(), to.get()), eAccessDenied);
    EXPECT_TRUE(Traced(TraceLevel::kError, "SensorId\tproduct::xdr::sensor_id::SensorIdUpgrader::Upgrade: "));

    // An old store that cannot be opened is no missing one.
    from->refusal = eAccessDenied;
    EXPECT_RESULT(upgrader->Upgrade(from.get(), to.get()), eAccessDenied);
}

}  // namespace
