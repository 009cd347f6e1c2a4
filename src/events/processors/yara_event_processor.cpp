/*
 * Reduces the YARA event types to one YaraScanResult and hands it to the IYaraScanResultSink held
 * since construction. Process calls ResultOf, which tests the event types in turn and fills the
 * fields that each type has; matches also go through MatchResult. An unknown event or a refusal by
 * the sink becomes a result code.
 */
#include "events/processors/event_access.h"
#include "events/processors/processors.h"
#include "ozra/object/object.h"
#include "product/events/yara.h"

namespace product {
namespace {

constexpr const char* kTag = "product::YaraEventProcessor::Processyara: ";

// Joins the rule names into one string: rules A and B give "A; B", and no rules give an empty
// string.
YaraScanResult MatchResult(YaraScanResult::Kind kind, const YaraMatchEvent& event) {
    YaraScanResult result{kind, event.object};
    for (const YaraMatchedRule& rule : event.rules) {
        // The separator is chosen before anything is appended in this pass, so none precedes the
        // first name.
        result.rules.append(result.rules.empty() ? u"" : u"; ").append(rule.name);
    }
    return result;
}

YaraScanResult ResultOf(const ozra::anyptr_t& event) {
    using Kind = YaraScanResult::Kind;
    if (const auto* match = EventIf<YaraPrimaryMatchEvent>(event)) {
        return MatchResult(Kind::kPrimaryMatch, *match);
    }
    if (const auto* match = EventIf<YaraSecondaryMatchEvent>(event)) {
        return MatchResult(Kind::kSecondaryMatch, *match);
    }
    if (const auto* status = EventIf<YaraObjectStatusEvent>(event)) {
        return {.kind = Kind::kObjectStatus, .object = status->object, .number = status->number};
    }
    // A scan status concerns no single object, so `object` keeps its default value.
    if (const auto* status = EventIf<YaraScanStatusEvent>(event)) {
        return {.kind = Kind::kScanStatus, .number = status->number};
    }
    throw INVALID_EVENT_ERROR();
}

class YaraEventProcessor : public ozra::Implements<ITaskEventProcessor>, public ozra::ServiceLocatorHolder {
public:
    explicit YaraEventProcessor(ozra::IServiceLocator* locator)
        : ServiceLocatorHolder(locator), sink_(ozra::GetInterface<IYaraScanResultSink>(locator)) {}

    ozra::result_t OZRA_CALL Process(const TaskDescriptor& /*task*/, const ozra::anyptr_t& event) override try {
        OZRA_TRACE(Tracer(), kFlow) << kTag << "event " << ozra::trace::FormatHex{event.serId};
        // ResultOf runs first, so an event it refuses by throwing never reaches the sink.
        OZRA_CHECK_RESULT(sink_->OnScanResult(ResultOf(event)));
        OZRA_TRACE(Tracer(), kFlow) << kTag << "Ok";
        return ozra::sOk;
    } catch (const std::exception&) {
        return ozra::ManageException(Tracer(), kTag);
    }

private:
    ozra::intrusive_ptr<IYaraScanResultSink> sink_;
};

}  // namespace

ozra::intrusive_ptr<ITaskEventProcessor> CreateYaraEventProcessor(ozra::IServiceLocator* locator) {
    return ozra::MakeObject<YaraEventProcessor>(locator);
}

}  // namespace product
