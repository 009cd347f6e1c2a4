#include "services/notifications/network_isolation_events_impl.h"

#include "common/event_forwarder.h"
#include "common/reports.h"
#include "platform/checks.h"

#define TAG(operation) u"net_isolation\tproduct::NetworkIsolationEventsImpl::" operation

namespace product {

using namespace ozra;

namespace {

constexpr auto kConstructor = TAG("NetworkIsolationEventsImpl: ");
constexpr auto kDestructor = TAG("~NetworkIsolationEventsImpl: ");
constexpr auto kWriteReport = TAG("WriteReportEvent: ");

std::optional<TaskTypeId> ReportedAs(IsolationInitiator initiator) noexcept {
    switch (initiator) {
        case IsolationInitiator::kTundra:
            return TaskTypeId::kTundra;
        case IsolationInitiator::kAnvil:
            return TaskTypeId::kAnvil;
        case IsolationInitiator::kPrevention:
            return TaskTypeId::kPrevention;
        default:
            return std::nullopt;
    }
}

}  // namespace

class NetworkIsolationEventsForwarder : public EventForwarder<INetworkIsolationEvents, INetworkIsolationEvents> {
public:
    using EventForwarder::EventForwarder;

    result_t OZRA_CALL OnNetworkIsolationStarted(const NetworkIsolationEventInfo& info) override {
        return Forward([&](INetworkIsolationEvents& target) { return target.OnNetworkIsolationStarted(info); });
    }
    result_t OZRA_CALL OnNetworkIsolationStopped(const NetworkIsolationEventInfo& info) override {
        return Forward([&](INetworkIsolationEvents& target) { return target.OnNetworkIsolationStopped(info); });
    }
};

NetworkIsolationEventsImpl::NetworkIsolationEventsImpl(IServiceLocator* locator) : LocatorBoundBase(locator) {
    const TraceScope scope(Tracer(), kConstructor);
    reportWriter_ = GetInterface<IReportWriter>(locator);
    m_networkIsolationEventsSubscriber = MakeObject<NetworkIsolationEventsForwarder>(Tracer(), *this);
    OZRA_CHECK_RESULT_MSG(SubscribeForwarder(locator, source_, *m_networkIsolationEventsSubscriber), kConstructor,
                          "Cannot subscribe ::antimalware::xdr::response::INetworkIsolationEvents");
}

NetworkIsolationEventsImpl::~NetworkIsolationEventsImpl() {
    // Not a TraceScope, which copies its name and so could throw.
    OZRA_TRACE(Tracer(), kFlow) << kDestructor << " begin";
    if (Failed(source_->Unsubscribe(m_networkIsolationEventsSubscriber.get()))) {
        OZRA_TRACE(Tracer(), kError) << kDestructor << "m_networkIsolationEventsSubscriber.Unsubscribe failed";
    }
    m_networkIsolationEventsSubscriber->Detach();
    OZRA_TRACE(Tracer(), kFlow) << kDestructor << " end";
}

result_t NetworkIsolationEventsImpl::OnNetworkIsolationStarted(const NetworkIsolationEventInfo& info) {
    return OnEvent("OnNetworkIsolationStarted", true, info);
}

result_t NetworkIsolationEventsImpl::OnNetworkIsolationStopped(const NetworkIsolationEventInfo& info) {
    return OnEvent("OnNetworkIsolationStopped", false, info);
}

result_t NetworkIsolationEventsImpl::OnEvent(const char* operation, bool isolated,
                                             const NetworkIsolationEventInfo& info) {
    OZRA_TRACE(Tracer(), kFlow) << TAG("") << operation << ": clientId = " << info.clientId
                                << ", initiatorId = " << info.initiatorId;
    CallNetworkIsolationStateChanged(isolated);
    WriteReportEvent(isolated, info);
    return sOk;
}

void NetworkIsolationEventsImpl::CallNetworkIsolationStateChanged(bool isolated) try {
    ForEachSubscriber(
        [isolated](INetworkIsolationStateEvents& subscriber) { subscriber.NetworkIsolationStateChanged(isolated); });
} catch (...) {
    ManageException(Tracer(), TAG("CallNetworkIsolationStateChanged: "));
}

void NetworkIsolationEventsImpl::WriteReportEvent(bool isolated, const NetworkIsolationEventInfo& info) const try {
    if (info.initiatorId == IsolationInitiator::kMdr) {
        OZRA_TRACE(Tracer(), kWarning) << kWriteReport << "initiatorId = mdr, do nothing";
        return;
    }
    const std::optional<TaskTypeId> taskType = ReportedAs(info.initiatorId);
    if (!taskType) {
        OZRA_TRACE(Tracer(), kWarning) << kWriteReport << "unexpected initiatorId = " << info.initiatorId
                                       << ", do nothing";
        return;
    }

    auto report = MakeReport<NetworkIsolationReport>(
        isolated ? eNotify_NetworkIsolationStarted : eNotify_NetworkIsolationStopped, ReportLevel::kWarning, *taskType);
    report.clientId = info.clientId;
    const owned_anyptr_t copy = CopyForHost(Locator(), report);
    if (info.initiatorId == IsolationInitiator::kPrevention) {
        OZRA_CHECK_RESULT(reportWriter_->Write(copy));
    } else {
        NotificationOptions options;
        GetInterface<IEventNotifier>(Locator())->GetNotificationOptions(report.taskTypeId, report.level, report.eventId,
                                                                        &options);
        options.balloon = true;
        OZRA_CHECK_RESULT(reportWriter_->WriteWithOptions(copy, options));
    }
    OZRA_TRACE(Tracer(), kFlow) << kWriteReport << "Reporting Ok";
} catch (const std::exception&) {
    ManageException(Tracer(), kWriteReport);
}

}  // namespace product
