#include "web/pages/cloud_control_deny_page_provider_impl.h"

#include "ozra/system/windows.h"
#include "web/engine/get_localizer.h"
#include "web/engine/param_map_resolver.h"
#include "web/text/page_text.h"

namespace product::web {

ozra::result_t CloudControlDenyPageProviderImpl::GetDenyPage(const ozra::string_t& groupName,
                                                             const ozra::string_t& serviceName,
                                                             const CloudControlRequest& request, ozra::string_t* page) {
    return Deliver(page, [&] {
        const Params params = ParamMapResolver::Create();
        params->SetParam("ProductName", kProductNameKey);
        params->SetParam("MessageGeneratedTimestamp", ToPageText(FormatLocalTime(LOCALE_USER_DEFAULT)));
        // The names come from outside, like the address: they go in last, as text.
        const Params urls = ParamMapResolver::Create();
        urls->SetUrlParam("WebAddress", request.webAddress);
        urls->SetParam("CloudServiceGroupName", HtmlEscape(groupName.view()));
        urls->SetParam("CloudServiceName", HtmlEscape(serviceName.view()));

        ozra::string_t text = CreateGenerator(config().deny, "<!-- VL-CF-ResponseTemplate CloudControl -->")
                                  .GenerateThenApplyUrlParams(params.get(), urls.get());
        OZRA_TRACE(Tracer(), kFlow) << "Deny page is generated for " << request.webAddress
                                    << ". Service: " << serviceName << ". Group: " << groupName;
        return text;
    });
}

}  // namespace product::web
