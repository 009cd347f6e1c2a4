#include <cstdio>

#include "common/scoped_unimpersonate.h"
#include "platform/security_context.h"
#include "tests/support/host_test.h"

namespace {

using namespace ozra;
using Impersonation = test::HostTest;

// Refusals that say so on the standard error, so that a death test sees the process end after them. Their error, 1309,
// is 51d in hexadecimal, so the line shows which form its number is written in.
BOOL WINAPI RefuseToImpersonate(HANDLE) {
    std::fputs("restore refused\n", stderr);
    std::fflush(stderr);
    ::SetLastError(ERROR_NO_IMPERSONATION_TOKEN);
    return FALSE;
}

BOOL WINAPI RefuseToSetToken(PHANDLE, HANDLE) {
    return RefuseToImpersonate(nullptr);
}

// A death test sees only the standard error, so the tracer's lines go there too, each between brackets.
void ShowTraceOnStandardError(host::Tracer& tracer) {
    tracer.ObserveLines([](const host::Tracer::Line& line) {
        std::fprintf(stderr, "%u [%s]\n", static_cast<unsigned>(line.level), line.text.c_str());
        std::fflush(stderr);
    });
}

TEST_F(Impersonation, AClientThatCannotBeTakenBackEndsTheProcess) {
    const test::ScopedImpersonation asUser;
    EXPECT_DEATH({ const security::RevertToSelfScope asService(RefuseToImpersonate); }, "restore refused");
    ShowTraceOnStandardError(tracer());
    EXPECT_DEATH({ const ScopedUnImpersonate asService(&tracer(), RefuseToSetToken); },
                 "300 \\[ScopedUnImpersonate::~ScopedUnImpersonate\tCould not act as the client again, "
                 "windows error: 1309; ending the process\\]");
    tracer().ObserveLines({});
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
