#pragma once

// What the traffic-processing component asks about a connection whose certificate failed verification.
//
// Every operation may be called from any thread and reads the settings anew. An answer that was stored before a
// failure stays stored. The same report is written at most once an hour.

#include "ozra/object/interfaces.h"
#include "ozra/types/string.h"
#include "ozra/types/vector.h"
#include "product/network_address.h"

namespace product {

/// Implemented by the caller, like the next two.
struct IConnectionContext : ozra::IObject {
    /// The low half is the system's id of the process that owns the connection.
    virtual ozra::result_t OZRA_CALL GetProcessId(uint64_t* processId) = 0;
    virtual ozra::result_t OZRA_CALL GetRemoteAddress(IpEndpoint* address) = 0;
};

struct ICertificate : ozra::IObject {
    virtual ozra::result_t OZRA_CALL GetEncoded(ozra::bytes_t* encoded) = 0;
};

struct ICertificateContext : ozra::IObject {
    /// UTF-8. When it is empty, the connection's remote address stands for it.
    virtual ozra::result_t OZRA_CALL GetDomain(ozra::string_t* domain) = 0;
    virtual ozra::result_t OZRA_CALL GetCertificate(ICertificate** certificate) = 0;
    OZRA_RESERVED_SLOTS(5, 5)
    virtual ozra::result_t OZRA_CALL GetStatus(uint32_t* status) = 0;
};

enum class InvalidCertificateVerdict : uint32_t { kAllow = 0, kBan = 1 };

struct IInvalidCertificateResolver : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x10598812;

    /// A browser is always banned, since it can show the alert page. For other programs the settings decide; an
    /// action that they do not define leaves `verdict` as it was passed.
    virtual ozra::result_t OZRA_CALL Resolve(IConnectionContext* connection, ICertificateContext* certificate,
                                             InvalidCertificateVerdict* verdict) = 0;
};

/// The start of the caller's record.
struct SecureDesktopRequest {
    uint32_t sessionId = 0;
    uint32_t reserved[3] = {};
    ozra::string_t site;  ///< Only `IDomainTextService` looks into it.
};
static_assert(offsetof(SecureDesktopRequest, site) == 16);

struct ISecureDesktopCertificateResolver : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x42467a72;

    /// Blocks until the user has answered. Anything but consent is a ban.
    virtual ozra::result_t OZRA_CALL Resolve(const SecureDesktopRequest& request,
                                             InvalidCertificateVerdict* verdict) = 0;
};

struct IInvalidCertificateConnectionObserver : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x22bc64b0;

    /// Does nothing, and succeeds.
    virtual ozra::result_t OZRA_CALL Reserved3() = 0;
    /// The user chose to go on to the site in the browser.
    virtual ozra::result_t OZRA_CALL OnInvalidCertificateConnectionEstablished(IConnectionContext* connection,
                                                                               ICertificateContext* certificate) = 0;
};

struct ExcludeRequest {
    uint64_t processId = 0;  ///< The process monitor's.
    ozra::wstring_t domain;
};
static_assert(offsetof(ExcludeRequest, domain) == 8);

enum class ExcludeRequestResult : uint32_t { kBreakConnection = 0, kAddToExclude = 1 };

struct IInvalidCertificateActionProcessor : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xd911a094;

    /// Whether a site that breaks when its traffic is checked may be excluded from checking.
    virtual ozra::result_t OZRA_CALL Process(const ExcludeRequest& request, ExcludeRequestResult* result) = 0;
};

struct ICertificateViewer : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xee049343;

    /// Returns before the certificate is shown in the session of the connection's process; a later failure is traced.
    virtual ozra::result_t OZRA_CALL ShowCertificateAsync(IConnectionContext* connection,
                                                          ICertificateContext* certificate) = 0;
};

struct ClientCertificateRules {
    ozra::bytes_t certTypes;
    ozra::vector_t<uint16_t> signatureAlgorithms;
    ozra::vector_t<ozra::bytes_t> issuerNames;
};

/// The module passes the call on to the object of this interface in the session of the process.
struct IClientCertificateProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xf9a5508b;

    /// `processId` is the process monitor's. The last four words are between the caller and that object.
    virtual ozra::result_t OZRA_CALL GetCertificate(uint64_t processId, const ozra::wstring_t& domain,
                                                    const ClientCertificateRules& rules, void* first, void* second,
                                                    void* third, void* fourth) = 0;
};

}  // namespace product
