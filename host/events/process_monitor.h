#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "ozra/object/object.h"
#include "product/process_monitor.h"

namespace host {

struct ProcessFacts {
    uint32_t pid = 0;
    uint64_t uniqueId = 0;
    uint64_t applicationId = 100;
    uint64_t hostApplicationId = product::application_id::kNone;
    product::ProcessMonitorInfoStrings info = {};  ///< Its image path is also the path of the application.
    ozra::bytes_t sid = {};
    product::ModuleVersionInfo version = {};
    ozra::result_t versionResult = ozra::sOk;
};

/// Knows the processes, and the users of terminal sessions, that it was told of. Any other process is `eNotFound`.
class ProcessMonitor
    : public ozra::Implements<product::IProcessMonitor, product::IApplicationManager, product::ISessionUserProvider> {
public:
    /// A later process hides an earlier one with the same id.
    void AddProcess(ProcessFacts facts);
    void LogOn(uint32_t sessionId, product::StringPair user);

    ozra::result_t OZRA_CALL GetProcessByUniqueId(uint64_t id, product::IProcess** process) override;
    ozra::result_t OZRA_CALL GetProcessByPid(uint32_t pid, product::IProcess** process) override;
    ozra::result_t OZRA_CALL GetApplicationById(uint64_t id, product::IApplication** application) override;
    ozra::result_t OZRA_CALL GetSessionUser(uint32_t sessionId, product::StringPair* user) override;

private:
    template <class Object, class Id, class Interface>
    ozra::result_t Find(Id ProcessFacts::*key, Id id, Interface** out);

    std::mutex mutex_;
    std::vector<ProcessFacts> processes_;
    std::map<uint32_t, product::StringPair> users_;
};

}  // namespace host
