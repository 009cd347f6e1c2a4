/*
 * The same patch data is laid out twice, as plain events and as report records that append their
 * fields to a shared report base. An event's `utcTime` is in the framework's scale, while the
 * update result keeps Tessel times, so filling that record takes a conversion and not a plain
 * copy. The static asserts pin sizes and offsets, so a reordered or resized field stops the build.
 */
#pragma once

// Events of the update and rollback tasks, and their reports.

#include "product/events/common.h"
#include "product/reports/notify_ids.h"
#include "product/reports/report_event.h"

namespace product {

inline constexpr uint32_t kPatchOperationMessageClass = 0x8d32d939;
inline constexpr uint32_t kUpdateResultMessageClass = 0x16f08f2c;
inline constexpr uint32_t kUpdateResultMessageId = 0xce391e0f;

// Carries no serialization id itself: the alias below and the derived status event each supply
// one.
struct PatchEvent {
    uint32_t operation = 0;
    uint32_t status = 0;  ///< 0 to 6 in a status event.
    std::array<ozra::wstring_t, 3> texts;
    uint64_t fileTime = 0;
    uint64_t value = 0;
    uint64_t utcTime = 0;  ///< In the framework's scale.
};
static_assert(sizeof(PatchEvent) == 128 && offsetof(PatchEvent, texts) == 8 && offsetof(PatchEvent, fileTime) == 104 &&
              offsetof(PatchEvent, value) == 112 && offsetof(PatchEvent, utcTime) == 120);

using PatchOperationEvent = Tagged<PatchEvent, 0xbe1f4300>;

struct PatchStatusEvent : PatchEvent {
    static constexpr ozra::serid_t kSerId = 0x0f81a2d4;

    // Starts at 128, directly behind the base, which has no tail padding.
    std::array<uint32_t, 4> words = {};
};
static_assert(sizeof(PatchStatusEvent) == 144 && offsetof(PatchStatusEvent, words) == 128);

struct PatchOperationReportEvent : TesselRecord<PatchOperationReportEvent, 0x41e0bcff, ReportEventBase> {
    uint32_t operation = 0;
    uint32_t status = 0;
    std::array<ozra::wstring_t, 3> texts;
    // Half the width of the event's `fileTime`, so it cannot hold that value whole. It ends at
    // 164, and `value` is aligned up to 168.
    uint32_t fileTimeLow = 0;
    uint64_t value = 0;
    uint64_t utcTime = 0;
};
static_assert(sizeof(PatchOperationReportEvent) == 184 && offsetof(PatchOperationReportEvent, operation) == 56 &&
              offsetof(PatchOperationReportEvent, status) == 60 && offsetof(PatchOperationReportEvent, texts) == 64 &&
              offsetof(PatchOperationReportEvent, fileTimeLow) == 160 &&
              offsetof(PatchOperationReportEvent, value) == 168 && offsetof(PatchOperationReportEvent, utcTime) == 176);

/// Both times are in the Tessel scale.
struct UpdateResultReport : TesselRecord<UpdateResultReport, 0xc7ccdf52, ReportEventBase> {
    enNotifyIds eventId = eNotify_None;
    // Packed to sit at 60, directly behind the 4-byte id. Aligned normally it would move to 64,
    // and the record would grow from 128 to 136 bytes. Read and write it by value, since a
    // `uint64_t` pointer to it would be misaligned.
    [[gnu::packed]] uint64_t eventTime = 0;  ///< From the event's `utcTime`.
    std::array<TesselString, 3> texts;
    uint64_t patchTime = 0;  ///< From the event's `fileTime`.
    std::array<uint32_t, 4> words = {};
};
static_assert(sizeof(UpdateResultReport) == 128 && offsetof(UpdateResultReport, eventId) == 56 &&
              offsetof(UpdateResultReport, eventTime) == 60 && offsetof(UpdateResultReport, texts) == 68 &&
              offsetof(UpdateResultReport, patchTime) == 104 && offsetof(UpdateResultReport, words) == 112);

}  // namespace product
