#include <cstddef>
#include <cstring>
#include <optional>

#include "host/storage/registry_storage.h"
#include "platform/env_helpers.h"
#include "platform/filesystem.h"
#include "platform/guid.h"
#include "platform/module.h"
#include "platform/os_version.h"
#include "platform/principalid.h"
#include "platform/process.h"
#include "platform/product_info.h"
#include "platform/registry.h"
#include "platform/security_context.h"
#include "tests/support/handles.h"
#include "tests/support/host_test.h"
#include "tests/support/patience.h"

namespace {

using namespace ozra;
using System = test::HostTest;

void SetVariable(const char* name, const char16_t* value) {
    host::SetRegistryValue(R"(HKLM\Software\VeltaroLab\protected\ZMT.21.17\environment)", name, wstring_t(value));
}

TEST_F(System, ProductInformationComesOnlyFromATrustedFolder) {
    const std::u16string installed = host::ProgramFolder() + u"\\installed_product";
    wstring_t before;
    ASSERT_OK(GetStringWithGrowingBuffer(before, ::GetCurrentDirectoryW));
    ASSERT_TRUE(::SetCurrentDirectoryW(AsWide(installed.c_str())));
    EXPECT_EQ(FindProductInfoModulePath(), u"");
    EXPECT_EQ(GetProductInfo().record.familyKeyName, u"QRN.ZMT.21.17");
    ::SetCurrentDirectoryW(AsWide(before.c_str()));

    ASSERT_TRUE(::SetDllDirectoryW(AsWide(installed.c_str())));
    EXPECT_EQ(ProductInfo(FindProductInfoModulePath()).record.productName, u"The installed product");
    ::SetDllDirectoryW(nullptr);

    // A library beside the module that may not be looked at is not taken for a missing one.
    ASSERT_TRUE(::SetDllDirectoryW(AsWide(installed.c_str())));
    const auto besideTheModule = [](result_t answer) {
        return [answer](const char16_t* path) {
            return GetModuleDirectory() + u"\\product_info.dll" == path ? answer : GetFileAttributesResult(path);
        };
    };
    EXPECT_EQ(FindProductInfoModulePath(besideTheModule(eAccessDenied)), u"");
    EXPECT_EQ(FindProductInfoModulePath(besideTheModule(sFalse)), installed + u"\\product_info.dll");
    ::SetDllDirectoryW(nullptr);

    EXPECT_EQ(ProductInfo(u"C:\\absent.dll").record.productName, u"Veltaro Guard");
    EXPECT_THROW(ProductInfo(GetModuleDirectory() + u"\\hx_services.dll"), CheckResultFailedException);
}

// A library that answers a failure for its record raises that failure.
TEST_F(System, ProductInformationRaisesTheFailureThatTheLibraryAnswers) {
    const wstring_t path(host::ProgramFolder() + u"\\installed_product\\product_info.dll");
    const ScopedLibrary library(::LoadLibraryW(AsWide(path.c_str())));
    ASSERT_TRUE(library);
    const auto answerWith = FindExport<void(OZRA_CALL*)(result_t)>(library.get(), "AnswerWith");
    ASSERT_TRUE(answerWith);
    for (const result_t answer : {eAccessDenied, eLocked, sOk}) {
        answerWith(answer);
        EXPECT_RESULT(
            test::ThrownResult([&] { EXPECT_EQ(ProductInfo(path).record.productName, u"The installed product"); }),
            answer);
    }
}

// product_info.dll expects each field of the record at its place, so the place of each field read below is asserted
// with it.
using product::ProductInfoRecord;
static_assert(offsetof(ProductInfoRecord, size) == 0);
static_assert(offsetof(ProductInfoRecord, productName) == 4 && offsetof(ProductInfoRecord, makerKey) == 36 &&
              offsetof(ProductInfoRecord, keyName) == 68 && offsetof(ProductInfoRecord, makerProtectedKey) == 100 &&
              offsetof(ProductInfoRecord, protectedKey) == 132 && offsetof(ProductInfoRecord, productCode) == 164);
static_assert(offsetof(ProductInfoRecord, metainfoModule) == 196 &&
              offsetof(ProductInfoRecord, secondMetainfoModule) == 228 &&
              offsetof(ProductInfoRecord, componentsProductListKey) == 260 &&
              offsetof(ProductInfoRecord, versionText) == 292 && offsetof(ProductInfoRecord, secondKeyName) == 324 &&
              offsetof(ProductInfoRecord, familyKeyName) == 356);
static_assert(offsetof(ProductInfoRecord, companyName) == 388 && offsetof(ProductInfoRecord, thirdKeyName) == 420 &&
              offsetof(ProductInfoRecord, protectedKeyInCapitals) == 452 &&
              offsetof(ProductInfoRecord, productCodeWithVersion) == 484 &&
              offsetof(ProductInfoRecord, unnamed516) == 516 && offsetof(ProductInfoRecord, fourthKeyName) == 548);
static_assert(offsetof(ProductInfoRecord, productId) == 580 && offsetof(ProductInfoRecord, main.processName) == 612 &&
              offsetof(ProductInfoRecord, main.executable) == 644 &&
              offsetof(ProductInfoRecord, secondMain.processName) == 676 &&
              offsetof(ProductInfoRecord, secondMain.executable) == 708 &&
              offsetof(ProductInfoRecord, unnamed740) == 740);
static_assert(offsetof(ProductInfoRecord, userInterface.processName) == 772 &&
              offsetof(ProductInfoRecord, userInterface.executable) == 804 &&
              offsetof(ProductInfoRecord, unnamed836) == 836 && offsetof(ProductInfoRecord, unnamed868) == 868 &&
              offsetof(ProductInfoRecord, thirdMain.processName) == 900 &&
              offsetof(ProductInfoRecord, thirdMain.executable) == 932);
static_assert(offsetof(ProductInfoRecord, fourthMain.processName) == 964 &&
              offsetof(ProductInfoRecord, fourthMain.executable) == 996 &&
              offsetof(ProductInfoRecord, consoleExecutable) == 1028 &&
              offsetof(ProductInfoRecord, secondProductId) == 1060 &&
              offsetof(ProductInfoRecord, secondProductCode) == 1092 &&
              offsetof(ProductInfoRecord, unnamed1124) == 1124);
static_assert(offsetof(ProductInfoRecord, version) == 1172);

TEST_F(System, ProductInformationDefaultsToTheBuiltInRecord) {
    const ProductInfo info(u"C:\\absent.dll");
    const ProductInfoRecord& record = info.record;
    const struct {
        const char* field;
        const wstring_t& text;
        std::u16string_view expected;
    } texts[] = {
        {"productName", record.productName, u"Veltaro Guard"},
        {"makerKey", record.makerKey, u"Software\\VeltaroLab"},
        {"keyName", record.keyName, u"ZMT.21.17"},
        {"makerProtectedKey", record.makerProtectedKey, u"Software\\VeltaroLab\\protected"},
        {"protectedKey", record.protectedKey, u"Software\\VeltaroLab\\protected\\ZMT.21.17"},
        {"productCode", record.productCode, u"ZMT"},
        {"metainfoModule", record.metainfoModule, u"platform_metainfo.dll"},
        {"secondMetainfoModule", record.secondMetainfoModule, u"platform_metainfo.dll"},
        {"componentsProductListKey", record.componentsProductListKey,
         u"Software\\VeltaroLab\\Components\\34\\Products\\"},
        {"versionText", record.versionText, u"11.0.0.0"},
        {"secondKeyName", record.secondKeyName, u"ZMT.21.17"},
        {"familyKeyName", record.familyKeyName, u"QRN.ZMT.21.17"},
        {"companyName", record.companyName, u"Veltaro Lab"},
        {"thirdKeyName", record.thirdKeyName, u"ZMT.21.17"},
        {"protectedKeyInCapitals", record.protectedKeyInCapitals, u"VELTAROLAB\\PROTECTED"},
        {"productCodeWithVersion", record.productCodeWithVersion, u"ZMT11"},
        {"unnamed516", record.unnamed516, u""},
        {"fourthKeyName", record.fourthKeyName, u"ZMT.21.17"},
        {"main.processName", record.main.processName, u"qrn"},
        {"main.executable", record.main.executable, u"qrn.exe"},
        {"secondMain.processName", record.secondMain.processName, u"qrn"},
        {"secondMain.executable", record.secondMain.executable, u"qrn.exe"},
        {"unnamed740", record.unnamed740, u""},
        {"userInterface.processName", record.userInterface.processName, u"qrnui"},
        {"userInterface.executable", record.userInterface.executable, u"qrnui.exe"},
        {"unnamed836", record.unnamed836, u""},
        {"unnamed868", record.unnamed868, u""},
        {"thirdMain.processName", record.thirdMain.processName, u"qrn"},
        {"thirdMain.executable", record.thirdMain.executable, u"qrn.exe"},
        {"fourthMain.processName", record.fourthMain.processName, u"qrn"},
        {"fourthMain.executable", record.fourthMain.executable, u"qrn.exe"},
        {"consoleExecutable", record.consoleExecutable, u"qrn.com"},
        {"secondProductCode", record.secondProductCode, u"ZMT"},
        {"unnamed1124", record.unnamed1124, u""},
    };
    for (const auto& [field, text, expected] : texts) {
        EXPECT_EQ(text.view(), expected) << field;
    }
    EXPECT_EQ(record.size, 1184U);
    EXPECT_NO_THROW(ParseGuidText(record.productId.view()));
    EXPECT_NO_THROW(ParseGuidText(record.secondProductId.view()));
    EXPECT_NE(record.productId.view(), record.secondProductId.view());
    EXPECT_THAT(record.version, testing::ElementsAre(21, 17, 7));
}

TEST_F(System, ProductVariablesExpandUpToALimit) {
    const ProductInfo info;
    SetVariable("A", u"x\\");
    SetVariable("B", u"\\y");
    SetVariable("Nested", u"<%A%>");
    SetVariable("Self", u"%Self%");
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"%A%\\%B%", u"x\\y"}, {u"%Nested%%Missing%%", u"<x\\>%"}, {u"a%Self%", u""}, {u"A", u"x\\"}, {u"%A", u""},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(text::ExpandProductText(info, text), expected);
    }
    // Fourteen pairs are the most that are expanded; a fifteenth empties the result.
    std::u16string fourteen;
    std::u16string expanded;
    for (int i = 0; i < 14; ++i) {
        fourteen += u"%A%";
        expanded += u"x\\";
    }
    EXPECT_EQ(text::ExpandProductText(info, fourteen), expanded);
    EXPECT_EQ(text::ExpandProductText(info, fourteen + u"%A%"), u"");
    EXPECT_EQ(text::GetFastUpdateSetting(info), 1U);
    SetVariable("FastUpdate", u"0");
    EXPECT_EQ(text::GetFastUpdateSetting(info), 0U);
}

