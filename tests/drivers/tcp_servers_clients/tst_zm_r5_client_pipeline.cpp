// The R5 client plug-in's lists (readMany) against a server of the test's own on 127.0.0.1 that
// answers wrongly on purpose (replies split, joined, slow, refused in the middle, cut off, of
// another id, or only one per receive as older servers do), and against the real server plug-in:
// every value lands on its own variable, and nothing that was not answered in the call counts.

#include "tests/drivers/tcp_servers_clients/zm_r5_host_stub.h"
#include "tests/drivers/tcp_servers_clients/zm_r5_test_support.h"
#include "tests/drivers/zm_plugin_test_support.h"
#include "zm_common/plugins/zm_r5_client_interface.h"
#include "zm_common/plugins/zm_r5_server_interface.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

using r5test::Bytes;
using r5test::RawSocket;
using zm_r5_client::ZM_Read;
using Answer = ZM_Read::Answer;

namespace {

constexpr std::size_t kRequestSize = 146;

double valueOf(long id)
{
    return id * 1.5;
}

long idOf(const Bytes& request)
{
    long id = 0;
    for (int i = 7; i >= 0; --i)
        id = (id << 8) | request[131 + static_cast<std::size_t>(i)];
    return id;
}

// How the test's server answers. Refusing, cutting off and the wrong id happen on the first
// connection only, as a fault that passes.
struct Behaviour
{
    enum class Delivery
    {
        EachAlone, // one send per reply
        Joined,    // the replies of everything received so far in one send
        Split,     // each reply in two sends with a pause between
        Slow       // each reply after a pause
    };
    Delivery delivery = Delivery::EachAlone;
    long refuse = -1;           // a text reply for this id, then the connection is closed
    long cutOff = -1;           // half of this id's reply, then the connection is closed
    long wrongId = -1;          // this id is answered with the reply of id + 1000
    bool onePerReceive = false; // answers the first request of each receive and drops the rest
    bool reset = false;         // ends a connection with a reset instead of an orderly close
};

// A server playing the station: takes requests one after the other on as many connections as the
// client makes, and records the ids asked for on each.
class ScriptedServer
{
public:
    explicit ScriptedServer(Behaviour behaviour) : m_behaviour(behaviour)
    {
        m_thread = std::thread([this] { serve(); });
    }
    ~ScriptedServer()
    {
        m_stop = true;
        m_thread.join();
    }
    unsigned short port() const { return m_listener.port(); }
    std::vector<std::vector<long>> askedFor()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_asked;
    }

private:
    void serve()
    {
        while (!m_stop) {
            RawSocket peer = m_listener.accept(100);
            if (peer.fd() < 0)
                continue;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_asked.emplace_back();
            }
            serveConnection(peer, m_connections++ == 0);
        }
    }
    void serveConnection(RawSocket& peer, bool first)
    {
        Bytes pending;
        while (!m_stop) {
            const Bytes some = peer.receiveSome(100);
            if (some.empty()) {
                pollfd item{peer.fd(), POLLIN, 0};
                if (::poll(&item, 1, 0) > 0)
                    return; // closed by the client
                continue;
            }
            pending.insert(pending.end(), some.begin(), some.end());
            if (m_behaviour.onePerReceive)
                pending.resize(std::min(pending.size(), kRequestSize));
            Bytes joined;
            while (pending.size() >= kRequestSize) {
                const long id = idOf(Bytes(pending.begin(), pending.begin() + kRequestSize));
                pending.erase(pending.begin(), pending.begin() + kRequestSize);
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_asked.back().push_back(id);
                }
                if (first && id == m_behaviour.refuse) {
                    peer.send(r5test::concat(joined, r5test::textReply(id, "Ошибка чтения")));
                    end(peer);
                    return;
                }
                const Bytes reply = r5test::valueReply(
                    first && id == m_behaviour.wrongId ? id + 1000 : id, valueOf(id), "127.0.0.1");
                if (first && id == m_behaviour.cutOff) {
                    peer.send(r5test::concat(joined, Bytes(reply.begin(), reply.begin() + 12)));
                    end(peer);
                    return;
                }
                if (!deliver(peer, reply, joined))
                    return;
            }
            if (!joined.empty())
                peer.send(joined);
            if (m_behaviour.onePerReceive)
                pending.clear();
        }
    }
    // The requests behind the last one answered are still unread: an orderly close stops
    // sending and waits for the client's, a reset throws away what the client has not read.
    void end(RawSocket& peer)
    {
        if (m_behaviour.reset) {
            peer.reset();
            return;
        }
        ::shutdown(peer.fd(), SHUT_WR);
        peer.closedByPeer(1000);
    }
    bool deliver(RawSocket& peer, const Bytes& reply, Bytes& joined)
    {
        using namespace std::chrono_literals;
        switch (m_behaviour.delivery) {
        case Behaviour::Delivery::EachAlone:
            return peer.send(reply);
        case Behaviour::Delivery::Joined:
            joined.insert(joined.end(), reply.begin(), reply.end());
            return true;
        case Behaviour::Delivery::Split:
            if (!peer.send(Bytes(reply.begin(), reply.begin() + 20)))
                return false;
            std::this_thread::sleep_for(2ms);
            return peer.send(Bytes(reply.begin() + 20, reply.end()));
        case Behaviour::Delivery::Slow:
            std::this_thread::sleep_for(3ms);
            return peer.send(reply);
        }
        return false;
    }

    Behaviour m_behaviour;
    r5test::RawListener m_listener;
    std::atomic<bool> m_stop{false};
    int m_connections = 0;
    std::mutex m_mutex;
    std::vector<std::vector<long>> m_asked;
    std::thread m_thread;
};

