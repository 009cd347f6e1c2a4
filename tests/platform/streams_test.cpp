#include "host/serialization/json_serializer.h"
#include "ozra/text/convert.h"
#include "ozra/text/string_ops.h"
#include "platform/file_io.h"
#include "platform/memory_io.h"
#include "platform/ozra_struct_to_json.h"
#include "platform/prefix_tracer.h"
#include "product/update/file_info.h"
#include "tests/support/host_test.h"

namespace {

using namespace ozra;
using namespace std::string_view_literals;
using product::update::FileInfo;
using Streams = test::HostTest;

intrusive_ptr<MemoryIo> StreamOver(string_t& text) {
    auto io = MakeObject<MemoryIo>();
    io->Attach(&text);
    return io;
}

/// A stream over a string whose reads or writes fail, or whose writes take one byte less than they are given.
class FaultyStream : public MemoryIo {
public:
    result_t OZRA_CALL Read(void* buffer, uint32_t size, uint32_t* read) override {
        return Failed(readResult) ? readResult : MemoryIo::Read(buffer, size, read);
    }
    result_t OZRA_CALL Write(const void* buffer, uint32_t size, uint32_t* written) override {
        if (Failed(writeResult)) {
            return writeResult;
        }
        return MemoryIo::Write(buffer, shortWrites && size > 0 ? size - 1 : size, written);
    }

    result_t readResult = sOk;
    result_t writeResult = sOk;
    bool shortWrites = false;
};

// A copy ends with the first failure of either stream, and a destination that takes less than it was given fails it.
TEST_F(Streams, ACopyFailsWithEitherStreamAndWithAShortWrite) {
    const struct {
        result_t readResult;
        result_t writeResult;
        bool shortWrites;
        result_t expected;
    } rows[] = {
        {eAccessDenied, sOk, false, eAccessDenied},
        {sOk, eOutOfSpace, false, eOutOfSpace},
        {sOk, sOk, true, eUnspecified},
        {sOk, sOk, false, sOk},
    };
    for (const auto& [readResult, writeResult, shortWrites, expected] : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << expected);
        string_t source(std::string(40000, 'x'));
        string_t target;
        const auto input = MakeObject<FaultyStream>();
        const auto output = MakeObject<FaultyStream>();
        input->Attach(&source);
        output->Attach(&target);
        input->readResult = readResult;
        output->writeResult = writeResult;
        output->shortWrites = shortWrites;
        EXPECT_RESULT(CopyStream(*input, *output), expected);
        if (expected == sOk) {
            EXPECT_EQ(target, source);
        }
    }
}

TEST_F(Streams, AMemoryStreamGrowsWithZerosAndRefusesImpossiblePositions) {
    string_t text = "ab";
    const auto io = StreamOver(text);
    uint32_t count = 0;
    uint64_t position = 0;
    ASSERT_OK(io->Seek(SeekOrigin::kEnd, 2, nullptr));
    char buffer[8];
    EXPECT_OK(io->Read(buffer, sizeof(buffer), &count));
    EXPECT_EQ(count, 0U);
    ASSERT_OK(io->Write("c", 1, &count));
    EXPECT_EQ(text, "ab\0\0c"sv);

    EXPECT_RESULT(io->Write("c", 1, nullptr), eInvalidArgument);
    EXPECT_RESULT(io->Write(nullptr, 1, &count), eInvalidArgument);
    EXPECT_RESULT(io->Seek(SeekOrigin::kCurrent, -6, nullptr), eInvalidArgument);
    EXPECT_OK(io->Seek(SeekOrigin::kCurrent, INT64_MAX, &position));
    EXPECT_EQ(position, uint64_t{INT64_MAX} + 5);
    EXPECT_RESULT(io->Seek(SeekOrigin::kCurrent, INT64_MAX, nullptr), eInvalidArgument);
    EXPECT_RESULT(io->Write("c", 1, &count), eOutOfMemory);
}

