#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <functional>

#include "ozra/object/object.h"
#include "product/system/syslog.h"

namespace product::bl::reporting {

/// The socket calls whose rarer answers cannot be had from a real network on demand, and the start and the end of
/// Winsock, which nothing else counts.
struct SocketCalls {
    std::function<int(WORD version, WSADATA* data)> startup = ::WSAStartup;
    std::function<int()> cleanup = ::WSACleanup;
    std::function<int(PCWSTR server, PCWSTR port, const ADDRINFOW* hints, PADDRINFOW* addresses)> resolve =
        ::GetAddrInfoW;
    std::function<void(PADDRINFOW addresses)> freeAddresses = ::FreeAddrInfoW;
    std::function<int(SOCKET socket, const char* data, int size, int flags)> send = ::send;
};

class SyslogConnection : public ozra::Implements<ISyslogConnection> {
public:
    explicit SyslogConnection(ozra::ITracer* connectionTracer, const SocketCalls& calls = {}) noexcept
        : tracer_(connectionTracer), calls_(calls) {}
    ~SyslogConnection();

    bool OZRA_CALL IsOpened() final { return socket_ != INVALID_SOCKET; }
    bool OZRA_CALL IsClosed() final { return !IsOpened(); }
    ozra::result_t OZRA_CALL Connect(SyslogProtocol protocol, const ozra::wstring_t& server,
                                     const ozra::wstring_t& port) override;
    ozra::result_t OZRA_CALL Send(const SyslogMessage& message) override;
    ozra::result_t OZRA_CALL Close() final;

private:
    // These return a socket error.
    int StartWinsock();
    int ConnectToAny(const ozra::wstring_t& server, const ozra::wstring_t& port);
    int ConnectTo(const ADDRINFOW& address);
    int ReportSocketError(const char* function) const;

    const ozra::intrusive_ptr<ozra::ITracer> tracer_;
    const SocketCalls calls_;
    bool winsockStarted_ = false;
    SOCKET socket_ = INVALID_SOCKET;
    SyslogProtocol protocol_ = SyslogProtocol::kTcp;
    ozra::string_t line_;  ///< Kept between messages for its memory.
};

}  // namespace product::bl::reporting
