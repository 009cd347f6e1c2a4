// Measures the module's hot paths beside their peers. Under emulation the times mean little; the ratios count.

#include <winsock2.h>

#include <boost/signals2/signal.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <regex>

#include "events/event_sink.h"
#include "host/events/event_consumers.h"
#include "host/reference_host.h"
#include "host/system/loopback_server.h"
#include "product/dispatcher_events.h"
#include "product/system/broadcast.h"
#include "web/engine/composite_resolver.h"
#include "web/engine/param_map_resolver.h"
#include "web/engine/template_processor.h"

namespace {

using namespace ozra;
using namespace product;
using host::ReferenceHost;

/// Nanoseconds for each of `count` runs of `work`.
template <class Work>
[[gnu::noinline]] double Time(size_t count, Work work) {
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < count; ++i) {
        work();
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / count;
}

void Report(const char* work, double ours, const char* peerName, double peer, double goal) {
    const double ratio = ours / peer;
    std::printf("%-32s %12.1f ns   %-22s %12.1f ns %8.3fx  (goal %gx%s)\n", work, ours, peerName, peer, ratio, goal,
                ratio <= goal ? "" : ", MISSED");
}

/// The two take turns, and each counts with its best round, so that other work on the machine does not.
template <class Ours, class Peer>
void Compare(const char* work, const char* peerName, double goal, size_t count, Ours ours, Peer peer) {
    constexpr int kRounds = 15;
    double bestOurs = INFINITY;
    double bestPeer = INFINITY;
    for (int round = 0; round < kRounds; ++round) {
        bestOurs = std::min(bestOurs, Time(count, ours));
        bestPeer = std::min(bestPeer, Time(count, peer));
    }
    Report(work, bestOurs, peerName, bestPeer, goal);
}

/// Makes the compiler forget what it knows of a pointer, and assume that what it points to is used.
template <class T>
T* Opaque(T* pointer) {
    asm volatile("" : "+r"(pointer) : : "memory");
    return pointer;
}

/// The number of blocks in use on the C runtime's heap and the process heap.
size_t HeapBlocks() {
    size_t blocks = 0;
    for (const HANDLE heap : std::set{::GetProcessHeap(), reinterpret_cast<HANDLE>(::_get_heap_handle())}) {
        for (PROCESS_HEAP_ENTRY entry = {}; ::HeapWalk(heap, &entry);) {
            blocks += (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0 ? 1 : 0;
        }
    }
    return blocks;
}

void MeasureTracing(ReferenceHost& host) {
    ITracer* tracer = &host.tracer();
    const auto statement = [tracer] { OZRA_TRACE(Opaque(tracer), kFlow) << "value " << std::string(100, 'x'); };
    Compare("disabled trace statement", "bare virtual call", 2, 500'000, statement,
            [tracer] { Opaque(tracer)->AllocRecord(TraceLevel::kFlow, nullptr, 0); });

    // A statement's only memory is that of its arguments and the tracer's record.
    size_t evaluated = 0;
    Time(1000, [&] { OZRA_TRACE(Opaque(tracer), kFlow) << std::string(++evaluated, 'x'); });
    std::printf("  in 1000 statements, arguments built: %u, records opened: %u\n", evaluated,
                host.tracer().OpenRecords());
}

template <class Container, class Append>
auto Filling(Append append) {
    return [append] {
        Container container;
        for (uint32_t i = 0; i < 4096; ++i) {
            append(container, i);
        }
        Opaque(container.data());
    };
}

void MeasureContainers() {
    const auto pushBack = [](auto& container, uint32_t i) { container.push_back(i); };
    const auto appendText = [](auto& text, uint32_t i) { text.append(Opaque(u"some text"), 1 + i % 8); };
    Compare("4096 characters appended", "std::u16string", 1.1, 50, Filling<wstring_t>(pushBack),
            Filling<std::u16string>(pushBack));
    Compare("4096 texts appended", "std::u16string", 1.1, 50, Filling<wstring_t>(appendText),
            Filling<std::u16string>(appendText));
    Compare("4096 numbers appended", "std::vector", 1.1, 50, Filling<vector_t<uint32_t>>(pushBack),
            Filling<std::vector<uint32_t>>(pushBack));
}

class Subscriber : public Implements<IDispatcherEvents, IBroadcastNotification> {
public:
    result_t OZRA_CALL OnFirstEvent(uint32_t a, uint32_t, uint32_t, uint32_t, uint32_t) override { return Notify(a); }
    result_t OZRA_CALL OnSecondEvent(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override { return sOk; }
    result_t OZRA_CALL Notify(uint32_t event) final {
        sum += event;
        return sOk;
    }

    uint32_t sum = 0;
};

void MeasureNotification(ReferenceHost& host) {
    const auto list = host.Create<IDispatcherEvents>(clsid::kEventsDispatcher);
    const auto broadcaster = host.Create<IBroadcastNotification>(clsid::kEventBroadcaster);
    boost::signals2::signal<void(uint32_t)> signal;
    for (int i = 0; i < 8; ++i) {
        const auto subscriber = MakeObject<Subscriber>();
        OZRA_CHECK_RESULT(query_interface_cast<IDispatcherEventsSubscription>(list.get())->Subscribe(subscriber.get()));
        OZRA_CHECK_RESULT(query_interface_cast<IBroadcastSubscription>(broadcaster.get())->Subscribe(subscriber.get()));
        signal.connect([subscriber](uint32_t event) { subscriber->Notify(event); });
    }
    const auto peer = [&] { signal(1); };
    Compare(
        "subscriber list, 8 subscribers", "Boost.Signals2", 0.5, 5000, [&] { list->OnFirstEvent(1, 0, 0, 0, 0); },
        peer);
    Compare(
        "broadcaster, 8 subscribers", "Boost.Signals2", 0.2, 5000, [&] { broadcaster->Notify(1); }, peer);
}

/// The engine's passes with a regular expression: each puts in the values of what it finds, until one finds none.
std::string FillWithRegex(std::string text, const std::regex& expression, IPlaceholderResolver& resolver) {
    for (;;) {
        std::map<std::string, string_t> values;
        for (std::sregex_iterator match(text.begin(), text.end(), expression), end; match != end; ++match) {
            const auto whole =
                std::find_if(match->begin() + 1, match->end(), [](auto& group) { return group.matched; });
            if (string_t value;
                !values.contains(*whole) && resolver.Resolve(whole[1].str().c_str(), whole->str().c_str(), &value)) {
                values[*whole] = value;
            }
        }
        if (values.empty()) {
            return text;
        }
        for (const auto& [key, value] : values) {
            std::string replaced;
            size_t copied = 0;
            for (size_t at = 0; (at = text.find(key, copied)) != std::string::npos; copied = at + key.size()) {
                replaced.append(text, copied, at - copied).append(value);
            }
            text = replaced.append(text, copied);
        }
    }
}

void MeasureTemplates() {
    const web::Params percent = web::ParamMapResolver::Create();
    const web::Params dollar = web::ParamMapResolver::Create('$', '$');
    percent->SetParam("Title", "$Heading$");
    percent->SetParam("User", "m.keller");
    dollar->SetParam("Heading", "Access denied");
    const auto resolver = web::CompositeResolver::Create({percent, dollar, web::ParamMapResolver::Create('@', '@'),
                                                          web::ParamMapResolver::Create('?', '?'),
                                                          web::ParamMapResolver::Create('!', '!')});

    const auto makePage = [](size_t size) {
        std::string page;
        while (page.size() < size) {
            page +=
                "<section style=\"width: 100%\"><h1>%Title%</h1>\n<p>Is this page needed for your work, %User%? Then "
                "ask your administrator.</p>\n";
            page.append(6, ' ').append(
                "<p class=\"note\">The rules of your organisation apply to every browser on this computer, whoever "
                "uses it.</p></section>\n");
        }
        return page.substr(0, size);
    };
    const auto fill = [&](const std::string& page) {
        string_t text(page);
        web::TemplateProcessor::Process(text, resolver.get());
        return text;
    };
    const std::string page = makePage(64 << 10);
    const std::string longPage = makePage(16 * page.size());
    vector_t<TagPair> tags;
    resolver->GetTags(&tags);
    const std::regex expression(web::BuildTagsRegex(tags).c_str());
    OZRA_CHECK(fill(page) == FillWithRegex(page, expression, *resolver));

    Compare(
        "64 KiB template", "std::regex", 0.05, 1, [&] { fill(page); },
        [&] { FillWithRegex(page, expression, *resolver); });
    Compare(
        "1 MiB template", "64 KiB template", 20, 3, [&] { fill(longPage); }, [&] { fill(page); });
}

// Over UDP, so that no reader takes part: what the server's socket has no room for is dropped.
void MeasureSyslog(ReferenceHost& host) {
    using namespace bl::reporting;
    host::LoopbackServer server(SyslogProtocol::kUdp);
    intrusive_ptr<ISyslogConnection> connection;
    OZRA_CHECK_RESULT(host.Create<ISyslogConnectionProvider>(clsid::kSyslogConnectionProvider)
                          ->CreateConnection(&host.tracer(), &connection));
    OZRA_CHECK_RESULT(connection->Connect(SyslogProtocol::kUdp, host::LoopbackServer::kAddress, server.Port()));
    const SyslogMessage message = {1,
                                   5,
                                   datetime::Now(),
                                   "pc1.example.org",
                                   "guard",
                                   "4711",
                                   "detect",
                                   "[event@1 id=\"2700\"]",
                                   "A dangerous object was found and removed"};
    OZRA_CHECK_RESULT(connection->Send(message));
    const std::string line = server.Receive();

    const SOCKET bare = ::socket(AF_INET, SOCK_DGRAM, 0);
    const ScopeExitCall close([bare] { ::closesocket(bare); });
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    address.sin_port = ::htons(std::stoi(AsWide(server.Port().c_str())));
    OZRA_CHECK_SYSTEM(::connect(bare, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0);
    Compare(
        "syslog Send", "bare send", 1.3, 1000, [&] { OZRA_CHECK_RESULT(connection->Send(message)); },
        [&] { OZRA_CHECK_SYSTEM(::send(bare, line.data(), static_cast<int>(line.size()), 0) != SOCKET_ERROR); });
}

/// The host's own services keep what they are given, which would be measured too.
class Drain : public Implements<IReportWriter> {
public:
    result_t OZRA_CALL WriteWithOptions(const owned_anyptr_t& report, const NotificationOptions&) override {
        return Write(report);
    }
    result_t OZRA_CALL Write(const owned_anyptr_t&) override {
        ++reports;
        return sOk;
    }

    size_t reports = 0;
};

void MeasurePublishing(ReferenceHost& host) {
    constexpr size_t kBatch = 10'000;
    constexpr size_t kBatches = 100;
    // One batch takes one of the log inspector's periods.
    static uint64_t now = datetime::Now();
    constexpr uint64_t kStep = 120 * datetime::kTicksPerSecond / kBatch;

    const Drain& drain = host.Add<Drain>();
    const auto sink = MakeObject<EventSink>(&host.locator(), [] { return now; });
    const TaskDescriptor task = {u"bench", u"log_inspector", 1};
    uint32_t number = 1'000'000;
    const auto publish = [&] {
        CustomDetectionEvent event;
        text::TextWriter(event.text) << ++number;
        now += kStep;
        sink->Publish(task, anyptr_t(&event));
    };

    const size_t before = HeapBlocks();
    double first = 0;
    double total = 0;
    size_t afterOne = 0;
    for (size_t batch = 0; batch < kBatches; ++batch) {
        total += Time(kBatch, publish);
        host.Get<host::TextMessageSink>().Take();
        if (batch == 0) {
            first = total;
            afterOne = HeapBlocks() - before;
        }
    }
    OZRA_CHECK(drain.reports == kBatch * kBatches);
    Report("Publish, 1,000,000 hashes", total / kBatches, "its first 10,000", first, 1.5);
    std::printf("  heap blocks held after 1 period: %u, after %u periods: %u\n", afterOne, kBatches,
                HeapBlocks() - before);
}

}  // namespace

int main() try {
    ReferenceHost host;
    host.tracer().SetLevel(TraceLevel::kError);
    MeasureTracing(host);
    MeasureContainers();
    MeasureNotification(host);
    MeasureTemplates();
    MeasureSyslog(host);
    MeasurePublishing(host);
    return EXIT_SUCCESS;
} catch (const std::exception& error) {
    std::printf("FAILED: %s\n", error.what());
    return EXIT_FAILURE;
}
