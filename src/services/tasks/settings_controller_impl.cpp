#include "services/tasks/settings_controller_impl.h"

#include "platform/checks.h"
#include "platform/security_context.h"
#include "product/tasks/kept_settings.h"
#include "services/tasks/check_permission.h"
#include "tessel/profile.h"
#include "tessel/task_manager.h"

namespace qrnmain {
namespace {

using product::ISecurityController;

constexpr const char16_t* kPrefix = u"bl\tqrnmain::SettingsControllerImpl::";
constexpr uint32_t kResetRequest = 31;
constexpr uint32_t kResetRequestValue = 2;

bool IsEmpty(const char16_t* path) noexcept {
    return !path || *path == u'\0';
}

bool MayBeReset(const cProfile& profile) {
    const bool builtIn = (profile.flags & cProfile::kUserDefined) == 0;
    return profile.resetMode != 0 || profile.name.EqualsText("Product") || profile.name.EqualsText("Protection") ||
           profile.stopMode != 0 || (builtIn && (profile.type.EqualsText("ods") || profile.type.EqualsText("updater")));
}

/// Both records as `T`, or two nulls.
template <class T>
std::pair<const T*, T*> BothOfKind(const cSerObj* from, cSerObj* to) {
    const std::pair both(record_cast<T>(from), record_cast<T>(to));
    return both.first && both.second ? both : decltype(both){};
}

void CopyKeptFields(const cSerObj* old, cSerObj* fresh) {
    if (const auto [from, to] = BothOfKind<product::SettingsWithKeptSection>(old, fresh); to) {
        to->text = from->text;
        to->section = from->section;
    } else if (const auto [fromWords, toWords] = BothOfKind<product::SettingsWithKeptWords>(old, fresh); toWords) {
        toWords->firstWord = fromWords->firstWord;
        toWords->secondWord = fromWords->secondWord;
    }
}

}  // namespace

template <class Body>
ozra::result_t SettingsControllerImpl::Run(const char16_t* operation, Body body) try {
    const ozra::TraceScope scope(Tracer(), ozra::wstring_t(kPrefix) + operation);
    return body();
} catch (const std::exception&) {
    return ozra::ManageException(Tracer(), kPrefix, operation, ": ");
}

template <class Permit>
ozra::result_t SettingsControllerImpl::ImportIf(const char16_t* path, Permit permit) {
    if (IsEmpty(path)) {
        return ozra::eInvalidPathName;
    }
    const auto importer = ozra::GetInterface<product::ISettingsImporter>(Locator());
    ProfileTree settings;
    OZRA_CHECK_RESULT(importer->Read(path, &settings));
    const auto controller = ozra::GetInterface<ISecurityController>(Locator());
    OZRA_RETURN_IF_FAILED(permit(*controller, settings.name.ToNative(), settings));
    return importer->Apply(settings);
}

ozra::result_t SettingsControllerImpl::Export(const char16_t* path) {
    return Run(u"Export", [&] {
        return IsEmpty(path) ? ozra::eInvalidPathName
                             : ozra::GetInterface<product::ISettingsExporter>(Locator())->Export(path);
    });
}

ozra::result_t SettingsControllerImpl::Import(const char16_t* path) {
    const auto permit = [](ISecurityController& controller, const ozra::string_t& name, const ProfileTree& settings) {
        bool approved = false;
        OZRA_CHECK_RESULT(controller.Approve(name, settings, &approved));
        return approved ? ozra::sOk : ozra::eAccessDenied;
    };
    return Run(u"Import", [&] { return ImportIf(path, permit); });
}

ozra::result_t SettingsControllerImpl::ImportWithAuthentication(const char16_t* path, void* token) {
    const auto permit = [&](ISecurityController& controller, const ozra::string_t& name, const ProfileTree& settings) {
        product::AuthorizationRequirement requirement;
        OZRA_CHECK_RESULT(controller.GetRequirement(name, settings, &requirement));
        if (requirement.needed &&
            product::CheckPermission(*ozra::GetInterface<product::IAuthorizationService>(Locator()), token,
                                     requirement.areaCode, "bl\t") != ozra::sOk) {
            OZRA_CHECK_RESULT_MSG(ozra::eProhibited, "The area code ", requirement.areaCode,
                                  " requires that the password protection is enabled");
        }
        return ozra::sOk;
    };
    return Run(u"ImportWithAuthentication", [&] { return ImportIf(path, permit); });
}

ozra::result_t SettingsControllerImpl::ResetAllSettings() {
    return Run(u"ResetAllSettings", [this] {
        uint32_t allowed = 0;
        OZRA_CHECK_RESULT(ozra::GetInterface<product::IUserAuthorizationService>(Locator())->AskUser(
            kResetRequest, kResetRequestValue, nullptr, &allowed));
        if (allowed == 0) {
            return ozra::eAccessDenied;
        }

        const ozra::security::RevertToSelfScope asService;
        const auto provider = ozra::GetInterface<ITesselObjectProvider>(Locator());
        TesselTaskManager& taskManager = *SharedUtils::GetRequiredInterface(provider);
        ProfileTree tree;
        OZRA_CHECK_TESSEL(taskManager.GetProfileInfo("Product", &tree));
        std::vector<ozra::string_t> names;
        CollectProfileNames(tree, names);
        for (const ozra::string_t& name : names) {
            ResetProfile(taskManager, tree, name.c_str());
        }
        return ozra::sOk;
    });
}

void SettingsControllerImpl::ResetProfile(TesselTaskManager& taskManager, const ProfileTree& tree, const char* name) {
    const auto trace = [this](const char* step, const auto& profileName) {
        OZRA_TRACE(Tracer(), kFlow) << kPrefix << "ResetAllSettings: " << step << " profile = " << profileName;
    };
    trace("finding", name);
    const ProfileTree* found = FindProfile(tree, name, true);
    if (!found) {
        return;
    }

    ProfileTree copy;
    OZRA_CHECK_TESSEL(copy.AssignFrom(*found, true, false));
    OZRA_CHECK_TESSEL(taskManager.GetSettingsByLevel(name, tessel::kDefaultSettingsLevel, 0, &copy.data));
    trace("GetSettingsByLevel", copy.name.view());
    if (!MayBeReset(*found)) {
        trace("skip not allowed to reset", name);
        return;
    }

    CopyKeptFields(found->data.taskSettings.get(), copy.data.taskSettings.get());
    OZRA_CHECK_TESSEL(taskManager.SetProfileInfo(name, &copy.data, nullptr, 0));
    trace("SetProfileInfo", copy.name.view());
}

}  // namespace qrnmain
