#include "ui_link/ui_process.h"

#include <optional>

#include "ozra/text/string_ops.h"
#include "ozra/trace/trace.h"
#include "platform/checks.h"
#include "platform/module.h"
#include "platform/process.h"
#include "platform/product_info.h"
#include "product/process_monitor.h"
#include "tessel/task_manager.h"
#include "ui_link/gui_launcher.h"

namespace product {
namespace {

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

}  // namespace

const ozra::wstring_t& UiExecutableName() {
    return GetProductInfo().record.userInterface.executable;
}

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

void StartUiProcess(ozra::ITracer* tracer, const SessionInfoRecord& record, HANDLE token) {
    ozra::ScopedHandle process;
    const DWORD error =
        ozra::text::CompareNoCase(ozra::text::PathFileName(record.path), UiExecutableName()) == 0
            ? StartGuiProcessAsUser(tracer, token, record.path, record.commandLine, process)
            : ozra::CreateProcessAsUserInDefaultDesktop(token, record.path.c_str(), record.commandLine, process);
    OZRA_CHECK_RESULT(ozra::ResultFromWin32Error(error));
}

}  // namespace product
