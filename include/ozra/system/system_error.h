#pragma once

#include "ozra/types/string.h"

namespace ozra {

/// The system's English text for a code, without the full stop; empty when it has none.
wstring_t DescribeSystemCode(uint32_t code);

}  // namespace ozra
