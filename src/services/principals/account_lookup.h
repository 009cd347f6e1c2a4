#pragma once

// Account names to SIDs. A type is a SID_NAME_USE, and a pointer to one may be null.

#include <functional>

#include "ozra/trace/trace.h"
#include "ozra/types/vector.h"
#include "platform/principalid.h"

namespace product {

/// S-1-0-0, which stands for a name that did not resolve.
const ozra::bytes_t& GetNullSid();

/// Whether the bytes are exactly one well-formed SID.
bool IsWholeSid(std::span<const uint8_t> bytes) noexcept;

bool IsQualifiedPrincipalName(std::u16string_view name) noexcept;

/// How `LookupPrincipalByName` asks the system: first for the sizes, then again with room for them.
inline constexpr ozra::AccountLookupPlan kPrincipalLookupPlan = {.maxCalls = 7, .sidSize = 0, .domainSize = 0};

/// The seam for the system's look-up; `LookupPrincipalByName` is the real one.
using PrincipalLookup =
    std::function<ozra::result_t(const ozra::wstring_t& name, ozra::bytes_t& principalId, uint32_t* type)>;
[[nodiscard]] ozra::result_t LookupPrincipalByName(const ozra::wstring_t& name, ozra::bytes_t& principalId,
                                                   uint32_t* type) noexcept;

/// The fully qualified DNS name, or else the NetBIOS name.
[[nodiscard]] ozra::result_t GetLocalComputerName(ozra::wstring_t& name) noexcept;

/// Resolves a bare name as an account of this computer, and the empty name as the computer itself.
[[nodiscard]] ozra::result_t ResolveLocalPrincipal(const ozra::wstring_t& name, ozra::bytes_t& principalId,
                                                   uint32_t* type) noexcept;
/// The same for the computer with the given DNS name.
[[nodiscard]] ozra::result_t ResolvePrincipalOf(std::u16string_view computerName, const ozra::wstring_t& name,
                                                ozra::bytes_t& principalId, uint32_t* type,
                                                const PrincipalLookup& lookup) noexcept;

/// Writes "principalID=S-1-5-18" into a trace record.
struct FormatPrincipalId {
    std::span<const uint8_t> id;
};
ozra::trace::TraceRecordStream& operator<<(ozra::trace::TraceRecordStream& stream, FormatPrincipalId item) noexcept;

}  // namespace product
