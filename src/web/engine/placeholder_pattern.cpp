#include "web/engine/placeholder_pattern.h"

#include "web/text/ascii.h"

namespace product::web {
namespace {

constexpr size_t kMaxNameSize = 50;

constexpr auto kInName = [] {
    std::array<bool, 256> table{};
    for (char32_t c = 0; c < table.size(); ++c) {
        table[c] = IsAsciiAlphanumeric(c) || c == '_' || c == '.';
    }
    return table;
}();

// The first byte is compared apart, since it nearly always decides and is mostly the whole tag.
bool StartsWithTag(std::string_view text, std::string_view tag) noexcept {
    return tag.empty() || (!text.empty() && text.front() == tag.front() && (tag.size() == 1 || text.starts_with(tag)));
}

/// The placeholder of one pair at the very start of `text`.
std::optional<Placeholder> MatchPair(std::string_view text, const TagPair& tags) noexcept {
    if (!StartsWithTag(text, tags.open)) {
        return std::nullopt;
    }
    const std::string_view rest = text.substr(tags.open.size());
    const size_t limit = std::min(rest.size(), kMaxNameSize);
    size_t size = 0;
    while (size < limit && kInName[static_cast<uint8_t>(rest[size])]) {
        ++size;
    }
    // A shorter name can fit only where the closing tag itself looks like the end of a name.
    const bool mayBeShorter = !tags.close.empty() && kInName[static_cast<uint8_t>(tags.close.front())];
    for (; size > 0; size = mayBeShorter ? size - 1 : 0) {
        if (StartsWithTag(rest.substr(size), tags.close)) {
            return Placeholder{rest.substr(0, size), text.substr(0, tags.open.size() + size + tags.close.size())};
        }
    }
    return std::nullopt;
}

}  // namespace

PlaceholderPattern::PlaceholderPattern(ozra::vector_t<TagPair> tags) : tags_(std::move(tags)) {
    for (const TagPair& pair : tags_) {
        if (pair.open.empty()) {
            opens_.fill(true);
        } else {
            opens_[static_cast<uint8_t>(pair.open.front())] = true;
        }
    }
}

std::optional<Placeholder> PlaceholderPattern::Find(std::string_view text, size_t position) const noexcept {
    const char* const end = text.data() + text.size();
    for (const char* start = text.data() + position; start != end; ++start) {
        if (!opens_[static_cast<uint8_t>(*start)]) [[likely]] {
            continue;
        }
        for (const TagPair& pair : tags_) {
            if (const std::optional<Placeholder> found = MatchPair({start, end}, pair)) {
                return found;
            }
        }
    }
    return std::nullopt;
}

ozra::string_t EscapeRegexChars(std::string_view text) {
    constexpr std::string_view kSpecial = "^[.${*(+)|?<>";
    ozra::string_t escaped;
    for (const char c : text) {
        if (kSpecial.find(c) != std::string_view::npos) {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

ozra::string_t BuildTagsRegex(std::span<const TagPair> tags) {
    ozra::string_t pattern;
    for (const TagPair& pair : tags) {
        pattern += pattern.empty() ? "(" : "|(";
        pattern += EscapeRegexChars(pair.open) + R"(([\w\.]{1,50}))" + EscapeRegexChars(pair.close).view() + ")";
    }
    return pattern;
}

}  // namespace product::web
