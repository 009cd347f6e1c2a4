#include <fstream>

#include "host/sessions/session_host.h"
#include "host/storage/registry_storage.h"
#include "product/system/shutdown_block.h"
#include "services/system/product_repair_controller_impl.h"
#include "tests/support/host_test.h"
#include "tests/support/patience.h"
#include "tests/support/poll.h"

namespace {

using namespace ozra;
using namespace product;
using namespace product::system_block;

constexpr const char* kDataKey = R"(HKLM\Software\VeltaroLab\protected\ZMT.21.17\Data)";
constexpr const char* kInstallerKey = R"(HKLM\Software\VeltaroLab\protected\ZMT.21.17\Installer)";
constexpr const char* kWindowsKey = R"(HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion)";

std::string Narrow(std::u16string_view text) {
    return text::ConvertUtf16ToMultibyteStd(text);
}

class ChildProcesses : public test::HostTest {
protected:
    ChildProcesses() { ::SetEnvironmentVariableA("HX_CHILD_RECORD", record_.c_str()); }

    static void InstallChildAs(const std::u16string& path) {
        OZRA_CHECK_WIN32(::CopyFileW(AsWide((host::ProgramFolder() + u"\\recording_child.exe").c_str()),
                                     AsWide(path.c_str()), FALSE));
    }

    /// Waits for the child's record, and keeps a handle on it if it is still running.
    std::string ChildCommandLine() {
        std::string line;
        DWORD id = 0;
        if (!test::PollUntil([&] {
                std::ifstream record(record_);
                return record >> id >> std::ws && std::getline(record, line) && !record.eof();
            })) {
            return "no child has started";
        }
        child_.reset(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, id));
        return line;
    }

    const std::string record_ = Narrow(ScratchFolder()) + "\\record";
    ScopedHandle child_;
};

class Repair : public ChildProcesses {
protected:
    Repair() {
        environment().Set(u"MsiPath", u"C:\\Setup files\\product.msi");
        host::SetRegistryValue(kWindowsKey, "CurrentMajorVersionNumber", uint32_t{10});
        host::SetRegistryValue(kWindowsKey, "CurrentMinorVersionNumber", uint32_t{0});
        host::SetRegistryValue(kWindowsKey, "CurrentBuildNumber", wstring_t(u"19045"));
        host::SetRegistryValue(kWindowsKey, "UBR", uint32_t{4046});
    }

    /// Finds its installer in the scratch folder, so a repair that is due fails with `eFileNotFound` unless one is
    /// there.
    const intrusive_ptr<IProductRepairController> repair_ = MakeObject<ProductRepairControllerImpl>(
        &locator(), RepairSurroundings{[this] { return wstring_t(ScratchFolder()); },
                                       [] {
                                           std::tm time = {9, 5, 7, 3, 1, 2046 - 1900, 0, 0, -1};
                                           return ::_mktime64(&time);
                                       }});
};

TEST_F(Repair, StartsTheInstallerWithTheExactCommandLine) {
    InstallChildAs(ScratchFolder() + u"\\msiexec.exe");
    host::SetRegistryValue(kInstallerKey, "WfpmgrError", uint32_t{1});
    ASSERT_OK(repair_->RunInstallerOnWfpmgrInstallErrorIfNeeded());
    EXPECT_EQ(ChildCommandLine(),
              "\"" + Narrow(ScratchFolder()) +
                  R"(\msiexec.exe" /i "C:\Setup files\product.msi" REINSTALL=ALL REINSTALLMODE=os OSUPGRADE=1 /l*v ")" +
                  Narrow(win32_utils::GetTempDirectory()) + R"(vl-repair-03-02-2046-07-05-09.log" /qn)");
    EXPECT_TRUE(test::Signalled(child_.get()));
}

