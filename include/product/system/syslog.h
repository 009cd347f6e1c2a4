#pragma once

#include "ozra/trace/tracer.h"
#include "ozra/types/string.h"

namespace product::bl::reporting {

enum class SyslogProtocol : uint32_t { kTcp, kUdp };

/// The fields of an RFC 5424 message. Texts are sent byte for byte; an empty header field is sent as "-".
struct SyslogMessage {
    uint32_t facility = 0;
    uint32_t severity = 0;
    uint64_t timestamp = 0;  ///< UTC file time.
    ozra::string_t hostname;
    ozra::string_t appName;
    ozra::string_t procId;
    ozra::string_t msgId;
    ozra::string_t structuredData;  ///< Already in its final form.
    ozra::string_t message;
};
static_assert(sizeof(SyslogMessage) == 208 && offsetof(SyslogMessage, hostname) == 16);

/// For one thread at a time. `Connect` while open and `Send` while closed give `eInvalidOperation`.
struct ISyslogConnection : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x6fa5cb5f;

    virtual bool OZRA_CALL IsOpened() = 0;
    virtual bool OZRA_CALL IsClosed() = 0;
    /// Tries each address of the server in turn. `port` is a number or a service name.
    virtual ozra::result_t OZRA_CALL Connect(SyslogProtocol protocol, const ozra::wstring_t& server,
                                             const ozra::wstring_t& port) = 0;
    /// Sends one line. Over TCP, where a line feed ends a record, one inside a field is sent as a space.
    /// After a failure the connection is still open: close it and connect again.
    virtual ozra::result_t OZRA_CALL Send(const SyslogMessage& message) = 0;
    /// `sFalse` when it was closed already.
    virtual ozra::result_t OZRA_CALL Close() = 0;
};

struct ISyslogConnectionProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x7b1d5b10;

    /// A new, closed connection that traces to `connectionTracer`. What `connection` held before is released.
    virtual ozra::result_t OZRA_CALL CreateConnection(ozra::ITracer* connectionTracer,
                                                      ozra::intrusive_ptr<ISyslogConnection>* connection) = 0;
};

}  // namespace product::bl::reporting
