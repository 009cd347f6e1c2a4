#include "registry_monitor/registry_observer.h"

namespace registry_monitor::detail::key_observer {
namespace {

HKEY FindRoot(std::string_view name) noexcept {
    const struct {
        std::string_view longName;
        std::string_view shortName;
        HKEY key;
    } roots[] = {
        {"HKEY_LOCAL_MACHINE", "HKLM", HKEY_LOCAL_MACHINE},
        {"HKEY_CURRENT_USER", "HKCU", HKEY_CURRENT_USER},
        {"HKEY_USERS", "HKU", HKEY_USERS},
        {"HKEY_CLASSES_ROOT", "HKCR", HKEY_CLASSES_ROOT},
        {"HKEY_CURRENT_CONFIG", "HKCC", HKEY_CURRENT_CONFIG},
    };
    for (const auto& root : roots) {
        if (name == root.longName || name == root.shortName) {
            return root.key;
        }
    }
    return nullptr;
}

bool IsGone(ozra::result_t result) noexcept {
    return ozra::IsNotFoundResult(result) || result == ozra::ResultFromWin32Error(ERROR_KEY_DELETED);
}

class CreateKeyObserver final : public RegistryKeyObserver {
public:
    using RegistryKeyObserver::RegistryKeyObserver;

private:
    void OpenKey() override { OZRA_CHECK_RESULT(Open(&WinRegistryWrapper::CreateKey, SubKey(), key_)); }
};

class OpenKeyObserver final : public RegistryKeyObserver {
public:
    using RegistryKeyObserver::RegistryKeyObserver;

private:
    void OpenKey() override { OZRA_CHECK_RESULT(Open(&WinRegistryWrapper::OpenKey, SubKey(), key_)); }
};

/// Watches the key while it exists, and its nearest ancestor while it does not.
class NonExistentKeyObserver final : public RegistryKeyObserver {
public:
    using RegistryKeyObserver::RegistryKeyObserver;

    // The key is looked up anew each time, since an open handle says nothing about what now has its name.
    void TurnOnNotification(const ozra::sync::Event& event) override {
        const Witness previous = std::move(witness_);
        handlerDue_ = previous.key != nullptr;  // Stands when the key can no longer be watched.
        while (!TryWatchNearestKey(event)) {
        }
        // Asked only now, so that no change falls between the old watch and the new one.
        handlerDue_ = previous.key ? SawChange(previous) : IsRequestedKeyOpen();
    }

    void OnKeyChanged() override {
        if (handlerDue_) {
            RegistryKeyObserver::OnKeyChanged();
        }
    }

private:
    /// A second watch on the requested key, which tells its changes from those of its parent.
    struct Witness {
        ozra::sync::Event changed;
        Key key;
    };

    /// False when keys came or went between the look-up and the arming, which no notification would report.
    bool TryWatchNearestKey(const ozra::sync::Event& event) {
        armed_ = false;
        key_.reset();
        parent_.reset();
        witness_.key.reset();
        ::ResetEvent(event.get());
        OpenKey();
        WatchParent(event);
        ozra::result_t result = IsRequestedKeyOpen() ? ArmWitness() : ozra::sOk;
        if (ozra::Succeeded(result)) {
            result = Arm(event);
        }
        if (IsGone(result)) {
            return false;
        }
        OZRA_CHECK_RESULT(result);
        Key probe;
        return IsRequestedKeyOpen() || ConstructRegKey(probe) == openPath_;
    }

    /// Not every system reports a key's deletion to the key's own watchers. Being a safeguard, this may fail.
    void WatchParent(const ozra::sync::Event& event) {
        if (const size_t separator = openPath_.rfind('\\');
            separator != std::string_view::npos &&
            ozra::Succeeded(Open(&WinRegistryWrapper::OpenKey, openPath_.substr(0, separator), parent_))) {
            wrapper_->NotifyChangeKeyValue(parent_.get(), false, REG_NOTIFY_CHANGE_NAME, event);
        }
    }

    ozra::result_t ArmWitness() {
        OZRA_RETURN_IF_FAILED(witness_.changed.Create(true));
        OZRA_RETURN_IF_FAILED(Open(&WinRegistryWrapper::OpenKey, openPath_, witness_.key));
        return Notify(witness_);
    }

    ozra::result_t Notify(const Witness& witness) const {
        const NotifyParams params = RegistryKeyObserver::GetNotifyParams();
        return wrapper_->NotifyChangeKeyValue(witness.key.get(), params.watchSubtree, params.filter, witness.changed);
    }

    bool SawChange(const Witness& witness) const {
        return ::WaitForSingleObject(witness.changed.get(), 0) == WAIT_OBJECT_0 || IsGone(Notify(witness));
    }

    void OpenKey() override { openPath_ = ConstructRegKey(key_); }

    NotifyParams GetNotifyParams() const noexcept override {
        return IsRequestedKeyOpen() ? RegistryKeyObserver::GetNotifyParams()
                                    : NotifyParams{.watchSubtree = true, .filter = REG_NOTIFY_CHANGE_NAME};
    }

