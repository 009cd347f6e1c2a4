/*
 * Exercises the way from a process id to an application and a user, and from a security identifier
 * to an account name. The conversion tests put processes and sessions into the monitor that the
 * locator serves and read back the converted structures. The look-up tests replace the system call
 * by a static function that answers from one shared directory, which the fixture resets before
 * each test and which counts the calls.
 */
#include "events/converters/account_names.h"
#include "events/converters/application_info_provider.h"
#include "events/converters/event_converters.h"
#include "tests/events/sink_test.h"

namespace test {
namespace {

using namespace product::reporting;

class Converters : public HostTest {
protected:
    host::ProcessMonitor& monitor() { return Get<host::ProcessMonitor>(); }

    // The offsets are those of an Application in memory, with the three texts 32 bytes apart at
    // 16, 48 and 80. A call that leaves the texts out still demands that they are empty.
    void ExpectApplication(uint64_t pid, int32_t type, uint64_t reportedPid, std::u16string name = {},
                           std::u16string folder = {}, std::u16string description = {}) {
        SCOPED_TRACE(pid);
        Application application;
        ConvertToApplication(&locator(), application, pid);
        ExpectFields(&application,
                     {U32(0, type), U64(8, reportedPid), Wide(16, name), Wide(48, folder), Wide(80, description)});
    }

