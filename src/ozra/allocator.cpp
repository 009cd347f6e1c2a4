#include "ozra/types/allocator.h"

#include "ozra/system/windows.h"

namespace ozra {

void* abi_v1_allocator::Allocate(IAllocator* allocator, size_t size) noexcept {
    return allocator ? allocator->Allocate(size) : ::HeapAlloc(::GetProcessHeap(), 0, size);
}

void abi_v1_allocator::Free(IAllocator* allocator, void* block) noexcept {
    if (allocator) {
        allocator->Free(block);
    } else {
        ::HeapFree(::GetProcessHeap(), 0, block);
    }
}

void SecureZero(void* data, size_t size) noexcept {
    ::SecureZeroMemory(data, size);
}

}  // namespace ozra
