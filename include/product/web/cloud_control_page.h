#pragma once

#include "product/web/page_config.h"

namespace product {

/// The start of the caller's record.
struct CloudControlRequest {
    uint32_t reserved[2] = {};
    ozra::string_t webAddress;
};
static_assert(offsetof(CloudControlRequest, webAddress) == 8);

struct CloudControlPageConfig {
    PageSources sources;
    TemplateNames deny;
};

struct ICloudControlDenyPage : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x323ca418;

    /// The two names enter the page as text, escaped for HTML, like the address: markup or placeholders in them are
    /// shown as they are.
    virtual ozra::result_t OZRA_CALL GetDenyPage(const ozra::string_t& groupName, const ozra::string_t& serviceName,
                                                 const CloudControlRequest& request, ozra::string_t* page) = 0;
};

struct ICloudControlDenyPageConstruct : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xc76ab8d1;

    virtual ozra::result_t OZRA_CALL Construct(const CloudControlPageConfig& config) = 0;
};

}  // namespace product
