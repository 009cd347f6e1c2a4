#include "watchdog/tokens/token_provider.h"

#include <future>
#include <thread>

#include "host/crypto/keyring.h"
#include "tests/support/closed_handles.h"
#include "tests/support/counter.h"
#include "tests/support/freed_blocks.h"
#include "tests/support/gate.h"
#include "tests/support/handles.h"
#include "tests/support/host_test.h"
#include "tests/support/patience.h"

namespace {

using namespace ozra;
using namespace watchdog::common_services;
using enum TraceLevel;
using test::IsImpersonating;

constexpr DWORD kActiveSession = 7;

/// What the stand-ins below have seen, and the session whose shell is this process.
struct Machine {
    std::vector<std::wstring> logons;
    /// Profiles loaded and session lists given, less those unloaded and freed.
    int profiles = 0;
    int sessionLists = 0;
    DWORD shellSession = kActiveSession;
    /// The answer to a list that is too small, and the sizes asked for.
    uint32_t tooSmall = 0xc0000004;
    std::vector<ULONG> listSizes;
    std::vector<std::wstring> privileges;
    /// Which token was opened with which access, the levels of the copies and the flags of the profiles loaded.
    std::vector<std::pair<std::string, DWORD>> opened;
    std::vector<SECURITY_IMPERSONATION_LEVEL> copies;
    std::vector<DWORD> profileFlags;
    /// The type and the provider of each logon.
    std::vector<std::pair<DWORD, DWORD>> logonKinds;
    /// Runs at the start of each logon.
    std::function<void()> onLogon = [] {};
    /// Sees that each token which a stand-in opens is closed.
    test::ClosedHandles* handles = nullptr;
} machine;

template <class... Args>
BOOL WINAPI Deny(Args... /*args*/) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

BOOL Given(BOOL opened, HANDLE* token) {
    if (opened) {
        machine.handles->Given(*token);
    }
    return opened;
}

BOOL OpenOwnToken(HANDLE* token) {
    return Given(::OpenProcessToken(::GetCurrentProcess(), TOKEN_ALL_ACCESS, token), token);
}

BOOL WINAPI SystemIsTheUser(HANDLE, TOKEN_INFORMATION_CLASS, void* buffer, DWORD, DWORD*) {
    static SID system = {SID_REVISION, 1, SECURITY_NT_AUTHORITY, {SECURITY_LOCAL_SYSTEM_RID}};
    static_cast<TOKEN_USER*>(buffer)->User.Sid = &system;
    return TRUE;
}

// The first active session is the one whose user counts.
WTS_SESSION_INFOA sessions[] = {
    {0, nullptr, WTSDisconnected}, {kActiveSession, nullptr, WTSActive}, {kActiveSession + 1, nullptr, WTSActive}};

BOOL WINAPI ListSessions(HANDLE, DWORD, DWORD, WTS_SESSION_INFOA** list, DWORD* count) {
    ++machine.sessionLists;
    *list = sessions;
    *count = std::size(sessions);
    return TRUE;
}

void WINAPI FreeSessions(void* memory) {
    EXPECT_EQ(memory, sessions);
    --machine.sessionLists;
}

BOOL WINAPI QueryUserToken(ULONG session, HANDLE* token) {
    EXPECT_EQ(session, kActiveSession);
    return OpenOwnToken(token);
}

/// A nameless process, then a shell that cannot be opened in another session, then this process as a shell.
NTSTATUS NTAPI ListProcesses(SYSTEM_INFORMATION_CLASS, void* buffer, ULONG size, ULONG*) {
    machine.listSizes.push_back(size);
    if (size < 10000) {
        return static_cast<NTSTATUS>(machine.tooSmall);
    }
    static wchar_t shell[] = L"Explorer.EXE";
    SYSTEM_PROCESS_INFORMATION list[3] = {};
    list[0].NextEntryOffset = list[1].NextEntryOffset = sizeof(list[0]);
    list[0].SessionId = kActiveSession;
    list[1].ImageName = list[2].ImageName = {sizeof(shell) - sizeof(wchar_t), sizeof(shell), shell};
    list[2].SessionId = machine.shellSession;
    list[2].UniqueProcessId = ULongToHandle(::GetCurrentProcessId());
    std::memcpy(buffer, list, sizeof(list));
    return 0;
}

BOOL WINAPI LookUpNoPrivilege(const wchar_t*, const wchar_t* name, LUID*) {
    machine.privileges.emplace_back(name);
    ::SetLastError(ERROR_NO_SUCH_PRIVILEGE);
    return FALSE;
}

BOOL WINAPI Logon(const wchar_t* user, const wchar_t* domain, const wchar_t* password, DWORD type, DWORD provider,
                  HANDLE* token) {
    machine.onLogon();
    machine.logonKinds.emplace_back(type, provider);
    machine.logons.push_back(std::wstring(user) + L'|' + domain + L'|' + password);
    return OpenOwnToken(token);
}

BOOL WINAPI LoadProfile(HANDLE, PROFILEINFOW* info) {
    ++machine.profiles;
    machine.profileFlags.push_back(info->dwFlags);
    info->hProfile = &machine;
    return TRUE;
}

BOOL WINAPI UnloadProfile(HANDLE, HANDLE profile) {
    machine.profiles -= profile == &machine;
    return TRUE;
}

// Each notes what it opens, for a thread that does not impersonate, and gives this process's token.
BOOL WINAPI NoteProcessToken(HANDLE process, DWORD access, HANDLE* token) {
    machine.opened.emplace_back(process == ::GetCurrentProcess() ? "own process" : "shell", access);
    return OpenOwnToken(token);
}
BOOL WINAPI NoteThreadToken(HANDLE thread, DWORD access, BOOL asSelf, HANDLE*) {
    machine.opened.emplace_back(thread == ::GetCurrentThread() && asSelf ? "own thread as self" : "thread", access);
    ::SetLastError(ERROR_NO_TOKEN);
    return FALSE;
}
BOOL WINAPI NoteCopy(HANDLE token, SECURITY_IMPERSONATION_LEVEL level, HANDLE* copy) {
    machine.copies.push_back(level);
    return Given(::DuplicateToken(token, level, copy), copy);
}

class Tokens : public test::HostTest {
protected:
    using Change = void (*)(SystemCalls&);

