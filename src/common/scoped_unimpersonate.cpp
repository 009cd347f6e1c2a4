#include "common/scoped_unimpersonate.h"

#include "ozra/exception.h"
#include "ozra/trace/trace.h"
#include "platform/security_context.h"

ScopedUnImpersonate::ScopedUnImpersonate(ozra::ITracer* tracer, ThreadTokenCalls calls)
    : tracer_(tracer), calls_(std::move(calls)) {
    // Only a thread that has no token is not impersonating; one whose token may not be opened is someone else.
    if (!calls_.open(::GetCurrentThread(), TOKEN_IMPERSONATE, TRUE, token_.Ref())) {
        if (const DWORD error = ::GetLastError(); error != ERROR_SUCCESS && error != ERROR_NO_TOKEN) {
            OZRA_TRACE(tracer, kError) << "ScopedUnImpersonate::ScopedUnImpersonate\tUnexpected windows error: "
                                       << error;
            throw ozra::InvalidResultException(OZRA_HERE, ozra::ResultFromWin32Error(error));
        }
    }
    OZRA_CHECK_WIN32(::RevertToSelf());
}

ScopedUnImpersonate::~ScopedUnImpersonate() {
    if (token_ && !calls_.restore(nullptr, token_.get())) {
        ozra::security::EndProcessForLostImpersonation(tracer_, "ScopedUnImpersonate::~ScopedUnImpersonate");
    }
}
