#include "ozra/types/allocator.h"

#include "ozra/system/windows.h"

namespace ozra {

void* abi_v1_allocator::allocate(size_t size) const noexcept {
    return allocator_ ? allocator_->Allocate(size) : ::HeapAlloc(::GetProcessHeap(), 0, size);
}

void abi_v1_allocator::deallocate(void* block) const noexcept {
    if (allocator_) {
        allocator_->Free(block);
    } else {
        ::HeapFree(::GetProcessHeap(), 0, block);
    }
}

void SecureZero(void* data, size_t size) noexcept {
    ::SecureZeroMemory(data, size);
}

}  // namespace ozra
