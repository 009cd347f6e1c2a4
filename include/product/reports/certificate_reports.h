#pragma once

#include "product/reports/report_writer.h"
#include "product/reports/reporting.h"

namespace product {

struct InvalidCertificateEventBase : ReportHeader {
    reporting::Application application;
    reporting::User user;
    uint64_t reserved = 0;
};
static_assert(sizeof(InvalidCertificateEventBase) == 184 && offsetof(InvalidCertificateEventBase, user) == 136);

struct CertificateStatusEvent : InvalidCertificateEventBase {
    uint32_t certificateStatus = 0;
    ozra::wstring_t domain;
};
static_assert(offsetof(CertificateStatusEvent, domain) == 188);

/// The settings let a program connect in spite of the certificate.
struct InvalidSslCertificateEvent : CertificateStatusEvent {
    static constexpr ozra::serid_t kSerId = 0x7a2b39ea;
};

struct InvalidCertificateIgnoredByUserEvent : CertificateStatusEvent {
    static constexpr ozra::serid_t kSerId = 0xf7f99ab2;
};

struct IncompatibleWebsiteExcludedEvent : InvalidCertificateEventBase {
    static constexpr ozra::serid_t kSerId = 0xd6422aad;

    ozra::wstring_t domain;
};
static_assert(offsetof(IncompatibleWebsiteExcludedEvent, domain) == 184);

}  // namespace product
