// Reads per second between the R5 client and server plug-ins on loopback, beside a raw socket
// loop that does the same exchanges (146-byte read request, value reply with the address text)
// with blocking calls, both in the same run. The plug-ins run as the runtime runs them: the
// client with its log folder, the server answering from a host callback.

#include "tests/drivers/tcp_servers_clients/zm_r5_host_stub.h"
#include "tests/drivers/tcp_servers_clients/zm_r5_test_support.h"
#include "zm_common/plugins/zm_r5_client_interface.h"
#include "zm_common/plugins/zm_r5_server_interface.h"

#include <benchmark/benchmark.h>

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
    for (int i = 0; i < kReads; ++i)
        done += client->read("tag", {1, 0}, value, 0, 0, "Оператор");
    const double rate = done / seconds(start);
    client->Destroy();
    server->stop();
    server->release();
    return rate;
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
    return rate;
}

void BM_R5ReadsBesideRawSockets(benchmark::State& state)
{
    QTemporaryDir folder;
    void* serverLibrary = load("libzm_r5_srv.so");
    void* clientLibrary = load("libzm_r5_clnt.so");
    if (!serverLibrary || !clientLibrary) {
        state.SkipWithError("plug-ins not built");
        return;
    }
    double plugin = 0;
    double quiet = 0;
    double raw = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            plugin = std::max(plugin, pluginReadsPerSecond(serverLibrary, clientLibrary,
                                                           folder.path().toStdString()));
            quiet = std::max(quiet, pluginReadsPerSecond(serverLibrary, clientLibrary, ""));
            raw = std::max(raw, rawReadsPerSecond());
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

} // namespace

BENCHMARK_MAIN();
