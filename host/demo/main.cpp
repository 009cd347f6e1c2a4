#include <cstdlib>

#include "host/demo/steps.h"

namespace {

struct Step {
    const char* title;
    void (*run)(host::ReferenceHost&);
};

constexpr Step kSteps[] = {
    {"Persistent data", demo::ShowPersistentData},
    {"Identity", demo::ShowIdentity},
    {"Task control", demo::ShowTaskControl},
    {"Events and reports", demo::ShowEvents},
    {"Alert pages", demo::ShowAlertPages},
    {"Certificate verdicts", demo::ShowCertificateVerdicts},
    {"Syslog", demo::ShowSyslog},
    {"Keyring", demo::ShowKeyring},
    {"Watchdog", demo::ShowWatchdog},
    {"User-interface link", demo::ShowUiLink},
};

std::string Describe(const std::exception& error) {
    const auto* described = dynamic_cast<const ozra::Exception*>(&error);
    return described ? std::string(ozra::text::ToUtf8(described->FormatWithLocation()).view()) : error.what();
}

int Run(bool showTrace) {
    host::ReferenceHost host;
    std::cout << "Loaded hx_services.dll.\n";

    for (const Step& step : kSteps) {
        std::cout << '\n' << step.title << '\n';
        try {
            step.run(host);
        } catch (const std::exception& error) {
            std::cerr << "FAILED: " << step.title << ": " << Describe(error) << "\nThe module's trace:\n"
                      << host.tracer().Text();
            return EXIT_FAILURE;
        }
        if (showTrace) {
            std::cout << host.tracer().Text();
        }
        host.tracer().Clear();
    }

    const std::vector<std::string> left = host.Shutdown();
    for (const std::string& line : left) {
        std::cerr << "FAILED: " << line << ".\n";
    }
    if (!left.empty()) {
        return EXIT_FAILURE;
    }
    std::cout << "\nReleased everything; the module agreed and was unloaded.\n";
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) try {
    if (argc == 4 && std::string_view(argv[1]) == "--ui-client") {
        return demo::PlayUiClient(argv[2], argv[3]);
    }
    const bool showTrace = argc == 2 && std::string_view(argv[1]) == "--trace";
    if (argc > 1 && !showTrace) {
        std::cerr << "usage: hx_host [--trace]\n";
        return EXIT_FAILURE;
    }
    return Run(showTrace);
} catch (const std::exception& error) {
    std::cerr << "FAILED: " << Describe(error) << '\n';
    return EXIT_FAILURE;
}
