#include "web/certificates/timeout.h"

#include "ozra/system/windows.h"

namespace product::web {

uint64_t GetTickCountMs() noexcept {
    static const auto getTickCount64 =
        ozra::FindExport<ULONGLONG(WINAPI*)()>(::GetModuleHandleW(L"kernel32.dll"), "GetTickCount64");
    return getTickCount64 ? getTickCount64() : ::GetTickCount();
}

}  // namespace product::web
