#pragma once

#include <utility>

#include "ozra/result.h"
#include "ozra/system/windows.h"

namespace ozra {

/// The sole owner of a system resource. `Traits` gives its `Handle` type, `Invalid()` and `bool Close(Handle)`.
template <class Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() noexcept = default;
    explicit UniqueHandle(Handle handle) noexcept : handle_(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        reset(other.release());
        return *this;
    }
    ~UniqueHandle() { reset(); }

    Handle get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != Traits::Invalid(); }
    [[nodiscard]] Handle release() noexcept { return std::exchange(handle_, Traits::Invalid()); }

    /// Ignores a failure to close, and keeps the thread's last error, which often belongs to `handle`.
    void reset(Handle handle = Traits::Invalid()) noexcept {
        if (const Handle old = std::exchange(handle_, handle); old != Traits::Invalid()) {
            const DWORD error = ::GetLastError();
            Traits::Close(old);
            ::SetLastError(error);
        }
    }

    /// Closes now and reports how that went; `sOk` when empty.
    result_t Close() noexcept { return !*this || Traits::Close(release()) ? sOk : ResultFromLastError(); }

    /// Closes what is held and gives the place for a system call to store a new handle.
    Handle* Ref() noexcept {
        reset();
        return &handle_;
    }

private:
    Handle handle_ = Traits::Invalid();
};

/// For a handle that is zero when empty and is closed by `kClose(handle)`.
template <class H, auto kClose>
struct NullHandleTraits {
    using Handle = H;
    static Handle Invalid() noexcept { return Handle{}; }
    static bool Close(Handle handle) noexcept { return static_cast<bool>(kClose(handle)); }
};

struct FileHandleTraits : NullHandleTraits<HANDLE, ::CloseHandle> {
    static Handle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
};

namespace detail {

inline bool CloseRegistryKey(HKEY key) noexcept {
    const LSTATUS status = ::RegCloseKey(key);
    ::SetLastError(status);
    return status == ERROR_SUCCESS;
}
inline bool FreeHeapBlock(void* block) noexcept {
    return ::HeapFree(::GetProcessHeap(), 0, block) != FALSE;
}
inline bool FreeLocalBlock(void* block) noexcept {
    return ::LocalFree(block) == nullptr;
}

}  // namespace detail

using ScopedHandle = UniqueHandle<NullHandleTraits<HANDLE, ::CloseHandle>>;
using ScopedFileHandle = UniqueHandle<FileHandleTraits>;
using ScopedLibrary = UniqueHandle<NullHandleTraits<HMODULE, ::FreeLibrary>>;
using ScopedRegKey = UniqueHandle<NullHandleTraits<HKEY, detail::CloseRegistryKey>>;
using ScopedHeapMemory = UniqueHandle<NullHandleTraits<void*, detail::FreeHeapBlock>>;
/// A block that a system call took from `LocalAlloc`.
template <class T>
using ScopedLocalMemory = UniqueHandle<NullHandleTraits<T*, detail::FreeLocalBlock>>;

}  // namespace ozra
