#include "services/identity/product_information_impl.h"

#include "ozra/environment.h"
#include "platform/guid.h"

namespace product {
namespace {

using namespace ozra;

constexpr ProductVersion kVersion = {.major = 21, .minor = 17, .build = 7, .revision = 539};

result_t TryExpandEnvironment(const ServiceLocatorHolder& host, const char16_t* name, wstring_t& value) {
    constexpr const char* kPrefix = "`anonymous-namespace'::TryExpandEnvironment: ";
    try {
        OZRA_TRACE(host.Tracer(), kFlow) << kPrefix << name;
        wstring_t expanded;
        const result_t result = GetInterface<IEnvironment>(host.Locator())->ExpandEnvironmentVars(name, &expanded);
        if (Failed(result)) {
            OZRA_TRACE(host.Tracer(), kError) << kPrefix << "failed ExpandEnvironmentVars for name: '" << name
                                              << "': " << trace::FormatResult{result};
            return result;
        }
        if (expanded.find(u'%') != wstring_t::npos) {
            OZRA_TRACE(host.Tracer(), kError) << kPrefix << "failed value: '" << expanded << "'";
            return eUnspecified;
        }
        OZRA_TRACE(host.Tracer(), kFlow) << kPrefix << name << ": '" << expanded << "'";
        value = std::move(expanded);
        return result;
    } catch (const std::exception&) {
        return ManageException(host.Tracer(), kPrefix);
    }
}

void Convert(wstring_t text, wstring_t& value) {
    value = std::move(text);
}

void Convert(const wstring_t& text, string_t& value) {
    value = text::ConvertUtf16ToMultibyte(text);
}

void Convert(const wstring_t& text, guid_t& value) {
    value = text.empty() ? guid_t() : ParseGuidText(text::ConvertUtf16ToMultibyte(text));
}

template <class Value>
result_t TryGetProductInfoValue(const ServiceLocatorHolder& host, const char16_t* name, Value* value) {
    constexpr const char* kPrefix = "`anonymous-namespace'::TryGetProductInfoValue: ";
    if (!value) {
        return eInvalidArgument;
    }
    try {
        OZRA_TRACE(host.Tracer(), kFlow) << kPrefix << name;
        wstring_t text;
        OZRA_RETURN_IF_FAILED(TryExpandEnvironment(host, name, text));
        Convert(std::move(text), *value);
        return sOk;
    } catch (const std::exception&) {
        return ManageException(host.Tracer(), kPrefix);
    }
}

result_t TryGetFirstApplicationId(const ServiceLocatorHolder& host, uint32_t& id) {
    constexpr const char* kPrefix = "`anonymous-namespace'::TryGetFirstApplicationId: ";
    try {
        OZRA_TRACE(host.Tracer(), kFlow) << kPrefix;
        id = 0;
        vector_t<ApplicationRecord> list;
        const result_t result = GetInterface<IApplicationInformation>(host.Locator())->GetApplicationInfoList(&list);
        if (Failed(result)) {
            OZRA_TRACE(host.Tracer(), kError)
                << kPrefix << "failed to get application info list. Error: " << trace::FormatHex{result};
            return result;
        }
        if (list.empty()) {
            OZRA_TRACE(host.Tracer(), kError) << kPrefix << "applicationInfoList empty.";
            return eUnspecified;
        }
        id = list.front().applicationId;
        OZRA_TRACE(host.Tracer(), kFlow) << kPrefix << "appId: " << id;
        return result;
    } catch (const std::exception&) {
        return ManageException(host.Tracer(), kPrefix);
    }
}

}  // namespace

ProductInformationImpl::ProductInformationImpl(IServiceLocator* locator) : ServiceLocatorHolder(locator) {
    OZRA_TRACE(Tracer(), kFlow) << "product::ProductInformationImpl::ProductInformationImpl: ";
}

result_t ProductInformationImpl::GetFirstApplicationId(uint32_t* id) {
    return id ? TryGetFirstApplicationId(*this, *id) : eInvalidArgument;
}

result_t ProductInformationImpl::GetProductType(string_t* type) {
    return TryGetProductInfoValue(*this, u"%ProductType%", type);
}

result_t ProductInformationImpl::GetPCID(guid_t* id) {
    return TryGetProductInfoValue(*this, u"%PCID%", id);
}

result_t ProductInformationImpl::GetVersion(ProductVersion* version) {
    if (!version) {
        return eInvalidArgument;
    }
    *version = {kVersion.major, kVersion.minor, kVersion.build, version->reserved, kVersion.revision};
    OZRA_TRACE(Tracer(), kFlow) << "product::ProductInformationImpl::GetVersion: version: '" << version->major << "."
                                << version->minor << "." << version->build << "." << version->revision;
    return sOk;
}

result_t ProductInformationImpl::GetLocalizationBase(string_t* base) {
    return TryGetProductInfoValue(*this, u"%LocalizationBase%", base);
}

result_t ProductInformationImpl::GetProductFolder(wstring_t* folder) {
    return TryGetProductInfoValue(*this, u"%ProductFolder%", folder);
}

result_t ProductInformationImpl::GetDataFolder(wstring_t* folder) {
    return TryGetProductInfoValue(*this, u"%DataFolder%", folder);
}

}  // namespace product
