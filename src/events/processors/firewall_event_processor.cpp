/*
 * Turns each firewall event into two outputs: a connection summary for a sink and a report record
 * sent over the channel. ProcessEvent fills the record, delivers the summary and then sends the
 * record, so a failure in the summary, such as a missing sink, leaves the record unsent. Fill may
 * leave a record partly filled, while the summary is built from the event itself and is unaffected
 * by that.
 */
#include "common/process_lookup.h"
#include "common/well_formed_utf8.h"
#include "events/processors/tessel_processor_base.h"
#include "product/events/firewall.h"

namespace product {
namespace {

/// By rule type.
constexpr uint32_t kRuleKinds[] = {2, 1};
/// Hop-by-hop options, ICMP, IP in IP, TCP, UDP and ICMPv6.
constexpr uint32_t kKnownProtocols[] = {0, 1, 4, 6, 17, 58};
constexpr uint32_t kFlaggedAction = 32;

// An unknown family counts as IPv6 in the report and as IPv4 in the summary.
NetworkAddressRecord AddressRecordOf(const NetworkAddress& address) {
    return address.family == AddressFamily::kIPv4 ? NetworkAddressRecord(AsIPv4(address.address))
                                                  : NetworkAddressRecord(address.address);
}

// Only the IPv6 branch sets family; otherwise the endpoint keeps the value it was created with.
FirewallEndpoint EndpointOf(const NetworkAddress& address, uint16_t port) {
    FirewallEndpoint endpoint;
    if (address.family == AddressFamily::kIPv6) {
        endpoint.v6 = {{address.address.low, address.address.high}, 0, port};
        endpoint.family = AddressFamily::kIPv6;
    } else {
        endpoint.v4 = {AsIPv4(address.address).value, port};
    }
    return endpoint;
}

class FirewallEventProcessor : public OneEventProcessor<FirewallEventProcessor, FirewallEvent> {
public:
    using OneEventProcessor::OneEventProcessor;

    ozra::result_t ProcessEvent(const FirewallEvent* event) const {
        FirewallReportEvent report;
        Fill(report, *event);
        Summarise(*event);
        return SendReport(Channel(), report);
    }

private:
    /// Stops at a rule type or protocol that it does not know; the record is sent all the same.
    void Fill(FirewallReportEvent& report, const FirewallEvent& event) const {
        // The texts are copied before the checks, so they reach the report even when Fill stops
        // early.
        report.firstText = TesselString::FromNative(event.firstText);
        report.secondText = TesselString::FromNative(event.secondText);
        // Keeps the index inside the table: type 0 maps to 2, type 1 to 1, and type 2 or above
        // stops here with ruleKind untouched.
        if (event.ruleType >= std::size(kRuleKinds)) {
            OZRA_TRACE(Tracer(), kWarning) << "Unknown Firewall rule type: " << event.ruleType;
            return;
        }
        report.ruleKind = kRuleKinds[event.ruleType];
        // Tested before the cast below, at full width: 262 would narrow to 6 and pass for TCP.
        if (std::ranges::count(kKnownProtocols, event.protocol) == 0) {
            OZRA_TRACE(Tracer(), kWarning) << "Unknown Network protocol: " << event.protocol;
            return;
        }
        report.protocol = static_cast<uint8_t>(event.protocol);

        // Any nonzero value sets the bit, so the source flags need not be exactly 1: 2 and 0 give
        // kFirstFlag alone.
        report.flags = (event.firstFlag != 0 ? FirewallReportEvent::kFirstFlag : 0) |
                       (event.secondFlag != 0 ? FirewallReportEvent::kSecondFlag : 0);
        report.componentName = TesselString::FromNative("firewall");
        report.value = event.value;
        report.firstWord = event.firstWord;
        report.secondWord = event.secondWord;
        report.thirdWord = event.thirdWord;
        report.action = event.action;
        report.firstByte = event.firstByte;
        report.secondByte = event.secondByte;
        report.thirdByte = event.thirdByte;
        report.portA = event.portA;
        report.portB = event.portB;
        report.addressA = AddressRecordOf(event.addressA);
        report.addressB = AddressRecordOf(event.addressB);
    }

    void Summarise(const FirewallEvent& event) const {
        ozra::intrusive_ptr<IFirewallConnectionSink> sink;
        OZRA_CHECK_RESULT(ozra::QueryService(Locator(), sink));

        FirewallConnectionInfo info;
        info.endpointA = EndpointOf(event.addressA, event.portA);
        info.endpointB = EndpointOf(event.addressB, event.portB);
        info.protocol = event.protocol;
        // Neither 0 nor UINT32_MAX is looked up; processValue and its kind then keep their
        // defaults.
        if (event.pid != 0 && event.pid != UINT32_MAX) {
            info.processValue = UniqueIdOf(event.pid);
            info.processValueKind = 1;
        }
        info.text = ToWellFormedUtf8(event.firstText);
        info.flag = event.action == kFlaggedAction;
        sink->OnConnection(info);
    }

    // Throws when the monitor is missing or gives no id, which through Summarise also keeps the
    // report from being sent.
    uint64_t UniqueIdOf(uint32_t pid) const {
        ozra::intrusive_ptr<IProcessMonitor> monitor;
        OZRA_CHECK_RESULT(ozra::QueryService(Locator(), monitor));
        uint64_t id = 0;
        OZRA_CHECK_RESULT(ProcessByPid(*monitor, pid)->GetUniqueId(&id));
        return id;
    }
};

}  // namespace

ozra::intrusive_ptr<ITaskEventProcessor> CreateFirewallEventProcessor(ozra::IServiceLocator* locator) {
    return ozra::MakeObject<FirewallEventProcessor>(locator);
}

}  // namespace product