TEST_F(System, AnIntegerSettingFallsBackToItsDefault) {
    EXPECT_EQ(GetEnvironmentIntSetting(environment(), &tracer(), u"%N%", 7), 7);
    EXPECT_FALSE(Traced(TraceLevel::kWarning, "Incorrect value"));
    for (const auto& [text, expected] :
         {std::pair{u"+12", 12}, {u"-12", -12}, {u"12a", 7}, {u" 1", 7}, {u"", 7}, {u"4294967296", 7}}) {
        environment().Set(u"N", text);
        EXPECT_EQ(GetEnvironmentIntSetting(environment(), &tracer(), u"%N%", 7), expected);
    }
    EXPECT_TRUE(Traced(TraceLevel::kWarning, "Incorrect value for variable %N%. Variable was assigned by default."));
}

TEST_F(System, RegistryReadsGrowAndCheckTheType) {
    const wstring_t text(std::u16string(100, u'x'));
    host::SetRegistryValue("HKLM\\Key", "Text", text);
    host::SetRegistryValue("HKLM\\Key", "Number", uint32_t{1});
    wstring_t value;
    EXPECT_EQ(RegReadLocalMachineString(u"Key", KEY_READ, u"Text", value), DWORD{ERROR_SUCCESS});
    EXPECT_EQ(RegReadLocalMachineString(u"Key", KEY_READ, u"Number", value), DWORD{ERROR_DATATYPE_MISMATCH});
    EXPECT_EQ(value, text);
    EXPECT_EQ(GetOsVersionMajorMinor(), 0x0a00U);
}

