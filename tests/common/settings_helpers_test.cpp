#include <cmath>

#include "common/application_settings_helpers.h"
#include "common/product_metainfo_utility.h"
#include "common/stop_task_operation.h"
#include "common/variant_conversions.h"
#include "host/installation/installer_information.h"
#include "host/storage/registry_storage.h"
#include "tests/support/host_test.h"

namespace {

using namespace ozra;
using namespace std::string_view_literals;
using SettingsHelpers = test::HostTest;

// The name is compared whole and byte for byte.
TEST(StopTaskOperations, FollowTheTaskName) {
    const std::pair<std::string_view, uint32_t> rows[] = {
        {"ProtectionAndControls", 41},
        {"Protection", 39},
        {"File_Monitoring", 39},
        {"Mail_Monitoring", 39},
        {"Web_Monitoring", 39},
        {"httpscan", 39},
        {"ids", 39},
        {"Anti_Spam", 39},
        {"ParCtl", 39},
        {"AdBlocker", 39},
        {"Firewall", 39},
        {"KeyboardAuthorization", 39},
        {"ExploitPrevention", 39},
        {"BehaviorDetection", 39},
        {"RemediationEngine", 39},
        {"HipsTask", 39},
        {"AMSI", 39},
        {"Controls", 40},
        {"EntAppControl", 40},
        {"DeviceControl", 40},
        {"WebControl", 40},
        {"AdaptiveAnomaliesControl", 40},
        {"", 42},
        {"PreventionTask", 42},
        {"protection", 42},
        {"Protection ", 42},
        {"Control", 42},
        {"WebControls", 42},
        {"amsi", 42},
        {"Protection\0"sv, 42},
    };
    for (const auto& [name, operation] : rows) {
        EXPECT_EQ(helpers::GetStopTaskOperationId(name), operation) << name;
    }
}

TEST(VariantConversions, TakeNumbersOfEveryKindAndNothingElse) {
    const int16_t referred = -2;
    const std::pair<variant_t, uint32_t> cases[] = {
        {true, 1},          {int8_t{-1}, 0xffffffff},   {uint8_t{255}, 255},
        {-3.9, 0xfffffffd}, {uint64_t{0x500000007}, 7}, {variant_t::Reference(referred), 0xfffffffe},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(VariantToUInt32(value), expected) << "tag " << value.tag();
    }
    for (const variant_t& value : {variant_t(), variant_t(wstring_t(u"1")), variant_t(1e30), variant_t(std::nan(""))}) {
        EXPECT_THROW(VariantToUInt32(value), std::bad_cast) << "tag " << value.tag();
    }
    EXPECT_TRUE(VariantToBool(uint64_t{1} << 32));
    EXPECT_TRUE(VariantToBool(0.5));
    EXPECT_FALSE(VariantToBool(int32_t{0}));
}

TEST(VariantConversions, ExtendEachIntegerKindByItsSignAndKeepTheLowWord) {
    const auto both = [](const auto& number, uint32_t expected) {
        EXPECT_EQ(VariantToUInt32(variant_t(number)), expected) << "tag " << variant_t(number).tag();
        EXPECT_EQ(VariantToUInt32(variant_t::Reference(number)), expected) << "tag " << variant_t(number).tag();
    };
    both(true, 1);
    both(int8_t{-128}, 0xffffff80);
    both(int16_t{-32768}, 0xffff8000);
    both(int32_t{-5}, 0xfffffffb);
    both(int64_t{-2}, 0xfffffffe);
    both(int64_t{0x1234567887654321}, 0x87654321);
    both(uint8_t{0x80}, 0x80);
    both(uint16_t{0x8000}, 0x8000);
    both(uint16_t{0xffff}, 0xffff);
    both(uint32_t{0x80000000}, 0x80000000);
    both(uint64_t{0xffffffff00000001}, 1);
    both(4.9, 4);
    both(-4.9, 0xfffffffc);
}

TEST(GuidFromString, CountsOnlyHexadecimalDigits) {
    const guid_t guid = GuidFromString(u"{00112233-4455-6677-8899-AABBCCDDEEFF}");
    EXPECT_EQ(std::memcmp(&guid, "\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff", 16), 0);
    EXPECT_TRUE(GuidFromString(u"0 0x112233445566778899aabbccddeeff1") == guid);
    const auto fails = [](const char* text) { return testing::ThrowsMessage<std::exception>(testing::StrEq(text)); };
    EXPECT_THAT([] { GuidFromString(std::u16string(31, u'a')); }, fails("Invalid GUID. Not enough hexes"));
    EXPECT_THAT([] { GuidFromString(std::u16string(34, u'a')); }, fails("Invalid GUID. Too much hexes"));
}

TEST_F(SettingsHelpers, TheTrafficLimitIsANumber) {
    constexpr const char* kKey = R"(HKLM\Software\VeltaroLab\protected\ZMT.21.17\watchdog\ApplicationSettings)";
    const auto read = [&] { return helpers::ReadTrafficLimitSetting(Get<host::RegistryStorageFactory>()); };
    EXPECT_RESULT(test::ThrownResult(read), eFileNotFound);
    host::SetRegistryValue(kKey, "TrafficLimit", uint32_t{2});
    EXPECT_TRUE(read());
    const auto keys = MakeObject<host::OpenedKeys>();
    EXPECT_TRUE(helpers::ReadTrafficLimitSetting(*keys));
    EXPECT_THAT(keys->Take(), testing::ElementsAre(std::pair(std::string(kKey), StorageAccess::kReadWrite)));
    host::SetRegistryValue(kKey, "TrafficLimit", wstring_t(u"1"));
    EXPECT_RESULT(test::ThrownResult(read), eBadCast);
}

TEST_F(SettingsHelpers, TheAgentsVersionIsAText) {
    constexpr const char* kKey = R"(HKLM\Software\VeltaroLab\Components\34\1103\1.0.0.0\Statistics\AVState)";
    const auto read = [&] { return GetCourierVersion(&locator()); };
    EXPECT_RESULT(test::ThrownResult(read), eFileNotFound);
    host::SetRegistryValue(kKey, "Protection_CourierVersion", wstring_t(u"15.1"));
    EXPECT_EQ(read(), u"15.1");
    const auto keys = MakeObject<host::OpenedKeys>();
    locator().Serve(keys);
    EXPECT_EQ(read(), u"15.1");
    EXPECT_THAT(keys->Take(), testing::ElementsAre(std::pair(std::string(kKey), StorageAccess::kReadAgentKey)));
    host::SetRegistryValue(kKey, "Protection_CourierVersion", uint32_t{15});
    EXPECT_RESULT(test::ThrownResult(read), eBadCast);
}

TEST_F(SettingsHelpers, PatchesAreAskedForByTheProductCode) {
    Get<host::InstallerInformation>().patches.resize(2);
    vector_t<guid_t> patches;
    GetInstalledPatches(&locator(), patches);
    EXPECT_EQ(patches.size(), 2U);
    environment().Set(u"ProductCode", std::u16string(32, u'1'));
    EXPECT_RESULT(test::ThrownResult([&] { GetInstalledPatches(&locator(), patches); }), eNotFound);
}

}  // namespace
