// This program plays the user interface too: started with "--ui-client <event prefix> <mode>", it signals the event
// that is named by both.

#include "ozra/system/windows.h"

#include <wtsapi32.h>

#include "host/demo/steps.h"
#include "host/tessel/tessel.h"
#include "platform/module.h"
#include "platform/process.h"
#include "product/ui_link/remote_client.h"

namespace demo {
namespace {

constexpr DWORD kPatienceMs = 60'000;

ozra::ScopedHandle OpenNamedEvent(const std::string& name) {
    ozra::ScopedHandle event(::CreateEventA(nullptr, TRUE, FALSE, name.c_str()));
    OZRA_CHECK_WIN32(event);
    return event;
}

void Await(const ozra::ScopedHandle& handle) {
    OZRA_CHECK(::WaitForSingleObject(handle.get(), kPatienceMs) == WAIT_OBJECT_0);
}

ozra::ScopedHandle StartOwnProgram(const std::string& arguments) {
    ozra::wstring_t path;
    OZRA_CHECK_RESULT(ozra::GetModuleFileNameWide(nullptr, path));
    ozra::ScopedHandle process;
    OZRA_CHECK_RESULT(ozra::StartProcess(path, ozra::QuoteCommandLine(path, ozra::ToWideString(arguments)), process));
    return process;
}

bool MayActAsSessionUser() {
    DWORD sessionId = 0;
    ozra::ScopedHandle token;
    return ::ProcessIdToSessionId(::GetCurrentProcessId(), &sessionId) && ::WTSQueryUserToken(sessionId, token.Ref());
}

}  // namespace

int PlayUiClient(const std::string& eventPrefix, const std::string& mode) {
    ::SetEvent(OpenNamedEvent(eventPrefix + mode).get());
    if (mode == "-splash") {
        ::Sleep(kPatienceMs);
    }
    return EXIT_SUCCESS;
}

void ShowUiLink(host::ReferenceHost& host) {
    const std::string prefix = "hx_host." + std::to_string(::GetCurrentProcessId());
    const ozra::ScopedHandle started = OpenNamedEvent(prefix + "-splash");
    const ozra::ScopedHandle restarted = OpenNamedEvent(prefix + "-hidden");
    const std::string arguments = "--ui-client " + prefix + " -splash";
    OZRA_CHECK_RESULT(host.Get<host::Tessel>().taskManager().SetProperty(nullptr, tessel::property::kUiArguments,
                                                                         arguments.data(), arguments.size()));
    const ozra::ScopedHandle process = StartOwnProgram(arguments);
    Await(started);

    const auto factory = host.Create<product::IUiProcessTmFacadeFactory>(product::clsid::kRemoteTesselClientFactory);
    ozra::intrusive_ptr<product::IRemoteTesselClient> facade;
    OZRA_CHECK_RESULT(factory->CreateUiTmFacadeForProcess(::GetProcessId(process.get()), facade.Ref()));
    OZRA_CHECK_RESULT(facade->RegisterClient());
    Say() << "Started a user interface with its splash screen, and registered it.\n";

    OZRA_CHECK_WIN32(::TerminateProcess(process.get(), EXIT_FAILURE));
    Await(process);
    facade.reset();
    if (MayActAsSessionUser()) {
        OZRA_CHECK(host.tracer().Contains(ozra::TraceLevel::kError, "Restarting client"));
        Await(restarted);
        Say() << "It was killed, and the module started it again, hidden.\n";
    } else {
        OZRA_CHECK(host.tracer().Contains(ozra::TraceLevel::kError, "its session user's token cannot be read"));
        Say() << "It was killed. The module starts it again only with its session user's token, which only the system "
                 "account may read.\n";
    }
}

}  // namespace demo
