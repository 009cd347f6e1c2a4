#pragma once

#include "ozra/types/string.h"

namespace product {

/// The kind of a report or notification.
enum enNotifyIds : int32_t {
// NOLINTNEXTLINE(bugprone-macro-parentheses): an enumerator's name cannot be parenthesised
#define PRODUCT_NOTIFY_ID(name, value) name = value,
#include "product/reports/notify_ids.inc"
#undef PRODUCT_NOTIFY_ID
};

/// The enumerator's name; for a value without one, a text that says so and ends with the value.
ozra::wstring_t ToString(const enNotifyIds& id);

}  // namespace product
