#include "platform/security_context.h"

#include <userenv.h>

#include "ozra/exception.h"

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

RevertToSelfScope::RevertToSelfScope() {
    ::RevertToSelf();
}

RevertToSelfScope::~RevertToSelfScope() {
    if (context_.Token()) {
        ::ImpersonateLoggedOnUser(context_.Token());
    }
}

}  // namespace ozra::security
