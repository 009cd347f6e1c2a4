#pragma once

#include <memory>

#include "ozra/system/scoped_handle.h"
#include "ozra/types/string.h"

namespace product::system_block {

/// Windows is kept from shutting down for as long as this object lives.
struct ISystemShutdownBlock : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xd8da2be2;
};

/// Runs the helper process that blocks a shutdown where there is no user interface.
struct IShutdownPreventionActions {
    virtual ozra::result_t OZRA_CALL StartAsCurrentUser(const ozra::wstring_t& path, const ozra::wstring_t& commandLine,
                                                        ozra::ScopedHandle* process) = 0;
    /// Does not wait for the process to end.
    virtual ozra::result_t OZRA_CALL Terminate(HANDLE process) = 0;
};

struct ISystemShutdownBlockFactory : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xed7a9320;

    /// Asks the user interface of each session that is active now; one that refuses is only traced. A host without
    /// an `ISessionHost` gets the helper process instead.
    virtual ozra::result_t OZRA_CALL CreateShutdownBlock(ISystemShutdownBlock** block) = 0;
    /// Only for a caller that has the module's standard library, since that defines the shared pointer.
    virtual ozra::result_t OZRA_CALL
    GetShutdownPreventionActions(std::shared_ptr<IShutdownPreventionActions>* actions) = 0;
};

/// Implemented by the user interface of a session.
struct IShutdownBlocker : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xf4e428b2;

    virtual ozra::result_t OZRA_CALL Block(uint32_t reason) = 0;
    virtual ozra::result_t OZRA_CALL Unblock() = 0;
};

}  // namespace product::system_block
