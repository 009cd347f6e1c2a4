#pragma once

#include "product/web/certificate_pages.h"
#include "web/pages/page_provider.h"

namespace product::web {

class InvalidCertificatePageProviderImpl
    : public PageProvider<InvalidCertificatePageConfig, IInvalidCertificatePages, IInvalidCertificatePagesConstruct> {
public:
    using PageProvider::PageProvider;

    ozra::result_t OZRA_CALL GetDenyPage(const InvalidCertificatePageParams& params, ozra::string_t* page) override;
    ozra::result_t OZRA_CALL GetWarningPage(const InvalidCertificatePageParams& params, ozra::string_t* page) override;

private:
    ozra::string_t BuildPage(const InvalidCertificatePageParams& input, bool warning) const;
};

}  // namespace product::web
