#pragma once

#include "ozra/environment.h"
#include "ozra/trace/tracer.h"

namespace ozra {

/// `text` with its %Name% variables expanded by the host. Throws when the host's call fails.
wstring_t ExpandEnvironment(IEnvironment& environment, const wstring_t& text);

/// A variable as a signed decimal number; `defaultValue` when it is not defined or, with a warning, not a number.
/// `Number` is `int32_t` or `int64_t`.
template <class Number = int32_t>
Number GetEnvironmentIntSetting(IEnvironment& environment, ITracer* tracer, const wstring_t& variable,
                                std::type_identity_t<Number> defaultValue);

}  // namespace ozra
