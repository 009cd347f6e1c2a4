#pragma once

// What the host offers to the resolver of invalid certificates.

#include "ozra/object/interfaces.h"
#include "product/process_monitor.h"

namespace product {

struct IBrowserDetector : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x4727f798;

    /// `sOk` for a web browser, `eNotFound` for another program.
    virtual ozra::result_t OZRA_CALL DetectBrowser(IProcess* process, uint32_t* browserKind) = 0;
};

struct ISecureDesktopScope : ozra::IObject {
    OZRA_RESERVED_SLOTS(3, 4)
    virtual ozra::result_t OZRA_CALL Enter() = 0;
    virtual ozra::result_t OZRA_CALL Leave() = 0;
};

struct ISecureDesktopService : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x25121127;

    OZRA_RESERVED_SLOTS(3, 6)
    virtual ozra::result_t OZRA_CALL CreateScope(const uint32_t* sessionId, ISecureDesktopScope** scope) = 0;
};

struct IDomainTextService : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xaba741bb;

    /// The site of a `SecureDesktopRequest` as UTF-8 text for the user.
    virtual ozra::result_t OZRA_CALL GetDomainText(const void* site, const uint32_t* form, uint32_t options,
                                                   ozra::string_t* text) = 0;
};

enum class SslBrokenReason : uint32_t { kBannedBySettings = 0, kExclusionRefused = 1 };

struct ISslConnectionBrokenReporter : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x3d6e5c11;

    virtual ozra::result_t OZRA_CALL ReportConnectionBroken(SslBrokenReason reason, const ozra::wstring_t& domain,
                                                            uint32_t pid) = 0;
};

/// Lives in a user's session, where `ISessionHost` finds it.
struct ISessionCertificateViewer : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xa1a2a656;

    virtual ozra::result_t OZRA_CALL ShowCertificate(const ozra::wstring_t& domain, const ozra::bytes_t& certificate,
                                                     uint32_t pid) = 0;
};

}  // namespace product
