#pragma once

#include <string>

#include "ozra/system/scoped_handle.h"

namespace host {

/// Sends this process's HKEY_LOCAL_MACHINE to an empty key of the current user, which goes again with the object.
class ScratchRegistry {
public:
    ScratchRegistry();
    ScratchRegistry(const ScratchRegistry&) = delete;
    ScratchRegistry& operator=(const ScratchRegistry&) = delete;
    ~ScratchRegistry();

private:
    std::wstring path_;
    ozra::ScopedRegKey key_;
};

}  // namespace host
