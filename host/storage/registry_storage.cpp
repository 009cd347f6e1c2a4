/*
 * Implements key-value storages over keys of the Windows registry. A path is checked and stripped
 * of its root, the key is opened, and a storage object takes over the handle; sub-storages are
 * opened relative to that handle. Values pass through the value codec, and their tags are mapped
 * to registry types and back. Operations that change something are let through only by a storage
 * opened for writing, and exceptions derived from `std::exception` are turned into result codes
 * before they reach the caller.
 */
#include "host/storage/registry_storage.h"

#include <string>

#include "host/storage/value_codec.h"

namespace host {
namespace {

using ozra::result_t;
using ozra::variant_t;

constexpr std::string_view kRoot = "HKLM\\";
// Types outside the native table are stored as this base plus the tag: tag 9 becomes 0x7e550009,
// and `TagOf` subtracts the base again.
constexpr DWORD kPrivateTypeBase = 0x7e550000;
constexpr size_t kMaxNameLength = 16383;

// Both lookups take the first match, so the order matters: a UTF-16 text is written as REG_SZ
// although REG_EXPAND_SZ is read as a text too, and REG_BINARY is read as `bytes_t`, not as a
// range.
constexpr std::pair<uint32_t, DWORD> kNativeTypes[] = {
    {variant_t::kTagOf<uint32_t>, REG_DWORD},       {variant_t::kTagOf<uint64_t>, REG_QWORD},
    {variant_t::kTagOf<ozra::wstring_t>, REG_SZ},   {variant_t::kTagOf<ozra::wstring_t>, REG_EXPAND_SZ},
    {variant_t::kTagOf<ozra::bytes_t>, REG_BINARY}, {variant_t::kTagOf<ozra::byte_range_t>, REG_BINARY},
};

DWORD RegistryTypeOf(uint32_t tag) {
    for (const auto& [nativeTag, type] : kNativeTypes) {
        if (nativeTag == tag) {
            return type;
        }
    }
    return kPrivateTypeBase + tag;
}

uint32_t TagOf(DWORD registryType) {
    for (const auto& [tag, type] : kNativeTypes) {
        if (type == registryType) {
            return tag;
        }
    }
    // A foreign type below the base wraps around, so REG_MULTI_SZ (7) gives 0x81ab0007. Whether
    // such a tag is known is left to `DecodeValue`.
    return registryType - kPrivateTypeBase;
}

// Holds the converted name for the length of one API call: the temporary lives until the end of
// the full expression, so the pointer must not be kept beyond it.
class WideName {
public:
    explicit WideName(std::string_view name) : name_(platform::util::Utf8ToWide(name)) {}
    operator const wchar_t*() const noexcept { return ozra::AsWide(name_.c_str()); }

private:
    ozra::wstring_t name_;
};

result_t FromStatus(LSTATUS status) {
    // The enumeration functions report an index past the last entry this way.
    return status == ERROR_NO_MORE_ITEMS ? ozra::eOutOfRange : ozra::ResultFromWin32Error(status);
}

// Runs the body of an interface method and turns an exception into its result code, so the helpers
// below may throw.
template <class Body>
result_t Guarded(Body body) try {
    return body();
} catch (const std::exception&) {
    return ozra::ManageException(nullptr);
}

class RegistryStorage : public ozra::Implements<ozra::IKeyValueStorage> {
public:
    RegistryStorage(ozra::ScopedRegKey key, std::string_view name, bool writable)
        : key_(std::move(key)), name_(name), writable_(writable) {}

    static result_t Open(HKEY parent, std::string_view path, bool writable, bool create, IKeyValueStorage** storage) {
        return Guarded([&] {
            // Sub-storages opened later inherit `writable`, so the handle and the flag have to
            // agree.
            const REGSAM access = writable ? KEY_ALL_ACCESS : KEY_READ;
            ozra::ScopedRegKey key;
            OZRA_RETURN_IF_FAILED(FromStatus(
                create ? ::RegCreateKeyExW(parent, WideName(path), 0, nullptr, 0, access, nullptr, key.Ref(), nullptr)
                       : ::RegOpenKeyExW(parent, WideName(path), 0, access, key.Ref())));
            *storage =
                ozra::MakeObject<RegistryStorage>(std::move(key), path.substr(path.rfind('\\') + 1), writable).Detach();
            return ozra::sOk;
        });
    }

