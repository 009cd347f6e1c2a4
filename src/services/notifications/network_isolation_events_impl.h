#pragma once

#include "common/subscriber_list.h"
#include "product/system/network_isolation.h"

namespace product {

class NetworkIsolationEventsForwarder;

class NetworkIsolationEventsImpl
    : public BasicDispatcher<INetworkIsolationStateEvents, INetworkIsolationStateSubscription, INetworkIsolationEvents>,
      public ozra::LocatorBoundBase {
public:
    explicit NetworkIsolationEventsImpl(ozra::IServiceLocator* locator);
    ~NetworkIsolationEventsImpl();

    ozra::result_t OZRA_CALL OnNetworkIsolationStarted(const NetworkIsolationEventInfo& info) override;
    ozra::result_t OZRA_CALL OnNetworkIsolationStopped(const NetworkIsolationEventInfo& info) override;

private:
    ozra::result_t OnEvent(const char* operation, bool isolated, const NetworkIsolationEventInfo& info);
    void CallNetworkIsolationStateChanged(bool isolated);
    void WriteReportEvent(bool isolated, const NetworkIsolationEventInfo& info) const;

    ozra::intrusive_ptr<NetworkIsolationEventsForwarder> m_networkIsolationEventsSubscriber;
    ozra::intrusive_ptr<IReportWriter> reportWriter_;
    ozra::intrusive_ptr<INetworkIsolationEventSource> source_;
};

}  // namespace product