    // The user starts out filled, so a conversion that leaves a field alone shows up: for process
    // 0 the test demands an empty name and type 0.
    User UserOf(uint64_t pid) {
        User user{u"stale", UserKind::kSessionUser};
        ConvertToUser(&locator(), user, pid);
        return user;
    }
};

TEST_F(Converters, AProcessIdLeadsToItsApplication) {
    monitor().AddProcess({.pid = 20,
                          .uniqueId = 0x100000001,
                          .applicationId = 100,
                          .info = {u"C:\\Windows\\notepad.exe", {}, {}},
                          .version = {u"Product", {}, {}, u"Notepad"}});
    // This process has no file of its own; its host application 100 supplies notepad.exe below.
    monitor().AddProcess({.pid = 24, .applicationId = 101, .hostApplicationId = 100});
    monitor().AddProcess({.pid = 28, .applicationId = 2, .info = {u"C:\\a.exe", {}, {}}});

    ExpectApplication(0x100000001, 3, 20, u"notepad.exe", u"C:\\Windows", u"Notepad");
    EXPECT_TRUE(Traced(TraceLevel::kFlow, "bl\tnative PID = 4294967297, our AppID = 100"));
    ExpectApplication(24, 3, 24, u"notepad.exe", u"C:\\Windows", u"Notepad");
    // All ones leads to the process of application 2, whose kind is 0, while the id is reported as
    // it was asked for.
    ExpectApplication(UINT64_MAX, 0, UINT64_MAX, u"a.exe", u"C:\\");
    // No such process was added: the low 32 bits of 0x700000004, which are 4, become the reported
    // pid.
    ExpectApplication(0x700000004, 1, 4);
    ExpectApplication(0, -1, 0);
    ExpectApplication(32, 3, 32);
    // An id that fits into 32 bits is a system pid, even all ones; only a wider one is the monitor's own id.
    monitor().AddProcess({.pid = 36, .uniqueId = 0xffffffff, .applicationId = 2});
    ExpectApplication(0xffffffff, 3, 0xffffffff);

    // Without the monitor even the known pid 20 yields kind -1 and pid 0.
    locator().Withhold(IProcessMonitor::kIid);
    ExpectApplication(20, -1, 0);
    EXPECT_TRUE(Traced(TraceLevel::kWarning, ": failed get ProcessMonitor: "));
}

// 0x100000002 must give 3; cut to 32 bits it would be 2 and give 0.
TEST(ApplicationKinds, FollowTheWholeApplicationId) {
    const std::pair<uint64_t, int32_t> kKinds[] = {
        {0, -1}, {1, 1}, {2, 0}, {3, 3}, {0x100000000, 3}, {0x100000001, 3}, {0x100000002, 3}, {UINT64_MAX, 3},
    };
    for (const auto& [applicationId, kind] : kKinds) {
        EXPECT_EQ(ApplicationKindOf(applicationId), ApplicationKind{kind}) << applicationId;
    }
}

TEST_F(Converters, WithoutVersionTextsTheFileNameStandsIn) {
    // The product name is set each time, so the result of the version query alone decides: a
    // missing path or a denied access falls back to the file name, while the media error is
    // thrown.
    const auto describe = [this](ozra::result_t versionResult) {
        monitor().AddProcess(
            {.info = {u"C:\\a.exe", {}, {}}, .version = {u"Product", {}, {}, {}}, .versionResult = versionResult});
        const auto info = product_platform::ApplicationInfoProvider(&locator()).GetApplicationInfo(100);
        return info.name + u"|" + info.description;
    };
    EXPECT_EQ(describe(ozra::sOk), u"Product|a.exe");
    EXPECT_EQ(describe(ozra::ePathNotFound), u"a.exe|a.exe");
    EXPECT_EQ(describe(ozra::eAccessDenied), u"a.exe|a.exe");
    EXPECT_RESULT(ThrownResult([&] { describe(ozra::eMediaError); }), ozra::eMediaError);
}

TEST_F(Converters, TheUserIsTheSessionsOrElseTheProcesssAccount) {
    // A session's user has type 1, and the backslash is left out when the domain is empty. Nobody
    // is logged on to session 0, so there the SID decides: the system gets type 3 and Everyone
    // type 2, with the backslash kept in spite of the empty domain.
    monitor().LogOn(1, {u"eve", u"CORP"});
    monitor().LogOn(2, {u"bob", u""});
    const auto add = [this](uint32_t pid, uint32_t session, ozra::bytes_t sid = {}) {
        monitor().AddProcess({.pid = pid, .info = {{}, {}, {}, session}, .sid = std::move(sid)});
        return UserOf(pid);
    };
    const auto expect = [](const User& user, const char16_t* name, uint32_t type) {
        ExpectFields(&user, {Wide(0, name), U32(32, type)});
    };
    expect(add(8, 1), u"CORP\\eve", 1);
    expect(add(12, 2), u"bob", 1);
    expect(add(16, 0, SidOf(ozra::PrincipalKind::kLocalSystem)), u"NT AUTHORITY\\SYSTEM", 3);
    expect(add(20, 0, SidOf(ozra::PrincipalKind::kEveryone)), u"\\Everyone", 2);
    expect(UserOf(0), u"", 0);
    EXPECT_RESULT(ThrownResult([this] { UserOf(99); }), ozra::eNotFound);
    // Without a session user, an account that cannot be named is a failure, not an empty name.
    EXPECT_RESULT(ThrownResult([&] { add(24, 0); }), ozra::ResultFromWin32Error(ERROR_INVALID_SID));
}

/// Stands in for the system, which gives every SID the same account.
class AccountLookUps : public testing::Test {
protected:
    struct Directory {
        std::wstring domain = L"NT";
        std::wstring name = L"service";
        DWORD error = ERROR_SUCCESS;
        size_t calls = 0;
    };

    // The directory is static and would otherwise carry names, errors and counts from one test
    // into the next.
    AccountLookUps() { directory_ = {}; }

    static BOOL LookUp(PSID, LPWSTR name, DWORD* nameSize, LPWSTR domain, DWORD* domainSize, SID_NAME_USE*) {
        ++directory_.calls;
        // Sizes count the terminator, so the seven letters of "service" need room for eight. On
        // success the sizes become bare lengths, on refusal the room needed with the terminator.
        const bool fits = directory_.name.size() < *nameSize && directory_.domain.size() < *domainSize;
        if (directory_.error != ERROR_SUCCESS) {
            ::SetLastError(directory_.error);
            return FALSE;
        }
        *nameSize = directory_.name.size() + !fits;
        *domainSize = directory_.domain.size() + !fits;
        if (fits) {
            std::wcscpy(name, directory_.name.c_str());
            std::wcscpy(domain, directory_.domain.c_str());
        }
        ::SetLastError(fits ? ERROR_SUCCESS : ERROR_INSUFFICIENT_BUFFER);
        return fits;
    }

