#pragma once

// The host's side of Tessel texts. Every narrow code page is UTF-8 here.

#include <string>

#include "tessel/object.h"

namespace host {

/// `size` is in bytes; 0 stands for a terminated text.
std::u16string DecodeText(const void* text, uint32_t size, tessel::CodePage codePage);
std::string EncodeText(std::u16string_view text, tessel::CodePage codePage);

/// Leaves the size in `*needed`, if that is not null; `eBufferTooSmall` when `capacity` is less.
ozra::result_t CopyOut(std::string_view bytes, void* buffer, uint32_t capacity, uint32_t* needed);

/// One of the text functions of tessel/root.h, or null.
void* FindTextFunction(uint32_t id);

}  // namespace host
