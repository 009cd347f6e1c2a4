#pragma once

#include <functional>
#include <map>
#include <optional>

#include "ozra/object/object.h"
#include "ozra/system/sync.h"
#include "platform/datetime.h"
#include "product/ui_link/remote_client.h"
#include "ui_link/ui_client_gate.h"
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
    /// Starts the process of the record with the session user's token.
    using Starter = std::function<void(ozra::ITracer*, const SessionInfoRecord&, HANDLE token)>;

    explicit RemoteTesselClientFactory(ozra::IServiceLocator* locator,
                                       ozra::datetime::Clock clock = ozra::datetime::Now,
                                       Starter start = StartUiProcess, UiClientCalls calls = {})
        : LocatorBoundBase(locator), clock_(clock), start_(std::move(start)), gate_(Tracer(), std::move(calls)) {}

    ozra::result_t OZRA_CALL CreateUiTmFacadeForSession(IRemoteTesselClient** facade) override;
    ozra::result_t OZRA_CALL CreateUiTmFacadeForProcess(uint32_t pid, IRemoteTesselClient** facade) override;
    ozra::result_t OZRA_CALL CreateClientTmFacade(uint32_t pid, const ClientDescription& description,
                                                  IRemoteTesselClient** facade) override;
    ozra::result_t OZRA_CALL CreateOwnProcessTmFacade(IRemoteTesselClient** facade) override;
    ozra::result_t OZRA_CALL CreateMessageReceiver(ITesselMessageReceiver** receiver) override;
    ozra::result_t OZRA_CALL Shutdown() override;

    /// The end of `facade`, which acts only on the record that `facade` registered.
    void OnUiClientDisconnected(const void* facade, uint32_t pid, uint32_t sessionId, bool unexpected) noexcept
        OZRA_EXCLUDES(lock_);

private:
    static constexpr uint32_t kShuttingDown = 0xffffffff;

    /// Says so, if not.
    bool AcceptsUi() const;
    ozra::result_t CreateTmFacade(client_type type, uint32_t pid, uint32_t sessionId, IRemoteTesselClient** facade);
    ozra::result_t RegisterUiClient(uint32_t pid, uint32_t sessionId, Admission& admission, const void* facade);
    ozra::result_t AddSessionInfo(uint32_t pid, uint32_t sessionId, Admission& admission, const void* facade);
    /// Takes the record of `pid` out of the table, if `facade` registered it.
    std::optional<SessionInfoRecord> TakeRecord(const void* facade, uint32_t pid) OZRA_EXCLUDES(lock_);
    void RestartClient(uint32_t pid, std::optional<SessionInfoRecord> record) OZRA_EXCLUDES(lock_);
    /// Checks the client's executable again and starts it. Never under the lock: the check waits for the old
    /// process's end, and a lock held here would still be held at the start that its callback makes.
    void Relaunch(uint32_t pid, SessionInfoRecord& record) OZRA_EXCLUDES(lock_);
    /// Starts the process of the record, never under the lock: the start waits for the system.
    void Start(const SessionInfoRecord& record, HANDLE token) OZRA_EXCLUDES(lock_);
    /// Takes one restart from the budget that all sessions share, if one is left.
    bool TakeRestart(uint32_t pid) OZRA_REQUIRES(lock_);
    /// Whether a user interface of session `sessionId` is registered.
    bool HasClientIn(uint32_t sessionId) const OZRA_REQUIRES(lock_);

    const ozra::datetime::Clock clock_;
    const Starter start_;
    UiClientGate gate_;
    std::atomic<bool> enabled_ = true;

    ozra::sync::CriticalSection lock_;
    std::map<uint32_t, SessionInfoRecord> sessions_ OZRA_GUARDED_BY(lock_);  ///< By process id.
    uint64_t lastRestartTime_ OZRA_GUARDED_BY(lock_) = ozra::datetime::kInvalidTime;
    uint32_t restartTryCount_ OZRA_GUARDED_BY(lock_) = 0;
};

}  // namespace product
