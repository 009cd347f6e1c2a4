#include "services/syslog/syslog_connection.h"

#include "ozra/types/variant.h"
#include "services/syslog/syslog_format.h"

namespace product::bl::reporting {
namespace {

using namespace ozra;

result_t MapSocketError(int error) noexcept {
    switch (error) {
        case WSA_NOT_ENOUGH_MEMORY:
            return eOutOfMemory;
        case WSAEINTR:
            return eCancelled;
        case WSAEACCES:
            return eAccessDenied;
        case WSAEINVAL:
            return eInvalidArgument;
        case WSAEWOULDBLOCK:
        case WSAEINPROGRESS:
        case WSAEALREADY:
            return eNotReady;
        case WSAETIMEDOUT:
            return eTimeout;
        case WSANOTINITIALISED:
            return eInvalidState;
        default:
            return ResultFromWin32Error(error);
    }
}

ADDRINFOW HintsFor(SyslogProtocol protocol) {
    const bool tcp = protocol == SyslogProtocol::kTcp;
    OZRA_CHECK_RESULT(tcp || protocol == SyslogProtocol::kUdp ? sOk : eNotFound);
    ADDRINFOW hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = tcp ? SOCK_STREAM : SOCK_DGRAM;
    hints.ai_protocol = tcp ? IPPROTO_TCP : IPPROTO_UDP;
    return hints;
}

}  // namespace

SyslogConnection::~SyslogConnection() {
    try {
        Close();
        if (std::exchange(winsockStarted_, false)) {
            const int result = calls_.cleanup();
            OZRA_TRACE(tracer_, kDetail) << "WSA cleanup result: " << result;
        }
    } catch (...) {
        ManageException(tracer_.get(),
                        "product::bl::reporting::`anonymous-namespace'::SyslogConnection::~SyslogConnection: ");
    }
}

result_t SyslogConnection::Connect(SyslogProtocol protocol, const wstring_t& server, const wstring_t& port) try {
    if (!OZRA_TRACE_IF_FALSE(tracer_, IsClosed())) {
        return eInvalidOperation;
    }
    if (!OZRA_TRACE_IF_FALSE(tracer_, !server.empty()) || !OZRA_TRACE_IF_FALSE(tracer_, !port.empty())) {
        return eInvalidArgument;
    }
    OZRA_RETURN_IF_FAILED(MapSocketError(StartWinsock()));

    OZRA_TRACE(tracer_, kDetail) << "Connecting to syslog server " << server << ":" << port;
    protocol_ = protocol;
    const int error = ConnectToAny(server, port);
    if (IsOpened()) {
        OZRA_TRACE(tracer_, kFlow) << "Connected to syslog server " << server << ":" << port;
    } else {
        OZRA_TRACE(tracer_, kError) << "Failed to connect to syslog server " << server << ":" << port
                                    << " error=" << error;
    }
    return MapSocketError(error);
} catch (const std::exception&) {
    return ManageException(tracer_.get());
}

result_t SyslogConnection::Send(const SyslogMessage& message) try {
    if (!OZRA_TRACE_IF_FALSE(tracer_, IsOpened())) {
        return eInvalidOperation;
    }
    FormatSyslogMessage(message, protocol_, line_);
    OZRA_TRACE(tracer_, kDetail) << "Sending Syslog message: " << line_;
    for (std::string_view rest = line_; !rest.empty();) {
        const int sent = calls_.send(socket_, rest.data(), static_cast<int>(std::min<size_t>(rest.size(), INT_MAX)), 0);
        if (sent == SOCKET_ERROR) {
            return MapSocketError(ReportSocketError("send"));
        }
        rest.remove_prefix(sent);
    }
    return sOk;
} catch (const std::exception&) {
    return ManageException(tracer_.get());
}

result_t SyslogConnection::Close() {
    if (IsClosed()) {
        return sFalse;
    }
    OZRA_TRACE(tracer_, kFlow) << "Closing connection to syslog server";
    if (::closesocket(socket_) == SOCKET_ERROR) {
        return MapSocketError(ReportSocketError("closesocket"));
    }
    socket_ = INVALID_SOCKET;
    return sOk;
}

int SyslogConnection::StartWinsock() {
    WSADATA data;
    const int error = winsockStarted_ ? 0 : calls_.startup(MAKEWORD(2, 2), &data);
    winsockStarted_ = error == 0;
    if (error != 0) {
        OZRA_TRACE(tracer_, kError) << "Failed to initialize WSA with error " << error;
    }
    return error;
}

int SyslogConnection::ConnectToAny(const wstring_t& server, const wstring_t& port) {
    const ADDRINFOW hints = HintsFor(protocol_);
    ADDRINFOW* addresses = nullptr;
    if (calls_.resolve(AsWide(server.c_str()), AsWide(port.c_str()), &hints, &addresses) != 0) {
        return ReportSocketError("getaddrinfo");
    }
    const ScopeExitCall free([&] { calls_.freeAddresses(addresses); });
    int error = WSAHOST_NOT_FOUND;
    for (const ADDRINFOW* address = addresses; address && IsClosed(); address = address->ai_next) {
        error = ConnectTo(*address);
    }
    return error;
}

int SyslogConnection::ConnectTo(const ADDRINFOW& address) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(address.ai_addr);
    OZRA_TRACE(tracer_, kDetail) << "Attempting to create socket:"
                                 << " family=" << address.ai_family << " type=" << address.ai_socktype
                                 << " protocol=" << address.ai_protocol << " canonical=" << address.ai_canonname
                                 << " flags=" << address.ai_flags
                                 << " addr=" << variant_t(byte_range_t{bytes, bytes + address.ai_addrlen});
    socket_ = ::socket(address.ai_family, address.ai_socktype, address.ai_protocol);
    if (IsClosed()) {
        return ReportSocketError("socket");
    }

    const BOOL keepAlive = TRUE;
    int error = 0;
    if (::connect(socket_, address.ai_addr, static_cast<int>(address.ai_addrlen)) == SOCKET_ERROR) {
        error = ReportSocketError("connect");
    } else if (protocol_ == SyslogProtocol::kTcp &&
               ::setsockopt(socket_, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&keepAlive),
                            sizeof(keepAlive)) == SOCKET_ERROR) {
        error = ReportSocketError("setsockopt");
    }
    if (error != 0) {
        // Even one that will not close is no connection.
        Close();
        socket_ = INVALID_SOCKET;
    }
    return error;
}

int SyslogConnection::ReportSocketError(const char* function) const {
    const auto error = static_cast<int>(LastErrorOfFailure());
    OZRA_TRACE(tracer_, kDetail) << "Function '" << function << "' error " << error;
    return error;
}

}  // namespace product::bl::reporting
