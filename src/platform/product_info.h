#pragma once

#include <functional>

#include "ozra/system/scoped_handle.h"
#include "platform/file_io.h"
#include "product/product_info_record.h"

struct ProductInfo {
    /// Keeps the defaults when `libraryPath` is empty or cannot be loaded. Throws when the library lacks its
    /// export or refuses.
    explicit ProductInfo(const ozra::wstring_t& libraryPath = {});

    ozra::ScopedLibrary library;
    product::ProductInfoRecord record;
};
static_assert(sizeof(ProductInfo) == 1188);

/// The process-wide block, built on first use.
const ProductInfo& GetProductInfo();

/// Whether a file is there, as `GetFileAttributesResult` answers: `sOk`, `sFalse` or the failure of the question.
using FileQuery = std::function<ozra::result_t(const char16_t* path)>;

/// product_info.dll beside this module or in the DLL directory; empty when it is in neither, or when it may be beside
/// this module but cannot be looked at. A service must not look in the current directory or let the loader search.
ozra::wstring_t FindProductInfoModulePath(const FileQuery& exists = ozra::GetFileAttributesResult);

/// A variable of the product's "environment" key; empty when it cannot be read.
ozra::wstring_t GetProductEnvironmentKey(const ProductInfo& info, const ozra::wstring_t& name);

namespace ozra::text {

/// Expands %NAME% pairs from the "environment" key, also inside values, and says whether there was one. A
/// fifteenth pair empties the result, which is what stops a variable that names itself.
bool ReplaceEnvironmentVariables(const ProductInfo& info, std::u16string_view text, wstring_t& result);

/// A text without a pair is itself taken as the name of a variable.
wstring_t ExpandProductText(const ProductInfo& info, std::u16string_view text);
wstring_t ExpandProductText(const ProductInfo& info, std::string_view text);

wstring_t ExpandFastUpdate(const ProductInfo& info);
/// That variable as a number; 1 when it is empty or missing.
uint32_t GetFastUpdateSetting(const ProductInfo& info);

}  // namespace ozra::text
