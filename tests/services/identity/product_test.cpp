#include "host/identity/machine_facts.h"
#include "host/installation/installer_information.h"
#include "host/storage/registry_storage.h"
#include "platform/guid.h"
#include "product/identity/fixed_values.h"
#include "product/identity/modes.h"
#include "product/update/update_target.h"
#include "tests/support/handles.h"
#include "tests/support/host_test.h"

namespace {

using namespace ozra;
using namespace product;
using Product = test::HostTest;

const std::string kProductKey = R"(HKLM\Software\VeltaroLab\protected\ZMT.21.17\)";

TEST_F(Product, InformationComesFromVariablesAndAFailureLeavesTheResult) {
    const auto information = Create<IProductInformation>(clsid::kProductInformation);
    string_t narrow = "before";
    environment().Unset(u"ProductType");
    EXPECT_RESULT(information->GetProductType(&narrow), eUnspecified);
    environment().Set(u"LocalizationBase", u"\u4e2d");
    EXPECT_RESULT(information->GetLocalizationBase(&narrow), eBadCast);
    EXPECT_EQ(narrow, "before");

    wstring_t folder;
    environment().Set(u"ProductFolder", u"C:\\\u4e2d");
    EXPECT_OK(information->GetProductFolder(&folder));
    EXPECT_EQ(folder, u"C:\\\u4e2d");

    guid_t id;
    for (const char16_t* text : {u"{02000000-0000-0000-0000-000000000000}", u"01000000-0000-0000-0000-000000000000"}) {
        environment().Set(u"PCID", text);
        EXPECT_OK(information->GetPCID(&id));
        EXPECT_EQ(id, ParseGuidText(std::u16string_view(text)));
    }
    environment().Set(u"PCID", u"bad");
    EXPECT_RESULT(information->GetPCID(&id), eExceptionWithoutResult);
    EXPECT_EQ(id, guid_t{{1}});
    environment().Set(u"PCID", u"");
    EXPECT_OK(information->GetPCID(&id));
    EXPECT_TRUE(id.empty());

    ProductVersion version = {.reserved = 9};
    EXPECT_OK(information->GetVersion(&version));
    EXPECT_EQ(std::tie(version.major, version.minor, version.build, version.reserved, version.revision),
              std::tuple(21U, 17U, 7U, 9U, 539U));

    uint32_t application = 0;
    Get<host::MachineFacts>().applications = {{5}, {6}};
    EXPECT_OK(information->GetFirstApplicationId(&application));
    EXPECT_EQ(application, 5U);
    Get<host::MachineFacts>().applications.clear();
    EXPECT_RESULT(information->GetFirstApplicationId(&application), eUnspecified);
    EXPECT_EQ(application, 0U);
    EXPECT_RESULT(information->Reserved10(), eNotImplemented);
}

// A failing or missing service gives its code: a value stays as it was, the first application id becomes 0.
TEST_F(Product, AFailingOrMissingServiceGivesItsCode) {
    const auto information = Create<IProductInformation>(clsid::kProductInformation);
    wstring_t folder = u"before";
    environment().Set(u"ProductFolder", u"C:\\Product");
    environment().FailExpansions(eAccessDenied);
    EXPECT_RESULT(information->GetProductFolder(&folder), eAccessDenied);
    EXPECT_EQ(folder, u"before");
    locator().Withhold(IEnvironment::kIid);
    EXPECT_RESULT(information->GetProductFolder(&folder), eNotFound);
    EXPECT_EQ(folder, u"before");

    uint32_t application = 7;
    Get<host::MachineFacts>().applicationsResult = eAccessDenied;
    EXPECT_RESULT(information->GetFirstApplicationId(&application), eAccessDenied);
    EXPECT_EQ(application, 0U);
    application = 7;
    locator().Withhold(IApplicationInformation::kIid);
    EXPECT_RESULT(information->GetFirstApplicationId(&application), eNotFound);
    EXPECT_EQ(application, 0U);
}

class UpdateTarget : public Implements<update::IUpdateTarget> {
public:
    result_t OZRA_CALL GetUpdateTarget(uint32_t* target) override {
        if (Failed(answer)) {
            return answer;
        }
        *target = 0x1f;
        return sOk;
    }
    result_t OZRA_CALL GetHarborUpdateTarget(uint32_t* /*target*/) override { return eNotImplemented; }
    result_t OZRA_CALL GetCommonUpdateTarget(uint32_t* /*target*/) override { return eNotImplemented; }
    result_t OZRA_CALL GetStandaloneUpdateTarget(uint32_t* /*target*/) override { return eNotImplemented; }

