#include "web/engine/template_processor.h"

#include <algorithm>
#include <map>
#include <string>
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

void CheckSize(uint64_t size) {
    if (size > TemplateProcessor::kMaxTextSize) {
        throw ozra::ResultCodeException(OZRA_HERE, "The text grows too long", ozra::eInvalidSize);
    }
}

/// Every occurrence of `key`, from left to right without overlap, in place: a text can be large, and a new one for
/// each key would cost fresh memory each time.
void ReplaceAll(ozra::string_t& text, std::string_view key, std::string_view value) {
    using Traits = std::char_traits<char>;
    std::vector<size_t> found;
    const std::string_view original = text;
    for (size_t position = original.find(key); position != std::string_view::npos;
         position = original.find(key, position + key.size())) {
        found.push_back(position);
    }
    if (found.empty()) {
        return;
    }
    const size_t oldSize = text.size();
    const uint64_t size = oldSize - found.size() * key.size() + uint64_t{found.size()} * value.size();
    CheckSize(size);
    if (value.size() <= key.size()) {
        // The pieces between the keys move left, so a pass from the front never overwrites what it still has to read.
        char* data = text.data();
        size_t to = found.front();
        size_t from = found.front();
        for (const size_t position : found) {
            Traits::move(data + to, data + from, position - from);
            to += position - from;
            Traits::copy(data + to, value.data(), value.size());
            to += value.size();
            from = position + key.size();
        }
        Traits::move(data + to, data + from, oldSize - from);
        text.resize(static_cast<size_t>(size));
        return;
    }
    // The pieces move right, so the pass goes from the back. Growth doubles the room, so later keys fit.
    text.resize(static_cast<size_t>(size));
    char* data = text.data();
    size_t to = text.size();
    size_t from = oldSize;
    for (auto position = found.rbegin(); position != found.rend(); ++position) {
        const size_t tail = *position + key.size();
        to -= from - tail;
        Traits::move(data + to, data + tail, from - tail);
        to -= value.size();
        Traits::copy(data + to, value.data(), value.size());
        from = *position;
    }
}

/// One key after the other, in the order of their bytes, each over the text that the keys before it left: a value
/// is subject to the keys that order after its own.
void ReplaceInKeyOrder(ozra::string_t& text, const TemplateProcessor::Replacements& replacements) {
    // The keys are views into the text, which changes under them.
    std::map<std::string, std::string_view> inOrder;
    for (const auto& [key, value] : replacements) {
        inOrder.emplace(key, value);
    }
    for (const auto& [key, value] : inOrder) {
        ReplaceAll(text, key, value);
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
        ReplaceInKeyOrder(text, replacements);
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
                                          const Replacements& replacements) {
    std::vector<std::string_view> pieces;
    size_t copied = 0;
    for (size_t position = 0; const auto found = pattern.Find(text, position);) {
        const size_t start = OffsetIn(text, found->text);
        const auto entry = replacements.find(found->text);
        if (entry == replacements.end()) {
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
    CheckSize(size);
    ozra::string_t replaced;
    replaced.reserve(static_cast<size_t>(size));
    for (const std::string_view piece : pieces) {
        replaced += piece;
    }
    return replaced;
}

}  // namespace product::web
