#pragma once

#include "ozra/types/string.h"

namespace ozra {

/// The product's variables. Safe to call from any thread.
struct IEnvironment : IObject {
    static constexpr iid_t kIid = 0x6dd4bcbb;

    /// Replaces each %Name% in `text`. An unknown variable either fails the call or stays as it is.
    virtual result_t OZRA_CALL ExpandEnvironmentVars(const wstring_t& text, wstring_t* expanded) = 0;
};

}  // namespace ozra
