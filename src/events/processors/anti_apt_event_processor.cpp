/*
 * Turns events about the Tundra connection into reports, by two routes. Subsystem states are
 * compared with those kept in the key-value storage, and a notification goes out when a state
 * changed or the stored ones could not be read. Other known events, bare or wrapped, are copied
 * whole into the report type paired with theirs. The stored states must be read before the new
 * ones overwrite them. Failures of storage and of sending are traced, and Process still returns
 * success.
 */
#include "common/variant_conversions.h"
#include "events/processors/tessel_processor_base.h"
#include "ozra/storage.h"
#include "product/events/anti_apt.h"

namespace product {
namespace Tundra {
namespace {

struct Notification {
    enNotifyIds eventId;
    ReportLevel severity;
};

// The storage key identifies the remembered state between events, so a renamed key would no longer
// find the value stored under the old one.
struct Link {
    const char* storageKey;
    Notification up;        ///< When it was up before, or nothing is known.
    Notification restored;  ///< When it was down before.
    Notification down;
};

/// By subsystem.
constexpr Link kLinks[] = {
    {"TundraConnectionState",
     {eNotify_AntiAPT_TundraServerConnected, ReportLevel::kInfo},
     {eNotify_AntiAPT_TundraServerConnectionRestored, ReportLevel::kInfo},
     {eNotify_AntiAPT_TundraServerAnavailable, ReportLevel::kCritical}},
    {"TundraManagementState",
     {eNotify_AntiAPT_TundraTasksWorks, ReportLevel::kInfo},
     {eNotify_AntiAPT_TundraTasksWorks, ReportLevel::kInfo},
     {eNotify_AntiAPT_TundraTasksDoesntWork, ReportLevel::kInfo}},
    {"TundraNetworkIsolationState",
     {eNotify_AntiAPT_TundraNetworkIsolationActivated, ReportLevel::kWarning},
     {eNotify_AntiAPT_TundraNetworkIsolationActivated, ReportLevel::kWarning},
     {eNotify_AntiAPT_TundraNetworkIsolationDeactivated, ReportLevel::kWarning}},
};

/// Null for a subsystem that is not supported.
const Link* LinkOf(Subsystem subsystem) {
    // The subsystem's number is its row in kLinks, and GetTundraState relies on the same order in
    // reverse. A number past the last row, such as 3, gives null.
    const auto index = static_cast<size_t>(subsystem);
    return index < std::size(kLinks) ? &kLinks[index] : nullptr;
}

class AntiAptEventProcessor : public TesselProcessorBase<> {
public:
    explicit AntiAptEventProcessor(ozra::IServiceLocator* locator)
        : TesselProcessorBase(locator), storage_(ozra::GetInterface<ozra::IKeyValueStorage>(locator)) {}

    ozra::result_t OZRA_CALL Process(const TaskDescriptor& /*task*/, const ozra::anyptr_t& event) override {
        // A states event is handled alone. For a wrapped event the inner state is tested against
        // each type in turn, and an event that matches none sends nothing.
        if (const auto* states = EventIf<SubsystemStatesEvent>(event)) {
            ProcessStates(*states);
        } else if (const auto* wrapped = EventIf<WrappedConnectionEvent>(event)) {
            ForwardIf<StateEventA, TundraStateReportA>(wrapped->state);
            ForwardIf<StateEventB, TundraStateReportB>(wrapped->state);
            ForwardIf<StateEventC, TundraStateReportC>(wrapped->state);
            ForwardIf<StateEventD, TundraStateReportD>(wrapped->state);
            ForwardIf<StateEventE, TundraStateReportE>(wrapped->state);
        } else {
            ForwardIf<ConnectionEventA, TundraConnectionReportA>(event);
            ForwardIf<ConnectionEventB, TundraConnectionReportB>(event);
        }
        return ozra::sOk;
    }

private:
    template <class Event, class Report>
    void ForwardIf(const ozra::anyptr_t& event) const {
        // Does nothing for another type, which lets Process list the candidates one after another
        // without a switch.
        if (const auto* typed = EventIf<Event>(event)) {
            Report report;
            report.event = *typed;
            Send(report);
        }
    }

