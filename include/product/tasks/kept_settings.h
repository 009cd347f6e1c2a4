#pragma once

// The fields of two other components' settings that survive a reset. The rest of these records is theirs, so the
// module only ever looks at ones that the task manager made, and never builds or copies one whole.

#include <array>

#include "tessel/record.h"

namespace product {

struct KeptEntry : TesselRecord<KeptEntry, 0x6f06d399> {
    TesselString text;
    uint32_t word = 0;
};
static_assert(sizeof(KeptEntry) == 24);

struct KeptLongEntry : TesselRecord<KeptLongEntry, 0xb6243eee> {
    std::array<TesselString, 3> texts;
    uint32_t word = 0;
};
static_assert(sizeof(KeptLongEntry) == 48);

/// Its id is our own: only its layout is agreed with the task manager.
struct KeptSection : TesselRecord<KeptSection, 0x220101> {
    std::array<TesselString, 3> texts;
    TesselVector<KeptEntry> entries;
    TesselVector<KeptLongEntry> longEntries;
};
static_assert(sizeof(KeptSection) == 68);

struct SettingsWithKeptSection : TesselRecord<SettingsWithKeptSection, 0x220100> {
    uint8_t foreignHead[412] = {};
    KeptSection section;
    uint8_t foreignMiddle[564] = {};
    TesselString text;
};
static_assert(offsetof(SettingsWithKeptSection, section) == 420 && offsetof(SettingsWithKeptSection, text) == 1052);

struct SettingsWithKeptWords : TesselRecord<SettingsWithKeptWords, 0x76da4358> {
    uint8_t foreignHead[136] = {};
    uint32_t firstWord = 0;
    uint8_t foreignMiddle[52] = {};
    uint32_t secondWord = 0;
};
static_assert(offsetof(SettingsWithKeptWords, firstWord) == 144 && offsetof(SettingsWithKeptWords, secondWord) == 200);

}  // namespace product
