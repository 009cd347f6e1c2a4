/*
 * Checks how the update target of a computer is found, how courier mode bits are named, and how
 * the update task records are written as JSON and copied. The `Update` fixture keeps one `target_`
 * object for a whole test, while the test changes what that object reads: the PCID environment
 * variable, registry values, a feature flag or the storage that the locator serves. Results are
 * checked together with trace lines, which tell apart paths that end in the same number.
 */
#include "host/storage/refused_keys.h"
#include "host/storage/registry_storage.h"
#include "host/watchdog/feature_flags.h"
#include "platform/ozra_struct_to_json.h"
#include "product/update/update_target.h"
#include "product/update/update_task_settings.h"
#include "tests/support/host_test.h"
#include "watchdog/courier_mode_provider.h"

namespace {

using namespace ozra;
using namespace product::update;
using enum TraceLevel;

class Update : public test::HostTest {
protected:
    // A failed call is recorded but does not stop the test, and the caller then gets 0. Since 0 is
    // also a real target below, the recorded failure is what tells the two apart.
    uint32_t CommonTarget() {
        uint32_t target = 0;
        EXPECT_OK(target_->GetCommonUpdateTarget(&target));
        return target;
    }

    intrusive_ptr<IUpdateTarget> target_ = Create<IUpdateTarget>(product::clsid::kUpdateTarget);
};

TEST(CourierMode, NamesEachOfItsBitsInOrder) {
    // Names are joined from the lowest bit up, so 10, which is 8 + 2, gives B2BCloud before
    // Skyroom. Bits above 8 add no text: 0xffffffff reads the same as 15.
    const std::pair<uint32_t, std::u16string_view> kModes[] = {
        {0, u""},
        {1, u"OnPremises"},
        {2, u"B2BCloud"},
        {4, u"HarborHosted"},
        {8, u"Skyroom"},
        {10, u"B2BCloud:Skyroom"},
        {15, u"OnPremises:B2BCloud:HarborHosted:Skyroom"},
        {16, u""},
        {0xfffffff0, u""},
        {0xffffffff, u"OnPremises:B2BCloud:HarborHosted:Skyroom"},
    };
    for (const auto& [mode, names] : kModes) {
        EXPECT_EQ(product::connector::CourierModeToString(mode), names) << mode;
    }
}

TEST_F(Update, TheComputersTargetFollowsFromItsIdOnce) {
    // 7 marks an output that has not been written; the failed call must leave it alone.
    uint32_t target = 7;
    environment().Unset(u"PCID");
    EXPECT_RESULT(target_->GetStandaloneUpdateTarget(&target), eExceptionWithoutResult);
    EXPECT_TRUE(Traced(kError, "UpdateTarget::GetStandaloneUpdateTarget: Invalid GUID. Not enough hexes"));
    EXPECT_EQ(target, 7U);

    // A computed 0 is not kept: the next call computes the target again.
    environment().Set(u"PCID", u"{01020304-0000-0000-0102-030400000000}");
    // The expected numbers agree with an XOR of the GUID's first four bytes, as written, with its
    // ninth to twelfth. Here 01020304 meets 01020304 and gives 0. In the next GUID AABBCCDD
    // becomes AB B9 CF D9, which is 0xd9cfb9ab with the lowest byte first, and its low 18 bits are
    // 0x3b9ab.
    EXPECT_EQ(CommonTarget(), 0U);
    environment().Set(u"PCID", u"{AABBCCDD-0000-0000-0102-030400000000}");
    EXPECT_EQ(CommonTarget(), 0x3b9abU);
    environment().Unset(u"PCID");
    // With PCID gone the number can come only from what the call before kept, so both methods
    // share the kept value.
    EXPECT_OK(target_->GetStandaloneUpdateTarget(&target));
    EXPECT_EQ(target, 0x3b9abU);
}

TEST_F(Update, AManagedComputerHasTheServersTargetOrTheMaximum) {
    constexpr const char* kKey = R"(HKLM\Software\VeltaroLab\protected\ZMT.21.17\watchdog)";
    // 19 is 16 + 2 + 1, and the bit of 16 gets no name in the trace. The maximum, 0x3ffff, is the
    // largest number of 18 bits.
    host::SetRegistryValue(R"(HKLM\Software\VeltaroLab\ConnectorCache\ZMT.21.17\CourierMode)", "CourierModeValue",
                           uint32_t{19});
    EXPECT_EQ(CommonTarget(), 0x3ffffU);
    EXPECT_TRUE(Traced(kFlow, "Courier mode is : 19 (OnPremises:B2BCloud)"));
    EXPECT_TRUE(Traced(kFlow, "Can't read harbor update target, value not found."));

    // A value of the wrong type gives the same maximum as a missing one, but with an error in the
    // trace.
    host::SetRegistryValue(kKey, "HarborUpdateTarget", wstring_t(u"5"));
    EXPECT_EQ(CommonTarget(), 0x3ffffU);
    EXPECT_TRUE(Traced(kError, "Failed to get harbor update target, set target to maximum value."));

    // 0x100005 lies above 0x3ffff, so the loop also shows that the server's number is passed on
    // without a cap. A flag query that ends in eUnspecified counts as on; sFalse turns the number
    // off.
    host::SetRegistryValue(kKey, "HarborUpdateTarget", uint32_t{0x100005});
    for (const auto& [flag, expected] : {std::pair{sOk, 0x100005U}, {eUnspecified, 0x100005U}, {sFalse, 0x3ffffU}}) {
        Get<host::FeatureFlags>().answers["product.update.features.UseHarborUpdateTarget"] = flag;
        EXPECT_EQ(CommonTarget(), expected) << flag;
    }
}

TEST_F(Update, EachKeyIsOpenedWithItsOwnAccessFlags) {
    constexpr const char* kCourierKey = R"(HKLM\Software\VeltaroLab\ConnectorCache\ZMT.21.17\CourierMode)";
    constexpr const char* kWatchdogKey = R"(HKLM\Software\VeltaroLab\protected\ZMT.21.17\watchdog)";
    host::SetRegistryValue(kCourierKey, "CourierModeValue", uint32_t{4});
    host::SetRegistryValue(kWatchdogKey, "HarborUpdateTarget", uint32_t{5});
    const auto keys = MakeObject<host::OpenedKeys>();
    locator().Serve(keys);
    EXPECT_EQ(CommonTarget(), 5U);
    // The watchdog's key is opened with flags that have no name of their own.
    const std::pair<std::string, StorageAccess> kOpened[] = {{kCourierKey, StorageAccess::kRead},
                                                             {kWatchdogKey, StorageAccess{124}}};
    const auto opened = keys->Take();
    // Other keys may be opened as well; what is fixed is the pair of path and flags for these two.
    for (const auto& key : kOpened) {
        EXPECT_THAT(opened, testing::Contains(key)) << key.first;
    }
}

TEST_F(Update, ACourierKeyThatMayNotBeOpenedIsNotTakenForAMissingAgent) {
    constexpr const char* kCourierKey = R"(HKLM\Software\VeltaroLab\ConnectorCache\ZMT.21.17\CourierMode)";
    const auto keys = MakeObject<host::RefusedKeys>();
    keys->Refuse(kCourierKey);
    locator().Serve(keys);
    const auto courier = product::connector::CreateCourierModeProvider(&locator());
    uint32_t mode = 7;
    EXPECT_RESULT(courier->GetCourierMode(&mode), eAccessDenied);
    EXPECT_TRUE(Traced(kError, "courier_mode\t"));

    // Only a key that is not there means that there is no agent, and that is no failure.
    keys->AllowAll();
    // The error of the refused call would otherwise still be in the trace when its absence is
    // checked.
    tracer().Clear();
    EXPECT_RESULT(courier->GetCourierMode(&mode), eNotFound);
    EXPECT_FALSE(Traced(kError, ""));
    EXPECT_EQ(mode, 7U);
}

TEST_F(Update, EachTaskRecordNamesItsFieldsAndStartsWithTheirDefaults) {
    const auto json = [this](const auto& record) {
        // The text is copied within this statement because `view()` refers to the temporary that
        // ToJson returns. Blanks and line ends are dropped, so the layout is not compared, but
        // names, order and values are.
        std::string text(meta::helpers::ToJson(&locator(), record).view());
        std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
        return text;
    };
    constexpr const char* kTaskDefaults =
        R"({"isValid":false,"updateExecutables":false,"updateSources":[],"region":"",)"
        R"("ApplyUapplyUpdatesAutopdatesAuto":true,"isBackgroundTask":false})";
    EXPECT_EQ(json(UpdateSource()), R"({"type":0,"url":""})");
    EXPECT_EQ(json(UpdateTaskSettings()), kTaskDefaults);
    EXPECT_EQ(json(TaskRunAs()), R"({"enable":false,"account":"","password":""})");
    EXPECT_EQ(json(LocalMobileUpdateSettings()),
              std::string(R"({"mobileSettings":)") + kTaskDefaults + R"(,"localSettings":)" + kTaskDefaults + "}");
    EXPECT_EQ(json(TaskScheduleInfo()), R"({"scheduleMode":0,"schedule":null})");
}

TEST_F(Update, TaskSettingsAreCopiedAndWrittenThroughTheirDescriptors) {
    LocalMobileUpdateSettings original;
    original.localSettings.updateSources = {{2, u"http://updates.example.test"}};
    const owned_anyptr_t copy(&original, GetSerObjDescriptor(&locator(), 0xc4dcf048), &allocator());
    // Emptying the original shows that the copy owns its list and strings: the address must still
    // be found below.
    original = {};
    auto& settings = static_cast<LocalMobileUpdateSettings*>(copy.get())->localSettings;

    std::string json(meta::helpers::ToJson(&locator(), settings).view());
    std::erase_if(json, [](char c) { return c == ' ' || c == '\n'; });
    EXPECT_EQ(
        json,
        R"({"isValid":false,"updateExecutables":false,"updateSources":[{"type":2,"url":"http://updates.example.test"}],)"
        R"("region":"","ApplyUapplyUpdatesAutopdatesAuto":true,"isBackgroundTask":false})");

    // Index 2 is the place of updateSources, the third field in the JSON above. The list holds one
    // element, so index 1 is the first one out of range.
    auto* sources =
        static_cast<VectorOps*>(const_cast<void*>(GetSerObjDescriptor(&locator(), 0x44256f52)->fields[2].nested));
    void* element = nullptr;
    EXPECT_RESULT(sources->GetAt(&settings.updateSources, 1, &element), eInvalidArgument);
}

}  // namespace
