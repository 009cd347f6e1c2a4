#pragma once

// What the host offers to the alert pages, besides the localization.

#include "ozra/types/string.h"

namespace product {

/// The product's own values, such as its version, for <Name> placeholders.
struct IBlParameterProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x2a626859;

    /// Fails for an unknown name; plain HTML tags are asked for too.
    virtual ozra::result_t OZRA_CALL GetParameter(const ozra::wstring_t& name, ozra::wstring_t* value) = 0;
};

enum class UiTheme : uint32_t { kLight = 0, kDark = 1 };

/// Optional.
struct IUiThemeProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x9a7f0be6;

    virtual ozra::result_t OZRA_CALL GetTheme(UiTheme* theme) = 0;
};

/// Optional: a name for the product in place of the localized one.
struct IProductNameCustomization : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x4730bc2f;

    OZRA_RESERVED_SLOTS(3, 5)
    virtual ozra::result_t OZRA_CALL GetProductName(ozra::wstring_t* name) = 0;
};

/// Optional: learns of each localized text and resource that a page takes.
struct IResourceUseObserver : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xc195a3a5;

    /// For a resource, `section` is the location that holds it and `text` is empty.
    virtual ozra::result_t OZRA_CALL OnResourceUsed(const ozra::wstring_t& section, const ozra::wstring_t& name,
                                                    const ozra::wstring_t& text) = 0;
};

}  // namespace product
