#include "host/events/process_monitor.h"
#include "ozra/text/convert.h"
#include "ozra/text/string_ops.h"
#include "platform/file_io.h"
#include "platform/filesystem.h"
#include "platform/module.h"
#include "platform/process.h"
#include "tests/support/patience.h"
#include "tests/support/poll.h"
#include "tests/ui_link/ui_link_test.h"
#include "ui_link/gui_launcher.h"
#include "ui_link/remote_tessel_client_factory.h"

// This needs the types of windows.h.
#include <winternl.h>

namespace {

using namespace ozra;
using namespace product;
using enum TraceLevel;
using testing::ElementsAre;
using testing::IsEmpty;

uint64_t now = 0;

class Visibility : public Implements<IUiProcessVisibility> {
public:
    MOCK_OPERATION(SetInvisible, uint32_t, uint32_t);
};

/// A program of the system's folder, which lives until its input ends.
class WaitingShell {
public:
    WaitingShell() {
        SECURITY_ATTRIBUTES inheritable = {};
        inheritable.nLength = sizeof(inheritable);
        inheritable.bInheritHandle = TRUE;
        ScopedHandle childInput;
        OZRA_CHECK_WIN32(::CreatePipe(childInput.Ref(), input_.Ref(), &inheritable, 0));
        OZRA_CHECK_WIN32(::SetHandleInformation(input_.get(), HANDLE_FLAG_INHERIT, 0));
        path = win32_utils::GetSystemFilesDirectory();
        text::AppendPath(path, u"cmd.exe");
        wstring_t commandLine = QuoteCommandLine(path, u"");
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childInput.get();
        PROCESS_INFORMATION started = {};
        OZRA_CHECK_WIN32(::CreateProcessW(AsWide(path.c_str()), AsWide(commandLine.data()), nullptr, nullptr, TRUE,
                                          CREATE_NO_WINDOW, nullptr, nullptr, &startup, &started));
        process_.reset(started.hProcess);
        ::CloseHandle(started.hThread);
        pid = started.dwProcessId;
        // The process can name its executable once it has loaded it.
        OZRA_CHECK(test::PollUntil([&] {
            wstring_t image;
            return Succeeded(text::GetModuleFileNameOfProcess(process_.get(), nullptr, image));
        }));
    }
    WaitingShell(const WaitingShell&) = delete;
    WaitingShell& operator=(const WaitingShell&) = delete;
    ~WaitingShell() {
        input_.reset();
        if (!test::Signalled(process_.get())) {
            ADD_FAILURE() << "The shell did not end with its input";
            ::TerminateProcess(process_.get(), EXIT_FAILURE);
        }
    }

    HANDLE process() const { return process_.get(); }

    wstring_t path;
    uint32_t pid = 0;

private:
    ScopedHandle input_;
    ScopedHandle process_;
};

/// Has the loader data of `process` name `path` as its executable, as the process itself could.
void NameInLoaderData(HANDLE process, const wstring_t& path) {
    using Query = LONG(NTAPI*)(HANDLE, PROCESSINFOCLASS, void*, ULONG, ULONG*);
    const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic = {};
    OZRA_CHECK(query && query(process, ProcessBasicInformation, &basic, sizeof(basic), nullptr) == 0);
    const auto read = [process]<class T>(const void* address, T& value) {
        OZRA_CHECK_WIN32(::ReadProcessMemory(process, address, &value, sizeof(value), nullptr));
    };
    PEB peb;
    read(basic.PebBaseAddress, peb);
    PEB_LDR_DATA loader;
    read(peb.Ldr, loader);
    const void* const image = peb.Reserved3[1];  // Where the executable is mapped.
    const void* const end = &peb.Ldr->InMemoryOrderModuleList;
    LIST_ENTRY* link = loader.InMemoryOrderModuleList.Flink;
    LDR_DATA_TABLE_ENTRY entry;
    for (;;) {
        OZRA_CHECK(link != end);
        read(CONTAINING_RECORD(link, LDR_DATA_TABLE_ENTRY, InMemoryOrderLinks), entry);
        if (entry.DllBase == image) {
            break;
        }
        link = entry.InMemoryOrderLinks.Flink;
    }
    const auto size = static_cast<USHORT>(path.size() * sizeof(char16_t));
    void* const text = ::VirtualAllocEx(process, nullptr, size + sizeof(char16_t), MEM_COMMIT, PAGE_READWRITE);
    OZRA_CHECK_WIN32(text && ::WriteProcessMemory(process, text, path.c_str(), size + sizeof(char16_t), nullptr));
    const UNICODE_STRING name = {size, static_cast<USHORT>(size + sizeof(char16_t)), static_cast<PWSTR>(text)};
    auto* const entryAddress = CONTAINING_RECORD(link, LDR_DATA_TABLE_ENTRY, InMemoryOrderLinks);
    OZRA_CHECK_WIN32(::WriteProcessMemory(process, &entryAddress->FullDllName, &name, sizeof(name), nullptr));
}

/// This process plays the user interface, and a restart only notes its command line and its executable.
class ClientFactory : public test::UiLinkTest {
protected:
    ClientFactory() { now = datetime::Now(); }
    ~ClientFactory() override {
        EXPECT_EQ(impersonatedCalls_, 0) << "a path was resolved or a process started as the client";
    }

