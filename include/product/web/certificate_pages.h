#pragma once

#include "product/web/page_config.h"

namespace product {

/// The outcome of verifying a server's certificate. Only its top bit and its low 20 bits tell the reason.
using SslResult = uint32_t;

struct InvalidCertificatePageParams {
    SslResult result = 0;
    ozra::string_t targetUrl;
    ozra::string_t ignoreAndContinueUrl;
    ozra::string_t showCertificateUrl;
};
static_assert(offsetof(InvalidCertificatePageParams, targetUrl) == 4 &&
              offsetof(InvalidCertificatePageParams, ignoreAndContinueUrl) == 36 &&
              offsetof(InvalidCertificatePageParams, showCertificateUrl) == 68);

struct InvalidCertificatePageConfig {
    PageSources sources;
    TemplateNames deny;
    TemplateNames warning;
};

struct IInvalidCertificatePages : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x80b5d7c3;

    virtual ozra::result_t OZRA_CALL GetDenyPage(const InvalidCertificatePageParams& params, ozra::string_t* page) = 0;
    /// Also offers to go on to the site.
    virtual ozra::result_t OZRA_CALL GetWarningPage(const InvalidCertificatePageParams& params,
                                                    ozra::string_t* page) = 0;
};

struct IInvalidCertificatePagesConstruct : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x396bec19;

    virtual ozra::result_t OZRA_CALL Construct(const InvalidCertificatePageConfig& config) = 0;
};

/// The page that stands in for a site with an invalid certificate.
struct IInvalidCertificateWebAlertStub : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xecb44b2c;

    virtual ozra::result_t OZRA_CALL GetWebAlertStub(const InvalidCertificatePageParams& params,
                                                     ozra::string_t* page) = 0;
};

}  // namespace product
