#include "web/pages/help_link_provider_impl.h"

#include "ozra/text/convert.h"
#include "web/engine/composite_resolver.h"
#include "web/engine/get_localizer.h"
#include "web/engine/param_map_resolver.h"
#include "web/engine/service_resolvers.h"
#include "web/engine/template_processor.h"
#include "web/text/page_text.h"

namespace product::web {
namespace {

/// A link to a repaired name would lead to something else, so a lone surrogate is refused.
ozra::string_t WideToUtf8(std::u16string_view text) {
    ozra::string_t converted = ozra::text::ToUtf8(text);
    if (converted != ToPageText(text)) {
        throw ozra::CheckResultFailedException(OZRA_HERE, ozra::kExpressionFailed, ozra::eInvalidArgument);
    }
    return converted;
}

}  // namespace

struct HelpLinkProviderImpl::OneParameterLink {
    const char16_t* name;
    std::string_view parameter;
    bool fromOutside;
};

ozra::result_t HelpLinkProviderImpl::FinalConstruct() try {
    localizer_ = GetLocalizer(Locator(), u"TemplateUrl", QueryLocalizationInfo(Locator()));
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer());
}

ozra::result_t HelpLinkProviderImpl::GetThreatLink(const ozra::wstring_t& threatName, ozra::wstring_t* address) {
    return GetLinkTo({u"ThreatdexThreatLink", "DetectName", true}, threatName, address);
}

ozra::result_t HelpLinkProviderImpl::GetSearchThreatLink(const ozra::wstring_t& threatName, ozra::wstring_t* address) {
    return GetLinkTo({u"ThreatdexSearchThreatLink", "DetectName", true}, threatName, address);
}

ozra::result_t HelpLinkProviderImpl::GetTemplateLink(const ozra::wstring_t& linkName, ozra::wstring_t* address) {
    return GetLinkWithParameters(linkName, nullptr, address);
}

ozra::result_t HelpLinkProviderImpl::GetHelpLink(const ozra::wstring_t& pageId, ozra::wstring_t* address) {
    return GetLinkTo({u"OnlineHelpURL", "HelpPageID", false}, pageId, address);
}

ozra::result_t HelpLinkProviderImpl::GetLinkWithParameters(const ozra::wstring_t& linkName,
                                                           IPlaceholderResolver* parameters,
                                                           ozra::wstring_t* address) try {
    if (!address) {
        return ozra::eInvalidArgument;
    }
    address->assign(GetLink(linkName, parameters));
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer());
}

ozra::result_t HelpLinkProviderImpl::GetLinkTo(const OneParameterLink& link, std::u16string_view subject,
                                               ozra::wstring_t* address) try {
    const ozra::string_t value = WideToUtf8(subject);
    const Params parameters = ParamMapResolver::Create('<', '>');
    parameters->SetParam(link.parameter, link.fromOutside ? EncodeLinkValue(value) : value);
    return GetLinkWithParameters(link.name, parameters.get(), address);
} catch (const std::exception&) {
    return ozra::ManageException(Tracer());
}

ozra::wstring_t HelpLinkProviderImpl::GetLink(const ozra::wstring_t& linkName, IPlaceholderResolver* parameters) const {
    ozra::wstring_t urlTemplate;
    OZRA_CHECK_RESULT(localizer_->GetText(linkName, &urlTemplate));
    OZRA_TRACE(Tracer(), kFlow) << "GetLink for template " << linkName << " template url is: " << urlTemplate;

    ozra::string_t link = WideToUtf8(urlTemplate);
    TemplateProcessor::Process(link, CompositeResolver::Create({parameters, BlParamResolver::Create(Locator())}).get());
    OZRA_TRACE(Tracer(), kFlow) << "GetLink for template " << linkName << " result is : " << link;
    return platform::util::Utf8ToWide(link);
}

}  // namespace product::web