    void KnowProcess(uint32_t pid) {
        Get<host::ProcessMonitor>().AddProcess({.pid = pid, .info = {{}, u"ui -splash x-splash", {}}});
    }
    void KnowProcess() { KnowProcess(pid_); }
    result_t Register(Client& client, uint32_t pid) { return factory_->CreateUiTmFacadeForProcess(pid, client.Ref()); }
    result_t Register(Client& client) { return Register(client, pid_); }
    /// Whether the process was started again.
    bool Crash(uint32_t pid) {
        started_.clear();
        startedFrom_.clear();
        Client client;
        EXPECT_OK(Register(client, pid));
        client.reset();
        return !started_.empty();
    }
    bool Crash() { return Crash(pid_); }

    /// As when the module loads again, with the links as they are now.
    intrusive_ptr<RemoteTesselClientFactory> Load() {
        return MakeObject<RemoteTesselClientFactory>(
            &locator(), [] { return now; },
            [this](ITracer*, const SessionInfoRecord& record) {
                impersonatedCalls_ += test::IsImpersonating();
                started_.push_back(record.commandLine);
                startedFrom_.push_back(record.path);
                if (onStart_) {
                    onStart_(record);
                }
            },
            [this](const char16_t* path, wstring_t& resolved) {
                if (test::IsImpersonating()) {
                    // The client's own drive letters put this module's folder and its executable side by side.
                    ++impersonatedCalls_;
                    resolved = u"C:\\client";
                    if (path != GetModuleDirectory()) {
                        text::AppendPath(resolved, text::PathFileName(path));
                    }
                    return sOk;
                }
                const auto link = links_.find(path);
                if (link == links_.end()) {
                    return GetFinalPath(path, resolved);
                }
                resolved = link->second;
                return sOk;
            },
            [this](TokenOf whose, HANDLE process, uint32_t sessionId, security::TokenStanding& standing) {
                // The caller's token is read where the thread impersonates it, the others as the service.
                impersonatedCalls_ += whose != TokenOf::kCaller && test::IsImpersonating();
                result_t result = ReadToken(whose, process, sessionId, standing);
                if (result == sOk && alterToken_) {
                    result = alterToken_(whose, standing);
                }
                return result;
            });
    }

    using TokenChange = std::function<result_t(TokenOf whose, security::TokenStanding& standing)>;

    /// Changes the token of `whose` alone, once it has been read.
    static TokenChange ChangeOnly(TokenOf whose, std::function<void(security::TokenStanding&)> change) {
        return [whose, change = std::move(change)](TokenOf read, security::TokenStanding& standing) {
            if (read == whose) {
                change(standing);
            }
            return sOk;
        };
    }

