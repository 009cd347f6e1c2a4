#include "ui_link/gui_launcher.h"

#include <knownfolders.h>
#include <objbase.h>

#include <fstream>
#include <sstream>

#include "ozra/text/string_ops.h"
#include "tests/support/host_test.h"
#include "tests/support/patience.h"
#include "tests/support/poll.h"
#include "ui_link/ui_process.h"

namespace {

using namespace ozra;
using namespace product;
using testing::HasSubstr;

/// Each entry with a '|' in place of its terminator.
std::string Show(const EnvironmentTable& table) {
    const bytes_t block = table.ToBlock();
    std::string text(text::ToUtf8({reinterpret_cast<const char16_t*>(block.data()), block.size() / 2}).view());
    std::ranges::replace(text, '\0', '|');
    return text;
}

class GuiLauncher : public test::HostTest {
protected:
    /// Has the command interpreter write its environment to a file.
    DWORD Launch(DWORD tokenAccess) {
        ScopedHandle token;
        OZRA_CHECK_WIN32(::OpenProcessToken(::GetCurrentProcess(), tokenAccess, token.Ref()));
        const wstring_t path = LoadKnownFolderApi().GetKnownFolderPath(FOLDERID_System) + u"\\cmd.exe";
        return StartGuiProcessAsUser(&tracer(), token.get(), path, u"cmd /c set >\"" + file_ + u"\"", process_);
    }

