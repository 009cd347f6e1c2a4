#include "ozra/system/ntdll.h"

namespace ozra {
namespace {

NtdllEntries LookUpEntries() noexcept {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return {
        FindExport<decltype(NtdllEntries::NtSetInformationFile)>(ntdll, "NtSetInformationFile"),
        FindExport<decltype(NtdllEntries::RtlNtStatusToDosError)>(ntdll, "RtlNtStatusToDosError"),
        FindExport<decltype(NtdllEntries::RtlCaptureStackBackTrace)>(ntdll, "RtlCaptureStackBackTrace"),
    };
}

const NtdllEntries kEntries = LookUpEntries();

}  // namespace

const NtdllEntries& Ntdll() noexcept {
    return kEntries;
}

}  // namespace ozra
