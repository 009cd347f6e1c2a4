#include "web/pages/invalid_certificate_page_provider_impl.h"

#include "web/engine/param_map_resolver.h"
#include "web/pages/ssl_result.h"

namespace product::web {

ozra::result_t InvalidCertificatePageProviderImpl::GetDenyPage(const InvalidCertificatePageParams& params,
                                                               ozra::string_t* page) {
    return Deliver(page, [&] { return BuildPage(params, false); });
}

ozra::result_t InvalidCertificatePageProviderImpl::GetWarningPage(const InvalidCertificatePageParams& params,
                                                                  ozra::string_t* page) {
    return Deliver(page, [&] { return BuildPage(params, true); });
}

ozra::string_t InvalidCertificatePageProviderImpl::BuildPage(const InvalidCertificatePageParams& input,
                                                             bool warning) const {
    const Params params = ParamMapResolver::Create();
    params->SetParam("ProductName", kProductNameKey);
    params->SetParam("ReasonDescription", GetReasonDescription(input.result));

    const Params urls = ParamMapResolver::Create();
    urls->SetUrlParam("TargetUrl", input.targetUrl);
    urls->SetUrlParam("ShowCertificateUrl", input.showCertificateUrl);
    if (warning) {
        urls->SetUrlParam("IgnoreAndContinueUrl", input.ignoreAndContinueUrl);
    }

    const HtmlGenerator generator =
        warning ? CreateGenerator(config().warning, "<!-- VL-TP-ResponseTemplate InvalidCertificate-Warning -->")
                : CreateGenerator(config().deny, "<!-- VL-TP-ResponseTemplate InvalidCertificate-Deny -->");
    ozra::string_t page = generator.GenerateThenApplyUrlParams(params.get(), urls.get());
    OZRA_TRACE(Tracer(), kFlow) << (warning ? "Warning" : "Deny") << " page is generated for " << input.targetUrl
                                << ". SSLResult: " << input.result;
    return page;
}

}  // namespace product::web