    const wstring_t file_{ScratchFolder() + u"\\environment.txt"};
    ScopedHandle process_;
};

TEST(EnvironmentTables, KeepOrderAndCaseAndTreatAnEmptyValueAsAToggle) {
    auto table = EnvironmentTable::Parse(u"=C:=C:\\x\0WINDIR=old\0bare\0Hook=a=b\0\u00c9=1\0");
    table.Set(u"windir", u"new");
    table.Set(u"HOOK", u"");
    table.Set(u"wind", u"");
    table.Set(u"\u00e9", u"2");
    EXPECT_EQ(Show(table), "=C:=C:\\x|WINDIR=new|bare=|\xc3\x89=1|wind=|\xc3\xa9=2||");
    EXPECT_EQ(Show(EnvironmentTable::Parse(u"")), "|");
}

TEST(EnvironmentBlocks, AreNotMadeFromAHandleThatIsNoToken) {
    const ScopedHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(event);
    try {
        const EnvironmentBlock block(event.get());
        ADD_FAILURE() << "an environment was made";
    } catch (const SystemException& failure) {
        EXPECT_TRUE(Failed(failure.GetResultCode()));
        EXPECT_NE(failure.SystemCode(), DWORD{ERROR_SUCCESS});
        EXPECT_THAT(text::ToUtf8(failure.GetMessage()).view(),
                    HasSubstr("Expression: '::CreateEnvironmentBlock(&m_environment, userToken, 0)'"));
    }
}

// No launch goes on without the shell's folders, also when the system gives no reason.
TEST(KnownFolders, AShellLibraryThatDoesNotLoadThrowsItsErrorOrLeavesEveryFolderEmpty) {
    const auto loadFailing = [](DWORD lastError) {
        return KnownFolderCalls{.loadSystemLibrary = [lastError](std::u16string_view name) {
            EXPECT_TRUE(name == u"shell32.dll");
            ::SetLastError(lastError);
            return ScopedLibrary();
        }};
    };
    try {
        static_cast<void>(LoadKnownFolderApi(loadFailing(ERROR_MOD_NOT_FOUND)));
        ADD_FAILURE() << "the folders were loaded";
    } catch (const CheckResultFailedException& failure) {
        EXPECT_EQ(failure.GetResultCode(), ResultFromWin32Error(ERROR_MOD_NOT_FOUND));
    }
    // Without an error the launch goes on, and no folder can be found.
    const KnownFolderApi api = LoadKnownFolderApi(loadFailing(ERROR_SUCCESS));
    EXPECT_FALSE(api.getKnownFolderPath);
    EXPECT_TRUE(api.GetKnownFolderPath(FOLDERID_ProgramFiles).empty());
}

TEST(GuiEnvironment, FoldersComeFromEitherCallAndXpHasNoSeparateX86Ones) {
    const auto prepare = [](const KnownFolderApi& api, DWORD version) {
        auto table = EnvironmentTable::Parse(u"DOTNET_STARTUP_HOOKS=evil.dll\0");
        PrepareGuiEnvironment(table, api, version);
        return Show(table);
    };
    KnownFolderApi api = LoadKnownFolderApi();
    ASSERT_TRUE(api.getKnownFolderPath);
    const std::string modern = prepare(api, 0x000a);
    EXPECT_THAT(modern, testing::EndsWith("|COMPlus_GCName=|DOTNET_GCName=||"));
    EXPECT_THAT(modern, testing::Not(HasSubstr("HOOKS")));

    api.getKnownFolderPath = nullptr;
    EXPECT_EQ(prepare(api, 0x000a), modern);

    api.getKnownFolderPath = [](const GUID& id, DWORD, HANDLE, wchar_t** path) WINAPI {
        *path = static_cast<wchar_t*>(::CoTaskMemAlloc(32));
        ::wsprintfW(*path, L"%x", KnownFolderIdToCsidl(id));
        return S_OK;
    };
    EXPECT_THAT(
        prepare(api, 0x000a),
        testing::StartsWith("programfiles=26|programfiles(x86)=2a|programdata=23|allusersprofile=23|systemroot=24|"
                            "sysroot=24|windir=24|systemdir=25|sysdir=25|systemdirx86=29|sysdirx86=29|"));
    EXPECT_THAT(prepare(api, 0x0a280105),
                testing::AllOf(HasSubstr("|programfiles(x86)=26|"), HasSubstr("|systemdirx86=25|sysdirx86=25|")));
    // Only version 5.1 counts as XP, whatever the build in the high word.
    const std::string notXp = prepare(api, 0x000a);
    for (const DWORD version : {0x0005U, 0x0205U, 0x0106U, 0x0104U, 0x01050000U}) {
        EXPECT_EQ(prepare(api, version), notXp) << std::hex << version;
    }
}

TEST_F(GuiLauncher, ARealProcessGetsThePreparedEnvironmentAndNotOurs) {
    ASSERT_TRUE(::SetEnvironmentVariableW(L"ONLY_IN_THE_SERVICE", L"1"));
    ASSERT_EQ(Launch(TOKEN_ALL_ACCESS), DWORD{ERROR_SUCCESS});
    ASSERT_TRUE(test::Signalled(process_.get()));

    std::stringstream seen;
    seen << std::ifstream(AsWide(file_.c_str())).rdbuf();
    const string_t windows = text::ToUtf8(LoadKnownFolderApi().GetKnownFolderPath(FOLDERID_Windows));
    EXPECT_THAT(seen.str(), HasSubstr("sysroot=" + std::string(windows.view()) + "\n"));
    EXPECT_THAT(seen.str(), testing::Not(HasSubstr("ONLY_IN_THE_SERVICE")));
}

// The product's interface, named in any case, starts with the prepared environment; any other executable with the
// user's own. The interpreter plays each of them under the name of the row.
TEST_F(GuiLauncher, OnlyTheProductsInterfaceWhateverTheCaseOfItsNameGetsThePreparedEnvironment) {
    ScopedHandle token;
    ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_ALL_ACCESS, token.Ref()));
    const wstring_t shell = LoadKnownFolderApi().GetKnownFolderPath(FOLDERID_System) + u"\\cmd.exe";
    const struct {
        const char16_t* name;
        bool prepared;
    } rows[] = {
        {u"qrnui.exe", true}, {u"QRNUI.EXE", true}, {u"QrnUi.exe", true}, {u"xqrnui.exe", false}, {u"qrn.exe", false},
    };
    int row = 0;
    for (const auto& [name, prepared] : rows) {
        SCOPED_TRACE(text::ToUtf8(name).view());
        const wstring_t folder(ScratchFolder() + u"\\row" + std::u16string(1, static_cast<char16_t>(u'0' + ++row)));
        ASSERT_TRUE(::CreateDirectoryW(AsWide(folder.c_str()), nullptr));
        SessionInfoRecord record;
        record.path = folder + u"\\" + name;
        ASSERT_TRUE(::CopyFileW(AsWide(shell.c_str()), AsWide(record.path.c_str()), TRUE));
        const wstring_t seen = folder + u"\\environment.txt";
        record.commandLine = QuoteCommandLine(record.path, u"/c set >\"" + seen + u"\"");
        StartUiProcess(&tracer(), record, token.get());
        // The interpreter keeps the file to itself until it has written it all.
        ASSERT_TRUE(test::PollUntil([&] {
            const ScopedFileHandle file(
                ::CreateFileW(AsWide(seen.c_str()), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
            LARGE_INTEGER size = {};
            return file && ::GetFileSizeEx(file.get(), &size) && size.QuadPart > 0;
        }));
        std::stringstream environment;
        environment << std::ifstream(AsWide(seen.c_str())).rdbuf();
        EXPECT_EQ(environment.str().find("\nsysdir=") != std::string::npos, prepared);
    }
}

TEST_F(GuiLauncher, NothingStartsWhenTheTokenCannotBeDuplicated) {
    EXPECT_EQ(Launch(TOKEN_QUERY), DWORD{ERROR_ACCESS_DENIED});
    EXPECT_FALSE(process_);
}

}  // namespace
