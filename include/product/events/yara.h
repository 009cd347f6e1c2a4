/*
 * Matches and status notices come in as separate event types and are flattened into one result
 * struct, which goes to a sink. Flattening loses detail: a rule keeps its name, but its text and
 * items have no place in the result.
 */
#pragma once

// Events of the YARA scan task, and the results that are made of them.

#include "product/events/common.h"

namespace product {

struct YaraMatchedRule {
    ozra::wstring_t name;
    ozra::wstring_t text;
    ozra::vector_t<std::array<uint8_t, 16>> items;
};
static_assert(sizeof(YaraMatchedRule) == 80);

struct YaraMatchEvent {
    ozra::wstring_t object;
    ozra::vector_t<YaraMatchedRule> rules;
};
static_assert(sizeof(YaraMatchEvent) == 48);

using YaraPrimaryMatchEvent = Tagged<YaraMatchEvent, 0xeebf392f>;
using YaraSecondaryMatchEvent = Tagged<YaraMatchEvent, 0x527cc1c3>;

struct YaraObjectStatusEvent {
    static constexpr ozra::serid_t kSerId = 0x262c1e33;

    ozra::wstring_t object;
    uint32_t number = 0;
};
static_assert(sizeof(YaraObjectStatusEvent) == 36);

struct YaraScanStatusEvent {
    static constexpr ozra::serid_t kSerId = 0xdb12903f;

    // Keeps `number` at offset 16.
    uint32_t reserved[4] = {};
    uint32_t number = 0;
};
static_assert(sizeof(YaraScanStatusEvent) == 20 && offsetof(YaraScanStatusEvent, number) == 16);

// `kind` tells which fields apply: match events have no number, an object status has no rules, and
// a scan status has neither object nor rules. A default-constructed result already reads as a
// primary match.
struct YaraScanResult {
    enum class Kind : uint32_t { kPrimaryMatch = 0, kSecondaryMatch = 1, kObjectStatus = 2, kScanStatus = 3 };

    Kind kind = Kind::kPrimaryMatch;
    ozra::wstring_t object = {};
    // Rules "A" and "B" give "A; B".
    ozra::wstring_t rules = {};  ///< Their names, joined with "; ".
    uint32_t number = 0;
};
static_assert(sizeof(YaraScanResult) == 72);

struct IYaraScanResultSink : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x50ef5a38;

    virtual ozra::result_t OZRA_CALL OnScanResult(const YaraScanResult& result) = 0;
};

}  // namespace product