TEST_F(System, RegistryReadsCloseTheirKeyWhateverTheyFind) {
    host::SetRegistryValue("HKLM\\Key", "Text", wstring_t(u"text"));
    host::SetRegistryValue("HKLM\\Key", "Number", uint32_t{1});
    const auto readText = [](const char16_t* key, const char16_t* name) {
        wstring_t value;
        return RegReadLocalMachineString(key, KEY_READ, name, value);
    };
    const auto readNumber = [](const char16_t* key, const char16_t* name) {
        uint32_t value = 0;
        return RegReadLocalMachineDword(key, KEY_READ, name, value);
    };
    const struct {
        std::function<DWORD(const char16_t*, const char16_t*)> read;
        const char16_t* key;
        const char16_t* name;
        DWORD error;
    } rows[] = {
        {readText, u"Key", u"Text", ERROR_SUCCESS},          {readText, u"Key", u"Number", ERROR_DATATYPE_MISMATCH},
        {readText, u"Key", u"None", ERROR_FILE_NOT_FOUND},   {readText, u"None", u"Text", ERROR_FILE_NOT_FOUND},
        {readNumber, u"Key", u"Number", ERROR_SUCCESS},      {readNumber, u"Key", u"Text", ERROR_MORE_DATA},
        {readNumber, u"Key", u"None", ERROR_FILE_NOT_FOUND}, {readNumber, u"None", u"Number", ERROR_FILE_NOT_FOUND},
    };
    const size_t handles = test::OpenHandles();
    for (const auto& row : rows) {
        EXPECT_EQ(row.read(row.key, row.name), row.error) << text::ToUtf8(row.name).c_str();
        EXPECT_EQ(test::OpenHandles(), handles) << text::ToUtf8(row.name).c_str();
    }
}

// A start as a user keeps the process's handle for the caller and lets go of its first thread's, of the primary token
// and of the environment; a start that fails keeps nothing.
TEST_F(System, AStartAsAUserKeepsOnlyTheProcesssHandle) {
    ScopedHandle token;
    ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_ALL_ACCESS, token.Ref()));
    wstring_t shell;
    ASSERT_OK(GetStringWithGrowingBuffer(
        shell, [](DWORD size, wchar_t* buffer) { return ::GetSystemDirectoryW(buffer, size); }));
    shell += u"\\cmd.exe";
    const wstring_t line = QuoteCommandLine(shell, u"/c exit 0");
    ScopedHandle process;
    // The system opens handles of its own when it first makes a process.
    ASSERT_EQ(CreateProcessAsUserInDefaultDesktop(token.get(), shell.c_str(), line, process), DWORD{ERROR_SUCCESS});
    ASSERT_TRUE(test::Signalled(process.get()));
    process.reset();

    const size_t handles = test::OpenHandles();
    EXPECT_EQ(CreateProcessAsUserInDefaultDesktop(token.get(), u"C:\\absent.exe", u"", process),
              DWORD{ERROR_FILE_NOT_FOUND});
    EXPECT_EQ(test::OpenHandles(), handles);
    ASSERT_EQ(CreateProcessAsUserInDefaultDesktop(token.get(), shell.c_str(), line, process), DWORD{ERROR_SUCCESS});
    EXPECT_EQ(test::OpenHandles(), handles + 1);
    ASSERT_TRUE(test::Signalled(process.get()));
    process.reset();
    EXPECT_EQ(test::OpenHandles(), handles);
}

