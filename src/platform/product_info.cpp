#include "platform/product_info.h"

#include <cwchar>

#include "ozra/exception.h"
#include "ozra/system/sync.h"
#include "ozra/text/string_ops.h"
#include "platform/file_io.h"
#include "platform/module.h"
#include "platform/registry.h"

using namespace ozra;

namespace {

constinit OnceValue<ProductInfo> productInfo;

/// Loads with this module's own activation context, if it has one, in place of the calling thread's.
HMODULE LoadInOwnContext(const wstring_t& path) noexcept {
    ACTIVATION_CONTEXT_BASIC_INFORMATION context = {};
    ULONG_PTR cookie = 0;
    const bool activated =
        ::QueryActCtxW(QUERY_ACTCTX_FLAG_ACTCTX_IS_ADDRESS | QUERY_ACTCTX_FLAG_NO_ADDREF, &productInfo, nullptr,
                       ActivationContextBasicInformation, &context, sizeof(context), nullptr) &&
        context.hActCtx && ::ActivateActCtx(context.hActCtx, &cookie);
    const HMODULE library = ::LoadLibraryW(AsWide(path.c_str()));
    if (activated) {
        ::DeactivateActCtx(0, cookie);
    }
    return library;
}

wstring_t GetDllSearchDirectory() {
    wstring_t folder;
    if (const auto query =
            FindExport<decltype(&::GetDllDirectoryW)>(::GetModuleHandleW(L"Kernel32.dll"), "GetDllDirectoryW")) {
        OZRA_CHECK_RESULT(GetStringWithGrowingBuffer(folder, query));
    }
    return folder;
}

}  // namespace

ProductInfo::ProductInfo(const wstring_t& libraryPath)
    : library(libraryPath.empty() ? nullptr : LoadInOwnContext(libraryPath)) {
    if (library) {
        const auto fill = FindExport<product::GetProductVersionInfo2Function>(library.get(), "GetProductVersionInfo2");
        OZRA_CHECK_WIN32(fill);
        OZRA_CHECK_RESULT(fill(&record));
    }
}

const ProductInfo& GetProductInfo() {
    return productInfo.Get([] { return ProductInfo(FindProductInfoModulePath()); });
}

wstring_t FindProductInfoModulePath(const FileQuery& exists) try {
    for (const auto getFolder : {GetModuleDirectory, GetDllSearchDirectory}) {
        if (wstring_t path = getFolder(); !path.empty()) {
            text::AppendPath(path, u"product_info.dll");
            const result_t found = exists(path.c_str());
            if (found == sOk) {
                return path;
            }
            // A library that is there but may not be looked at is not a missing one, for which the next folder's
            // would stand in.
            OZRA_CHECK_RESULT(found);
        }
    }
    return {};
} catch (const ResultCodeException&) {
    return {};
}

wstring_t GetProductEnvironmentKey(const ProductInfo& info, const wstring_t& name) {
    const wstring_t key = info.record.protectedKey + u"\\environment";
    wstring_t value;
    return RegReadLocalMachineString(key.c_str(), KEY_READ | KEY_WOW64_32KEY, name.c_str(), value) == ERROR_SUCCESS
               ? value
               : wstring_t();
}

namespace ozra::text {

bool ReplaceEnvironmentVariables(const ProductInfo& info, std::u16string_view text, wstring_t& result) {
    constexpr int kMaxVariables = 14;
    wstring_t working(text);
    int count = 0;
    for (size_t open = working.find(u'%'); open != wstring_t::npos; open = working.find(u'%', open)) {
        const size_t close = working.find(u'%', open + 1);
        if (close == wstring_t::npos) {
            break;
        }
        if (++count > kMaxVariables) {
            working.clear();
            break;
        }
        const wstring_t stored =
            GetProductEnvironmentKey(info, wstring_t(working.view().substr(open + 1, close - open - 1)));
        std::u16string_view value = stored;
        if (open > 0 && working[open - 1] == u'\\' && value.starts_with(u'\\')) {
            value.remove_prefix(1);
        }
        if (working[close + 1] == u'\\' && value.ends_with(u'\\')) {
            value.remove_suffix(1);
        }
        working.replace(open, close - open + 1, value);
    }
    result = std::move(working);
    return count != 0;
}

wstring_t ExpandProductText(const ProductInfo& info, std::u16string_view text) {
    wstring_t result;
    return ReplaceEnvironmentVariables(info, text, result) ? result : GetProductEnvironmentKey(info, result);
}

wstring_t ExpandProductText(const ProductInfo& info, std::string_view text) {
    return ExpandProductText(info, MultibyteToUtf16(text));
}

wstring_t ExpandFastUpdate(const ProductInfo& info) {
    return ExpandProductText(info, u"FastUpdate");
}

uint32_t GetFastUpdateSetting(const ProductInfo& info) {
    const wstring_t value = ExpandFastUpdate(info);
    return value.empty() ? 1 : std::wcstoul(AsWide(value.c_str()), nullptr, 10);
}

}  // namespace ozra::text
