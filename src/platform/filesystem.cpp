#include "platform/filesystem.h"

#include "ozra/text/string_ops.h"
#include "platform/checks.h"
#include "platform/module.h"

namespace win32_utils {

ozra::wstring_t GetSystemFilesDirectory() {
    ozra::wstring_t folder;
    folder.resize(::GetSystemDirectoryW(nullptr, 0));
    const UINT length = ::GetSystemDirectoryW(ozra::AsWide(folder.data()), folder.size());
    OZRA_CHECK_RESULT_MSG(length != 0 ? ozra::sOk : ozra::ResultFromLastError(), "win32_utils::GetSystemFilesDirectory",
                          " failed ");
    folder.resize(length);
    return folder;
}

ozra::wstring_t GetTempDirectory() {
    ozra::wstring_t folder;
    OZRA_CHECK_RESULT(ozra::GetStringWithGrowingBuffer(folder, ::GetTempPathW));
    return folder;
}

ozra::ScopedLibrary LoadSystemLibrary(std::u16string_view name) {
    ozra::wstring_t path = GetSystemFilesDirectory();
    ozra::text::AppendPath(path, name);
    // The flag has the library's own imports looked for beside it.
    return ozra::ScopedLibrary(::LoadLibraryExW(ozra::AsWide(path.c_str()), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

}  // namespace win32_utils
