#pragma once

#include <mutex>
#include <set>
#include <string>

#include "host/storage/registry_storage.h"

namespace host {

/// Answers the opening of a refused key with `eAccessDenied`, as the system answers a caller that may not open a key
/// that is there, and opens every other key as `RegistryStorageFactory` does. Safe to use from any thread.
class RefusedKeys : public ozra::Implements<ozra::IRegistryStorageFactory> {
public:
    ozra::result_t OZRA_CALL CreateStorage3(const char* path, const ozra::StorageAccess& flags, bool create,
                                            ozra::IKeyValueStorage** storage) override {
        if (const std::lock_guard lock(mutex_); refused_.contains(path)) {
            return ozra::eAccessDenied;
        }
        return registry_->CreateStorage3(path, flags, create, storage);
    }

    /// A path as the module names it, "HKLM\...".
    void Refuse(std::string path) {
        const std::lock_guard lock(mutex_);
        refused_.insert(std::move(path));
    }
    void AllowAll() {
        const std::lock_guard lock(mutex_);
        refused_.clear();
    }

private:
    const ozra::intrusive_ptr<ozra::IRegistryStorageFactory> registry_ = ozra::MakeObject<RegistryStorageFactory>();
    std::mutex mutex_;
    std::set<std::string, std::less<>> refused_;
};

}  // namespace host
