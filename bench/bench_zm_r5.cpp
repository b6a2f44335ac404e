// Reads per second between the R5 client and server plug-ins on loopback, beside a raw socket
// loop that does the same exchanges (146-byte read request, value reply with the address text)
// with blocking calls, both in the same run. The plug-ins run as the runtime runs them: the
// client with its log folder, the server answering from a host callback.
//
// The second row is one cycle's worth of remote tags: 10,000 variables read once each, one by one
// and as one list with several requests in flight, beside the raw loop doing the same 10,000
// exchanges one by one and pipelined; the runtime's default period is 200 ms.
//
// A round counts only when every read of it got its answer (the plug-ins: the served value of
// the tag read); a round that did not fails the benchmark.

#include "tests/drivers/tcp_servers_clients/zm_r5_host_stub.h"
#include "tests/drivers/tcp_servers_clients/zm_r5_test_support.h"
#include "zm_common/plugins/zm_r5_client_interface.h"
#include "zm_common/plugins/zm_r5_server_interface.h"

#include "bench/zm_bench_main.h"

#include <QTemporaryDir>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kReads = 5000;
// Rounds of each loop, taken in turn; the best round of each counts, so that other work on the
// machine weighs as little as possible.
constexpr int kRounds = 5;

double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void* load(const char* name)
{
    return dlopen((std::string(ZM_PROGRAM_DIR) + "/" + name).c_str(), RTLD_NOW | RTLD_LOCAL);
}

// Keeps the best of a loop's rounds in slot (the highest rate, or the least time); a round that
// gave 0 (not every read answered) fails the benchmark with what.
void keepBest(benchmark::State& state, double& slot, double figure, bool higherIsBetter,
              const char* what)
{
    if (!zm_bench::Check(state, figure > 0, std::string(what) + ": not every read was answered"))
        return;
    slot = slot == 0 ? figure : higherIsBetter ? std::max(slot, figure) : std::min(slot, figure);
}

double pluginReadsPerSecond(void* serverLibrary, void* clientLibrary, const std::string& folder)
{
    r5test::HostStub host;
    host.set(1, 42.0);
    const unsigned short port = r5test::freePort();
    auto* createServer = reinterpret_cast<ZMR5ServerCreate*>(dlsym(serverLibrary, "CreateServer"));
    auto* createClient = reinterpret_cast<ZMR5ClientCreate*>(dlsym(clientLibrary, "Create"));
    zm_r5_server::IZMServer* server = createServer(folder);
    server->setCallback(&host);
    server->init("<Parameters binding_ip=\"\" port=\"" + std::to_string(port) + "\"/>");
    server->start();
    zm_r5_client::IZMClient* client = createClient(folder, "lib_client.so.log", "INFO");
    client->Create("<Parameters client_ip=\"127.0.0.1\" client_port=\"" + std::to_string(port) +
                   "\" try_connect_interval=\"1\" try_connect_timeout=\"5\" "
                   "wait_answer_timeout=\"1\"/>");
    client->Start();
    double value = 0;
    int done = 0;
    const auto start = Clock::now();
    for (int i = 0; i < kReads; ++i) {
        value = 0;
        done += client->read("tag", {1, 0}, value, 0, 0, "Оператор") && value == 42.0;
    }
    const double rate = done / seconds(start);
    client->Destroy();
    server->stop();
    server->release();
    return done == kReads ? rate : 0;
}

double rawReadsPerSecond()
{
    r5test::RawListener listener;
    std::thread serverThread([&listener] {
        r5test::RawSocket peer = listener.accept();
        const r5test::Bytes reply = r5test::valueReply(1, 42.0, "127.0.0.1");
        for (;;) {
            if (peer.receive(146).size() != 146)
                return;
            peer.send(reply);
        }
    });
    r5test::RawSocket client;
    client.connect(listener.port());
    const r5test::Bytes request = r5test::readRequest(1, "Оператор");
    int done = 0;
    const auto start = Clock::now();
    for (int i = 0; i < kReads; ++i) {
        client.send(request);
        done += client.receive(26).size() == 26;
    }
    const double rate = done / seconds(start);
    client.close();
    serverThread.join();
    return done == kReads ? rate : 0;
}

void BM_R5ReadsBesideRawSockets(benchmark::State& state)
{
    QTemporaryDir folder;
    void* serverLibrary = load("libzm_r5_srv.so");
    void* clientLibrary = load("libzm_r5_clnt.so");
    if (!serverLibrary || !clientLibrary)
        return zm_bench::Fail(state, "plug-ins not built");
    double plugin = 0;
    double quiet = 0;
    double raw = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            keepBest(
                state, plugin,
                pluginReadsPerSecond(serverLibrary, clientLibrary, folder.path().toStdString()),
                true, "the plug-ins");
            keepBest(state, quiet, pluginReadsPerSecond(serverLibrary, clientLibrary, ""), true,
                     "the plug-ins without a log");
            keepBest(state, raw, rawReadsPerSecond(), true, "the raw loop");
        }
    }
    // As the runtime runs them (the client logs every read), and with no log folder.
    state.counters["plugin_reads_per_s"] = plugin;
    state.counters["plugin_unlogged_reads_per_s"] = quiet;
    state.counters["raw_reads_per_s"] = raw;
    state.counters["ratio"] = plugin / raw;
    state.counters["unlogged_ratio"] = quiet / raw;
}

BENCHMARK(BM_R5ReadsBesideRawSockets)->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr int kCycleTags = 10'000;