    const uint32_t pid_ = ::GetCurrentProcessId();
    std::vector<wstring_t> started_;
    std::vector<wstring_t> startedFrom_;
    std::function<void(const SessionInfoRecord&)> onStart_;
    /// Makes a token that was read another.
    TokenChange alterToken_;
    /// Where the file system takes a path in place of where it really leads.
    std::map<std::u16string, wstring_t> links_;
    int impersonatedCalls_ = 0;
    intrusive_ptr<RemoteTesselClientFactory> factory_ = Load();
};

wstring_t FinalPath(const wstring_t& path) {
    wstring_t resolved;
    OZRA_CHECK_RESULT(GetFinalPath(path.c_str(), resolved));
    return resolved;
}

std::string Narrow(const wstring_t& text) {
    return std::string(text::ToUtf8(text.view()).view());
}

wstring_t OwnPath() {
    wstring_t path;
    OZRA_CHECK_RESULT(GetModuleFileNameWide(nullptr, path));
    return path;
}

TEST_F(ClientFactory, ThreeRestartsThenTenMinutesOfQuiet) {
    KnowProcess();
    for (int i = 0; i < 3; ++i) {
        now += 9 * datetime::kTicksPerMinute;
        EXPECT_TRUE(Crash());
    }
    EXPECT_THAT(started_, ElementsAre(u"ui -hidden x-hidden"));
    EXPECT_TRUE(Traced(kError, ", try number 0, last restart time invalid(18446744073709551615)"));

    const uint64_t last = now;
    for (const uint64_t time : {last + 10 * datetime::kTicksPerMinute, last - datetime::kTicksPerHour}) {
        now = time;
        EXPECT_FALSE(Crash());
    }
    EXPECT_TRUE(Traced(kError, "Has tried to restart 3 times. Will have to wait"));
    now = last + 10 * datetime::kTicksPerMinute + 1;
    EXPECT_TRUE(Crash());
}

TEST_F(ClientFactory, OnlyAnExecutableOfThisModulesFolderIsStartedAgain) {
    const WaitingShell shell;
    KnowProcess(shell.pid);
    Client client;
    ASSERT_OK(Register(client, shell.pid));
    EXPECT_OK(client->RegisterClient());
    EXPECT_TRUE(Traced(kError, ": it resolves to " + Narrow(FinalPath(shell.path)) + ", outside this module's folder " +
                                   Narrow(FinalPath(GetModuleDirectory()))));
    client.reset();
    EXPECT_TRUE(Traced(kError, "Will not restart client " + std::to_string(shell.pid)));
    EXPECT_TRUE(Traced(kError, "did not lie in this module's folder"));
    EXPECT_THAT(started_, IsEmpty());

    KnowProcess();
    EXPECT_TRUE(Crash());
    EXPECT_THAT(started_, ElementsAre(u"ui -hidden x-hidden"));
    EXPECT_THAT(startedFrom_, ElementsAre(FinalPath(OwnPath())));
    EXPECT_TRUE(Traced(kError, ", try number 0, "));
}

// A process can rewrite its loader data, and Wine reports the rewritten name as Windows does; the kernel's record of
// the image is the one that counts.
TEST_F(ClientFactory, AClientIsTheExecutableThatWasStartedWhateverItsLoaderDataSays) {
    const WaitingShell shell;
    const wstring_t own = OwnPath();
    NameInLoaderData(shell.process(), own);
    wstring_t claimed;
    ASSERT_OK(text::GetModuleFileNameOfProcess(shell.process(), nullptr, claimed));
    ASSERT_EQ(claimed, own);

    KnowProcess(shell.pid);
    EXPECT_FALSE(Crash(shell.pid));
    EXPECT_TRUE(Traced(kError, ": it resolves to " + Narrow(FinalPath(shell.path)) + ", outside this module's folder"));
    EXPECT_THAT(startedFrom_, IsEmpty());
}

// Wine makes no junctions, so the file system's answer comes from the test. What starts is named as the file that
// opened is.
TEST_F(ClientFactory, ARestartStartsTheExecutableThatThePathLeadsToThen) {
    KnowProcess();
    const wstring_t own = OwnPath();
    const wstring_t folder = FinalPath(GetModuleDirectory());
    std::u16string otherCase(folder.view());
    std::ranges::transform(otherCase, otherCase.begin(), [](char16_t c) {
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
    });
    const auto in = [&](std::u16string_view path) {
        wstring_t file(path);
        text::AppendPath(file, text::PathFileName(own));
        return file;
    };
    const struct {
        wstring_t leadsTo;
        bool started;
    } rows[] = {
        {in(otherCase), true},
        {in(folder + u"x"), false},
        {in(folder + u"\\sub"), false},
        {in(u"C:\\elsewhere"), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Narrow(row.leadsTo));
        now += datetime::kTicksPerHour;
        links_.clear();
        Client client;
        ASSERT_OK(Register(client));
        links_[std::u16string(own.view())] = row.leadsTo;
        startedFrom_.clear();
        client.reset();
        EXPECT_EQ(startedFrom_, row.started ? std::vector{FinalPath(own)} : std::vector<wstring_t>{});
        EXPECT_EQ(tracer().Contains(kError, ": it resolves to " + Narrow(row.leadsTo)), !row.started);
    }
}

// Where the host impersonates the client, the client's drive letters would resolve every path, and could put this
// module's folder beside the client's own executable; the service's do not follow the client. The factory itself may
// be made on a client's call.
TEST_F(ClientFactory, ChecksAndStartsRunAsTheServiceWhoeverTheThreadActsFor) {
    const WaitingShell shell;
    KnowProcess(shell.pid);
    const test::ScopedImpersonation asClient;
    factory_ = Load();
    EXPECT_FALSE(Crash(shell.pid));
    EXPECT_TRUE(Traced(kError, ": it resolves to " + Narrow(FinalPath(shell.path)) + ", outside this module's folder"));

    KnowProcess();
    EXPECT_TRUE(Crash());
    EXPECT_THAT(startedFrom_, ElementsAre(FinalPath(OwnPath())));
    EXPECT_TRUE(test::IsImpersonating());
    EXPECT_EQ(impersonatedCalls_, 0);
}

// The module's folder is known by its identity from the time the module loads, and the executable stays open, so that
// nobody can change or replace it, until its process is made.
TEST_F(ClientFactory, WhatStartsIsTheFileThatWasChecked) {
    KnowProcess();
    const wstring_t folder(ScratchFolder() + u"\\product");
    wstring_t image = folder;
    text::AppendPath(image, text::PathFileName(OwnPath()));
    const auto install = [&] {
        ASSERT_TRUE(::CreateDirectoryW(AsWide(folder.c_str()), nullptr));
        ASSERT_TRUE(::CopyFileW(AsWide(OwnPath().c_str()), AsWide(image.c_str()), TRUE));
    };
    install();
    const std::u16string other = ScratchFolder() + u"\\other.exe";
    ASSERT_TRUE(::CopyFileW(AsWide(OwnPath().c_str()), AsWide(other.c_str()), TRUE));
    links_[std::u16string(GetModuleDirectory().view())] = FinalPath(folder);
    links_[std::u16string(OwnPath().view())] = FinalPath(image);
    factory_ = Load();

    BY_HANDLE_FILE_INFORMATION checked = {};
    ASSERT_OK(GetFileIdentity(image.c_str(), &checked));
    onStart_ = [&](const SessionInfoRecord& record) {
        EXPECT_FALSE(::MoveFileExW(AsWide(other.c_str()), AsWide(record.path.c_str()), MOVEFILE_REPLACE_EXISTING));
        EXPECT_FALSE(::DeleteFileW(AsWide(record.path.c_str())));
        EXPECT_FALSE(ScopedFileHandle(::CreateFileW(AsWide(record.path.c_str()), GENERIC_WRITE,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                    OPEN_EXISTING, 0, nullptr)));
        BY_HANDLE_FILE_INFORMATION started = {};
        EXPECT_OK(GetFileIdentity(record.path.c_str(), &started));
        EXPECT_TRUE(IsSameFile(started, checked));
    };
    EXPECT_TRUE(Crash());
    EXPECT_THAT(startedFrom_, ElementsAre(FinalPath(image)));
    onStart_ = nullptr;

    // Another folder put in place of the module's, with a file of the same name.
    ASSERT_TRUE(::MoveFileW(AsWide(folder.c_str()), AsWide((folder + u".old").c_str())));
    install();
    EXPECT_FALSE(Crash());
    EXPECT_TRUE(
        Traced(kError, ": it lies in " + Narrow(FinalPath(image)) + ", whose folder is not this module's folder"));
}

// Held as a restart holds it, the executable still starts.
TEST_F(ClientFactory, AHeldImageStarts) {
    const wstring_t image(ScratchFolder() + u"\\cmd.exe");
    wstring_t shell = win32_utils::GetSystemFilesDirectory();
    text::AppendPath(shell, u"cmd.exe");
    ASSERT_TRUE(::CopyFileW(AsWide(shell.c_str()), AsWide(image.c_str()), TRUE));
    ModuleFolder folder{FinalPath(wstring_t(ScratchFolder()))};
    ASSERT_OK(GetFileIdentity(folder.path.c_str(), &folder.identity));
    const auto held = OpenRestartableImage(&tracer(), image, folder, GetFinalPath);
    ASSERT_TRUE(held);

    ScopedHandle token;
    ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_ALL_ACCESS, token.Ref()));
    ScopedHandle process;
    ASSERT_EQ(
        StartGuiProcessAsUser(&tracer(), token.get(), held->path, QuoteCommandLine(held->path, u"/c exit 7"), process),
        DWORD{ERROR_SUCCESS});
    ASSERT_TRUE(test::Signalled(process.get()));
    DWORD code = 0;
    EXPECT_TRUE(::GetExitCodeProcess(process.get(), &code));
    EXPECT_EQ(code, 7U);
}

