#pragma once

// Operations on texts that keep their encoding. For those that change it see convert.h.

#include <span>
#include <string>
#include <string_view>

#include "ozra/types/string.h"

namespace ozra {

/// -1, 0 or 1, by unsigned code units; a proper prefix orders first.
int CompareTextRange(std::u16string_view left, std::u16string_view right) noexcept;

/// Copies into an existing string, which keeps its allocator. `eOutOfMemory` leaves it as it was.
template <class Char>
[[nodiscard]] result_t AssignText(types::basic_string_t<Char>& target,
                                  std::type_identity_t<std::basic_string_view<Char>> text) noexcept {
    return target.try_assign(text.data(), text.size()) ? sOk : eOutOfMemory;
}

inline std::string_view AsText(std::span<const uint8_t> bytes) noexcept {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
inline std::span<const uint8_t> AsBytes(std::string_view text) noexcept {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
inline std::span<const uint8_t> AsBytes(std::u16string_view text) noexcept {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size() * sizeof(char16_t)};
}

namespace text {

/// As `CompareTextRange`, with 'A' to 'Z' and nothing else folded to lower case.
int CompareNoCase(std::u16string_view left, std::u16string_view right) noexcept;
int CompareNoCase(std::string_view left, std::string_view right) noexcept;

/// The first match; without one, the empty range at the end of `haystack`.
std::u16string_view FindText(std::u16string_view haystack, std::u16string_view needle) noexcept;

void ReplaceAll(wstring_t& text, std::u16string_view what, std::u16string_view with);

/// The file name at the end of `path`: what follows the last separator, or else a leading drive and colon.
std::u16string_view PathFileName(std::u16string_view path) noexcept;

struct PathParts {
    std::u16string_view folder;  ///< Ends with a separator only when it is a root ("\", "C:\").
    std::u16string_view fileName;
};
PathParts SplitPath(std::u16string_view path) noexcept;

bool EndsWithSeparator(std::u16string_view path) noexcept;

/// Appends `component` after a backslash, unless the path is empty or ends with a separator.
void AppendPath(wstring_t& path, std::u16string_view component);

}  // namespace text
}  // namespace ozra
