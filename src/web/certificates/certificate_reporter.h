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

    void ReportSslConnectionBroken(SslBrokenReason reason, const ozra::wstring_t& domain, uint32_t pid);
    void ReportInvalidSslCertificate(const ozra::wstring_t& domain, uint32_t status, uint32_t pid);
    void ReportInvalidCertificateIgnoredByUser(const ozra::wstring_t& domain, uint32_t status, uint32_t pid);
    void ReportIncompatibleWebsiteExcluded(const ozra::wstring_t& domain, uint32_t pid);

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

    template <class Key>
    struct Kind {
        const char* operation;
        const char* numberLabel;  ///< Null for a kind without a number.
        Deadlines<Key> deadlines;
    };

    /// Whether the report is to be written now. If so, its hour starts.
    template <class Key>
    bool IsDue(Kind<Key>& kind, const Key& key, uint32_t number);
    template <class Event>
    void Write(Event event, const ozra::wstring_t& domain, uint32_t pid) const;

    ozra::IServiceLocator* const locator_;
    ozra::ITracer* const tracer_;
    const MillisecondClock clock_;
    ozra::sync::CriticalSection lock_;  ///< Guards the deadlines, and is not held while a report is written.
    Kind<InvalidCertificateReportKey> broken_;
    Kind<InvalidCertificateReportKey> invalid_;
    Kind<InvalidCertificateReportKey> ignored_;
    Kind<DomainProcessKey> excluded_;
};

}  // namespace product::web
