/*
 * Sets up the module's page providers with sample templates and pairs each page with a function
 * that requests it for a Visit. The Create functions near the end pass a configuration to
 * CreateConfigured, which returns the wanted interface of a new provider. The page functions make
 * such a provider on each call, add the parameters and return the operation's result code. A
 * provider that can't be set up shows as an exception instead.
 */
#include "host/web/sample_pages.h"

#include "host/web/traffic.h"

namespace host {
namespace {

using namespace product;
using ozra::result_t;
using ozra::string_t;

constexpr SslResult kUntrustedRoot = 0x80020003;
constexpr SslResult kCustomRoot = 0x80080004;
constexpr const char* kDate = "5 March 2024, 09:41";

PageSources Sources() {
    return {{u"alert_pages"}, {u"pages", u"fragments", u"styles", u"images"}};
}

// The object must offer both interfaces: Construct to receive the configuration and Pages to be
// handed back. Configuration comes first, so no caller gets a provider that is not set up; a
// failure code from it is thrown as CheckResultFailedException.
template <class Pages, class Construct, class Config>
ozra::intrusive_ptr<Pages> CreateConfigured(ReferenceHost& host, ozra::clsid_t clsid, const Config& config) {
    const auto provider = host.Create<Construct>(clsid);
    OZRA_CHECK_RESULT(provider->Construct(config));
    return ozra::query_interface_cast<Pages>(provider.get());
}

// Both link parameters get actionUrl, so a page can't show which of the two it used.
InvalidCertificatePageParams CertificateParams(const Visit& visit, SslResult result) {
    return {result, visit.url, visit.actionUrl, visit.actionUrl};
}

// Passes views of the visit's strings, so the visit must stay alive while the result is in use.
WmufParams Site(const Visit& visit) {
    return {visit.url.view(), visit.actionUrl.view()};
}

// kOperation is a member pointer, which std::invoke calls through the smart pointer. That
// temporary lives until the call has returned and so keeps the provider alive while the page is
// written.
template <auto kOperation>
result_t CertificatePage(ReferenceHost& host, const Visit& visit, string_t* page) {
    return std::invoke(kOperation, CreateCertificatePages(host), CertificateParams(visit, kUntrustedRoot), page);
}

result_t CloudControlPage(ReferenceHost& host, const Visit& visit, string_t* page) {
    return CreateCloudControlPage(host)->GetDenyPage(visit.cloudGroupName, visit.cloudServiceName, {{}, visit.url},
                                                     page);
}

/// The deny page's complaint link is a mail; the others have a form.
template <auto kOperation, bool kComplaintForm>
result_t RulePage(ReferenceHost& host, const Visit& visit, string_t* page) {
    // Designated initialisers must follow the order in which the members are declared. The three
    // continue links all lead to actionUrl.
    const WebControlRuleInfo rule = {.name = u"Office hours",
                                     .complaintUrl = kComplaintForm ? visit.actionUrl : "",
                                     .contentCategories = {12, 34},
                                     .formatCategories = {},
                                     .continuePageUrl = visit.actionUrl,
                                     .continueSiteUrl = visit.actionUrl,
                                     .continueDomainUrl = visit.actionUrl};
    // The %NAME% variables and the [url] markup are passed on unexpanded. The request, the rule
    // and the user name go into the same call as separate arguments.
    const WebControlMessages messages = {
        .warning = u"This site may not be needed for your work, %USER_NAME%. Your visit will be recorded.",
        .deny =
            u"This site is not available during office hours.\r\n"
            u"See the [url=https://intranet.example.org/rules]rules for web use[/url].",
        .complaintBody = u"Please let %USER_NAME% open %CANONIC_REQUEST_URL%, which the rule \"%RULE%\" blocks.",
        .complaintAddress = u"helpdesk@example.org",
        .complaintSubject = u"Access request"};
    // The RequestUrl is a temporary, so the raw pointer from get() is valid only until this
    // statement ends.
    return std::invoke(kOperation, CreateWebControlPages(host), ozra::MakeObject<RequestUrl>(visit.url).get(), rule,
                       messages, visit.userName, kDate, page);
}

// The visit is unused, but the parameter must stay for the function to fit SamplePage::build.
result_t ComplaintResultPage(ReferenceHost& host, const Visit& /*visit*/, string_t* page) {
    return CreateWebControlPages(host)->GetComplaintResultPage({.sent = true}, nullptr, kDate, page);
}

// Only kResult tells untrusted_site from custom_root; the operation and the visit's data are the
// same.
template <SslResult kResult>
result_t CertificateStub(ReferenceHost& host, const Visit& visit, string_t* page) {
    return CreateTrafficPages<IInvalidCertificateWebAlertStub>(host)->GetWebAlertStub(CertificateParams(visit, kResult),
                                                                                      page);
}

result_t PhishingStub(ReferenceHost& host, const Visit& visit, string_t* page) {
    return CreateTrafficPages<IAntiPhishingAlertStub>(host)->GetAntiPhishingStub(
        {visit.url.view(), visit.actionUrl.view(), {}, PhishingSource::kHeuristic}, page);
}

// Serves the stubs that need just the two addresses: police, gaming_fraud and private_cloud differ
// only in the operation.
template <auto kOperation>
result_t SiteStub(ReferenceHost& host, const Visit& visit, string_t* page) {
    return std::invoke(kOperation, CreateTrafficPages<IWmufAlertStub>(host), Site(visit), page);
}

result_t HarmfulSiteStub(ReferenceHost& host, const Visit& visit, string_t* page) {
    return CreateTrafficPages<IWmufAlertStub>(host)->GetWmufHarmfulStub({Site(visit), {}, kAdwareCategory}, page);
}

result_t MaliciousSiteStub(ReferenceHost& host, const Visit& visit, string_t* page) {
    return CreateTrafficPages<IWmufAlertStub>(host)->GetWmufAntiMalwareStub({Site(visit), {}, WmufSource::kCloud},
                                                                            page);
}

// Only the danger flag changes between the two uses. With the default visit, unwanted_program
// therefore also names Trojan.Win32.Sample.a.
template <bool kHighDanger>
result_t MalwareStub(ReferenceHost& host, const Visit& visit, string_t* page) {
    return CreateTrafficPages<IAntiMalwareAlertStub>(host)->GetAntiMalwareStub(
        {{}, visit.url.view(), visit.actionUrl.view(), visit.threatName.view(), kHighDanger}, page);
}

// A plain function pointer carries no extra arguments, so variants are fixed as template
// arguments: MalwareStub<true> and MalwareStub<false> are two functions with one signature. A new
// page needs a row here to appear in SamplePages.
constexpr SamplePage kSamplePages[] = {
    {"certificate_deny", CertificatePage<&IInvalidCertificatePages::GetDenyPage>},
    {"certificate_warning", CertificatePage<&IInvalidCertificatePages::GetWarningPage>},
    {"cloud_control", CloudControlPage},
    {"web_control_deny", RulePage<&IWebControlPages::GetDenyPage, false>},
    {"web_control_warning", RulePage<&IWebControlPages::GetWarningPage, true>},
    {"web_control_complaint", RulePage<&IWebControlPages::GetComplaintPage, true>},
    {"web_control_complaint_result", ComplaintResultPage},
    {"untrusted_site", CertificateStub<kUntrustedRoot>},
    {"custom_root", CertificateStub<kCustomRoot>},
    {"phishing", PhishingStub},
    {"police", SiteStub<&IWmufAlertStub::GetWmufPoliceStub>},
    {"gaming_fraud", SiteStub<&IWmufAlertStub::GetWmufWargamingStub>},
    {"private_cloud", SiteStub<&IWmufAlertStub::GetWmufLokusStub>},
    {"harmful_site", HarmfulSiteStub},
    {"malicious_site", MaliciousSiteStub},
    {"malware", MalwareStub<true>},
    {"unwanted_program", MalwareStub<false>},
};

}  // namespace

ozra::intrusive_ptr<IInvalidCertificatePages> CreateCertificatePages(ReferenceHost& host) {
    return CreateConfigured<IInvalidCertificatePages, IInvalidCertificatePagesConstruct>(
        host, clsid::kInvalidCertificatePageProvider,
        InvalidCertificatePageConfig{
            Sources(), {u"certificate_deny.html", u"certificate"}, {u"certificate_warning.html", u"certificate"}});
}

ozra::intrusive_ptr<ICloudControlDenyPage> CreateCloudControlPage(ReferenceHost& host) {
    return CreateConfigured<ICloudControlDenyPage, ICloudControlDenyPageConstruct>(
        host, clsid::kCloudControlDenyPageProvider,
        CloudControlPageConfig{Sources(), {u"cloud_control.html", u"cloud_control"}});
}

// The pairs are matched to the configuration's members by position. Swapping two would still
// compile but give a page another page's template.
ozra::intrusive_ptr<IWebControlPages> CreateWebControlPages(ReferenceHost& host) {
    return CreateConfigured<IWebControlPages, IWebControlPagesConstruct>(
        host, clsid::kWcHtmlStubProvider,
        WebControlPageConfig{Sources(),
                             {u"rule_deny.html", u"rule_deny"},
                             {u"rule_warning.html", u"rule_warning"},
                             {u"complaint.html", u"complaint"},
                             {u"complaint_result.html", u"complaint"}});
}

// Returns the root interface because one provider answers for several stub interfaces; the
// template overload in the header queries the one wanted. Entries go by position here too, and
// some share a template: blocked_site.html serves three, told apart by gaming_fraud, private_cloud
// and police.
ozra::intrusive_ptr<ozra::IObject> CreateTrafficPages(ReferenceHost& host) {
    return CreateConfigured<ozra::IObject, IWebAlertStubConstruct>(
        host, clsid::kTrafficProcessingHtmlProvider,
        WebAlertStubConfig{Sources(),
                           {u"untrusted_site.html", u"certificate"},
                           {u"phishing.html", u"phishing"},
                           {u"malicious_site.html", u"malicious_site"},
                           {u"harmful_site.html", u"harmful_site"},
                           {u"blocked_site.html", u"gaming_fraud"},
                           {u"blocked_site.html", u"private_cloud"},
                           {u"blocked_site.html", u"police"},
                           {u"download.html", u"malware"},
                           {u"download.html", u"unwanted_program"}});
}

// The span refers to a static array, so it stays valid after the call.
std::span<const SamplePage> SamplePages() noexcept {
    return kSamplePages;
}

}  // namespace host
