#pragma once

#include <vector>

#include "product/web/web_control_pages.h"
#include "web/engine/html_generator.h"
#include "web/engine/param_map_resolver.h"

namespace product::web {

/// Collects the parameters of one web-control page, each by how far it is trusted, and then fills the page.
class WebControlPage {
public:
    WebControlPage(ozra::IServiceLocator* locator, std::string_view date);

    /// The localized text of one of web control's keys. Throws when there is none.
    ozra::wstring_t GetWebControlText(const ozra::wstring_t& key) const;

    /// The product's own text, which is template text.
    void SetParam(std::string_view name, std::string_view value) { params_->SetParam(name, value); }
    /// HTML that an administrator wrote. It may have placeholders, but need not mean them.
    void SetMessage(std::string_view name, ozra::string_t html);
    /// HTML that holds text from outside. It is never looked at.
    void SetVerbatim(std::string_view name, std::string_view html) { verbatim_->SetParam(name, html); }

    ozra::string_t Fill(const HtmlGenerator& generator);

private:
    const ozra::intrusive_ptr<ILocalizationProvider> localization_;
    const Params params_ = ParamMapResolver::Create();
    const Params verbatim_ = ParamMapResolver::Create();
    std::vector<std::pair<std::string_view, ozra::string_t>> messages_;
};

}  // namespace product::web