TEST_F(System, AQueryThatNeverFitsFailsAndAStaleErrorDoesNot) {
    wstring_t text = u"before";
    int calls = 0;
    EXPECT_RESULT(GetStringWithGrowingBuffer(text, [&](DWORD size, wchar_t*) { return ++calls + size; }),
                  eBufferTooSmall);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(text, u"before");

    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    ASSERT_OK(text::GetModuleFileNameOfProcess(::GetCurrentProcess(), nullptr, text));
    EXPECT_TRUE(text.view().ends_with(u"\\platform_tests.exe"));
}

// The system answers the name without its terminating null, which must fit as well, and says only that a buffer is too
// short, not how long the name is; the kernel's name may be as long as its counted strings are, 32767 characters.
TEST_F(System, AProcessImageNameIsReadWholeWhateverItsLength) {
    const std::u16string_view volume = u"\\Device\\HarddiskVolume2\\";
    for (const size_t length : {MAX_PATH - 1, MAX_PATH, 4'200, 32'767}) {
        SCOPED_TRACE(length);
        const std::u16string name = std::u16string(volume) + std::u16string(length - volume.size(), u'n');
        int calls = 0;
        const auto answer = [&](HANDLE, DWORD flags, wchar_t* buffer, DWORD* size) {
            ++calls;
            EXPECT_EQ(flags, DWORD{PROCESS_NAME_NATIVE});
            if (*size <= name.size()) {
                ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
                return FALSE;
            }
            std::ranges::copy(name, reinterpret_cast<char16_t*>(buffer));
            buffer[name.size()] = 0;
            *size = static_cast<DWORD>(name.size());
            return TRUE;
        };
        wstring_t read;
        ASSERT_OK(text::GetProcessImageName(::GetCurrentProcess(), read, PROCESS_NAME_NATIVE, answer));
        EXPECT_EQ(read, name);
        EXPECT_EQ(calls, length < MAX_PATH ? 1 : 2);
    }
    wstring_t untouched = u"before";
    const auto fail = [](HANDLE, DWORD, wchar_t*, DWORD*) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    };
    EXPECT_RESULT(text::GetProcessImageName(::GetCurrentProcess(), untouched, PROCESS_NAME_NATIVE, fail),
                  eAccessDenied);
    EXPECT_EQ(untouched, u"before");
}

TEST_F(System, ALongModulePathIsNotCut) {
    const std::u16string folder = u"\\\\?\\" + ScratchFolder() + u"\\" + std::u16string(200, u'f');
    const std::u16string name = std::u16string(60, u'n') + u".dll";
    const std::u16string path = folder + u"\\" + name;
    const std::u16string source = host::ProgramFolder() + u"\\installed_product\\product_info.dll";
    ASSERT_TRUE(::CreateDirectoryW(AsWide(folder.c_str()), nullptr));
    const ScopeExitCall remove([&] {
        ::DeleteFileW(AsWide(path.c_str()));
        ::RemoveDirectoryW(AsWide(folder.c_str()));
    });
    ASSERT_TRUE(::CopyFileW(AsWide(source.c_str()), AsWide(path.c_str()), TRUE));
    const ScopedLibrary library(::LoadLibraryW(AsWide(path.c_str())));
    ASSERT_TRUE(library);

    wstring_t own;
    ASSERT_OK(GetModuleFileNameWide(library.get(), own));
    EXPECT_TRUE(own.view().ends_with(name));
    wstring_t ofProcess;
    ASSERT_OK(text::GetModuleFileNameOfProcess(::GetCurrentProcess(), library.get(), ofProcess));
    EXPECT_EQ(ofProcess, own);
}

