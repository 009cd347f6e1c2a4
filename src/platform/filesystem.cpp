#include "platform/filesystem.h"

#include "ozra/text/string_ops.h"
#include "platform/checks.h"

namespace win32_utils {

ozra::wstring_t GetSystemFilesDirectory(const DirectoryCalls& calls) {
    ozra::wstring_t folder;
    const UINT needed = calls.getSystemDirectory(nullptr, 0);
    folder.resize(needed);
    // Without a size there is nothing to ask for: an empty buffer would only be answered with a size again. An answer
    // that does not fit the buffer is a size too, not a folder.
    const UINT length = needed == 0 ? 0 : calls.getSystemDirectory(ozra::AsWide(folder.data()), needed);
    const ozra::result_t result = length == 0       ? ozra::ResultFromLastError()
                                  : length < needed ? ozra::sOk
                                                    : ozra::ResultFromWin32Error(ERROR_INSUFFICIENT_BUFFER);
    OZRA_CHECK_RESULT_MSG(result, "win32_utils::GetSystemFilesDirectory", " failed ");
    folder.resize(length);
    return folder;
}

ozra::wstring_t GetTempDirectory(const DirectoryCalls& calls) {
    ozra::wstring_t folder;
    OZRA_CHECK_RESULT(ozra::GetStringWithGrowingBuffer(folder, calls.getTempPath));
    return folder;
}

ozra::ScopedLibrary LoadSystemLibrary(std::u16string_view name) {
    ozra::wstring_t path = GetSystemFilesDirectory();
    ozra::text::AppendPath(path, name);
    // The flag has the library's own imports looked for beside it.
    return ozra::ScopedLibrary(::LoadLibraryExW(ozra::AsWide(path.c_str()), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

}  // namespace win32_utils
