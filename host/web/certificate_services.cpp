/*
 * Recognises a browser by its file name, turns secure desktop calls into lines of text, and runs
 * each async task on a thread of its own.
 */
#include "host/web/certificate_services.h"

#include <string>

#include "ozra/text/string_ops.h"

namespace host {

ozra::result_t BrowserDetector::DetectBrowser(product::IProcess* process, uint32_t* browserKind) {
    product::ProcessMonitorInfoStrings info;
    OZRA_RETURN_IF_FAILED(process->GetInfo(&info));
    *browserKind = 0;
    return ozra::text::PathFileName(info.imagePath) == u"browser.exe" ? ozra::sOk : ozra::eNotFound;
}

class SecureDesktop::Scope : public ozra::Implements<product::ISecureDesktopScope> {
public:
    Scope(SecureDesktop* owner, uint32_t sessionId) : owner_(owner), session_(std::to_string(sessionId)) {}

    ozra::result_t OZRA_CALL Enter() override {
        // A failing `enterAnswer` is returned before anything is kept; otherwise session 1 gives
        // "enter 1".
        OZRA_RETURN_IF_FAILED(owner_->enterAnswer.load());
        return owner_->Keep("enter " + session_);
    }
    ozra::result_t OZRA_CALL Leave() override { return owner_->Keep("leave " + session_); }

private:
    const ozra::intrusive_ptr<SecureDesktop> owner_;
    const std::string session_;
};

ozra::result_t SecureDesktop::CreateScope(const uint32_t* sessionId, product::ISecureDesktopScope** scope) {
    *scope = ozra::MakeObject<Scope>(this, *sessionId).Detach();
    return ozra::sOk;
}

ozra::result_t SecureDesktop::GetDomainText(const void* site, const uint32_t* form, uint32_t options,
                                            ozra::string_t* text) {
    OZRA_RETURN_IF_FAILED(Keep("domain text " + std::to_string(*form) + " " + std::to_string(options)));
    // `site` must point to an `ozra::string_t`, whose text is given back as the domain text.
    return ozra::AssignText(*text, *static_cast<const ozra::string_t*>(site));
}

ozra::result_t AsyncTaskRunner::RunAsync(product::IAsyncTask* task, uint32_t /*flags*/) {
    const std::lock_guard lock(mutex_);
    // The captured pointer holds a reference, so the task lives until its thread is done with it.
    threads_.emplace_back([held = ozra::intrusive_ptr(task)] { held->Run(); });
    return ozra::sOk;
}

void AsyncTaskRunner::WaitForTasks() {
    // Declared before the lock and so destroyed after it: the threads are joined with the mutex
    // free, and a task still running can call `RunAsync`. Tasks added that way are not waited for
    // here.
    std::vector<std::jthread> joined;
    const std::lock_guard lock(mutex_);
    joined.swap(threads_);
}

}  // namespace host