    Tokens() {
        machine = {};
        machine.handles = &handles_;
    }
    ~Tokens() override {
        ::RevertToSelf();
        EXPECT_EQ(machine.sessionLists, 0);
        // Every token that the stand-ins gave is closed, and every profile unloaded, once the provider and its
        // tokens are gone.
        provider_.reset();
        EXPECT_EQ(handles_.Open(), 0U);
        EXPECT_EQ(machine.profiles, 0);
    }

    /// A provider in a system service on a machine where a user is logged on.
    void UseProvider(Change change = [](SystemCalls&) {}) {
        SystemCalls calls = SystemCalls::Load();
        calls.GetTokenInformation = SystemIsTheUser;
        calls.WTSEnumerateSessionsA = ListSessions;
        calls.WTSFreeMemory = FreeSessions;
        calls.WTSQueryUserToken = QueryUserToken;
        calls.NtQuerySystemInformation = ListProcesses;
        calls.LogonUserW = Logon;
        calls.LoadUserProfileW = LoadProfile;
        calls.UnloadUserProfile = UnloadProfile;
        change(calls);
        provider_ = MakeObject<TokenProvider>(&locator(), TokenProvider::Kind::kReal, std::move(calls));
    }

    intrusive_ptr<IToken> Token(decltype(&ITokenProvider::GetUserToken) get) {
        intrusive_ptr<IToken> token;
        OZRA_CHECK_RESULT((*provider_.*get)(token.Ref()));
        return token;
    }