    result_t OZRA_CALL CreateSubStorage(const char* name, IKeyValueStorage** storage) override {
        return Change([&] { return Open(key_.get(), name, true, true, storage); });
    }
    result_t OZRA_CALL DeleteSubStorage(const char* name) override {
        // Removes the key together with everything below it.
        return Change([&] { return FromStatus(::RegDeleteTreeW(key_.get(), WideName(name))); });
    }
    result_t OZRA_CALL OpenSubStorageByIndex(uint32_t index, IKeyValueStorage** storage) override {
        // The registry opens keys by name only, so the index is first resolved to a name. An index
        // past the end makes `NameAt` throw, which `Guarded` turns into a result.
        return Guarded([&] { return OpenSubStorage(NameAt(::RegEnumKeyExW, index).c_str(), storage); });
    }
    result_t OZRA_CALL OpenSubStorage(const char* name, IKeyValueStorage** storage) override {
        return Open(key_.get(), name, writable_, false, storage);
    }
    result_t OZRA_CALL GetStorageName(char* buffer, uint32_t* size) override { return CopyName(name_, buffer, size); }
    result_t OZRA_CALL GetSubStorageCount(uint32_t* count) override { return Count(count, nullptr); }
    result_t OZRA_CALL GetSubStorageName(uint32_t index, char* buffer, uint32_t* size) override {
        return Guarded([&] { return CopyName(NameAt(::RegEnumKeyExW, index), buffer, size); });
    }
    result_t OZRA_CALL GetValueCount(uint32_t* count) override { return Count(nullptr, count); }
    result_t OZRA_CALL GetValueName(uint32_t index, char* buffer, uint32_t* size) override {
        return Guarded([&] { return CopyName(NameAt(::RegEnumValueW, index), buffer, size); });
    }

    result_t OZRA_CALL SetValue(const char* name, const variant_t& value, uint32_t /*flags*/) override {
        return Change([&] {
            // Throws for a value that cannot be stored, before the registry is touched.
            const auto [tag, data] = EncodeValue(value);
            return FromStatus(
                ::RegSetValueExW(key_.get(), WideName(name), 0, RegistryTypeOf(tag), data.data(), data.size()));
        });
    }

    result_t OZRA_CALL GetValueByIndex(uint32_t index, variant_t* value, uint32_t flags) override {
        return Guarded([&] { return GetValue(NameAt(::RegEnumValueW, index).c_str(), value, flags); });
    }

    result_t OZRA_CALL GetValue(const char* name, variant_t* value, uint32_t /*flags*/) override {
        return Guarded([&] {
            ozra::SensitiveByteVector data;
            DWORD type = REG_NONE;
            DWORD size = 256;
            LSTATUS status = ERROR_MORE_DATA;
            // When the buffer is too small, the call puts the needed size into `size`. A value of
            // 300 bytes fails at 256 and fits on the second pass. It is a loop because another
            // program may enlarge the value between two calls.
            while (status == ERROR_MORE_DATA) {
                data.resize(size);
                status = ::RegQueryValueExW(key_.get(), WideName(name), nullptr, &type, data.data(), &size);
            }
            OZRA_RETURN_IF_FAILED(FromStatus(status));
            // Cuts the buffer to what was read, for instance from 256 to 4 bytes for a REG_DWORD;
            // the codec rejects a number whose size does not match.
            data.resize(size);
            *value = DecodeValue({TagOf(type), std::move(data)});
            return ozra::sOk;
        });
    }

