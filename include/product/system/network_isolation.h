#pragma once

#include "product/reports/report_writer.h"
#include "product/subscription.h"

namespace product {

enum class IsolationInitiator : int64_t { kPrevention = -1, kMdr = 0, kTundra = 1, kAnvil = 2 };

struct NetworkIsolationEventInfo {
    uint32_t clientId = 0;
    IsolationInitiator initiatorId = IsolationInitiator::kMdr;
};
static_assert(sizeof(NetworkIsolationEventInfo) == 16);

/// The module tells its subscribers of each event and reports it, unless the MDR service caused it. A report that
/// cannot be written is only traced.
struct INetworkIsolationEvents : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x5c18226e;

    virtual ozra::result_t OZRA_CALL OnNetworkIsolationStarted(const NetworkIsolationEventInfo& info) = 0;
    virtual ozra::result_t OZRA_CALL OnNetworkIsolationStopped(const NetworkIsolationEventInfo& info) = 0;
};

/// The response component, implemented by the host.
struct INetworkIsolationEventSource : IBasicSubscription<INetworkIsolationEvents> {
    static constexpr ozra::iid_t kIid = 0x047b4555;
};

struct INetworkIsolationStateEvents : ozra::IObject {
    virtual ozra::result_t OZRA_CALL NetworkIsolationStateChanged(bool isolated) = 0;
};

struct INetworkIsolationStateSubscription : IBasicSubscription<INetworkIsolationStateEvents> {
    static constexpr ozra::iid_t kIid = 0x4ca74adb;
};

struct NetworkIsolationReport : ReportHeader {
    static constexpr ozra::serid_t kSerId = 0xab1039e5;

    uint32_t clientId = 0;
};
static_assert(offsetof(NetworkIsolationReport, clientId) == 24);

}  // namespace product
