#pragma once

#include <list>
#include <optional>

#include "host/tessel/object_impl.h"
#include "ozra/system/sync.h"
#include "product/tasks/task_manager.h"
#include "tessel/profile.h"
#include "tessel/task_manager.h"

namespace host {

struct Profile {
    std::string name;
    std::string parent;
    /// The type of the task's settings must be registered with the root.
    cProfile record;
    ProfileData defaults;
    bool enabled = true;
    /// What `ITaskProfile` gives. The settings are borrowed.
    std::map<std::string, std::string, std::less<>> properties;
    /// Properties whose reading fails with the code given here.
    std::map<std::string, ozra::result_t, std::less<>> unreadable;
    ozra::anyptr_t settings;
};

/// A tree of profiles whose tasks do nothing but change their state. A task's id is its profile's `word`.
class TaskManager final : public TesselObjectImpl<TesselTaskManager> {
public:
    /// Sees each call, as in "SetProfileState Updater 4", before it is carried out. A failure becomes its result.
    using CallObserver = std::function<result_t(const std::string& call)>;

    using TesselObjectImpl::TesselObjectImpl;

    /// For setting up and looking: the reference is not guarded against calls on other threads.
    Profile& AddProfile(const std::string& name, const std::string& parent = "Product", const char* type = "");
    /// Throws for an unknown name.
    Profile& profile(std::string_view name);
    void RemoveProfile(std::string_view name);
    void RemoveAllProfiles();

    /// Starts or ends a task and sends the message that says so.
    result_t SetActive(std::string_view name, bool active);
    /// From now on, a task that is asked to stop stays active until `SetActive` ends it.
    void DelayStops() { delayStops_ = true; }
    void ObserveCalls(CallObserver observer);
    std::vector<std::string> TakeCalls();

    /// Runs `action` on a profile under the lock; `eTesselNotFound` for an unknown name.
    result_t WithProfile(std::string_view name, const std::function<result_t(Profile&)>& action);

    result_t OZRA_CALL GetProfileInfo(const char* name, cSerObj* record) override;
    result_t OZRA_CALL SetProfileInfo(const char* name, cSerObj* record, TesselObject*, uint32_t value) override;
    result_t OZRA_CALL EnableProfile(const char* name, uint32_t enable, uint32_t, TesselObject*) override;
    result_t OZRA_CALL IsProfileEnabled(const char* name, uint32_t* enabled) override;
    result_t OZRA_CALL DeleteProfile(const char* name, TesselObject*) override;
    result_t OZRA_CALL SetProfileState(const char* name, uint32_t request, TesselObject*, uint32_t, uint32_t) override;
    result_t OZRA_CALL CloneProfile(const char* name, cSerObj* record, uint32_t, TesselObject*) override;
    result_t OZRA_CALL GetSettingsByLevel(const char* name, int32_t level, uint32_t, cSerObj* record) override;
    result_t OZRA_CALL OpenTask(uint32_t* task, const char* name, uint32_t, TesselObject*) override;
    result_t OZRA_CALL CloseTask(uint32_t task) override;
    result_t OZRA_CALL GetTaskState(uint32_t task, uint32_t* state) override;
    result_t OZRA_CALL SetTaskState(uint32_t task, uint32_t request, TesselObject*, uint32_t) override;
    result_t OZRA_CALL GetTaskInfo(uint32_t task, cSerObj* record) override;
    result_t OZRA_CALL GetTaskDetails(uint32_t task, cSerObj* record) override { return GetTaskInfo(task, record); }
    result_t OZRA_CALL AskAction(uint32_t, uint32_t, cSerObj*) override { return Note("AskAction"); }
    result_t OZRA_CALL RegisterClient(TesselObject*) override { return Note("RegisterClient"); }
    result_t OZRA_CALL ForgetClient(TesselObject*) override { return Note("ForgetClient"); }
    result_t OZRA_CALL Signal() override { return Note("Signal"); }
    result_t OZRA_CALL GetTaskManager(product::ITaskManager** taskManager) override;

private:
    result_t Note(std::string call, std::string_view name = {}, std::optional<int32_t> number = {});
    result_t Read(const Profile& profile, cSerObj* record) const;
    ProfileTree BuildTree(const Profile& profile) const;
    std::string NameOfTask(uint32_t task);

    /// Not `std::recursive_mutex`, which leaves a handle behind once threads have met on it.
    ozra::sync::CriticalSection mutex_;
    std::list<Profile> profiles_;
    uint32_t lastTask_ = 0;
    std::atomic<bool> delayStops_ = false;
    std::vector<std::string> calls_;
    CallObserver observer_;
};

}  // namespace host
