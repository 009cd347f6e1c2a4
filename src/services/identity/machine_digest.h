#pragma once

#include <span>

#include "ozra/types/guid.h"
#include "ozra/types/string.h"

namespace product::xdr::sensor_id {

// Each throws on failure.

/// The last 12 bytes of the account domain's record, which end its SID, and four zero bytes.
std::array<uint8_t, 16> GetMachineSid();

/// In the ANSI code page, with its terminating zero byte as part of the text.
ozra::string_t GetComputerNameDnsFullyQualified();

/// MD5(sid, MD5(the name in upper case)). The name's zero byte counts: ids that are in use depend on it.
ozra::guid_t DigestMachineIdentity(const std::array<uint8_t, 16>& sid, ozra::string_t name);

}  // namespace product::xdr::sensor_id
