#pragma once

// Stand-ins for the product's other components that the system services talk to. Set their members before use.

#include <map>

#include "common/subscriber_list.h"
#include "host/core/call_log.h"
#include "product/system/network_isolation.h"
#include "product/system/orbis.h"
#include "product/system/request_resolver.h"
#include "product/system/threat_info.h"
#include "product/system/trusted_time.h"

namespace host {

/// Keeps the serialization id of each request.
class AlertsSink : public ozra::Implements<product::IRequestResolver>, public CallLog<ozra::serid_t> {
public:
    ozra::result_t OZRA_CALL ResolveRequest(const product::TaskDescriptor& /*task*/,
                                            const ozra::anyptr_t& request) override {
        return Keep(request.serId);
    }
};

/// Keeps the argument of each call.
class NetworkSwitcher : public ozra::Implements<product::IOrbisNetworkSwitcher>,
                        public CallLog<std::optional<uint32_t>> {
public:
    ozra::result_t OZRA_CALL Execute() override { return Keep(std::nullopt); }
    ozra::result_t OZRA_CALL ExecuteWithArgument(uint32_t value) override { return Keep(value); }
};

class ResponseComponent
    : public BasicDispatcher<product::INetworkIsolationEvents, product::INetworkIsolationEventSource> {
public:
    using BasicDispatcher::ForEachSubscriber;
};

class Updater : public BasicDispatcher<product::ITaskStateEvents, product::ITaskStateEventSource,
                                       product::update::IBasesInfoFacade> {
public:
    using BasicDispatcher::ForEachSubscriber;

    ozra::result_t OZRA_CALL GetBasesDate(uint64_t* time) override {
        *time = basesDate;
        return basesDate != 0 ? ozra::sOk : ozra::eNotReady;
    }

    uint64_t basesDate = 0;
};

/// A component while it takes no listeners.
template <class Component, class Listener>
class RefusingListeners : public Component {
public:
    ozra::result_t OZRA_CALL Subscribe(Listener* /*listener*/) override { return ozra::eAccessDenied; }
};

class ThreatRecords : public ozra::Implements<product::ISystemInformation, product::IQBObjectService,
                                              product::app_ctrl::IApplicationStartLog> {
public:
    ozra::result_t OZRA_CALL GetOsVersion(ozra::string_t* version) override {
        *version = osVersion;
        return ozra::sOk;
    }
    ozra::result_t OZRA_CALL GetThreatInformation(uint64_t objectId, product::ThreatInformation* threat) override {
        return Find(threats, objectId, threat);
    }
    ozra::result_t OZRA_CALL GetApplicationStart(uint64_t startId,
                                                 product::app_ctrl::ApplicationStart* start) override {
        return Find(starts, startId, start);
    }

    ozra::string_t osVersion = "Windows";
    std::map<uint64_t, product::ThreatInformation> threats;
    std::map<uint64_t, product::app_ctrl::ApplicationStart> starts;

private:
    template <class Record>
    static ozra::result_t Find(const std::map<uint64_t, Record>& records, uint64_t id, Record* record) {
        if (!records.contains(id)) {
            return ozra::eNotFound;
        }
        *record = records.at(id);
        return ozra::sOk;
    }
};

}  // namespace host
