#include "web/pages/web_control_page.h"

#include "web/pages/page_provider.h"
#include "web/text/html_links.h"
#include "web/text/page_text.h"

namespace product::web {

WebControlPage::WebControlPage(ozra::IServiceLocator* locator, std::string_view date)
    : localization_(ozra::GetInterface<ILocalizationProvider>(locator)) {
    SetParam("PRODUCT", kProductNameKey);
    SetParam("PRODNAME1", "ProductName_ZMT_Full_Part1");
    SetParam("PRODNAME2", "ProductName_ZMT_Full_Part2");
    SetParam("DATE", date);
}

ozra::wstring_t WebControlPage::GetWebControlText(const ozra::wstring_t& key) const {
    ozra::wstring_t text;
    OZRA_CHECK_RESULT(localization_->GetStringFromLocalizer(u"web_control_task", key, &text));
    return text;
}

// Link targets are filled apart from their message: a value that is an anchor itself would end the attribute, and
// leave the visited address standing inside the tag.
void WebControlPage::SetMessage(std::string_view name, std::string_view html) {
    ozra::string_t message;
    for (size_t open = 0; (open = html.find('"')) != std::string_view::npos;) {
        const size_t close = html.find('"', open + 1);
        OZRA_CHECK(close != std::string_view::npos);
        ozra::string_t targetName = "MESSAGE_LINK_TARGET_";
        ozra::text::TextWriter(targetName).Write(linkTargets_.size());
        message.append(html.substr(0, open)).append("\"%" + targetName + "%\"");
        linkTargets_.emplace_back(targetName, html.substr(open + 1, close - open - 1));
        html.remove_prefix(close + 1);
    }
    messages_.emplace_back(name, message + html);
}

void WebControlPage::SetOutsideText(std::string_view name, std::string_view text) {
    SetOutside(name, HtmlEscape(text), text);
}

void WebControlPage::SetOutsideUrl(std::string_view name, std::string_view url) {
    SetOutside(name, EscapeUrl(url), url);
}

void WebControlPage::SetOutsideLink(std::string_view name, std::string_view url, std::u16string_view text) {
    SetOutside(name, MakeHtmlLink(true, url, text), url);
}

void WebControlPage::SetOutside(std::string_view name, std::string_view html, std::string_view plain) {
    verbatim_->SetParam(name, html);
    linkValues_->SetParam(name, EncodeLinkValue(plain));
}

ozra::string_t WebControlPage::Fill(const HtmlGenerator& generator) {
    // Messages may name each other. The template must not see them unfinished, since it is strict about resources.
    const Params unfinished = ParamMapResolver::Create();
    for (const auto& [name, html] : messages_) {
        unfinished->SetParam(name, html);
    }
    const auto messageParams = CompositeResolver::Create({params_, unfinished});
    for (const auto& [name, target] : linkTargets_) {
        verbatim_->SetUrlParam(name, generator.FillMessage(target, messageParams.get(), linkValues_.get()));
    }
    for (const auto& [name, html] : messages_) {
        verbatim_->SetParam(name, generator.FillMessage(html, messageParams.get(), verbatim_.get()));
    }
    return generator.GenerateThenApplyUrlParams(params_.get(), verbatim_.get());
}

}  // namespace product::web
