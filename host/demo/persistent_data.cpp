#include "product/persistent_data.h"

#include "host/demo/steps.h"

namespace demo {

void ShowPersistentData(host::ReferenceHost& host) {
    constexpr const char* kName = "Greeting";
    const ozra::string_t written = "hello from the reference host";
    OZRA_CHECK_RESULT(host.Create<product::IPersistentData>(product::clsid::kPersistentData)->SetField(kName, written));
    Say() << "Wrote the field \"" << kName << "\".\n";

    ozra::variant_t read;
    OZRA_CHECK_RESULT(host.Create<product::IPersistentData>(product::clsid::kPersistentData)->GetField(kName, &read));
    OZRA_CHECK(read.get<ozra::string_t>() == written);
    Say() << "A new object read it back: \"" << read.get<ozra::string_t>().view() << "\".\n";
}

}  // namespace demo
