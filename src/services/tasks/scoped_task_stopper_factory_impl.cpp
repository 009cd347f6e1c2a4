#include "services/tasks/scoped_task_stopper_factory_impl.h"

#include "platform/checks.h"
#include "services/tasks/stop_tasks.h"

namespace product {
namespace {

class ScopedTaskStopperImpl : public ozra::Implements<IScopedTaskStopper>, public ozra::ServiceLocatorHolder {
public:
    ScopedTaskStopperImpl(ozra::IServiceLocator* locator, const ozra::wstring_t& taskName, StopMode mode)
        : ServiceLocatorHolder(locator), mode_(mode), taskName_(taskName) {}

    ~ScopedTaskStopperImpl() {
        try {
            Stop();
        } catch (...) {
            ozra::ManageExceptionWithLocator(Locator(), "bl\tproduct::ScopedTaskStopperImpl::~ScopedTaskStopperImpl");
        }
    }

private:
    void Stop() {
        const auto provider = ozra::GetInterface<ITesselObjectProvider>(Locator());
        TesselTaskManager& taskManager = *SharedUtils::GetRequiredInterface(provider);
        const ozra::string_t name = ozra::text::ConvertUtf16ToMultibyte(taskName_);
        if (mode_ == StopMode::kWait) {
            StopTasks(Tracer(), taskManager, {name});
        } else {
            OZRA_CHECK_TESSEL(taskManager.SetProfileStateAsync(name.c_str(), tessel::request::kStop));
        }
    }

    const StopMode mode_;
    const ozra::wstring_t taskName_;
};

}  // namespace

ozra::result_t ScopedTaskStopperFactoryImpl::CreateScopedTaskStopper(const ozra::wstring_t& taskName, StopMode mode,
                                                                     IScopedTaskStopper** stopper) try {
    if (!stopper) {
        return ozra::eInvalidArgument;
    }
    *stopper = ozra::MakeObject<ScopedTaskStopperImpl>(Locator(), taskName, mode).Detach();
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageExceptionWithLocator(Locator(),
                                            "bl\tproduct::ScopedTaskStopperFactoryImpl::CreateScopedTaskStopper");
}

}  // namespace product
