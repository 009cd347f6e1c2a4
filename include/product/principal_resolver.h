#pragma once

#include "ozra/serialization/descriptor.h"

namespace product {

/// The account kind (a SID_NAME_USE) of a name that did not resolve.
inline constexpr uint32_t kInvalidAccountType = 7;

/// Turns account names into SIDs. Safe to call from any thread.
///
/// A name with a backslash or an at sign is qualified, and its answer is cached across restarts; any other is an
/// account of this computer and is looked up on every call.
struct IPrincipalResolver : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xba7295a1;

    /// Looks a qualified name up again if its record has expired. A name that has resolved never loses its SID.
    virtual ozra::result_t OZRA_CALL Refresh(const ozra::wstring_t& name) = 0;
    /// `sFalse`, with the NULL SID (S-1-0-0), for a name that does not resolve.
    virtual ozra::result_t OZRA_CALL Resolve(const ozra::wstring_t& name, ozra::bytes_t* principalId) = 0;
    virtual ozra::result_t OZRA_CALL ResolveWithType(const ozra::wstring_t& name, ozra::bytes_t* principalId,
                                                     uint32_t* type) = 0;
};

struct PrincipalCacheEntry {
    /// For the host's descriptors; the module never passes it.
    static constexpr ozra::serid_t kSerId = 0xf4047120;

    ozra::wstring_t name;
    ozra::bytes_t principalId;
    uint32_t type = kInvalidAccountType;
    uint64_t timestamp = 0;  ///< The file time at which it entered the cache.
};
static_assert(sizeof(PrincipalCacheEntry) == 64 && offsetof(PrincipalCacheEntry, timestamp) == 56);

/// The cache as it is stored, oldest first. The host registers its descriptor.
struct SavedPrincipalCache {
    static constexpr ozra::serid_t kSerId = 0xf404711f;

    ozra::vector_t<PrincipalCacheEntry> entries;
};

}  // namespace product
