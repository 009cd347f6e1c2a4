#include "web/certificates/certificate_reporter.h"

#include "common/reports.h"
#include "events/converters/event_converters.h"
#include "product/reports/certificate_reports.h"

namespace product::web {
namespace {

constexpr const char* kStatusLabel = ", certificateStatus: ";

struct Subject {
    std::u16string_view domain;
    const char* numberLabel;
    uint32_t number;
    int32_t pid;
};

ozra::trace::TraceRecordStream& operator<<(ozra::trace::TraceRecordStream& stream, const Subject& subject) {
    stream << subject.domain;
    if (subject.numberLabel) {
        stream << subject.numberLabel << subject.number;
    }
    return stream << ", pid: " << subject.pid;
}

template <class Event>
Event MakeStatusEvent(enNotifyIds eventId, ReportLevel level, uint32_t status) {
    auto event = MakeReport<Event>(eventId, level);
    event.certificateStatus = status;
    return event;
}

}  // namespace

CertificateReporter::CertificateReporter(ozra::IServiceLocator* locator, ozra::ITracer* tracer,
                                         const MillisecondClock& clock)
    : locator_(locator),
      tracer_(tracer),
      clock_(clock),
      broken_{"ReportSslConnectionBroken", ", reason: ", Deadlines<InvalidCertificateReportKey>(locator, clock)},
      invalid_{"ReportInvalidSslCertificate", kStatusLabel, Deadlines<InvalidCertificateReportKey>(locator, clock)},
      ignored_{"ReportInvalidCertificateIgnoredByUser", kStatusLabel,
               Deadlines<InvalidCertificateReportKey>(locator, clock)},
      excluded_{"ReportIncompatibleWebsiteExcluded", nullptr, Deadlines<DomainProcessKey>(locator, clock)} {}

template <class Key>
bool CertificateReporter::IsDue(Kind<Key>& kind, const Key& key, uint32_t number) {
    const Subject subject{key.domain, kind.numberLabel, number, key.pid};
    const uint64_t now = clock_();
    if (Timeout deadline(now); kind.deadlines.Update(key, deadline) && !deadline.IsExpired(now)) {
        OZRA_TRACE(tracer_, kFlow) << kResolverTag << kind.operation
                                   << "\tSkip same event as timeout is not elapsed yet. Domain: " << subject
                                   << ", expired in: " << deadline.RemainingMs(now) << " ms";
        return false;
    }
    kind.deadlines.AddOrUpdate(key, Timeout(now));
    OZRA_TRACE(tracer_, kFlow) << kResolverTag << kind.operation << "\tWrite event to report for domain: " << subject;
    return true;
}

template <class Decide>
bool CertificateReporter::Locked(Decide decide) {
    const ozra::sync::Hold lock(lock_);
    return decide();
}

template <class Event>
void CertificateReporter::Write(Event event, const ozra::wstring_t& domain, uint32_t pid) const {
    reporting::ConvertToApplication(locator_, event.application, reporting::WidenPid(pid));
    reporting::ConvertToUser(locator_, event.user, reporting::WidenPid(pid));
    event.domain = domain;
    ozra::GetInterface<IReportWriter>(locator_)->Write(CopyForHost(locator_, event));
}

void CertificateReporter::ReportSslConnectionBroken(SslBrokenReason reason, const ozra::wstring_t& domain,
                                                    uint32_t pid) {
    const auto number = static_cast<uint32_t>(reason);
    if (Locked([&]() OZRA_REQUIRES(lock_) {
            return IsDue(broken_, {number, domain, static_cast<int32_t>(pid)}, number);
        })) {
        OZRA_CHECK_RESULT(
            ozra::GetInterface<ISslConnectionBrokenReporter>(locator_)->ReportConnectionBroken(reason, domain, pid));
    }
}

void CertificateReporter::ReportInvalidSslCertificate(const ozra::wstring_t& domain, uint32_t status, uint32_t pid) {
    if (Locked([&]() OZRA_REQUIRES(lock_) {
            return IsDue(invalid_, {status, domain, static_cast<int32_t>(pid)}, status);
        })) {
        Write(MakeStatusEvent<InvalidSslCertificateEvent>(eNotify_Product_InvalidSslCertificate, ReportLevel::kCritical,
                                                          status),
              domain, pid);
    }
}

void CertificateReporter::ReportInvalidCertificateIgnoredByUser(const ozra::wstring_t& domain, uint32_t status,
                                                                uint32_t pid) {
    if (Locked([&]() OZRA_REQUIRES(lock_) {
            return IsDue(ignored_, {status, domain, static_cast<int32_t>(pid)}, status);
        })) {
        Write(MakeStatusEvent<InvalidCertificateIgnoredByUserEvent>(eNotify_Product_InvalidCertificateIgnoredByUser,
                                                                    ReportLevel::kWarning, status),
              domain, pid);
    }
}

void CertificateReporter::ReportIncompatibleWebsiteExcluded(const ozra::wstring_t& domain, uint32_t pid) {
    if (Locked([&]() OZRA_REQUIRES(lock_) { return IsDue(excluded_, {domain, static_cast<int32_t>(pid)}, 0); })) {
        Write(MakeReport<IncompatibleWebsiteExcludedEvent>(eNotify_Product_IncompatibleWebsiteExcluded,
                                                           ReportLevel::kCritical),
              domain, pid);
    }
}

}  // namespace product::web
