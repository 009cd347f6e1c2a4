#include "ozra/types/string.h"

namespace ozra::types {

template class basic_string_t<char>;
template class basic_string_t<char16_t>;
template class basic_string_t<char32_t>;

}  // namespace ozra::types
