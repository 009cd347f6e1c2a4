#include "platform/module.h"

#include <psapi.h>

#include "ozra/exception.h"
#include "ozra/text/string_ops.h"

namespace ozra {

result_t GetStringWithGrowingBuffer(wstring_t& text, const StringQuery& query) noexcept try {
    constexpr int kMaxCalls = 5;
    wstring_t buffer;
    DWORD size = MAX_PATH;
    for (int call = 0; call < kMaxCalls; ++call) {
        buffer.resize(size);
        ::SetLastError(ERROR_SUCCESS);
        const DWORD answer = query(size, AsWide(buffer.data()));
        if (answer == 0) {
            OZRA_RETURN_IF_FAILED(ResultFromWin32Error(::GetLastError()));
        }
        if (answer <= size) {
            buffer.resize(answer);
            text = std::move(buffer);
            return sOk;
        }
        size = answer;
    }
    return eBufferTooSmall;
} catch (const std::bad_alloc&) {
    return eOutOfMemory;
} catch (...) {
    return eUnspecified;
}

DWORD GetModuleHandleByAddress(const void* address, HMODULE* module) noexcept {
    constexpr DWORD kFlags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    *module = nullptr;
    return !address || ::GetModuleHandleExW(kFlags, static_cast<const wchar_t*>(address), module)
               ? ERROR_SUCCESS
               : LastErrorOfFailure();
}

result_t GetModuleFileNameWide(HMODULE module, wstring_t& text) noexcept {
    return GetStringWithGrowingBuffer(text, [module](DWORD size, wchar_t* buffer) {
        const DWORD length = ::GetModuleFileNameW(module, buffer, size);
        return length == size ? 2 * size : length;
    });
}

wstring_t GetModuleDirectory() {
    static constexpr char kInsideThisModule = 0;
    HMODULE module = nullptr;
    OZRA_CHECK_RESULT(ResultFromWin32Error(GetModuleHandleByAddress(&kInsideThisModule, &module)));
    wstring_t path;
    OZRA_CHECK_RESULT(GetModuleFileNameWide(module, path));
    return wstring_t(text::SplitPath(path).folder);
}

result_t text::GetModuleFileNameOfProcess(HANDLE process, HMODULE module, wstring_t& text) noexcept {
    return GetStringWithGrowingBuffer(text, [process, module](DWORD size, wchar_t* buffer) {
        const DWORD length = ::GetModuleFileNameExW(process, module, buffer, size);
        // Not every system reports an error when it cuts the name, and a cut name may be that of another file.
        return length + 1 >= size || ::GetLastError() == ERROR_INSUFFICIENT_BUFFER ? 2 * size : length;
    });
}

result_t text::GetProcessImageName(HANDLE process, wstring_t& text, DWORD flags, const ImageNameQuery& query) noexcept {
    return GetStringWithGrowingBuffer(text, [&](DWORD size, wchar_t* buffer) {
        DWORD length = size;
        if (query(process, flags, buffer, &length)) {
            return length;
        }
        return ::GetLastError() == ERROR_INSUFFICIENT_BUFFER ? 2 * size : 0;
    });
}

}  // namespace ozra
