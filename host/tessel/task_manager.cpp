/*
 * Keeps a list of named profiles and answers the Tessel task calls from it; starting or ending a
 * task only changes a state word and sends a message. Interface calls go through `Note`, which
 * records them and lets the observer refuse them, and then `WithProfile` finds the profile and
 * runs a lambda on it under the lock. Calls that take a task id first turn it into a name with
 * `NameOfTask`. The lambdas call methods that lock again, so the mutex must be one that its owner
 * can take twice.
 */
#include "host/tessel/task_manager.h"

#include "host/tessel/task_manager_service.h"

namespace host {

using ozra::result_t;

Profile& TaskManager::AddProfile(const std::string& name, const std::string& parent, const char* type) {
    const std::lock_guard lock(mutex_);
    // A profile of the same name is replaced, not updated: references to the old one become
    // invalid, and the new one gets a new task id. In a new manager, adding "Updater" twice gives
    // ids 1 and 2.
    RemoveProfile(name);
    Profile& added = profiles_.emplace_back();
    added.name = name;
    added.parent = parent;
    added.record.word = ++lastTask_;
    added.record.name = TesselString::FromNative(name.c_str());
    added.record.type = TesselString::FromNative(type);
    return added;
}

// List elements stay in place, so the reference survives the adding and removing of other
// profiles, until this one is removed or replaced.
Profile& TaskManager::profile(std::string_view name) {
    const std::lock_guard lock(mutex_);
    const auto found = std::ranges::find(profiles_, name, &Profile::name);
    OZRA_CHECK(found != profiles_.end());
    return *found;
}

void TaskManager::RemoveProfile(std::string_view name) {
    const std::lock_guard lock(mutex_);
    profiles_.remove_if([name](const Profile& profile) { return profile.name == name; });
}

void TaskManager::RemoveAllProfiles() {
    const std::lock_guard lock(mutex_);
    profiles_.clear();
}

result_t TaskManager::SetActive(std::string_view name, bool active) {
    TesselSerializableStrings info;
    // The record is filled under the lock but sent after its release, so that receivers of the
    // message don't run with the mutex held.
    OZRA_RETURN_IF_FAILED(WithProfile(name, [&](Profile& profile) {
        profile.record.state = active ? TesselSerializableStrings::kTaskActive : 0;
        return Read(profile, &info);
    }));
    SendRecord(tessel::kTaskStateMessageClass, tessel::kTaskStateMessageId, info);
    return ozra::sOk;
}

void TaskManager::ObserveCalls(CallObserver observer) {
    const std::lock_guard lock(mutex_);
    // The swap puts the old observer into the parameter, which outlives the lock, so whatever it
    // captured is destroyed with the mutex free.
    observer_.swap(observer);
}

std::vector<std::string> TaskManager::TakeCalls() {
    const std::lock_guard lock(mutex_);
    return std::exchange(calls_, {});
}

// The lock is held for as long as the action runs, so an action must not wait for another thread
// that needs this manager. Unwinding has released it by the time the handler runs.
result_t TaskManager::WithProfile(std::string_view name, const std::function<result_t(Profile&)>& action) try {
    const std::lock_guard lock(mutex_);
    const auto found = std::ranges::find(profiles_, name, &Profile::name);
    return found != profiles_.end() ? action(*found) : ozra::eTesselNotFound;
} catch (const std::exception&) {
    return ozra::ManageException(nullptr);
}

result_t TaskManager::GetProfileInfo(const char* name, cSerObj* record) {
    OZRA_RETURN_IF_FAILED(Note("GetProfileInfo", name));
    return WithProfile(name, [&](Profile& profile) { return Read(profile, record); });
}

result_t TaskManager::SetProfileInfo(const char* name, cSerObj* record, TesselObject*, uint32_t value) {
    // Noted in any case, so that a test sees a call that should not have come.
    OZRA_RETURN_IF_FAILED(Note("SetProfileInfo", name, value));
    if (!record) {
        return ozra::eInvalidArgument;
    }
    return WithProfile(name, [record](Profile& profile) {
        ProfileData& data = profile.record.data;
        // The record's type picks what is replaced. A whole profile gives only its data, so name,
        // type, state and task id stay as they were; a record that matches none of the three tests
        // becomes the task's own settings.
        if (const auto* whole = record_cast<cProfile>(record)) {
            return data.AssignFrom(whole->data, true, false);
        }
        if (const auto* credentials = record_cast<ProfileCredentials>(record)) {
            return data.credentials.AssignFrom(*credentials, true, false);
        }
        return record->IsKindOf(ProfileData::kSerId) ? data.AssignFrom(*record, true, false)
                                                     : data.taskSettings.CopyFrom(*record);
    });
}

result_t TaskManager::EnableProfile(const char* name, uint32_t enable, uint32_t, TesselObject*) {
    OZRA_RETURN_IF_FAILED(Note("EnableProfile", name, enable));
    OZRA_RETURN_IF_FAILED(WithProfile(name, [enable](Profile& profile) {
        profile.enabled = enable != 0;
        return ozra::sOk;
    }));
    // `SetActive` pays no heed to `delayStops_`, so disabling a profile ends its task at once.
    return SetActive(name, enable != 0);
}

result_t TaskManager::IsProfileEnabled(const char* name, uint32_t* enabled) {
    OZRA_RETURN_IF_FAILED(Note("IsProfileEnabled", name));
    return WithProfile(name, [enabled](Profile& profile) {
        *enabled = profile.enabled;
        return ozra::sOk;
    });
}

result_t TaskManager::DeleteProfile(const char* name, TesselObject*) {
    OZRA_RETURN_IF_FAILED(Note("DeleteProfile", name));
    return WithProfile(name, [&](Profile&) {
        // Destroys the very profile that `WithProfile` found, so nothing may use the lambda's
        // argument after this.
        RemoveProfile(name);
        return ozra::sOk;
    });
}

result_t TaskManager::SetProfileState(const char* name, uint32_t request, TesselObject*, uint32_t, uint32_t) {
    OZRA_RETURN_IF_FAILED(Note("SetProfileState", name, request));
    // A delayed stop still fails for an unknown name, but it changes no state and sends no
    // message.
    if (request == tessel::request::kStop && delayStops_) {
        return WithProfile(name, [](Profile&) { return ozra::sOk; });
    }
    // Every request other than `kRun` ends the task.
    return SetActive(name, request == tessel::request::kRun);
}

result_t TaskManager::CloneProfile(const char* name, cSerObj* record, uint32_t, TesselObject*) {
    OZRA_RETURN_IF_FAILED(Note("CloneProfile", name));
    return WithProfile(name, [&](Profile& original) {
        // The name is built before the clone takes its own id: with `lastTask_` at 3, cloning
        // "Updater" gives "Updater$3" with id 4. Being longer, the name can't replace the
        // original, so `original` stays valid. State, enabled flag, defaults and properties are
        // not carried over.
        Profile& clone = AddProfile(original.name + '$' + std::to_string(lastTask_), original.parent);
        clone.record.type = original.record.type;
        clone.record.data = original.record.data;
        return Read(clone, record);
    });
}

result_t TaskManager::GetSettingsByLevel(const char* name, int32_t level, uint32_t, cSerObj* record) {
    OZRA_RETURN_IF_FAILED(record ? Note("GetSettingsByLevel", name, level) : ozra::eInvalidArgument);
    return WithProfile(name, [&](Profile& profile) {
        return level == tessel::kDefaultSettingsLevel ? record->AssignFrom(profile.defaults, true, false)
                                                      : ozra::eTesselNotFound;
    });
}

result_t TaskManager::OpenTask(uint32_t* task, const char* name, uint32_t, TesselObject*) {
    OZRA_RETURN_IF_FAILED(task ? Note("OpenTask", name) : ozra::eInvalidArgument);
    return WithProfile(name, [task](Profile& profile) {
        *task = profile.record.word;
        return ozra::sOk;
    });
}

// Has nothing to release; an unknown id is no error, and a failure can come only from the
// observer.
result_t TaskManager::CloseTask(uint32_t task) {
    return Note("CloseTask", NameOfTask(task));
}

result_t TaskManager::GetTaskState(uint32_t task, uint32_t* state) {
    TesselSerializableStrings info;
    OZRA_RETURN_IF_FAILED(GetTaskInfo(task, &info));
    *state = info.state;
    return ozra::sOk;
}

result_t TaskManager::SetTaskState(uint32_t task, uint32_t request, TesselObject* client, uint32_t option) {
    return SetProfileState(NameOfTask(task).c_str(), request, client, option, 0);
}

// Noted under the profile call's name, so `GetTaskState` and `GetTaskDetails` also show up as
// "GetProfileInfo Updater".
result_t TaskManager::GetTaskInfo(uint32_t task, cSerObj* record) {
    return GetProfileInfo(NameOfTask(task).c_str(), record);
}

result_t TaskManager::GetTaskManager(product::ITaskManager** taskManager) {
    OZRA_RETURN_IF_FAILED(Note("GetTaskManager"));
    *taskManager = MakeTaskManagerService(*this).Detach();
    return ozra::sOk;
}

result_t TaskManager::Note(std::string call, std::string_view name, std::optional<int32_t> number) {
    if (!name.empty()) {
        call.append(" ").append(name);
    }
    if (number) {
        call.append(" ").append(std::to_string(*number));
    }
    std::unique_lock lock(mutex_);
    // Recorded before the observer answers, so a refused call is in `TakeCalls` too.
    calls_.push_back(call);
    // Running a copy without the lock lets the observer block or call back without holding up
    // other threads, even while `ObserveCalls` replaces it.
    const CallObserver observer = observer_;
    lock.unlock();
    return observer ? observer(call) : ozra::sOk;
}

// A profile without settings leaves a settings record at its defaults.
result_t TaskManager::Read(const Profile& profile, cSerObj* record) const {
    const ProfileData& data = profile.record.data;
    if (!record) {
        return ozra::sOk;
    }
    // The tree is built from the whole list, so callers of `Read` must hold the lock, as the
    // actions of `WithProfile` do.
    if (record->IsKindOf(ProfileTree::kSerId)) {
        return record->AssignFrom(BuildTree(profile), true, false);
    }
    // A part fits if it is of the record's type or derived from it. The first match wins, so for a
    // base type that several parts share, the order here decides.
    for (const cSerObj* part : std::initializer_list<const cSerObj*>{&profile.record, &data, &data.credentials}) {
        if (part->IsKindOf(record->GetSerId())) {
            return record->AssignFrom(*part, true, false);
        }
    }
    return data.taskSettings ? record->AssignFrom(*data.taskSettings.get(), true, false) : ozra::sOk;
}

// Children are found by their parent's name, in the order of the list, and each brings its own
// subtree. The parent names must form no loop, since the recursion ends only at profiles without
// children.
ProfileTree TaskManager::BuildTree(const Profile& profile) const {
    ProfileTree tree;
    static_cast<cProfile&>(tree) = profile.record;
    for (const Profile& child : profiles_) {
        if (child.parent == profile.name) {
            tree.children.items.push_back(TesselOwnedPtr<ProfileTree>(BuildTree(child)));
        }
    }
    return tree;
}

std::string TaskManager::NameOfTask(uint32_t task) {
    const std::lock_guard lock(mutex_);
    const auto found = std::ranges::find(profiles_, task, [](const Profile& profile) { return profile.record.word; });
    return found != profiles_.end() ? found->name : "";
}

}  // namespace host
