#include "services/tasks/stop_tasks.h"

#include "ozra/system/sync.h"
#include "platform/checks.h"
#include "tessel/callback_owner.h"
#include "tessel/object_holder.h"
#include "tessel/profile.h"

namespace product {
namespace {

/// Shared between the waiting thread and the callbacks, so its lock outlives them all. What it borrows may be
/// used only under the lock, and only until `Close`.
class TaskStopReceiver : public std::enable_shared_from_this<TaskStopReceiver> {
public:
    TaskStopReceiver(ozra::ITracer* tracer, TesselTaskManager& taskManager, const std::vector<ozra::string_t>& names)
        : tracer_(tracer), taskManager_(taskManager), names_(names) {
        OZRA_CHECK_RESULT(lock_.Init());
        OZRA_CHECK_RESULT(done_.Create(false));
    }

    void Listen() {
        OZRA_CHECK_TESSEL(object_.Attach(taskManager_, 0));
        OZRA_CHECK(object_);
        tessel::BindCallback(*object_.get(), OnMessage, shared_from_this());
        OZRA_CHECK_TESSEL(object_.Close());
        OZRA_CHECK_TESSEL(object_->RegisterForMessages(tessel::kTaskStateMessageClass, tessel::kTaskStateMessageId,
                                                       &taskManager_, 0, 0, 0, 0));
    }

    void WaitUntilStopped() {
        if (AnyTaskStillActive()) {
            OZRA_CHECK_RESULT(ozra::WaitEvent(done_.get()));
        }
    }

    // The object is released outside the lock, for a host that waits there for callbacks in flight.
    void Close() noexcept OZRA_EXCLUDES(lock_) {
        if (object_) {
            object_->UnregisterFromMessages(tessel::kTaskStateMessageClass, &taskManager_);
            tessel::UnbindCallback(object_.get());
        }
        {
            const ozra::sync::Hold lock(lock_);
            closed_ = true;
        }
        object_.Reset();
    }

private:
    static ozra::result_t OZRA_CALL OnMessage(TesselObject* object, uint32_t messageClass, uint32_t messageId, int32_t,
                                              uint32_t, uint32_t, void* parameter, uint32_t size) noexcept {
        const auto self = std::static_pointer_cast<TaskStopReceiver>(tessel::PinCallbackOwner(object));
        if (!self) {
            return ozra::eMethodNotFound;
        }
        const ozra::sync::HoldShared lock(self->lock_);
        if (self->closed_) {
            return ozra::eMethodNotFound;
        }
        if (messageClass == tessel::kTaskStateMessageClass && messageId == tessel::kTaskStateMessageId) {
            self->OnTaskState(record_cast<TesselSerializableStrings>(tessel::ParameterRecord(parameter, size)));
        }
        return ozra::sOk;
    }

    // A message that does not say which state a task has may still be the last one, so it is checked too.
    void OnTaskState(const TesselSerializableStrings* task) noexcept OZRA_REQUIRES_SHARED(lock_) try {
        if ((!task || !task->IsActive()) && !AnyTaskStillActive()) {
            done_.Set();
        }
    } catch (...) {
        ozra::ManageException(tracer_, "bl\tproduct::StopTasks: can't tell whether the tasks have stopped: ");
        done_.Set();
    }

    bool AnyTaskStillActive() const {
        return std::ranges::any_of(names_, [this](const ozra::string_t& name) {
            TesselSerializableStrings profile;
            OZRA_CHECK_TESSEL(taskManager_.GetProfileInfo(name.c_str(), &profile));
            return profile.IsActive();
        });
    }

    ozra::ITracer* tracer_;
    TesselTaskManager& taskManager_;
    const std::vector<ozra::string_t>& names_;
    ozra::sync::SharedLock lock_;
    bool closed_ OZRA_GUARDED_BY(lock_) = false;
    ozra::sync::Event done_;
    TesselObjectHolder object_;
};

}  // namespace

void StopTasks(ozra::ITracer* tracer, TesselTaskManager& taskManager, const std::vector<ozra::string_t>& names) {
    const auto receiver = std::make_shared<TaskStopReceiver>(tracer, taskManager, names);
    const ozra::ScopeExitCall close([&] { receiver->Close(); });
    receiver->Listen();
    for (const ozra::string_t& name : names) {
        OZRA_CHECK_TESSEL(taskManager.SetProfileStateAsync(name.c_str(), tessel::request::kStop));
    }
    receiver->WaitUntilStopped();
}

}  // namespace product