    result_t OZRA_CALL Flush() override {
        return Change([&] { return FromStatus(::RegFlushKey(key_.get())); });
    }

private:
    template <class Body>
    result_t Change(Body body) const {
        // A storage opened for reading answers here, without running the body.
        return writable_ ? Guarded(body) : ozra::eNotImplemented;
    }

    // Serves keys and values alike: `RegEnumKeyExW` and `RegEnumValueW` both take eight
    // parameters, and the last four, where they differ, may be null.
    template <class Enumerate>
    ozra::string_t NameAt(Enumerate enumerate, uint32_t index) const {
        std::u16string name(kMaxNameLength + 1, u'\0');
        // Goes in as the room including the terminator and comes out as the length without it.
        DWORD length = name.size();
        OZRA_CHECK_RESULT(FromStatus(
            enumerate(key_.get(), index, ozra::AsWide(name.data()), &length, nullptr, nullptr, nullptr, nullptr)));
        return ozra::text::ToUtf8({name.data(), length});
    }

    result_t Count(uint32_t* subKeys, uint32_t* values) const {
        // The counts go straight to the caller; a null pointer leaves out the one not asked for.
        return FromStatus(::RegQueryInfoKeyW(key_.get(), nullptr, nullptr, nullptr, reinterpret_cast<DWORD*>(subKeys),
                                             nullptr, nullptr, reinterpret_cast<DWORD*>(values), nullptr, nullptr,
                                             nullptr, nullptr));
    }

    ozra::ScopedRegKey key_;
    std::string name_;
    bool writable_;
};

result_t OpenPath(std::string_view path, ozra::StorageAccess flags, bool create, ozra::IKeyValueStorage** storage) {
    // The comparison is exact, so "hklm\" or another root is refused.
    if (!path.starts_with(kRoot)) {
        return ozra::eInvalidPathName;
    }
    // Only the bit of `kWrite` (8) decides: 12 & 8 is 8 and opens for writing, while 4 & 8 and
    // 0x64 & 8 are 0 and open for reading.
    const bool writable = (static_cast<uint32_t>(flags) & static_cast<uint32_t>(ozra::StorageAccess::kWrite)) != 0;
    return RegistryStorage::Open(HKEY_LOCAL_MACHINE, path.substr(kRoot.size()), writable, create, storage);
}

}  // namespace

result_t RegistryStorageFactory::CreateStorage3(const char* path, const ozra::StorageAccess& flags, bool create,
                                                ozra::IKeyValueStorage** storage) {
    return OpenPath(path, flags, create, storage);
}

result_t CopyName(std::string_view name, char* buffer, uint32_t* size) noexcept {
    // The caller learns the needed size, terminator included, on success as well as on failure.
    // For "abc" that is 4, so a room of 3 is refused, and a null buffer serves to ask for the
    // size.
    const uint32_t room = std::exchange(*size, name.size() + 1);
    if (!buffer || room < *size) {
        return ozra::eBufferTooSmall;
    }
    // `copy` returns the number of characters copied, which is where the terminator belongs.
    buffer[name.copy(buffer, name.size())] = '\0';
    return ozra::sOk;
}

void SetRegistryValue(const char* path, const char* name, const variant_t& value) {
    ozra::intrusive_ptr<ozra::IKeyValueStorage> storage;
    // Creates the key when it is missing, whereas `GetRegistryValue` throws in that case.
    OZRA_CHECK_RESULT(OpenPath(path, ozra::StorageAccess::kWrite, true, storage.Ref()));
    OZRA_CHECK_RESULT(storage->SetValue(name, value, 0));
}

variant_t GetRegistryValue(const char* path, const char* name) {
    ozra::intrusive_ptr<ozra::IKeyValueStorage> storage;
    OZRA_CHECK_RESULT(OpenPath(path, ozra::StorageAccess::kRead, false, storage.Ref()));
    variant_t value;
    OZRA_CHECK_RESULT(storage->GetValue(name, &value, 0));
    return value;
}

}  // namespace host
