/*
 * Checks the code that starts other programs: the repair controller, which runs an installer when
 * the saved Windows build or a registry flag calls for it, and the shutdown block, which asks the
 * objects of the active sessions or else runs a helper process. Copies of the recording child take
 * the place of both programs and write their process id and command line to a file that the
 * fixture reads back. The repair tests supply the installer's folder, the clock and the folder
 * security themselves. Handle counts taken before and after show what stays open.
 */
#include <fstream>
#include <map>
#include <tuple>

#include "host/sessions/session_host.h"
#include "host/storage/refused_keys.h"
#include "host/storage/registry_storage.h"
#include "product/system/shutdown_block.h"
#include "services/system/product_repair_controller_impl.h"
#include "services/system/system_shutdown_prevention_impl.h"
#include "tests/support/handles.h"
#include "tests/support/host_test.h"
#include "tests/support/patience.h"
#include "tests/support/poll.h"

// After the system headers that it needs.
#include <sddl.h>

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
    // Children inherit this process's environment, which is how they learn where to write.
    // `record_` is already set here, as members are initialised before the constructor's body
    // runs.
    ChildProcesses() { ::SetEnvironmentVariableA("HX_CHILD_RECORD", record_.c_str()); }

    // The copy overwrites a file left at the path. The child records its whole command line, so
    // its new name shows up there too.
    static void InstallChildAs(const std::u16string& path) {
        OZRA_CHECK_WIN32(::CopyFileW(AsWide((host::ProgramFolder() + u"\\recording_child.exe").c_str()),
                                     AsWide(path.c_str()), FALSE));
    }

    /// Waits for the child's record, and keeps a handle on it if it is still running.
    std::string ChildCommandLine() {
        std::string line;
        DWORD id = 0;
        // The record is one line, "<id> <command line>". Reaching the end of the file while
        // reading it means that the line feed is not there yet, so the child is still writing and
        // the poll goes on.
        if (!test::PollUntil([&] {
                std::ifstream record(record_);
                return record >> id >> std::ws && std::getline(record, line) && !record.eof();
            })) {
            return "no child has started";
        }
        // The rights are those needed to wait for the process and to read its exit code. A handle
        // opened while the child runs stays good after it has ended.
        child_.reset(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, id));
        return line;
    }

    const std::string record_ = Narrow(ScratchFolder()) + "\\record";
    ScopedHandle child_;
};

/// Folders that keep the owner and access list that they are made with, which Wine's do not, and folders that read as
/// links, which Wine cannot make here: it answers for the folders that it has made, and leaves the others to the
/// system.
class KeptFolderSecurity {
public:
    /// A folder whose attributes read with `attributes` beside its own: `FILE_ATTRIBUTE_REPARSE_POINT` makes it read
    /// as a junction opened as itself.
    void Make(const std::u16string& path, const wchar_t* security, DWORD attributes = 0) {
        ScopedLocalMemory<void> descriptor = Descriptor(security);
        // The descriptor is only borrowed by this structure, so it has to live until the folder is
        // made and its text is kept.
        SECURITY_ATTRIBUTES folder = {sizeof(folder), descriptor.get(), FALSE};
        OZRA_CHECK_WIN32(Create(AsWide(path.c_str()), &folder));
        if (attributes != 0) {
            attributes_[IdOf(path.c_str())] = attributes;
        }
    }