    /// A failure is given without a target.
    result_t answer = sOk;
};

TEST_F(Product, TheAgentIsListedWithAFourPartVersion) {
    const auto provider = Create<IProductInfoProvider>(clsid::kProductInfoProvider);
    vector_t<AdditionalModuleInfo> modules;
    for (const auto& [stored, listed] : {std::pair{u"14.0.0", u"14.0.0.0"},
                                         {u"14.0.0.46", u"14.0.0.46"},
                                         {u"14.0", u""},
                                         {u"14", u""},
                                         {u"", u""},
                                         {u"14.0.0.46.1", u""},
                                         {u"..", u"...0"}}) {
        host::SetRegistryValue(R"(HKLM\Software\VeltaroLab\Components\34\1103\1.0.0.0\Statistics\AVState)",
                               "Protection_CourierVersion", wstring_t(stored));
        ASSERT_OK(provider->GetAdditionalModulesInfo(&modules));
        ASSERT_EQ(modules.size(), *listed ? 1U : 0U);
        EXPECT_EQ(modules.empty() ? u"" : modules[0].version, listed);
    }

    vector_t<guid_t> patches;
    Get<host::InstallerInformation>().patches = {guid_t{{0xab}}};
    EXPECT_OK(provider->GetPatches(&patches));
    EXPECT_TRUE(Traced(TraceLevel::kFlow, "GetPatches: Patch 'AB000000-0000-0000-0000-000000000000'"));
    Get<host::InstallerInformation>().productCode = guid_t{{1}};
    EXPECT_RESULT(provider->GetPatches(&patches), eNotFound);
    locator().Withhold(IInstallerInformation::kIid);
    EXPECT_RESULT(provider->GetPatches(&patches), eNotFound);
    uint32_t target = 0;
    UpdateTarget& updateTarget = Add<UpdateTarget>();
    EXPECT_OK(provider->GetUpdateTarget(&target));
    EXPECT_EQ(target, 0x1fU);
    EXPECT_TRUE(Traced(TraceLevel::kFlow, "GetUpdateTarget: \tUpdate target = 0x0000001f"));
    updateTarget.answer = eAccessDenied;
    EXPECT_RESULT(provider->GetUpdateTarget(&target), eAccessDenied);
    EXPECT_EQ(target, 0x1fU);
    locator().Withhold(update::IUpdateTarget::kIid);
    EXPECT_RESULT(provider->GetUpdateTarget(&target), eNotFound);
    EXPECT_EQ(target, 0x1fU);
}

TEST_F(Product, InstallerValuesAreReadOnEveryCall) {
    const auto crypto = Create<ICryptoModuleTypeProvider>(clsid::kCryptoModuleTypeProvider);
    auto type = CryptoModuleType::kAes56;
    EXPECT_RESULT(crypto->GetCryptoModuleType(&type), eFileNotFound);
    // Whatever a read finds, it keeps no key open.
    const size_t handles = test::OpenHandles();
    for (const auto& [name, expected] : {std::pair{u"aes56", 1U}, {u"aes256", 2U}, {u"AES256", 0U}}) {
        host::SetRegistryValue((kProductKey + "Installer").c_str(), "CryptoModuleTypeName", wstring_t(name));
        EXPECT_RESULT(crypto->GetCryptoModuleType(&type), expected ? sOk : eUnexpected);
        EXPECT_EQ(type, CryptoModuleType{expected});
    }

    const auto instance = Create<IProductInstanceId>(clsid::kProductInstanceId);
    wstring_t id;
    EXPECT_RESULT(instance->GetId(&id), eFileNotFound);
    EXPECT_TRUE(
        Traced(TraceLevel::kError,
               "(RegOpenLocalMachineKey(key, registry::kEnvironmentSubKey, KEY_READ)),(OZRA_SUCCEEDED(_result)) "
               "failed: result = system result code: 2product::ProductInstanceIdImpl::GetId: Failed to open "
               "product environment key: Software\\VeltaroLab\\protected\\ZMT.21.17\\environment"));
    host::SetRegistryValue((kProductKey + "environment").c_str(), "Other", wstring_t(u"K-0"));
    EXPECT_RESULT(instance->GetId(&id), eFileNotFound);
    EXPECT_TRUE(Traced(TraceLevel::kError,
                       "(RegQueryValueHelper(key.get(), kValueName, *id)),(OZRA_SUCCEEDED(_result)) failed: result = "
                       "system result code: 2product::ProductInstanceIdImpl::GetId: Failed to read value of "
                       "DriversInstanceId"));
    for (const char16_t* stored : {u"K-1", u""}) {
        host::SetRegistryValue((kProductKey + "environment").c_str(), "DriversInstanceId", wstring_t(stored));
        EXPECT_OK(instance->GetId(&id));
        EXPECT_EQ(id, stored);
    }
    EXPECT_EQ(test::OpenHandles(), handles);
}

/// Each value in a host of its own, since the mode is read once for as long as the module is loaded.
class InformOnlyMode : public test::HostTest,
                       public testing::WithParamInterface<std::pair<const char16_t*, ProcessingMode>> {};

TEST_P(InformOnlyMode, IsOnlyAVariableOfExactlyOne) {
    environment().Set(u"InformOnlyMode", GetParam().first);
    auto mode = ProcessingMode{7};
    EXPECT_OK(Create<IDetectProcessingModeSettings>(clsid::kDetectProcessingModeSettings)->GetProcessingMode(&mode));
    EXPECT_EQ(mode, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Values, InformOnlyMode,
                         testing::Values(std::pair{u"1", ProcessingMode::kInformOnly},
                                         std::pair{u"11", ProcessingMode::kNormal},
                                         std::pair{u"1 ", ProcessingMode::kNormal},
                                         std::pair{u"01", ProcessingMode::kNormal},
                                         std::pair{u"0", ProcessingMode::kNormal}));

TEST_F(Product, TheProcessingModeIsReadOnceAndAnUnknownEditionIsRefused) {
    for (const char16_t* value : {u"1", u"0"}) {
        environment().Set(u"InformOnlyMode", value);
        auto mode = ProcessingMode::kNormal;
        EXPECT_OK(
            Create<IDetectProcessingModeSettings>(clsid::kDetectProcessingModeSettings)->GetProcessingMode(&mode));
        EXPECT_EQ(mode, ProcessingMode::kInformOnly);
    }

    const char* const editionNames[] = {"ZMT", "Anvil", "ZMTS"};
    for (const auto& [name, expected] :
         {std::pair{u"%ProductEdition%", 0U}, {u"Anvil", 1U}, {u"ZMTS", 2U}, {u"", 0U}, {u"ZMT", 0U}}) {
        environment().Set(u"ProductEdition", name);
        auto edition = ProductEdition{9};
        tracer().Clear();
        EXPECT_OK(Create<IProductEditionProvider>(clsid::kProductEditionProvider)->GetEdition(&edition));
        EXPECT_EQ(edition, ProductEdition{expected});
        EXPECT_THAT(tracer().Text(),
                    testing::HasSubstr(std::string(": Product edition: ") + editionNames[expected] + "\n"));
    }
    environment().Set(u"ProductEdition", u"anvil");
    EXPECT_THROW(Create<IProductEditionProvider>(clsid::kProductEditionProvider), CheckResultFailedException);
    EXPECT_TRUE(Traced(TraceLevel::kError, "Unknown product edition: anvil"));
}

// A refused variable gives the normal mode for as long as the module stays loaded, and no edition at all.
TEST_F(Product, ARefusedVariableGivesTheNormalModeForGoodAndNoEdition) {
    environment().Set(u"InformOnlyMode", u"1");
    environment().Set(u"ProductEdition", u"Anvil");
    environment().FailExpansions(eAccessDenied);
    const auto mode = [&] {
        auto answer = ProcessingMode{7};
        EXPECT_OK(
            Create<IDetectProcessingModeSettings>(clsid::kDetectProcessingModeSettings)->GetProcessingMode(&answer));
        return answer;
    };
    EXPECT_EQ(mode(), ProcessingMode::kNormal);
    EXPECT_TRUE(Traced(TraceLevel::kError, "`anonymous-namespace'::GetProcessingModeNoException"));
    EXPECT_RESULT(test::ThrownResult([&] { Create<IProductEditionProvider>(clsid::kProductEditionProvider); }),
                  eAccessDenied);
    EXPECT_TRUE(Traced(TraceLevel::kError, "Failed to expand '%ProductEdition%'"));

    environment().FailExpansions(sOk);
    EXPECT_EQ(mode(), ProcessingMode::kNormal);
}

// A mode is kept and answered as its number, also one that has no name.
static_assert(static_cast<uint8_t>(ServiceMode::kNormal) == 0 && static_cast<uint8_t>(ServiceMode::kSbs) == 1);

TEST_F(Product, SmallProvidersKeepWhatTheyAreGiven) {
    const auto modes = Create<IServiceModeProvider>(clsid::kServiceModeProvider);
    auto mode = ServiceMode{9};
    EXPECT_OK(modes->GetMode(&mode));
    EXPECT_EQ(mode, ServiceMode::kNormal);
    EXPECT_TRUE(Traced(TraceLevel::kFlow, "Default product service mode = Normal"));
    const std::pair<uint8_t, const char*> names[] = {{1, "Sbs"}, {0, "Normal"}, {2, "2"}, {5, "5"}, {255, "255"}};
    for (const auto& [value, name] : names) {
        tracer().Clear();
        EXPECT_OK(query_interface_cast<IServiceModeSetter>(modes.get())->SetMode(ServiceMode{value}));
        EXPECT_OK(modes->GetMode(&mode));
        EXPECT_EQ(mode, ServiceMode{value});
        EXPECT_EQ(tracer().Text(),
                  std::string("700 product::ServiceModeProvider::SetMode: New product service mode = ") + name + "\n");
    }

    bytes_t bytes = {1, 2, 3};
    EXPECT_OK(Create<IByteBlobProvider>(clsid::kByteBlobProvider)->GetBlob({bytes.begin() + 1, bytes.end()}, &bytes));
    EXPECT_THAT(bytes, testing::ElementsAre(2, 3));

    GUID guids[2] = {{}, {1, 0, 0, {}}};
    for (GUID& guid : guids) {
        EXPECT_OK(Create<IConstantGuidProvider>(clsid::kConstantGuidProvider)->GetGuid(&guid));
    }
    EXPECT_EQ(GuidFromPlatform(guids[0]), GuidFromPlatform(guids[1]));
}

}  // namespace
