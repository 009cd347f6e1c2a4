#pragma once

#include "ozra/object/object.h"
#include "product/tasks/settings_controller.h"

struct TesselTaskManager;

namespace qrnmain {

/// Owns no settings: files are the host's work, and the reset goes through the task manager.
class SettingsControllerImpl : public ozra::Implements<product::ISettingsController>,
                               public ozra::ServiceLocatorHolder {
public:
    explicit SettingsControllerImpl(ozra::IServiceLocator* locator) : ServiceLocatorHolder(locator) {}

    ozra::result_t OZRA_CALL Export(const char16_t* path) override;
    ozra::result_t OZRA_CALL Import(const char16_t* path) override;
    ozra::result_t OZRA_CALL ImportWithAuthentication(const char16_t* path, void* token) override;
    ozra::result_t OZRA_CALL ResetAllSettings() override;

private:
    template <class Body>
    ozra::result_t Run(const char16_t* operation, Body body);
    /// Applies the file's settings if `permit(controller, name, settings)` succeeds.
    template <class Permit>
    ozra::result_t ImportIf(const char16_t* path, Permit permit);
    void ResetProfile(TesselTaskManager& taskManager, const ProfileTree& tree, const char* name);
};

}  // namespace qrnmain
