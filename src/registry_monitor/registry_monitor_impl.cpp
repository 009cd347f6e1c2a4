#include "registry_monitor/registry_monitor_impl.h"

#include <process.h>

#include <algorithm>
#include <map>
#include <vector>

#include "registry_monitor/registry_observer.h"

#define MONITOR_TRACE(level, operation) \
    OZRA_TRACE(Tracer(), level) << "regmon\t[registry_monitor::RegistryMonitor::" operation "] "

namespace registry_monitor {
namespace {

using ozra::trace::FormatAddress;

constexpr const char* kTag = "regmon\t";
/// One wait covers the observers, the shutdown event and the update event.
constexpr size_t kMaxObservers = MAXIMUM_WAIT_OBJECTS - 2;
constexpr DWORD kPauseAfterFailureMs = 100;
constexpr bool kAutoReset = true;
constexpr bool kManualReset = false;

struct ObserverRecord {
    ObserverRecord(const ObserverSettings& settings, WinRegistryWrapper* wrapper) {
        OZRA_CHECK_RESULT(notification.Create(kAutoReset));
        OZRA_CHECK_RESULT(released.Create(kManualReset));
        observer = detail::key_observer::CreateObserver(settings, wrapper);
        // Here and not on the monitor's thread, which would miss what happens before its next pass.
        observer->TurnOnNotification(notification);
    }

    ozra::sync::Event notification;
    ozra::sync::Event released;  ///< The thread will not run this record's handler any more.
    std::unique_ptr<detail::key_observer::RegistryKeyObserver> observer;
    std::atomic<bool> deleted = false;
};

}  // namespace

/// The observers, and the loop that serves them.
class RegistryMonitor::Watcher {
public:
    Watcher(ozra::ITracer* tracer, WinRegistryWrapper* wrapper, MonitorWaitCalls waits)
        : tracer_(tracer), wrapper_(wrapper), waits_(std::move(waits)) {
        OZRA_CHECK_RESULT(shutdown_.Create(kManualReset));
        OZRA_CHECK_RESULT(update_.Create(kAutoReset));
    }

    /// Takes over `argument`, a `std::shared_ptr<Watcher>` on the heap.
    static unsigned WINAPI MonitoringRoutine(void* argument) noexcept {
        const std::unique_ptr<std::shared_ptr<Watcher>> self(static_cast<std::shared_ptr<Watcher>*>(argument));
        (*self)->Run();
        return 0;
    }

    bool IsShuttingDown(DWORD waitMs = 0) const noexcept {
        return ::WaitForSingleObject(shutdown_.get(), waitMs) == WAIT_OBJECT_0;
    }

    ozra::result_t BeginShutdown() noexcept { return shutdown_.Set(); }

    void Add(const ObserverSettings& settings, uint32_t* id) OZRA_EXCLUDES(mutex_) {
        const ozra::sync::Hold lock(mutex_);
        if (IsShuttingDown()) {
            throw ozra::ResultCodeException(OZRA_HERE, "The monitor has been shut down", ozra::eInvalidState);
        }
        const size_t live = std::ranges::count_if(records_, [](const auto& entry) { return !entry.second->deleted; });
        if (live >= kMaxObservers) {
            throw ozra::ResultCodeException(OZRA_HERE, "Too many observers", ozra::eOutOfSpace);
        }
        do {
            ++lastId_;
        } while (lastId_ == 0 || records_.contains(lastId_));
        records_.emplace(lastId_, std::make_shared<ObserverRecord>(settings, wrapper_.get()));
        if (id) {
            *id = lastId_;
        }
        MONITOR_TRACE(kFlow, "AddObserver") << "New observer was added with registry path: '" << settings.path
                                            << "' with id: " << FormatAddress{lastId_};
        update_.Set();
    }

