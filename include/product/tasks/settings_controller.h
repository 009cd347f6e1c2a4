#pragma once

#include "ozra/object/interfaces.h"
#include "ozra/types/string.h"

struct cSerObj;
struct ProfileTree;

namespace product {

/// Safe to call from any thread. A null or empty path is `eInvalidPathName`.
struct ISettingsController : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xf6c00038;

    virtual ozra::result_t OZRA_CALL Export(const char16_t* path) = 0;
    /// `eAccessDenied` unless the security controller approves.
    virtual ozra::result_t OZRA_CALL Import(const char16_t* path) = 0;
    /// `eProhibited` when the import needs password protection, which is not enabled.
    virtual ozra::result_t OZRA_CALL ImportWithAuthentication(const char16_t* path, void* token) = 0;
    /// `eAccessDenied` unless the user agrees. After a failure, the profiles that came before stay reset.
    virtual ozra::result_t OZRA_CALL ResetAllSettings() = 0;
};

// The host's part.

struct ISettingsExporter : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xfef87dc9;

    virtual ozra::result_t OZRA_CALL Export(const ozra::wstring_t& path) = 0;
};

struct ISettingsImporter : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x4f6bc3fd;

    virtual ozra::result_t OZRA_CALL Read(const ozra::wstring_t& path, ProfileTree* settings) = 0;
    virtual ozra::result_t OZRA_CALL Apply(const ProfileTree& settings) = 0;
};

struct AuthorizationRequirement {
    uint32_t areaCode = 0;
    bool needed = false;
};
static_assert(sizeof(AuthorizationRequirement) == 8);

/// Judges a change of a profile.
struct ISecurityController : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xbd5f8d26;

    OZRA_RESERVED_SLOTS(3, 3)
    virtual ozra::result_t OZRA_CALL Approve(const ozra::string_t& profileName, const cSerObj& change,
                                             bool* approved) = 0;
    OZRA_RESERVED_SLOTS(5, 5)
    virtual ozra::result_t OZRA_CALL GetRequirement(const ozra::string_t& profileName, const cSerObj& change,
                                                    AuthorizationRequirement* requirement) = 0;
};

}  // namespace product
