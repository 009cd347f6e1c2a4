#include "services/cloud/orbis_info_provider_async_impl.h"

#include "common/subscriber_list.h"

namespace product::app_ctrl {
namespace {

using namespace ozra;

constexpr const char* kRequest = "product::app_ctrl::OrbisInfoProviderAsyncImpl::RequestOrbisInfo";

class EventNotifier : public BasicDispatcher<IOrbisInfoEvents, IOrbisInfoEventsSubscription, IOrbisInfoEvents> {
public:
    result_t OZRA_CALL OnModuleInfo(const uint64_t& moduleId, const OrbisModuleInfo& info) override {
        ForEachSubscriber([&](IOrbisInfoEvents& subscriber) { subscriber.OnModuleInfo(moduleId, info); });
        return sOk;
    }
    result_t OZRA_CALL OnModuleInfoError(const uint64_t& moduleId, result_t error) override {
        ForEachSubscriber([&](IOrbisInfoEvents& subscriber) { subscriber.OnModuleInfoError(moduleId, error); });
        return sOk;
    }
};

class RequestCallback : public Implements<IOrbisModuleInfoCallback>, public LocatorBoundBase {
public:
    RequestCallback(IServiceLocator* locator, uint64_t moduleId, intrusive_ptr<IOrbisInfoEvents> events)
        : LocatorBoundBase(locator), moduleId_(moduleId), events_(std::move(events)) {}

    result_t OZRA_CALL OnModuleInfo(const OrbisModuleInfo& answer) override {
        OrbisModuleInfo info;
        try {
            info = answer;
        } catch (const std::exception&) {
            return ManageException(Tracer());
        }
        if (info.status > OrbisModuleInfo::kLastStatus) {
            info.status = OrbisModuleInfo::kUnknownStatus;
        }
        if (info.details.kind > OrbisModuleInfo::kLastKind) {
            info.details.kind = OrbisModuleInfo::kUnknownKind;
        }
        return events_->OnModuleInfo(moduleId_, info);
    }

    result_t OZRA_CALL OnError(result_t error) override { return events_->OnModuleInfoError(moduleId_, error); }

private:
    const uint64_t moduleId_;
    const intrusive_ptr<IOrbisInfoEvents> events_;
};

}  // namespace

OrbisInfoProviderAsyncImpl::OrbisInfoProviderAsyncImpl(IServiceLocator* locator)
    : LocatorBoundBase(locator), notifier_(MakeObject<EventNotifier>()) {}

result_t OrbisInfoProviderAsyncImpl::RequestOrbisInfo(const vector_t<uint64_t>& moduleIds) try {
    const auto service = GetInterface<IOrbisModuleInfoService>(Locator());
    const auto events = query_interface_cast<IOrbisInfoEvents>(notifier_.get());
    for (const uint64_t id : moduleIds) {
        if (const result_t result =
                service->RequestModuleInfo(id, MakeObject<RequestCallback>(Locator(), id, events).get());
            Failed(result)) {
            OZRA_TRACE(Tracer(), kFlow) << kRequest << ": Cannot get module orbis info, id=" << static_cast<int64_t>(id)
                                        << ", error=" << trace::FormatHex{result};
        }
    }
    return sOk;
} catch (const std::exception&) {
    return ManageExceptionWithLocator(Locator(), kRequest);
}

}  // namespace product::app_ctrl
