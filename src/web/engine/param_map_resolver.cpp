#include "web/engine/param_map_resolver.h"

#include "web/engine/service_resolvers.h"
#include "web/text/page_text.h"

namespace product::web {

Params ParamMapResolver::Create(char open, char close) {
    return ozra::MakeObject<ParamMapResolver>(open, close);
}

void ParamMapResolver::SetParam(std::string_view name, std::string_view value) {
    values_[ozra::string_t(name)] = value;
}

void ParamMapResolver::SetUrlParam(std::string_view name, std::string_view url) {
    SetParam(name, EscapeUrl(url));
}

bool ParamMapResolver::ResolveName(std::string_view name, ozra::string_t& value) {
    const auto found = values_.find(name);
    if (found == values_.end()) {
        return false;
    }
    value.assign(found->second);
    return true;
}

ProductNameResolver::ProductNameResolver(ozra::IServiceLocator* locator, ozra::ITracer* tracer) {
    ozra::intrusive_ptr<IProductNameCustomization> customization;
    if (ozra::Succeeded(ozra::QueryService(locator, customization))) {
        OZRA_TRACE(tracer, kFlow) << "Using customized localized product name";
    }
    ozra::string_t productType;
    OZRA_CHECK_RESULT(ExpandVariable(*ozra::GetInterface<ozra::IEnvironment>(locator), "ProductType", productType));

    for (const ozra::string_t form : {"Full", "Brandless"}) {
        ozra::wstring_t customName;
        const bool customized = customization && ozra::Succeeded(customization->GetProductName(&customName));
        SetParam("ProductName" + form,
                 customized ? ToPageText(customName) : "$ProductName_" + productType + "_" + form.view() + "$");
    }
}

UrlParamResolver::UrlParamResolver(std::string_view url, std::string_view falsePositiveUrl) {
    constexpr size_t kDigestSize = 40;
    SetUrlParam("UrlToReport", url);
    SetParam("UrlToReportDigest",
             EscapeUrl(CutAtCharacter(url, kDigestSize)) + (url.size() > kDigestSize ? "&lt;...&gt;" : ""));
    SetUrlParam("FalsePositiveWarnUrl", falsePositiveUrl);
}

}  // namespace product::web
