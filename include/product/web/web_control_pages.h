#pragma once

#include "product/web/page_config.h"

namespace product {

/// The address of a blocked request. Implemented by the caller.
struct IRequestUrl : ozra::IObject {
    OZRA_RESERVED_SLOTS(3, 3)
    /// As the browser sent it.
    virtual ozra::result_t OZRA_CALL GetUrl(ozra::string_t* url) = 0;
    virtual ozra::result_t OZRA_CALL GetDisplayUrl(ozra::wstring_t* url) = 0;
};

struct WebControlRuleInfo {
    uint32_t reserved[2] = {};
    ozra::wstring_t name;         ///< Empty for the default rule.
    ozra::string_t complaintUrl;  ///< Without one, complaints go by mail.
    ozra::vector_t<uint32_t> contentCategories;
    ozra::vector_t<uint32_t> formatCategories;
    ozra::string_t continuePageUrl;
    ozra::string_t continueSiteUrl;
    ozra::string_t continueDomainUrl;
};
static_assert(offsetof(WebControlRuleInfo, name) == 8 && offsetof(WebControlRuleInfo, complaintUrl) == 40 &&
              offsetof(WebControlRuleInfo, contentCategories) == 72 &&
              offsetof(WebControlRuleInfo, formatCategories) == 88 &&
              offsetof(WebControlRuleInfo, continuePageUrl) == 104 &&
              offsetof(WebControlRuleInfo, continueSiteUrl) == 136 &&
              offsetof(WebControlRuleInfo, continueDomainUrl) == 168);

/// The administrator's texts: plain text with placeholders. The first two may also have [url=target]text[/url];
/// in a target, the user's name and the request's address are percent-encoded values.
struct WebControlMessages {
    ozra::wstring_t warning;
    ozra::wstring_t deny;
    ozra::wstring_t complaintBody;
    ozra::wstring_t complaintAddress;
    ozra::wstring_t complaintSubject;
};
static_assert(offsetof(WebControlMessages, complaintSubject) == 128);

/// The start of the caller's record.
struct ComplaintResult {
    uint32_t reserved[2] = {};
    uint8_t sent = 0;
};
static_assert(offsetof(ComplaintResult, sent) == 8);

struct WebControlPageConfig {
    PageSources sources;
    TemplateNames deny;
    TemplateNames warning;
    TemplateNames complaint;
    TemplateNames complaintResult;
};

struct IWebControlPages : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x1a712a53;

    virtual ozra::result_t OZRA_CALL GetDenyPage(IRequestUrl* url, const WebControlRuleInfo& rule,
                                                 const WebControlMessages& messages, const ozra::string_t& userName,
                                                 const ozra::string_t& date, ozra::string_t* page) = 0;
    /// Has links that go on to the page, the site and the domain, so it fails for an address that cannot be parsed.
    virtual ozra::result_t OZRA_CALL GetWarningPage(IRequestUrl* url, const WebControlRuleInfo& rule,
                                                    const WebControlMessages& messages, const ozra::string_t& userName,
                                                    const ozra::string_t& date, ozra::string_t* page) = 0;
    /// The form that asks the administrator for access.
    virtual ozra::result_t OZRA_CALL GetComplaintPage(IRequestUrl* url, const WebControlRuleInfo& rule,
                                                      const WebControlMessages& messages,
                                                      const ozra::string_t& userName, const ozra::string_t& date,
                                                      ozra::string_t* page) = 0;
    virtual ozra::result_t OZRA_CALL GetComplaintResultPage(const ComplaintResult& result, const void* unused,
                                                            const ozra::string_t& date, ozra::string_t* page) = 0;
};

struct IWebControlPagesConstruct : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x133f2101;

    virtual ozra::result_t OZRA_CALL Construct(const WebControlPageConfig& config) = 0;
};

}  // namespace product
