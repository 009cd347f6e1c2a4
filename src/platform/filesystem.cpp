#include "platform/filesystem.h"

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

}  // namespace win32_utils
