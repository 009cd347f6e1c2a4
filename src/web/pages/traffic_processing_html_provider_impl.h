#pragma once

#include "product/web/traffic_alert_pages.h"
#include "web/pages/page_provider.h"

namespace product::web {

class TrafficProcessingHtmlProviderImpl
    : public PageProvider<WebAlertStubConfig, IInvalidCertificateWebAlertStub, IWmufAlertStub, IAntiPhishingAlertStub,
                          IAntiMalwareAlertStub, IWebAlertStubConstruct> {
public:
    using PageProvider::PageProvider;

    ozra::result_t OZRA_CALL GetWebAlertStub(const InvalidCertificatePageParams& params, ozra::string_t* page) override;
    ozra::result_t OZRA_CALL GetAntiPhishingStub(const AntiPhishingParams& params, ozra::string_t* page) override;
    ozra::result_t OZRA_CALL GetWmufStub(const WmufParams& params, ozra::string_t* page) override;
    ozra::result_t OZRA_CALL GetWmufPoliceStub(const WmufParams& params, ozra::string_t* page) override;
    ozra::result_t OZRA_CALL GetWmufWargamingStub(const WmufParams& params, ozra::string_t* page) override;
    ozra::result_t OZRA_CALL GetWmufLokusStub(const WmufParams& params, ozra::string_t* page) override;
    ozra::result_t OZRA_CALL GetWmufHarmfulStub(const WmufHarmfulParams& params, ozra::string_t* page) override;
    ozra::result_t OZRA_CALL GetWmufAntiMalwareStub(const WmufAntiMalwareParams& params, ozra::string_t* page) override;
    ozra::result_t OZRA_CALL GetAntiMalwareStub(const AntiMalwareParams& params, ozra::string_t* page) override;

private:
    struct Stub {
        const char* title;  ///< For the trace.
        const TemplateNames& names;
        std::string_view marker;
    };

    ozra::string_t GetInvalidCertificateStub(const InvalidCertificatePageParams& input) const;
    ozra::string_t GetCustomRootCaInfoUrl(std::string_view targetUrl) const;
    ozra::string_t GetSearchThreatLink(std::string_view threatName) const;
    ozra::string_t GenerateStub(const Stub& stub, const CompositeResolver::Member& params,
                                const CompositeResolver::Member& urlParams) const;
};

}  // namespace product::web
