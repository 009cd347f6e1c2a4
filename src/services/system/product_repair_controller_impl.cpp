#include "services/system/product_repair_controller_impl.h"

#include "common/os_version_helpers.h"
#include "common/registry_paths.h"
#include "ozra/storage.h"
#include "ozra/text/string_ops.h"
#include "platform/checks.h"
#include "platform/env_helpers.h"
#include "platform/process.h"

namespace product {
namespace {

using namespace ozra;

intrusive_ptr<IKeyValueStorage> OpenProductKey(IServiceLocator* locator, const char* path) {
    intrusive_ptr<IKeyValueStorage> key;
    OZRA_CHECK_RESULT(
        GetInterface<IRegistryStorageFactory>(locator)->CreateStorage3(path, StorageAccess::kRead, false, key.Ref()));
    return key;
}

OsVersion ReadSavedOsVersion(IServiceLocator* locator) {
    variant_t value = wstring_t();
    OZRA_CHECK_RESULT(OpenProductKey(locator, registry::kDataKey)->GetValue("InsOsVersion", &value, 0));
    return ParseOsVersion(value.get<wstring_t>());
}

bool IsWfpmgrInstallError(IServiceLocator* locator) {
    constexpr const char* kName = "WfpmgrError";
    variant_t value;
    const result_t result = OpenProductKey(locator, registry::kInstallerKey)->GetValue(kName, &value, 0);
    if (IsNotFoundResult(result)) {
        return false;
    }
    OZRA_CHECK_RESULT_MSG(result, "Failed to read ", kName);
    OZRA_CHECK(!value.empty());
    bool isOne = false;
    value.Visit([&]<class T>(const T& held) {
        if constexpr (text::Number<T>) {
            isOne = held == 1;
        }
    });
    return isOne;
}

/// A path that the host gives in a variable, to go between quotes on the installer's command line.
wstring_t ExpandPathArgument(IEnvironment& environment, const char16_t* variable, const char* what) {
    wstring_t path = ExpandEnvironment(environment, variable);
    // A quote would end the argument, and what follows it would be options of a privileged installer.
    const bool usable =
        !path.empty() && path != variable && path.find(u'"') == wstring_t::npos && path.find(u'\0') == wstring_t::npos;
    OZRA_CHECK_RESULT_MSG(usable ? sOk : eInvalidPathName, "Unusable ", what, " path: ", path);
    return path;
}

/// In a folder of the product's data folder that only the system and the administrators may use, since the installer
/// writes the log as the system under a name that anyone can guess.
wstring_t MakeRepairLogPath(IEnvironment& environment, const RepairSurroundings& surroundings) {
    const __time64_t now = surroundings.now();
    wchar_t name[100];
    std::tm local = {};
    const bool formatted = ::_localtime64_s(&local, &now) == 0 &&
                           std::wcsftime(name, std::size(name), L"vl-repair-%d-%m-%Y-%H-%M-%S.log", &local) != 0;
    wstring_t path = ExpandPathArgument(environment, u"%DataFolder%", "data folder");
    text::AppendPath(path, u"RepairLogs");
    EnsureAdministratorsOnlyFolder(path, surroundings.logFolder);
    text::AppendPath(path, formatted ? AsUtf16(name) : u"vl-repair.log");
    return path;
}

wstring_t MakeRepairCommandLine(IServiceLocator* locator, const RepairSurroundings& surroundings) {
    const auto environment = GetInterface<IEnvironment>(locator);
    const wstring_t package = ExpandPathArgument(*environment, u"%MsiPath%", "installation package");
    return u"/i \"" + package + u"\" REINSTALL=ALL REINSTALLMODE=os OSUPGRADE=1 /l*v \"" +
           MakeRepairLogPath(*environment, surroundings) + u"\" /qn";
}

}  // namespace

template <class IsDue>
result_t ProductRepairControllerImpl::RepairIf(const char* prefix, IsDue isDue) const try {
    OZRA_TRACE(Tracer(), kFlow) << prefix << ": start";
    if (isDue()) {
        return RunRepair();
    }
    OZRA_TRACE(Tracer(), kFlow) << prefix << ": end without repair";
    return sFalse;
} catch (const std::exception&) {
    return ManageExceptionWithLocator(Locator(), prefix);
}

result_t ProductRepairControllerImpl::RunInstallerOnOsUpgradeIfNeeded() {
    static constexpr const char* kPrefix = "bl\tproduct::ProductRepairControllerImpl::RunInstallerOnOsUpgradeIfNeeded ";
    return RepairIf(kPrefix, [this] {
        OsVersion current;
        if (Failed(GetOsVersionFromRegistry(current))) {
            current = GetOsVersionFromSystemFile();
        }
        OZRA_TRACE(Tracer(), kFlow) << kPrefix << " current os version: " << current;
        const OsVersion saved = ReadSavedOsVersion(Locator());
        OZRA_TRACE(Tracer(), kFlow) << kPrefix << " saved os version: " << saved;
        return current.major != saved.major || current.minor != saved.minor || current.build != saved.build;
    });
}

result_t ProductRepairControllerImpl::RunInstallerOnWfpmgrInstallErrorIfNeeded() {
    return RepairIf("bl\tproduct::ProductRepairControllerImpl::RunInstallerOnWfpmgrInstallErrorIfNeeded ",
                    [this] { return IsWfpmgrInstallError(Locator()); });
}

result_t ProductRepairControllerImpl::RunRepair() const {
    wstring_t program = surroundings_.systemDirectory();
    text::AppendPath(program, u"msiexec.exe");
    const wstring_t arguments = MakeRepairCommandLine(Locator(), surroundings_);
    OZRA_TRACE(Tracer(), kFlow) << "bl\tproduct::details::RunRepair "
                                << " run " << program << " " << arguments;
    ScopedHandle installer;
    return StartProcess(program, QuoteCommandLine(program, arguments), installer);
}

}  // namespace product
