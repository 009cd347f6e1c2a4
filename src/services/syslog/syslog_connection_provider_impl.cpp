#include "services/syslog/syslog_connection_provider_impl.h"

#include "services/syslog/syslog_connection.h"

namespace product::bl::reporting {

ozra::result_t SyslogConnectionProvider::CreateConnection(ozra::ITracer* connectionTracer,
                                                          ozra::intrusive_ptr<ISyslogConnection>* connection) try {
    if (!OZRA_TRACE_IF_FALSE(Tracer(), connectionTracer) || !connection) {
        return ozra::eInvalidArgument;
    }
    *connection = ozra::MakeObject<SyslogConnection>(connectionTracer);
    return ozra::sOk;
} catch (...) {
    return ozra::ManageException(Tracer(), "product::bl::reporting::SyslogConnectionProvider::CreateConnection: ");
}

}  // namespace product::bl::reporting
