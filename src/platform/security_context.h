#pragma once

#include "ozra/system/scoped_handle.h"

namespace ozra::security {

/// Whom a thread acts as: a token, or none for the process itself, and perhaps that user's loaded profile.
class SecurityContext {
public:
    /// Captures the calling thread's impersonation. Throws when that cannot be read.
    SecurityContext();
    /// Takes over a token and the profile that was loaded for it.
    SecurityContext(ScopedHandle token, HANDLE profile) noexcept : token_(std::move(token)), profile_(profile) {}
    SecurityContext(const SecurityContext&) = delete;
    SecurityContext& operator=(const SecurityContext&) = delete;
    ~SecurityContext();

    HANDLE Token() const noexcept { return token_.get(); }

private:
    ScopedHandle token_;
    HANDLE profile_ = nullptr;
};

/// Acts as the process for a scope, then as the captured user again. Must end on the thread that began it.
class RevertToSelfScope {
public:
    RevertToSelfScope();
    RevertToSelfScope(const RevertToSelfScope&) = delete;
    RevertToSelfScope& operator=(const RevertToSelfScope&) = delete;
    ~RevertToSelfScope();

private:
    SecurityContext context_;
};

}  // namespace ozra::security
