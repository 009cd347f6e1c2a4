#include "web/certificates/invalid_certificate_resolver_impl.h"

#include "common/network_address_text.h"
#include "common/process_lookup.h"
#include "ozra/text/convert.h"
#include "platform/checks.h"
#include "product/authorization.h"
#include "product/web/traffic_monitor_settings.h"
#include "tessel/task_manager.h"
#include "web/certificates/certificate_view_async_task.h"
#include "web/certificates/session_object.h"

/// A line of the operation in which it stands, and the end of that operation for an exception.
#define TRACE_STEP() OZRA_TRACE(Tracer(), kFlow) << kResolverTag << __func__ << '\t'
#define OPERATION_FAILED() ozra::ManageException(Tracer(), kResolverTag, __func__, '\t')

namespace product::web {
namespace {

using Verdict = InvalidCertificateVerdict;

const char* VerdictText(Verdict verdict) noexcept {
    return verdict == Verdict::kAllow ? "Allow" : "Ban";
}

uint32_t GetPid(IConnectionContext& connection) {
    uint64_t processId = 0;
    OZRA_CHECK_RESULT(connection.GetProcessId(&processId));
    return static_cast<uint32_t>(processId);
}

// The site chooses its name, so one that is not UTF-8 must not spare it the verdict.
ozra::wstring_t GetDomain(IConnectionContext& connection, ICertificateContext& certificate) {
    ozra::string_t domain;
    OZRA_CHECK_RESULT(certificate.GetDomain(&domain));
    if (domain.empty()) {
        IpEndpoint address;
        OZRA_CHECK_RESULT(connection.GetRemoteAddress(&address));
        domain = FormatEndpointText(address);
    }
    ozra::wstring_t wide;
    ozra::text::Utf8ToUtf16(domain, wide);
    return wide;
}

uint32_t GetStatus(ICertificateContext& certificate) {
    uint32_t status = 0;
    OZRA_CHECK_RESULT(certificate.GetStatus(&status));
    return status;
}

uint32_t GetSessionOfPid(uint32_t pid) {
    DWORD sessionId = 0;
    if (!::ProcessIdToSessionId(pid, &sessionId)) {
        const ozra::OsError error{::GetLastError()};
        throw ozra::CheckResultFailedException(OZRA_HERE, error) << "Failed to retrieve session id for pid " << pid;
    }
    return sessionId;
}

TrafficMonitorSettings ReadSettings(ozra::IServiceLocator* locator) {
    TrafficMonitorSettings settings;
    TesselTaskManager* manager = SharedUtils::GetRequiredInterface(ozra::GetInterface<ITesselObjectProvider>(locator));
    OZRA_CHECK_TESSEL(manager->GetProfileInfo(kTrafficMonitorSection, &settings));
    return settings;
}

}  // namespace

InvalidCertificateResolverImpl::InvalidCertificateResolverImpl(ozra::IServiceLocator* locator,
                                                               const MillisecondClock& clock)
    : LocatorBoundBase(locator),
      reporter_(Locator(), Tracer(), clock),
      processMonitor_(ozra::GetInterface<IProcessMonitor>(locator)),
      secureDesktop_(ozra::GetInterface<ISecureDesktopService>(locator)) {}

ozra::result_t InvalidCertificateResolverImpl::Resolve(IConnectionContext* connection, ICertificateContext* certificate,
                                                       Verdict* verdict) try {
    OZRA_CHECK(connection && verdict);
    const uint32_t pid = GetPid(*connection);
    if (IsBrowser(pid)) {
        TRACE_STEP() << "Requested verdict for invalid certificate (in browser) - should return Ban";
        *verdict = Verdict::kBan;
        return ozra::sOk;
    }

    TRACE_STEP() << "Requested verdict for invalid certificate (not in browser)";
    OZRA_CHECK(certificate);
    const ozra::wstring_t domain = GetDomain(*connection, *certificate);
    switch (ReadSettings(Locator()).invalidCertificateAction) {
        case InvalidCertificateAction::kAllow:
            *verdict = Verdict::kAllow;
            reporter_.ReportInvalidSslCertificate(domain, GetStatus(*certificate), pid);
            break;
        case InvalidCertificateAction::kBlock:
            *verdict = Verdict::kBan;
            reporter_.ReportSslConnectionBroken(SslBrokenReason::kBannedBySettings, domain, pid);
            break;
    }
    TRACE_STEP() << "Invalid certificate verdict is " << VerdictText(*verdict) << " for domain " << domain;
    return ozra::sOk;
} catch (const std::exception&) {
    return OPERATION_FAILED();
}

ozra::result_t InvalidCertificateResolverImpl::Resolve(const SecureDesktopRequest& request, Verdict* verdict) try {
    constexpr uint32_t kDomainTextForm = 1;
    constexpr uint32_t kDomainTextOptions = 125;

    TRACE_STEP() << "SecureDesktop is requested";
    OZRA_CHECK(verdict);
    ozra::intrusive_ptr<ISecureDesktopScope> desktop;
    OZRA_CHECK_RESULT(secureDesktop_->CreateScope(&request.sessionId, desktop.Ref()));
    OZRA_CHECK(desktop);
    OZRA_CHECK_RESULT(desktop->Enter());
    const ozra::ScopeExitCall leave([&] { OZRA_TRACE_IF_FAILED(Tracer(), desktop->Leave()); });

    const auto user = ozra::GetInterface<IUserAuthorizationService>(Locator());
    ozra::string_t domain;
    OZRA_CHECK_RESULT(ozra::GetInterface<IDomainTextService>(Locator())->GetDomainText(&request.site, &kDomainTextForm,
                                                                                       kDomainTextOptions, &domain));
    uint32_t answer = 0;
    const ozra::result_t asked = user->AskUser(0, 0, platform::util::Utf8ToWide(domain).c_str(), &answer);
    const bool consents = ozra::Succeeded(asked) && answer == IUserAuthorizationService::kConsent;
    *verdict = consents ? Verdict::kAllow : Verdict::kBan;
    OZRA_CHECK_RESULT(asked);
    TRACE_STEP() << "SecureDesktop request result is " << VerdictText(*verdict) << " for domain " << domain;
    return ozra::sOk;
} catch (const std::exception&) {
    return OPERATION_FAILED();
}

ozra::result_t InvalidCertificateResolverImpl::OnInvalidCertificateConnectionEstablished(
    IConnectionContext* connection, ICertificateContext* certificate) try {
    TRACE_STEP() << "User chooses to establish connection with site with invalid certificate in browser";
    OZRA_CHECK(connection && certificate);
    const uint32_t pid = GetPid(*connection);
    const ozra::wstring_t domain = GetDomain(*connection, *certificate);
    reporter_.ReportInvalidCertificateIgnoredByUser(domain, GetStatus(*certificate), pid);
    return ozra::sOk;
} catch (const std::exception&) {
    return OPERATION_FAILED();
}

ozra::result_t InvalidCertificateResolverImpl::Process(const ExcludeRequest& request,
                                                       ExcludeRequestResult* result) try {
    TRACE_STEP() << "AddToExclude is requested";
    OZRA_CHECK(result);
    const bool allowed = ReadSettings(Locator()).exclusionsAllowed != 0;
    *result = allowed ? ExcludeRequestResult::kAddToExclude : ExcludeRequestResult::kBreakConnection;

    uint32_t pid = 0;
    OZRA_CHECK_RESULT(ProcessByUniqueId(*processMonitor_, request.processId)->GetPid(&pid));
    if (allowed) {
        reporter_.ReportIncompatibleWebsiteExcluded(request.domain, pid);
    } else {
        reporter_.ReportSslConnectionBroken(SslBrokenReason::kExclusionRefused, request.domain, pid);
    }
    TRACE_STEP() << "AddToExclude request result: " << (allowed ? "AddToExclude" : "BreakConnection") << " for domain "
                 << request.domain;
    return ozra::sOk;
} catch (const std::exception&) {
    return OPERATION_FAILED();
}

ozra::result_t InvalidCertificateResolverImpl::GetWebAlertStub(const InvalidCertificatePageParams& params,
                                                               ozra::string_t* page) try {
    TRACE_STEP() << "Html stub body is requested";
    const bool mayGoOn = ReadSettings(Locator()).invalidCertificateAction == InvalidCertificateAction::kAllow;
    const auto pages = ozra::GetInterface<IInvalidCertificatePages>(Locator());
    OZRA_CHECK_RESULT(mayGoOn ? pages->GetWarningPage(params, page) : pages->GetDenyPage(params, page));
    return ozra::sOk;
} catch (const std::exception&) {
    return OPERATION_FAILED();
}

ozra::result_t InvalidCertificateResolverImpl::ShowCertificateAsync(IConnectionContext* connection,
                                                                    ICertificateContext* certificate) try {
    TRACE_STEP() << "Showing of certificate is requested";
    OZRA_CHECK(certificate && connection);
    CertificateViewParams params;
    params.pid = GetPid(*connection);
    params.domain = GetDomain(*connection, *certificate);
    ozra::intrusive_ptr<ICertificate> serverCertificate;
    OZRA_CHECK_RESULT(certificate->GetCertificate(serverCertificate.Ref()));
    OZRA_CHECK(serverCertificate);
    OZRA_CHECK_RESULT(serverCertificate->GetEncoded(&params.certificate));
    params.sessionId = GetSessionOfPid(params.pid);

    ozra::intrusive_ptr<IAsyncTaskRunner> runner;
    OZRA_CHECK_RESULT(ozra::QueryService(Locator(), runner));
    OZRA_CHECK_RESULT(
        runner->RunAsync(ozra::MakeObject<CertificateViewAsyncTask>(Locator(), std::move(params)).get(), 0));
    return ozra::sOk;
} catch (const std::exception&) {
    return OPERATION_FAILED();
}

ozra::result_t InvalidCertificateResolverImpl::GetCertificate(uint64_t processId, const ozra::wstring_t& domain,
                                                              const ClientCertificateRules& rules, void* first,
                                                              void* second, void* third, void* fourth) try {
    ProcessMonitorInfoStrings process;
    OZRA_CHECK_RESULT(ProcessByUniqueId(*processMonitor_, processId)->GetInfo(&process));
    TRACE_STEP() << "Requested selection of certificate for process " << processId << " session: " << process.sessionId
                 << " domain: " << domain << " rules.certTypes: " << rules.certTypes.size()
                 << " rules.signatureAlgorithms: " << rules.signatureAlgorithms.size()
                 << " rules.issuerNames: " << rules.issuerNames.size();

    const auto provider =
        GetSessionObject<IClientCertificateProvider>(*ozra::GetInterface<ISessionHost>(Locator()), process.sessionId);
    const ozra::result_t result = provider->GetCertificate(processId, domain, rules, first, second, third, fourth);
    TRACE_STEP() << "UI certificate selection result: " << ozra::trace::FormatHex{result};
    return result;
} catch (const std::exception&) {
    return OPERATION_FAILED();
}

bool InvalidCertificateResolverImpl::IsBrowser(uint32_t pid) const {
    ozra::intrusive_ptr<IBrowserDetector> detector;
    OZRA_CHECK(ozra::Succeeded(ozra::QueryService(Locator(), detector)) && detector);
    const ozra::intrusive_ptr<IProcess> process = ProcessByPid(*processMonitor_, pid);

    uint32_t browserKind = 0;
    const ozra::result_t result = detector->DetectBrowser(process.get(), &browserKind);
    if (ozra::Failed(result) && result != ozra::eNotFound) {
        // A step of the verdict, whose name the line bears.
        OZRA_TRACE(Tracer(), kError) << kResolverTag
                                     << "Resolve\tFailed to detect browser: " << ozra::trace::FormatHex{result};
    }
    return result == ozra::sOk;
}

}  // namespace product::web