TEST_F(Streams, AMemoryStreamSeeksFromEachOriginAndSizesInThirtyTwoBits) {
    string_t text = "abcd";
    const auto io = StreamOver(text);
    const struct {
        uint32_t origin;
        int64_t offset;
        uint64_t position;
    } rows[] = {{0, 2, 2}, {1, 2, 3}, {2, -1, 3}, {3, 2, 0}, {0xffffffff, 2, 0}};
    for (const auto& [origin, offset, expected] : rows) {
        ASSERT_OK(io->Seek(SeekOrigin::kBegin, 1, nullptr));
        uint64_t position = 99;
        EXPECT_OK(io->Seek(SeekOrigin{origin}, offset, &position)) << origin;
        EXPECT_EQ(position, expected) << origin;
    }
    EXPECT_RESULT(io->SetSize(uint64_t{1} << 32), eOutOfMemory);
    EXPECT_RESULT(io->SetSize(UINT32_MAX), eInvalidSize);
    EXPECT_EQ(text, "abcd");

    // It answers as an object and as a stream, and as nothing else, with a null answer.
    for (const iid_t iid : {iid_t{0}, IIO::kIid, iid_t{1}, iid_t{11}}) {
        void* out = this;
        const bool known = iid == 0 || iid == IIO::kIid;
        EXPECT_RESULT(io->QueryInterface(iid, &out), known ? sOk : eNoInterface) << iid;
        EXPECT_EQ(out, known ? static_cast<void*>(static_cast<IIO*>(io.get())) : nullptr) << iid;
        if (known) {
            io->Release();
        }
    }
}

TEST_F(Streams, AFileOpensByEachDisposition) {
    const std::u16string path = ScratchFolder() + u"\\file";
    const struct {
        uint32_t disposition;
        result_t onExisting;
        uint64_t sizeAfter;
        result_t onMissing;
    } rows[] = {
        {0, eInvalidArgument, 3, eInvalidArgument},
        {1, sOk, 0, sOk},
        {2, eAlreadyExists, 3, sOk},
        {3, sOk, 3, sOk},
        {4, sOk, 3, eFileNotFound},
        {5, sOk, 0, eFileNotFound},
        {6, eInvalidArgument, 3, eInvalidArgument},
    };
    constexpr uint32_t kFlags = open_flags::kRead | open_flags::kWrite;
    for (const auto& [disposition, onExisting, sizeAfter, onMissing] : rows) {
        SCOPED_TRACE(disposition);
        intrusive_ptr<IIO> file;
        ASSERT_OK(CreateIOFromFile(path.c_str(), kFlags, CreateAlways, 0, file.Ref()));
        uint32_t written = 0;
        ASSERT_OK(file->Write("abc", 3, &written));
        file.reset();
        EXPECT_RESULT(CreateIOFromFile(path.c_str(), kFlags, Disposition{disposition}, 0, file.Ref()), onExisting);
        uint64_t size = 0;
        file.reset();
        ASSERT_OK(CreateIOFromFile(path.c_str(), open_flags::kRead, OpenExisting, 0, file.Ref()));
        EXPECT_OK(file->GetSize(&size));
        EXPECT_EQ(size, sizeAfter);
        file.reset();

        ASSERT_TRUE(::DeleteFileW(AsWide(path.c_str())));
        EXPECT_RESULT(CreateIOFromFile(path.c_str(), kFlags, Disposition{disposition}, 0, file.Ref()), onMissing);
        EXPECT_EQ(file != nullptr, onMissing == sOk);
        file.reset();
        EXPECT_RESULT(GetFileAttributesResult(path.c_str()), onMissing == sOk ? sOk : sFalse);
    }
}

