#pragma once

#include "ozra/object/object.h"
#include "product/web/certificate_pages.h"
#include "product/web/certificate_resolver.h"
#include "web/certificates/certificate_reporter.h"

namespace product::web {

class InvalidCertificateResolverImpl
    : public ozra::Implements<IInvalidCertificateConnectionObserver, IInvalidCertificateResolver, ICertificateViewer,
                              ISecureDesktopCertificateResolver, IInvalidCertificateWebAlertStub,
                              IInvalidCertificateActionProcessor, IClientCertificateProvider>,
      public ozra::LocatorBoundBase {
public:
    explicit InvalidCertificateResolverImpl(ozra::IServiceLocator* locator,
                                            const MillisecondClock& clock = GetTickCountMs);

    ozra::result_t OZRA_CALL Reserved3() override { return ozra::sOk; }
    ozra::result_t OZRA_CALL OnInvalidCertificateConnectionEstablished(IConnectionContext* connection,
                                                                       ICertificateContext* certificate) override;
    ozra::result_t OZRA_CALL Resolve(IConnectionContext* connection, ICertificateContext* certificate,
                                     InvalidCertificateVerdict* verdict) override;
    ozra::result_t OZRA_CALL ShowCertificateAsync(IConnectionContext* connection,
                                                  ICertificateContext* certificate) override;
    ozra::result_t OZRA_CALL Resolve(const SecureDesktopRequest& request, InvalidCertificateVerdict* verdict) override;
    ozra::result_t OZRA_CALL GetWebAlertStub(const InvalidCertificatePageParams& params, ozra::string_t* page) override;
    ozra::result_t OZRA_CALL Process(const ExcludeRequest& request, ExcludeRequestResult* result) override;
    ozra::result_t OZRA_CALL GetCertificate(uint64_t processId, const ozra::wstring_t& domain,
                                            const ClientCertificateRules& rules, void* first, void* second, void* third,
                                            void* fourth) override;

private:
    bool IsBrowser(uint32_t pid) const;

    CertificateReporter reporter_;
    const ozra::intrusive_ptr<IProcessMonitor> processMonitor_;
    const ozra::intrusive_ptr<ISecureDesktopService> secureDesktop_;
};

}  // namespace product::web
