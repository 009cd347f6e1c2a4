#pragma once

#include "ozra/io.h"
#include "ozra/system/windows.h"
#include "ozra/types/string.h"

namespace ozra {

namespace open_flags {
inline constexpr uint32_t kRead = 0x1;
inline constexpr uint32_t kWrite = 0x2;
inline constexpr uint32_t kExecute = 0x4;
inline constexpr uint32_t kShareRead = 0x10000;
inline constexpr uint32_t kShareWrite = 0x20000;
inline constexpr uint32_t kShareDelete = 0x40000;
}  // namespace open_flags

enum Disposition : uint32_t { CreateAlways = 1, CreateNew, OpenAlways, OpenExisting, TruncateExisting };

/// Opens a file as the calling thread's user. `attributes` has no effect.
[[nodiscard]] result_t CreateIOFromFile(const char16_t* path, uint32_t flags, Disposition disposition,
                                        uint32_t attributes, IIO** io);

/// Copies the rest of `input` through one 32 KiB buffer. A short write is `eUnspecified`.
[[nodiscard]] result_t CopyStream(IIO& input, IIO& output);

/// `sOk` when the path exists, `sFalse` when it does not.
[[nodiscard]] result_t GetFileAttributesResult(const char16_t* path) noexcept;

/// The volume serial number and the file index identify a file or folder, whatever path leads to it.
[[nodiscard]] result_t GetFileIdentity(const char16_t* path, BY_HANDLE_FILE_INFORMATION* information) noexcept;

/// Takes the long-path prefix off a path that the system gives: "\\?\C:\..." becomes "C:\..." and
/// "\\?\UNC\server\share\..." becomes "\\server\share\...". Any other path stays as it is.
void RemoveLongPathPrefix(wstring_t& path);

/// The path of the file or folder as the file system resolves it, through every link and junction on the way: a drive
/// path ("C:\...") or a share path ("\\server\share\..."). Leaves `finalPath` untouched on failure.
[[nodiscard]] result_t GetFinalPath(const char16_t* path, wstring_t& finalPath) noexcept;

/// As `GetFinalPath`, for a file or folder that is open: where the object behind the handle lies, whatever name led to
/// it.
[[nodiscard]] result_t GetFinalPathOfFile(HANDLE file, wstring_t& finalPath) noexcept;

/// As `GetFinalPath`, in the kernel's form, which names the volume by its device ("\Device\HarddiskVolume2\..."), as
/// the native image name of a process does.
[[nodiscard]] result_t GetNativeFinalPath(const char16_t* path, wstring_t& nativePath) noexcept;

/// Whether two identities (`GetFileIdentity`) are those of one file or folder.
[[nodiscard]] bool IsSameFile(const BY_HANDLE_FILE_INFORMATION& left, const BY_HANDLE_FILE_INFORMATION& right) noexcept;

}  // namespace ozra
