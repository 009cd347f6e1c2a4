#pragma once

#include <atomic>

#include "tessel/root.h"

namespace tessel {

/// Cleared whenever the root changes.
template <class Function>
inline constinit std::atomic<void*> cachedFunction = nullptr;

/// Calls one of the root's text functions. Threads that race to fetch it store equivalent ones.
template <class Function, class... Args>
ozra::result_t CallTextFunction(Args... args) {
    void* function = cachedFunction<Function>;
    if (!function) {
        TesselRoot* root = TesselRoot::Get();
        OZRA_RETURN_IF_FAILED(root ? root->CreateFunction(&function, kFunctionKind, Function::kId, 0)
                                   : ozra::eNotInitialized);
        cachedFunction<Function> = function;
    }
    return function ? reinterpret_cast<typename Function::Type>(function)(args...) : ozra::eUnexpected;
}

}  // namespace tessel
