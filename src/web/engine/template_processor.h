#pragma once

#include <set>
#include <unordered_map>

#include "web/engine/placeholder_pattern.h"

namespace product::web {

/// Replaces the placeholders of a text. A pass scans the text once for placeholders and once for each that it resolves.
class TemplateProcessor {
public:
    enum class Mode {
        kRepeated,    ///< Values are template text too: passes go on until one resolves nothing.
        kSinglePass,  ///< Values go in as they are and are never looked at.
        kProse,       ///< As `kRepeated`, for text that can look like a placeholder by chance: a name may recur
                      ///< between other tags.
    };

    /// A value that names itself would never end, and one that does so twice would fill the memory.
    static constexpr int kMaxPasses = 16;
    static constexpr size_t kMaxTextSize = 256 << 20;

    /// Values by placeholder, delimiters included.
    using Replacements = std::unordered_map<std::string_view, ozra::string_t>;

    /// Unknown placeholders stay. Throws `RuntimeError` for one name between different tags, `ResultCodeException`
    /// with `eOutOfRange` or `eInvalidSize` at the limits above, and whatever the resolver throws.
    static void Process(ozra::string_t& text, IPlaceholderResolver* resolver, Mode mode = Mode::kRepeated);

    /// Each distinct placeholder, in the order of the names. Matches do not overlap.
    static std::set<Placeholder> CollectPlaceholders(std::string_view text, const PlaceholderPattern& pattern);

    /// One scan from left to right that puts in the values without looking at them.
    static ozra::string_t Replace(std::string_view text, const PlaceholderPattern& pattern,
                                  const Replacements& replacements);
};

}  // namespace product::web
