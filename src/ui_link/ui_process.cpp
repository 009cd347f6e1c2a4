#include "ui_link/ui_process.h"

#include <wtsapi32.h>

#include "common/scoped_unimpersonate.h"
#include "ozra/manage_exception.h"
#include "ozra/text/string_ops.h"
#include "ozra/trace/trace.h"
#include "platform/checks.h"
#include "platform/file_io.h"
#include "platform/module.h"
#include "platform/process.h"
#include "platform/product_info.h"
#include "product/process_monitor.h"
#include "tessel/task_manager.h"
#include "ui_link/gui_launcher.h"

namespace product {
namespace {

const ozra::wstring_t& UiExecutableName() {
    return GetProductInfo().record.userInterface.executable;
}

std::optional<ozra::wstring_t> CommandLineFromMonitor(ozra::IServiceLocator* locator, ozra::ITracer* tracer,
                                                      uint32_t pid) {
    ozra::intrusive_ptr<IProcessMonitor> processMonitor;
    ozra::intrusive_ptr<IProcess> process;
    ProcessMonitorInfoStrings info;
    const bool hasMonitor =
        OZRA_TRACE_IF_FALSE_AS(tracer, "ozra::sOk == ozra::GetInterface(GetServiceLocator(), processMonitor.Ref())",
                               ozra::QueryService(locator, processMonitor) == ozra::sOk);
    if (hasMonitor && ozra::Succeeded(processMonitor->GetProcessByPid(pid, process.Ref())) && process &&
        ozra::Succeeded(process->GetInfo(&info))) {
        return info.commandLine;
    }
    return std::nullopt;
}

ozra::wstring_t ArgumentsFromTaskManager(ozra::IServiceLocator* locator) {
    const auto provider = ozra::GetInterface<ITesselObjectProvider>(locator);
    TesselTaskManager& taskManager = *SharedUtils::GetRequiredInterface(provider);
    ozra::string_t text;
    uint32_t size = 0;
    const auto read = [&](char* buffer) {
        return taskManager.GetTextProperty(&size, tessel::property::kUiArguments, buffer, text.size(),
                                           tessel::CodePage::kNarrow);
    };
    OZRA_CHECK(read(nullptr) == ozra::eBufferTooSmall);
    text.resize(size);
    OZRA_CHECK_TESSEL(read(text.data()));
    return platform::util::Utf8ToWide(text.c_str());
}

/// As the file system compares names: without regard to case.
bool IsSamePathName(std::u16string_view left, std::u16string_view right) noexcept {
    return ::CompareStringOrdinal(ozra::AsWide(left.data()), static_cast<int>(left.size()), ozra::AsWide(right.data()),
                                  static_cast<int>(right.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

ozra::wstring_t GetClientStartInfo(ozra::IServiceLocator* locator, ozra::ITracer* tracer, uint32_t pid,
                                   std::u16string_view path) {
    std::optional<ozra::wstring_t> commandLine = CommandLineFromMonitor(locator, tracer, pid);
    if (!commandLine) {
        OZRA_TRACE(tracer, kFlow) << "Can't get client info from process monitor, try TM";
        commandLine = ozra::QuoteCommandLine(path, ArgumentsFromTaskManager(locator));
    }
    ozra::text::ReplaceAll(*commandLine, u"-splash", u"-hidden");
    return *commandLine;
}

std::optional<ModuleFolder> ResolveModuleFolder(ozra::ITracer* tracer, const PathResolver& resolve) noexcept try {
    const ScopedUnImpersonate asService(tracer);
    const ozra::wstring_t given = ozra::GetModuleDirectory();
    ModuleFolder folder;
    ozra::result_t result = resolve(given.c_str(), folder.path);
    if (ozra::Succeeded(result)) {
        result = ozra::GetFileIdentity(folder.path.c_str(), &folder.identity);
    }
    if (ozra::Failed(result)) {
        OZRA_TRACE(tracer, kError) << "No client will be started again: this module's folder " << given
                                   << " cannot be resolved, " << ozra::trace::FormatResult{result};
        return std::nullopt;
    }
    return folder;
} catch (...) {
    ozra::ManageException(tracer, "No client will be started again: this module's folder cannot be resolved");
    return std::nullopt;
}

std::optional<HeldImage> OpenRestartableImage(ozra::ITracer* tracer, const ozra::wstring_t& path,
                                              const std::optional<ModuleFolder>& folder,
                                              const PathResolver& resolve) noexcept try {
    if (!folder) {
        OZRA_TRACE(tracer, kError) << "Will not restart " << path << ": this module's folder is not known";
        return std::nullopt;
    }
    ozra::wstring_t image;
    if (const ozra::result_t result = resolve(path.c_str(), image); ozra::Failed(result)) {
        OZRA_TRACE(tracer, kError) << "Will not restart " << path << ": it cannot be resolved, "
                                   << ozra::trace::FormatResult{result};
        return std::nullopt;
    }
    if (!IsSamePathName(ozra::text::SplitPath(image).folder, folder->path)) {
        OZRA_TRACE(tracer, kError) << "Will not restart " << path << ": it resolves to " << image
                                   << ", outside this module's folder " << folder->path;
        return std::nullopt;
    }
    // Shared for reading only: while it is open, nobody can change, replace, move or delete the file.
    HeldImage held{{},
                   ozra::ScopedFileHandle(::CreateFileW(ozra::AsWide(image.c_str()), GENERIC_READ, FILE_SHARE_READ,
                                                        nullptr, OPEN_EXISTING, 0, nullptr))};
    ozra::result_t result = held.file ? ozra::sOk : ozra::ResultFromLastError();
    // Where the file that opened lies, whatever name led to it.
    BY_HANDLE_FILE_INFORMATION holder = {};
    if (ozra::Succeeded(result)) {
        result = ozra::GetFinalPathOfFile(held.file.get(), held.path);
    }
    if (ozra::Succeeded(result)) {
        result = ozra::GetFileIdentity(ozra::wstring_t(ozra::text::SplitPath(held.path).folder).c_str(), &holder);
    }
    if (ozra::Failed(result)) {
        OZRA_TRACE(tracer, kError) << "Will not restart " << path << ": " << image << " cannot be held open, "
                                   << ozra::trace::FormatResult{result};
        return std::nullopt;
    }
    if (!ozra::IsSameFile(holder, folder->identity)) {
        OZRA_TRACE(tracer, kError) << "Will not restart " << path << ": it lies in " << held.path
                                   << ", whose folder is not this module's folder " << folder->path;
        return std::nullopt;
    }
    return held;
} catch (...) {
    ozra::ManageException(tracer, "Will not restart ", path, ": ");
    return std::nullopt;
}

ozra::result_t ReadToken(TokenOf whose, HANDLE process, uint32_t sessionId,
                         ozra::security::TokenStanding& standing) noexcept {
    ozra::ScopedHandle token;
    bool opened = false;
    switch (whose) {
        case TokenOf::kCaller:
            // Opened as the process, which may read a token that its client may not.
            opened = ::OpenThreadToken(::GetCurrentThread(), TOKEN_QUERY, TRUE, token.Ref());
            if (!opened && ::GetLastError() == ERROR_NO_TOKEN) {
                return ozra::sFalse;
            }
            break;
        case TokenOf::kClient:
            opened = ::OpenProcessToken(process, TOKEN_QUERY, token.Ref());
            break;
        case TokenOf::kSessionUser:
            opened = ::WTSQueryUserToken(sessionId, token.Ref());
            break;
    }
    return opened ? ozra::security::ReadTokenStanding(token.get(), standing) : ozra::ResultFromLastError();
}

bool IsUiModule(const ozra::wstring_t& path) {
    ozra::wstring_t uiPath = ozra::GetModuleDirectory();
    ozra::text::AppendPath(uiPath, UiExecutableName());
    BY_HANDLE_FILE_INFORMATION file = {};
    BY_HANDLE_FILE_INFORMATION ui = {};
    return ozra::Succeeded(ozra::GetFileIdentity(path.c_str(), &file)) &&
           ozra::Succeeded(ozra::GetFileIdentity(uiPath.c_str(), &ui)) && ozra::IsSameFile(file, ui);
}

void StartUiProcess(ozra::ITracer* tracer, const SessionInfoRecord& record) {
    ozra::ScopedHandle token;
    OZRA_CHECK_WIN32(::WTSQueryUserToken(record.sessionId, token.Ref()));
    ozra::ScopedHandle process;
    const DWORD error =
        ozra::text::CompareNoCase(ozra::text::PathFileName(record.path), UiExecutableName()) == 0
            ? StartGuiProcessAsUser(tracer, token.get(), record.path, record.commandLine, process)
            : ozra::CreateProcessAsUserInDefaultDesktop(token.get(), record.path.c_str(), record.commandLine, process);
    OZRA_CHECK_RESULT(ozra::ResultFromWin32Error(error));
}

}  // namespace product
