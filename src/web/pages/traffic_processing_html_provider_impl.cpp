#include "web/pages/traffic_processing_html_provider_impl.h"

#include "ozra/text/convert.h"
#include "product/web/help_links.h"
#include "web/engine/get_localizer.h"
#include "web/engine/param_map_resolver.h"
#include "web/engine/service_resolvers.h"
#include "web/pages/ssl_result.h"
#include "web/text/page_text.h"

namespace product::web {
namespace {

Params UrlParams(const TextRange& url, const TextRange& falsePositiveUrl) {
    return ozra::MakeObject<UrlParamResolver>(url.view(), falsePositiveUrl.view());
}

void ShowFalsePositiveSection(ParamMapResolver& params, bool visible) {
    params.SetParam("FalsePositiveVisibilty",
                    visible ? "url-section-falsepositive" : "url-section-falsepositive-hidden");
}

ozra::string_t PhishingSourceName(PhishingSource source) {
    switch (source) {
        case PhishingSource::kDatabase:
            return "Database";
        case PhishingSource::kHeuristic:
            return "Heuristic";
        case PhishingSource::kCloud:
            return "Cloud";
    }
    return "Unknown";
}

struct LookRow {
    std::string_view name;
    std::string_view warning;
    std::string_view critical;
};

constexpr LookRow kPhishingLook[] = {
    {"TitleBackgroudClass", "title-background-warning", "title-background-critical"},
    {"PanelBackgroudClass", "panel-background-warning", "panel-background-critical"},
    {"PanelImageClass", "panel-image-warning", "panel-image-critical"},
    {"Action", "ActionWarning", "ActionCritical"},
    {"DetailsPart1", "DetailsPart1Warning", "DetailsPart1Critical"},
    {"DetailsPart2", "DetailsPart2Warning", "DetailsPart2Critical"},
};

std::string_view WmufSourceName(WmufSource source) noexcept {
    switch (source) {
        case WmufSource::kDatabase:
            return "Database";
        case WmufSource::kCloud:
            return "Cloud";
    }
    return "Unknown";
}

std::string_view GetWmufDetectSource(bool byIpAddress, WmufSource source) noexcept {
    switch (source) {
        case WmufSource::kDatabase:
            return "SourceDatabase";
        case WmufSource::kCloud:
            return byIpAddress ? "SourceCloudIpAddress" : "SourceCloud";
    }
    return "";
}

}  // namespace

ozra::result_t TrafficProcessingHtmlProviderImpl::GetWebAlertStub(const InvalidCertificatePageParams& params,
                                                                  ozra::string_t* page) {
    return Deliver(page, [&] { return GetInvalidCertificateStub(params); });
}

ozra::string_t TrafficProcessingHtmlProviderImpl::GetInvalidCertificateStub(
    const InvalidCertificatePageParams& input) const {
    const SslResult code = MaskSslResult(input.result);
    const bool customRoot = code == kSslCustomRootCa;
    const bool canIgnore = !input.ignoreAndContinueUrl.empty();
    OZRA_TRACE(Tracer(), kFlow) << "Web alert stub for CustomRootCA:" << customRoot;

    const Params params = ParamMapResolver::Create();
    // The texts of this page spell one key in their own way.
    params->SetParam("ReasonDescription", code == kSslRevocationOffline
                                              ? "SslResult_CertVerifyRevocationStatusIsOfflineOrStale"
                                              : GetReasonDescription(code));
    params->SetParam("HeaderAndDescriptionVisibility", GetHiddenStyle(!customRoot));
    params->SetParam("IgnoreLinkVisibility", GetHiddenStyle(canIgnore && !customRoot));
    params->SetParam("IgnoreAdditionalLinkVisibility", GetHiddenStyle(canIgnore && customRoot));
    params->SetParam("AdditionalHeaderAndDescriptionVisibility", GetHiddenStyle(customRoot));

    const Params urls = ParamMapResolver::Create();
    urls->SetUrlParam("TargetUrl", input.targetUrl);
    urls->SetUrlParam("ShowCertificateUrl", input.showCertificateUrl);
    urls->SetUrlParam("IgnoreAndContinueUrl", input.ignoreAndContinueUrl);
    urls->SetUrlParam("AdditionalInfoUrl", GetCustomRootCaInfoUrl(input.targetUrl));
    return GenerateStub(
        {"Invalid certificate", config().invalidCertificate, "<!-- TP Certificate Stub %ReasonDescription% -->"},
        params, urls);
}

ozra::result_t TrafficProcessingHtmlProviderImpl::GetAntiPhishingStub(const AntiPhishingParams& input,
                                                                      ozra::string_t* page) {
    return Deliver(page, [&] {
        const Params params = ParamMapResolver::Create();
        const ozra::string_t source = PhishingSourceName(input.source);
        params->SetParam("DetectSource", "Detect" + source);
        params->SetParam("SignatureDetectSource", source);
        params->SetParam("CryptoFraudHowToRecognizeVisibility", GetHiddenStyle(false));
        for (const LookRow& row : kPhishingLook) {
            params->SetParam(row.name, input.source == PhishingSource::kHeuristic ? row.warning : row.critical);
        }
        return GenerateStub({"Antiphishing", config().antiPhishing,
                             "<!-- VL-CF-ResponseTemplate AntiPhishing%SignatureDetectSource% -->"},
                            params, UrlParams(input.url, input.falsePositiveUrl));
    });
}

ozra::result_t TrafficProcessingHtmlProviderImpl::GetWmufStub(const WmufParams& input, ozra::string_t* page) {
    return GetWmufPoliceStub(input, page);
}

ozra::result_t TrafficProcessingHtmlProviderImpl::GetWmufPoliceStub(const WmufParams& input, ozra::string_t* page) {
    return Deliver(page, [&] {
        return GenerateStub({"Wmuf police", config().wmufPolice, "<!-- VL-PR-ResponseTemplate WMUF Police -->"},
                            ParamMapResolver::Create(), UrlParams(input.url, input.falsePositiveUrl));
    });
}

ozra::result_t TrafficProcessingHtmlProviderImpl::GetWmufWargamingStub(const WmufParams& input, ozra::string_t* page) {
    return Deliver(page, [&] {
        const Params params = ParamMapResolver::Create();
        params->SetParam("DetectSource", "SourceCloud");
        return GenerateStub(
            {"Wmuf wargaming", config().wmufWargaming, "<!-- VL-PR-ResponseTemplate WMUF Wargaming -->"}, params,
            UrlParams(input.url, input.falsePositiveUrl));
    });
}

ozra::result_t TrafficProcessingHtmlProviderImpl::GetWmufLokusStub(const WmufParams& input, ozra::string_t* page) {
    return Deliver(page, [&] {
        return GenerateStub({"Wmuf lokus", config().wmufPrivateCloud, "<!-- VL-PR-ResponseTemplate WMUF Lokus -->"},
                            ParamMapResolver::Create(), UrlParams(input.url, {}));
    });
}

ozra::result_t TrafficProcessingHtmlProviderImpl::GetWmufHarmfulStub(const WmufHarmfulParams& input,
                                                                     ozra::string_t* page) {
    return Deliver(page, [&] {
        const Params params = ParamMapResolver::Create();
        const ozra::string_t kind = input.category == kAdwareCategory ? "Adware" : "Other";
        params->SetParam("DetectSource", GetWmufDetectSource(input.site.detectedByIpAddress, WmufSource::kCloud));
        params->SetParam("WmufHeader", kind + "Header");
        params->SetParam("WmufDescription", kind + "Description");
        params->SetParam("WmufReason", kind + "Reason");
        return GenerateStub(
            {"Wmuf harmful", config().wmufHarmful, "<!-- VL-PR-ResponseTemplate WMUF Harmful %DetectSource% -->"},
            params, UrlParams(input.site.url, input.site.falsePositiveUrl));
    });
}

ozra::result_t TrafficProcessingHtmlProviderImpl::GetWmufAntiMalwareStub(const WmufAntiMalwareParams& input,
                                                                         ozra::string_t* page) {
    return Deliver(page, [&] {
        const WmufParams& site = input.site;
        const bool disputable = input.source != WmufSource::kDatabase && !site.detectedByIpAddress;
        const Params params = ParamMapResolver::Create();
        params->SetParam("DetectSource", GetWmufDetectSource(site.detectedByIpAddress, input.source));
        params->SetParam("SignatureDetectSource", WmufSourceName(input.source));
        ShowFalsePositiveSection(*params, disputable);
        return GenerateStub({"Wmuf antimalware", config().wmufAntiMalware,
                             "<!-- VL-CF-ResponseTemplate AntiMalware%SignatureDetectSource% -->"},
                            params, UrlParams(site.url, disputable ? site.falsePositiveUrl : TextRange()));
    });
}

ozra::result_t TrafficProcessingHtmlProviderImpl::GetAntiMalwareStub(const AntiMalwareParams& input,
                                                                     ozra::string_t* page) {
    return Deliver(page, [&] {
        const Params params = ParamMapResolver::Create();
        const auto resolver = CompositeResolver::Create({params, BlParamResolver::Create(Locator())});
        ShowFalsePositiveSection(*params, !input.falsePositiveUrl.view().empty());

        const Params urls = UrlParams(input.url, input.falsePositiveUrl);
        urls->SetParam("VirusName", HtmlEscape(input.threatName.view()));
        urls->SetUrlParam("VirusSearchLink", GetSearchThreatLink(input.threatName.view()));
        return GenerateStub(input.highDanger
                                ? Stub{"Antimalware", config().highDanger, "<!-- TP AM High danger stub -->"}
                                : Stub{"Antimalware", config().potentiallyUnwanted, "<!--TP AM Pup stub-->"},
                            resolver, urls);
    });
}

ozra::string_t TrafficProcessingHtmlProviderImpl::GetCustomRootCaInfoUrl(std::string_view targetUrl) const {
    const auto links = ozra::GetInterface<IHelpLinkProvider>(Locator());
    const Params params = ParamMapResolver::Create('<', '>');
    params->SetParam("CertName", EncodeLinkValue(targetUrl));
    ozra::wstring_t link;
    OZRA_CHECK_RESULT(links->GetLinkWithParameters(u"CustomRootCaLink", params.get(), &link));
    return ToPageText(link);
}

ozra::string_t TrafficProcessingHtmlProviderImpl::GetSearchThreatLink(std::string_view threatName) const {
    // A name that is not UTF-8 would lead to another threat's description, so it fails the page.
    ozra::wstring_t link;
    OZRA_CHECK_RESULT(ozra::GetInterface<IHelpLinkProvider>(Locator())->GetSearchThreatLink(
        platform::util::Utf8ToWide(threatName), &link));
    return ToPageText(link);
}

ozra::string_t TrafficProcessingHtmlProviderImpl::GenerateStub(const Stub& stub,
                                                               const CompositeResolver::Member& params,
                                                               const CompositeResolver::Member& urlParams) const {
    const LocalizationInfo info = QueryLocalizationInfo(Locator());
    ozra::string_t page =
        HtmlGenerator::GenerateFromResource(Locator(), info, config().sources, stub.names, stub.marker)
            .GenerateThenApplyUrlParams(params.get(), urlParams.get());
    OZRA_TRACE(Tracer(), kFlow) << stub.title << " alert stub has been generated";
    return page;
}

}  // namespace product::web
