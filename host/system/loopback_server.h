#pragma once

#include <string>

#include "ozra/system/scoped_handle.h"
#include "product/system/syslog.h"

namespace host {

/// A syslog server on a free loopback port, for one client at a time. A wait of 20 seconds throws.
class LoopbackServer {
public:
    explicit LoopbackServer(product::bl::reporting::SyslogProtocol protocol);
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;
    ~LoopbackServer();

    static constexpr const char16_t* kAddress = u"127.0.0.1";
    const ozra::wstring_t& Port() const noexcept { return port_; }

    /// The next datagram, or the client's next line with its line feed.
    std::string Receive();
    /// Ends the client's connection at once.
    void DropClient();

private:
    struct SocketTraits {
        using Handle = UINT_PTR;
        static Handle Invalid() noexcept { return ~Handle{0}; }
        static bool Close(Handle socket) noexcept;
    };
    using Socket = ozra::UniqueHandle<SocketTraits>;

    const Socket& Peer();

    const bool tcp_;
    Socket socket_;
    Socket client_;
    ozra::wstring_t port_;
    std::string pending_;
};

}  // namespace host
