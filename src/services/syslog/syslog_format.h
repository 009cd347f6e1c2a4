#pragma once

#include "product/system/syslog.h"

namespace product::bl::reporting {

/// Replaces `line` by the message's RFC 5424 form and a line feed. Throws for a timestamp without a calendar form.
void FormatSyslogMessage(const SyslogMessage& message, SyslogProtocol protocol, ozra::string_t& line);

}  // namespace product::bl::reporting
