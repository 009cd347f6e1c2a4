#include <cstring>

#include "host/events/process_monitor.h"
#include "ozra/text/convert.h"
#include "ozra/text/string_ops.h"
#include "platform/file_io.h"
#include "platform/filesystem.h"
#include "platform/module.h"
#include "platform/process.h"
#include "tests/support/closed_handles.h"
#include "tests/support/patience.h"
#include "tests/support/poll.h"
#include "tests/ui_link/ui_link_test.h"
#include "ui_link/gui_launcher.h"
#include "ui_link/remote_tessel_client_factory.h"
#include "ui_link/ui_client_gate.h"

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

/// Asks `onAsk` first, then the host's process monitor.
class WatchedMonitor : public Implements<IProcessMonitor> {
public:
    WatchedMonitor(IProcessMonitor& monitor, std::function<void(uint32_t pid)> onAsk)
        : monitor_(monitor), onAsk_(std::move(onAsk)) {}
    result_t OZRA_CALL Reserved3() override { return eNotImplemented; }
    result_t OZRA_CALL GetProcessByUniqueId(uint64_t id, IProcess** process) override {
        return monitor_.GetProcessByUniqueId(id, process);
    }
    result_t OZRA_CALL GetProcessByPid(uint32_t pid, IProcess** process) override {
        onAsk_(pid);
        return monitor_.GetProcessByPid(pid, process);
    }

private:
    IProcessMonitor& monitor_;
    std::function<void(uint32_t)> onAsk_;
};

/// A program of the system's folder, or a copy of it, which lives until its input ends.
class WaitingShell {
public:
    explicit WaitingShell(wstring_t program = {}) : path(std::move(program)) {
        if (path.empty()) {
            path = win32_utils::GetSystemFilesDirectory();
            text::AppendPath(path, u"cmd.exe");
        }
        SECURITY_ATTRIBUTES inheritable = {};
        inheritable.nLength = sizeof(inheritable);
        inheritable.bInheritHandle = TRUE;
        ScopedHandle childInput;
        OZRA_CHECK_WIN32(::CreatePipe(childInput.Ref(), input_.Ref(), &inheritable, 0));
        OZRA_CHECK_WIN32(::SetHandleInformation(input_.get(), HANDLE_FLAG_INHERIT, 0));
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
        if (!End()) {
            ADD_FAILURE() << "The shell did not end with its input";
            ::TerminateProcess(process_.get(), EXIT_FAILURE);
        }
    }