struct Station
{
    r5test::HostStub host;
    zm_r5_server::IZMServer* server = nullptr;
    zm_r5_client::IZMClient* client = nullptr;

    Station(void* serverLibrary, void* clientLibrary, const std::string& folder)
    {
        for (long id = 1; id <= kCycleTags; ++id)
            host.set(id, static_cast<double>(id));
        const unsigned short port = r5test::freePort();
        auto* createServer =
            reinterpret_cast<ZMR5ServerCreate*>(dlsym(serverLibrary, "CreateServer"));
        auto* createClient = reinterpret_cast<ZMR5ClientCreate*>(dlsym(clientLibrary, "Create"));
        server = createServer(folder);
        server->setCallback(&host);
        server->init("<Parameters binding_ip=\"\" port=\"" + std::to_string(port) + "\"/>");
        server->start();
        client = createClient(folder, "lib_client.so.log", "INFO");
        client->Create("<Parameters client_ip=\"127.0.0.1\" client_port=\"" + std::to_string(port) +
                       "\" try_connect_interval=\"1\" try_connect_timeout=\"5\" "
                       "wait_answer_timeout=\"1\"/>");
        client->Start();
    }
    ~Station()
    {
        client->Destroy();
        server->stop();
        server->release();
    }
};

// Milliseconds for one cycle of the tags read one by one; 0 when a read failed.
double cycleOneByOne(Station& station)
{
    double value = 0;
    const auto start = Clock::now();
    for (long id = 1; id <= kCycleTags; ++id)
        if (!station.client->read("tag", {id, 0}, value, 0, 0, "Оператор") || value != id)
            return 0;
    return seconds(start) * 1000;
}

double cycleAsList(Station& station, std::vector<zm_r5_client::ZM_Read>& list)
{
    const auto start = Clock::now();
    if (!station.client->readMany(list, "Оператор"))
        return 0;
    const double ms = seconds(start) * 1000;
    for (const auto& read : list)
        if (read.answer != zm_r5_client::ZM_Read::Answer::Value || read.value != read.io.id)
            return 0;
    return ms;
}

// The raw loop over 10,000 exchanges with up to window requests unanswered: the server thread
// answers every whole request of a receive in one send, the client keeps the window full.
double rawCycle(std::size_t window)
{
    r5test::RawListener listener;
    std::thread serverThread([&listener] {
        r5test::RawSocket peer = listener.accept();
        const r5test::Bytes reply = r5test::valueReply(1, 42.0, "127.0.0.1");
        std::size_t pending = 0;
        int answered = 0;
        while (answered < kCycleTags) {
            const r5test::Bytes some = peer.receiveSome();
            if (some.empty())
                return;
            pending += some.size();
            r5test::Bytes replies;
            for (; pending >= 146; pending -= 146, ++answered)
                replies.insert(replies.end(), reply.begin(), reply.end());
            peer.send(replies);
        }
    });
    r5test::RawSocket client;
    client.connect(listener.port());
    const r5test::Bytes request = r5test::readRequest(1, "Оператор");
    r5test::Bytes burst;
    for (std::size_t i = 0; i < window; ++i)
        burst.insert(burst.end(), request.begin(), request.end());
    int sent = 0;
    std::size_t received = 0;
    const auto start = Clock::now();
    while (received < static_cast<std::size_t>(kCycleTags) * 26) {
        const int unanswered = sent - static_cast<int>(received / 26);
        const int now = std::min(static_cast<int>(window) - unanswered, kCycleTags - sent);
        if (now > 0) {
            client.send(r5test::Bytes(burst.begin(), burst.begin() + now * 146));
            sent += now;
        }
        const r5test::Bytes some = client.receiveSome();
        if (some.empty())
            break;
        received += some.size();
    }
    const double ms = seconds(start) * 1000;
    client.close();
    serverThread.join();
    return received == static_cast<std::size_t>(kCycleTags) * 26 ? ms : 0;
}

void BM_R5CycleOf10000TagsBesideRawSockets(benchmark::State& state)
{
    QTemporaryDir folder;
    void* serverLibrary = load("libzm_r5_srv.so");
    void* clientLibrary = load("libzm_r5_clnt.so");
    if (!serverLibrary || !clientLibrary)
        return zm_bench::Fail(state, "plug-ins not built");
    double oneByOne = 0, list = 0, raw = 0, rawPipelined = 0;
    const auto best = [&state](double& slot, double ms, const char* what) {
        keepBest(state, slot, ms, false, what);
    };
    for (auto _ : state) {
        Station station(serverLibrary, clientLibrary, folder.path().toStdString());
        std::vector<zm_r5_client::ZM_Read> reads(kCycleTags);
        for (long id = 1; id <= kCycleTags; ++id)
            reads[static_cast<std::size_t>(id - 1)].io = {id, 0};
        for (int round = 0; round < kRounds; ++round) {
            best(oneByOne, cycleOneByOne(station), "the tags one by one");
            best(list, cycleAsList(station, reads), "the tags as one list");
            best(raw, rawCycle(1), "the raw loop");
            best(rawPipelined, rawCycle(256), "the pipelined raw loop");
        }
    }
    // The best cycle of each loop, in milliseconds for 10,000 tags.
    state.counters["one_by_one_ms"] = oneByOne;
    state.counters["list_ms"] = list;
    state.counters["raw_ms"] = raw;
    state.counters["raw_pipelined_ms"] = rawPipelined;
    state.counters["list_to_raw_pipelined"] = list / rawPipelined;
}

BENCHMARK(BM_R5CycleOf10000TagsBesideRawSockets)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

ZM_BENCHMARK_MAIN()
