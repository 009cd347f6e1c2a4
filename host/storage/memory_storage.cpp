#include "host/storage/memory_storage.h"

#include "host/storage/registry_storage.h"
#include "host/storage/value_codec.h"
#include "ozra/text/string_ops.h"
#include "ozra/types/vector.h"

namespace host {
namespace {

using ozra::result_t;

template <class Entries>
uint32_t IndexOf(const Entries& entries, std::string_view name) {
    return std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.first == name; }) -
           entries.begin();
}

/// A copy that owns its data and takes nothing from the caller's allocator.
ozra::variant_t Detached(const ozra::variant_t& value) {
    return DecodeValue(EncodeValue(value));
}

/// A caller that passes a reference wants the value written where it points.
result_t Deliver(const ozra::variant_t& stored, ozra::variant_t* value) try {
    if (!(value->tag() & ozra::variant_t::kReference)) {
        *value = stored;
    } else {
        value->Visit([&]<class T>(const T& target) { const_cast<T&>(target) = stored.get<T>(); });
    }
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(nullptr);
}

}  // namespace

result_t MemoryStorage::CreateSubStorage(const char* name, IKeyValueStorage** storage) {
    const std::lock_guard lock(mutex_);
    if (IndexOf(children_, name) == children_.size()) {
        children_.emplace_back(name, ozra::MakeObject<MemoryStorage>(name));
    }
    return OpenSubStorage(name, storage);
}

result_t MemoryStorage::DeleteSubStorage(const char* name) {
    const std::lock_guard lock(mutex_);
    return std::erase_if(children_, [&](const auto& child) { return child.first == name; }) != 0 ? ozra::sOk
                                                                                                 : ozra::eNotFound;
}

result_t MemoryStorage::OpenSubStorageByIndex(uint32_t index, IKeyValueStorage** storage) {
    const std::lock_guard lock(mutex_);
    if (index >= children_.size()) {
        return ozra::eNotFound;
    }
    *storage = ozra::intrusive_ptr(children_[index].second).Detach();
    return ozra::sOk;
}

result_t MemoryStorage::OpenSubStorage(const char* name, IKeyValueStorage** storage) {
    const std::lock_guard lock(mutex_);
    return OpenSubStorageByIndex(IndexOf(children_, name), storage);
}

result_t MemoryStorage::GetStorageName(char* buffer, uint32_t* size) {
    return CopyName(name_, buffer, size);
}

result_t MemoryStorage::GetSubStorageCount(uint32_t* count) {
    const std::lock_guard lock(mutex_);
    *count = children_.size();
    return ozra::sOk;
}

result_t MemoryStorage::GetSubStorageName(uint32_t index, char* buffer, uint32_t* size) {
    const std::lock_guard lock(mutex_);
    return index < children_.size() ? CopyName(children_[index].first, buffer, size) : ozra::eNotFound;
}

result_t MemoryStorage::GetValueCount(uint32_t* count) {
    const std::lock_guard lock(mutex_);
    *count = values_.size();
    return ozra::sOk;
}

result_t MemoryStorage::GetValueName(uint32_t index, char* buffer, uint32_t* size) {
    const std::lock_guard lock(mutex_);
    return index < values_.size() ? CopyName(values_[index].first, buffer, size) : ozra::eNotFound;
}

result_t MemoryStorage::SetValue(const char* name, const ozra::variant_t& value, uint32_t /*flags*/) try {
    ozra::variant_t copy = Detached(value);
    const std::lock_guard lock(mutex_);
    if (*name == '\0') {
        unnamed_ = std::move(copy);
    } else if (const uint32_t index = IndexOf(values_, name); index < values_.size()) {
        values_[index].second = std::move(copy);
    } else {
        values_.emplace_back(name, std::move(copy));
    }
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(nullptr);
}

result_t MemoryStorage::GetValueByIndex(uint32_t index, ozra::variant_t* value, uint32_t /*flags*/) {
    OZRA_RETURN_IF_FAILED(readResult_);
    const std::lock_guard lock(mutex_);
    return index < values_.size() ? Deliver(values_[index].second, value) : ozra::eNotFound;
}

result_t MemoryStorage::GetValue(const char* name, ozra::variant_t* value, uint32_t flags) {
    const std::lock_guard lock(mutex_);
    return *name == '\0' && !unnamed_.empty() ? Deliver(unnamed_, value)
                                              : GetValueByIndex(IndexOf(values_, name), value, flags);
}

ozra::variant_t MemoryStorage::Value(const char* name) {
    const std::lock_guard lock(mutex_);
    const uint32_t index = IndexOf(values_, name);
    if (index < values_.size()) {
        return values_[index].second;
    }
    return *name == '\0' ? unnamed_ : ozra::variant_t();
}

result_t XmlIoStorageFactory::CreateStorage(ozra::IIO* /*io*/, const ozra::string_t& name,
                                            ozra::IKeyValueStorage** storage) {
    *storage = ozra::MakeObject<MemoryStorage>(name).Detach();
    return ozra::sOk;
}

result_t XmlIoStorageFactory::CreateFromStream(ozra::IIO* io, uint32_t /*mode*/, ozra::IKeyValueStorage** storage) try {
    uint64_t size = 0;
    OZRA_RETURN_IF_FAILED(io->GetSize(&size));
    // The stream may hold a secret, such as the keyring's record: what was read is wiped, so that a test that
    // looks for that record in freed blocks finds only the module's copies.
    ozra::SensitiveByteVector xml(size);
    uint32_t read = 0;
    OZRA_RETURN_IF_FAILED(io->Read(xml.data(), xml.size(), &read));
    *storage = MemoryStorage::FromXml(ozra::AsText(std::span(xml.data(), read))).Detach();
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::eSyntaxError;
}

}  // namespace host
