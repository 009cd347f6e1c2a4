#pragma once

#include "ozra/system/windows.h"

namespace ozra {

/// Entry points of ntdll.dll, looked up when the module loads. One that the system lacks is null.
struct NtdllEntries {
    LONG(NTAPI* NtSetInformationFile)(HANDLE file, void* ioStatus, void* information, ULONG size, ULONG infoClass);
    ULONG(NTAPI* RtlNtStatusToDosError)(LONG status);
    USHORT(NTAPI* RtlCaptureStackBackTrace)(ULONG framesToSkip, ULONG framesToCapture, void** frames, ULONG* hash);
};

const NtdllEntries& Ntdll() noexcept;

}  // namespace ozra
