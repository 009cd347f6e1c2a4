#pragma once

#include "ozra/object/interfaces.h"

namespace product {

/// Starts a Windows Installer repair of the package %MsiPath%, without waiting for it. Both operations answer `sOk`
/// when it was started and `sFalse` when none is due; nothing remembers that one was started.
struct IProductRepairController : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xb7472f74;

    /// Due when Windows has another build than at installation.
    virtual ozra::result_t OZRA_CALL RunInstallerOnOsUpgradeIfNeeded() = 0;
    /// Due when the installer has flagged an error of the network filter.
    virtual ozra::result_t OZRA_CALL RunInstallerOnWfpmgrInstallErrorIfNeeded() = 0;
};

}  // namespace product
