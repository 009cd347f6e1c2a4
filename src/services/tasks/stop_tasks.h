#pragma once

#include <vector>

#include "ozra/trace/tracer.h"
#include "ozra/types/string.h"
#include "tessel/task_manager.h"

namespace product {

/// Asks the tasks to stop, and sleeps until the task manager's messages show that none is active. Throws on failure.
void StopTasks(ozra::ITracer* tracer, TesselTaskManager& taskManager, const std::vector<ozra::string_t>& names);

}  // namespace product
