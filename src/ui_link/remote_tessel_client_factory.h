#pragma once

#include <functional>
#include <map>

#include "ozra/object/object.h"
#include "ozra/system/sync.h"
#include "platform/datetime.h"
#include "platform/file_io.h"
#include "product/ui_link/remote_client.h"
#include "ui_link/ui_process.h"

namespace product {

enum class client_type : int32_t;

/// Hands out facades, and starts a user-interface process again when it ends without unregistering, if its executable
/// lies in this module's folder and its token is as strong as its session user's.
class RemoteTesselClientFactory
    : public ozra::Implements<IUiSessionTmFacadeFactory, IUiProcessTmFacadeFactory, IClientTmFacadeFactory,
                              IOwnProcessTmFacadeFactory, ITesselMessageReceiverFactory,
                              IRemoteTesselClientFactoryControl>,
      public ozra::LocatorBoundBase {
public:
    using Starter = std::function<void(ozra::ITracer*, const SessionInfoRecord&)>;

    explicit RemoteTesselClientFactory(ozra::IServiceLocator* locator,
                                       ozra::datetime::Clock clock = ozra::datetime::Now,
                                       Starter start = StartUiProcess, PathResolver resolve = ozra::GetFinalPath,
                                       TokenReader readToken = ReadToken)
        : LocatorBoundBase(locator),
          clock_(clock),
          start_(std::move(start)),
          resolve_(std::move(resolve)),
          readToken_(std::move(readToken)),
          folder_(ResolveModuleFolder(Tracer(), resolve_)) {}

    ozra::result_t OZRA_CALL CreateUiTmFacadeForSession(IRemoteTesselClient** facade) override;
    ozra::result_t OZRA_CALL CreateUiTmFacadeForProcess(uint32_t pid, IRemoteTesselClient** facade) override;
    ozra::result_t OZRA_CALL CreateClientTmFacade(uint32_t pid, const ClientDescription& description,
                                                  IRemoteTesselClient** facade) override;
    ozra::result_t OZRA_CALL CreateOwnProcessTmFacade(IRemoteTesselClient** facade) override;
    ozra::result_t OZRA_CALL CreateMessageReceiver(ITesselMessageReceiver** receiver) override;
    ozra::result_t OZRA_CALL Shutdown() override;

    void OnUiClientDisconnected(uint32_t pid, uint32_t sessionId, bool unexpected) noexcept;

private:
    static constexpr uint32_t kShuttingDown = 0xffffffff;

    /// A user-interface process as the service opened it, and what its token said.
    struct UiProcess {
        ozra::ScopedHandle handle;
        ozra::result_t tokenRead = ozra::eUnexpected;
        ozra::security::TokenStanding token;
    };

    /// Says so, if not.
    bool AcceptsUi() const;
    ozra::result_t CreateTmFacade(client_type type, uint32_t pid, uint32_t sessionId, IRemoteTesselClient** facade);
    /// Opens the process as the service. Where the thread impersonates a caller, refuses a process of another user or
    /// another session than the caller's with `eAccessDenied`.
    ozra::result_t OpenUiProcess(uint32_t pid, uint32_t sessionId, UiProcess& process);
    ozra::result_t RegisterUiClient(uint32_t pid, uint32_t sessionId, UiProcess& process);
    /// Why the client is not to be started again when it ends, if it is not; says so. Runs as the service.
    std::string WhyNotRestartable(uint32_t pid, uint32_t sessionId, const UiProcess& process,
                                  const ozra::wstring_t& path);
    ozra::result_t AddSessionInfo(uint32_t pid, uint32_t sessionId, const ozra::wstring_t& path,
                                  std::string whyNotRestarted, bool isUiModule);
    void RestartClient(uint32_t pid);
    /// Takes one restart from the budget that all sessions share, if one is left. Needs the lock.
    bool TakeRestart(uint32_t pid);

    const ozra::datetime::Clock clock_;
    const Starter start_;
    const PathResolver resolve_;
    const TokenReader readToken_;
    /// Resolved once, when the factory is made, so that no later change of drive letters moves it.
    const std::optional<ModuleFolder> folder_;
    std::atomic<bool> enabled_ = true;

    ozra::sync::CriticalSection lock_;
    std::map<uint32_t, SessionInfoRecord> sessions_;  ///< By process id.
    uint64_t lastRestartTime_ = ozra::datetime::kInvalidTime;
    uint32_t restartTryCount_ = 0;
};

}  // namespace product
