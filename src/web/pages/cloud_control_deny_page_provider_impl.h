#pragma once

#include "product/web/cloud_control_page.h"
#include "web/pages/page_provider.h"

namespace product::web {

class CloudControlDenyPageProviderImpl
    : public PageProvider<CloudControlPageConfig, ICloudControlDenyPage, ICloudControlDenyPageConstruct> {
public:
    using PageProvider::PageProvider;

    ozra::result_t OZRA_CALL GetDenyPage(const ozra::string_t& groupName, const ozra::string_t& serviceName,
                                         const CloudControlRequest& request, ozra::string_t* page) override;
};

}  // namespace product::web
