#include "services/system/system_shutdown_block_impl.h"

#include "product/session_host.h"
#include "services/system/system_shutdown_prevention_impl.h"

#define TAG(name) "[product::system_block::`anonymous-namespace'::SystemShutdownBlock::" name "]: "

namespace product::system_block {
namespace {

using namespace ozra;
using trace::FormatHex;

constexpr const char* kCreate = "[product::system_block::SystemShutdownBlockFactory::CreateShutdownBlock]: ";
constexpr uint32_t kBlockReason = 4;

/// Has the user interface of every active session block a shutdown, as far as each will.
class SystemShutdownBlock : public Implements<ISystemShutdownBlock> {
public:
    SystemShutdownBlock(ITracer* tracer, intrusive_ptr<ISessionHost> sessions)
        : tracer_(tracer), sessions_(std::move(sessions)) {
        OZRA_TRACE(tracer_, kFlow) << TAG("SystemShutdownBlock");
        InitShutdownBlockers();
        Block();
    }
    ~SystemShutdownBlock() { Unblock(); }

private:
    void InitShutdownBlockers() {
        constexpr const char* kMethod = TAG("InitShutdownBlockers");
        constexpr FormatHex kServiceId{IShutdownBlocker::kIid};
        OZRA_TRACE(tracer_, kFlow) << kMethod << "Collect active sessions shutdown blockers";
        vector_t<intrusive_ptr<IObject>> objects;
        if (const result_t result = sessions_->GetActiveSessionObjects(IShutdownBlocker::kIid, 0, &objects);
            result == eNotFound) {
            OZRA_TRACE(tracer_, kFlow) << kMethod
                                       << "Active sessions are not found while asking for serviceId: " << kServiceId;
            objects.clear();
        } else if (Failed(result)) {
            OZRA_TRACE(tracer_, kError) << kMethod
                                        << "There is an error while obtaining active sessions services with id: "
                                        << kServiceId << " error: " << FormatHex{result};
            OZRA_CHECK_RESULT(result);
        }
        OZRA_TRACE(tracer_, kFlow) << kMethod << "found objects with uuid = " << kServiceId
                                   << "; count = " << objects.size();
        for (const intrusive_ptr<IObject>& object : objects) {
            OZRA_CHECK_RESULT(object ? ozra::QueryInterface(object.get(), blockers_.emplace_back()) : eNoInterface);
        }
    }

    void Block() const {
        OZRA_TRACE(tracer_, kFlow) << TAG("Block") "Block shutdown in all active sessions, count = "
                                   << blockers_.size();
        for (const auto& blocker : blockers_) {
            if (const result_t result = blocker->Block(kBlockReason); Failed(result)) {
                OZRA_TRACE(tracer_, kError) << TAG("Block") "failed to block with reason = " << kBlockReason
                                            << "; error: " << FormatHex{result};
            }
        }
    }

    void Unblock() const {
        OZRA_TRACE(tracer_, kFlow) << TAG("Unblock") "Unblock shutdown in all active sessions, count = "
                                   << blockers_.size();
        for (const auto& blocker : blockers_) {
            if (const result_t result = blocker->Unblock(); Failed(result)) {
                OZRA_TRACE(tracer_, kError) << TAG("Unblock") "failed to unblock, error: " << FormatHex{result};
            }
        }
    }

    const intrusive_ptr<ITracer> tracer_;
    const intrusive_ptr<ISessionHost> sessions_;
    vector_t<intrusive_ptr<IShutdownBlocker>> blockers_;
};

}  // namespace

result_t SystemShutdownBlockFactory::CreateShutdownBlock(ISystemShutdownBlock** block) try {
    if (!block) {
        return eInvalidArgument;
    }
    OZRA_TRACE(Tracer(), kFlow) << kCreate << "Trying to get UI service locator...";
    intrusive_ptr<ISessionHost> sessions;
    if (const result_t result = QueryService(Locator(), sessions); Failed(result)) {
        OZRA_TRACE(Tracer(), kFlow) << kCreate << "There is an error while getting UI service locator with id: "
                                    << FormatHex{ISessionHost::kIid} << " error: " << FormatHex{result};
        std::shared_ptr<IShutdownPreventionActions> actions;
        OZRA_CHECK_RESULT(GetShutdownPreventionActions(&actions));
        *block = MakeShutdownPrevention(Tracer(), std::move(actions)).Detach();
    } else {
        *block = MakeObject<SystemShutdownBlock>(Tracer(), std::move(sessions)).Detach();
    }
    return sOk;
} catch (const std::exception&) {
    return ManageException(Tracer());
}

result_t SystemShutdownBlockFactory::GetShutdownPreventionActions(
    std::shared_ptr<IShutdownPreventionActions>* actions) try {
    if (!actions) {
        return eInvalidArgument;
    }
    *actions = std::make_shared<ShutdownPreventionActions>(Tracer());
    return sOk;
} catch (const std::exception&) {
    return ManageException(Tracer());
}

}  // namespace product::system_block