    void ProcessStates(const SubsystemStatesEvent& event) const {
        ozra::vector_t<LinkState> remembered;
        const bool known = ozra::Succeeded(GetTundraState(remembered));
        // Must follow the read above: stored first, the new states would be compared with
        // themselves and no change would show. It must not wait for the reports either, as it does
        // not depend on them.
        SetTundraState(event.states);

        for (const LinkState& state : event.states) {
            OZRA_TRACE(Tracer(), kFlow) << "Process message from Tundra, subsystem = " << state.subsystem
                                        << " status = " << state.status
                                        << " reason = " << ozra::trace::FormatHex{state.result};
            // The comparison is with the states before this event. If a subsystem occurs twice in
            // it, both entries are compared with the same old state, and the later one is what
            // stays stored.
            const auto before = std::ranges::find(remembered, state.subsystem, &LinkState::subsystem);
            // With nothing remembered the link counts as up before, so a first report of it being
            // up says connected and not restored.
            const uint32_t previous = before == remembered.end() ? LinkState::kUp : before->status;
            const Link* link = LinkOf(state.subsystem);
            OZRA_TRACE(Tracer(), kFlow) << "Process message from Tundra, states for subsystem = " << state.subsystem
                                        << " previous state = " << previous << " current state = " << state.status
                                        << " subsystem is " << (link ? "supported" : "not supported");
            // Remembered down and now up sends the restored notification, up to down sends the
            // down one, and up to up sends nothing. After a failed read, an unchanged state is
            // reported as well.
            if (link && (!known || previous != state.status)) {
                const Notification& whenUp = previous == LinkState::kUp ? link->up : link->restored;
                // Any status other than kUp counts as down.
                ReportState(state.status == LinkState::kUp ? whenUp : link->down, state, event.text);
            }
        }
    }

    void ReportState(const Notification& notification, const LinkState& state, const ozra::wstring_t& text) const {
        TundraSubsystemReport report;
        report.eventId = notification.eventId;
        report.severity = notification.severity;
        report.details.text = TesselString::FromNative(text);
        report.details.status = state.status;
        report.details.result = state.result;
        OZRA_TRACE(Tracer(), kFlow) << "Process message from Tundra, send report event for subsystem = "
                                    << state.subsystem << " event id = " << report.eventId
                                    << " severity = " << report.severity << " status = " << state.status
                                    << " result = " << ozra::trace::FormatHex{state.result};
        Send(report);
    }

    /// What was read before a failure stays in `states`.
    ozra::result_t GetTundraState(ozra::vector_t<LinkState>& states) const try {
        for (const Link& link : kLinks) {
            // Preset with a number, so that the conversion below has a 32-bit value to start from.
            ozra::variant_t value = uint32_t{0};
            OZRA_CHECK_RESULT(storage_->GetValue(link.storageKey, &value, 0));
            // The distance from the start of the table is the row number, which LinkOf turns back
            // into the same row.
            states.push_back({static_cast<Subsystem>(&link - kLinks), VariantToUInt32(value)});
        }
        return ozra::sOk;
    } catch (const std::exception&) {
        // The failure code is what makes ProcessStates treat the past as unknown.
        return ozra::ManageException(Tracer(), "product::Tundra::`anonymous-namespace'::GetTundraState");
    }

    void SetTundraState(std::span<const LinkState> states) const try {
        for (const LinkState& state : states) {
            if (const Link* link = LinkOf(state.subsystem)) {
                // A failed write ends the loop. States not yet written keep their older value, and
                // the next event is compared with that.
                OZRA_CHECK_RESULT(storage_->SetValue(link->storageKey, state.status, 0));
            }
        }
    } catch (const std::exception&) {
        ozra::ManageException(Tracer(), "product::Tundra::`anonymous-namespace'::SetTundraState");
    }

    // Failure is only traced, so one report that cannot be sent does not hold back those that
    // follow.
    void Send(cSerObj& report) const {
        if (ozra::Failed(SendReport(Channel(), report))) {
            OZRA_TRACE(Tracer(), kWarning) << "send report message about connection status failed";
        }
    }

    ozra::intrusive_ptr<ozra::IKeyValueStorage> storage_;
};

}  // namespace
}  // namespace Tundra

ozra::intrusive_ptr<ITaskEventProcessor> CreateAntiAptEventProcessor(ozra::IServiceLocator* locator) {
    return ozra::MakeObject<Tundra::AntiAptEventProcessor>(locator);
}

}  // namespace product