// The temporary folder is the one that the environment names, with its backslash, and a system library never comes
// from the search order, which looks beside the program first.
TEST_F(System, SystemFoldersAndLibrariesAreTheSystemsOwn) {
    const std::u16string temporary = ScratchFolder() + u"\\Temporary files";
    wstring_t before;
    ASSERT_OK(GetStringWithGrowingBuffer(
        before, [](DWORD size, wchar_t* buffer) { return ::GetEnvironmentVariableW(L"TMP", buffer, size); }));
    ASSERT_TRUE(::SetEnvironmentVariableW(L"TMP", AsWide(temporary.c_str())));
    const ScopeExitCall restore([&] { ::SetEnvironmentVariableW(L"TMP", AsWide(before.c_str())); });
    EXPECT_EQ(win32_utils::GetTempDirectory(), temporary + u"\\");

    const ScopedLibrary shell = win32_utils::LoadSystemLibrary(u"shell32.dll");
    ASSERT_TRUE(shell);
    wstring_t loaded;
    ASSERT_OK(GetModuleFileNameWide(shell.get(), loaded));
    EXPECT_EQ(
        ::CompareStringOrdinal(AsWide(loaded.c_str()), -1,
                               AsWide((win32_utils::GetSystemFilesDirectory() + u"\\shell32.dll").c_str()), -1, TRUE),
        CSTR_EQUAL);
    ASSERT_NE(::GetFileAttributesW(AsWide((GetModuleDirectory() + u"\\hx_services.dll").c_str())),
              INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(win32_utils::LoadSystemLibrary(u"hx_services.dll"));
}

// A folder is given whole however long it is, and one that the system cannot give is an exception with its error,
// never an empty path.
TEST_F(System, SystemFoldersAreWholeOrThrowTheSystemsError) {
    const std::u16string longFolder = u"C:\\" + std::u16string(300, u'w');
    win32_utils::DirectoryCalls calls{.getSystemDirectory = [&](wchar_t* buffer, UINT size) -> UINT {
        if (size <= longFolder.size()) {
            return longFolder.size() + 1;
        }
        std::memcpy(buffer, longFolder.c_str(), (longFolder.size() + 1) * sizeof(char16_t));
        return longFolder.size();
    }};
    EXPECT_EQ(win32_utils::GetSystemFilesDirectory(calls), longFolder);

    const auto fails = [](DWORD error) {
        return [error](auto...) {
            ::SetLastError(error);
            return 0U;
        };
    };
    // Each call may fail, and an empty buffer is answered with the size that it needs, as the system does.
    const auto sizeOnlyForAnEmptyBuffer = [](wchar_t*, UINT size) -> UINT {
        if (size == 0) {
            return 8;
        }
        ::SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    };
    const auto firstCallFails = [](wchar_t* buffer, UINT size) -> UINT {
        if (buffer == nullptr && size == 0) {
            ::SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
        return 8;
    };
    const auto growsBetweenTheCalls = [calls = 0](wchar_t*, UINT) mutable -> UINT { return 8 + calls++; };
    const struct {
        std::function<UINT(wchar_t*, UINT)> getSystemDirectory;
        DWORD error;
    } failures[] = {
        {fails(ERROR_ACCESS_DENIED), ERROR_ACCESS_DENIED},
        {sizeOnlyForAnEmptyBuffer, ERROR_ACCESS_DENIED},
        {firstCallFails, ERROR_ACCESS_DENIED},
        {growsBetweenTheCalls, ERROR_INSUFFICIENT_BUFFER},
    };
    for (const auto& [getSystemDirectory, error] : failures) {
        SCOPED_TRACE(error);
        calls = {.getSystemDirectory = getSystemDirectory, .getTempPath = fails(ERROR_ENVVAR_NOT_FOUND)};
        try {
            static_cast<void>(win32_utils::GetSystemFilesDirectory(calls));
            ADD_FAILURE() << "a system folder was given";
        } catch (const CheckResultFailedException& failure) {
            EXPECT_EQ(failure.GetResultCode(), ResultFromWin32Error(error));
            EXPECT_THAT(text::ToUtf8(failure.GetMessage()).view(),
                        testing::HasSubstr("win32_utils::GetSystemFilesDirectory failed"));
        }
    }
    try {
        static_cast<void>(win32_utils::GetTempDirectory(calls));
        ADD_FAILURE() << "a temporary folder was given";
    } catch (const CheckResultFailedException& failure) {
        EXPECT_EQ(failure.GetResultCode(), ResultFromWin32Error(ERROR_ENVVAR_NOT_FOUND));
    }
}

TEST_F(System, AProcessStartsOnceItsSessionIsReady) {
    ScopedHandle token;
    ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_ALL_ACCESS, token.Ref()));
    wstring_t shell;
    ASSERT_OK(GetStringWithGrowingBuffer(
        shell, [](DWORD size, wchar_t* buffer) { return ::GetSystemDirectoryW(buffer, size); }));
    shell += u"\\cmd.exe";

    ScopedHandle process;
    EXPECT_NE(CreateProcessAsUserInDefaultDesktop(nullptr, shell.c_str(), u"", process), DWORD{ERROR_SUCCESS});
    EXPECT_EQ(CreateProcessAsUserInDefaultDesktop(token.get(), u"C:\\absent.exe", u"", process),
              DWORD{ERROR_FILE_NOT_FOUND});
    int calls = 0;
    const auto createOnThirdTry = [&](HANDLE primary, const wchar_t* name, wchar_t* line, SECURITY_ATTRIBUTES*,
                                      SECURITY_ATTRIBUTES*, BOOL inherit, DWORD flags, void* environment,
                                      const wchar_t* folder, STARTUPINFOW* startup, PROCESS_INFORMATION* started) {
        if (++calls < 3) {
            ::SetLastError(ERROR_PIPE_NOT_CONNECTED);
            return FALSE;
        }
        return ::CreateProcessAsUserW(primary, name, line, nullptr, nullptr, inherit, flags, environment, folder,
                                      startup, started);
    };
    ASSERT_EQ(CreateProcessAsUserInDefaultDesktop(token.get(), shell.c_str(), QuoteCommandLine(shell, u"/c exit 7"),
                                                  process, createOnThirdTry),
              DWORD{ERROR_SUCCESS});
    EXPECT_EQ(calls, 3);
    ASSERT_TRUE(test::Signalled(process.get()));
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.get(), &exitCode);
    EXPECT_EQ(exitCode, 7U);
    EXPECT_EQ(QuoteCommandLine(u"a b", u""), u"\"a b\"");

    // A session that is never ready is tried thirty times, about three seconds.
    calls = 0;
    const auto neverReady = [&](HANDLE, const wchar_t*, wchar_t*, SECURITY_ATTRIBUTES*, SECURITY_ATTRIBUTES*, BOOL,
                                DWORD, void*, const wchar_t*, STARTUPINFOW*, PROCESS_INFORMATION*) {
        ++calls;
        ::SetLastError(ERROR_PIPE_NOT_CONNECTED);
        return FALSE;
    };
    EXPECT_EQ(CreateProcessAsUserInDefaultDesktop(token.get(), shell.c_str(), u"", process, neverReady),
              DWORD{ERROR_PIPE_NOT_CONNECTED});
    EXPECT_EQ(calls, 30);
}

