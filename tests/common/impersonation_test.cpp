#include <cstdio>

#include "common/scoped_unimpersonate.h"
#include "platform/security_context.h"
#include "tests/support/host_test.h"

namespace {

using namespace ozra;
using Impersonation = test::HostTest;

// Refusals that say so on the standard error, so that a death test sees the process end after them.
BOOL WINAPI RefuseToImpersonate(HANDLE) {
    std::fputs("restore refused\n", stderr);
    std::fflush(stderr);
    ::SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

BOOL WINAPI RefuseToSetToken(PHANDLE, HANDLE) {
    return RefuseToImpersonate(nullptr);
}

TEST_F(Impersonation, AClientThatCannotBeTakenBackEndsTheProcess) {
    const test::ScopedImpersonation asUser;
    EXPECT_DEATH({ const security::RevertToSelfScope asService(RefuseToImpersonate); }, "restore refused");
    EXPECT_DEATH({ const ScopedUnImpersonate asService(&tracer(), RefuseToSetToken); }, "restore refused");
    EXPECT_TRUE(test::IsImpersonating());
}

TEST_F(Impersonation, TheClientIsTakenBackAlsoAfterAnException) {
    {
        const test::ScopedImpersonation asUser;
        EXPECT_THROW(
            {
                const ScopedUnImpersonate asService(&tracer());
                EXPECT_FALSE(test::IsImpersonating());
                throw std::runtime_error("inside");
            },
            std::runtime_error);
        EXPECT_TRUE(test::IsImpersonating());
    }
    // Without an impersonation there is nothing to restore, so nothing can fail.
    { const security::RevertToSelfScope asService(RefuseToImpersonate); }
    { const ScopedUnImpersonate asService(&tracer(), RefuseToSetToken); }
    EXPECT_FALSE(test::IsImpersonating());
}

}  // namespace
