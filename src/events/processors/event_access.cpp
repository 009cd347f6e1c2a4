#include "events/processors/event_access.h"

#include "platform/ozra_struct_to_json.h"

namespace product {

ozra::string_t EventJson(ozra::IServiceLocator* locator, const ozra::anyptr_t& event) {
    return event.instance ? meta::helpers::ToJson(locator, event) : ozra::string_t();
}

ozra::wstring_t HexText(std::span<const uint8_t> bytes) {
    ozra::wstring_t text;
    for (const uint8_t byte : bytes) {
        ozra::text::TextWriter(text) << ozra::text::Hex(byte, 2);
    }
    return text;
}

}  // namespace product
