#include <filesystem>
#include <fstream>

#include "host/demo/steps.h"
#include "host/events/process_monitor.h"
#include "host/events/report_service.h"
#include "host/tessel/tessel.h"
#include "host/web/sample_pages.h"
#include "host/web/traffic.h"
#include "product/web/traffic_monitor_settings.h"

namespace demo {

void ShowAlertPages(host::ReferenceHost& host) {
    const std::filesystem::path folder = std::filesystem::path(host::ProgramFolder()).parent_path() / "pages";
    std::filesystem::create_directories(folder);
    for (const host::SamplePage& sample : host::SamplePages()) {
        ozra::string_t page;
        OZRA_CHECK_RESULT(sample.build(host, {}, &page));
        std::ofstream file(folder / (sample.name + std::string(".html")), std::ios::binary);
        OZRA_CHECK(file << page.view() << std::flush);
    }
    Say() << "Wrote " << host::SamplePages().size() << " pages to " << folder.string() << "; open them in a browser.\n";
}

void ShowCertificateVerdicts(host::ReferenceHost& host) {
    using namespace product;
    constexpr uint32_t kBrowser = 5200;
    constexpr uint32_t kMailClient = 5204;
    constexpr uint32_t kSession = 1;
    auto& monitor = host.Get<host::ProcessMonitor>();
    monitor.LogOn(kSession, {u"m.keller", u"OFFICE"});
    monitor.AddProcess({.pid = kBrowser, .info = {u"C:\\Apps\\browser.exe", u"", u"", kSession}});
    monitor.AddProcess({.pid = kMailClient, .info = {u"C:\\Apps\\mail.exe", u"", u"", kSession}});
    host.Get<host::Tessel>().SetTaskSettings(kTrafficMonitorSection, TrafficMonitorSettings());
    auto& reports = host.Get<host::ReportWriter>();
    reports.Take();

    const auto resolver = host.Create<IInvalidCertificateResolver>(clsid::kInvalidCertificateResolver);
    const auto certificate = ozra::MakeObject<host::ServerCertificate>("expired.example.com", 0x80040001);
    const auto isAllowed = [&](uint32_t pid) {
        auto verdict = InvalidCertificateVerdict::kBan;
        OZRA_CHECK_RESULT(
            resolver->Resolve(ozra::MakeObject<host::Connection>(pid).get(), certificate.get(), &verdict));
        return verdict == InvalidCertificateVerdict::kAllow;
    };
    OZRA_CHECK(!isAllowed(kBrowser));
    Say() << "A browser met an expired certificate and was stopped, so that it can show the alert page.\n";
    OZRA_CHECK(isAllowed(kMailClient) && isAllowed(kMailClient) && reports.Take().size() == 1);
    Say() << "The settings let a mail client connect twice, which gave one report.\n";
}

}  // namespace demo