    bool IsRequestedKeyOpen() const noexcept { return key_ && openPath_ == SubKey(); }

    /// Opens as much of the sub-key as exists, and returns that part.
    std::string_view ConstructRegKey(Key& key) const {
        constexpr const char* kNoPath =
            "registry_monitor::detail::key_observer::NonExistentKeyObserver::ConstructRegKey"
            " Can`t find existing registry path for ";
        for (std::string_view path = SubKey();;) {
            const ozra::result_t result = Open(&WinRegistryWrapper::OpenKey, path, key);
            if (ozra::Succeeded(result)) {
                return path;
            }
            if (!IsGone(result)) {
                throw ozra::CheckResultFailedException(OZRA_HERE, ozra::kExpressionFailed, result)
                    << kNoPath << SubKey();
            }
            const size_t separator = path.rfind('\\');
            if (separator == std::string_view::npos) {
                throw ozra::CheckFailedException(OZRA_HERE) << kNoPath << SubKey();
            }
            path = path.substr(0, separator);
        }
    }

    std::string_view openPath_;
    Key parent_;
    Witness witness_;
    bool handlerDue_ = false;
};

std::unique_ptr<RegistryKeyObserver> NewObserver(const ObserverSettings& settings, WinRegistryWrapper* wrapper) {
    switch (settings.mode) {
        case KeyOperationMode::kCreate:
            return std::make_unique<CreateKeyObserver>(settings, wrapper);
        case KeyOperationMode::kOpen:
            return std::make_unique<OpenKeyObserver>(settings, wrapper);
        case KeyOperationMode::kNonExistent:
            return std::make_unique<NonExistentKeyObserver>(settings, wrapper);
    }
    throw ozra::CheckFailedException(OZRA_HERE)
        << "Invalid KeyOperationMode value: " << static_cast<uint32_t>(settings.mode);
}

}  // namespace

RegistryKeyObserver::RegistryKeyObserver(const ObserverSettings& settings, WinRegistryWrapper* wrapper)
    : settings_(settings), wrapper_(wrapper) {
    OZRA_CHECK(!settings_.path.empty());
    OZRA_CHECK(settings_.handler.function);
    OZRA_CHECK(settings_.notifyFilter != 0);
    root_ = FindRoot(settings_.path.view().substr(0, settings_.path.find('\\')));
    OZRA_CHECK(root_);
}

void RegistryKeyObserver::Initialize() {
    OpenKey();
    OZRA_CHECK(key_);
}

void RegistryKeyObserver::TurnOnNotification(const ozra::sync::Event& event) {
    ozra::result_t result = Arm(event);
    // Another key may already have taken the deleted one's name.
    if (IsGone(result) && ozra::Succeeded(Open(&WinRegistryWrapper::OpenKey, SubKey(), key_))) {
        result = Arm(event);
    }
    OZRA_CHECK_RESULT(result);
}

void RegistryKeyObserver::OnKeyChanged() {
    OZRA_CHECK_RESULT(settings_.handler.function(settings_.handler.context));
}

RegistryKeyObserver::NotifyParams RegistryKeyObserver::GetNotifyParams() const noexcept {
    const auto translate = [this](uint32_t bit, uint32_t meaning) {
        return settings_.notifyFilter & bit ? meaning : 0;
    };
    return {.watchSubtree = (settings_.notifyFilter & notify_filter::kSubTree) != 0,
            .filter = translate(notify_filter::kSubKeyNames, REG_NOTIFY_CHANGE_NAME) |
                      translate(notify_filter::kValues, REG_NOTIFY_CHANGE_LAST_SET)};
}

ozra::result_t RegistryKeyObserver::Open(Opener opener, std::string_view subKey, Key& key) const {
    HKEY opened = nullptr;
    OZRA_RETURN_IF_FAILED((*wrapper_.*opener)(root_, ozra::string_t(subKey), &opened));
    key = Key(opened, {wrapper_.get()});
    return ozra::sOk;
}

ozra::result_t RegistryKeyObserver::Arm(const ozra::sync::Event& event) {
    armed_ = false;
    if (!key_) {
        throw ozra::CheckFailedException(OZRA_HERE)
            << "registry_monitor::detail::key_observer::RegistryKeyObserver::TurnOnNotification";
    }
    const NotifyParams params = GetNotifyParams();
    OZRA_RETURN_IF_FAILED(wrapper_->NotifyChangeKeyValue(key_.get(), params.watchSubtree, params.filter, event));
    armed_ = true;
    return ozra::sOk;
}

std::string_view RegistryKeyObserver::SubKey() const noexcept {
    const size_t separator = settings_.path.find('\\');
    return separator == ozra::string_t::npos ? std::string_view("") : settings_.path.view().substr(separator + 1);
}

std::unique_ptr<RegistryKeyObserver> CreateObserver(const ObserverSettings& settings, WinRegistryWrapper* wrapper) {
    auto observer = NewObserver(settings, wrapper);
    observer->Initialize();
    return observer;
}

}  // namespace registry_monitor::detail::key_observer
