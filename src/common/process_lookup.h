#pragma once

// Both look-ups throw unless the monitor gives a process.

#include "ozra/exception.h"
#include "product/process_monitor.h"

namespace product {

inline ozra::intrusive_ptr<IProcess> ProcessByPid(IProcessMonitor& monitor, uint32_t pid) {
    ozra::intrusive_ptr<IProcess> process;
    OZRA_CHECK_RESULT(monitor.GetProcessByPid(pid, process.Ref()));
    OZRA_CHECK(process);
    return process;
}

inline ozra::intrusive_ptr<IProcess> ProcessByUniqueId(IProcessMonitor& monitor, uint64_t id) {
    ozra::intrusive_ptr<IProcess> process;
    OZRA_CHECK_RESULT(monitor.GetProcessByUniqueId(id, process.Ref()));
    OZRA_CHECK(process);
    return process;
}

}  // namespace product
