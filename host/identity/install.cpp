/*
 * Prepares the host's identity area: environment values, a MachineFacts service with its default
 * answers, and the field descriptions for the saved principal cache that is registered here. The
 * machine id provider itself comes from the module.
 */
#include "host/identity/machine_facts.h"
#include "host/installers.h"
#include "host/reference_host.h"
#include "host/serialization/xml_serializer.h"
#include "product/identity/virtual_machine.h"
#include "product/principal_resolver.h"

OZRA_DESCRIBE(product::PrincipalCacheEntry, "PrincipalCacheEntry", OZRA_FIELD("name", name),
              OZRA_FIELD("principalId", principalId), OZRA_FIELD("type", type), OZRA_FIELD("timestamp", timestamp));
OZRA_DESCRIBE(product::SavedPrincipalCache, "SavedPrincipalCache", OZRA_FIELD("entries", entries));

namespace host {

void InstallIdentity(ReferenceHost& host) {
    host.environment().Set(u"ProductType", u"ZMT");
    host.environment().Set(u"PCID", u"{3F2A9C41-7B05-4D6E-8A13-C94E50B7D286}");
    // GetUniqueId answers ozra::eNotReady while the uniqueId member is empty.
    host.Add<MachineFacts>();
    host.metaInfo().Register<product::SavedPrincipalCache>();
    host.ServeFromModule<product::IMachineIdProvider>(product::clsid::kCurrentDevice);
}

}  // namespace host
