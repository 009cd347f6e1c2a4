/*
 * Reports the use of cloud services and passes the same events on to a listener. Process picks the
 * handling by the event's serialization id. The two service events become reports with readable
 * service and group names, and the listener hears of them only after the report was sent; the
 * notices go to the listener alone. Failed calls throw, and Process turns the exception into a
 * result code.
 */
#include "events/processors/tessel_processor_base.h"
#include "product/events/cloud_control.h"

namespace product {
namespace {

using NameProvider = ICloudServiceLocalizedInfoProvider;

/// An id that the provider does not know is named by `prefix` and its number.
TesselString LocalizedName(NameProvider& provider, decltype(&NameProvider::GetGroupName) getName, const char* prefix,
                           uint32_t id) {
    ozra::wstring_t name;
    // Only an unknown id gets the fallback; any other failure throws. With the prefix "Service-",
    // an unknown id 7 becomes "Service-7".
    if (const ozra::result_t result = (provider.*getName)(id, &name); result == ozra::eNotFound) {
        // Drops anything the failed call may have left, so that the text starts with the prefix.
        name.clear();
        ozra::text::TextWriter(name) << prefix << id;
    } else {
        OZRA_CHECK_RESULT(result);
    }
    return TesselString::FromNative(name);
}

class CasbEventProcessor : public TesselProcessorBase<ITesselObjectProvider> {
public:
    // The services are fetched here, so a missing one shows when the processor is created and not
    // at the first event.
    explicit CasbEventProcessor(ozra::IServiceLocator* locator)
        : TesselProcessorBase(locator),
          names_(ozra::GetInterface<NameProvider>(locator)),
          listener_(ozra::GetInterface<ICasbEventListener>(locator)),
          channel_(Channel()) {}

    ozra::result_t OZRA_CALL Process(const TaskDescriptor& /*task*/, const ozra::anyptr_t& event) override try {
        switch (event.serId) {
            case CasbServiceEvent::kSerId:
                ProcessEvent(EventAs<CasbServiceEvent>(event));
                break;
            case CasbServiceTextEvent::kSerId:
                ProcessEvent(EventAs<CasbServiceTextEvent>(event));
                break;
            // Both ids lead to the same listener call.
            case CasbFirstNotice::kSerId:
            case CasbFirstNoticeVariant::kSerId:
                OZRA_CHECK_RESULT(listener_->OnFirstNotice(EventWithLayout<UnreadEvent>(event)));
                break;
            case CasbSecondNotice::kSerId:
                OZRA_CHECK_RESULT(listener_->OnSecondNotice(EventWithLayout<UnreadEvent>(event)));
                break;
            case CasbThirdNotice::kSerId:
                OZRA_CHECK_RESULT(listener_->OnThirdNotice(EventWithLayout<UnreadEvent>(event)));
                break;
            default:
                OZRA_TRACE(Tracer(), kError)
                    << "cloud_ctrl\tCasbEventProcessor: Unknown event type with serid " << event.serId;
                // Returned directly, without an exception, so the caller can tell an unknown event
                // from a failed one.
                return ozra::eNotSupported;
        }
        return ozra::sOk;
    } catch (const std::exception&) {
        return ozra::ManageException(Tracer());
    }

private:
    void ProcessEvent(const CasbServiceEvent& event) const {
        CasbReportEvent report;
        report.use = ServiceUseOf(event, event.value);
        // Sent before the listener is called: if sending fails, the exception skips the listener.
        OZRA_CHECK_RESULT(SendReport(channel_, report));
        OZRA_CHECK_RESULT(listener_->OnServiceEvent(event));
    }

    void ProcessEvent(const CasbServiceTextEvent& event) const {
        CasbReportEventB report;
        report.use = ServiceUseOf(event, event.value);
        report.text = TesselString::FromNative(event.text);
        OZRA_CHECK_RESULT(SendReport(channel_, report));
        OZRA_CHECK_RESULT(listener_->OnServiceTextEvent(event));
    }

    // Shared by both service events; the value comes separately because it is passed from the
    // concrete event and not from the common head. A failed name lookup throws before any report
    // is sent.
    CasbServiceUse ServiceUseOf(const CasbEventHead& event, uint64_t value) const {
        CasbServiceUse use;
        use.flag = event.flag != 0;
        use.value = value;
        use.serviceName = LocalizedName(*names_, &NameProvider::GetServiceName, "Service-", event.serviceId);
        use.groupName = LocalizedName(*names_, &NameProvider::GetGroupName, "Group-", event.groupId);
        return use;
    }

    ozra::intrusive_ptr<NameProvider> names_;
    ozra::intrusive_ptr<ICasbEventListener> listener_;
    TesselObject& channel_;
};

}  // namespace

ozra::intrusive_ptr<ITaskEventProcessor> CreateCasbEventProcessor(ozra::IServiceLocator* locator) {
    return ozra::MakeObject<CasbEventProcessor>(locator);
}

}  // namespace product
