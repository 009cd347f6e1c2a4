#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "ozra/system/windows.h"
#include "ozra/types/allocator.h"
#include "tests/support/freed_blocks.h"

namespace {

constexpr std::string_view kSecret = "what only the block that a row frees holds";

void* Filled(void* block) {
    return std::memcpy(block, kSecret.data(), kSecret.size());
}

/// Frees what a resize gives back after wiping it, so that only the block that the resize let go can show.
void FreeWiped(void* block) {
    ozra::SecureZero(block, _msize(block));
    std::free(block);
}

// A test that looks for a secret in the freed blocks is only as good as the ways of freeing that the watch sees:
// every form of the C++ heap's delete, the C runtime's own calls and the system's.
TEST(HeapWatch, SeesEveryWayInWhichABlockGoesBackUnwiped) {
    constexpr std::align_val_t kAlignment{64};
    const struct {
        const char* name;
        std::function<void()> free;
        bool seen;
    } rows[] = {
        {"free", [] { std::free(Filled(std::malloc(kSecret.size()))); }, true},
        {"operator delete[]", [] { delete[] static_cast<char*>(Filled(new char[kSecret.size()])); }, true},
        {"sized operator delete", [] { const std::vector<char> block(kSecret.begin(), kSecret.end()); }, true},
        {"a string's own buffer", [] { const std::string block(kSecret); }, true},
        {"aligned operator delete",
         [&] { ::operator delete(Filled(::operator new(kSecret.size(), kAlignment)), kAlignment); }, true},
        {"realloc that grows", [] { FreeWiped(std::realloc(Filled(std::malloc(kSecret.size())), 4096)); }, true},
        {"realloc that shrinks", [] { FreeWiped(std::realloc(Filled(std::malloc(kSecret.size())), 4)); }, true},
        {"HeapFree",
         [] {
             HANDLE heap = ::GetProcessHeap();
             ::HeapFree(heap, 0, Filled(::HeapAlloc(heap, 0, kSecret.size())));
         },
         true},
        {"LocalFree", [] { ::LocalFree(Filled(::LocalAlloc(LMEM_FIXED, kSecret.size()))); }, true},
        {"wiped before free", [] { FreeWiped(Filled(std::malloc(kSecret.size()))); }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::FreedBlocks freed;
        row.free();
        freed.Stop();
        EXPECT_EQ(freed.Held(kSecret), row.seen);
    }
}

}  // namespace