// A restart starts the client with its session user's token and the command line that the client had, so a client whose
// own token is weaker would leave its sandbox that way. Wine makes no such tokens: the rows alter what was read.
TEST_F(ClientFactory, AClientWhoseTokenIsWeakerThanItsSessionUsersIsServedButNotStartedAgain) {
    KnowProcess();
    const auto client = [](std::function<void(security::TokenStanding&)> change) {
        return ChangeOnly(TokenOf::kClient, std::move(change));
    };
    const struct {
        std::string why;
        TokenChange alter;
    } rows[] = {
        {"its token is weaker than its session user's: its integrity level is lower",
         client([](auto& token) { token.integrityLevel = SECURITY_MANDATORY_LOW_RID; })},
        {"its token is weaker than its session user's: it has restricted SIDs",
         client([](auto& token) { token.restricted = true; })},
        {"its token is weaker than its session user's: it runs in an app container",
         client([](auto& token) { token.appContainer = true; })},
        {"its token is weaker than its session user's: it belongs to another user",
         client([](auto& token) { token.user.back() ^= 1; })},
        {"its token cannot be read, Access denied",
         [](TokenOf whose, auto&) { return whose == TokenOf::kClient ? eAccessDenied : sOk; }},
        {"its session user's token cannot be read, Access denied",
         [](TokenOf whose, auto&) { return whose == TokenOf::kSessionUser ? eAccessDenied : sOk; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        now += datetime::kTicksPerHour;
        alterToken_ = row.alter;
        Client client;
        ASSERT_OK(Register(client));
        EXPECT_OK(client->RegisterClient());
        EXPECT_TRUE(Traced(kError, " when it ends: " + row.why));
        client.reset();
        EXPECT_TRUE(Traced(kError, "): " + row.why));
        EXPECT_THAT(started_, IsEmpty());
    }

    alterToken_ = nullptr;
    EXPECT_TRUE(Crash());
    EXPECT_THAT(started_, ElementsAre(u"ui -hidden x-hidden"));
}

// The pid is the caller's word: where the host calls as the client, the client may name only a process of its own user
// in its own session. Wine has one user and one session, so the caller's token is altered once it is read.
TEST_F(ClientFactory, ACallerMayNameOnlyAProcessOfItsOwnUserAndSession) {
    KnowProcess();
    const test::ScopedImpersonation asClient;
    const auto caller = [](std::function<void(security::TokenStanding&)> change) {
        return ChangeOnly(TokenOf::kCaller, std::move(change));
    };
    const struct {
        std::string why;
        TokenChange alter;
    } rows[] = {
        {"it belongs to another user than the caller", caller([](auto& token) { token.user.back() ^= 1; })},
        {"it runs in another session than the caller", caller([](auto& token) { token.sessionId += 1; })},
        // The process held open is another than the one whose session the pid gave, or the other way round.
        {"it runs in another session than the caller",
         [](TokenOf whose, auto& token) {
             token.sessionId += whose == TokenOf::kClient;
             return sOk;
         }},
        {"it runs in another session than the caller",
         [](TokenOf whose, auto& token) {
             token.sessionId += whose != TokenOf::kSessionUser;
             return sOk;
         }},
        {"its token cannot be read",
         [](TokenOf whose, auto&) { return whose == TokenOf::kClient ? eAccessDenied : sOk; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        alterToken_ = row.alter;
        Client client;
        EXPECT_RESULT(Register(client), eAccessDenied);
        EXPECT_FALSE(client);
        EXPECT_TRUE(Traced(kError, "Refused a user interface facade for pid " + std::to_string(pid_)));
        EXPECT_TRUE(Traced(kError, ": " + row.why));
    }
    EXPECT_THAT(tessel_.objects().LiveObjects(), IsEmpty());

    alterToken_ = nullptr;
    EXPECT_TRUE(Crash());
    EXPECT_TRUE(test::IsImpersonating());
}

// The lines that tell of a registration, of a second user interface in a session and of an end. Without the line of the
// end, the end still restarts the client.
TEST_F(ClientFactory, TheTraceTellsOfEachClientAndOfItsEnd) {
    KnowProcess();
    DWORD session = 0;
    ASSERT_TRUE(::ProcessIdToSessionId(pid_, &session));
    std::ostringstream pid;
    pid << pid_ << " (0x" << std::hex << pid_ << ")";
    Client first;
    Client second;
    ASSERT_OK(Register(first));
    EXPECT_TRUE(Traced(kFlow, "Session info: pid " + pid.str() + "; process [ui -hidden x-hidden]; sessionId = " +
                                  std::to_string(session) + "]; isUiModule = no"));
    EXPECT_RESULT(Register(second), eAlreadyExists);
    EXPECT_TRUE(
        Traced(kWarning, "Already has client " + std::to_string(pid_) + "in session " + std::to_string(session)));
    first.reset();
    // This process is still running.
    EXPECT_TRUE(Traced(kWarning, "UI client disconnected unexpectedly: pid " + pid.str() + ", session " +
                                     std::to_string(session) + ", exit code 259 (0x103)"));

    tracer().SetLevel(kError);
    now += datetime::kTicksPerHour;
    tracer().Clear();
    EXPECT_TRUE(Crash());

    ASSERT_OK(factory_->CreateUiTmFacadeForSession(first.Ref()));
    first.reset();
    EXPECT_TRUE(Traced(kError, "Has no restart info for pid 0 (0x0)"));
}

TEST_F(ClientFactory, ARefusedSecondClientLeavesTheFirstAlone) {
    KnowProcess();
    EXPECT_CALL(Add<Visibility>(), SetInvisible(pid_, 1)).WillOnce(testing::Return(eUnexpected));
    Client first;
    Client second;
    ASSERT_OK(Register(first));
    EXPECT_RESULT(Register(second), eAlreadyExists);
    EXPECT_FALSE(second);
    EXPECT_THAT(started_, IsEmpty());
    first.reset();
    EXPECT_EQ(started_.size(), 1U);
}

TEST_F(ClientFactory, NothingRestartsAfterAnOrderlyEndOrAShutdown) {
    KnowProcess();
    Client client;
    ASSERT_OK(Register(client));
    EXPECT_OK(client->UnregisterClient());

    Client next;
    ASSERT_OK(Register(next));
    EXPECT_OK(client->UnregisterClient());
    ASSERT_OK(factory_->CreateOwnProcessTmFacade(client.Ref()));
    client.reset();

    EXPECT_OK(factory_->Shutdown());
    next.reset();
    EXPECT_TRUE(Traced(kError, "Host shutdown, not need to restart client"));
    EXPECT_THAT(started_, IsEmpty());
    EXPECT_RESULT(Register(client), eProhibited);
    EXPECT_RESULT(factory_->CreateUiTmFacadeForSession(client.Ref()), eProhibited);

    ASSERT_OK(factory_->CreateClientTmFacade(77, {.flag = 1}, client.Ref()));
    int64_t session = 0;
    EXPECT_OK(OwnObject()->GetProperty(nullptr, 0x2050100e, &session, sizeof(session)));
    EXPECT_EQ(session, -1);
    EXPECT_EQ(OwnObject()->GetWordProperty(0x20401fff), 77U);
    EXPECT_EQ(OwnObject()->GetWordProperty(0x205011ff), 2U);
}

TEST_F(ClientFactory, TheTaskManagerKnowsTheArgumentsOfAnUnknownProcess) {
    Client client;
    EXPECT_RESULT(Register(client), eExceptionWithoutResult);
    EXPECT_FALSE(tracer().Contains(kWarning, "disconnected unexpectedly"));

    ASSERT_OK(tasks_.SetProperty(nullptr, 0x2090100c, "-splash \xc3\xa9", 10));
    ASSERT_TRUE(Crash());
    wstring_t path;
    ASSERT_OK(GetModuleFileNameWide(nullptr, path));
    EXPECT_EQ(started_[0], u"\"" + path + u"\" -hidden \u00e9");
}

TEST_F(ClientFactory, AFailedConstructionLeavesNothingBehind) {
    for (const uint32_t property : {0x2050100e, 0x20c01001}) {
        tessel_.objects().BreakProperty(property);
        Client client;
        EXPECT_RESULT(factory_->CreateUiTmFacadeForSession(client.Ref()), ePropertyNotFound);
        EXPECT_THAT(tessel_.objects().LiveObjects(), IsEmpty());
    }
}

}  // namespace
