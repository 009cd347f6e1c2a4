#pragma once

#include "product/tasks/task_manager.h"

namespace host {

class TaskManager;

/// The framework's view of the same profiles.
ozra::intrusive_ptr<product::ITaskManager> MakeTaskManagerService(TaskManager& tasks);

}  // namespace host
