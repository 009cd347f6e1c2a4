#pragma once

// The host's side of Tessel texts. Every narrow code page is UTF-8 here.

#include <string>
#include <vector>

#include "tessel/object.h"

namespace host {

/// `size` is in bytes; 0 stands for a terminated text.
std::u16string DecodeText(const void* text, uint32_t size, tessel::CodePage codePage);
std::string EncodeText(std::u16string_view text, tessel::CodePage codePage);

/// Leaves the size in `*needed`, if that is not null; `eBufferTooSmall` when `capacity` is less.
ozra::result_t CopyOut(std::string_view bytes, void* buffer, uint32_t capacity, uint32_t* needed);

/// One of the text functions of tessel/root.h, or null.
void* FindTextFunction(uint32_t id);

/// The comparisons made since the last call, in order, each as what it was given: the string's text, start,
/// count, the other text, its size, code page, flags (in hexadecimal) and the difference word on entry ("-" for
/// none), as in "Updater 0 65535 Updater 0 -12 0x6000000 2". The comparison itself looks at none but the texts; given
/// a difference word, it succeeds for unequal texts too.
std::vector<std::string> TakeComparisons();

}  // namespace host
