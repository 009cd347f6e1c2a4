#include "common/product_metainfo_utility.h"

#include <array>
#include <bit>
#include <optional>

#include "common/registry_paths.h"
#include "common/registry_values.h"
#include "ozra/environment.h"
#include "ozra/object/service_access.h"
#include "platform/env_helpers.h"
#include "platform/hex.h"
#include "product/installer_information.h"

ozra::guid_t GuidFromString(std::u16string_view text) {
    std::array<uint8_t, sizeof(ozra::guid_t)> bytes = {};
    size_t count = 0;
    int firstOfPair = -1;  // the first digit of a pair, until its second arrives
    for (const char16_t unit : text) {
        const std::optional<uint8_t> digit = ozra::text::HexDigitValue(static_cast<uint8_t>(unit));
        if (!digit) {
            continue;
        }
        if (firstOfPair < 0) {
            firstOfPair = *digit;
        } else if (count == bytes.size()) {
            throw std::runtime_error("Invalid GUID. Too much hexes");
        } else {
            bytes[count++] = static_cast<uint8_t>(firstOfPair << 4 | *digit);
            firstOfPair = -1;
        }
    }
    if (count < bytes.size()) {
        throw std::runtime_error("Invalid GUID. Not enough hexes");
    }
    return std::bit_cast<ozra::guid_t>(bytes);
}

ozra::guid_t ExpandGuidVariable(ozra::IServiceLocator* locator, std::u16string_view variable) {
    ozra::intrusive_ptr<ozra::IEnvironment> environment;
    OZRA_CHECK_RESULT(ozra::QueryService(locator, environment));
    return GuidFromString(ozra::ExpandEnvironment(*environment, ozra::wstring_t(variable)));
}

ozra::guid_t GetProductCode(ozra::IServiceLocator* locator) {
    return ExpandGuidVariable(locator, u"%ProductCode%");
}

void GetInstalledPatches(ozra::IServiceLocator* locator, ozra::vector_t<ozra::guid_t>& patches) {
    ozra::intrusive_ptr<product::IInstallerInformation> installer;
    OZRA_CHECK_RESULT(ozra::QueryService(locator, installer));
    OZRA_CHECK_RESULT(installer->GetInstalledPatches(GetProductCode(locator), &patches));
}

ozra::wstring_t GetCourierVersion(ozra::IServiceLocator* locator) {
    ozra::variant_t version;
    OZRA_CHECK_RESULT(ReadRegistryValue(locator, product::registry::kCourierStatisticsKey,
                                        ozra::StorageAccess::kReadAgentKey, "Protection_CourierVersion", version));
    return version.get<ozra::wstring_t>();
}
