#pragma once

#include "ozra/object/object.h"
#include "product/localization.h"
#include "product/web/help_links.h"

namespace product::web {

class HelpLinkProviderImpl : public ozra::Implements<IHelpLinkProvider>, public ozra::ServiceLocatorHolder {
public:
    explicit HelpLinkProviderImpl(ozra::IServiceLocator* locator) : ServiceLocatorHolder(locator) {}
    ozra::result_t FinalConstruct();

    ozra::result_t OZRA_CALL GetThreatLink(const ozra::wstring_t& threatName, ozra::wstring_t* address) override;
    ozra::result_t OZRA_CALL GetSearchThreatLink(const ozra::wstring_t& threatName, ozra::wstring_t* address) override;
    ozra::result_t OZRA_CALL GetTemplateLink(const ozra::wstring_t& linkName, ozra::wstring_t* address) override;
    ozra::result_t OZRA_CALL GetHelpLink(const ozra::wstring_t& pageId, ozra::wstring_t* address) override;
    ozra::result_t OZRA_CALL GetLinkWithParameters(const ozra::wstring_t& linkName, IPlaceholderResolver* parameters,
                                                   ozra::wstring_t* address) override;

private:
    struct OneParameterLink;

    ozra::result_t GetLinkTo(const OneParameterLink& link, std::u16string_view subject, ozra::wstring_t* address);
    ozra::wstring_t GetLink(const ozra::wstring_t& linkName, IPlaceholderResolver* parameters) const;

    ozra::intrusive_ptr<ILocalizer> localizer_;
};

}  // namespace product::web