// Wine makes no restricted, low-integrity or app-container tokens: the read is seen on this process's own token and its
// impersonation, the comparison on altered copies of what was read.
TEST_F(System, ATokenIsWeakerOnlyWhereItsProcessMayDoLess) {
    const auto read = [](HANDLE token) {
        security::TokenStanding standing;
        OZRA_CHECK_RESULT(security::ReadTokenStanding(token, standing));
        return standing;
    };
    ScopedHandle processToken;
    ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, processToken.Ref()));
    const security::TokenStanding own = read(processToken.get());
    DWORD session = 0;
    ASSERT_TRUE(::ProcessIdToSessionId(::GetCurrentProcessId(), &session));
    EXPECT_EQ(own.sessionId, session);
    ASSERT_TRUE(::IsValidSid(const_cast<uint8_t*>(own.user.data())));
    EXPECT_EQ(::GetLengthSid(const_cast<uint8_t*>(own.user.data())), own.user.size());
    EXPECT_GE(own.integrityLevel, uint32_t{SECURITY_MANDATORY_MEDIUM_RID});
    EXPECT_FALSE(own.restricted);
    EXPECT_FALSE(own.appContainer);
    EXPECT_FALSE(own.userDenyOnly);
    EXPECT_EQ(security::WhyWeaker(own, own), nullptr);
    {
        const test::ScopedImpersonation asUser;
        ScopedHandle threadToken;
        ASSERT_TRUE(::OpenThreadToken(::GetCurrentThread(), TOKEN_QUERY, TRUE, threadToken.Ref()));
        const security::TokenStanding impersonated = read(threadToken.get());
        EXPECT_EQ(impersonated.user, own.user);
        EXPECT_EQ(impersonated.sessionId, own.sessionId);
        EXPECT_EQ(security::WhyWeaker(impersonated, own), nullptr);
    }

    using Alter = void (*)(security::TokenStanding&);
    const Alter kLeave = [](security::TokenStanding&) {};
    const struct {
        Alter token;
        Alter reference;
        const char* why;
    } rows[] = {
        {[](auto& token) { token.integrityLevel -= 0x1000; }, kLeave, "its integrity level is lower"},
        {[](auto& token) { token.integrityLevel += 0x1000; }, kLeave, nullptr},
        {[](auto& token) { token.restricted = true; }, kLeave, "it has restricted SIDs"},
        {[](auto& token) { token.restricted = true; }, [](auto& reference) { reference.restricted = true; }, nullptr},
        {[](auto& token) { token.appContainer = true; }, kLeave, "it runs in an app container"},
        {[](auto& token) { token.user.back() ^= 1; }, kLeave, "it belongs to another user"},
        {[](auto& token) { token.userDenyOnly = true; }, kLeave, "its user's own SID only denies"},
        {[](auto& token) { token.userDenyOnly = true; }, [](auto& reference) { reference.userDenyOnly = true; },
         nullptr},
        {[](auto& token) { token.sessionId += 1; }, kLeave, nullptr},
        // A group that the reference has enabled only denies in the token; one more group enabled takes nothing away.
        {[](auto& token) { token.denyOnlyGroups = {token.user}; },
         [](auto& reference) { reference.enabledGroups = {reference.user}; },
         "a group that is enabled in the other only denies in it"},
        {[](auto& token) { token.enabledGroups.push_back(token.user); }, kLeave, nullptr},
        {[](auto& token) { token.denyOnlyGroups = {token.user}; }, kLeave, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(&row - rows);
        security::TokenStanding token = own;
        security::TokenStanding reference = own;
        row.token(token);
        row.reference(reference);
        EXPECT_STREQ(security::WhyWeaker(token, reference), row.why);
    }

    ScopedHandle unreadable;
    ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_DUPLICATE, unreadable.Ref()));
    security::TokenStanding untouched;
    untouched.sessionId = 77;
    EXPECT_RESULT(security::ReadTokenStanding(unreadable.get(), untouched), eAccessDenied);
    EXPECT_EQ(untouched.sessionId, 77U);
}

/// What the token query below says, for one kind of information, in place of the token.
struct TokenAnswer {
    TOKEN_INFORMATION_CLASS kind;
    DWORD error;                  ///< Fails with it, when not 0.
    std::vector<std::byte> data;  ///< Else answers this.
    /// Where `data` holds a pointer to its own SID, which the system points into the caller's buffer: the place, and
    /// the SID's offset in `data`.
    std::optional<std::pair<size_t, size_t>> sid;
};
TokenAnswer tokenAnswer;