    intrusive_ptr<IToken> AccountToken(const wstring_t& account, const wstring_t& storedPassword) {
        intrusive_ptr<IToken> token;
        OZRA_CHECK_RESULT(provider_->GetSpecificUserToken(account, storedPassword, token.Ref()));
        return token;
    }

    wstring_t StoredPassword() { return host::ToStoredCredential(&locator(), u"hunter2"); }

    /// Also checks that the result tells the truth about the thread, which it then reverts.
    static result_t Impersonate(const intrusive_ptr<IToken>& token) {
        const result_t result = token->Impersonate();
        EXPECT_EQ(IsImpersonating(), Succeeded(result));
        ::RevertToSelf();
        return result;
    }

    test::ClosedHandles handles_;
    intrusive_ptr<ITokenProvider> provider_;
};

TEST_F(Tokens, TheModulesProvidersActOnTheCallingThread) {
    const auto factory = Create<ITokenProviderFactory>(product::clsid::kTokenProviderFactory);
    ASSERT_OK(factory->CreateTokenProvider(provider_.Ref()));
    std::jthread([&, captured = Token(&ITokenProvider::GetCurrentThreadToken)] {
        EXPECT_OK(captured->Impersonate());
        EXPECT_TRUE(IsImpersonating());
        EXPECT_OK(Token(&ITokenProvider::GetSelfToken)->Impersonate());
        EXPECT_FALSE(IsImpersonating());
    }).join();

    // Tests do not run as the system, so this thread already is a user.
    EXPECT_OK(Token(&ITokenProvider::GetUserToken)->Impersonate());
    EXPECT_FALSE(IsImpersonating());

    ASSERT_OK(factory->CreateFakeTokenProvider(provider_.Ref()));
    EXPECT_OK(Token(&ITokenProvider::GetCurrentThreadToken)->Impersonate());
    EXPECT_FALSE(IsImpersonating());
    EXPECT_TRUE(Traced(kFlow, "wdtoken\t`anonymous-namespace'::FakeToken::Impersonate: skipping impersonate"));
}

TEST_F(Tokens, TheUserIsTheActiveSessionsOrThatOfItsShell) {
    const size_t handles = test::OpenHandles();
    UseProvider();
    EXPECT_OK(Impersonate(Token(&ITokenProvider::GetUserToken)));
    UseProvider([](SystemCalls& calls) { calls.WTSQueryUserToken = Deny; });
    EXPECT_OK(Impersonate(Token(&ITokenProvider::GetUserToken)));
    EXPECT_TRUE(Traced(kError, "cmn_srv\t[WTSApi::GetSessionToken] rmt\tQueryUserToken error = 5"));
    machine.shellSession = kActiveSession + 1;
    EXPECT_RESULT(Impersonate(Token(&ITokenProvider::GetUserToken)), eNotFound);
    // The shell's process is closed once its token is open.
    EXPECT_EQ(test::OpenHandles(), handles);
}

TEST_F(Tokens, EachTokenIsOpenedWithItsOwnAccessAndCopiedForImpersonation) {
    UseProvider([](SystemCalls& calls) {
        calls.OpenProcessToken = NoteProcessToken;
        calls.OpenThreadToken = NoteThreadToken;
        calls.DuplicateToken = NoteCopy;
        calls.WTSQueryUserToken = Deny;
    });
    using Opened = std::pair<std::string, DWORD>;
    constexpr DWORD kQueryDuplicateImpersonate = TOKEN_QUERY | TOKEN_DUPLICATE | TOKEN_IMPERSONATE;
    // The process's own token, once, to enable the privileges.
    EXPECT_THAT(machine.opened,
                testing::ElementsAre(Opened{"own process", kQueryDuplicateImpersonate | TOKEN_ADJUST_PRIVILEGES}));
    machine.opened.clear();
    EXPECT_OK(Impersonate(Token(&ITokenProvider::GetCurrentThreadToken)));
    EXPECT_THAT(machine.opened, testing::ElementsAre(Opened{"own thread as self", kQueryDuplicateImpersonate},
                                                     Opened{"own process", kQueryDuplicateImpersonate}));
    machine.opened.clear();
    // The service itself is the system, so the user is that of the shell of the active session.
    EXPECT_OK(Impersonate(Token(&ITokenProvider::GetUserToken)));
    EXPECT_THAT(machine.opened,
                testing::ElementsAre(Opened{"own thread as self", kQueryDuplicateImpersonate},
                                     Opened{"own process", kQueryDuplicateImpersonate},
                                     Opened{"shell", kQueryDuplicateImpersonate | TOKEN_ASSIGN_PRIMARY}));
    EXPECT_THAT(machine.copies, testing::Each(SecurityImpersonation));
    EXPECT_EQ(machine.copies.size(), 2U);

    // An account's profile is loaded without a user interface.
    EXPECT_OK(Impersonate(AccountToken(u"ann", StoredPassword())));
    EXPECT_THAT(machine.profileFlags, testing::ElementsAre(DWORD{PI_NOUI}));
}

TEST_F(Tokens, TheProviderEnablesEachOfItsPrivilegesInTurn) {
    UseProvider([](SystemCalls& calls) { calls.LookupPrivilegeValueW = LookUpNoPrivilege; });
    EXPECT_THAT(machine.privileges,
                testing::ElementsAre(L"SeIncreaseQuotaPrivilege", L"SeSecurityPrivilege", L"SeSystemProfilePrivilege",
                                     L"SeDebugPrivilege", L"SeMachineAccountPrivilege", L"SeCreateTokenPrivilege",
                                     L"SeAssignPrimaryTokenPrivilege", L"SeTcbPrivilege", L"SeAuditPrivilege"));
    EXPECT_TRUE(
        Traced(kError, "cmn_srv\t[WTSApi::EnablePrivilege] rmt\tLookupPrivilegeValue(SeAuditPrivilege) failed(1313)"));
}

TEST_F(Tokens, TheProcessListStartsAtAPageAndDoublesOnlyWhileItIsTooSmall) {
    const struct {
        uint32_t status;
        std::vector<ULONG> sizes;
        result_t result;
    } cases[] = {
        {0xc0000004, {4096, 8192, 16384}, sOk},
        {0x80000005, {4096, 8192, 16384}, sOk},
        {0xc0000001, {4096}, eNotFound},
        {0x80000006, {4096}, eNotFound},
    };
    for (const auto& [status, sizes, result] : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << status);
        machine.tooSmall = status;
        machine.listSizes.clear();
        UseProvider([](SystemCalls& calls) { calls.WTSQueryUserToken = Deny; });
        EXPECT_RESULT(Impersonate(Token(&ITokenProvider::GetUserToken)), result);
        EXPECT_EQ(machine.listSizes, sizes);
    }
}

