#pragma once

// Events of the connector to the Tundra detection and response platform, and their reports. Event texts are UTF-8.

#include "product/events/common.h"
#include "product/reports/report_writer.h"

namespace product {

struct ConnectorConnectedEvent {
    static constexpr ozra::serid_t kSerId = 0x64f610d2;

    std::optional<ozra::string_t> text;
};
static_assert(sizeof(ConnectorConnectedEvent) == 36);

struct ConnectorFailedEvent {
    static constexpr ozra::serid_t kSerId = 0xcb53c02b;
    enum class Reason : uint32_t { kConnection = 0, kServerCertificate = 1, kAgentCertificate = 2 };

    Reason reason = Reason::kConnection;
    std::optional<ozra::string_t> text;
};
static_assert(sizeof(ConnectorFailedEvent) == 40);

struct AgentCertificateEvent {
    static constexpr ozra::serid_t kSerId = 0x10c8c5f6;

    uint32_t kind = 0;  ///< 0 or 1; it becomes the report's flag.
};
static_assert(sizeof(AgentCertificateEvent) == 4);

/// Only wakes the subscribers of the state relay.
using ConnectorStateNotice = Tagged<UnreadEvent, 0x7070304f>;

using TundraConnectorErrorReport = Tagged<TextReport, 0xe179f8dd>;
using TundraConnectorServerCertificateReport = Tagged<TextReport, 0xf04f3d47>;
using TundraConnectorConnectedReport = Tagged<TextReport, 0x07d27005>;

struct TundraConnectorAgentCertificateReport : TextReport {
    static constexpr ozra::serid_t kSerId = 0x69e2a7c0;

    uint32_t flag = 0;
};
static_assert(sizeof(TundraConnectorAgentCertificateReport) == 64 &&
              offsetof(TundraConnectorAgentCertificateReport, flag) == 56);

}  // namespace product
