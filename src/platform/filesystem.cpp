#include "platform/filesystem.h"

#include "ozra/text/string_ops.h"
#include "platform/checks.h"

namespace win32_utils {

ozra::wstring_t GetSystemFilesDirectory(const DirectoryCalls& calls) {
    ozra::wstring_t folder;
    folder.resize(calls.getSystemDirectory(nullptr, 0));
    const UINT length = calls.getSystemDirectory(ozra::AsWide(folder.data()), folder.size());
    OZRA_CHECK_RESULT_MSG(length != 0 ? ozra::sOk : ozra::ResultFromLastError(), "win32_utils::GetSystemFilesDirectory",
                          " failed ");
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
