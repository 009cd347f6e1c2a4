#pragma once

#include "ozra/system/scoped_handle.h"
#include "ozra/trace/tracer.h"

/// Lets the calling thread act as the process for a scope, and then as whoever it impersonated before.
/// Must end on the thread that began it. When that cannot be restored, the process ends.
class ScopedUnImpersonate {
public:
    /// How the saved token is put back on the calling thread.
    using Restore = BOOL(WINAPI*)(PHANDLE thread, HANDLE token);

    /// Throws, with the impersonation unchanged, when the thread's token cannot be saved or dropped. `tracer` must
    /// outlive the scope.
    explicit ScopedUnImpersonate(ozra::ITracer* tracer, Restore restore = ::SetThreadToken);
    ScopedUnImpersonate(const ScopedUnImpersonate&) = delete;
    ScopedUnImpersonate& operator=(const ScopedUnImpersonate&) = delete;
    ~ScopedUnImpersonate();

private:
    ozra::ITracer* const tracer_;
    Restore restore_;
    ozra::ScopedHandle token_;
};
