#pragma once

#include <memory>

#include "product/registry_monitor.h"
#include "registry_monitor/win_registry_wrapper_impl.h"

namespace registry_monitor::detail::key_observer {

/// One watched key. Used by one thread at a time; failures are exceptions.
class RegistryKeyObserver {
public:
    RegistryKeyObserver(const ObserverSettings& settings, WinRegistryWrapper* wrapper);
    virtual ~RegistryKeyObserver() = default;

    void Initialize();
    const ozra::string_t& GetPath() const noexcept { return settings_.path; }
    bool IsNotificationArmed() const noexcept { return armed_; }
    /// Has the next change signal `event`. Due again after each signal, and before `OnKeyChanged`.
    virtual void TurnOnNotification(const ozra::sync::Event& event);
    virtual void OnKeyChanged();

protected:
    struct KeyCloser {
        void operator()(HKEY key) const noexcept { wrapper->CloseKey(key); }
        WinRegistryWrapper* wrapper;
    };
    using Key = std::unique_ptr<HKEY__, KeyCloser>;
    using Opener = decltype(&WinRegistryWrapper::OpenKey);

    struct NotifyParams {
        bool watchSubtree;
        uint32_t filter;
    };

    virtual void OpenKey() = 0;
    virtual NotifyParams GetNotifyParams() const noexcept;

    [[nodiscard]] ozra::result_t Open(Opener opener, std::string_view subKey, Key& key) const;
    [[nodiscard]] ozra::result_t Arm(const ozra::sync::Event& event);
    std::string_view SubKey() const noexcept;

    const ObserverSettings settings_;
    const ozra::intrusive_ptr<WinRegistryWrapper> wrapper_;
    HKEY root_ = nullptr;
    Key key_;
    bool armed_ = false;
};

/// An initialised observer of the class that the settings' mode calls for.
std::unique_ptr<RegistryKeyObserver> CreateObserver(const ObserverSettings& settings, WinRegistryWrapper* wrapper);

}  // namespace registry_monitor::detail::key_observer
