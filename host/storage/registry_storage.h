#pragma once

#include "ozra/object/object.h"
#include "ozra/storage.h"

namespace host {

/// Storages over the real registry. Names are UTF-8.
///
/// Unsigned 32- and 64-bit numbers, UTF-16 texts and byte vectors are the registry's own types; other numbers,
/// flags and narrow texts get private type numbers, so that every value comes back with the tag it was given.
class RegistryStorageFactory : public ozra::Implements<ozra::IRegistryStorageFactory> {
public:
    ozra::result_t OZRA_CALL Reserved3() override { return ozra::eNotImplemented; }
    ozra::result_t OZRA_CALL Reserved4() override { return ozra::eNotImplemented; }
    ozra::result_t OZRA_CALL CreateStorage3(const char* path, const ozra::StorageAccess& flags, bool create,
                                            ozra::IKeyValueStorage** storage) override;
};

/// Answers one of a storage's name operations with `name`.
ozra::result_t CopyName(std::string_view name, char* buffer, uint32_t* size) noexcept;

/// Sets or reads a value of the key "HKLM\..." as another program would. Both throw on failure.
void SetRegistryValue(const char* path, const char* name, const ozra::variant_t& value);
ozra::variant_t GetRegistryValue(const char* path, const char* name);

}  // namespace host
