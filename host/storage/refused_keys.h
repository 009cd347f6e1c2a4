#pragma once

#include <mutex>
#include <set>
#include <string>

#include "host/storage/memory_storage.h"
#include "host/storage/registry_storage.h"
#include "product/persistent_data.h"

namespace host {

/// Answers the opening of a refused key with `eAccessDenied`, as the system answers a caller that may not open a key
/// that is there, gives for a key whose values are refused one that answers so every read of a value, and opens every
/// other key as `RegistryStorageFactory` does. Safe to use from any thread.
class RefusedKeys : public ozra::Implements<ozra::IRegistryStorageFactory> {
public:
    ozra::result_t OZRA_CALL CreateStorage3(const char* path, const ozra::StorageAccess& flags, bool create,
                                            ozra::IKeyValueStorage** storage) override {
        const std::lock_guard lock(mutex_);
        if (refused_.contains(path)) {
            return ozra::eAccessDenied;
        }
        if (unreadable_.contains(path)) {
            auto key = ozra::MakeObject<MemoryStorage>();
            key->FailReads(ozra::eAccessDenied);
            *storage = key.Detach();
            return ozra::sOk;
        }
        return registry_->CreateStorage3(path, flags, create, storage);
    }

    /// A path as the module names it, "HKLM\...".
    void Refuse(std::string path) {
        const std::lock_guard lock(mutex_);
        refused_.insert(std::move(path));
    }
    void RefuseValues(std::string path) {
        const std::lock_guard lock(mutex_);
        unreadable_.insert(std::move(path));
    }
    void AllowAll() {
        const std::lock_guard lock(mutex_);
        refused_.clear();
        unreadable_.clear();
    }

private:
    const ozra::intrusive_ptr<ozra::IRegistryStorageFactory> registry_ = ozra::MakeObject<RegistryStorageFactory>();
    std::mutex mutex_;
    std::set<std::string, std::less<>> refused_;
    std::set<std::string, std::less<>> unreadable_;
};

/// The product's persistent data, except that a read of the field `refused` is answered with `eAccessDenied`. Change
/// `refused` only while no other thread uses the object.
class RefusedField : public ozra::Implements<product::IPersistentData> {
public:
    explicit RefusedField(ozra::intrusive_ptr<product::IPersistentData> data) : data_(std::move(data)) {}

    ozra::result_t OZRA_CALL GetField(const ozra::string_t& name, ozra::variant_t* value) override {
        return name == refused ? ozra::eAccessDenied : data_->GetField(name, value);
    }
    ozra::result_t OZRA_CALL SetField(const ozra::string_t& name, const ozra::variant_t& value) override {
        return data_->SetField(name, value);
    }

    std::string refused;

private:
    const ozra::intrusive_ptr<product::IPersistentData> data_;
};

}  // namespace host
