#pragma once

#include "product/web/placeholder_resolver.h"

namespace product {

/// Web addresses made from the localized templates of the section "TemplateUrl", whose placeholders are <Name>.
/// Safe to call from any thread. On failure the caller's address is left untouched.
struct IHelpLinkProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xa6cfd6d7;

    /// Both percent-encode the name.
    virtual ozra::result_t OZRA_CALL GetThreatLink(const ozra::wstring_t& threatName, ozra::wstring_t* address) = 0;
    virtual ozra::result_t OZRA_CALL GetSearchThreatLink(const ozra::wstring_t& threatName,
                                                         ozra::wstring_t* address) = 0;
    virtual ozra::result_t OZRA_CALL GetTemplateLink(const ozra::wstring_t& linkName, ozra::wstring_t* address) = 0;
    virtual ozra::result_t OZRA_CALL GetHelpLink(const ozra::wstring_t& pageId, ozra::wstring_t* address) = 0;
    /// `parameters` may be null and is asked before the product's values. What it answers is expanded in turn, so it
    /// must percent-encode text from outside.
    virtual ozra::result_t OZRA_CALL GetLinkWithParameters(const ozra::wstring_t& linkName,
                                                           IPlaceholderResolver* parameters,
                                                           ozra::wstring_t* address) = 0;
};

}  // namespace product
