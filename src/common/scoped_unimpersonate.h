#pragma once

#include <functional>

#include "ozra/system/scoped_handle.h"
#include "ozra/trace/tracer.h"
#include "platform/security_context.h"

/// Where the scope meets the thread's token: the system's own calls, unless a caller gives others.
struct ThreadTokenCalls {
    ozra::security::OpenThreadTokenCall open = ::OpenThreadToken;
    /// As `SetThreadToken`: puts the saved token back on the calling thread.
    std::function<BOOL(PHANDLE thread, HANDLE token)> restore = ::SetThreadToken;
};

/// Lets the calling thread act as the process for a scope, and then as whoever it impersonated before.
/// Must end on the thread that began it. When that cannot be restored, the process ends.
class ScopedUnImpersonate {
public:
    /// Throws, with the impersonation unchanged, when the thread's token cannot be saved or dropped: a token that
    /// cannot be opened is not taken for none. `tracer` must outlive the scope.
    explicit ScopedUnImpersonate(ozra::ITracer* tracer, ThreadTokenCalls calls = {});
    ScopedUnImpersonate(const ScopedUnImpersonate&) = delete;
    ScopedUnImpersonate& operator=(const ScopedUnImpersonate&) = delete;
    ~ScopedUnImpersonate();

private:
    ozra::ITracer* const tracer_;
    const ThreadTokenCalls calls_;
    ozra::ScopedHandle token_;
};