std::vector<ZM_Read> listOf(long count)
{
    std::vector<ZM_Read> reads(static_cast<std::size_t>(count));
    for (long id = 1; id <= count; ++id) {
        ZM_Read& read = reads[static_cast<std::size_t>(id - 1)];
        read.io = {id, 0};
        // What an earlier call left: never to be taken for this call's answer.
        read.answer = Answer::Value;
        read.value = -1;
    }
    return reads;
}

class R5ClientListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_library.isLoaded()) << ZMPluginLibrary::lastError();
        auto* create = m_library.symbol<ZMR5ClientCreate*>("Create");
        m_client = create(m_folder.path().toStdString(), "lib_client.so.log", "INFO");
    }
    void TearDown() override { m_client->Destroy(); }
    void connect(unsigned short port, const std::string& answerTimeout = "0.5")
    {
        m_port = port;
        ASSERT_TRUE(m_client->Create(
            "<Parameters client_ip=\"127.0.0.1\" client_port=\"" + std::to_string(port) +
            "\" try_connect_interval=\"1\" try_connect_timeout=\"1\" wait_answer_timeout=\"" +
            answerTimeout + "\"/>"));
        ASSERT_TRUE(m_client->Start());
        ASSERT_TRUE(m_client->get_failure());
    }
    std::string log() const
    {
        return r5test::readFile(m_folder.path().toStdString() +
                                "/LOG/CLIENT_TCP/libzm_r5_clnt_so_127_0_0_1_" +
                                std::to_string(m_port) + ".log");
    }

    QTemporaryDir m_folder;
    ZMPluginLibrary m_library{"libzm_r5_clnt.so"};
    zm_r5_client::IZMClient* m_client = nullptr;
    unsigned short m_port = 0;
};

TEST_F(R5ClientListTest, EveryValueLandsOnItsOwnVariableHoweverTheRepliesArrive)
{
    using Delivery = Behaviour::Delivery;
    struct Case
    {
        const char* name;
        Behaviour behaviour;
        long count;
    } cases[] = {
        {"each alone", {Delivery::EachAlone}, 700},
        {"joined", {Delivery::Joined}, 700},
        {"split", {Delivery::Split}, 60},
        {"slow", {Delivery::Slow}, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ScriptedServer server(c.behaviour);
        connect(server.port());
        for (int call = 0; call < 2; ++call) {
            std::vector<ZM_Read> reads = listOf(c.count);
            ASSERT_TRUE(m_client->readMany(reads, "Оператор"));
            for (const ZM_Read& read : reads) {
                ASSERT_EQ(read.answer, Answer::Value) << read.io.id;
                ASSERT_DOUBLE_EQ(read.value, valueOf(read.io.id)) << read.io.id;
            }
        }
        // One connection; the first read went twice to learn the replies' length.
        const auto asked = server.askedFor();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].size(), static_cast<std::size_t>(2 * c.count + 1));
    }
}

