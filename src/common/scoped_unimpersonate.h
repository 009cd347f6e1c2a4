#pragma once

#include "ozra/system/scoped_handle.h"
#include "ozra/trace/tracer.h"

/// Lets the calling thread act as the process for a scope, and then as whoever it impersonated before.
/// Must end on the thread that began it.
class ScopedUnImpersonate {
public:
    /// Throws, with the impersonation unchanged, when the thread's token cannot be saved or dropped.
    explicit ScopedUnImpersonate(ozra::ITracer* tracer);
    ScopedUnImpersonate(const ScopedUnImpersonate&) = delete;
    ScopedUnImpersonate& operator=(const ScopedUnImpersonate&) = delete;
    ~ScopedUnImpersonate();

private:
    ozra::ScopedHandle token_;
};