// Each bit of the open flags grants its own access or lets a second opener share its own kind of access.
TEST_F(Streams, EachOpenFlagGrantsOrSharesItsAccess) {
    using namespace open_flags;
    const std::u16string path = ScratchFolder() + u"\\shared";
    const auto open = [&](uint32_t flags, intrusive_ptr<IIO>& file) {
        return CreateIOFromFile(path.c_str(), flags, OpenAlways, 0, file.Ref());
    };
    intrusive_ptr<IIO> first;
    ASSERT_OK(open(kRead | kWrite, first));
    uint32_t count = 0;
    ASSERT_OK(first->Write("abc", 3, &count));
    first.reset();

    char buffer[4];
    ASSERT_OK(open(kRead, first));
    EXPECT_RESULT(first->Write("x", 1, &count), eAccessDenied);
    ASSERT_OK(open(kWrite, first));
    EXPECT_RESULT(first->Read(buffer, sizeof(buffer), &count), eAccessDenied);
    first.reset();

    const struct {
        uint32_t first;
        uint32_t second;
        result_t result;
    } rows[] = {
        {kRead, kRead | kShareRead | kShareWrite, eSharingViolation},
        {kRead | kShareRead, kRead | kShareRead | kShareWrite, sOk},
        {kRead | kShareRead, kWrite | kShareRead | kShareWrite, eSharingViolation},
        {kRead | kShareWrite, kWrite | kShareRead | kShareWrite, sOk},
        {kRead | kShareWrite, kRead | kShareRead | kShareWrite, eSharingViolation},
    };
    for (const auto& [firstFlags, secondFlags, result] : rows) {
        ASSERT_OK(open(firstFlags, first)) << std::hex << firstFlags;
        intrusive_ptr<IIO> second;
        EXPECT_RESULT(open(secondFlags, second), result) << std::hex << firstFlags << " " << secondFlags;
        first.reset();
    }
    ASSERT_OK(open(kRead | kShareRead, first));
    EXPECT_FALSE(::DeleteFileW(AsWide(path.c_str())));
    ASSERT_OK(open(kRead | kShareRead | kShareDelete, first));
    EXPECT_TRUE(::DeleteFileW(AsWide(path.c_str())));
}

TEST_F(Streams, AFileIsWrittenResizedAndReadBack) {
    const std::u16string path = ScratchFolder() + u"\\file";
    intrusive_ptr<IIO> file;
    EXPECT_RESULT(CreateIOFromFile(path.c_str(), open_flags::kRead, OpenExisting, 0, file.Ref()), eFileNotFound);
    EXPECT_RESULT(GetFileAttributesResult(path.c_str()), sFalse);
    ASSERT_OK(CreateIOFromFile(path.c_str(), open_flags::kRead | open_flags::kWrite, OpenAlways, 0, file.Ref()));

    string_t content(std::string(70000, 'x'));
    ASSERT_OK(CopyStream(*StreamOver(content), *file));
    ASSERT_OK(file->SetSize(40000));
    ASSERT_OK(file->Seek(SeekOrigin::kBegin, 0, nullptr));
    string_t copy;
    ASSERT_OK(CopyStream(*file, *StreamOver(copy)));
    EXPECT_EQ(copy, content.view().substr(0, 40000));

    intrusive_ptr<IIO> second;
    EXPECT_RESULT(CreateIOFromFile(path.c_str(), open_flags::kRead, OpenExisting, 0, second.Ref()), eSharingViolation);
    BY_HANDLE_FILE_INFORMATION ofFile = {};
    BY_HANDLE_FILE_INFORMATION ofFolder = {};
    ASSERT_OK(GetFileIdentity(path.c_str(), &ofFile));
    ASSERT_OK(GetFileIdentity(ScratchFolder().c_str(), &ofFolder));
    EXPECT_NE(ofFile.nFileIndexLow, ofFolder.nFileIndexLow);
}

// Only a file or a folder that is not there is no file: any other answer of the system is the failure of the question.
TEST_F(Streams, OnlyAFileOrFolderThatIsNotThereIsNoFile) {
    const std::u16string missing = ScratchFolder() + u"\\missing";
    EXPECT_EQ(GetFileAttributesResult(ScratchFolder().c_str()), sOk);
    EXPECT_EQ(GetFileAttributesResult(missing.c_str()), sFalse);
    EXPECT_EQ(GetFileAttributesResult((missing + u"\\file").c_str()), sFalse);
    EXPECT_EQ(GetFileAttributesResult((ScratchFolder() + u"\\a?b").c_str()), ResultFromWin32Error(ERROR_INVALID_NAME));
}