    HANDLE process() const { return process_.get(); }
    /// Whether it ended once its input did.
    bool End() {
        input_.reset();
        return test::Signalled(process_.get());
    }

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

bytes_t Sid(BYTE authority, std::initializer_list<DWORD> subAuthorities) {
    SID_IDENTIFIER_AUTHORITY identifier = {{0, 0, 0, 0, 0, authority}};
    const auto count = static_cast<BYTE>(subAuthorities.size());
    bytes_t sid(::GetSidLengthRequired(count));
    OZRA_CHECK_WIN32(::InitializeSid(sid.data(), &identifier, count));
    for (DWORD i = 0; const DWORD subAuthority : subAuthorities) {
        *::GetSidSubAuthority(sid.data(), i++) = subAuthority;
    }
    return sid;
}

const bytes_t kAdministrators = Sid(5, {32, 544});
const bytes_t kUsers = Sid(5, {32, 545});
constexpr DWORD kEnabledGroup = SE_GROUP_MANDATORY | SE_GROUP_ENABLED_BY_DEFAULT | SE_GROUP_ENABLED;

/// A token as the system describes it.
struct TokenFacts {
    bytes_t user;
    DWORD userAttributes = 0;  ///< Of the user's SID: 0, or that it only denies.
    DWORD sessionId = 0;
    DWORD integrityLevel = SECURITY_MANDATORY_MEDIUM_RID;
    std::vector<std::pair<bytes_t, DWORD>> groups;  ///< SIDs and attributes.
    std::vector<bytes_t> restrictingSids;
    DWORD appContainer = 0;
    DWORD error = ERROR_SUCCESS;  ///< When set, every question about the token fails with it.
};

/// The token of a user who logged on to `sessionId` without elevation, as Windows makes it: its group of
/// administrators only denies.
TokenFacts NormalToken(DWORD sessionId) {
    TokenFacts token;
    token.user = Sid(5, {21, 1, 2, 3, 1001});
    token.sessionId = sessionId;
    token.groups = {{Sid(1, {0}), kEnabledGroup},
                    {kUsers, kEnabledGroup},
                    {Sid(5, {4}), kEnabledGroup},
                    {kAdministrators, SE_GROUP_USE_FOR_DENY_ONLY},
                    {Sid(5, {5, 0, 77}), kEnabledGroup | SE_GROUP_LOGON_ID},
                    {Sid(16, {SECURITY_MANDATORY_MEDIUM_RID}), SE_GROUP_INTEGRITY | SE_GROUP_INTEGRITY_ENABLED}};
    return token;
}

/// An answer about a token laid out as the system lays it out: its fixed part, then the SIDs that its pointers name.
class TokenAnswer {
public:
    template <class T>
    void Put(const T& value) {
        const auto* const first = reinterpret_cast<const std::byte*>(&value);
        bytes_.insert(bytes_.end(), first, first + sizeof(value));
    }
    /// A pointer to a SID that `PutSids` lays out after the fixed part.
    void PutSidPointer(const bytes_t& sid) {
        pointers_.emplace_back(bytes_.size(), &sid);
        Put(PSID{});
    }
    void PutSids() {
        for (auto& [at, sid] : pointers_) {
            sidAt_.emplace_back(at, bytes_.size());
            bytes_.insert(bytes_.end(), reinterpret_cast<const std::byte*>(sid->data()),
                          reinterpret_cast<const std::byte*>(sid->data() + sid->size()));
        }
    }
    DWORD size() const { return static_cast<DWORD>(bytes_.size()); }
    void CopyTo(void* buffer) const {
        auto* const target = static_cast<std::byte*>(buffer);
        std::ranges::copy(bytes_, target);
        for (const auto& [at, sid] : sidAt_) {
            const PSID pointer = target + sid;
            std::memcpy(target + at, &pointer, sizeof(pointer));
        }
    }

private:
    std::vector<std::byte> bytes_;
    std::vector<std::pair<size_t, const bytes_t*>> pointers_;
    std::vector<std::pair<size_t, size_t>> sidAt_;
};

/// As Windows answers: the count, the entries and their SIDs; a list without entries is its count alone.
TokenAnswer GroupsAnswer(const std::vector<std::pair<bytes_t, DWORD>>& groups) {
    TokenAnswer answer;
    answer.Put(static_cast<DWORD>(groups.size()));
    for (const auto& [sid, attributes] : groups) {
        answer.PutSidPointer(sid);
        answer.Put(attributes);
    }
    answer.PutSids();
    return answer;
}

std::optional<TokenAnswer> AnswerAbout(const TokenFacts& token, TOKEN_INFORMATION_CLASS kind) {
    TokenAnswer answer;
    switch (kind) {
        case TokenUser:
            answer.PutSidPointer(token.user);
            answer.Put(token.userAttributes);
            answer.PutSids();
            return answer;
        case TokenSessionId:
            answer.Put(token.sessionId);
            return answer;
        case TokenIntegrityLevel: {
            static const std::map<DWORD, bytes_t> labels = [] {
                std::map<DWORD, bytes_t> known;
                for (const DWORD level : {SECURITY_MANDATORY_UNTRUSTED_RID, SECURITY_MANDATORY_LOW_RID,
                                          SECURITY_MANDATORY_MEDIUM_RID, SECURITY_MANDATORY_HIGH_RID}) {
                    known[level] = Sid(16, {level});
                }
                return known;
            }();
            answer.PutSidPointer(labels.at(token.integrityLevel));
            answer.Put(DWORD{SE_GROUP_INTEGRITY | SE_GROUP_INTEGRITY_ENABLED});
            answer.PutSids();
            return answer;
        }
        case TokenGroups:
            return GroupsAnswer(token.groups);
        case TokenRestrictedSids: {
            std::vector<std::pair<bytes_t, DWORD>> restricting;
            for (const bytes_t& sid : token.restrictingSids) {
                restricting.emplace_back(sid, kEnabledGroup);
            }
            return GroupsAnswer(restricting);
        }
        case TokenIsAppContainer:
            answer.Put(token.appContainer);
            return answer;
        default:
            return std::nullopt;
    }
}

/// Whether the calling thread acts for someone at a level below impersonation: anonymous, or identification.
bool ActsBelowImpersonationLevel() {
    ScopedHandle token;
    if (!::OpenThreadToken(::GetCurrentThread(), TOKEN_QUERY, TRUE, token.Ref())) {
        return ::GetLastError() == ERROR_CANT_OPEN_ANONYMOUS;
    }
    SECURITY_IMPERSONATION_LEVEL level = SecurityImpersonation;
    DWORD size = 0;
    return ::GetTokenInformation(token.get(), TokenImpersonationLevel, &level, sizeof(level), &size) &&
           level < SecurityImpersonation;
}

/// This process plays the user interface, and a restart only notes its command line and its executable. The system's
/// answers about processes, tokens and files pass through stand-ins that note each call, and that answer about tokens
/// as Windows does, from the facts that a test gives.
class ClientFactory : public test::UiLinkTest {
protected:
    ClientFactory() {
        now = datetime::Now();
        DWORD session = 0;
        OZRA_CHECK_WIN32(::ProcessIdToSessionId(pid_, &session));
        caller_ = client_ = sessionUser_ = NormalToken(session);
    }
    ~ClientFactory() override {
        EXPECT_EQ(impersonatedCalls_, 0) << "a decision or a start ran as the client";
        // Every process, token and file that the stand-ins opened is closed once the factory has gone.
        factory_.reset();
        EXPECT_EQ(handles_.Open(), 0U);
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

    void NoteCall() { impersonatedCalls_ += test::IsImpersonating(); }
    const TokenFacts& ClientToken(HANDLE process) {
        const auto found = clients_.find(::GetProcessId(process));
        return found == clients_.end() ? client_ : found->second;
    }

    /// The system's calls, each through a stand-in of this fixture.
    UiClientCalls Calls() {
        UiClientCalls calls;
        calls.processSession = [this](DWORD pid, DWORD* sessionId) {
            NoteCall();
            // Windows opens no process for a thread that acts for someone it may only identify, or not even that; Wine
            // does.
            if (ActsBelowImpersonationLevel()) {
                ::SetLastError(ERROR_BAD_IMPERSONATION_LEVEL);
                return FALSE;
            }
            if (!sessionsGiven_.empty()) {
                const std::optional<DWORD> given = sessionsGiven_.front();
                sessionsGiven_.erase(sessionsGiven_.begin());
                if (!given) {
                    ::SetLastError(ERROR_INVALID_PARAMETER);
                    return FALSE;
                }
                *sessionId = *given;
                return TRUE;
            }
            const auto found = sessionOf_.find(pid);
            if (found == sessionOf_.end()) {
                return ::ProcessIdToSessionId(pid, sessionId);
            }
            *sessionId = found->second;
            return TRUE;
        };
        calls.openProcess = [this](DWORD access, BOOL inherit, DWORD pid) -> HANDLE {
            NoteCall();
            if (openProcessError_) {
                ::SetLastError(openProcessError_);
                return nullptr;
            }
            const HANDLE process = ::OpenProcess(access, inherit, pid);
            if (process) {
                handles_.Given(process);
            }
            if (access != PROCESS_QUERY_LIMITED_INFORMATION) {
                EXPECT_EQ(access, DWORD{SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION});
                held_ = process;
            }
            return process;
        };
        calls.queryImageName = [this](HANDLE process, DWORD flags, wchar_t* name, DWORD* size) {
            NoteCall();
            EXPECT_EQ(flags, DWORD{PROCESS_NAME_NATIVE});
            if (imageNameError_) {
                ::SetLastError(imageNameError_);
                return FALSE;
            }
            const auto found = images_.find(::GetProcessId(process));
            if (found == images_.end()) {
                return ::QueryFullProcessImageNameW(process, flags, name, size);
            }
            // As the system answers: the length without the terminating null, which must fit as well.
            if (*size <= found->second.size()) {
                ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
                return FALSE;
            }
            std::ranges::copy(found->second.view(), reinterpret_cast<char16_t*>(name));
            name[found->second.size()] = 0;
            *size = static_cast<DWORD>(found->second.size());
            return TRUE;
        };
        calls.wait = [this](HANDLE process, DWORD milliseconds) {
            NoteCall();
            if (onWait_) {
                onWait_();
            }
            // This process plays a user interface that has ended.
            if (::GetProcessId(process) == pid_ && !runsOn_) {
                return DWORD{WAIT_OBJECT_0};
            }
            return ::WaitForSingleObject(process, milliseconds);
        };
        // The caller's token is opened while the thread impersonates it, the others as the service.
        calls.openThreadToken = [this](HANDLE thread, DWORD access, BOOL openAsSelf, HANDLE* token) {
            threadTokenOpens_.push_back(access);
            if (threadTokenError_) {
                ::SetLastError(threadTokenError_);
                return FALSE;
            }
            if (!::OpenThreadToken(thread, access, openAsSelf, token)) {
                return FALSE;
            }
            // Opened as the caller, the token is an object like any other, which Windows opens for no thread that acts
            // for someone it may only identify; Wine does.
            if (!openAsSelf && ActsBelowImpersonationLevel()) {
                ::CloseHandle(std::exchange(*token, nullptr));
                ::SetLastError(ERROR_BAD_IMPERSONATION_LEVEL);
                return FALSE;
            }
            tokens_[*token] = caller_;
            handles_.Given(*token);
            return TRUE;
        };
        calls.openProcessToken = [this](HANDLE process, DWORD access, HANDLE* token) {
            NoteCall();
            if (!::OpenProcessToken(process, access, token)) {
                return FALSE;
            }
            tokens_[*token] = ClientToken(process);
            handles_.Given(*token);
            return TRUE;
        };
        calls.queryUserToken = [this](ULONG sessionId, HANDLE* token) {
            NoteCall();
            userTokenSessions_.push_back(sessionId);
            if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token)) {
                return FALSE;
            }
            tokens_[*token] = sessionUser_;
            handles_.Given(*token);
            return TRUE;
        };
        calls.queryToken = [this](HANDLE token, TOKEN_INFORMATION_CLASS kind, void* information, DWORD size,
                                  DWORD* needed) {
            NoteCall();
            const auto found = tokens_.find(token);
            if (found == tokens_.end()) {
                ADD_FAILURE() << "asked about a token that was not opened";
                ::SetLastError(ERROR_INVALID_HANDLE);
                return FALSE;
            }
            if (found->second.error) {
                ::SetLastError(found->second.error);
                return FALSE;
            }
            const std::optional<TokenAnswer> answer = AnswerAbout(found->second, kind);
            if (!answer) {
                ADD_FAILURE() << "asked about a token's " << kind;
                ::SetLastError(ERROR_INVALID_PARAMETER);
                return FALSE;
            }
            *needed = answer->size();
            if (size < *needed) {
                ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
                return FALSE;
            }
            answer->CopyTo(information);
            answered_[kind] = *needed;
            return TRUE;
        };
        const auto touch = [this](const char16_t* path) {
            NoteCall();
            touched_.emplace_back(path);
        };
        calls.resolve = [this, touch](const char16_t* path, wstring_t& resolved) {
            touch(path);
            if (test::IsImpersonating()) {
                // The client's own drive letters put this module's folder and its executable side by side.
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
        };
        calls.resolveNative = [touch](const char16_t* path, wstring_t& resolved) {
            touch(path);
            return GetNativeFinalPath(path, resolved);
        };
        calls.openImage = [this, touch, open = calls.openImage](const char16_t* path) -> HANDLE {
            touch(path);
            if (openImageError_) {
                ::SetLastError(openImageError_);
                return INVALID_HANDLE_VALUE;
            }
            const HANDLE file = open(path);
            if (file != INVALID_HANDLE_VALUE) {
                handles_.Given(file);
            }
            return file;
        };
        calls.identify = [touch](const char16_t* path, BY_HANDLE_FILE_INFORMATION* identity) {
            touch(path);
            return GetFileIdentity(path, identity);
        };
        return calls;
    }

