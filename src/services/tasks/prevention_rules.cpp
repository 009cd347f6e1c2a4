#include "services/tasks/prevention_rules.h"

#include <bit>
#include <map>
#include <tuple>

#include "ozra/text/string_ops.h"
#include "platform/crc32.h"

namespace product::xdr {
namespace {

template <class Digest>
bool IsPresent(const Digest& digest) noexcept {
    return digest != Digest{};
}

auto Identity(const PreventionRule& rule) noexcept {
    return std::tie(rule.text, rule.extraText, rule.word, rule.flag1, rule.flag2);
}

}  // namespace

uint32_t PreventionRule::Hash() const noexcept {
    const uint8_t flags[] = {flag1, flag2, IsPresent(digest32) || IsPresent(digest16)};
    uint32_t hash = Crc32Update(0, ozra::AsBytes(text.view()));
    hash = Crc32Update(hash, ozra::AsBytes(extraText.view()));
    hash = Crc32Update(hash, std::bit_cast<std::array<uint8_t, sizeof(word)>>(word));
    return Crc32Update(hash, flags);
}

NormalizedPreventionRule ConvertPreventionRule(const PreventionRule& rule) {
    NormalizedPreventionRule converted;
    converted.text = rule.text;
    converted.word = rule.word;
    converted.flag1 = rule.flag1;
    converted.flag2 = rule.flag2;
    if (IsPresent(rule.digest16)) {
        converted.digest16List.push_back(rule.digest16);
    }
    if (IsPresent(rule.digest32)) {
        converted.digest32List.push_back(rule.digest32);
    }
    if (!rule.extraText.empty()) {
        converted.extraTextList.push_back(rule.extraText);
    }
    return converted;
}

void NormalizePreventionRules(PreventionRuleLists& lists) {
    if (lists.rules.empty()) {
        return;
    }
    std::multimap<uint32_t, const PreventionRule*> byHash;
    for (const PreventionRule& rule : lists.rules) {
        byHash.emplace(rule.Hash(), &rule);
    }

    ozra::vector_t<NormalizedPreventionRule> folded;
    const decltype(byHash)::value_type* previous = nullptr;
    for (const auto& entry : byHash) {
        const PreventionRule& rule = *entry.second;
        if (!previous || previous->first != entry.first || Identity(*previous->second) != Identity(rule)) {
            folded.push_back(ConvertPreventionRule(rule));
        } else if (IsPresent(rule.digest32)) {
            folded.back().digest32List.push_back(rule.digest32);
        } else if (IsPresent(rule.digest16)) {
            folded.back().digest16List.push_back(rule.digest16);
        }
        previous = &entry;
    }
    lists.rules.clear();
    lists.normalizedRules = std::move(folded);
}

}  // namespace product::xdr
