#include "tests/support/refused_revert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "tests/support/imports.h"

namespace test {
namespace {

using RevertCall = BOOL(WINAPI*)();

const RevertCall systemRevert = ozra::FindExport<RevertCall>(::GetModuleHandleW(L"advapi32.dll"), "RevertToSelf");
// The error that a refusal gives; 0 while nobody refuses.
std::atomic<DWORD> refusal = 0;
std::atomic<int> refused = 0;

BOOL WINAPI WatchedRevertToSelf() {
    if (const DWORD error = refusal.load()) {
        ++refused;
        ::SetLastError(error);
        return FALSE;
    }
    return systemRevert();
}

}  // namespace

RefusedRevertToSelf::RefusedRevertToSelf(DWORD error) {
    RedirectImports(reinterpret_cast<const void*>(systemRevert), reinterpret_cast<void*>(&WatchedRevertToSelf));
    refused = 0;
    if (error == ERROR_SUCCESS || refusal.exchange(error) != ERROR_SUCCESS) {
        std::fputs("Only one refusal of RevertToSelf at a time, with an error.\n", stderr);
        std::abort();
    }
}

RefusedRevertToSelf::~RefusedRevertToSelf() {
    refusal = ERROR_SUCCESS;
}

int RefusedRevertToSelf::Refused() const {
    return refused.load();
}

}  // namespace test
