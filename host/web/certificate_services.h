#pragma once

#include <atomic>
#include <thread>

#include "host/core/call_log.h"
#include "ozra/object/object.h"
#include "product/async_task.h"
#include "product/web/certificate_services.h"

namespace host {

/// A browser is a program whose file is named browser.exe.
class BrowserDetector : public ozra::Implements<product::IBrowserDetector> {
public:
    ozra::result_t OZRA_CALL DetectBrowser(product::IProcess* process, uint32_t* browserKind) override;
};

/// Only notes what happens to it, as in "enter 2" and "leave 2" for session 2, and "domain text 1 125" for the form
/// and options of a site's text. A site is shown as it is.
class SecureDesktop : public ozra::Implements<product::ISecureDesktopService, product::IDomainTextService>,
                      public CallLog<std::string> {
public:
    ozra::result_t OZRA_CALL CreateScope(const uint32_t* sessionId, product::ISecureDesktopScope** scope) override;
    ozra::result_t OZRA_CALL GetDomainText(const void* site, const uint32_t* form, uint32_t options,
                                           ozra::string_t* text) override;

    /// What entering the secure desktop answers from now on, as the system answers when it cannot switch; a failed
    /// entry is not noted.
    std::atomic<ozra::result_t> enterAnswer = ozra::sOk;

private:
    class Scope;
};

struct BrokenConnection {
    product::SslBrokenReason reason;
    ozra::wstring_t domain;
    uint32_t pid;

    bool operator==(const BrokenConnection&) const = default;
};

class BrokenConnectionReporter : public ozra::Implements<product::ISslConnectionBrokenReporter>,
                                 public CallLog<BrokenConnection> {
public:
    ozra::result_t OZRA_CALL ReportConnectionBroken(product::SslBrokenReason reason, const ozra::wstring_t& domain,
                                                    uint32_t pid) override {
        return Keep({reason, domain, pid});
    }
};

/// Gives each task a thread.
class AsyncTaskRunner : public ozra::Implements<product::IAsyncTaskRunner> {
public:
    ozra::result_t OZRA_CALL RunAsync(product::IAsyncTask* task, uint32_t flags) override;

    /// Returns when the tasks so far have run and are released.
    void WaitForTasks();

private:
    std::mutex mutex_;
    std::vector<std::jthread> threads_;
};

}  // namespace host