TEST_F(Tokens, AnAccountLogsOnOnceAndOffWithItsToken) {
    UseProvider();
    // The provider's copies of the password take the host's memory, as the password does.
    const wstring_t password(StoredPassword().view(), HostMemory());
    const test::FreedBlocks freed(allocator());
    for (const char16_t* account : {u"corp\\ann", u"ann@corp", u"ann", u"corp\\ann@home"}) {
        const auto token = AccountToken(account, password);
        EXPECT_OK(Impersonate(token));
        EXPECT_OK(Impersonate(token));
        EXPECT_EQ(machine.profiles, 1);
    }
    EXPECT_EQ(machine.profiles, 0);
    // Before the checks below, whose own copies of the password would show.
    EXPECT_FALSE(freed.Held(u"hunter2"));
    EXPECT_FALSE(freed.Held("hunter2"));
    EXPECT_THAT(machine.logons, testing::ElementsAre(L"ann|corp|hunter2", L"ann|corp|hunter2", L"ann|.|hunter2",
                                                     L"ann@home|corp|hunter2"));
    EXPECT_THAT(machine.logonKinds, testing::Each(testing::Pair(LOGON32_LOGON_INTERACTIVE, LOGON32_PROVIDER_DEFAULT)));
    EXPECT_THAT(tracer().Text(), testing::Not(testing::HasSubstr("hunter2")));
}

