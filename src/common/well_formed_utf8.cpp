#include "common/well_formed_utf8.h"

#include "ozra/text/convert.h"

namespace product {

ozra::string_t ToWellFormedUtf8(std::u16string_view text) {
    using namespace ozra::text;
    ozra::string_t converted;
    converted.reserve(text.size());
    while (!text.empty()) {
        const char32_t codePoint = TakeCodePoint(text);
        converted += EncodeUtf8(IsSurrogate(codePoint) ? kReplacementCharacter : codePoint).view();
    }
    return converted;
}

}  // namespace product
