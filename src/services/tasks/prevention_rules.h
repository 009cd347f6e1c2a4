#pragma once

#include "product/tasks/prevention.h"

namespace product::xdr {

NormalizedPreventionRule ConvertPreventionRule(const PreventionRule& rule);

/// Replaces the normalized rules by the rules, ordered by hash and folded, and empties the rules.
/// Without rules it changes nothing.
void NormalizePreventionRules(PreventionRuleLists& lists);

}  // namespace product::xdr
