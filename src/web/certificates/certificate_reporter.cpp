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

const CertificateReporter::Kind CertificateReporter::kBroken{"ReportSslConnectionBroken", ", reason: "};
const CertificateReporter::Kind CertificateReporter::kInvalid{"ReportInvalidSslCertificate", kStatusLabel};
const CertificateReporter::Kind CertificateReporter::kIgnored{"ReportInvalidCertificateIgnoredByUser", kStatusLabel};
const CertificateReporter::Kind CertificateReporter::kExcluded{"ReportIncompatibleWebsiteExcluded", nullptr};

CertificateReporter::CertificateReporter(ozra::IServiceLocator* locator, ozra::ITracer* tracer,
                                         const MillisecondClock& clock)
    : locator_(locator),
      tracer_(tracer),
      clock_(clock),
      broken_(locator, clock),
      invalid_(locator, clock),
      ignored_(locator, clock),
      excluded_(locator, clock) {}

template <class Key>
bool CertificateReporter::IsDue(const Kind& kind, Deadlines<Key>& deadlines, const Key& key, uint32_t number) {
    const uint64_t now = clock_();
    if (Timeout deadline(now); deadlines.Update(key, deadline) && !deadline.IsExpired(now)) {
        OZRA_TRACE(tracer_, kFlow) << kResolverTag << kind.operation
                                   << "\tSkip same event as timeout is not elapsed yet. Domain: "
                                   << Subject{key.domain, kind.numberLabel, number, key.pid}
                                   << ", expired in: " << deadline.RemainingMs(now) << " ms";
        return false;
    }
    deadlines.AddOrUpdate(key, Timeout(now));
    return true;
}

template <class IsDueNow>
bool CertificateReporter::Decide(const Kind& kind, const ozra::wstring_t& domain, uint32_t number, uint32_t pid,
                                 IsDueNow isDue) {
    {
        const ozra::sync::Hold lock(lock_);
        if (!isDue()) {
            return false;
        }
    }
    OZRA_TRACE(tracer_, kFlow) << kResolverTag << kind.operation << "\tWrite event to report for domain: "
                               << Subject{domain, kind.numberLabel, number, static_cast<int32_t>(pid)};
    return true;
}

void CertificateReporter::WriteBroken(SslBrokenReason reason, const ozra::wstring_t& domain, uint32_t pid) const {
    OZRA_CHECK_RESULT(
        ozra::GetInterface<ISslConnectionBrokenReporter>(locator_)->ReportConnectionBroken(reason, domain, pid));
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
    if (Decide(kBroken, domain, number, pid, [&]() OZRA_REQUIRES(lock_) {
            return IsDue(kBroken, broken_, {number, domain, static_cast<int32_t>(pid)}, number);
        })) {
        WriteBroken(reason, domain, pid);
    }
}

void CertificateReporter::ReportInvalidSslCertificate(const ozra::wstring_t& domain, uint32_t status, uint32_t pid) {
    if (Decide(kInvalid, domain, status, pid, [&]() OZRA_REQUIRES(lock_) {
            return IsDue(kInvalid, invalid_, {status, domain, static_cast<int32_t>(pid)}, status);
        })) {
        Write(MakeStatusEvent<InvalidSslCertificateEvent>(eNotify_Product_InvalidSslCertificate, ReportLevel::kCritical,
                                                          status),
              domain, pid);
    }
}

void CertificateReporter::ReportInvalidCertificateIgnoredByUser(const ozra::wstring_t& domain, uint32_t status,
                                                                uint32_t pid) {
    if (Decide(kIgnored, domain, status, pid, [&]() OZRA_REQUIRES(lock_) {
            return IsDue(kIgnored, ignored_, {status, domain, static_cast<int32_t>(pid)}, status);
        })) {
        Write(MakeStatusEvent<InvalidCertificateIgnoredByUserEvent>(eNotify_Product_InvalidCertificateIgnoredByUser,
                                                                    ReportLevel::kWarning, status),
              domain, pid);
    }
}

void CertificateReporter::ReportIncompatibleWebsiteExcluded(const ozra::wstring_t& domain, uint32_t pid) {
    if (Decide(kExcluded, domain, 0, pid, [&]() OZRA_REQUIRES(lock_) {
            return IsDue(kExcluded, excluded_, {domain, static_cast<int32_t>(pid)}, 0);
        })) {
        Write(MakeReport<IncompatibleWebsiteExcludedEvent>(eNotify_Product_IncompatibleWebsiteExcluded,
                                                           ReportLevel::kCritical),
              domain, pid);
    }
}

}  // namespace product::web
