#include "web/pages/wc_html_stub_provider_impl.h"

#include "web/engine/template_processor.h"
#include "web/pages/web_control_page.h"
#include "web/text/html_links.h"
#include "web/text/page_text.h"
#include "web/text/url_parser.h"

namespace product::web {
namespace {

constexpr std::string_view kRuleMarker = "<!-- VL-CF-ResponseTemplate WebControl-%SIGNATURE_CONTENT_CATEGORIES% -->";
constexpr std::string_view kComplaintMarker = "<!-- VL-CF-ResponseTemplate WebControl-Complaint -->";

struct CategoryKind {
    ozra::vector_t<uint32_t> WebControlRuleInfo::*ids;
    const char16_t* keyPrefix;
    const char16_t* defaultRuleKey;
};

constexpr CategoryKind kContentCategories = {&WebControlRuleInfo::contentCategories, u"ContentCategory_",
                                             u"ContentCategoriesForDefaultRule"};
constexpr CategoryKind kFormatCategories = {&WebControlRuleInfo::formatCategories, u"FormatCategory_",
                                            u"FormatCategoriesForDefaultRule"};

ozra::string_t FormatCategoryList(const WebControlPage& page, const WebControlRuleInfo& rule,
                                  const CategoryKind& kind) {
    if (rule.name.empty()) {
        return ToPageText(page.GetWebControlText(kind.defaultRuleKey));
    }
    const auto nameOf = [&](uint32_t id) {
        ozra::wstring_t key = kind.keyPrefix;
        ozra::text::TextWriter(key).Write(id);
        return page.GetWebControlText(key);
    };
    const ozra::vector_t<uint32_t>& ids = rule.*kind.ids;
    ozra::wstring_t list = nameOf(ids.empty() ? 0 : ids.front());
    for (size_t i = 1; i < ids.size(); ++i) {
        list.append(page.GetWebControlText(u"CategoriesDelimeter")).append(nameOf(ids[i]));
    }
    return ToPageText(list);
}

ozra::string_t JoinCategoryIds(std::span<const uint32_t> ids) {
    ozra::string_t joined;
    ozra::text::TextWriter writer(joined);
    ozra::FormatRange(writer, ids.begin(), ids.end(), "-");
    return joined;
}

/// A request and the rule that it met, in plain text.
struct RuleMatch {
    ozra::string_t url;
    ozra::wstring_t displayUrl;
    ozra::string_t userName;
    ozra::string_t ruleName;
    ozra::string_t contentCategories;
    ozra::string_t formatCategories;
};

RuleMatch SetRuleParams(WebControlPage& page, IRequestUrl* url, const WebControlRuleInfo& rule,
                        const ozra::string_t& userName) {
    OZRA_CHECK(url);
    RuleMatch match;
    OZRA_CHECK_RESULT(url->GetUrl(&match.url));
    OZRA_CHECK_RESULT(url->GetDisplayUrl(&match.displayUrl));
    match.userName = userName;
    match.ruleName = ToPageText(rule.name.empty() ? page.GetWebControlText(u"DefaultRuleName") : rule.name);
    match.contentCategories = FormatCategoryList(page, rule, kContentCategories);
    match.formatCategories = FormatCategoryList(page, rule, kFormatCategories);

    page.SetOutsideText("USER_NAME", userName);
    page.SetMessage("RULE", HtmlEscape(match.ruleName));
    page.SetParam("CONTENT_CATEGORY_LIST", match.contentCategories);
    page.SetParam("TYPE_CATEGORY_LIST", match.formatCategories);
    return match;
}

ozra::string_t MakeComplaintMail(const RuleMatch& match, const WebControlMessages& messages) {
    const ozra::string_t body =
        TemplateProcessor::Replace(ToPageText(messages.complaintBody), PlaceholderPattern({TagPair{"%", "%"}}),
                                   {{"%CANONIC_REQUEST_URL%", ToPageText(match.displayUrl)},
                                    {"%USER_NAME%", match.userName},
                                    {"%RULE%", match.ruleName},
                                    {"%CONTENT_CATEGORY_LIST%", match.contentCategories},
                                    {"%TYPE_CATEGORY_LIST%", match.formatCategories}});
    return MakeMailtoLink(ToPageText(messages.complaintAddress), ToPageText(messages.complaintSubject), body);
}

/// What the deny and the warning page share. Returns the complaint link.
ozra::string_t SetAlertParams(WebControlPage& page, const RuleMatch& match, const WebControlRuleInfo& rule,
                              const WebControlMessages& messages) {
    page.SetOutsideLink("CANONIC_REQUEST_URL", match.url, match.displayUrl);
    page.SetParam("SIGNATURE_CONTENT_CATEGORIES", JoinCategoryIds(rule.contentCategories));

    // The link's text is localized and may have placeholders, while its target holds the visited address.
    const ozra::string_t target = rule.complaintUrl.empty() ? MakeComplaintMail(match, messages) : rule.complaintUrl;
    const ozra::wstring_t text = page.GetWebControlText(u"RequestAccessLinkText");
    page.SetParam("COMPLAIN_EMAIL", MakeHtmlLink(true, "%COMPLAIN_EMAIL_TARGET%", text));
    page.SetOutsideText("COMPLAIN_EMAIL_TARGET", target);
    return MakeHtmlLink(true, target, text);
}

/// From the scheme through the host.
std::u16string_view GetSite(std::u16string_view url) {
    UrlParts parts;
    ParseUrl(url, parts);
    if (parts.scheme.empty() || !parts.host.data()) {
        return parts.host;
    }
    return {parts.scheme.begin(), parts.host.end()};
}

void SetContinueLinks(WebControlPage& page, const WebControlRuleInfo& rule, std::u16string_view url) {
    page.SetOutsideLink("CONTINUE_PAGE", rule.continuePageUrl, url);
    page.SetOutsideLink("CONTINUE_SITE", rule.continueSiteUrl, ozra::wstring_t(GetSite(url)) + u"/*");
    page.SetOutsideLink("CONTINUE_DOMAIN", rule.continueDomainUrl,
                        ozra::wstring_t(u"*://*.") + GetDomainFromHost(url) + u"/*");
}

}  // namespace

ozra::result_t WcHtmlStubProviderImpl::GetDenyPage(IRequestUrl* url, const WebControlRuleInfo& rule,
                                                   const WebControlMessages& messages, const ozra::string_t& userName,
                                                   const ozra::string_t& date, ozra::string_t* page) {
    return Deliver(page, [&] {
        WebControlPage deny(Locator(), date);
        const RuleMatch match = SetRuleParams(deny, url, rule, userName);
        const ozra::string_t complaintLink = SetAlertParams(deny, match, rule, messages);
        deny.SetMessage("DENY_MESSAGE", PrepareMessage(messages.deny));

        ozra::string_t text = deny.Fill(CreateGenerator(config().deny, kRuleMarker));
        OZRA_TRACE(Tracer(), kFlow) << "Deny page is generated for " << match.url << " by rule " << match.ruleName
                                    << ". Complaint url: " << complaintLink;
        return text;
    });
}

ozra::result_t WcHtmlStubProviderImpl::GetWarningPage(IRequestUrl* url, const WebControlRuleInfo& rule,
                                                      const WebControlMessages& messages,
                                                      const ozra::string_t& userName, const ozra::string_t& date,
                                                      ozra::string_t* page) {
    return Deliver(page, [&] {
        WebControlPage warning(Locator(), date);
        const RuleMatch match = SetRuleParams(warning, url, rule, userName);
        const ozra::string_t complaintLink = SetAlertParams(warning, match, rule, messages);
        warning.SetMessage("WARN_MESSAGE", PrepareMessage(messages.warning));
        SetContinueLinks(warning, rule, match.displayUrl);

        ozra::string_t text = warning.Fill(CreateGenerator(config().warning, kRuleMarker));
        OZRA_TRACE(Tracer(), kFlow) << "Warning page is generated for " << match.url << " by rule " << match.ruleName
                                    << ". Complaint url:" << complaintLink;
        return text;
    });
}

ozra::result_t WcHtmlStubProviderImpl::GetComplaintPage(IRequestUrl* url, const WebControlRuleInfo& rule,
                                                        const WebControlMessages& messages,
                                                        const ozra::string_t& userName, const ozra::string_t& date,
                                                        ozra::string_t* page) {
    return Deliver(page, [&] {
        WebControlPage form(Locator(), date);
        const RuleMatch match = SetRuleParams(form, url, rule, userName);
        form.SetMessage("COMPLAIN_BODY", HtmlEscape(ToPageText(messages.complaintBody)));
        form.SetOutsideUrl("URLTOCLAIM", rule.complaintUrl);
        form.SetOutsideText("CANONIC_REQUEST_URL", ToPageText(match.displayUrl));

        ozra::string_t text = form.Fill(CreateGenerator(config().complaint, kComplaintMarker));
        OZRA_TRACE(Tracer(), kFlow) << "Complaint page is generated for " << match.url << " by rule " << match.ruleName
                                    << ". Complaint url: " << rule.complaintUrl;
        return text;
    });
}

ozra::result_t WcHtmlStubProviderImpl::GetComplaintResultPage(const ComplaintResult& result, const void* /*unused*/,
                                                              const ozra::string_t& date, ozra::string_t* page) {
    return Deliver(page, [&] {
        WebControlPage outcome(Locator(), date);
        outcome.SetMessage("CLAIM_RESULT", PrepareMessage(outcome.GetWebControlText(result.sent ? u"ComplaintSucceeded"
                                                                                                : u"ComplaintFailed")));
        outcome.SetParam("IS_CLAIM_SENT", result.sent ? "true" : "false");

        ozra::string_t text = outcome.Fill(CreateGenerator(config().complaintResult, kComplaintMarker));
        OZRA_TRACE(Tracer(), kFlow) << "Complaint complete page is generated. "
                                    << (result.sent ? "Successfully sent" : "Failed to send") << " complaint.";
        return text;
    });
}

}  // namespace product::web
