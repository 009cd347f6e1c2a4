#pragma once

#include <string>
#include <utility>

#include "host/core/call_log.h"
#include "ozra/object/object.h"
#include "ozra/storage.h"

namespace host {

/// Storages over the real registry. Names are UTF-8.
///
/// Unsigned 32- and 64-bit numbers, UTF-16 texts and byte vectors are the registry's own types; other numbers,
/// flags and narrow texts get private type numbers, so that every value comes back with the tag it was given.
class RegistryStorageFactory : public ozra::Implements<ozra::IRegistryStorageFactory> {
public:
    ozra::result_t OZRA_CALL CreateStorage3(const char* path, const ozra::StorageAccess& flags, bool create,
                                            ozra::IKeyValueStorage** storage) override;
};

// The host knows the access flags by their numbers.
static_assert(static_cast<uint32_t>(ozra::StorageAccess::kRead) == 4 &&
              static_cast<uint32_t>(ozra::StorageAccess::kWrite) == 8 &&
              static_cast<uint32_t>(ozra::StorageAccess::kReadWrite) == 12 &&
              static_cast<uint32_t>(ozra::StorageAccess::kReadAgentKey) == 0x64);

/// Notes the path and the access flags of each storage that is opened, then opens it as the factory above does.
class OpenedKeys : public ozra::Implements<ozra::IRegistryStorageFactory>,
                   public CallLog<std::pair<std::string, ozra::StorageAccess>> {
public:
    ozra::result_t OZRA_CALL CreateStorage3(const char* path, const ozra::StorageAccess& flags, bool create,
                                            ozra::IKeyValueStorage** storage) override {
        OZRA_RETURN_IF_FAILED(Keep({path, flags}));
        return registry_->CreateStorage3(path, flags, create, storage);
    }

private:
    const ozra::intrusive_ptr<ozra::IRegistryStorageFactory> registry_ = ozra::MakeObject<RegistryStorageFactory>();
};

/// Answers one of a storage's name operations with `name`.
ozra::result_t CopyName(std::string_view name, char* buffer, uint32_t* size) noexcept;

/// Sets or reads a value of the key "HKLM\..." as another program would. Both throw on failure.
void SetRegistryValue(const char* path, const char* name, const ozra::variant_t& value);
ozra::variant_t GetRegistryValue(const char* path, const char* name);

}  // namespace host
