#pragma once

#include "product/web/web_control_pages.h"
#include "web/pages/page_provider.h"

namespace product::web {

class WcHtmlStubProviderImpl : public PageProvider<WebControlPageConfig, IWebControlPages, IWebControlPagesConstruct> {
public:
    using PageProvider::PageProvider;

    ozra::result_t OZRA_CALL GetDenyPage(IRequestUrl* url, const WebControlRuleInfo& rule,
                                         const WebControlMessages& messages, const ozra::string_t& userName,
                                         const ozra::string_t& date, ozra::string_t* page) override;
    ozra::result_t OZRA_CALL GetWarningPage(IRequestUrl* url, const WebControlRuleInfo& rule,
                                            const WebControlMessages& messages, const ozra::string_t& userName,
                                            const ozra::string_t& date, ozra::string_t* page) override;
    ozra::result_t OZRA_CALL GetComplaintPage(IRequestUrl* url, const WebControlRuleInfo& rule,
                                              const WebControlMessages& messages, const ozra::string_t& userName,
                                              const ozra::string_t& date, ozra::string_t* page) override;
    ozra::result_t OZRA_CALL GetComplaintResultPage(const ComplaintResult& result, const void* unused,
                                                    const ozra::string_t& date, ozra::string_t* page) override;
};

}  // namespace product::web