// Short names, another case and the long-path prefix all lead to the name that the file system keeps.
TEST_F(Streams, AFinalPathIsTheFileSystemsOwnNameOfTheFile) {
    const std::u16string folder = ScratchFolder() + u"\\A Long Folder Name";
    const std::u16string path = folder + u"\\a long file name.exe";
    ASSERT_TRUE(::CreateDirectoryW(AsWide(folder.c_str()), nullptr));
    intrusive_ptr<IIO> file;
    ASSERT_OK(CreateIOFromFile(path.c_str(), open_flags::kWrite, CreateAlways, 0, file.Ref()));
    file.reset();
    std::u16string shortPath(MAX_PATH, u'\0');
    shortPath.resize(::GetShortPathNameW(AsWide(path.c_str()), AsWide(shortPath.data()), MAX_PATH));
    ASSERT_FALSE(shortPath.empty());
    ASSERT_EQ(shortPath.find(u"Long"), std::u16string::npos);
    std::u16string otherCase = path;
    ::CharUpperBuffW(AsWide(otherCase.data()), otherCase.size());

    for (const std::u16string& given : {path, shortPath, otherCase, u"\\\\?\\" + path}) {
        SCOPED_TRACE(std::string(text::ToUtf8(given).view()));
        wstring_t resolved;
        ASSERT_OK(GetFinalPath(given.c_str(), resolved));
        EXPECT_EQ(resolved, path);
    }
    wstring_t untouched(u"as it was");
    EXPECT_RESULT(GetFinalPath((folder + u"\\missing.exe").c_str(), untouched), eFileNotFound);
    EXPECT_EQ(untouched, u"as it was");
}

// What a share resolves to cannot be reached here, so the prefix of its final path is taken off on its own.
TEST_F(Streams, AFinalPathLosesTheLongPathPrefixAndNothingElse) {
    for (const auto& [given, expected] : {std::pair{uR"(\\?\UNC\server\share\x)", uR"(\\server\share\x)"},
                                          {uR"(\\?\C:\x)", uR"(C:\x)"},
                                          {uR"(C:\x)", uR"(C:\x)"},
                                          {uR"(\\server\share\x)", uR"(\\server\share\x)"},
                                          {uR"(\\.\C:\x)", uR"(\\.\C:\x)"},
                                          {u"", u""}}) {
        wstring_t path(given);
        RemoveLongPathPrefix(path);
        EXPECT_EQ(path, wstring_t(expected));
    }
}

TEST_F(Streams, JsonComesFromTheHostAndItsFailuresAreOnlyTraced) {
    const FileInfo file(u"\u00e9", u"a\\b");
    EXPECT_EQ(meta::helpers::ToJson(&locator(), file), "");
    EXPECT_TRUE(Traced(TraceLevel::kWarning, "meta::helpers::ToJson: problem meta for iid:0x224bc44f"));
    EXPECT_EQ(FormatStructTypeName(&locator(), 1), "No name (no metainfo found) (0x00000001)");

    metaInfo().Register<FileInfo>();
    EXPECT_THAT(meta::helpers::ToJson(&locator(), file).c_str(),
                testing::StartsWith("{\"filename\":\"\xc3\xa9\",\"path\":\"a\\\\b\",\"status\":0,"));
    EXPECT_EQ(FormatStructTypeName(&locator(), FileInfo::kSerId), "FileInfo (0x224bc44f)");

    locator().Withhold(IStructSerializer::kIid);
    EXPECT_EQ(meta::helpers::ToJson(&locator(), file), "");
    EXPECT_TRUE(Traced(TraceLevel::kWarning, "meta::helpers::ToJson: problem serialization for iid:0x224bc44f"));
}

TEST_F(Streams, APrefixSurvivesTheGrowthOfItsRecord) {
    const auto prefixed = MakePrefixTracer(&tracer(), "tag\t");
    const std::string text(2000, 'x');
    tracer().Clear();
    OZRA_TRACE(prefixed, kFlow) << "a" << text;
    EXPECT_EQ(tracer().Text(), "700 tag\ta" + text + "\n");
}

}  // namespace
