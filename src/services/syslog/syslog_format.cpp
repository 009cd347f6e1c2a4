#include "services/syslog/syslog_format.h"

#include <algorithm>

#include "ozra/exception.h"
#include "platform/datetime.h"

namespace product::bl::reporting {
namespace {

void FormatSyslogTimestamp(uint64_t time, ozra::string_t& line) {
    // The general writer has a text for the invalid time, which no server would parse.
    OZRA_CHECK_RESULT(time != ozra::datetime::kInvalidTime ? ozra::sOk : ozra::eInvalidArgument);
    ozra::datetime::FormatIso8601(line, time);
}

}  // namespace

void FormatSyslogMessage(const SyslogMessage& message, SyslogProtocol protocol, ozra::string_t& line) {
    constexpr uint32_t kSeverities = 8;
    line.clear();
    ozra::text::TextWriter(line) << '<' << static_cast<int32_t>(message.facility * kSeverities + message.severity)
                                 << ">1 ";
    FormatSyslogTimestamp(message.timestamp, line);
    for (const ozra::string_t* field :
         {&message.hostname, &message.appName, &message.procId, &message.msgId, &message.structuredData}) {
        line += ' ';
        line += field->empty() ? "-" : field->view();
    }
    line += ' ';
    line += message.message;
    if (protocol == SyslogProtocol::kTcp) {
        std::replace(line.begin(), line.end(), '\n', ' ');
    }
    line += '\n';
}

}  // namespace product::bl::reporting