TEST_F(R5ClientListTest, AFaultInTheMiddleLeavesNoStaleOrMisplacedValue)
{
    constexpr long kCount = 500;
    constexpr long kAt = 321;
    Behaviour refused{Behaviour::Delivery::Joined};
    refused.refuse = kAt;
    Behaviour cutOff = refused;
    cutOff.refuse = -1;
    cutOff.cutOff = kAt;
    Behaviour wrongId = cutOff;
    wrongId.cutOff = -1;
    wrongId.wrongId = kAt;
    Behaviour refusedWithReset = refused;
    refusedWithReset.reset = true;
    struct Case
    {
        const char* name;
        Behaviour behaviour;
        // What the entries from kAt on get; a reset may take the replies before it too.
        Answer atFault;
        Answer behindFault;
        bool exact;
    } cases[] = {
        // The reads behind a refusal go out again on the next connection, each answered once.
        {"refused", refused, Answer::Refused, Answer::Value, true},
        {"cut off mid-reply", cutOff, Answer::None, Answer::None, true},
        {"reply of another id", wrongId, Answer::None, Answer::None, true},
        {"refused with a reset", refusedWithReset, Answer::Refused, Answer::Value, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ScriptedServer server(c.behaviour);
        connect(server.port());
        std::vector<ZM_Read> reads = listOf(kCount);
        ASSERT_TRUE(m_client->readMany(reads, "Оператор"));
        for (const ZM_Read& read : reads) {
            const Answer expected = read.io.id < kAt    ? Answer::Value
                                    : read.io.id == kAt ? c.atFault
                                                        : c.behindFault;
            // Never a value that is not this call's reply to this variable.
            if (read.answer == Answer::Value) {
                ASSERT_DOUBLE_EQ(read.value, valueOf(read.io.id)) << read.io.id;
            }
            if (c.exact || read.answer != Answer::None) {
                ASSERT_EQ(read.answer, expected) << read.io.id;
            }
        }
        // The client is in step again on a new connection.
        ASSERT_TRUE(r5test::waitUntil([&] { return m_client->get_failure(); }));
        double value = 0;
        ASSERT_TRUE(m_client->read("tag", {7, 0}, value, 0, 0, "Оператор"));
        EXPECT_DOUBLE_EQ(value, valueOf(7));
        const auto asked = server.askedFor();
        ASSERT_EQ(asked.size(), 2u);
        if (c.exact && c.atFault == Answer::Refused) {
            // The second connection asked for exactly what the refusal left unanswered.
            std::vector<long> expected{kAt + 1};
            for (long id = kAt + 1; id <= kCount; ++id)
                expected.push_back(id);
            expected.push_back(7);
            EXPECT_EQ(asked[1], expected);
            EXPECT_NE(log().find("Received read error response: ID=321, Error=Ошибка чтения"),
                      std::string::npos);
        }
    }
}

TEST_F(R5ClientListTest, AServerThatTakesOneRequestPerReceiveIsReadOneByOne)
{
    Behaviour behaviour;
    behaviour.onePerReceive = true;
    ScriptedServer server(behaviour);
    connect(server.port(), "0.3");
    std::vector<ZM_Read> reads = listOf(5);
    EXPECT_FALSE(m_client->readMany(reads, "Оператор"));
    // Not even the first copy's answer counts: the host reads every variable again.
    for (const ZM_Read& read : reads)
        EXPECT_EQ(read.answer, Answer::None) << read.io.id;
    EXPECT_NE(log().find("The server answers one request at a time"), std::string::npos);
    // The host's reads one by one go on at once, on a fresh connection, in step.
    for (long id = 1; id <= 5; ++id) {
        double value = 0;
        ASSERT_TRUE(m_client->read("tag", {id, 0}, value, 0, 0, "Оператор")) << id;
        EXPECT_DOUBLE_EQ(value, valueOf(id));
    }
    // Later lists are not tried on this server again: no request, so nothing to wait for (how
    // long the refusal took is a figure for the benchmarks).
    const std::size_t listsAsked = server.askedFor().size();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(m_client->readMany(reads, "Оператор"));
    RecordProperty("refused_list_us",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - start)
                                        .count()));
    EXPECT_EQ(server.askedFor().size(), listsAsked);
    EXPECT_EQ(server.askedFor().back().size(), 5u);
}

TEST_F(R5ClientListTest, ANotConnectedClientTakesNoList)
{
    const unsigned short port = r5test::freePort(); // nothing listens
    ASSERT_TRUE(m_client->Create("<Parameters client_ip=\"127.0.0.1\" client_port=\"" +
                                 std::to_string(port) +
                                 "\" try_connect_interval=\"1\" try_connect_timeout=\"0\" "
                                 "wait_answer_timeout=\"0.5\"/>"));
    ASSERT_TRUE(m_client->Start());
    std::vector<ZM_Read> reads = listOf(3);
    EXPECT_FALSE(m_client->readMany(reads, "Оператор"));
}

// The server plug-in serving a host stub on a free port of 127.0.0.1, stopped before the stub goes.
// Whether the connections accepted on port in this process, one at least, send a small write
// at once, without waiting for the acknowledgement of what went before.
bool AcceptedConnectionsSendAtOnce(unsigned short port)
{
    int seen = 0;
    for (int fd = 0; fd < 1024; ++fd) {
        sockaddr_in local{};
        socklen_t length = sizeof local;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
            local.sin_family != AF_INET || ntohs(local.sin_port) != port)
            continue;
        sockaddr_in peer{};
        length = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
            continue; // the listener
        int noDelay = 0;
        length = sizeof noDelay;
        if (getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &length) != 0 || noDelay == 0)
            return false;
        ++seen;
    }
    return seen > 0;
}

