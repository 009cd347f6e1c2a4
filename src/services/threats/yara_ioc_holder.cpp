#include "services/threats/yara_ioc_holder.h"

#include <ctime>

#include "ozra/text/string_ops.h"
#include "platform/checks.h"
#include "platform/file_io.h"
#include "platform/security_context.h"

namespace product {

using namespace ozra;

result_t YaraIocHolder::AddIocFromFile(const wstring_t& sourcePath, wstring_t* storedName) try {
    constexpr uint32_t kCreateMode = 2;
    // Windows would open the text before a zero, while the text after it chose the name in the store.
    if (!storedName || sourcePath.find(u'\0') != wstring_t::npos) {
        return eInvalidArgument;
    }
    // As the caller: the service must not read for a client what the client may not read.
    intrusive_ptr<IIO> source;
    OZRA_CHECK_RESULT_MSG(
        CreateIOFromFile(sourcePath.c_str(), open_flags::kRead | open_flags::kShareRead, OpenExisting, 0, source.Ref()),
        "Unable to open file ", sourcePath);

    const security::RevertToSelfScope asService;
    intrusive_ptr<IIocFolder> folder;
    OZRA_CHECK_RESULT(store_->GetFolder(folder.Ref()));
    wstring_t name(text::PathFileName(sourcePath));
    text::TextWriter(name) << static_cast<int32_t>(::_time64(nullptr));

    intrusive_ptr<IIocFile> file;
    OZRA_CHECK_RESULT_MSG(folder->CreateIocFile(name, kCreateMode, 0, file.Ref()), "Unable to create file ", name);
    OZRA_CHECK_RESULT_MSG(CopyStream(*source, *file), "Unable to copy source file to destination: '", sourcePath,
                          "' -> '", name, "'");
    uint64_t outcome = 0;
    OZRA_CHECK_RESULT(file->Complete(&outcome));
    *storedName = std::move(name);
    return sOk;
} catch (const std::exception&) {
    return ManageException(Tracer());
}

}  // namespace product
