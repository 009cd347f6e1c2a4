#pragma once

#include <array>

#include "tessel/record.h"

/// The root of the settings records.
struct SettingsRecordBase : TesselRecord<SettingsRecordBase, 0x600> {
    std::array<uint8_t, 16> firstGroup = {};
    std::array<uint8_t, 16> secondGroup = {};
};
static_assert(sizeof(SettingsRecordBase) == 40);

/// The base of every task's settings.
struct TaskSettingsBase : TesselRecord<TaskSettingsBase, 0x200, SettingsRecordBase> {
    TesselRecordPtr settingsHolder;
    uint32_t word = 1;
};
static_assert(sizeof(TaskSettingsBase) == 48);
