#pragma once

// The module's page providers, set up with the templates and texts of host/localization/samples/.

#include <span>

#include "host/reference_host.h"
#include "product/web/cloud_control_page.h"
#include "product/web/traffic_alert_pages.h"
#include "product/web/web_control_pages.h"

namespace host {

ozra::intrusive_ptr<product::IInvalidCertificatePages> CreateCertificatePages(ReferenceHost& host);
ozra::intrusive_ptr<product::ICloudControlDenyPage> CreateCloudControlPage(ReferenceHost& host);
ozra::intrusive_ptr<product::IWebControlPages> CreateWebControlPages(ReferenceHost& host);
ozra::intrusive_ptr<ozra::IObject> CreateTrafficPages(ReferenceHost& host);

template <class I>
ozra::intrusive_ptr<I> CreateTrafficPages(ReferenceHost& host) {
    return ozra::query_interface_cast<I>(CreateTrafficPages(host).get());
}

/// Every text of a page that a site or a user can influence.
struct Visit {
    ozra::string_t url = "https://downloads.example.com/free/setup.exe";
    ozra::string_t actionUrl = "https://alerts.example.org/action?id=4711";  ///< Where the page's own links lead.
    ozra::string_t userName = "OFFICE\\m.keller";
    ozra::string_t threatName = "Trojan.Win32.Sample.a";
    ozra::string_t cloudGroupName = "File sharing";  ///< Names that the cloud control was given for a service.
    ozra::string_t cloudServiceName = "Example Drive";
};

struct SamplePage {
    const char* name;
    ozra::result_t (*build)(ReferenceHost& host, const Visit& visit, ozra::string_t* page);
};

/// One request for each page that the module has.
std::span<const SamplePage> SamplePages() noexcept;

}  // namespace host