    /// A file that keeps its owner and access list in the same way.
    void MakeFile(const std::u16string& path, const wchar_t* security) {
        ScopedLocalMemory<void> descriptor = Descriptor(security);
        SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor.get(), FALSE};
        const ScopedFileHandle file(::CreateFileW(AsWide(path.c_str()), GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        OZRA_CHECK_WIN32(file);
        // Kept under the file's identity, as for a folder, so `Read` answers with this text
        // whichever handle is used to ask.
        kept_[IdOf(file.get())] = Text(descriptor.get());
    }

    void Remove(const std::u16string& path) {
        // The entries go before the folder does, since finding its identity means opening it. An
        // entry left behind could be taken for a later folder that is given the same file index.
        kept_.erase(IdOf(path.c_str()));
        attributes_.erase(IdOf(path.c_str()));
        // Works for both kinds: removing a directory fails on a file, and then the file is
        // deleted.
        OZRA_CHECK_WIN32(::RemoveDirectoryW(AsWide(path.c_str())) || ::DeleteFileW(AsWide(path.c_str())));
    }

    /// The owner and access list of a folder, as text.
    std::string Of(const std::u16string& path) {
        ScopedLocalMemory<void> descriptor;
        PSID owner = nullptr;
        PACL dacl = nullptr;
        // The handle is a temporary that lives to the end of this whole expression, so it is open
        // during the read. `owner` and `dacl` point into the descriptor and are not freed on their
        // own.
        OZRA_CHECK_RESULT(
            ResultFromWin32Error(Read(Open(AsWide(path.c_str())).get(), &owner, &dacl, descriptor.Ref())));
        return Text(descriptor.get());
    }

    // The returned functions keep `this`, so this object must outlive whatever is given them.
    FolderSecurityCalls Calls() {
        return {[this](const wchar_t* path, SECURITY_ATTRIBUTES* security) { return Create(path, security); },
                [this](HANDLE object, PSID* owner, PACL* dacl, PSECURITY_DESCRIPTOR* descriptor) {
                    return Read(object, owner, dacl, descriptor);
                },
                [this](HANDLE object, BY_HANDLE_FILE_INFORMATION* information) {
                    if (!::GetFileInformationByHandle(object, information)) {
                        return FALSE;
                    }
                    // Attributes are only added to the real ones. A handle to an object without an
                    // entry reads as the system reports it.
                    if (const auto added = attributes_.find(IdOf(*information)); added != attributes_.end()) {
                        information->dwFileAttributes |= added->second;
                    }
                    return TRUE;
                }};
    }

private:
    using FileId = std::tuple<DWORD, DWORD, DWORD>;

    static ScopedLocalMemory<void> Descriptor(const wchar_t* security) {
        ScopedLocalMemory<void> descriptor;
        OZRA_CHECK_WIN32(::ConvertStringSecurityDescriptorToSecurityDescriptorW(security, SDDL_REVISION_1,
                                                                                descriptor.Ref(), nullptr));
        return descriptor;
    }
    static ScopedFileHandle Open(const wchar_t* path) {
        // CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS; a plain file opens
        // with it too.
        ScopedFileHandle folder(::CreateFileW(path, READ_CONTROL | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        OZRA_CHECK_WIN32(folder);
        return folder;
    }
    static FileId IdOf(const BY_HANDLE_FILE_INFORMATION& information) {
        return {information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
    }
    static FileId IdOf(HANDLE object) {
        BY_HANDLE_FILE_INFORMATION information;
        OZRA_CHECK_WIN32(::GetFileInformationByHandle(object, &information));
        return IdOf(information);
    }
    static FileId IdOf(const char16_t* path) { return IdOf(Open(AsWide(path)).get()); }
    // Covers the owner and the access list alone, so a group in a descriptor has no part in any
    // comparison.
    static std::string Text(PSECURITY_DESCRIPTOR descriptor) {
        ScopedLocalMemory<wchar_t> text;
        OZRA_CHECK_WIN32(::ConvertSecurityDescriptorToStringSecurityDescriptorW(
            descriptor, SDDL_REVISION_1, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, text.Ref(), nullptr));
        return Narrow(AsUtf16(text.get()));
    }

    // Keeps the security that the caller asked for, not what the system then stored. `security` is
    // read without a check and must not be null. On failure nothing is kept and the last error of
    // CreateDirectoryW is left for the caller.
    BOOL Create(const wchar_t* path, SECURITY_ATTRIBUTES* security) {
        if (!::CreateDirectoryW(path, security)) {
            return FALSE;
        }
        // Stored as text because the descriptor belongs to the caller, who may free it right after
        // the call.
        kept_[IdOf(Open(path).get())] = Text(security->lpSecurityDescriptor);
        return TRUE;
    }

    DWORD Read(HANDLE object, PSID* owner, PACL* dacl, PSECURITY_DESCRIPTOR* descriptor) {
        const auto kept = kept_.find(IdOf(object));
        // An object that was not made through this class, such as a folder from a plain
        // CreateDirectoryW, gets the system's own answer.
        if (kept == kept_.end()) {
            return ReadOwnerAndDacl(object, owner, dacl, descriptor);
        }
        // Widening byte by byte is enough, as the security text used here is plain ASCII.
        const std::u16string text(kept->second.begin(), kept->second.end());
        BOOL present = FALSE;
        BOOL defaulted = FALSE;
        // The order matters: the owner and the list are looked up in the descriptor that the first
        // call makes, and the caller frees that descriptor alone. A list of NO_ACCESS_CONTROL
        // comes back as a null `dacl`, which Windows takes as access for everybody.
        return ::ConvertStringSecurityDescriptorToSecurityDescriptorW(AsWide(text.c_str()), SDDL_REVISION_1, descriptor,
                                                                      nullptr) &&
                       ::GetSecurityDescriptorOwner(*descriptor, owner, &defaulted) &&
                       ::GetSecurityDescriptorDacl(*descriptor, &present, dacl, &defaulted)
                   ? ERROR_SUCCESS
                   : ::GetLastError();
    }

    // Keyed by volume and file index instead of path, because the readers are given nothing but a
    // handle.
    std::map<FileId, std::string> kept_;
    std::map<FileId, DWORD> attributes_;
};

class Repair : public ChildProcesses {
protected:
    Repair() {
        // The space in the path makes the quotes in the command line necessary.
        environment().Set(u"MsiPath", u"C:\\Setup files\\product.msi");
        // Together these four values make the current version 10.0.19045.4046, whatever system the
        // tests run on.
        host::SetRegistryValue(kWindowsKey, "CurrentMajorVersionNumber", uint32_t{10});
        host::SetRegistryValue(kWindowsKey, "CurrentMinorVersionNumber", uint32_t{0});
        host::SetRegistryValue(kWindowsKey, "CurrentBuildNumber", wstring_t(u"19045"));
        host::SetRegistryValue(kWindowsKey, "UBR", uint32_t{4046});
    }

    /// Finds its installer in the scratch folder, so a repair that is due fails with `eFileNotFound` unless one is
    /// there.
    KeptFolderSecurity security_;
    const std::u16string logFolder_ = ScratchFolder() + u"\\RepairLogs";
    // Must come after `security_`, whose address its functions hold: members are made in this
    // order and destroyed in reverse.
    const intrusive_ptr<IProductRepairController> repair_ = MakeObject<ProductRepairControllerImpl>(
        &locator(), RepairSurroundings{[this] { return wstring_t(ScratchFolder()); },
                                       [] {
                                           // Months count from 0 and years from 1900, so this is 3
                                           // February 2046, 07:05:09, and the log is named
                                           // "03-02-2046-07-05-09". It is made as local time, so
                                           // the name does not depend on the time zone.
                                           std::tm time = {9, 5, 7, 3, 1, 2046 - 1900, 0, 0, -1};
                                           return ::_mktime64(&time);
                                       },
                                       security_.Calls()});
};

/// Owned by the administrators, full control for them and the system, passed on inward, nothing from the parent.
constexpr const char* kAdministratorsOnly = "O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";

TEST_F(Repair, StartsTheInstallerWithTheExactCommandLine) {
    InstallChildAs(ScratchFolder() + u"\\msiexec.exe");
    host::SetRegistryValue(kInstallerKey, "WfpmgrError", uint32_t{1});
    const size_t handles = test::OpenHandles();
    ASSERT_OK(repair_->RunInstallerOnWfpmgrInstallErrorIfNeeded());
    // Neither the process's handle nor that of its first thread is kept.
    EXPECT_EQ(test::OpenHandles(), handles);
    // The program, the package and the log path are each quoted. The log's name is day, month,
    // year, then the time.
    EXPECT_EQ(ChildCommandLine(),
              "\"" + Narrow(ScratchFolder()) +
                  R"(\msiexec.exe" /i "C:\Setup files\product.msi" REINSTALL=ALL REINSTALLMODE=os OSUPGRADE=1 /l*v ")" +
                  Narrow(logFolder_) + R"(\vl-repair-03-02-2046-07-05-09.log" /qn)");
    // The folder did not exist, so the controller made it, and with this security from the start.
    EXPECT_EQ(security_.Of(logFolder_), kAdministratorsOnly);
    EXPECT_TRUE(test::Signalled(child_.get()));
}

TEST_F(Repair, AnInstallerFlagThatMayNotBeReadIsNotTakenForNone) {
    InstallChildAs(ScratchFolder() + u"\\msiexec.exe");
    host::SetRegistryValue(kInstallerKey, "WfpmgrError", uint32_t{1});
    // Serves a registry whose chosen keys refuse access, so that a refusal can be told from a
    // missing value. The flag is set to 1 underneath.
    const auto keys = MakeObject<host::RefusedKeys>();
    keys->RefuseValues(kInstallerKey);
    locator().Serve(keys);
    EXPECT_RESULT(repair_->RunInstallerOnWfpmgrInstallErrorIfNeeded(), eAccessDenied);
    EXPECT_TRUE(Traced(TraceLevel::kError, "Failed to read WfpmgrError"));
    // Nor is a product key that may not be opened taken for one without a saved build.
    host::SetRegistryValue(kDataKey, "InsOsVersion", wstring_t(u"10.0.19044.4046"));
    keys->Refuse(kDataKey);
    EXPECT_RESULT(repair_->RunInstallerOnOsUpgradeIfNeeded(), eAccessDenied);
    keys->AllowAll();
    // With the refusals gone the same flag starts the installer, so they alone had stopped it.
    ASSERT_OK(repair_->RunInstallerOnWfpmgrInstallErrorIfNeeded());
    EXPECT_NE(ChildCommandLine(), "no child has started");
    EXPECT_TRUE(test::Signalled(child_.get()));
}

TEST_F(Repair, KeepsItsLogOutOfAFolderThatOthersMayUse) {
    // With the installer in place and the flag set, the folder is the one thing left that can stop
    // the repair.
    InstallChildAs(ScratchFolder() + u"\\msiexec.exe");
    host::SetRegistryValue(kInstallerKey, "WfpmgrError", uint32_t{1});
    const auto refuses = [&] {
        // Cleared first, so that the message found below comes from this call and not from an
        // earlier round.
        tracer().Clear();
        EXPECT_RESULT(repair_->RunInstallerOnWfpmgrInstallErrorIfNeeded(), eAccessDenied);
        EXPECT_TRUE(Traced(TraceLevel::kError, "Others may use the folder " + Narrow(logFolder_)));
    };
    // As a folder is made when nobody says how.
    ASSERT_TRUE(::CreateDirectoryW(AsWide(logFolder_.c_str()), nullptr));
    refuses();
    ASSERT_TRUE(::RemoveDirectoryW(AsWide(logFolder_.c_str())));
    // A file or a link at the name, even where what it reads as itself has the right owner and list: a file is no
    // folder, and what a link leads to is not checked.
    security_.MakeFile(logFolder_, L"O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)");
    refuses();
    security_.Remove(logFolder_);
    // Owner and list are the accepted ones, so the refusal can come only from the added attribute.
    security_.Make(logFolder_, L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)", FILE_ATTRIBUTE_REPARSE_POINT);
    refuses();
    security_.Remove(logFolder_);

    // Each row departs from the accepted "O:BAD:P(SY)(BA)" in one respect. In the third the owner
    // is wrong, and an owner may rewrite the list of what it owns. The fourth lacks just the P
    // that shuts out entries inherited from the parent.
    for (const wchar_t* security : {
             L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;BU)",        // the users may write
             L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;WD)",  // everyone may read
             L"O:BUD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)",                        // the users may change the list
             L"O:BAD:(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)",                         // what the parent passes on counts
             L"O:BAD:NO_ACCESS_CONTROL",                                        // open to all
         }) {
        security_.Make(logFolder_, security);
        const std::string before = security_.Of(logFolder_);
        refuses();
        // A folder that is refused is left as it was found; its security is not tightened.
        EXPECT_EQ(security_.Of(logFolder_), before);
        security_.Remove(logFolder_);
    }

    // One that the system owns, with nobody else on its list, is used as it is, whatever else its attributes say.
    security_.Make(logFolder_, L"O:SYD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)",
                   FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    ASSERT_OK(repair_->RunInstallerOnWfpmgrInstallErrorIfNeeded());
    EXPECT_THAT(ChildCommandLine(),
                testing::EndsWith(Narrow(logFolder_) + R"(\vl-repair-03-02-2046-07-05-09.log" /qn)"));
    EXPECT_EQ(security_.Of(logFolder_), "O:SYD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)");
    EXPECT_TRUE(test::Signalled(child_.get()));
}

TEST_F(Repair, IsDueOnlyForAnotherBuildOrTheFlag) {
    // Makes the key exist without the saved version, so it is the missing value that is reported
    // as not found.
    host::SetRegistryValue(kDataKey, "Other", true);
    EXPECT_TRUE(IsNotFoundResult(repair_->RunInstallerOnOsUpgradeIfNeeded()));
    EXPECT_FALSE(Traced(TraceLevel::kFlow, "RunRepair"));
    // Only the build number decides. "10.0.19045.1" has another revision but the same build, and
    // the form with a leading space and dashes still reads as 19045, so neither is due. 19044 is
    // another build, and "10.0" has none, so both are due and fail with `eFileNotFound` for want
    // of an installer.
    for (const auto& [saved, result] : {std::pair{u"10.0.19045.1", sFalse},
                                        {u" 10-0-19045", sFalse},
                                        {u"10.0.19044.4046", eFileNotFound},
                                        {u"10.0", eFileNotFound}}) {
        host::SetRegistryValue(kDataKey, "InsOsVersion", wstring_t(saved));
        EXPECT_RESULT(repair_->RunInstallerOnOsUpgradeIfNeeded(), result);
    }
    EXPECT_TRUE(Traced(TraceLevel::kFlow, "IfNeeded  current os version: 10.0.19045.4046"));
    const auto keys = MakeObject<host::OpenedKeys>();
    locator().Serve(keys);
    repair_->RunInstallerOnOsUpgradeIfNeeded();
    // The saved build is looked up with read access.
    EXPECT_THAT(keys->Take(), testing::Contains(std::pair(std::string(kDataKey), StorageAccess::kRead)));

    tracer().Clear();
    // Text where a number belongs makes the registry's version unusable: the traced version still
    // has its three parts, but no longer ends in 19045.4046.
    host::SetRegistryValue(kWindowsKey, "CurrentMajorVersionNumber", wstring_t(u"10"));
    repair_->RunInstallerOnOsUpgradeIfNeeded();
    EXPECT_THAT(tracer().Text(), testing::ContainsRegex(R"(current os version: \d+\.\d+\.\d\d\d\d)"));
    EXPECT_FALSE(Traced(TraceLevel::kFlow, "19045.4046"));

    const auto served = Create<IProductRepairController>(clsid::kProductRepairController);
    // The flag counts only as the number 1: a key without it, the number 2 and the text "1" all
    // mean that no repair is due.
    for (const auto& [name, value] : {std::pair<const char*, variant_t>{"Other", true},
                                      {"WfpmgrError", uint32_t{2}},
                                      {"WfpmgrError", wstring_t(u"1")}}) {
        host::SetRegistryValue(kInstallerKey, name, value);
        EXPECT_RESULT(served->RunInstallerOnWfpmgrInstallErrorIfNeeded(), sFalse);
    }
}

TEST_F(Repair, StartsNothingForAnUnusablePackagePath) {
    host::SetRegistryValue(kInstallerKey, "WfpmgrError", uint32_t{1});
    // A variable left unexpanded, an empty path, and one with quotes. Put between quotes, the last
    // would read "a.msi" TRANSFORMS="evil.mst" and so hand the installer an option of its own. No
    // installer is in place, yet the answer is not `eFileNotFound`, so the path is refused before
    // the installer is missed.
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

    // Releasing this is what lifts the block: `Unblock` or the end of the helper is expected right
    // at the reset.
    intrusive_ptr<ISystemShutdownBlock> block_;
};

TEST_F(ShutdownBlock, AsksEverySessionAlsoAfterARefusal) {
    EXPECT_OK(Block());
    const intrusive_ptr<MockBlocker> blockers[] = {MakeObject<MockBlocker>(), MakeObject<MockBlocker>()};
    for (uint32_t session = 0; session < 2; ++session) {
        Get<host::SessionHost>().SetSessionObject(session, blockers[session]);
        // The first session refuses and the second is still asked; the request as a whole
        // succeeds.
        EXPECT_CALL(*blockers[session], Block(4)).WillOnce(testing::Return(session == 0 ? eAccessDenied : sOk));
    }
    EXPECT_OK(Block());
    for (const auto& blocker : blockers) {
        // Both are asked to unblock, also the one that had refused, and their failures have no
        // effect.
        EXPECT_CALL(*blocker, Unblock()).WillOnce(testing::Return(eUnexpected));
    }
    block_.reset();

    // An object that is no blocker fails the whole request before anybody is asked.
    Get<host::SessionHost>().SetSessionObject(2, MakeObject<host::Environment>());
    // Each mock has used up its one expected `Block`, so asking either of them again here would
    // fail the test.
    EXPECT_RESULT(Block(), eNoInterface);
}

class MockSessions : public Implements<ISessionHost> {
public:
    MOCK_OPERATION(GetActiveSessionObjects, iid_t, uint32_t, vector_t<intrusive_ptr<IObject>>*);
    MOCK_OPERATION(GetSessionObject, uint32_t, uint32_t, iid_t, uint32_t, void**);
};

// Only "no active session" means that there is nobody to block; any other failure of the list, or an object that
// cannot block, fails the request, and the blockers found by then are let go without being asked anything.
TEST_F(ShutdownBlock, FailsWhenTheSessionsCannotBeListedOrOneCannotBlock) {
    // A failure to list wins over an unsuitable object, as the second row shows. In the last,
    // `eNotFound` makes the request succeed and whatever was put in the list is ignored.
    const struct {
        result_t listed;
        bool withOther;
        result_t expected;
    } rows[] = {
        {eAccessDenied, false, eAccessDenied},
        {eUnexpected, true, eUnexpected},
        {sOk, true, eNoInterface},
        {eNotFound, true, sOk},
    };
    for (const auto& [listed, withOther, expected] : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << listed);
        const auto sessions = MakeObject<MockSessions>();
        const auto blocker = MakeObject<MockBlocker>();
        EXPECT_CALL(*sessions, GetActiveSessionObjects(IShutdownBlocker::kIid, 0, testing::_))
            .WillOnce([&](iid_t, uint32_t, vector_t<intrusive_ptr<IObject>>* objects) {
                // The proper blocker comes first, so asking objects one by one while walking the
                // list would already call it and break the expectation of no calls.
                objects->push_back(blocker);
                if (withOther) {
                    objects->push_back(MakeObject<host::Environment>());
                }
                return listed;
            });
        EXPECT_CALL(*blocker, Block(testing::_)).Times(0);
        EXPECT_CALL(*blocker, Unblock()).Times(0);
        locator().Serve(sessions);
        EXPECT_RESULT(Block(), expected);
        // A block is handed out exactly when the request succeeds, also when there is nobody to
        // ask.
        EXPECT_EQ(block_ != nullptr, expected == sOk);
        block_.reset();
        // Checked inside the loop, after the reset, so that a stray `Unblock` is caught and
        // reported under the row that caused it.
        testing::Mock::VerifyAndClearExpectations(blocker.get());
    }
}

/// Stands for a helper that cannot be ended: its process is an event of the test's.
class UnendingHelper : public IShutdownPreventionActions {
public:
    result_t OZRA_CALL StartAsCurrentUser(const wstring_t& /*path*/, const wstring_t& /*commandLine*/,
                                          ScopedHandle* process) override {
        // An event that nobody sets is a real handle that looks like a process that goes on
        // running, and its owner has to close it.
        process->reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        return sOk;
    }
    result_t OZRA_CALL Terminate(HANDLE /*process*/) override {
        ++terminations;
        return eAccessDenied;
    }

    int terminations = 0;
};

TEST_F(ShutdownBlock, AHelperThatCannotBeEndedIsOnlyTraced) {
    const size_t handles = test::OpenHandles();
    // Shared, so that the count can still be read after the block has gone.
    const auto helper = std::make_shared<UnendingHelper>();
    intrusive_ptr<ISystemShutdownBlock> block = MakeShutdownPrevention(&tracer(), helper);
    block.reset();
    // One attempt is made. The failure is traced, and the handle is closed all the same.
    EXPECT_EQ(helper->terminations, 1);
    EXPECT_TRUE(Traced(TraceLevel::kError, "Failed to terminate shutdown prevention process"));
    EXPECT_EQ(test::OpenHandles(), handles);
}

TEST_F(ShutdownBlock, WithoutSessionsAHelperRunsForAsLongAsItLasts) {
    const std::u16string helper = host::ProgramFolder() + u"\\shutdown_prevention";
    ::DeleteFileW(AsWide(helper.c_str()));
    // Without a session host the request takes the other way and starts the helper itself.
    locator().Withhold(ISessionHost::kIid);
    EXPECT_RESULT(Block(), eFileNotFound);
    // The system opens handles of its own when a start is first tried, or first made.
    size_t handles = test::OpenHandles();
    EXPECT_RESULT(Block(), eFileNotFound);
    EXPECT_EQ(test::OpenHandles(), handles);

    InstallChildAs(helper);
    ASSERT_OK(Block());
    // The child sees "--reason" in its command line and sleeps for a minute, so it is still
    // running when the block is released.
    EXPECT_EQ(ChildCommandLine(), "\"" + Narrow(helper) + "\" --reason=2");
    block_.reset();
    ASSERT_TRUE(test::Signalled(child_.get()));
    DWORD exitCode = 0;
    ::GetExitCodeProcess(child_.get(), &exitCode);
    // Left alone, the child would return 0 after its sleep; this code shows that it was
    // terminated.
    EXPECT_EQ(exitCode, 0xffffffff);

    handles = test::OpenHandles();
    ASSERT_OK(Block());
    // The helper's process is held, and its first thread is not.
    EXPECT_EQ(test::OpenHandles(), handles + 1);
    block_.reset();
    EXPECT_EQ(test::OpenHandles(), handles);
    ::DeleteFileW(AsWide(helper.c_str()));
}

}  // namespace
