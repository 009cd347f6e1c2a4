#pragma once

#include <string_view>

#include "ozra/types/string.h"

namespace product {

/// UTF-8 that any decoder accepts: a lone surrogate becomes U+FFFD.
ozra::string_t ToWellFormedUtf8(std::u16string_view text);

}  // namespace product
