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
    {"InvalidCertificateResolver", 0x7610bb53, kInAllocator, {0x22bc64b0, 0x10598812, 0xee049343, 0x42467a72, 0xecb44b2c, 0xd911a094, 0xf9a5508b}, {0x5553fb2b, 0x25121127}},
    {"HelpLinkProvider", 0xa0571881, kInAllocator, {0xa6cfd6d7}, {0x01c01373, 0x465ebe3f, 0x6dd4bcbb, 0x9e168f3f}},
    {"TrafficProcessingHtmlProvider", 0xc21456dc, kInAllocator, {0xecb44b2c, 0x9a21d8ca, 0xa10dc218, 0x6da74886, 0x713a540d}, {}},
    {"WcHtmlStubProvider", 0x795cbc4a, kInAllocator, {0x1a712a53, 0x133f2101}, {}},
    {"CloudControlDenyPageProvider", 0x6b1eaa7b, kInAllocator, {0x323ca418, 0xc76ab8d1}, {}},
    {"InvalidCertificatePageProvider", 0xa23cc89f, kInAllocator, {0x80b5d7c3, 0x396bec19}, {}},
    {"EventsDispatcher", 0x9c36b77c, kOnHeap, {0xc9be0ca0, 0x3c543fdc}, {}},
    {"StateRelay", 0x7b1f7040, kOnHeap, {0x1664d398, 0x404f5a82}, {}},
    {"NotificationRelay", 0xcdbb2049, kOnHeap, {0xfc765696, 0x0e6f4b6f}, {}},
    {"EventSink", 0xafea7606, kWithNew, {0x2ef12f6e}, {0x0e6f4b6f, 0x0eecd30a, 0x0f2aec11, 0x1f9d4bac, 0x41ea17a5, 0x48b02388, 0x4b789bee, 0x50ef5a38, 0x5553fb2b, 0x73cb9c49, 0xddcf4737, 0xef9425bb}},
};
// clang-format on

}  // namespace test