    /// The record's `released` event follows.
    std::shared_ptr<ObserverRecord> MarkDeleted(uint32_t id) OZRA_EXCLUDES(mutex_) {
        const ozra::sync::Hold lock(mutex_);
        const auto found = records_.find(id);
        if (found == records_.end()) {
            throw std::out_of_range("invalid map<K, T> key");
        }
        std::shared_ptr<ObserverRecord> record = found->second;
        record->deleted = true;
        if (stopped_) {
            ReleaseDeleted();
        }
        update_.Set();
        return record;
    }

private:
    using Records = std::map<uint32_t, std::shared_ptr<ObserverRecord>>;
    using WaitList = std::vector<std::pair<uint32_t, ObserverRecord*>>;

    ozra::ITracer* Tracer() const noexcept { return tracer_.get(); }

    void Run() noexcept {
        MONITOR_TRACE(kFlow, "MonitoringRoutine") << "The monitoring thread started successfully";
        while (!IsShuttingDown()) {
            try {
                DispatchEvent(UpdateEventsList());
            } catch (...) {
                // Whatever failed may well fail again at once.
                IsShuttingDown(kPauseAfterFailureMs);
            }
        }
        {
            const ozra::sync::Hold lock(mutex_);
            stopped_ = true;
            ReleaseDeleted();
        }
        MONITOR_TRACE(kFlow, "MonitoringRoutine") << "The monitoring thread stopped successfully";
    }

    void ReleaseDeleted() noexcept OZRA_REQUIRES(mutex_) {
        std::erase_if(records_, [](const Records::value_type& entry) {
            const bool deleted = entry.second->deleted;
            if (deleted) {
                entry.second->observer.reset();
                entry.second->released.Set();
            }
            return deleted;
        });
    }

    /// While the thread runs nobody else erases a record, so the list stays valid until the next pass.
    WaitList UpdateEventsList() OZRA_EXCLUDES(mutex_) {
        const ozra::sync::Hold lock(mutex_);
        for (const auto& [id, record] : records_) {
            if (!record->deleted && !record->observer->IsNotificationArmed() &&
                !Arm(*record, "UpdateEventsList", "isn't initialized properly")) {
                record->deleted = true;
            }
        }
        ReleaseDeleted();
        WaitList list;
        list.reserve(records_.size());
        for (const auto& [id, record] : records_) {
            list.emplace_back(id, record.get());
        }
        return list;
    }

    bool Arm(ObserverRecord& record, const char* operation, const char* consequence) try {
        record.observer->TurnOnNotification(record.notification);
        return true;
    } catch (const std::exception&) {
        ozra::ManageException(Tracer(), "regmon\t[registry_monitor::RegistryMonitor::", operation,
                              "] Error was occurred on setting event for '", record.observer->GetPath(), "', this key ",
                              consequence, " ");
        return false;
    }

    void DispatchEvent(const WaitList& list) OZRA_EXCLUDES(mutex_) {
        std::vector<HANDLE> handles;
        for (const auto& [id, record] : list) {
            handles.push_back(record->notification.get());
        }
        handles.insert(handles.end(), {shutdown_.get(), update_.get()});
        MONITOR_TRACE(kDetail, "DispatchEvent") << "Starting waiting for events, amount of handles: " << handles.size();
        const DWORD index = waits_.waitForAny(handles.size(), handles.data());
        MONITOR_TRACE(kDetail, "DispatchEvent") << "WaitForMultipleObjects result: " << index;
        OZRA_CHECK(index < handles.size());
        if (index < list.size()) {
            InvokeRegistryObserverCallback(FormatAddress{list[index].first}, *list[index].second);
        }
    }

#define CALLBACK_TRACE(level) MONITOR_TRACE(level, "InvokeRegistryObserverCallback")

