#include "host/demo/steps.h"
#include "host/storage/registry_storage.h"
#include "platform/guid.h"
#include "product/identity/product_information.h"
#include "product/identity/sensor_id.h"
#include "product/principal_resolver.h"

// After the project's wrapper of the Windows header.
#include <sddl.h>

namespace demo {

void ShowIdentity(host::ReferenceHost& host) {
    const auto information = host.Create<product::IProductInformation>(product::clsid::kProductInformation);
    product::ProductVersion version;
    ozra::string_t type;
    ozra::guid_t pcid;
    OZRA_CHECK_RESULT(information->GetVersion(&version));
    OZRA_CHECK_RESULT(information->GetProductType(&type));
    OZRA_CHECK_RESULT(information->GetPCID(&pcid));
    Say() << "The product is of type \"" << type.view() << "\", version " << version.major << '.' << version.minor
          << '.' << version.build << '.' << version.revision << ", on computer "
          << ozra::text::GuidToString(pcid).view() << ".\n";

    // The last resort, for firmware without a UUID, is a record that the scratch registry does not have.
    host::SetRegistryValue(R"(HKLM\SAM\SAM\Domains\Account)", "V", ozra::bytes_t(16, 1));
    ozra::guid_t sensorId;
    OZRA_CHECK_RESULT(host.Create<product::xdr::sensor_id::ISensorIdProvider>(product::clsid::kSensorIdProvider)
                          ->GetSensorId(&sensorId));
    Say() << "This machine's sensor id is " << ozra::text::GuidToString(sensorId).view() << ".\n";

    ozra::bytes_t sid;
    ozra::ScopedLocalMemory<char> sidText;
    OZRA_CHECK(host.Create<product::IPrincipalResolver>(product::clsid::kPrincipalResolver)
                   ->Resolve(u"NT AUTHORITY\\SYSTEM", &sid) == ozra::sOk);
    OZRA_CHECK_SYSTEM(::ConvertSidToStringSidA(sid.data(), sidText.Ref()));
    Say() << "The account NT AUTHORITY\\SYSTEM resolves to " << sidText.get() << ".\n";
}

}  // namespace demo
