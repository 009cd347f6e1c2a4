#include "services/system/external_trusted_time_provider_impl.h"

#include <algorithm>

#include "common/event_forwarder.h"
#include "platform/checks.h"
#include "platform/datetime.h"

namespace product {
namespace {

using namespace ozra;

constexpr const char* kClass = "product::ExternalTrustedTimeProviderImpl::";

bool ChangesTheBases(std::string_view taskType, const TaskStateValue& value) noexcept {
    constexpr uint32_t kCompleted = 6;
    constexpr uint32_t kFirstChangingDetail = 2;
    constexpr uint32_t kSecondChangingDetail = 3;
    return (taskType == "rollback" || taskType == "updater") &&
           (value.state == kCompleted || value.detail == kFirstChangingDetail || value.detail == kSecondChangingDetail);
}

/// "2024/03/05 07:08:09". A time that has no calendar form must not fail the request for the sake of a trace.
wstring_t FormatWithSlashes(uint64_t time) {
    wstring_t text = FormatDateTime(time <= INT64_MAX ? time : datetime::kInvalidTime);
    std::replace(text.begin(), text.end(), u'-', u'/');
    return text;
}

}  // namespace

class ExternalTrustedTimeProviderImpl::Listener
    : public EventForwarder<ITaskStateEvents, ExternalTrustedTimeProviderImpl> {
public:
    using EventForwarder::EventForwarder;

    result_t OZRA_CALL OnTaskStateChanged(void* /*source*/, const TaskStateSubject& task,
                                          const TaskStateValue& /*oldState*/, const TaskStateValue& newState) override {
        return Forward([&](ExternalTrustedTimeProviderImpl& provider) {
            return provider.OnTaskStateChanged({task.type, task.typeLength}, newState);
        });
    }
};

ExternalTrustedTimeProviderImpl::ExternalTrustedTimeProviderImpl(IServiceLocator* locator)
    : ServiceLocatorHolder(locator),
      bases_(GetInterface<update::IBasesInfoFacade>(locator)),
      listener_(MakeObject<Listener>(Tracer(), *this)) {
    OZRA_CHECK_RESULT_MSG(SubscribeForwarder(locator, source_, *listener_), kClass,
                          "ExternalTrustedTimeProviderImpl Cannot subscribe to ITaskStateEvents");
}

ExternalTrustedTimeProviderImpl::~ExternalTrustedTimeProviderImpl() {
    source_->Unsubscribe(listener_.get());
    listener_->Detach();
}

result_t ExternalTrustedTimeProviderImpl::GetLastKnownTrustedTimeUtc(uint64_t* time) try {
    if (!time) {
        return eInvalidArgument;
    }
    const ozra::sync::Hold lock(lock_);
    const bool fromCache = cached_.has_value();
    if (!fromCache) {
        uint64_t newTrustedTime = 0;
        OZRA_RETURN_IF_FAILED(OZRA_TRACE_IF_FAILED(Tracer(), ReadTrustedTime(newTrustedTime)));
        cached_ = newTrustedTime;
    }
    OZRA_TRACE(Tracer(), kFlow) << kClass
                                << "GetLastKnownTrustedTimeUtc trustedTimeUtc = " << FormatWithSlashes(*cached_)
                                << ", from cache (" << (fromCache ? "yes" : "no") << ")";
    *time = *cached_;
    return sOk;
} catch (const std::exception&) {
    return ManageException(Tracer());
}

result_t ExternalTrustedTimeProviderImpl::ReadTrustedTime(uint64_t& time) const {
    const result_t result = bases_->GetBasesDate(&time);
    if (Failed(result)) {
        OZRA_TRACE(Tracer(), kError) << kClass << "ReadTrustedTime update::IBasesInfoFacade::GetBasesDate error = "
                                     << trace::FormatHex{result};
    }
    return result;
}

result_t ExternalTrustedTimeProviderImpl::OnTaskStateChanged(std::string_view taskType, const TaskStateValue& state) {
    if (ChangesTheBases(taskType, state)) {
        const ozra::sync::Hold lock(lock_);
        cached_.reset();
        OZRA_TRACE(Tracer(), kFlow) << kClass << "OnTaskStateChanged trusted time cache was reset";
    }
    return sOk;
}

}  // namespace product
