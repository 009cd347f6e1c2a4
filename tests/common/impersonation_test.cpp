#include <cstdio>

#include "common/scoped_unimpersonate.h"
#include "platform/security_context.h"
#include "tests/support/closed_handles.h"
#include "tests/support/host_test.h"
#include "tests/support/refused_revert.h"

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

BOOL WINAPI DenyThreadToken(HANDLE, DWORD, BOOL, PHANDLE) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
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
    EXPECT_DEATH({ const ScopedUnImpersonate asService(&tracer(), {.restore = RefuseToSetToken}); },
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
    { const ScopedUnImpersonate asService(&tracer(), {.restore = RefuseToSetToken}); }
    EXPECT_FALSE(test::IsImpersonating());
}

// A thread whose token may not be read is not taken for one without: the process's scope does not begin, and the
// thread goes on as the client.
TEST_F(Impersonation, AThreadTokenThatMayNotBeReadKeepsTheProcesssScopeFromBeginning) {
    const test::ScopedImpersonation asUser;
    EXPECT_ANY_THROW({ const security::RevertToSelfScope asService(::ImpersonateLoggedOnUser, DenyThreadToken); });
    EXPECT_TRUE(test::IsImpersonating());
}

// A thread that cannot drop its token is refused the process's scope with the system's error, keeps acting as the
// client, is not given back a token that it never lost, and the token that was saved is closed.
TEST_F(Impersonation, AThreadThatCannotActAsTheProcessIsRefusedTheScope) {
    const test::ScopedImpersonation asUser;
    test::ClosedHandles closed;
    int restores = 0;
    bool inside = false;
    {
        const test::RefusedRevertToSelf refusal(ERROR_ACCESS_DENIED);
        ThreadTokenCalls calls{
            .open =
                [&](HANDLE thread, DWORD access, BOOL openAsSelf, PHANDLE token) {
                    const BOOL opened = ::OpenThreadToken(thread, access, openAsSelf, token);
                    EXPECT_TRUE(opened);
                    closed.Given(*token);
                    return opened;
                },
            .restore =
                [&](PHANDLE, HANDLE) {
                    ++restores;
                    return TRUE;
                },
        };
        EXPECT_RESULT(test::ThrownResult([&] {
                          const ScopedUnImpersonate asService(&tracer(), calls);
                          inside = true;
                      }),
                      eAccessDenied);
        EXPECT_EQ(refusal.Refused(), 1);
    }
    EXPECT_FALSE(inside);
    EXPECT_EQ(closed.Open(), 0U);
    EXPECT_EQ(restores, 0);
    EXPECT_TRUE(test::IsImpersonating());
}

TEST_F(Impersonation, OnlyAThreadWithoutATokenIsTakenForTheService) {
    const test::ScopedImpersonation asUser;
    // The system's answer to the open, and what the scope then does: a thread whose token may not be opened still
    // acts as someone other than the service, so the scope must not begin and leave it as the service.
    const struct {
        DWORD error;
        result_t thrown;
    } kAnswers[] = {
        {ERROR_NO_TOKEN, sOk},
        {ERROR_SUCCESS, sOk},
        {ERROR_ACCESS_DENIED, eAccessDenied},
        {ERROR_BAD_IMPERSONATION_LEVEL, ResultFromWin32Error(ERROR_BAD_IMPERSONATION_LEVEL)},
    };
    for (const auto& [error, thrown] : kAnswers) {
        SCOPED_TRACE(error);
        tracer().Clear();
        int opens = 0;
        int restores = 0;
        ThreadTokenCalls calls{
            .open =
                [&](HANDLE thread, DWORD access, BOOL openAsSelf, PHANDLE) {
                    EXPECT_EQ(thread, ::GetCurrentThread());
                    EXPECT_EQ(access, DWORD{TOKEN_IMPERSONATE});
                    EXPECT_TRUE(openAsSelf);
                    ++opens;
                    ::SetLastError(error);
                    return FALSE;
                },
            .restore =
                [&](PHANDLE, HANDLE) {
                    ++restores;
                    return TRUE;
                },
        };
        bool inside = false;
        EXPECT_RESULT(test::ThrownResult([&] {
                          const ScopedUnImpersonate asService(&tracer(), calls);
                          inside = true;
                          EXPECT_FALSE(test::IsImpersonating());
                      }),
                      thrown);
        EXPECT_EQ(opens, 1);
        // A thread that had no token has none to be given back.
        EXPECT_EQ(restores, 0);
        EXPECT_EQ(inside, thrown == sOk);
        EXPECT_EQ(tracer().Contains(TraceLevel::kError,
                                    "ScopedUnImpersonate\tUnexpected windows error: " + std::to_string(error)),
                  thrown != sOk);
        if (thrown != sOk) {
            EXPECT_TRUE(test::IsImpersonating());
        } else {
            ASSERT_TRUE(::ImpersonateSelf(SecurityImpersonation));
        }
    }
}

}  // namespace
