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
    /// What an administrator wrote, escaped so that its only quotes are those around the targets of its links. It may
    /// have placeholders, but need not mean them.
    void SetMessage(std::string_view name, std::string_view html);

    // Text from outside, which is never looked at. In the target of a message's link, each of these stands as one
    // percent-encoded value: the text, or the address.
    void SetOutsideText(std::string_view name, std::string_view text);
    void SetOutsideUrl(std::string_view name, std::string_view url);
    void SetOutsideLink(std::string_view name, std::string_view url, std::u16string_view text);

    ozra::string_t Fill(const HtmlGenerator& generator);

private:
    using NamedTexts = std::vector<std::pair<ozra::string_t, ozra::string_t>>;

    void SetOutside(std::string_view name, std::string_view html, std::string_view plain);

    const ozra::intrusive_ptr<ILocalizationProvider> localization_;
    const Params params_ = ParamMapResolver::Create();
    const Params verbatim_ = ParamMapResolver::Create();
    const Params linkValues_ = ParamMapResolver::Create();  ///< What `verbatim_` is to the page, for link targets.
    NamedTexts messages_;
    NamedTexts linkTargets_;  ///< Taken out of the messages, where their names stand for them.
};

}  // namespace product::web
