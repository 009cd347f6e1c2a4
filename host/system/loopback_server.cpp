/*
 * Receives syslog records on a loopback port, over TCP or UDP. The constructor binds the socket
 * and notes the port as text; `Receive` and `DropClient` reach the sender through `Peer`, which
 * accepts a TCP client only when one is first needed.
 */
#include "host/system/loopback_server.h"

#include <winsock2.h>

#include "ozra/exception.h"

namespace host {
namespace {

void AwaitInput(SOCKET socket) {
    fd_set readable = {1, {socket}};
    timeval limit = {20, 0};
    // Windows ignores the first argument. Both a wait of 20 seconds without input and a failed
    // `select` end in `eTimeout`.
    OZRA_CHECK_RESULT(::select(0, &readable, nullptr, nullptr, &limit) == 1 ? ozra::sOk : ozra::eTimeout);
}

}  // namespace

bool LoopbackServer::SocketTraits::Close(Handle socket) noexcept {
    return ::closesocket(socket) == 0;
}

LoopbackServer::LoopbackServer(product::bl::reporting::SyslogProtocol protocol)
    : tcp_(protocol == product::bl::reporting::SyslogProtocol::kTcp) {
    WSADATA data;
    OZRA_CHECK(::WSAStartup(MAKEWORD(2, 2), &data) == 0);
    socket_.reset(::socket(AF_INET, tcp_ ? SOCK_STREAM : SOCK_DGRAM, 0));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    int size = sizeof(address);
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    // The port was left at 0, so the system picks a free one, and `getsockname` reads it back.
    OZRA_CHECK_SYSTEM(socket_ && ::bind(socket_.get(), generic, size) == 0 &&
                      ::getsockname(socket_.get(), generic, &size) == 0);
    OZRA_CHECK_SYSTEM(!tcp_ || ::listen(socket_.get(), 1) == 0);
    ozra::text::TextWriter(port_) << ::ntohs(address.sin_port);
}

LoopbackServer::~LoopbackServer() {
    // The sockets have to be closed before Winsock is shut down.
    client_.reset();
    socket_.reset();
    ::WSACleanup();
}

const LoopbackServer::Socket& LoopbackServer::Peer() {
    if (tcp_ && !client_) {
        AwaitInput(socket_.get());
        client_.reset(::accept(socket_.get(), nullptr, nullptr));
    }
    return tcp_ ? client_ : socket_;
}

std::string LoopbackServer::Receive() {
    // TCP may deliver half a record or several at once, so the rest waits in `pending_`: "a\nb"
    // returns "a\n" and keeps "b". Over UDP one datagram is one record.
    while (tcp_ ? pending_.find('\n') == std::string::npos : pending_.empty()) {
        AwaitInput(Peer().get());
        char buffer[4096];
        const int size = ::recv(Peer().get(), buffer, sizeof(buffer), 0);
        // Zero means that the client closed the connection before its record was complete.
        OZRA_CHECK_SYSTEM(size > 0);
        pending_.append(buffer, size);
    }
    std::string record = pending_.substr(0, tcp_ ? pending_.find('\n') + 1 : pending_.size());
    pending_.erase(0, record.size());
    return record;
}

void LoopbackServer::DropClient() {
    // Lingering for zero seconds makes the close reset the connection instead of ending it in
    // order.
    const linger abort = {1, 0};
    ::setsockopt(Peer().get(), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof(abort));
    client_.reset();
    // Otherwise the start of a cut-off record would be joined to the next client's data.
    pending_.clear();
}

}  // namespace host
