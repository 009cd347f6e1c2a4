#include "product/identity/virtual_machine.h"

#include <future>
#include <thread>

#include "host/storage/refused_keys.h"
#include "host/storage/registry_storage.h"
#include "tests/support/counter.h"
#include "tests/support/gate.h"
#include "tests/support/host_test.h"
#include "tests/support/patience.h"
#include "tests/support/poll.h"

namespace {

using namespace ozra;
using namespace product;
using enum VmType;

// The host reads the type as its number.
static_assert(static_cast<uint32_t>(kNotDynamic) == 0 && static_cast<uint32_t>(kDynamicOriginal) == 1 &&
              static_cast<uint32_t>(kDynamicCopy) == 2);

constexpr const char* kAgentKey = R"(HKLM\Software\VeltaroLab\Components\34\1103\1.0.0.0\Statistics\AVState)";
constexpr const char* kDataKey = R"(HKLM\Software\VeltaroLab\protected\ZMT.21.17\Data)";

class Machine : public Implements<IMachineIdProvider> {
public:
    result_t OZRA_CALL MachineId(guid_t* out) override {
        onAsk();
        if (Failed(answer)) {
            return answer;
        }
        *out = id;
        return sOk;
    }

    guid_t id = {{0xab}};
    /// A failure is given without an id.
    result_t answer = sOk;
    std::function<void()> onAsk = [] {};
};

class VirtualMachineInfo : public test::HostTest {
protected:
    void Restart() { info_ = Create<IVirtualMachineInfoProvider>(clsid::kVirtualMachineInfoProvider); }
    VmType Type(result_t expected = sOk) {
        VmType type = VmType{9};  // No type has this number, so a type that is not written shows.
        EXPECT_RESULT(info_->GetVmType(&type), expected);
        return type;
    }

