/*
 * Shows the task manager's profiles through the product interfaces. An opened object keeps a name,
 * not a pointer to the profile, and looks it up anew for each access, so a profile removed
 * meanwhile gives an error. The objects refer to the task manager without owning it, so it must
 * outlive them. Calls made here bypass the task manager's record of calls and its observer.
 */
#include "host/tessel/task_manager_service.h"

#include "host/tessel/task_manager.h"

namespace host {
namespace {

using ozra::result_t;

class ProfileObject : public ozra::Implements<product::ITaskProfile, product::ITask> {
public:
    ProfileObject(TaskManager& tasks, std::string_view name) : tasks_(tasks), name_(name) {}

    // One object serves as both profile and task, so the task is this object with one more
    // reference.
    result_t OZRA_CALL GetTask(product::ITask** task) override {
        *task = ozra::intrusive_ptr<product::ITask>(this).Detach();
        return ozra::sOk;
    }
    result_t OZRA_CALL GetState(product::TaskState* state, uint32_t) override {
        return With([state](Profile& profile) {
            state->state = profile.record.IsActive() ? product::TaskState::kRunning : 0;
            return ozra::sOk;
        });
    }
    result_t OZRA_CALL GetSettings(uint32_t which, ozra::anyptr_t* settings, uint32_t*, uint32_t) override {
        return With([&](Profile& profile) {
            *settings = profile.settings;
            return which == kActualSettings && settings->instance ? ozra::sOk : ozra::eSettingsNotFound;
        });
    }
    result_t OZRA_CALL GetProperty(const ozra::string_t& name, ozra::string_t* value) override {
        return With([&](Profile& profile) {
            // Checked first, so a property that is in both maps fails.
            if (const auto refused = profile.unreadable.find(name.view()); refused != profile.unreadable.end()) {
                return refused->second;
            }
            const auto found = profile.properties.find(name.view());
            if (found == profile.properties.end()) {
                return ozra::eNotFound;
            }
            value->assign(found->second);
            return ozra::sOk;
        });
    }

    // The action's own result goes through the conversion too, not just that of the look-up.
    result_t With(const std::function<result_t(Profile&)>& action) {
        return ozra::ResultFromTessel(tasks_.WithProfile(name_, action));
    }

private:
    TaskManager& tasks_;
    std::string name_;
};

class TaskManagerService : public ozra::Implements<product::ITaskManager> {
public:
    explicit TaskManagerService(TaskManager& tasks) : tasks_(tasks) {}

    result_t OZRA_CALL OpenProfile(const ozra::string_t& name, product::ITaskProfile** profile) override {
        auto object = ozra::MakeObject<ProfileObject>(tasks_, name);
        // The look-up decides whether the object is handed out: for an unknown name, `*profile` is
        // not written and `object` frees what it holds.
        return object->With([&](Profile&) {
            *profile = object.Detach();
            return ozra::sOk;
        });
    }

private:
    TaskManager& tasks_;
};

}  // namespace

ozra::intrusive_ptr<product::ITaskManager> MakeTaskManagerService(TaskManager& tasks) {
    return ozra::MakeObject<TaskManagerService>(tasks);
}

}  // namespace host
