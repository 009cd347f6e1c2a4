#include "platform/security_context.h"

#include <userenv.h>

#include "ozra/exception.h"
#include "ozra/trace/trace.h"

namespace ozra::security {

SecurityContext::SecurityContext() {
    OZRA_CHECK_WIN32(::OpenThreadToken(::GetCurrentThread(), TOKEN_DUPLICATE | TOKEN_IMPERSONATE | TOKEN_QUERY, TRUE,
                                       token_.Ref()) ||
                     ::GetLastError() == ERROR_NO_TOKEN);
}

SecurityContext::~SecurityContext() {
    if (profile_) {
        ::UnloadUserProfile(token_.get(), profile_);
    }
}

void EndProcessForLostImpersonation(ITracer* tracer, const char* where) noexcept {
    const DWORD error = ::GetLastError();
    try {
        OZRA_TRACE(tracer, kError) << where << "\tCould not act as the client again, windows error: " << error
                                   << "; ending the process";
    } catch (...) {
        // Nothing may keep the process from ending.
    }
    ::RaiseFailFastException(nullptr, nullptr, 0);
    ::TerminateProcess(::GetCurrentProcess(), error);
    __builtin_unreachable();
}

RevertToSelfScope::RevertToSelfScope(Restore restore) : restore_(restore) {
    ::RevertToSelf();
}

RevertToSelfScope::~RevertToSelfScope() {
    if (context_.Token() && !restore_(context_.Token())) {
        EndProcessForLostImpersonation(nullptr, "ozra::security::RevertToSelfScope::~RevertToSelfScope");
    }
}

}  // namespace ozra::security
