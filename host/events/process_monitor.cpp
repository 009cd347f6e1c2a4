/*
 * Answers questions about processes, applications and session users from facts supplied
 * beforehand. AddProcess and LogOn store them under one mutex, and the lookups by id go through
 * Find, which wraps a copy of the matching facts in a new object. Processes, applications and
 * modules are three views of the same facts, so an object handed out keeps its answers when
 * processes are added later.
 */
#include "host/events/process_monitor.h"

namespace host {
namespace {

using ozra::result_t;

template <class T>
result_t Give(T* out, const T& value) {
    *out = value;
    return ozra::sOk;
}

template <class Interface>
class FactsObject : public ozra::Implements<Interface> {
public:
    explicit FactsObject(ProcessFacts facts) : facts_(std::move(facts)) {}

protected:
    const ProcessFacts facts_;
};

// Detach passes the new object's reference to the caller, who must release it.
template <class Object, class Interface>
result_t GiveObject(Interface** out, const ProcessFacts& facts) {
    *out = ozra::MakeObject<Object>(facts).Detach();
    return ozra::sOk;
}

class ApplicationModule : public FactsObject<product::IApplicationModule> {
public:
    using FactsObject::FactsObject;

    result_t OZRA_CALL GetApplicationId(uint64_t* id) override { return Give(id, facts_.applicationId); }
    result_t OZRA_CALL GetPath(ozra::wstring_t* path) override { return Give(path, facts_.info.imagePath); }
    result_t OZRA_CALL GetVersion(product::ModuleVersionInfo* version) override {
        // A stored failure is returned with the version left unwritten.
        OZRA_RETURN_IF_FAILED(facts_.versionResult);
        return Give(version, facts_.version);
    }
};

class Application : public FactsObject<product::IApplication> {
public:
    using FactsObject::FactsObject;

    result_t OZRA_CALL GetId(uint64_t* id) override { return Give(id, facts_.applicationId); }
    result_t OZRA_CALL GetModule(product::IApplicationModule** module) override {
        return GiveObject<ApplicationModule>(module, facts_);
    }
};

class Process : public FactsObject<product::IProcess> {
public:
    using FactsObject::FactsObject;

    result_t OZRA_CALL GetUniqueId(uint64_t* id) override { return Give(id, facts_.uniqueId); }
    result_t OZRA_CALL GetPid(uint32_t* pid) override { return Give(pid, facts_.pid); }
    result_t OZRA_CALL GetApplication(product::IApplication** application) override {
        return GiveObject<Application>(application, facts_);
    }
    result_t OZRA_CALL GetHostApplication(product::IApplication** application) override {
        // Without a host application the pointer stays unwritten. Otherwise the new object knows
        // only the id: its module gives an empty path and a default version.
        return facts_.hostApplicationId == product::application_id::kNone
                   ? ozra::sFalse
                   : GiveObject<Application>(application, {.applicationId = facts_.hostApplicationId});
    }
    result_t OZRA_CALL GetInfo(product::ProcessMonitorInfoStrings* info) override { return Give(info, facts_.info); }
    result_t OZRA_CALL GetSid(ozra::bytes_t* sid) override { return Give(sid, facts_.sid); }
};

}  // namespace

void ProcessMonitor::AddProcess(ProcessFacts facts) {
    const std::lock_guard lock(mutex_);
    // Find searches from the front, so the newest goes there: of two processes added with pid 7,
    // the second is found.
    processes_.insert(processes_.begin(), std::move(facts));
}

void ProcessMonitor::LogOn(uint32_t sessionId, product::StringPair user) {
    const std::lock_guard lock(mutex_);
    users_[sessionId] = std::move(user);
}

template <class Object, class Id, class Interface>
result_t ProcessMonitor::Find(Id ProcessFacts::*key, Id id, Interface** out) {
    // Held until the facts are copied, since an insertion would move the vector's elements. A
    // std::mutex isn't recursive, so callers must not hold it already.
    const std::lock_guard lock(mutex_);
    const auto found = std::ranges::find(processes_, id, key);
    return found == processes_.end() ? ozra::eNotFound : GiveObject<Object>(out, *found);
}

result_t ProcessMonitor::GetProcessByUniqueId(uint64_t id, product::IProcess** process) {
    return Find<Process>(&ProcessFacts::uniqueId, id, process);
}

result_t ProcessMonitor::GetProcessByPid(uint32_t pid, product::IProcess** process) {
    return Find<Process>(&ProcessFacts::pid, pid, process);
}

result_t ProcessMonitor::GetApplicationById(uint64_t id, product::IApplication** application) {
    // Applications have no list of their own. An id is found only as some process's applicationId;
    // a hostApplicationId alone doesn't count.
    return Find<Application>(&ProcessFacts::applicationId, id, application);
}

result_t ProcessMonitor::GetSessionUser(uint32_t sessionId, product::StringPair* user) {
    const std::lock_guard lock(mutex_);
    // An unknown session gets an empty entry here and ozra::sOk, not ozra::eNotFound.
    return Give(user, users_[sessionId]);
}

}  // namespace host
