/*
 * Describes the fields of three web events and adds the web services to a ReferenceHost.
 * InstallWeb adds some services directly, has one served from the module, and registers the
 * certificate pages as a callback.
 */
#include "host/events/report_service.h"
#include "host/installers.h"
#include "host/web/certificate_services.h"
#include "host/web/page_services.h"
#include "host/web/sample_pages.h"
#include "product/reports/certificate_reports.h"
#include "product/web/help_links.h"

OZRA_DESCRIBE(product::InvalidSslCertificateEvent, "InvalidSslCertificateEvent", HOST_REPORT_HEADER_FIELDS,
              OZRA_FIELD("certificateStatus", certificateStatus), OZRA_FIELD("domain", domain));
OZRA_DESCRIBE(product::InvalidCertificateIgnoredByUserEvent, "InvalidCertificateIgnoredByUserEvent",
              HOST_REPORT_HEADER_FIELDS, OZRA_FIELD("certificateStatus", certificateStatus),
              OZRA_FIELD("domain", domain));
OZRA_DESCRIBE(product::IncompatibleWebsiteExcludedEvent, "IncompatibleWebsiteExcludedEvent", HOST_REPORT_HEADER_FIELDS,
              OZRA_FIELD("domain", domain));

namespace host {

void InstallWeb(ReferenceHost& host) {
    host.Add<PageServices>();
    host.ServeFromModule<product::IHelpLinkProvider>(product::clsid::kHelpLinkProvider);
    // The provider is built when the callback runs, anew each time. The callback holds host by
    // reference, so host must outlive the registration.
    host.locator().Register(product::IInvalidCertificatePages::kIid, 0, [&host](ozra::iid_t iid, void** out) {
        return CreateCertificatePages(host)->QueryInterface(iid, out);
    });

    host.Add<BrowserDetector>();
    host.Add<SecureDesktop>();
    host.Add<BrokenConnectionReporter>();
    // Add yields a reference that the callback keeps, so the runner must still exist when shutdown
    // waits for its tasks.
    host.AtShutdown([&runner = host.Add<AsyncTaskRunner>()] { runner.WaitForTasks(); });
    host.metaInfo()
        .Register<product::InvalidSslCertificateEvent, product::InvalidCertificateIgnoredByUserEvent,
                  product::IncompatibleWebsiteExcludedEvent>();
}

}  // namespace host
