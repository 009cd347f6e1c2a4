#pragma once

#include "ozra/types/guid.h"
#include "services/identity/smbios_api.h"

namespace smbios {

/// The system's UUID; throws when there is none. The structure's own length is ignored, as it always has been:
/// sensor ids that are in use depend on it.
ozra::guid_t GetSmbiosSysId(const RawDataSource& source = GetRawSmbiosData);

}  // namespace smbios