TEST_F(Repair, IsDueOnlyForAnotherBuildOrTheFlag) {
    host::SetRegistryValue(kDataKey, "Other", true);
    EXPECT_TRUE(IsNotFoundResult(repair_->RunInstallerOnOsUpgradeIfNeeded()));
    EXPECT_FALSE(Traced(TraceLevel::kFlow, "RunRepair"));
    for (const auto& [saved, result] : {std::pair{u"10.0.19045.1", sFalse},
                                        {u" 10-0-19045", sFalse},
                                        {u"10.0.19044.4046", eFileNotFound},
                                        {u"10.0", eFileNotFound}}) {
        host::SetRegistryValue(kDataKey, "InsOsVersion", wstring_t(saved));
        EXPECT_RESULT(repair_->RunInstallerOnOsUpgradeIfNeeded(), result);
    }
    EXPECT_TRUE(Traced(TraceLevel::kFlow, "IfNeeded  current os version: 10.0.19045.4046"));

    tracer().Clear();
    host::SetRegistryValue(kWindowsKey, "CurrentMajorVersionNumber", wstring_t(u"10"));
    repair_->RunInstallerOnOsUpgradeIfNeeded();
    EXPECT_THAT(tracer().Text(), testing::ContainsRegex(R"(current os version: \d+\.\d+\.\d\d\d\d)"));
    EXPECT_FALSE(Traced(TraceLevel::kFlow, "19045.4046"));

    const auto served = Create<IProductRepairController>(clsid::kProductRepairController);
    for (const auto& [name, value] : {std::pair<const char*, variant_t>{"Other", true},
                                      {"WfpmgrError", uint32_t{2}},
                                      {"WfpmgrError", wstring_t(u"1")}}) {
        host::SetRegistryValue(kInstallerKey, name, value);
        EXPECT_RESULT(served->RunInstallerOnWfpmgrInstallErrorIfNeeded(), sFalse);
    }
}

TEST_F(Repair, StartsNothingForAnUnusablePackagePath) {
    host::SetRegistryValue(kInstallerKey, "WfpmgrError", uint32_t{1});
    for (const char16_t* path : {u"%MsiPath%", u"", u"a.msi\" TRANSFORMS=\"evil.mst"}) {
        environment().Set(u"MsiPath", path);
        EXPECT_RESULT(repair_->RunInstallerOnWfpmgrInstallErrorIfNeeded(), eInvalidPathName);
    }
}

class MockBlocker : public Implements<IShutdownBlocker> {
public:
    MOCK_OPERATION(Block, uint32_t);
    MOCK_OPERATION(Unblock);
};

class ShutdownBlock : public ChildProcesses {
protected:
    result_t Block() {
        return Create<ISystemShutdownBlockFactory>(clsid::kSystemShutdownBlockFactory)
            ->CreateShutdownBlock(block_.Ref());
    }

    intrusive_ptr<ISystemShutdownBlock> block_;
};

TEST_F(ShutdownBlock, AsksEverySessionAlsoAfterARefusal) {
    EXPECT_OK(Block());
    const intrusive_ptr<MockBlocker> blockers[] = {MakeObject<MockBlocker>(), MakeObject<MockBlocker>()};
    for (uint32_t session = 0; session < 2; ++session) {
        Get<host::SessionHost>().SetSessionObject(session, blockers[session]);
        EXPECT_CALL(*blockers[session], Block(4)).WillOnce(testing::Return(session == 0 ? eAccessDenied : sOk));
    }
    EXPECT_OK(Block());
    for (const auto& blocker : blockers) {
        EXPECT_CALL(*blocker, Unblock()).WillOnce(testing::Return(eUnexpected));
    }
    block_.reset();

    // An object that is no blocker fails the whole request before anybody is asked.
    Get<host::SessionHost>().SetSessionObject(2, MakeObject<host::Environment>());
    EXPECT_RESULT(Block(), eNoInterface);
}

TEST_F(ShutdownBlock, WithoutSessionsAHelperRunsForAsLongAsItLasts) {
    const std::u16string helper = host::ProgramFolder() + u"\\shutdown_prevention";
    ::DeleteFileW(AsWide(helper.c_str()));
    locator().Withhold(ISessionHost::kIid);
    EXPECT_RESULT(Block(), eFileNotFound);

    InstallChildAs(helper);
    ASSERT_OK(Block());
    EXPECT_EQ(ChildCommandLine(), "\"" + Narrow(helper) + "\" --reason=2");
    block_.reset();
    ASSERT_TRUE(test::Signalled(child_.get()));
    DWORD exitCode = 0;
    ::GetExitCodeProcess(child_.get(), &exitCode);
    EXPECT_EQ(exitCode, 0xffffffff);
    ::DeleteFileW(AsWide(helper.c_str()));
}

}  // namespace
