#pragma once

// The services to which the event processors hand things besides their reports.

#include <atomic>
#include <map>
#include <set>
#include <string>

#include "host/events/report_service.h"
#include "product/events/cloud_control.h"
#include "product/events/file_integrity_monitor.h"
#include "product/events/firewall.h"
#include "product/events/ids.h"
#include "product/events/log_inspector.h"
#include "product/events/prevention.h"
#include "product/events/quarantine.h"
#include "product/events/web_av.h"
#include "product/events/web_control.h"
#include "product/events/yara.h"

namespace host {

using ozra::result_t;

/// A service that keeps an `Item` for each call.
template <class Interface, class Item>
struct Consumer : ozra::Implements<Interface>, CallLog<Item> {};

struct IdsAddressSink : Consumer<product::IIdsAddressSink, std::optional<product::NetworkAddress>> {
    result_t OZRA_CALL OnAddress(const std::optional<product::NetworkAddress>& address) override {
        return Keep(address);
    }
};

struct DetectCodeSink : Consumer<product::webav::IDetectCodeSink, uint32_t> {
    result_t OZRA_CALL OnDetect(uint32_t code) override { return Keep(code); }
};

struct ComplaintReporter : Consumer<product::IComplaintReporter, WrittenReport> {
    result_t OZRA_CALL WriteComplaint(const ozra::owned_anyptr_t& report) override { return Keep({report, {}}); }
};

struct TextMessageSink : Consumer<product::ITextMessageSink, ozra::string_t> {
    result_t OZRA_CALL OnText(const ozra::string_t& utf8) override { return Keep(utf8); }
};

struct FileChangeSink : Consumer<product::IFileChangeSink, product::FileChangeInfo> {
    result_t OZRA_CALL OnFileChange(const product::FileChangeInfo& change) override { return Keep(change); }
};

struct YaraScanResultSink : Consumer<product::IYaraScanResultSink, product::YaraScanResult> {
    result_t OZRA_CALL OnScanResult(const product::YaraScanResult& result) override { return Keep(result); }
};

struct FirewallConnectionSink : Consumer<product::IFirewallConnectionSink, product::FirewallConnectionInfo> {
    result_t OZRA_CALL OnConnection(const product::FirewallConnectionInfo& connection) override {
        return Keep(connection);
    }
};

/// Keeps the slot of each call and the address of its event.
struct CasbEventListener : Consumer<product::ICasbEventListener, std::pair<int, const void*>> {
    result_t OZRA_CALL OnServiceEvent(const product::CasbServiceEvent& event) override { return Keep({3, &event}); }
    result_t OZRA_CALL OnServiceTextEvent(const product::CasbServiceTextEvent& event) override {
        return Keep({4, &event});
    }
    result_t OZRA_CALL OnFirstNotice(const product::UnreadEvent& event) override { return Keep({5, &event}); }
    result_t OZRA_CALL OnSecondNotice(const product::UnreadEvent& event) override { return Keep({6, &event}); }
    result_t OZRA_CALL OnThirdNotice(const product::UnreadEvent& event) override { return Keep({7, &event}); }
};

/// Keeps the kind and flags of each request.
struct RebootRequests : ozra::Implements<product::IRebootRequestService, product::IRebootRequest>,
                        CallLog<std::pair<uint32_t, uint32_t>> {
    /// It is served as the service only; the request interface has no id.
    static constexpr std::array<ozra::iid_t, 1> InterfaceIds() noexcept {
        return {product::IRebootRequestService::kIid};
    }

    result_t OZRA_CALL GetRebootRequest(product::IRebootRequest** request) override {
        AddRef();
        *request = this;
        return ozra::sOk;
    }
    result_t OZRA_CALL RequestRestart(uint32_t kind, uint32_t flags) override { return Keep({kind, flags}); }
};

/// Fill the set before events are published.
struct Features : ozra::Implements<product::IFeatureQuery> {
    result_t OZRA_CALL IsInstalled(const char* feature, bool* result) override {
        OZRA_RETURN_IF_FAILED(answer_.load());
        *result = installed.contains(feature);
        return ozra::sOk;
    }

    /// What the query answers from now on, in place of whether a feature is there, when it is a failure.
    void AnswerWith(result_t result) { answer_ = result; }

    std::set<std::string> installed;

private:
    std::atomic<result_t> answer_ = ozra::sOk;
};

/// Fill the maps before events are published.
struct CloudServiceNames : ozra::Implements<product::ICloudServiceLocalizedInfoProvider> {
    using Names = std::map<uint32_t, ozra::wstring_t>;

    result_t OZRA_CALL GetGroupName(uint32_t id, ozra::wstring_t* name) override { return Find(groups, id, name); }
    result_t OZRA_CALL GetServiceName(uint32_t id, ozra::wstring_t* name) override { return Find(services, id, name); }

    result_t Find(const Names& names, uint32_t id, ozra::wstring_t* name) const {
        OZRA_RETURN_IF_FAILED(answer_.load());
        if (!names.contains(id)) {
            return ozra::eNotFound;
        }
        *name = names.at(id);
        return ozra::sOk;
    }

    /// What every name answers from now on, when it is a failure.
    void AnswerWith(result_t result) { answer_ = result; }

    Names groups;
    Names services;

private:
    std::atomic<result_t> answer_ = ozra::sOk;
};

/// Reports go through the Tessel object that it is given.
class ReportSender : public ozra::Implements<product::ReportMessageSender> {
public:
    explicit ReportSender(TesselObject* object) : object_(object) {}

    result_t OZRA_CALL GetTesselObject(TesselObject** object) override {
        *object = object_;
        return ozra::sOk;
    }

private:
    TesselObject* object_;
};

}  // namespace host