    static Directory directory_;
    const ozra::bytes_t system_ = SidOf(ozra::PrincipalKind::kLocalSystem);
    ozra::wstring_t name_ = u"kept";
};
AccountLookUps::Directory AccountLookUps::directory_;

// The first request resolves three accounts at once. The rename then tells remembered from fresh:
// the network service keeps its old name, while Everyone costs a fourth call and gets the new one.
TEST_F(AccountLookUps, ServiceAccountsAreLookedUpOnFirstUseAndThenRemembered) {
    AccountNames names(LookUp);
    EXPECT_EQ(directory_.calls, 0U);
    EXPECT_OK(names.Get(system_, name_));
    EXPECT_EQ(directory_.calls, 3U);

    directory_.name = L"renamed";
    EXPECT_OK(names.Get(SidOf(ozra::PrincipalKind::kNetworkService), name_));
    EXPECT_EQ(name_, u"NT\\service");
    EXPECT_OK(names.Get(SidOf(ozra::PrincipalKind::kEveryone), name_));
    EXPECT_EQ(name_, u"NT\\renamed");
    EXPECT_EQ(directory_.calls, 4U);
}

TEST_F(AccountLookUps, AServiceAccountThatWasNotFoundIsAFailureUntilItIs) {
    AccountNames names(LookUp);
    directory_.error = ERROR_NONE_MAPPED;
    EXPECT_RESULT(names.Get(system_, name_), ozra::ResultFromWin32Error(ERROR_NONE_MAPPED));
    EXPECT_EQ(name_, u"kept");

    directory_.error = ERROR_SUCCESS;
    EXPECT_OK(names.Get(system_, name_));
    EXPECT_EQ(name_, u"NT\\service");
}

TEST_F(AccountLookUps, LongNamesTakeASecondCallAndAnEndlessRefusalEnds) {
    SID_NAME_USE use = SidTypeUnknown;
    // The first buffers hold 16 domain and 257 name characters with their terminators: 15 and 256
    // fit in one call, while 16 or 257 takes a second.
    for (const auto& [domainLength, nameLength, calls] : {std::array<size_t, 3>{15, 256, 1}, {16, 1, 2}, {0, 257, 2}}) {
        directory_ = {std::wstring(domainLength, L'd'), std::wstring(nameLength, L'n')};
        EXPECT_OK(AccountNameFromSid(system_, name_, use, LookUp));
        EXPECT_EQ(name_,
                  ozra::wstring_t(std::u16string(domainLength, u'd') + u'\\' + std::u16string(nameLength, u'n')));
        EXPECT_EQ(directory_.calls, calls);
    }
    // The directory now refuses whatever the buffer size, so the retries have to be bounded.
    directory_.error = ERROR_INSUFFICIENT_BUFFER;
    EXPECT_TRUE(ozra::Failed(AccountNameFromSid(system_, name_, use, LookUp)));
}

TEST(SystemAccounts, ATruncatedOrUnknownSidIsAFailure) {
    ozra::bytes_t sid = SidOf(ozra::PrincipalKind::kLocalSystem);
    ozra::wstring_t name = u"kept";
    const auto truncated = std::span<const uint8_t>(sid).first(sid.size() - 1);
    EXPECT_FALSE(IsServiceAccountSid(truncated));
    EXPECT_TRUE(ozra::Failed(GetAccountNameForSid(truncated, name)));
    EXPECT_TRUE(ozra::Failed(GetAccountNameForSid({}, name)));
    // The last byte is the top of the SID's little-endian final sub-authority, so 18 turns into
    // 0x7f000012.
    sid.back() = 0x7f;
    EXPECT_TRUE(ozra::Failed(GetAccountNameForSid(sid, name)));
    EXPECT_EQ(name, u"kept");
}

}  // namespace
}  // namespace test
