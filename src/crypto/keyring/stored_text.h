#pragma once

#include "platform/base64.h"

namespace product::cryptoutils {

/// Base64 without padding, the form in which keys, the salt and encrypted credentials are stored.
inline ozra::string_t ToStoredText(std::span<const uint8_t> bytes) {
    ozra::string_t text = ozra::base64::Encode(bytes);
    text.resize(text.view().find_last_not_of('=') + 1);
    return text;
}

}  // namespace product::cryptoutils
