#pragma once

#include "ozra/object/object.h"
#include "product/system/syslog.h"

namespace product::bl::reporting {

class SyslogConnectionProvider : public ozra::Implements<ISyslogConnectionProvider>, public ozra::ServiceLocatorHolder {
public:
    explicit SyslogConnectionProvider(ozra::IServiceLocator* locator) : ServiceLocatorHolder(locator) {}

    ozra::result_t OZRA_CALL CreateConnection(ozra::ITracer* connectionTracer,
                                              ozra::intrusive_ptr<ISyslogConnection>* connection) override;
};

}  // namespace product::bl::reporting