struct PlugInStation
{
    ZMPluginLibrary library{"libzm_r5_srv.so"};
    r5test::HostStub host;
    zm_r5_server::IZMServer* server = nullptr;
    unsigned short port = r5test::freePort();

    explicit PlugInStation(const std::string& folder)
    {
        if (!library.isLoaded())
            return;
        server = library.symbol<ZMR5ServerCreate*>("CreateServer")(folder);
        server->setCallback(&host);
        server->init("<Parameters binding_ip=\"127.0.0.1\" port=\"" + std::to_string(port) +
                     "\"/>");
        server->start();
    }
    ~PlugInStation()
    {
        if (server) {
            server->stop();
            server->release();
        }
    }
};

// Against the real server plug-in: many in flight, refusals of the variables it has no value of,
// and a write between lists.
TEST_F(R5ClientListTest, TheServerPlugInAnswersListsWithRefusalsInBetween)
{
    PlugInStation station(m_folder.path().toStdString());
    ASSERT_NE(station.server, nullptr) << ZMPluginLibrary::lastError();
    constexpr long kCount = 3000;
    for (long id = 1; id <= kCount; ++id)
        if (id % 1000 != 0)
            station.host.set(id, valueOf(id));
    connect(station.port, "1");
    for (int call = 0; call < 3; ++call) {
        std::vector<ZM_Read> reads = listOf(kCount);
        ASSERT_TRUE(m_client->readMany(reads, "Оператор"));
        for (const ZM_Read& read : reads) {
            const bool refused = read.io.id % 1000 == 0;
            ASSERT_EQ(read.answer, refused ? Answer::Refused : Answer::Value)
                << read.io.id << log().substr(log().size() > 3000 ? log().size() - 3000 : 0);
            if (!refused) {
                ASSERT_DOUBLE_EQ(read.value, valueOf(read.io.id)) << read.io.id;
            }
        }
        ASSERT_TRUE(r5test::waitUntil([&] { return m_client->get_failure(); }));
        ASSERT_TRUE(m_client->write("tag", {5, 0}, 100.0 + call, 0, 1, "Оператор",
                                    QStringLiteral("command"), QStringLiteral("Пуск"), false));
        station.host.set(5, valueOf(5));
    }
    // Every variable asked for once per call; the first of each connection twice.
    std::map<long, int> asked;
    for (const auto& read : station.host.snapshot(station.host.reads))
        ++asked[read.id];
    for (long id = 2; id <= kCount; ++id)
        if (asked[id] != 3 && id % 1000 != 1)
            ADD_FAILURE() << "id " << id << " asked " << asked[id] << " times";
    m_client->Stop();
}

// A station reads its list at the start of every cycle, and its tags take the answers only once
// the last one is in: a list that waits for the end of the server's replies holds up the tags'
// values and the whole cycle. The delayed acknowledgement of the client's last request takes
// 40 ms on Linux, which a server that delays its small writes until the last one is acknowledged
// adds to every list; a list of a thousand reads on 127.0.0.1 takes a few milliseconds.
TEST_F(R5ClientListTest, TheServerPlugInAnswersAListWithoutWaitingForAnAcknowledgement)
{
    PlugInStation station(m_folder.path().toStdString());
    ASSERT_NE(station.server, nullptr) << ZMPluginLibrary::lastError();
    constexpr long kCount = 1003;
    for (long id = 1; id <= kCount; ++id)
        station.host.set(id, valueOf(id));
    connect(station.port, "1");
    std::vector<ZM_Read> first = listOf(kCount);
    ASSERT_TRUE(m_client->readMany(first, "Оператор")); // learns the reply length
    std::vector<std::chrono::microseconds> times;
    for (int call = 0; call < 20; ++call) {
        std::vector<ZM_Read> reads = listOf(kCount);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(m_client->readMany(reads, "Оператор"));
        times.push_back(std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start));
        ASSERT_EQ(reads.back().answer, Answer::Value);
        ASSERT_DOUBLE_EQ(reads.back().value, valueOf(kCount));
    }
    // A held acknowledgement puts a floor of 40 ms under every list: the server's connection
    // sends its small writes at once. How fast the lists were is a figure for the benchmarks,
    // since a loaded machine slows them all.
    EXPECT_TRUE(AcceptedConnectionsSendAtOnce(station.port));
    std::sort(times.begin(), times.end());
    RecordProperty("fastest_list_us", static_cast<int>(times.front().count()));
    RecordProperty("slowest_list_us", static_cast<int>(times.back().count()));
    m_client->Stop();
}

} // namespace
