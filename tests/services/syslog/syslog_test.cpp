/*
 * Checks the syslog connection over loopback sockets: the exact bytes sent, the codes for misuse
 * and socket errors, and the release of Winsock and handles. The fixture's connection comes from
 * the product's provider, and tests that need a failing, shortened or counted socket call build a
 * SyslogConnection on altered SocketCalls instead. A connection must be connected before a send
 * and closed before it connects again. The last test sends to a syslog server outside the process
 * and reads back what that server parsed.
 */
#include <fstream>

#include "host/system/loopback_server.h"
#include "services/syslog/syslog_connection.h"
#include "tests/support/handles.h"
#include "tests/support/host_test.h"
#include "tests/support/poll.h"

namespace {

using namespace ozra;
using namespace product::bl::reporting;
using enum SyslogProtocol;
using host::LoopbackServer;

// Counted like a FILETIME in steps of 100 nanoseconds since 1601, so 10000 steps make the
// millisecond that is the last digit sent.
constexpr uint64_t kTime = 133540960891230000;  // 2024-03-05 07:08:09.123
// The priority is the first number times 8 plus the second: 1 * 8 + 5 = 13. The empty fields after
// "app" are sent as "-", except the last, the message, which leaves a space before the line end.
const SyslogMessage kBare = {1, 5, kTime, "pc1", "app", "", "", "", ""};
constexpr const char* kBareLine = "<13>1 2024-03-05T07:08:09.123Z pc1 app - - - \n";

class Syslog : public test::HostTest {
protected:
    Syslog() {
        OZRA_CHECK_RESULT(Create<ISyslogConnectionProvider>(product::clsid::kSyslogConnectionProvider)
                              ->CreateConnection(&tracer(), &connection_));
    }

    result_t Connect(SyslogProtocol protocol, const wstring_t& port) {
        return connection_->Connect(protocol, LoopbackServer::kAddress, port);
    }