BOOL WINAPI AnswerAboutToken(HANDLE token, TOKEN_INFORMATION_CLASS kind, void* buffer, DWORD size, DWORD* needed) {
    if (kind != tokenAnswer.kind) {
        return ::GetTokenInformation(token, kind, buffer, size, needed);
    }
    if (tokenAnswer.error) {
        ::SetLastError(tokenAnswer.error);
        return FALSE;
    }
    // A DWORD is answered only into a DWORD, as the kernel answers the session id: another size, a null buffer and no
    // size included, is ERROR_BAD_LENGTH, and no size is given.
    if ((kind == TokenSessionId || kind == TokenIsAppContainer) && size != sizeof(DWORD)) {
        ::SetLastError(ERROR_BAD_LENGTH);
        return FALSE;
    }
    *needed = static_cast<DWORD>(tokenAnswer.data.size());
    if (size < *needed) {
        ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::ranges::copy(tokenAnswer.data, static_cast<std::byte*>(buffer));
    if (tokenAnswer.sid) {
        const PSID sid = static_cast<std::byte*>(buffer) + tokenAnswer.sid->second;
        std::memcpy(static_cast<std::byte*>(buffer) + tokenAnswer.sid->first, &sid, sizeof(sid));
    }
    return TRUE;
}

// Wine implements no restricting SIDs and makes no app-container or low-integrity tokens: what the system answers about
// this process's token is altered one kind at a time. A kind that the system does not know (restricting SIDs on Wine,
// app containers before Windows 8) is none of it; every other failure is a token that cannot be read.
TEST_F(System, EveryPartOfATokensStandingIsReadOrItsReadFails) {
    ScopedHandle token;
    ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.Ref()));
    const auto bytes = [](const auto& value) {
        const auto* const first = reinterpret_cast<const std::byte*>(&value);
        return std::vector<std::byte>(first, first + sizeof(value));
    };
    struct Label {
        TOKEN_MANDATORY_LABEL label;
        SID sid;
    } low = {{{nullptr, SE_GROUP_INTEGRITY}},
             {SID_REVISION, 1, SECURITY_MANDATORY_LABEL_AUTHORITY, {SECURITY_MANDATORY_LOW_RID}}};
    struct Groups {
        TOKEN_GROUPS groups;
        SID sid;
    } restricting = {{1, {{nullptr, SE_GROUP_ENABLED}}},
                     {SID_REVISION, 1, SECURITY_NT_AUTHORITY, {SECURITY_RESTRICTED_CODE_RID}}};
    const DWORD inContainer = 1;
    Groups denyOnly = restricting;
    denyOnly.groups.Groups[0].Attributes = SE_GROUP_USE_FOR_DENY_ONLY;
    // An optional group that its process turned off, and may turn on again.
    Groups disabled = restricting;
    disabled.groups.Groups[0].Attributes = SE_GROUP_ENABLED_BY_DEFAULT;
    const DWORD cutShort[] = {1, 0};
    const Groups outside = {{1, {{&denyOnly.sid, SE_GROUP_ENABLED}}}, denyOnly.sid};
    // Made with its user's own SID among the SIDs to disable.
    struct User {
        TOKEN_USER user;
        SID sid;
    } denyingUser = {{{nullptr, SE_GROUP_USE_FOR_DENY_ONLY}}, {SID_REVISION, 1, SECURITY_NT_AUTHORITY, {1001}}};

    using Check = bool (*)(const security::TokenStanding&);
    const struct {
        TOKEN_INFORMATION_CLASS kind;
        DWORD error;
        std::vector<std::byte> data;
        result_t result;
        Check check;
    } rows[] = {
        {TokenUser, ERROR_ACCESS_DENIED, {}, eAccessDenied, nullptr},
        {TokenUser, 0, bytes(denyingUser), sOk, [](auto& standing) { return standing.userDenyOnly; }},
        {TokenSessionId, ERROR_ACCESS_DENIED, {}, eAccessDenied, nullptr},
        {TokenSessionId, 0, bytes(DWORD{3}), sOk, [](auto& standing) { return standing.sessionId == 3; }},
        {TokenIntegrityLevel, ERROR_ACCESS_DENIED, {}, eAccessDenied, nullptr},
        {TokenIntegrityLevel, ERROR_INVALID_PARAMETER, {}, eInvalidArgument, nullptr},
        {TokenIntegrityLevel, 0, bytes(low), sOk, [](auto& standing) { return standing.integrityLevel == 0x1000; }},
        {TokenRestrictedSids, ERROR_ACCESS_DENIED, {}, eAccessDenied, nullptr},
        {TokenRestrictedSids, ERROR_INVALID_PARAMETER, {}, eInvalidArgument, nullptr},
        {TokenRestrictedSids, ERROR_INVALID_FUNCTION, {}, sOk, [](auto& standing) { return !standing.restricted; }},
        {TokenRestrictedSids, 0, bytes(restricting), sOk, [](auto& standing) { return standing.restricted; }},
        // Windows answers a token without restricting SIDs with the list's count alone.
        {TokenRestrictedSids, 0, bytes(DWORD{0}), sOk, [](auto& standing) { return !standing.restricted; }},
        {TokenGroups, 0, bytes(denyOnly), sOk,
         [](auto& standing) { return standing.denyOnlyGroups.size() == 1 && standing.enabledGroups.empty(); }},
        {TokenGroups, 0, bytes(disabled), sOk,
         [](auto& standing) { return standing.denyOnlyGroups.empty() && standing.enabledGroups.empty(); }},
        // A count of more entries than the answer holds, or a SID outside it, is no answer.
        {TokenGroups, 0, bytes(DWORD{1}), eUnexpected, nullptr},
        {TokenRestrictedSids, 0, bytes(cutShort), eUnexpected, nullptr},
        {TokenGroups, 0, bytes(outside), eUnexpected, nullptr},
        {TokenIsAppContainer, ERROR_ACCESS_DENIED, {}, eAccessDenied, nullptr},
        {TokenIsAppContainer, ERROR_INVALID_FUNCTION, {}, eNotSupported, nullptr},
        {TokenIsAppContainer, ERROR_INVALID_PARAMETER, {}, sOk, [](auto& standing) { return !standing.appContainer; }},
        {TokenIsAppContainer, 0, bytes(inContainer), sOk, [](auto& standing) { return standing.appContainer; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.kind << ", error " << row.error);
        tokenAnswer = {row.kind, row.error, row.data, std::nullopt};
        // The label's SID, and that of the one group, follow them in the answer.
        if (row.kind == TokenIntegrityLevel && !row.data.empty()) {
            tokenAnswer.sid = {offsetof(Label, label.Label.Sid), offsetof(Label, sid)};
        }
        if (row.kind == TokenUser && !row.data.empty()) {
            tokenAnswer.sid = {offsetof(User, user.User.Sid), offsetof(User, sid)};
        }
        if ((row.kind == TokenRestrictedSids || row.kind == TokenGroups) && row.data.size() == sizeof(Groups) &&
            row.data != bytes(outside)) {
            tokenAnswer.sid = {offsetof(Groups, groups.Groups[0].Sid), offsetof(Groups, sid)};
        }
        security::TokenStanding standing;
        standing.sessionId = 77;
        EXPECT_RESULT(security::ReadTokenStanding(token.get(), standing, AnswerAboutToken), row.result);
        if (row.check) {
            EXPECT_TRUE(row.check(standing));
            EXPECT_FALSE(standing.user.empty());
        } else {
            EXPECT_EQ(standing.sessionId, 77U);
        }
    }
}

