#include "platform/registry.h"

#include <algorithm>

namespace ozra {
namespace {

template <class Buffer>
DWORD QueryValue(HKEY key, const char16_t* name, DWORD expectedType, Buffer& value) noexcept try {
    constexpr size_t kUnit = sizeof(typename Buffer::value_type);
    constexpr size_t kFirstSize = 64;
    constexpr int kExactRetries = 5;

    Buffer buffer(value.get_allocator());
    size_t length = std::max(kFirstSize, value.capacity());
    DWORD type = REG_NONE;
    DWORD bytes = 0;
    for (int retries = 0;; ++retries) {
        buffer.resize(length);
        bytes = length * kUnit;
        const DWORD error =
            ::RegQueryValueExW(key, AsWide(name), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes);
        if (error == ERROR_SUCCESS) {
            break;
        }
        if (error != ERROR_MORE_DATA) {
            return error;
        }
        // A value that keeps growing is outrun by asking for twice its size.
        const size_t reported = bytes / kUnit + bytes % kUnit;
        length = retries < kExactRetries ? reported : 2 * std::min(reported, Buffer::max_size() / 2);
    }
    if (type != expectedType) {
        return ERROR_DATATYPE_MISMATCH;
    }
    buffer.resize(bytes / kUnit);
    value = std::move(buffer);
    return ERROR_SUCCESS;
} catch (const std::exception&) {
    return ERROR_NOT_ENOUGH_MEMORY;
}

}  // namespace

DWORD RegOpenLocalMachineKey(ScopedRegKey& key, const char16_t* subKey, REGSAM access) noexcept {
    return ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, AsWide(subKey), 0, access, key.Ref());
}

DWORD RegQueryValueHelper(HKEY key, const char16_t* name, wstring_t& value) noexcept {
    const DWORD error = QueryValue(key, name, REG_SZ, value);
    if (error == ERROR_SUCCESS && value.view().ends_with(u'\0')) {
        value.erase(value.size() - 1);
    }
    return error;
}

DWORD RegQueryValueHelper(HKEY key, const char16_t* name, bytes_t& value) noexcept {
    return QueryValue(key, name, REG_BINARY, value);
}

DWORD RegQueryValueHelper(HKEY key, const char16_t* name, uint32_t& value) noexcept {
    bytes_t bytes;
    if (const DWORD error = QueryValue(key, name, REG_DWORD, bytes); error != ERROR_SUCCESS) {
        return error;
    }
    if (bytes.size() != sizeof(value)) {
        return ERROR_INVALID_DATA;
    }
    bytes.copy_to(reinterpret_cast<uint8_t*>(&value));
    return ERROR_SUCCESS;
}

DWORD RegReadLocalMachineString(const char16_t* subKey, REGSAM access, const char16_t* name,
                                wstring_t& value) noexcept {
    ScopedRegKey key;
    const DWORD error = RegOpenLocalMachineKey(key, subKey, access);
    return error != ERROR_SUCCESS ? error : RegQueryValueHelper(key.get(), name, value);
}

DWORD RegReadLocalMachineDword(const char16_t* subKey, REGSAM access, const char16_t* name, uint32_t& value) noexcept {
    ScopedRegKey key;
    uint32_t read = 0;
    DWORD size = sizeof(read);
    DWORD error = RegOpenLocalMachineKey(key, subKey, access);
    if (error == ERROR_SUCCESS) {
        error = ::RegQueryValueExW(key.get(), AsWide(name), nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size);
    }
    if (error == ERROR_SUCCESS) {
        value = read;
    }
    return error;
}

}  // namespace ozra