    intrusive_ptr<ISyslogConnection> connection_;
};

TEST_F(Syslog, SendsTheExactBytesAndNoForgedRecordOverTcp) {
    // The priority overflows 32 bits: 0x10000000 * 8 + 1 = 0x80000001, which is -2147483647 when
    // printed as signed.
    const SyslogMessage forging = {0x10000000, 1, kTime, "a\nb", "app", "7", "ID", "[x@1 k=\"v\"]", "one\r\n<13>1 two"};
    // Over TCP a line feed ends a record, so those inside fields become spaces and "<13>1 two"
    // cannot pass for a record of its own; the carriage return stays. A UDP datagram is one record
    // whatever it holds, so there the text goes out unchanged.
    const std::pair<SyslogProtocol, const char*> cases[] = {
        {kTcp, "<-2147483647>1 2024-03-05T07:08:09.123Z a b app 7 ID [x@1 k=\"v\"] one\r <13>1 two\n"},
        {kUdp, "<-2147483647>1 2024-03-05T07:08:09.123Z a\nb app 7 ID [x@1 k=\"v\"] one\r\n<13>1 two\n"},
    };
    for (const auto& [protocol, line] : cases) {
        LoopbackServer server(protocol);
        ASSERT_OK(Connect(protocol, server.Port()));
        ASSERT_OK(connection_->Send(forging));
        ASSERT_OK(connection_->Send(kBare));
        EXPECT_EQ(server.Receive(), line);
        // Receiving the second message next shows that the first arrived as exactly one record.
        EXPECT_EQ(server.Receive(), kBareLine);
        EXPECT_OK(connection_->Close());
    }
}

TEST_F(Syslog, MisuseGivesCodes) {
    const LoopbackServer server(kTcp);
    EXPECT_RESULT(connection_->Send(kBare), 0x80000073);
    // Closing what is not open is a success code, not an error.
    EXPECT_RESULT(connection_->Close(), sFalse);
    EXPECT_RESULT(Connect(kTcp, u""), eInvalidArgument);
    EXPECT_RESULT(Connect(SyslogProtocol{2}, server.Port()), eNotFound);
    EXPECT_TRUE(Failed(Connect(kTcp, u"no-such-service")));
    ASSERT_OK(Connect(kTcp, server.Port()));
    EXPECT_RESULT(Connect(kTcp, server.Port()), 0x80000073);
    // Both have the top bit set, which Windows does not accept in a FILETIME that it converts to a
    // date.
    for (const uint64_t time : {UINT64_MAX, UINT64_MAX - 1}) {
        SyslogMessage message = kBare;
        message.timestamp = time;
        EXPECT_RESULT(connection_->Send(message), eInvalidArgument);
    }

    intrusive_ptr<ISyslogConnection> untraced;
    EXPECT_RESULT(Create<ISyslogConnectionProvider>(product::clsid::kSyslogConnectionProvider)
                      ->CreateConnection(nullptr, &untraced),
                  eInvalidArgument);
    EXPECT_FALSE(untraced);
    EXPECT_TRUE(Traced(TraceLevel::kError, "connectionTracer"));
}

TEST_F(Syslog, AServerThatRefusesOrClosesGivesACodeAndTheConnectionLivesOn) {
    // The temporary server is gone at the end of the statement, so nothing listens on its port any
    // more.
    const wstring_t closedPort = LoopbackServer(kTcp).Port();
    EXPECT_RESULT(Connect(kTcp, closedPort), ResultFromWin32Error(WSAECONNREFUSED));
    EXPECT_TRUE(connection_->IsClosed());

    LoopbackServer server(kTcp);
    ASSERT_OK(Connect(kTcp, server.Port()));
    server.DropClient();
    result_t result = sOk;
    // The first sends after the peer has closed may still succeed, since TCP takes the bytes
    // before it learns that nobody wants them. Hence the repeated sending until one fails.
    test::PollUntil([&] { return Failed(result = connection_->Send(kBare)); });
    EXPECT_TRUE(Failed(result));
    // A failed send does not close the connection; the caller has to do so before it can connect
    // again.
    EXPECT_TRUE(connection_->IsOpened());

    EXPECT_OK(connection_->Close());
    ASSERT_OK(Connect(kTcp, server.Port()));
    ASSERT_OK(connection_->Send(kBare));
    EXPECT_EQ(server.Receive(), kBareLine);
}

TEST_F(Syslog, FallsBackToTheNextAddressAndFinishesPartialSends) {
    // The server comes first, so that it cannot be given the port that has just been closed.
    LoopbackServer server(kTcp);
    // Static because a lambda without captures cannot reach a local variable. It is assigned
    // separately so that a repeated run of the test in one process gets a fresh port.
    static wstring_t closedPort;
    closedPort = LoopbackServer(kTcp).Port();
    SocketCalls calls;
    // Joins two lookups into one list: the closed port's address first, the requested one behind
    // it. The first attempt is refused, so Connect succeeds only if it goes on to the second.
    calls.resolve = [](PCWSTR server, PCWSTR port, const ADDRINFOW* hints, PADDRINFOW* addresses) WINAPI -> int {
        OZRA_CHECK(::GetAddrInfoW(server, AsWide(closedPort.c_str()), hints, addresses) == 0);
        return ::GetAddrInfoW(server, port, hints, &(*addresses)->ai_next);
    };
    // Each half came from its own lookup and must be freed by its own call. Cutting the link first
    // keeps the second call from freeing the tail again.
    calls.freeAddresses = [](PADDRINFOW addresses) WINAPI {
        ::FreeAddrInfoW(std::exchange(addresses->ai_next, nullptr));
        ::FreeAddrInfoW(addresses);
    };
    // Takes at most 5 bytes a call, so the 46 bytes of the bare line need ten calls.
    calls.send = [](SOCKET socket, const char* data, int size, int flags)
                     WINAPI { return ::send(socket, data, std::min(size, 5), flags); };
    connection_ = MakeObject<SyslogConnection>(&tracer(), calls);

    ASSERT_OK(Connect(kTcp, server.Port()));
    // 10061 is WSAECONNREFUSED: the refused address is traced as a detail and is not what Connect
    // returns.
    EXPECT_TRUE(Traced(TraceLevel::kDetail, "Function 'connect' error 10061"));
    ASSERT_OK(connection_->Send(kBare));
    EXPECT_EQ(server.Receive(), kBareLine);
}

TEST_F(Syslog, MapsEachSocketErrorToItsCode) {
    // The name lookup is the first call that can fail with any socket error; the code that Connect returns for it is
    // the code of every later step too.
    static int error;
    SocketCalls calls;
    calls.resolve = [](PCWSTR, PCWSTR, const ADDRINFOW*, PADDRINFOW*) WINAPI -> int {
        ::WSASetLastError(error);
        return error;
    };
    connection_ = MakeObject<SyslogConnection>(&tracer(), calls);
    // Errors without a code of their own are wrapped as Win32 errors: 10061 is 0x274d, which gives
    // 0x8007274d. The last row would be 0x80070002 by that rule, but has its own code.
    const std::pair<int, result_t> rows[] = {
        {WSA_NOT_ENOUGH_MEMORY, 0x80000041},
        {WSAEINTR, 0x80000051},
        {WSAEACCES, 0x80000045},
        {WSAEINVAL, 0x80000046},
        {WSAEWOULDBLOCK, 0x80000063},
        {WSAEINPROGRESS, 0x80000063},
        {WSAEALREADY, 0x80000063},
        {WSAETIMEDOUT, 0x80000221},
        {WSANOTINITIALISED, 0x8000006a},
        {WSAECONNREFUSED, 0x8007274d},
        {WSAHOST_NOT_FOUND, 0x80072af9},
        {ERROR_FILE_NOT_FOUND, 0x80010102},
    };
    for (const auto& [socketError, code] : rows) {
        error = socketError;
        EXPECT_RESULT(Connect(kTcp, u"514"), code) << socketError;
        EXPECT_TRUE(connection_->IsClosed());
    }
}

// Each connection that started Winsock ends it once, whether it connected or not, and leaves no socket open; one
// that could not start it ends nothing.
TEST_F(Syslog, EachConnectionEndsTheWinsockThatItStartedAndClosesItsSockets) {
    int starts = 0;
    int ends = 0;
    int lookups = 0;
    int startError = 0;
    SocketCalls calls;
    // `real` copies the original call before the assignment replaces it; calling `calls.startup`
    // from inside would recurse.
    calls.startup = [&, real = calls.startup](WORD version, WSADATA* data) {
        if (startError != 0) {
            return startError;
        }
        const int error = real(version, data);
        starts += error == 0 ? 1 : 0;
        return error;
    };
    calls.cleanup = [&, real = calls.cleanup] {
        ++ends;
        return real();
    };
    calls.resolve = [&, real = calls.resolve](PCWSTR server, PCWSTR port, const ADDRINFOW* hints,
                                              PADDRINFOW* addresses) {
        const int error = real(server, port, hints, addresses);
        lookups += error == 0 ? 1 : 0;
        return error;
    };
    // Successful lookups count up and frees count down, so zero at the end means that every list
    // was freed once; a second free would make it negative.
    calls.freeAddresses = [&, real = calls.freeAddresses](PADDRINFOW addresses) {
        --lookups;
        real(addresses);
    };

    LoopbackServer server(kTcp);
    const wstring_t closedPort = LoopbackServer(kTcp).Port();
    const struct {
        const char* name;
        std::function<void(ISyslogConnection&)> use;
        int starts;
    } rows[] = {
        {"unused", [](ISyslogConnection&) {}, 0},
        {"connected again",
         [&](ISyslogConnection& connection) {
             // Three connects on one object must start Winsock once, so it stays started across
             // Close.
             for (int i = 0; i < 2; ++i) {
                 ASSERT_OK(connection.Connect(kTcp, LoopbackServer::kAddress, server.Port()));
                 ASSERT_OK(connection.Send(kBare));
                 EXPECT_EQ(server.Receive(), kBareLine);
                 EXPECT_OK(connection.Close());
                 server.DropClient();
             }
             // Left open on purpose: releasing the object has to close the socket.
             ASSERT_OK(connection.Connect(kTcp, LoopbackServer::kAddress, server.Port()));
         },
         1},
        {"refused",
         [&](ISyslogConnection& connection) {
             EXPECT_RESULT(connection.Connect(kTcp, LoopbackServer::kAddress, closedPort),
                           ResultFromWin32Error(WSAECONNREFUSED));
         },
         1},
        {"not found",
         [&](ISyslogConnection& connection) {
             EXPECT_TRUE(Failed(connection.Connect(kUdp, LoopbackServer::kAddress, u"no-such-service")));
         },
         1},
        {"not started",
         [&](ISyslogConnection& connection) {
             startError = WSASYSNOTREADY;
             EXPECT_RESULT(connection.Connect(kUdp, LoopbackServer::kAddress, u"514"),
                           ResultFromWin32Error(WSASYSNOTREADY));
             // The later use of the shared calls must not see this error.
             startError = 0;
         },
         0},
    };
    // Winsock opens handles of its own when it is first used.
    EXPECT_OK(MakeObject<SyslogConnection>(&tracer(), calls)->Connect(kUdp, LoopbackServer::kAddress, server.Port()));
    const size_t handles = test::OpenHandles();
    for (const auto& row : rows) {
        const int startsBefore = starts;
        const int endsBefore = ends;
        intrusive_ptr<ISyslogConnection> connection = MakeObject<SyslogConnection>(&tracer(), calls);
        row.use(*connection);
        // Winsock is ended when the object is released, not by Close or a failed Connect.
        EXPECT_EQ(ends, endsBefore) << row.name;
        connection.reset();
        EXPECT_EQ(starts - startsBefore, row.starts) << row.name;
        EXPECT_EQ(ends - endsBefore, row.starts) << row.name;
        EXPECT_EQ(lookups, 0) << row.name;
        EXPECT_EQ(test::OpenHandles(), handles) << row.name;
    }
}

TEST_F(Syslog, ARealServerParsesEveryField) {
    const char* port = std::getenv("HX_SYSLOG_PORT");
    const char* file = std::getenv("HX_SYSLOG_FILE");
    ASSERT_TRUE(port && file) << "run this through scripts/with-rsyslog, as scripts/test does";
    // The server's file holds what earlier tests of the same run sent: only the lines after those are this test's.
    const auto completeLines = [&] {
        std::vector<std::string> lines;
        // Under Wine, drive Z: is the root of the Unix file system, where the server writes its
        // file.
        std::ifstream parsed(std::string("Z:") + file);
        // Reading a last line that has no line feed yet sets the end-of-file state, so a
        // half-written record is left out until it is complete.
        for (std::string line; std::getline(parsed, line) && !parsed.eof();) {
            lines.push_back(line);
        }
        return lines;
    };
    const size_t earlier = completeLines().size();
    ASSERT_OK(Connect(kTcp, ToWideString(port)));
    ASSERT_OK(connection_->Send({4, 2, kTime, "pc1", "app", "77", "ID9", "[x@1 k=\"v\"]", "two\nlines"}));
    ASSERT_OK(connection_->Send(kBare));

    std::vector<std::string> lines;
    test::PollUntil([&] {
        lines = completeLines();
        // The bound keeps the erase within the vector if the file has fewer lines than before, for
        // example when it cannot be opened.
        lines.erase(lines.begin(), lines.begin() + std::min(earlier, lines.size()));
        return lines.size() >= 2;
    });
    // The line feed in the message arrives as a space, and empty fields read as "-".
    EXPECT_THAT(lines, testing::ElementsAre("4|2|2024-03-05T07:08:09.123Z|pc1|app|77|ID9|[x@1 k=\"v\"]|two lines",
                                            "1|5|2024-03-05T07:08:09.123Z|pc1|app|-|-|-|"));
}

}  // namespace