    /// As when the module loads again, with the links as they are now.
    intrusive_ptr<RemoteTesselClientFactory> Load(UiClientCalls calls) {
        return MakeObject<RemoteTesselClientFactory>(
            &locator(), [] { return now; },
            [this](ITracer*, const SessionInfoRecord& record, HANDLE token) {
                NoteCall();
                EXPECT_TRUE(token);
                started_.push_back(record.commandLine);
                startedFrom_.push_back(record.path);
                if (onStart_) {
                    onStart_(record);
                }
            },
            std::move(calls));
    }
    intrusive_ptr<RemoteTesselClientFactory> Load() { return Load(Calls()); }

    const uint32_t pid_ = ::GetCurrentProcessId();
    std::vector<wstring_t> started_;
    std::vector<wstring_t> startedFrom_;
    std::function<void(const SessionInfoRecord&)> onStart_;
    /// Runs while a restart awaits the end of its process.
    std::function<void()> onWait_;
    /// What the tokens of the caller, of a client and of the session's user are.
    TokenFacts caller_;
    TokenFacts client_;
    TokenFacts sessionUser_;
    /// The tokens of the clients with these pids, in place of `client_`.
    std::map<DWORD, TokenFacts> clients_;
    std::map<HANDLE, TokenFacts> tokens_;
    /// The sizes of the answers about tokens, by kind.
    std::map<TOKEN_INFORMATION_CLASS, DWORD> answered_;
    std::vector<ULONG> userTokenSessions_;
    /// Where the file system takes a path in place of where it really leads.
    std::map<std::u16string, wstring_t> links_;
    /// The kernel's names of the executables of processes, by pid, in place of the real ones.
    std::map<DWORD, wstring_t> images_;
    /// The sessions of processes, by pid, in place of the real ones.
    std::map<DWORD, DWORD> sessionOf_;
    /// What the next look-ups of a session by pid give, in turn, before `sessionOf_` does: a session, or nothing as for
    /// a pid that names no process.
    std::vector<std::optional<DWORD>> sessionsGiven_;
    DWORD openProcessError_ = ERROR_SUCCESS;
    DWORD openImageError_ = ERROR_SUCCESS;
    DWORD imageNameError_ = ERROR_SUCCESS;
    /// How opening the thread's token fails, as it does for a thread that impersonates at the anonymous level.
    DWORD threadTokenError_ = ERROR_SUCCESS;
    /// The access of each open of the thread's token.
    std::vector<DWORD> threadTokenOpens_;
    /// This process does not end when its facade goes.
    bool runsOn_ = false;
    /// The last process that was opened to be held.
    HANDLE held_ = nullptr;
    /// Every path that the file calls were given.
    std::vector<std::u16string> touched_;
    int impersonatedCalls_ = 0;
    test::ClosedHandles handles_;
    intrusive_ptr<RemoteTesselClientFactory> factory_ = Load();
};

wstring_t FinalPath(const wstring_t& path) {
    wstring_t resolved;
    OZRA_CHECK_RESULT(GetFinalPath(path.c_str(), resolved));
    return resolved;
}

/// As the kernel names it, with the volume's device.
wstring_t NativePath(const wstring_t& path) {
    wstring_t resolved;
    OZRA_CHECK_RESULT(GetNativeFinalPath(path.c_str(), resolved));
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

/// As the trace writes a pid.
std::string WithHex(uint32_t pid) {
    std::ostringstream text;
    text << pid << " (0x" << std::hex << pid << ")";
    return text.str();
}

wstring_t InFolder(std::u16string_view folder, std::u16string_view name) {
    wstring_t path(folder);
    text::AppendPath(path, name);
    return path;
}

std::string NameRefusal(const wstring_t& image) {
    return "its executable " + Narrow(image) + " does not lie directly in this module's folder " +
           Narrow(NativePath(GetModuleDirectory()));
}

// After the quiet the budget is whole again: the second round goes as the first, counting from 0.
TEST_F(ClientFactory, ThreeRestartsThenTenMinutesOfQuiet) {
    KnowProcess();
    now += 9 * datetime::kTicksPerMinute;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        uint64_t last = now;
        for (int i = 0; i < 3; ++i) {
            tracer().Clear();
            now = last + i * 9 * datetime::kTicksPerMinute;
            EXPECT_TRUE(Crash()) << i;
            const bool first = round == 0 && i == 0;
            EXPECT_TRUE(Traced(kError, ", try number " + std::to_string(i) + ", last restart time " +
                                           (first ? "invalid(18446744073709551615)" : "")));
        }
        EXPECT_THAT(started_, ElementsAre(u"ui -hidden x-hidden"));

        last = now;
        for (const uint64_t time : {last + 10 * datetime::kTicksPerMinute, last - datetime::kTicksPerHour}) {
            tracer().Clear();
            now = time;
            EXPECT_FALSE(Crash());
            EXPECT_TRUE(Traced(kError, "Has tried to restart 3 times. Will have to wait"));
        }
        now = last + 10 * datetime::kTicksPerMinute + 1;
    }
}

TEST_F(ClientFactory, OnlyAnExecutableOfThisModulesFolderIsStartedAgain) {
    const WaitingShell shell;
    KnowProcess(shell.pid);
    Client client;
    ASSERT_OK(Register(client, shell.pid));
    EXPECT_OK(client->RegisterClient());
    EXPECT_TRUE(Traced(kError, " when it ends: " + NameRefusal(NativePath(shell.path))));
    client.reset();
    EXPECT_TRUE(Traced(kError, "Will not restart client " + std::to_string(shell.pid)));
    EXPECT_TRUE(Traced(kError, "does not lie directly in this module's folder"));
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
    EXPECT_TRUE(Traced(kError, NameRefusal(NativePath(shell.path))));
    EXPECT_THAT(startedFrom_, IsEmpty());
}

// The name that the kernel gives decides before any file is touched: the service would otherwise reach a server of the
// client's choice with the computer's account. Windows names a share through its redirector's device, and another
// volume by its own device; the other forms are refused all the same. Only a name directly in the module's folder, in
// any case of letters, is opened.
TEST_F(ClientFactory, AnExecutableNamedOutsideThisModulesFolderIsNeverOpened) {
    KnowProcess();
    const wstring_t folder = NativePath(GetModuleDirectory());
    const std::u16string name(text::PathFileName(OwnPath()));
    std::u16string otherCase(folder.view());
    std::ranges::transform(otherCase, otherCase.begin(), [](char16_t c) {
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
    });
    // The same folder on another volume: "\Device\HarddiskVolume29\..." for "\Device\HarddiskVolume2\...".
    std::u16string otherVolume(folder.view());
    otherVolume.insert(otherVolume.find(u'\\', otherVolume.find(u'\\', 1) + 1), u"9");
    const struct {
        wstring_t image;
        bool started;
    } rows[] = {
        {InFolder(u"\\Device\\Mup\\server\\share", name), false},
        {InFolder(u"\\Device\\Mup\\;WebDavRedirector\\server@SSL\\DavWWWRoot", name), false},
        {InFolder(u"\\Device\\LanmanRedirector\\;Z:0000000000001234\\server\\share", name), false},
        {InFolder(u"\\\\server\\share", name), false},
        {InFolder(u"\\\\?\\UNC\\server\\share", name), false},
        {InFolder(u"\\\\.\\GLOBALROOT" + std::u16string(folder.view()), name), false},
        {wstring_t(u"\\??\\" + std::u16string(FinalPath(OwnPath()).view())), false},
        {InFolder(otherVolume, name), false},
        {InFolder(folder + u"\\sub", name), false},
        {InFolder(folder + u"x", name), false},
        {folder + u"x" + name, false},
        {InFolder(folder, name + u"."), false},
        {InFolder(folder, name + u":stream"), false},
        {InFolder(otherCase, name), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Narrow(row.image));
        now += datetime::kTicksPerHour;
        images_[pid_] = row.image;
        touched_.clear();
        started_.clear();
        startedFrom_.clear();
        Client client;
        ASSERT_OK(Register(client));
        EXPECT_OK(client->RegisterClient());
        client.reset();
        EXPECT_EQ(!started_.empty(), row.started);
        if (!row.started) {
            EXPECT_THAT(touched_, IsEmpty());
            EXPECT_TRUE(Traced(kError, "): " + NameRefusal(row.image)));
        } else {
            EXPECT_THAT(startedFrom_, ElementsAre(FinalPath(OwnPath())));
        }
    }
}

// Wine makes no junctions, so the file system's answer comes from the test. What starts is named as the file that
// opened is.
TEST_F(ClientFactory, ARestartStartsTheExecutableThatThePathLeadsToThen) {
    KnowProcess();
    const wstring_t own = FinalPath(OwnPath());
    const wstring_t folder = FinalPath(GetModuleDirectory());
    std::u16string otherCase(folder.view());
    std::ranges::transform(otherCase, otherCase.begin(), [](char16_t c) {
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
    });
    const auto in = [&](std::u16string_view path) { return InFolder(path, text::PathFileName(own)); };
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
        EXPECT_EQ(startedFrom_, row.started ? std::vector{own} : std::vector<wstring_t>{});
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
    threadTokenOpens_.clear();
    factory_ = Load();
    // The scope in which the module's folder is resolved opened the thread's token through the stand-in as well.
    EXPECT_THAT(threadTokenOpens_, ElementsAre(DWORD{TOKEN_IMPERSONATE}));
    EXPECT_FALSE(Crash(shell.pid));
    EXPECT_TRUE(Traced(kError, NameRefusal(NativePath(shell.path))));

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
    const wstring_t image = InFolder(folder, text::PathFileName(OwnPath()));
    const auto install = [&] {
        ASSERT_TRUE(::CreateDirectoryW(AsWide(folder.c_str()), nullptr));
        ASSERT_TRUE(::CopyFileW(AsWide(OwnPath().c_str()), AsWide(image.c_str()), TRUE));
    };
    install();
    const std::u16string other = ScratchFolder() + u"\\other.exe";
    ASSERT_TRUE(::CopyFileW(AsWide(OwnPath().c_str()), AsWide(other.c_str()), TRUE));
    links_[std::u16string(GetModuleDirectory().view())] = FinalPath(folder);
    images_[pid_] = NativePath(image);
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

// What a file check finds at the registration is traced, but only the name and the tokens decide there for good: the
// file is checked again at the start, and a file that could not be opened then is the reason given.
TEST_F(ClientFactory, TheReasonGivenIsTheOneThatHolds) {
    KnowProcess();
    openImageError_ = ERROR_SHARING_VIOLATION;
    Client client;
    ASSERT_OK(Register(client));
    const std::string held =
        " cannot be held open, " + std::string(GetResultText(ResultFromWin32Error(ERROR_SHARING_VIOLATION)));
    EXPECT_TRUE(Traced(kError, "could not be started again now: " + Narrow(FinalPath(OwnPath())) + held));
    EXPECT_FALSE(tracer().Contains(kError, "when it ends"));
    openImageError_ = ERROR_SUCCESS;
    client.reset();
    EXPECT_THAT(started_, ElementsAre(u"ui -hidden x-hidden"));

    now += datetime::kTicksPerHour;
    ASSERT_OK(Register(client));
    openImageError_ = ERROR_SHARING_VIOLATION;
    tracer().Clear();
    started_.clear();
    client.reset();
    EXPECT_THAT(started_, IsEmpty());
    EXPECT_TRUE(Traced(kError, "): " + Narrow(FinalPath(OwnPath())) + held));
}

// A module that could not resolve its own folder when its factory was made serves every client and starts none again.
TEST_F(ClientFactory, WithoutItsFolderTheModuleStartsNoClientAgain) {
    KnowProcess();
    UiClientCalls calls = Calls();
    calls.resolve = [](const char16_t*, wstring_t&) { return ResultFromWin32Error(ERROR_ACCESS_DENIED); };
    factory_ = Load(std::move(calls));
    EXPECT_TRUE(Traced(kError, "No client will be started again: this module's folder "));
    EXPECT_FALSE(Crash());
    EXPECT_TRUE(Traced(kError, " when it ends: this module's folder is not known"));
    EXPECT_TRUE(Traced(kError, "): this module's folder is not known"));
}

// Held as a restart holds it, the executable still starts.
TEST_F(ClientFactory, AHeldImageStarts) {
    const wstring_t image(ScratchFolder() + u"\\cmd.exe");
    wstring_t shell = win32_utils::GetSystemFilesDirectory();
    text::AppendPath(shell, u"cmd.exe");
    ASSERT_TRUE(::CopyFileW(AsWide(shell.c_str()), AsWide(image.c_str()), TRUE));
    ModuleFolder folder{FinalPath(wstring_t(ScratchFolder())), {}, {}};
    ASSERT_OK(GetFileIdentity(folder.path.c_str(), &folder.identity));
    std::string whyNot;
    const auto held = OpenRestartableImage({}, image, folder, whyNot);
    ASSERT_TRUE(held) << whyNot;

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

// The product's own user interface, in a folder of the module's, with the system's own calls throughout: Wine's tokens,
// its names of images and its wait on a process that ended.
TEST_F(ClientFactory, ARealClientThatEndedStartsAgainHidden) {
    wstring_t system = win32_utils::GetSystemFilesDirectory();
    text::AppendPath(system, u"cmd.exe");
    const wstring_t program(ScratchFolder() + u"\\qrnui.exe");
    ASSERT_TRUE(::CopyFileW(AsWide(system.c_str()), AsWide(program.c_str()), TRUE));
    UiClientCalls calls;
    calls.resolve = [this](const char16_t* path, wstring_t& resolved) {
        return GetFinalPath(path == GetModuleDirectory() ? ScratchFolder().c_str() : path, resolved);
    };
    factory_ = Load(std::move(calls));
    WaitingShell shell(program);
    Get<host::ProcessMonitor>().AddProcess({.pid = shell.pid, .info = {{}, u"qrnui -splash", {}}});
    Client client;
    ASSERT_OK(Register(client, shell.pid));
    EXPECT_TRUE(Traced(kFlow, "isUiModule = yes"));
    ASSERT_TRUE(shell.End());
    client.reset();
    EXPECT_THAT(started_, ElementsAre(u"qrnui -hidden"));
    EXPECT_THAT(startedFrom_, ElementsAre(FinalPath(program)));
}

// The token seam answers as Windows does: a count alone where a token has no restricting SIDs, a label with its SID,
// the groups with theirs. Read so, the product's interface restarts; an elevated one, with more groups, a higher label
// and a group of administrators enabled, restarts as well.
TEST_F(ClientFactory, TheSystemsAnswersAboutTokensAreReadByTheirShape) {
    KnowProcess();
    EXPECT_TRUE(Crash());
    EXPECT_THAT(started_, ElementsAre(u"ui -hidden x-hidden"));
    EXPECT_EQ(answered_.at(TokenRestrictedSids), DWORD{sizeof(DWORD)});
    EXPECT_EQ(answered_.at(TokenIsAppContainer), DWORD{sizeof(DWORD)});
    EXPECT_EQ(answered_.at(TokenSessionId), DWORD{sizeof(DWORD)});
    EXPECT_GT(answered_.at(TokenUser), DWORD{sizeof(TOKEN_USER)});
    EXPECT_GT(answered_.at(TokenIntegrityLevel), DWORD{sizeof(TOKEN_MANDATORY_LABEL)});
    EXPECT_GT(answered_.at(TokenGroups), DWORD{sizeof(TOKEN_GROUPS)});

    client_.integrityLevel = SECURITY_MANDATORY_HIGH_RID;
    client_.groups[3].second = kEnabledGroup | SE_GROUP_OWNER;
    client_.groups[5].first = Sid(16, {SECURITY_MANDATORY_HIGH_RID});
    client_.groups.emplace_back(Sid(5, {114}), kEnabledGroup);
    now += datetime::kTicksPerHour;
    EXPECT_TRUE(Crash());
}

// A restart starts the client with its session user's token and the command line that the client had, so a client whose
// own token is weaker would leave its sandbox that way. Wine makes no such tokens: the stand-in answers as Windows
// would. Such a client is served, but holds no record: it neither takes its session's place nor is started again.
TEST_F(ClientFactory, AClientWhoseTokenIsWeakerThanItsSessionUsersIsServedButNotStartedAgain) {
    KnowProcess();
    const struct {
        std::string why;
        std::function<void(TokenFacts& client, TokenFacts& sessionUser)> change;
        bool kept;
    } rows[] = {
        {"its token is weaker than its session user's: its integrity level is lower",
         [](auto& client, auto&) { client.integrityLevel = SECURITY_MANDATORY_LOW_RID; }, false},
        {"its token is weaker than its session user's: it has restricted SIDs",
         [](auto& client, auto&) { client.restrictingSids = {Sid(5, {12})}; }, false},
        {"its token is weaker than its session user's: it runs in an app container",
         [](auto& client, auto&) { client.appContainer = 1; }, false},
        {"its token is weaker than its session user's: it belongs to another user",
         [](auto& client, auto&) { client.user.back() ^= 1; }, false},
        // Made with its user's own SID among the SIDs to disable, at the user's own level and without restricting SIDs.
        {"its token is weaker than its session user's: its user's own SID only denies",
         [](auto& client, auto&) { client.userAttributes = SE_GROUP_USE_FOR_DENY_ONLY; }, false},
        {"its token is weaker than its session user's: a group that is enabled in the other only denies in it",
         [](auto& client, auto&) { client.groups[1].second = SE_GROUP_USE_FOR_DENY_ONLY; }, false},
        {"its token cannot be read, Access denied", [](auto& client, auto&) { client.error = ERROR_ACCESS_DENIED; },
         false},
        {"its session user's token cannot be read, Access denied",
         [](auto&, auto& sessionUser) { sessionUser.error = ERROR_ACCESS_DENIED; }, true},
    };
    const TokenFacts client = client_;
    const TokenFacts sessionUser = sessionUser_;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        now += datetime::kTicksPerHour;
        client_ = client;
        sessionUser_ = sessionUser;
        row.change(client_, sessionUser_);
        tracer().Clear();
        Client first;
        ASSERT_OK(Register(first));
        EXPECT_OK(first->RegisterClient());
        EXPECT_TRUE(Traced(kError, " when it ends: " + row.why));
        Client second;
        EXPECT_RESULT(Register(second), row.kept ? eAlreadyExists : sOk);
        second.reset();
        first.reset();
        EXPECT_TRUE(Traced(kError, row.kept ? "): " + row.why : "Has no restart info for pid " + std::to_string(pid_)));
        EXPECT_THAT(started_, IsEmpty());
    }

    client_ = client;
    sessionUser_ = sessionUser;
    EXPECT_TRUE(Crash());
    EXPECT_THAT(started_, ElementsAre(u"ui -hidden x-hidden"));
}

// A sandboxed process that registers first keeps no place from the product's interface of its session.
TEST_F(ClientFactory, AWeakerClientLeavesItsSessionToTheProductsInterface) {
    const WaitingShell shell;
    KnowProcess(shell.pid);
    KnowProcess();
    clients_[shell.pid] = client_;
    clients_[shell.pid].groups[1].second = SE_GROUP_USE_FOR_DENY_ONLY;
    Client sandboxed;
    ASSERT_OK(Register(sandboxed, shell.pid));
    EXPECT_TRUE(Crash());
    sandboxed.reset();
    EXPECT_TRUE(Traced(kError, "Has no restart info for pid " + std::to_string(shell.pid)));
}

// The pid is the caller's word: where the host calls as the client, the client may name only a process of its own user
// in its own session, and none whose token is stronger than its own. Wine has one user and one session, and makes no
// weaker tokens: the stand-in answers for the caller as Windows would.
TEST_F(ClientFactory, ACallerMayNameOnlyAProcessOfItsOwnUserAndSessionAndNoStrongerOne) {
    KnowProcess();
    const test::ScopedImpersonation asClient;
    const struct {
        std::string why;
        std::function<void(TokenFacts& caller, TokenFacts& client)> change;
    } rows[] = {
        {"it belongs to another user than the caller", [](auto& caller, auto&) { caller.user.back() ^= 1; }},
        {"it runs in another session than the caller", [](auto& caller, auto&) { caller.sessionId += 1; }},
        {"its token cannot be read", [](auto&, auto& client) { client.error = ERROR_ACCESS_DENIED; }},
        {"the caller's token cannot be read, Access denied",
         [](auto& caller, auto&) { caller.error = ERROR_ACCESS_DENIED; }},
        // Only a thread that has no token is the host's own call.
        {"the caller's token cannot be read, " +
             std::string(GetResultText(ResultFromWin32Error(ERROR_CANT_OPEN_ANONYMOUS))),
         [this](auto&, auto&) { threadTokenError_ = ERROR_CANT_OPEN_ANONYMOUS; }},
        {"the caller's token is weaker than its: its integrity level is lower",
         [](auto& caller, auto&) { caller.integrityLevel = SECURITY_MANDATORY_LOW_RID; }},
        {"the caller's token is weaker than its: it has restricted SIDs",
         [](auto& caller, auto&) { caller.restrictingSids = {Sid(5, {12})}; }},
        {"the caller's token is weaker than its: it runs in an app container",
         [](auto& caller, auto&) { caller.appContainer = 1; }},
        {"the caller's token is weaker than its: a group that is enabled in the other only denies in it",
         [](auto& caller, auto&) { caller.groups[1].second = SE_GROUP_USE_FOR_DENY_ONLY; }},
        {"the caller's token is weaker than its: its user's own SID only denies",
         [](auto& caller, auto&) { caller.userAttributes = SE_GROUP_USE_FOR_DENY_ONLY; }},
    };
    const TokenFacts normal = client_;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        caller_ = client_ = normal;
        threadTokenError_ = ERROR_SUCCESS;
        row.change(caller_, client_);
        tracer().Clear();
        Client client;
        EXPECT_RESULT(Register(client), eAccessDenied);
        EXPECT_FALSE(client);
        EXPECT_TRUE(Traced(kError, "Refused a user interface facade for pid " + std::to_string(pid_)));
        EXPECT_TRUE(Traced(kError, ": " + row.why));
        EXPECT_TRUE(Traced(kError, "(RegisterUiClient(pid, sessionId)),(((ozra::sOk) == _result)) failed: "));
    }
    EXPECT_THAT(tessel_.objects().LiveObjects(), IsEmpty());

    // Stronger than the process that it names, a caller may name it.
    caller_ = client_ = normal;
    threadTokenError_ = ERROR_SUCCESS;
    caller_.integrityLevel = SECURITY_MANDATORY_HIGH_RID;
    caller_.groups[3].second = kEnabledGroup;
    // Each open of the thread's token is answered here: the caller's, and that of each scope that acts as the service.
    Client client;
    threadTokenOpens_.clear();
    ASSERT_OK(Register(client));
    EXPECT_THAT(threadTokenOpens_, ElementsAre(DWORD{TOKEN_QUERY}, DWORD{TOKEN_IMPERSONATE}));
    threadTokenOpens_.clear();
    client.reset();
    EXPECT_THAT(started_, ElementsAre(u"ui -hidden x-hidden"));
    EXPECT_THAT(threadTokenOpens_, ElementsAre(DWORD{TOKEN_IMPERSONATE}));
    EXPECT_TRUE(test::IsImpersonating());
}

// Windows refuses to open the token of a thread that impersonates at the anonymous level (ERROR_CANT_OPEN_ANONYMOUS),
// and Wine does so as well: such a caller cannot be read, nor could a scope act as it again after acting as the
// service. Through the stand-ins, which pass the open on to the system, and with the system's own calls.
TEST_F(ClientFactory, AThreadThatImpersonatesAtTheAnonymousLevelIsRefused) {
    KnowProcess();
    const std::string why = "the caller's token cannot be read, " +
                            std::string(GetResultText(ResultFromWin32Error(ERROR_CANT_OPEN_ANONYMOUS)));
    for (const bool systemCalls : {false, true}) {
        SCOPED_TRACE(systemCalls ? "the system's calls" : "the stand-ins");
        if (systemCalls) {
            factory_ = Load(UiClientCalls{});
        }
        tracer().Clear();
        {
            const test::ScopedImpersonation anonymous(SecurityAnonymous);
            ScopedHandle token;
            ASSERT_FALSE(::OpenThreadToken(::GetCurrentThread(), TOKEN_QUERY, TRUE, token.Ref()));
            ASSERT_EQ(::GetLastError(), DWORD{ERROR_CANT_OPEN_ANONYMOUS});
            Client client;
            EXPECT_RESULT(Register(client), eAccessDenied);
            EXPECT_FALSE(client);
            EXPECT_TRUE(test::IsImpersonating());
        }
        EXPECT_TRUE(Traced(kError, "Refused a user interface facade for pid " + WithHex(pid_) + ": " + why));
        EXPECT_THAT(tessel_.objects().LiveObjects(), IsEmpty());
    }
}

// A caller that the thread may only identify is known by its token all the same, which is opened and read as the
// service; neither the look-up of the session nor the opening of the process runs as such a caller, whom Windows lets
// open no object.
TEST_F(ClientFactory, AThreadThatImpersonatesAtTheIdentificationLevelIsCheckedByItsToken) {
    KnowProcess();
    const TokenFacts normal = caller_;
    for (const bool weaker : {false, true}) {
        SCOPED_TRACE(weaker);
        caller_ = normal;
        if (weaker) {
            caller_.integrityLevel = SECURITY_MANDATORY_LOW_RID;
        }
        tracer().Clear();
        const test::ScopedImpersonation identifying(SecurityIdentification);
        ASSERT_TRUE(ActsBelowImpersonationLevel());
        Client client;
        EXPECT_RESULT(Register(client), weaker ? eAccessDenied : sOk);
        EXPECT_EQ(!client, weaker);
        EXPECT_EQ(Traced(kError, ": the caller's token is weaker than its: its integrity level is lower"), weaker);
        EXPECT_TRUE(test::IsImpersonating());
    }
}

// On the host's own call the pid is that of its connection, but the process that had it may end, and another take its
// pid, between the look-up of its session and its opening. The process held runs in another session than the pid gave:
// it is refused, and nothing of it is recorded.
TEST_F(ClientFactory, AProcessHeldInAnotherSessionThanItsPidGaveIsRefused) {
    KnowProcess();
    DWORD session = 0;
    ASSERT_TRUE(::ProcessIdToSessionId(pid_, &session));
    const TokenFacts normal = client_;
    const std::function<void()> rows[] = {
        [&] { sessionOf_[pid_] = session + 1; },
        [&] { client_.sessionId = session + 1; },
        // Held, the process is the only one that its pid names: without its token, its pid gives its session.
        [&] {
            client_.error = ERROR_ACCESS_DENIED;
            sessionsGiven_ = {session + 1};
        },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(&row - rows);
        client_ = normal;
        sessionOf_.clear();
        row();
        tracer().Clear();
        Client client;
        EXPECT_RESULT(Register(client), eAccessDenied);
        EXPECT_FALSE(client);
        EXPECT_TRUE(Traced(kError, "Refused a user interface facade for pid " + WithHex(pid_) +
                                       ": it runs in another session than its pid gave"));
        EXPECT_FALSE(tracer().Contains(kFlow, "Session info: pid "));
        EXPECT_THAT(tessel_.objects().LiveObjects(), IsEmpty());
    }
    EXPECT_FALSE(test::IsImpersonating());

    client_ = normal;
    sessionOf_.clear();
    userTokenSessions_.clear();
    EXPECT_TRUE(Crash());
    EXPECT_THAT(userTokenSessions_, ElementsAre(session, session));
}

// As for a pid whose process has ended: the system answers that the pid is no parameter.
TEST_F(ClientFactory, AProcessThatCannotBeOpenedOrNamedIsRefusedWithTheStepsLines) {
    KnowProcess();
    const std::string registerLine = "(RegisterUiClient(pid, sessionId)),(((ozra::sOk) == _result)) failed: result = ";
    sessionsGiven_ = {std::nullopt};
    Client client;
    EXPECT_RESULT(Register(client), ResultFromWin32Error(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(client);
    EXPECT_TRUE(Traced(kError,
                       "(ozra::windows::GetSessionIdByPid((ozra::ProcessId)pid, sessionId)),(((ozra::sOk) == _result)) "
                       "failed: result = "));
    EXPECT_FALSE(tracer().Contains(kError, registerLine));
    EXPECT_EQ(held_, nullptr);

    // Its token unread, the session of the held process is looked up again.
    DWORD session = 0;
    ASSERT_TRUE(::ProcessIdToSessionId(pid_, &session));
    client_.error = ERROR_ACCESS_DENIED;
    sessionsGiven_ = {session, std::nullopt};
    tracer().Clear();
    EXPECT_RESULT(Register(client), ResultFromWin32Error(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(client);
    EXPECT_TRUE(Traced(kError, ": its session cannot be read"));
    EXPECT_TRUE(Traced(kError, registerLine));
    client_.error = ERROR_SUCCESS;

    openProcessError_ = ERROR_INVALID_PARAMETER;
    tracer().Clear();
    EXPECT_RESULT(Register(client), ResultFromWin32Error(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(Traced(kError, "Refused a user interface facade for pid " + WithHex(pid_) + ": it cannot be opened"));
    EXPECT_TRUE(Traced(kError, registerLine));

    openProcessError_ = ERROR_SUCCESS;
    imageNameError_ = ERROR_INVALID_PARAMETER;
    tracer().Clear();
    EXPECT_RESULT(Register(client), ResultFromWin32Error(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(client);
    EXPECT_TRUE(Traced(kError,
                       "(product_platform::GetModuleFileNameA(process, 0, path)),(((ozra::sOk) == _result)) "
                       "failed: result = "));
    EXPECT_TRUE(Traced(kError, ": the name of its executable cannot be read"));
    EXPECT_TRUE(Traced(kError, registerLine));
}

// No pid is used again while a handle to its process is open: the process that registered is held from then on, so that
// its command line and its visibility are its own, and only it is awaited and started again.
TEST_F(ClientFactory, TheProcessThatRegisteredIsHeldUntilItEnds) {
    KnowProcess();
    const auto isHeld = [this] {
        DWORD flags = 0;
        return held_ && ::GetHandleInformation(held_, &flags) && ::GetProcessId(held_) == pid_;
    };
    int asked = 0;
    Add<WatchedMonitor>(Get<host::ProcessMonitor>(), [&](uint32_t) {
        EXPECT_TRUE(isHeld());
        ++asked;
    });
    EXPECT_CALL(Add<Visibility>(), SetInvisible(pid_, 1)).WillRepeatedly([&](uint32_t, uint32_t) {
        EXPECT_TRUE(isHeld());
        return sOk;
    });
    EXPECT_TRUE(Crash());
    EXPECT_EQ(asked, 1);

    // Its facade went, but it runs on.
    now += datetime::kTicksPerHour;
    runsOn_ = true;
    EXPECT_FALSE(Crash());
    EXPECT_TRUE(Traced(kError, "): it still runs 5 seconds after its facade went"));
}

// The wait for a client's end runs after the restart was counted, and may outlast a shutdown: nothing starts then.
TEST_F(ClientFactory, AShutdownDuringTheWaitForTheEndStartsNothing) {
    KnowProcess();
    Client client;
    ASSERT_OK(Register(client));
    onWait_ = [this] { EXPECT_OK(factory_->Shutdown()); };
    client.reset();
    EXPECT_TRUE(Traced(kError, ", try number 0, "));
    EXPECT_TRUE(Traced(kError, "Host shutdown, not need to restart client"));
    EXPECT_THAT(started_, IsEmpty());
}

// A client that came back by itself and registered again while the restart awaited the end of its process keeps its
// session: no second interface starts beside it, and its own end starts one again.
TEST_F(ClientFactory, AClientThatRegistersAgainDuringTheWaitForItsEndIsNotJoinedByAnother) {
    KnowProcess();
    Client client;
    ASSERT_OK(Register(client));
    Client again;
    bool registered = false;
    onWait_ = [&] {
        if (!std::exchange(registered, true)) {
            EXPECT_OK(Register(again));
        }
    };
    client.reset();
    EXPECT_THAT(started_, IsEmpty());
    EXPECT_TRUE(Traced(kError, "): its session "));
    EXPECT_TRUE(Traced(kError, " has a user interface again"));
    again.reset();
    EXPECT_THAT(started_, ElementsAre(u"ui -hidden x-hidden"));
}

// The session user's SID is kept when the client registers; the token that the start would use must be that user's.
TEST_F(ClientFactory, ASessionWhoseUserChangedStartsNothing) {
    KnowProcess();
    Client client;
    ASSERT_OK(Register(client));
    sessionUser_.user.back() ^= 1;
    client.reset();
    EXPECT_THAT(started_, IsEmpty());
    EXPECT_TRUE(Traced(kError, "): its session's user is another than when it registered"));
}

// A facade acts only on the record that it registered. A weaker client is served without a record, so that nothing
// holds its process: once it ended, its pid may be that of a process of another session, which registers while the
// first facades are still there. Neither their end nor their unregistering starts or forgets the later record.
TEST_F(ClientFactory, AStaleFacadeLeavesALaterRecordAlone) {
    KnowProcess();
    DWORD session = 0;
    ASSERT_TRUE(::ProcessIdToSessionId(pid_, &session));
    const TokenFacts normal = client_;
    client_.sessionId = session + 1;
    client_.groups[1].second = SE_GROUP_USE_FOR_DENY_ONLY;
    sessionOf_[pid_] = session + 1;
    Client stale[2];
    for (Client& facade : stale) {
        ASSERT_OK(Register(facade));
    }
    EXPECT_TRUE(Traced(kError, "; it takes no place in its session"));
    // Weaker than the user of its own session.
    EXPECT_THAT(userTokenSessions_, ElementsAre(session + 1, session + 1));
    client_ = normal;
    sessionOf_.clear();
    Client later;
    ASSERT_OK(Register(later));
    stale[0].reset();
    EXPECT_OK(stale[1]->UnregisterClient());
    stale[1].reset();
    EXPECT_THAT(started_, IsEmpty());
    EXPECT_TRUE(Traced(kError, "Has no restart info for pid " + std::to_string(pid_)));

    userTokenSessions_.clear();
    later.reset();
    EXPECT_THAT(started_, ElementsAre(u"ui -hidden x-hidden"));
    EXPECT_THAT(userTokenSessions_, ElementsAre(session));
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

// A registration that fails after its record was kept, here because the host's visibility service throws, leaves no
// record behind to hold the session's place and the process.
TEST_F(ClientFactory, ARegistrationThatFailsLateKeepsNoRecord) {
    KnowProcess();
    EXPECT_CALL(Add<Visibility>(), SetInvisible(pid_, 1))
        .WillOnce(testing::Throw(std::runtime_error("the host failed")))
        .WillRepeatedly(testing::Return(sOk));
    Client client;
    EXPECT_RESULT(Register(client), eExceptionWithoutResult);
    EXPECT_FALSE(client);
    EXPECT_TRUE(Crash());
}

// A start that fails, as when the interface's launcher cannot start the executable, is traced; the client that
// ended hears nothing of it, and the next end is a restart of its own.
TEST_F(ClientFactory, ARestartThatFailsIsTracedAndNeverReachesTheClient) {
    onStart_ = [](const SessionInfoRecord&) {
        throw ResultCodeException(OZRA_HERE, "The interface did not start", eAccessDenied);
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        KnowProcess();
        tracer().Clear();
        bool restarted = false;
        EXPECT_NO_THROW(restarted = Crash());
        EXPECT_TRUE(restarted);
        EXPECT_TRUE(Traced(kError, ", try number " + std::to_string(i)));
        EXPECT_TRUE(Traced(kError, "0x80000045 (Access denied)"));
    }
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
