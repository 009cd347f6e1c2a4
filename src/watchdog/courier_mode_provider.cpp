#include "watchdog/courier_mode_provider.h"

#include "common/registry_paths.h"
#include "common/registry_values.h"
#include "common/variant_conversions.h"
#include "ozra/object/object.h"

namespace product::connector {
namespace {

constexpr const char* kTag = "courier_mode\t";

constexpr std::pair<CourierMode, std::u16string_view> kModeNames[] = {
    {kOnPremises, u"OnPremises"},
    {kB2BCloud, u"B2BCloud"},
    {kHarborHosted, u"HarborHosted"},
    {kSkyroom, u"Skyroom"},
};

class CourierModeProvider : public ozra::Implements<ICourierModeProvider>, public ozra::ServiceLocatorHolder {
public:
    explicit CourierModeProvider(ozra::IServiceLocator* locator) : ServiceLocatorHolder(locator) {}

    ozra::result_t OZRA_CALL GetCourierMode(uint32_t* mode) override try {
        ozra::variant_t value = uint32_t{0};
        const ozra::result_t result = ReadRegistryValue(Locator(), registry::kCourierModeKey,
                                                        ozra::StorageAccess::kRead, "CourierModeValue", value);
        if (ozra::IsNotFoundResult(result)) {
            return ozra::eNotFound;
        }
        OZRA_CHECK_RESULT(result);
        *mode = VariantToUInt32(value);
        OZRA_TRACE(Tracer(), kFlow) << kTag
                                    << "[product::connector::CourierModeProvider::GetCourierMode] Courier mode is : "
                                    << *mode << " (" << CourierModeToString(*mode) << ")";
        return ozra::sOk;
    } catch (...) {
        return ozra::ManageException(Tracer(), kTag);
    }
};

}  // namespace

ozra::intrusive_ptr<ICourierModeProvider> CreateCourierModeProvider(ozra::IServiceLocator* locator) {
    return ozra::MakeObject<CourierModeProvider>(locator);
}

ozra::wstring_t CourierModeToString(uint32_t mode) {
    ozra::wstring_t text;
    for (const auto& [bit, name] : kModeNames) {
        if (mode & bit) {
            text.append(text.empty() ? u"" : u":").append(name);
        }
    }
    return text;
}

bool IsCourierModeAvailable(ozra::IServiceLocator* locator) noexcept try {
    uint32_t mode = 0;
    const ozra::result_t result = CreateCourierModeProvider(locator)->GetCourierMode(&mode);
    if (result == ozra::eNotFound) {
        return false;
    }
    OZRA_CHECK_RESULT(result);
    return true;
} catch (...) {
    ozra::ManageExceptionWithLocator(locator, kTag);
    return false;
}

}  // namespace product::connector
