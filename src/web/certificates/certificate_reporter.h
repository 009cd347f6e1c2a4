#pragma once

#include "ozra/system/sync.h"
#include "product/web/certificate_services.h"
#include "web/certificates/limited_map.h"

namespace product::web {

/// With an operation's name and a tab, it starts each trace line of the resolver.
inline constexpr const char* kResolverTag = "bl\tproduct::InvalidCertificateResolverImpl::";

/// Writes the resolver's reports, each at most once an hour for the same arguments. Safe to use from any thread.
/// A report that fails throws, and is not tried again within the hour.
class CertificateReporter {
public:
    /// Borrows the locator and the tracer.
    CertificateReporter(ozra::IServiceLocator* locator, ozra::ITracer* tracer, const MillisecondClock& clock);

    void ReportSslConnectionBroken(SslBrokenReason reason, const ozra::wstring_t& domain, uint32_t pid)
        OZRA_EXCLUDES(lock_);
    void ReportInvalidSslCertificate(const ozra::wstring_t& domain, uint32_t status, uint32_t pid) OZRA_EXCLUDES(lock_);
    void ReportInvalidCertificateIgnoredByUser(const ozra::wstring_t& domain, uint32_t status, uint32_t pid)
        OZRA_EXCLUDES(lock_);
    void ReportIncompatibleWebsiteExcluded(const ozra::wstring_t& domain, uint32_t pid) OZRA_EXCLUDES(lock_);

private:
    struct InvalidCertificateReportKey {
        uint32_t number;  ///< The reason or the certificate's status.
        ozra::wstring_t domain;
        int32_t pid;

        friend auto operator<=>(const InvalidCertificateReportKey&, const InvalidCertificateReportKey&) = default;
    };

    struct DomainProcessKey {
        ozra::wstring_t domain;
        int32_t pid;

        friend auto operator<=>(const DomainProcessKey&, const DomainProcessKey&) = default;
    };

    template <class Key>
    using Deadlines = LimitedMap<Key, Timeout>;

    /// How the trace names a kind of report.
    struct Kind {
        const char* operation;
        const char* numberLabel;  ///< Null for a kind without a number.
    };
    static const Kind kBroken;
    static const Kind kInvalid;
    static const Kind kIgnored;
    static const Kind kExcluded;

    /// Whether the report is to be written now. If so, its hour starts.
    template <class Key>
    bool IsDue(const Kind& kind, Deadlines<Key>& deadlines, const Key& key, uint32_t number) OZRA_REQUIRES(lock_);
    /// Returns `isDue()`, which runs under the lock. A report that is due is announced once the lock is left.
    template <class IsDueNow>
    bool Decide(const Kind& kind, const ozra::wstring_t& domain, uint32_t number, uint32_t pid, IsDueNow isDue)
        OZRA_EXCLUDES(lock_);
    void WriteBroken(SslBrokenReason reason, const ozra::wstring_t& domain, uint32_t pid) const OZRA_EXCLUDES(lock_);
    template <class Event>
    void Write(Event event, const ozra::wstring_t& domain, uint32_t pid) const OZRA_EXCLUDES(lock_);

    ozra::IServiceLocator* const locator_;
    ozra::ITracer* const tracer_;
    const MillisecondClock clock_;
    ozra::sync::CriticalSection lock_;  ///< Guards the deadlines, and is not held while a report is written.
    Deadlines<InvalidCertificateReportKey> broken_ OZRA_GUARDED_BY(lock_);
    Deadlines<InvalidCertificateReportKey> invalid_ OZRA_GUARDED_BY(lock_);
    Deadlines<InvalidCertificateReportKey> ignored_ OZRA_GUARDED_BY(lock_);
    Deadlines<DomainProcessKey> excluded_ OZRA_GUARDED_BY(lock_);
};

}  // namespace product::web
