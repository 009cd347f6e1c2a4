#include "web/engine/template_processor.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "ozra/exception.h"

namespace product::web {
namespace {

size_t OffsetIn(std::string_view text, std::string_view part) noexcept {
    return part.data() - text.data();
}

void CheckEachNameHasOneKind(const std::set<Placeholder>& placeholders) {
    const auto clash = std::ranges::adjacent_find(placeholders, {}, &Placeholder::name);
    if (clash != placeholders.end()) {
        throw ozra::RuntimeError(OZRA_HERE) << "Placeholder name [" << clash->name << "] used with different tags";
    }
}

TemplateProcessor::Replacements ResolveAll(const std::set<Placeholder>& placeholders, IPlaceholderResolver& resolver) {
    TemplateProcessor::Replacements replacements;
    for (const auto& [name, text] : placeholders) {
        if (ozra::string_t value; resolver.Resolve(ozra::string_t(name), ozra::string_t(text), &value)) {
            replacements.emplace(text, std::move(value));
        }
    }
    return replacements;
}

/// Within a pass, a value is subject to the keys that order after its own. Settling that in the values first spares
/// the text one scan for each key.
void ApplyLaterKeysToValues(TemplateProcessor::Replacements& replacements, const PlaceholderPattern& pattern) {
    std::set<std::string_view, std::greater<>> lastFirst;
    for (const auto& [key, value] : replacements) {
        lastFirst.insert(key);
    }
    for (const std::string_view key : lastFirst) {
        ozra::string_t& value = replacements.at(key);
        value = TemplateProcessor::Replace(value, pattern, replacements, key);
    }
}

}  // namespace

void TemplateProcessor::Process(ozra::string_t& text, IPlaceholderResolver* resolver, Mode mode) {
    OZRA_CHECK(resolver);
    ozra::vector_t<TagPair> tags;
    resolver->GetTags(&tags);
    const PlaceholderPattern pattern(std::move(tags));

    for (int pass = 0;; ++pass) {
        const std::set<Placeholder> placeholders = CollectPlaceholders(text, pattern);
        if (mode != Mode::kProse) {
            CheckEachNameHasOneKind(placeholders);
        }
        Replacements replacements = ResolveAll(placeholders, *resolver);
        if (replacements.empty()) {
            return;
        }
        if (mode == Mode::kSinglePass) {
            text = Replace(text, pattern, replacements);
            return;
        }
        if (pass == kMaxPasses) {
            throw ozra::ResultCodeException(OZRA_HERE, "Placeholders do not come to an end", ozra::eOutOfRange);
        }
        ApplyLaterKeysToValues(replacements, pattern);
        text = Replace(text, pattern, replacements);
    }
}

std::set<Placeholder> TemplateProcessor::CollectPlaceholders(std::string_view text, const PlaceholderPattern& pattern) {
    std::set<Placeholder> placeholders;
    std::unordered_set<std::string_view> seen;  // Most matches are repeats, which a hash finds faster than the order.
    for (size_t position = 0; const auto found = pattern.Find(text, position);) {
        if (seen.insert(found->text).second) {
            placeholders.insert(*found);
        }
        position = OffsetIn(text, found->text) + found->text.size();
    }
    return placeholders;
}

ozra::string_t TemplateProcessor::Replace(std::string_view text, const PlaceholderPattern& pattern,
                                          const Replacements& replacements, std::string_view after) {
    std::vector<std::string_view> pieces;
    size_t copied = 0;
    for (size_t position = 0; const auto found = pattern.Find(text, position);) {
        const size_t start = OffsetIn(text, found->text);
        const auto entry = replacements.find(found->text);
        if (entry == replacements.end() || entry->first <= after) {
            // Its closing tag may still open a placeholder that has a value.
            position = start + 1;
            continue;
        }
        pieces.push_back(text.substr(copied, start - copied));
        pieces.push_back(entry->second);
        position = copied = start + found->text.size();
    }
    pieces.push_back(text.substr(copied));

    uint64_t size = 0;
    for (const std::string_view piece : pieces) {
        size += piece.size();
    }
    if (size > kMaxTextSize) {
        throw ozra::ResultCodeException(OZRA_HERE, "The text grows too long", ozra::eInvalidSize);
    }
    ozra::string_t replaced;
    replaced.reserve(static_cast<size_t>(size));
    for (const std::string_view piece : pieces) {
        replaced += piece;
    }
    return replaced;
}

}  // namespace product::web
