#pragma once

// The settings of traffic processing. The module reads two of their words. The other fields, whose meaning is known
// only to the traffic-processing component, are named after their offsets.

#include "tessel/settings.h"
#include "tessel/string.h"
#include "tessel/vector.h"

namespace product {

inline constexpr const char* kTrafficMonitorSection = "TrafficMonitor";

enum class InvalidCertificateAction : uint32_t { kAllow = 0, kBlock = 1 };

struct TrafficMonitorPortEntry : TesselRecord<TrafficMonitorPortEntry, 0x9c4c0000> {
    uint32_t number = 0;
    uint16_t shortNumber = 0;
    TesselString text;
};
static_assert(sizeof(TrafficMonitorPortEntry) == 28 && offsetof(TrafficMonitorPortEntry, text) == 16);

struct TrafficMonitorNumberedPair : TesselRecord<TrafficMonitorNumberedPair, 0x9c4c0200> {
    uint32_t number = 0;
    TesselString first;
    TesselString second;
};
static_assert(sizeof(TrafficMonitorNumberedPair) == 36);

struct TrafficMonitorNumberedText : TesselRecord<TrafficMonitorNumberedText, 0x9c4c0300> {
    uint32_t number = 0;
    TesselString text;
};
static_assert(sizeof(TrafficMonitorNumberedText) == 24);

struct TrafficMonitorTextPair : TesselRecord<TrafficMonitorTextPair, 0x9c4c0500> {
    TesselString first;
    TesselString second;
};
static_assert(sizeof(TrafficMonitorTextPair) == 32);

struct TrafficMonitorSettings : TesselRecord<TrafficMonitorSettings, 0x9c4c5000, TaskSettingsBase> {
    uint32_t word48 = 1;
    uint32_t word52 = 0;
    TesselVector<TrafficMonitorPortEntry> list56;
    uint32_t word68 = 1;
    uint32_t word72 = 1;
    uint32_t word76 = 0;
    uint32_t word80 = 1;
    TesselString text84;
    TesselVector<TrafficMonitorNumberedPair> list96;
    TesselVector<TrafficMonitorNumberedText> list108;
    InvalidCertificateAction invalidCertificateAction = InvalidCertificateAction::kAllow;
    uint32_t exclusionsAllowed = 1;  ///< Whether a site that breaks under checking may be excluded from it.
    uint32_t word128 = 0;
    uint32_t word132 = 0;
    uint32_t word136 = 1;
    uint32_t word140 = 0;
    uint32_t word144 = 0;
    TesselVector<TrafficMonitorTextPair> list148;
};
static_assert(sizeof(TrafficMonitorSettings) == 160 && offsetof(TrafficMonitorSettings, list56) == 56 &&
              offsetof(TrafficMonitorSettings, text84) == 84 &&
              offsetof(TrafficMonitorSettings, invalidCertificateAction) == 120 &&
              offsetof(TrafficMonitorSettings, list148) == 148);

}  // namespace product
