#pragma once

#include <set>
#include <vector>

#include "ozra/object/factory.h"
#include "product/class_ids.h"

namespace test {

/// What a host may rely on about one class. Ids are plain numbers here, so that a mistake in a header shows.
struct ClassRow {
    const char* name;
    ozra::clsid_t clsid;
    ozra::CreationPath path;
    std::vector<ozra::iid_t> interfaces;
    /// The services without which creation fails, directly or through another of the module's classes, besides
    /// those of the creation path (the tracer and, except on the process heap, the allocator).
    std::set<ozra::iid_t> needs;
};

inline constexpr auto kInAllocator = ozra::CreationPath::kAllocator;
inline constexpr auto kWithNew = ozra::CreationPath::kOperatorNew;
inline constexpr auto kOnHeap = ozra::CreationPath::kProcessHeap;

// clang-format off
inline const std::vector<ClassRow> kClassRows = {
    {"PersistentData", 0x5ea71def, kWithNew, {0xb4d8464f}, {}},
    {"LocalizationInfoService", 0xf7b490ac, kInAllocator, {0x01c01373}, {}},
    {"LocalizationProvider", 0x665376bd, kOnHeap, {0x47a5b0d6}, {0x6dd4bcbb, 0x465ebe3f, 0x9e168f3f}},
    {"EventsDispatcher", 0x9c36b77c, kOnHeap, {0xc9be0ca0, 0x3c543fdc}, {}},
    {"StateRelay", 0x7b1f7040, kOnHeap, {0x1664d398, 0x404f5a82}, {}},
    {"NotificationRelay", 0xcdbb2049, kOnHeap, {0xfc765696, 0x0e6f4b6f}, {}},
};
// clang-format on

}  // namespace test
