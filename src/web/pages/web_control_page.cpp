#include "web/pages/web_control_page.h"

#include "web/pages/page_provider.h"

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

void WebControlPage::SetMessage(std::string_view name, ozra::string_t html) {
    messages_.emplace_back(name, std::move(html));
}

ozra::string_t WebControlPage::Fill(const HtmlGenerator& generator) {
    // Messages may name each other. The template must not see them unfinished, since it is strict about resources.
    const Params unfinished = ParamMapResolver::Create();
    for (const auto& [name, html] : messages_) {
        unfinished->SetParam(name, html);
    }
    const auto messageParams = CompositeResolver::Create({params_, unfinished});
    for (const auto& [name, html] : messages_) {
        SetVerbatim(name, generator.FillMessage(html, messageParams.get(), verbatim_.get()));
    }
    return generator.GenerateThenApplyUrlParams(params_.get(), verbatim_.get());
}

}  // namespace product::web
