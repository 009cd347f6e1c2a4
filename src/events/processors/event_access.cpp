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

ozra::string_t ToWellFormedUtf8(std::u16string_view text) {
    ozra::string_t utf8;
    while (!text.empty()) {
        const char32_t codePoint = ozra::text::TakeCodePoint(text);
        utf8 +=
            ozra::text::EncodeUtf8(ozra::text::IsSurrogate(codePoint) ? ozra::text::kReplacementCharacter : codePoint)
                .view();
    }
    return utf8;
}

}  // namespace product
