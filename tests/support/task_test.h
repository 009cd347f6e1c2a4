#pragma once

#include "host/tasks/security_controller.h"
#include "host/tessel/authorization.h"
#include "host/tessel/tessel.h"
#include "tests/support/host_test.h"

namespace test {

/// For the services that speak to the task manager.
class TaskTest : public HostTest {
protected:
    /// Makes the task manager's calls that start with `prefix` fail.
    void FailCalls(std::string prefix, ozra::result_t result) {
        tasks_.ObserveCalls([=](const std::string& call) { return call.starts_with(prefix) ? result : ozra::sOk; });
    }

    host::Tessel& tessel_ = Get<host::Tessel>();
    host::TaskManager& tasks_ = tessel_.taskManager();
    host::AuthorizationService& authorization_ = Get<host::AuthorizationService>();
    host::UserAuthorizationService& user_ = Get<host::UserAuthorizationService>();
    host::SecurityController& security_ = Get<host::SecurityController>();
    void* const token_ = this;
};

}  // namespace test
