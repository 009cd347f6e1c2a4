#include "host/demo/steps.h"
#include "host/system/loopback_server.h"
#include "platform/datetime.h"

namespace demo {

void ShowSyslog(host::ReferenceHost& host) {
    using namespace product::bl::reporting;
    host::LoopbackServer server(SyslogProtocol::kTcp);
    ozra::intrusive_ptr<ISyslogConnection> connection;
    OZRA_CHECK_RESULT(host.Create<ISyslogConnectionProvider>(product::clsid::kSyslogConnectionProvider)
                          ->CreateConnection(&host.tracer(), &connection));
    OZRA_CHECK_RESULT(connection->Connect(SyslogProtocol::kTcp, host::LoopbackServer::kAddress, server.Port()));
    OZRA_CHECK_RESULT(
        connection->Send({1, 5, ozra::datetime::Now(), "pc1", "hx_host", "", "demo", "", "Protection is on"}));
    Say() << "A listener on the loopback address received: " << server.Receive();
}

}  // namespace demo