    void InvokeRegistryObserverCallback(FormatAddress id, ObserverRecord& record) OZRA_EXCLUDES(mutex_) {
        CALLBACK_TRACE(kFlow) << "Callback with id: " << id << " has been invoked, event handler: '"
                              << record.notification.get() << "'";
        if (IsShuttingDown()) {
            CALLBACK_TRACE(kWarning) << "Shutdown is in progress, skip processing callback " << id;
            return;
        }
        if (record.deleted) {
            CALLBACK_TRACE(kWarning) << "Record is marked as deleted, skip processing callback " << id;
            return;
        }
        // Before the handler, so that a change made while it runs brings another call.
        Arm(record, "InvokeRegistryObserverCallback", "is not being monitored anymore");
        const ozra::string_t& path = record.observer->GetPath();
        CALLBACK_TRACE(kFlow) << "Data in the registry '" << path << "' has been modified. Try to execute a callback.";
        try {
            record.observer->OnKeyChanged();
        } catch (...) {
            ozra::ManageException(Tracer(),
                                  "regmon\t[registry_monitor::RegistryMonitor::InvokeRegistryObserverCallback] "
                                  "Exception was occurred in a callback for ",
                                  path, " ");
        }
        CALLBACK_TRACE(kFlow) << "Callback (id: " << id << ") has been successfully processed";
    }

    const ozra::intrusive_ptr<ozra::ITracer> tracer_;
    const ozra::intrusive_ptr<WinRegistryWrapper> wrapper_;
    const MonitorWaitCalls waits_;
    ozra::sync::Event shutdown_;
    ozra::sync::Event update_;
    ozra::sync::CriticalSection mutex_;  ///< Guards what follows. Never held while a handler runs.
    Records records_ OZRA_GUARDED_BY(mutex_);
    uint32_t lastId_ OZRA_GUARDED_BY(mutex_) = 0;
    bool stopped_ OZRA_GUARDED_BY(mutex_) = false;
};

RegistryMonitor::RegistryMonitor(ozra::IServiceLocator* locator, WinRegistryWrapper* wrapper, MonitorWaitCalls waits)
    : LocatorBoundBase(locator), watcher_(std::make_shared<Watcher>(Tracer(), wrapper, std::move(waits))) {
    auto argument = std::make_unique<std::shared_ptr<Watcher>>(watcher_);
    // The runtime hands the thread's handle back as a number.
    const uintptr_t handle = ::_beginthreadex(nullptr, 0, Watcher::MonitoringRoutine, argument.get(), 0, nullptr);
    thread_.reset(reinterpret_cast<HANDLE>(handle));  // NOLINT(performance-no-int-to-ptr)
    OZRA_CHECK_WIN32(thread_);
    static_cast<void>(argument.release());
}

RegistryMonitor::~RegistryMonitor() {
    RegistryMonitor::Shutdown();
    if (OnMonitorThread()) {
        // Nobody is left to wait for the thread, so its code has to stay loaded.
        HMODULE module = nullptr;
        ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN, kTag, &module);
    }
    MONITOR_TRACE(kFlow, "~RegistryMonitor") << "Registry monitor destroyed";
}

ozra::result_t RegistryMonitor::Shutdown() {
    if (!watcher_->IsShuttingDown()) {
        MONITOR_TRACE(kFlow, "Shutdown") << "Set shutdown event";
        OZRA_RETURN_IF_FAILED(watcher_->BeginShutdown());
    }
    return OnMonitorThread() ? ozra::sOk : ozra::WaitEvent(thread_.get());
}

ozra::result_t RegistryMonitor::AddObserver(const ObserverSettings& settings, uint32_t* id) try {
    watcher_->Add(settings, id);
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer(), kTag);
}

ozra::result_t RegistryMonitor::DeleteObserverAndWait(const uint32_t& id) try {
    const std::shared_ptr<ObserverRecord> record = watcher_->MarkDeleted(id);
    if (!OnMonitorThread()) {
        OZRA_CHECK_RESULT(ozra::WaitEvent(record->released.get()));
    }
    MONITOR_TRACE(kFlow, "DeleteObserverAndWait") << "Observer with id: " << FormatAddress{id} << " has been deleted";
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer(), kTag);
}

}  // namespace registry_monitor
