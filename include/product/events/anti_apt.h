#pragma once

// Events about the links to the Tundra targeted-attack platform, and their reports.

#include "product/events/common.h"
#include "product/reports/report_writer.h"
#include "tessel/record.h"

namespace product::Tundra {

enum class Subsystem : uint32_t { kConnection = 0, kManagement = 1, kNetworkIsolation = 2 };

struct LinkState {
    /// Connected, working or active; any other status is the opposite.
    static constexpr uint32_t kUp = 1;

    Subsystem subsystem = Subsystem::kConnection;
    uint32_t status = 0;
    ozra::result_t result = ozra::sOk;  ///< Explains the status.
};
static_assert(sizeof(LinkState) == 12);

struct SubsystemStatesEvent {
    static constexpr ozra::serid_t kSerId = 0x60c91a1e;

    uint64_t reserved = 0;
    ozra::wstring_t text;
    ozra::vector_t<LinkState> states;
};
static_assert(sizeof(SubsystemStatesEvent) == 56 && offsetof(SubsystemStatesEvent, text) == 8 &&
              offsetof(SubsystemStatesEvent, states) == 40);

struct ConnectionEvent {
    ozra::wstring_t firstText;
    ozra::wstring_t secondText;
};
static_assert(sizeof(ConnectionEvent) == 64);
using ConnectionEventA = Tagged<ConnectionEvent, 0xdc155f64>;
using ConnectionEventB = Tagged<ConnectionEvent, 0xfa635e7b>;

struct StateEvent {
    ozra::wstring_t text;
};
static_assert(sizeof(StateEvent) == 32);
using StateEventA = Tagged<StateEvent, 0x4f38db75>;
using StateEventB = Tagged<StateEvent, 0xbef1331b>;
using StateEventC = Tagged<StateEvent, 0x5b16a6f0>;
using StateEventD = Tagged<StateEvent, 0x636dc377>;
using StateEventE = Tagged<StateEvent, 0x1c934021>;

struct WrappedConnectionEvent {
    static constexpr ozra::serid_t kSerId = 0x0c8ba273;

    ozra::anyptr_t state;  ///< One of the five state events.
};
static_assert(sizeof(WrappedConnectionEvent) == 8);

struct TundraSubsystemDetails : TesselRecord<TundraSubsystemDetails, 0x479339a8> {
    TesselString text;
    uint32_t status = 0;
    ozra::result_t result = ozra::sOk;
};
static_assert(sizeof(TundraSubsystemDetails) == 28 && offsetof(TundraSubsystemDetails, text) == 8 &&
              offsetof(TundraSubsystemDetails, status) == 20 && offsetof(TundraSubsystemDetails, result) == 24);

struct TundraSubsystemReport : TesselRecord<TundraSubsystemReport, 0xd66ab399> {
    enNotifyIds eventId = eNotify_None;
    ReportLevel severity = ReportLevel::kNone;
    TundraSubsystemDetails details;
};
static_assert(sizeof(TundraSubsystemReport) == 44 && offsetof(TundraSubsystemReport, eventId) == 8 &&
              offsetof(TundraSubsystemReport, severity) == 12 && offsetof(TundraSubsystemReport, details) == 16);

/// A report that is a copy of its event.
template <class Event, ozra::serid_t kId>
struct EventCopyReport : TesselRecord<EventCopyReport<Event, kId>, kId> {
    Event event;
};

using TundraConnectionReportA = EventCopyReport<ConnectionEvent, 0x5ac22530>;
using TundraConnectionReportB = EventCopyReport<ConnectionEvent, 0x9608a0fb>;
static_assert(sizeof(TundraConnectionReportA) == 72 && offsetof(TundraConnectionReportA, event.firstText) == 8 &&
              offsetof(TundraConnectionReportA, event.secondText) == 40);

using TundraStateReportA = EventCopyReport<StateEvent, 0x4b119adc>;
using TundraStateReportB = EventCopyReport<StateEvent, 0x37a92efc>;
using TundraStateReportC = EventCopyReport<StateEvent, 0xf1f033a7>;
using TundraStateReportD = EventCopyReport<StateEvent, 0x632c83b3>;
using TundraStateReportE = EventCopyReport<StateEvent, 0xf0bd4107>;
static_assert(sizeof(TundraStateReportA) == 40 && offsetof(TundraStateReportA, event.text) == 8);

}  // namespace product::Tundra
