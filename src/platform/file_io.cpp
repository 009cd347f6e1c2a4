/*
 * Implements the `IIO` stream over a Windows file handle, along with stream copying and questions
 * about paths and file identity. `CreateIOFromFile` translates the portable flags, opens the file
 * and hands the handle to a `FileIO`, which owns it from then on. Reads, writes and seeks share
 * the position that Windows keeps in that handle. The path queries open a short-lived handle of
 * their own and ask Windows about the object behind it. Windows failures are turned into result
 * codes through the thread's last error, so that must be read before another call can replace it.
 */
#include "platform/file_io.h"

#include "ozra/object/object.h"
#include "ozra/system/ntdll.h"
#include "platform/module.h"

namespace ozra {
namespace {

constexpr uint32_t kCopyBufferSize = 32768;

result_t Outcome(BOOL succeeded) noexcept {
    return succeeded ? sOk : ResultFromLastError();
}

/// For questions about the file itself, which need no access right; a folder opens too.
ScopedFileHandle OpenForQuery(const char16_t* path) noexcept {
    // Sharing all three kinds of access lets the open succeed beside handles that already read,
    // write or delete the file. Windows opens a folder only with the backup flag.
    return ScopedFileHandle(::CreateFileW(AsWide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

class FileIO : public Implements<IIO> {
public:
    explicit FileIO(ScopedFileHandle file) noexcept : file_(std::move(file)) {}

    result_t OZRA_CALL Read(void* buffer, uint32_t size, uint32_t* read) override {
        return Transfer(::ReadFile, buffer, size, read);
    }
    result_t OZRA_CALL Write(const void* buffer, uint32_t size, uint32_t* written) override {
        return Transfer(::WriteFile, buffer, size, written);
    }

    result_t OZRA_CALL Seek(SeekOrigin origin, int64_t offset, uint64_t* position) override {
        // `origin` is cast straight to the Windows constant, so the numbering of the two has to
        // agree.
        static_assert(FILE_BEGIN == 0 && FILE_CURRENT == 1 && FILE_END == 2);
        LARGE_INTEGER moved;
        OZRA_RETURN_IF_FAILED(
            Outcome(::SetFilePointerEx(file_.get(), {.QuadPart = offset}, &moved, static_cast<DWORD>(origin))));
        if (position) {
            *position = moved.QuadPart;
        }
        return sOk;
    }

    // Moving by 0 from the current place changes nothing and reports where that is.
    result_t OZRA_CALL Tell(uint64_t* position) override { return Seek(SeekOrigin::kCurrent, 0, position); }

    result_t OZRA_CALL GetSize(uint64_t* size) override {
        if (!size) {
            return eInvalidArgument;
        }
        LARGE_INTEGER length;
        OZRA_RETURN_IF_FAILED(Outcome(::GetFileSizeEx(file_.get(), &length)));
        *size = length.QuadPart;
        return sOk;
    }

    // Unlike SetEndOfFile, the native call leaves the position alone.
    result_t OZRA_CALL SetSize(uint64_t size) override {
        constexpr ULONG kFileEndOfFileInformation = 20;
        const auto setInformation = Ntdll().NtSetInformationFile;
        // The two pointer-sized words stand for the native status block, and `size` for the
        // end-of-file structure, whose one member is a 64-bit length.
        ULONG_PTR ioStatus[2] = {};
        // The function is looked up at run time, so it can be null.
        return setInformation ? ResultFromNtStatus(setInformation(file_.get(), ioStatus, &size, sizeof(size),
                                                                  kFileEndOfFileInformation))
                              : eNotSupported;
    }

    result_t OZRA_CALL Flush() override { return Outcome(::FlushFileBuffers(file_.get())); }

private:
    template <class Call, class Buffer>
    result_t Transfer(Call call, Buffer buffer, uint32_t size, uint32_t* transferred) const noexcept {
        // The count is required because a success may cover fewer bytes than asked for. At the end
        // of a file `ReadFile` succeeds with a count of 0, which is how `CopyStream` knows to
        // stop. On failure the caller's count stays unchanged.
        if (!transferred) {
            return eInvalidArgument;
        }
        DWORD count = 0;
        OZRA_RETURN_IF_FAILED(Outcome(call(file_.get(), buffer, size, &count, nullptr)));
        *transferred = count;
        return sOk;
    }

    ScopedFileHandle file_;
};

}  // namespace

result_t CreateIOFromFile(const char16_t* path, uint32_t flags, Disposition disposition, uint32_t /*attributes*/,
                          IIO** io) {
    // In the order of `Disposition`, which starts at 1: `OpenExisting` is 4 and picks index 3. The
    // range check below keeps the index inside the array.
    constexpr DWORD kDispositions[] = {CREATE_ALWAYS, CREATE_NEW, OPEN_ALWAYS, OPEN_EXISTING, TRUNCATE_EXISTING};
    if (!io || disposition < CreateAlways || disposition > TruncateExisting) {
        return eInvalidArgument;
    }
    // Each flag is translated by itself, so 0x10001 gives `GENERIC_READ` with `FILE_SHARE_READ`.
    // Bits without a translation are ignored.
    const auto when = [flags](uint32_t flag, DWORD value) { return flags & flag ? value : 0; };
    const DWORD access = when(open_flags::kRead, GENERIC_READ) | when(open_flags::kWrite, GENERIC_WRITE) |
                         when(open_flags::kExecute, GENERIC_EXECUTE);
    const DWORD share = when(open_flags::kShareRead, FILE_SHARE_READ) |
                        when(open_flags::kShareWrite, FILE_SHARE_WRITE) |
                        when(open_flags::kShareDelete, FILE_SHARE_DELETE);

    // The null descriptor asks for default security, and FALSE keeps child processes from
    // inheriting the handle.
    SECURITY_ATTRIBUTES security = {sizeof(security), nullptr, FALSE};
    ScopedFileHandle file(
        ::CreateFileW(AsWide(path), access, share, &security, kDispositions[disposition - CreateAlways], 0, nullptr));
    if (!file) {
        return ResultFromLastError();
    }
    *io = MakeObject<FileIO>(std::move(file)).Detach();
    return sOk;
}

result_t CopyStream(IIO& input, IIO& output) {
    char buffer[kCopyBufferSize];
    for (;;) {
        uint32_t read = 0;
        // Failure and the end of the input share this exit; at the end `result` is the success of
        // the last read.
        if (const result_t result = input.Read(buffer, sizeof(buffer), &read); Failed(result) || read == 0) {
            return result;
        }
        uint32_t written = 0;
        OZRA_RETURN_IF_FAILED(output.Write(buffer, read, &written));
        // The input has already moved past the bytes that were not written, so the copy cannot
        // simply be resumed.
        if (written < read) {
            return eUnspecified;
        }
    }
}

result_t GetFileAttributesResult(const char16_t* path) noexcept {
    // Just the two "not found" errors mean absence. Others, such as denied access, stay failures
    // because they do not tell whether the path exists.
    const result_t result = Outcome(::GetFileAttributesW(AsWide(path)) != INVALID_FILE_ATTRIBUTES);
    return result == eFileNotFound || result == ePathNotFound ? sFalse : result;
}

result_t GetFileIdentity(const char16_t* path, BY_HANDLE_FILE_INFORMATION* information) noexcept {
    const ScopedFileHandle file = OpenForQuery(path);
    // When the open fails, the second call is skipped and `Outcome` reports the error of the open.
    return Outcome(file && ::GetFileInformationByHandle(file.get(), information));
}

void RemoveLongPathPrefix(wstring_t& path) {
    constexpr std::u16string_view kSharePrefix = u"\\\\?\\UNC\\";
    constexpr std::u16string_view kDrivePrefix = u"\\\\?\\";
    // The share prefix begins with the drive prefix, so it must be tested first; otherwise
    // "\\?\UNC\server" would become "UNC\server". Here 6 of its 8 characters go, from index 2 on.
    if (path.view().starts_with(kSharePrefix)) {
        // The two backslashes in front stay, for the share path's own.
        path.erase(2, kSharePrefix.size() - 2);
    } else if (path.view().starts_with(kDrivePrefix)) {
        path.erase(0, kDrivePrefix.size());
    }
}

result_t GetFinalPath(const char16_t* path, wstring_t& finalPath) noexcept {
    const ScopedFileHandle file = OpenForQuery(path);
    return file ? GetFinalPathOfFile(file.get(), finalPath) : ResultFromLastError();
}

// The function is `noexcept`, so running out of memory has to become a result here instead of
// ending the process.
result_t GetFinalPathOfFile(HANDLE file, wstring_t& finalPath) noexcept try {
    wstring_t resolved;
    OZRA_RETURN_IF_FAILED(GetStringWithGrowingBuffer(resolved, [&](DWORD size, wchar_t* buffer) {
        return ::GetFinalPathNameByHandleW(file, buffer, size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }));
    // So that the path reads as the one that a process is started with.
    RemoveLongPathPrefix(resolved);
    // Assigned as the last step, once nothing can fail any more, which keeps the caller's string
    // intact until then.
    finalPath = std::move(resolved);
    return sOk;
} catch (const std::bad_alloc&) {
    return eOutOfMemory;
}

result_t GetNativeFinalPath(const char16_t* path, wstring_t& nativePath) noexcept try {
    const ScopedFileHandle file = OpenForQuery(path);
    if (!file) {
        return ResultFromLastError();
    }
    wstring_t resolved;
    // The volume is asked for in its NT form, which carries no long-path prefix, so none is
    // removed here.
    OZRA_RETURN_IF_FAILED(GetStringWithGrowingBuffer(resolved, [&](DWORD size, wchar_t* buffer) {
        return ::GetFinalPathNameByHandleW(file.get(), buffer, size, FILE_NAME_NORMALIZED | VOLUME_NAME_NT);
    }));
    nativePath = std::move(resolved);
    return sOk;
} catch (const std::bad_alloc&) {
    return eOutOfMemory;
}

bool IsSameFile(const BY_HANDLE_FILE_INFORMATION& left, const BY_HANDLE_FILE_INFORMATION& right) noexcept {
    // A file index is unique only within its volume, so the serial number has to match too. The
    // index is 64 bits wide and comes in two halves.
    return left.dwVolumeSerialNumber == right.dwVolumeSerialNumber && left.nFileIndexHigh == right.nFileIndexHigh &&
           left.nFileIndexLow == right.nFileIndexLow;
}

}  // namespace ozra