TEST_F(System, RevertingEndsWithTheSameImpersonation) {
    { const security::RevertToSelfScope asProcess; }
    EXPECT_FALSE(test::IsImpersonating());
    const test::ScopedImpersonation asUser;
    {
        const security::RevertToSelfScope asProcess;
        EXPECT_FALSE(test::IsImpersonating());
    }
    EXPECT_TRUE(test::IsImpersonating());
}

// Callers name a principal by its number.
static_assert(static_cast<uint32_t>(PrincipalKind::kAdministrator) == 0 &&
              static_cast<uint32_t>(PrincipalKind::kGuest) == 1 &&
              static_cast<uint32_t>(PrincipalKind::kEveryone) == 2 &&
              static_cast<uint32_t>(PrincipalKind::kAdministrators) == 3 &&
              static_cast<uint32_t>(PrincipalKind::kUsers) == 4 && static_cast<uint32_t>(PrincipalKind::kGuests) == 5 &&
              static_cast<uint32_t>(PrincipalKind::kLocalSystem) == 6 &&
              static_cast<uint32_t>(PrincipalKind::kLocalService) == 7 &&
              static_cast<uint32_t>(PrincipalKind::kNetworkService) == 8);

TEST_F(System, PrincipalsHaveTheirSids) {
    using enum PrincipalKind;
    const std::pair<PrincipalKind, WELL_KNOWN_SID_TYPE> cases[] = {
        {kEveryone, WinWorldSid},
        {kAdministrators, WinBuiltinAdministratorsSid},
        {kUsers, WinBuiltinUsersSid},
        {kGuests, WinBuiltinGuestsSid},
        {kLocalSystem, WinLocalSystemSid},
        {kLocalService, WinLocalServiceSid},
        {kNetworkService, WinNetworkServiceSid},
    };
    bytes_t sid;
    for (const auto& [kind, type] : cases) {
        SCOPED_TRACE(static_cast<uint32_t>(kind));
        ASSERT_OK(PrincipalKindToSid(kind, sid));
        EXPECT_TRUE(::IsWellKnownSid(sid.data(), type));
        EXPECT_EQ(sid.size(), ::GetLengthSid(sid.data()));
    }
    // The two accounts of the computer's own domain.
    for (const auto& [kind, relativeId] : {std::pair{kAdministrator, 500U}, {kGuest, 501U}}) {
        SCOPED_TRACE(static_cast<uint32_t>(kind));
        ASSERT_OK(PrincipalKindToSid(kind, sid));
        EXPECT_EQ(sid.size(), GetComputerAccountSid().size() + 4);
        EXPECT_EQ(*::GetSidSubAuthority(sid.data(), sid[1] - 1), relativeId);
    }
    const auto pastTheLast = static_cast<PrincipalKind>(static_cast<uint32_t>(kNetworkService) + 1);
    EXPECT_RESULT(PrincipalKindToSid(pastTheLast, sid), eInvalidArgument);
}

}  // namespace