    Machine& machine_ = Add<Machine>();
    intrusive_ptr<IVirtualMachineInfoProvider> info_;
};

TEST_F(VirtualMachineInfo, ACopyIsToldFromTheOriginalUntilItIsReset) {
    host::SetRegistryValue(kAgentKey, "Protection_DynamicVM", uint32_t{1});
    Restart();
    EXPECT_EQ(Type(), kDynamicOriginal);
    EXPECT_EQ(host::GetRegistryValue(kDataKey, "BaseMachineId").get<string_t>(),
              "AB000000-0000-0000-0000-000000000000");
    EXPECT_TRUE(host::GetRegistryValue(kDataKey, "DynamicVM").get<bool>());

    host::SetRegistryValue(kAgentKey, "Protection_DynamicVM", uint32_t{0});
    // A copy of the copy is told apart from it in the same way.
    for (const auto& [byte, text] : {std::pair<uint8_t, std::string_view>{0xcd, "CD000000"}, {0xef, "EF000000"}}) {
        machine_.id = {{byte}};
        Restart();
        EXPECT_EQ(Type(), kDynamicCopy) << text;
        guid_t id;
        EXPECT_OK(info_->GetVmUniqueId(&id));
        EXPECT_EQ(id, machine_.id);
        EXPECT_OK(query_interface_cast<IVirtualMachineIdReset>(info_.get())->ResetId());
        EXPECT_EQ(host::GetRegistryValue(kDataKey, "BaseMachineId").get<string_t>(),
                  std::string(text) + "-0000-0000-0000-000000000000");
        Restart();
        EXPECT_EQ(Type(), kDynamicOriginal) << text;
    }
}

TEST_F(VirtualMachineInfo, AFlagOfZeroIsKeptAsTheAnswer) {
    host::SetRegistryValue(kAgentKey, "Protection_DynamicVM", uint32_t{0});
    const auto keys = MakeObject<host::OpenedKeys>();
    locator().Serve(keys);
    Restart();
    EXPECT_EQ(Type(), kNotDynamic);
    EXPECT_THAT(keys->Take(), testing::Contains(std::pair(std::string(kAgentKey), StorageAccess::kReadAgentKey)));
    guid_t id;
    EXPECT_RESULT(info_->GetVmUniqueId(&id), eUnspecified);
    EXPECT_FALSE(host::GetRegistryValue(kDataKey, "DynamicVM").get<bool>());

    // Once stored, the flag is the product's own and the agent's key is not read again.
    host::SetRegistryValue(kAgentKey, "Protection_DynamicVM", uint32_t{1});
    Restart();
    EXPECT_EQ(Type(), kNotDynamic);
}

TEST_F(VirtualMachineInfo, ALateFlagArrivesThroughTheMonitor) {
    Restart();
    guid_t id;
    EXPECT_RESULT(info_->GetVmUniqueId(&id), eUnspecified);
    host::SetRegistryValue(kAgentKey, "Protection_DynamicVM", uint32_t{1});
    test::PollUntil([&] { return Type() != kNotDynamic; });
    EXPECT_EQ(Type(), kDynamicOriginal);
}

TEST_F(VirtualMachineInfo, AStoredFieldThatCannotBeReadIsNotReplaced) {
    constexpr const char* kBaseId = "CD000000-0000-0000-0000-000000000000";
    // What the agent says differs from what was stored, so a field taken for missing would be written again.
    host::SetRegistryValue(kAgentKey, "Protection_DynamicVM", uint32_t{1});
    const auto data = MakeObject<host::RefusedField>(GetInterface<IPersistentData>(&locator()));
    locator().Serve(data);
    for (const char* field : {"BaseMachineId", "DynamicVM"}) {
        SCOPED_TRACE(field);
        host::SetRegistryValue(kDataKey, "BaseMachineId", string_t(kBaseId));
        host::SetRegistryValue(kDataKey, "DynamicVM", false);
        data->refused = field;
        Restart();
        Type(eAccessDenied);
        EXPECT_EQ(host::GetRegistryValue(kDataKey, "BaseMachineId").get<string_t>(), kBaseId);
        EXPECT_FALSE(host::GetRegistryValue(kDataKey, "DynamicVM").get<bool>());
    }
    data->refused.clear();
    Restart();
    EXPECT_EQ(Type(), VmType{0});
}

// Two first uses at once start the provider once: the second waits until the first has started it.
TEST_F(VirtualMachineInfo, TwoFirstUsesAtOnceStartItOnce) {
    Restart();
    test::Counter asked;
    test::Gate gate;
    machine_.onAsk = [&] {
        asked.Raise();
        gate.Pass();
    };
    std::future<VmType> first = std::async(std::launch::async, [&] { return Type(); });
    ASSERT_TRUE(asked.Reaches(1));
    std::future<VmType> second = std::async(std::launch::async, [&] { return Type(); });
    // Far longer than a start takes when nothing holds it back.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(asked.Value(), 1);

    gate.Open();
    ASSERT_TRUE(test::Ready(first));
    ASSERT_TRUE(test::Ready(second));
    EXPECT_EQ(first.get(), kNotDynamic);
    EXPECT_EQ(second.get(), kNotDynamic);
    EXPECT_EQ(asked.Value(), 1);
}

TEST_F(VirtualMachineInfo, AFailedStartLeavesNoObserverAndIsTriedAgain) {
    Restart();
    host::SetRegistryValue(kDataKey, "BaseMachineId", string_t("not a guid"));
    Type(eGuidSyntaxError);

    // This one fails after the observer is added; the next change must not reach the dead object.
    host::SetRegistryValue(kDataKey, "BaseMachineId", string_t("AB000000-0000-0000-0000-000000000000"));
    host::SetRegistryValue(kAgentKey, "Protection_DynamicVM", wstring_t(u"text"));
    Type(eBadCast);
    host::SetRegistryValue(kAgentKey, "Protection_DynamicVM", uint32_t{1});
    EXPECT_EQ(Type(), kDynamicOriginal);
    EXPECT_FALSE(Traced(TraceLevel::kFlow, "OnRegistryDynamicVmKeyChanged"));
}

// Without the current machine id nothing is stored as the base, and the next use asks again.
TEST_F(VirtualMachineInfo, AMachineIdThatCannotBeReadFailsTheStartUntilItCan) {
    Restart();
    machine_.answer = eAccessDenied;
    Type(eAccessDenied);
    EXPECT_TRUE(Traced(TraceLevel::kError, "Can not get current machine ID"));
    EXPECT_THROW(host::GetRegistryValue(kDataKey, "BaseMachineId"), CheckResultFailedException);

    machine_.answer = sOk;
    host::SetRegistryValue(kAgentKey, "Protection_DynamicVM", uint32_t{1});
    EXPECT_EQ(Type(), kDynamicOriginal);
}

}  // namespace
