#pragma once

#include <array>
#include <optional>
#include <span>

#include "product/web/placeholder_resolver.h"

namespace product::web {

/// One placeholder, as views into the text that has it.
struct Placeholder {
    std::string_view name;
    std::string_view text;  ///< With the delimiters.

    friend auto operator<=>(const Placeholder&, const Placeholder&) = default;
};

/// Finds placeholders in linear time and constant stack: a name of 1 to 50 ASCII letters, digits, underscores and dots
/// between the tags of a pair. It has the same matches as the expression that `BuildTagsRegex` writes.
class PlaceholderPattern {
public:
    explicit PlaceholderPattern(ozra::vector_t<TagPair> tags);

    /// The first placeholder that starts at or after `position`.
    std::optional<Placeholder> Find(std::string_view text, size_t position) const noexcept;

private:
    ozra::vector_t<TagPair> tags_;
    std::array<bool, 256> opens_{};  ///< The bytes with which a placeholder can start.
};

ozra::string_t EscapeRegexChars(std::string_view text);
/// The placeholders of these tags as an ECMAScript expression, with two groups for each pair: all of it, and the name.
ozra::string_t BuildTagsRegex(std::span<const TagPair> tags);

}  // namespace product::web