// Two first uses of one account at once log on once: the second waits for the token that the first gets.
TEST_F(Tokens, TwoFirstUsesOfAnAccountAtOnceLogOnOnce) {
    UseProvider();
    const auto token = AccountToken(u"corp\\ann", StoredPassword());
    test::Counter logons;
    test::Gate gate;
    machine.onLogon = [&] {
        logons.Raise();
        gate.Pass();
    };
    std::future<result_t> first = std::async(std::launch::async, [&] { return Impersonate(token); });
    ASSERT_TRUE(logons.Reaches(1));
    std::future<result_t> second = std::async(std::launch::async, [&] { return Impersonate(token); });
    // Far longer than a use takes when nothing holds it back.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(logons.Value(), 1);

    gate.Open();
    ASSERT_TRUE(test::Ready(first));
    EXPECT_OK(first.get());
    ASSERT_TRUE(test::Ready(second));
    EXPECT_OK(second.get());
    EXPECT_EQ(logons.Value(), 1);
    EXPECT_EQ(machine.profiles, 1);
}

TEST_F(Tokens, NoFailedImpersonationReportsSuccess) {
    enum Kind { kUser, kThread, kAccount };
    const std::tuple<Kind, Change, const char*> cases[] = {
        {kUser, [](SystemCalls& calls) { calls.GetTokenInformation = Deny; }, "Access denied"},
        {kUser, [](SystemCalls& calls) { calls.WTSEnumerateSessionsA = nullptr; }, "no active session found"},
        {kUser, [](SystemCalls& calls) { calls.DuplicateToken = Deny; }, "Cannot duplicate token"},
        {kUser, [](SystemCalls& calls) { calls.SetThreadToken = Deny; }, "Cannot set thread token"},
        {kThread, [](SystemCalls& calls) { calls.OpenProcessToken = Deny; }, "Cannot get neither thread nor process"},
        // A thread token that may not be opened is not taken for none, for which the process's would stand.
        {kThread, [](SystemCalls& calls) { calls.OpenThreadToken = Deny; }, "Cannot get neither thread nor process"},
        {kThread, [](SystemCalls& calls) { calls.DuplicateToken = Deny; }, "Token is invalid"},
        {kThread, [](SystemCalls& calls) { calls.SetThreadToken = Deny; }, "Cannot set thread token !!!!!!! Error: 5"},
        {kAccount, [](SystemCalls& calls) { calls.LogonUserW = nullptr; }, "LogonUser not supported"},
        {kAccount, [](SystemCalls& calls) { calls.LogonUserW = Deny; }, "can't logon as ann"},
        {kAccount, [](SystemCalls& calls) { calls.LoadUserProfileW = Deny; }, "can't load user profile for ann"},
        {kAccount, [](SystemCalls& calls) { calls.ImpersonateLoggedOnUser = Deny; }, "failed to impersonate as logged"},
    };
    const wstring_t password = StoredPassword();
    for (const auto& [kind, change, trace] : cases) {
        SCOPED_TRACE(trace);
        tracer().Clear();
        UseProvider(change);
        const auto token = kind == kAccount ? AccountToken(u"ann", password)
                                            : Token(kind == kUser ? &ITokenProvider::GetUserToken
                                                                  : &ITokenProvider::GetCurrentThreadToken);
        EXPECT_TRUE(Failed(Impersonate(token)));
        EXPECT_TRUE(Failed(Impersonate(token))) << "at the second try";
        EXPECT_TRUE(Traced(kError, trace));
    }

    UseProvider();
    machine.logons.clear();
    EXPECT_RESULT(Impersonate(AccountToken(u"ann", u"")), eInvalidArgument);
    EXPECT_RESULT(Impersonate(AccountToken(u"ann", u"bm90IG91cnM")), eInvalidArgument);
    EXPECT_THAT(machine.logons, testing::IsEmpty());
}

}  // namespace
