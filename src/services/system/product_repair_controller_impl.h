#pragma once

#include <ctime>
#include <functional>

#include "ozra/object/object.h"
#include "platform/administrators_folder.h"
#include "platform/filesystem.h"
#include "product/system/repair.h"

namespace product {

/// Where the installer is, what time it is, and how the folder of its log is made and read.
struct RepairSurroundings {
    std::function<ozra::wstring_t()> systemDirectory = [] { return win32_utils::GetSystemFilesDirectory(); };
    std::function<__time64_t()> now = [] { return ::_time64(nullptr); };
    ozra::FolderSecurityCalls logFolder;
};

class ProductRepairControllerImpl : public ozra::Implements<IProductRepairController>, public ozra::LocatorBoundBase {
public:
    explicit ProductRepairControllerImpl(ozra::IServiceLocator* locator, RepairSurroundings surroundings = {})
        : LocatorBoundBase(locator), surroundings_(std::move(surroundings)) {}

    ozra::result_t OZRA_CALL RunInstallerOnOsUpgradeIfNeeded() override;
    ozra::result_t OZRA_CALL RunInstallerOnWfpmgrInstallErrorIfNeeded() override;

private:
    template <class IsDue>
    ozra::result_t RepairIf(const char* prefix, IsDue isDue) const;
    ozra::result_t RunRepair() const;

    const RepairSurroundings surroundings_;
};

}  // namespace product
