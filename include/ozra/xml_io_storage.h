#pragma once

#include "ozra/io.h"
#include "ozra/storage.h"

namespace ozra {

/// Makes in-memory storages, implemented by the host.
struct IXmlIoStorageFactory : IObject {
    static constexpr iid_t kIid = 0x47eaa67d;

    /// A new, empty storage called `name`. The module passes a null stream.
    virtual result_t OZRA_CALL CreateStorage(IIO* io, const string_t& name, IKeyValueStorage** storage) = 0;
    /// The storage that the stream's XML text describes. The module passes 1.
    virtual result_t OZRA_CALL CreateFromStream(IIO* io, uint32_t mode, IKeyValueStorage** storage) = 0;
};

}  // namespace ozra
