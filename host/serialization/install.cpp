#include "host/installers.h"
#include "host/reference_host.h"
#include "host/serialization/json_serializer.h"
#include "host/serialization/xml_serializer.h"

namespace host {

void InstallSerialization(ReferenceHost& host) {
    host.Add<JsonSerializer>(host.metaInfo());
    host.Add<XmlSerializer>(host.metaInfo());
}

}  // namespace host
