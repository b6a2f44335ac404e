// The R5 server plug-in loaded as the runtime loads it, driven by raw client sockets on
// 127.0.0.1: exact reply bytes, the host calls, dropping of failed and malformed connections,
// requests split or joined across receives, the allow-list, the connection cap, accepting after
// a failed accept, the parameter checks and a bounded fuzz loop; then the server class with
// short time-outs for the limits that keep silent and flooding clients from locking stations out.

#include "tests/drivers/tcp_servers_clients/zm_r5_host_stub.h"
#include "tests/drivers/tcp_servers_clients/zm_r5_test_support.h"
#include "tests/drivers/zm_plugin_test_support.h"
#include "tests/zm_time_factor.h"
#include "drivers/tcp_servers_clients/zm_server/zm_r5_server_listener.h"
#include "zm_common/plugins/zm_r5_client_interface.h"
#include "zm_common/plugins/zm_r5_server_interface.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>

#include <future>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <thread>

using r5test::Bytes;
using r5test::RawSocket;

namespace {

const std::string kReadError = "Ошибка чтения";
const std::string kWriteDone = "Запись успешна";
const std::string kWriteError = "Ошибка записи";
const std::string kBadFormat = "Ошибка: неверный формат данных";

std::string parameters(unsigned short port, const std::string& extra = "",
                       const std::string& binding = "")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Parameters binding_ip=\"" + binding +
           "\" port=\"" + std::to_string(port) + "\" " + extra + "/>";
}

class R5ServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_library.isLoaded()) << ZMPluginLibrary::lastError();
        m_create = m_library.symbol<ZMR5ServerCreate*>("CreateServer");
        ASSERT_NE(m_create, nullptr);
        m_server = m_create(m_folder.path().toStdString());
        m_server->setCallback(&m_host);
        m_host.set(1, 42.5);
        m_host.set(2, -7.0);
        m_host.set(10, 0.0, false); // an input tag
    }
    void TearDown() override
    {
        if (m_server) {
            m_server->stop();
            m_server->release();
        }
    }
    // init and start on a free port; the port in use.
    unsigned short serve(const std::string& extra = "")
    {
        return serveBound([](unsigned short) { return std::string(); }, extra);
    }
    // The same with the binding address made for the port picked.
    template <class Binding>
    unsigned short serveBound(Binding binding, const std::string& extra = "")
    {
        // A port found free may be taken by another test process before the server binds it:
        // that server, which would try it again, goes, and another port is taken.
        for (int attempt = 0; attempt < 5; ++attempt) {
            m_port = r5test::freePort();
            const std::size_t told = m_host.snapshot(m_host.ports).size();
            if (m_server->init(parameters(m_port, extra, binding(m_port))) &&
                m_host.snapshot(m_host.ports).size() == told)
                break;
            m_server->stop();
        }
        EXPECT_TRUE(m_server->start());
        return m_port;
    }
    RawSocket client()
    {
        RawSocket socket;
        EXPECT_TRUE(socket.connect(m_port));
        return socket;
    }
    std::string log() const
    {
        return r5test::readFile(m_folder.path().toStdString() +
                                "/LOG/SERVER_TCP/libzm_r5_srv_so.log");
    }
    // Whether the log shows text within a few seconds: the plug-in's threads write their lines
    // after the exchange or callback that the test has already seen.
    bool logShows(const std::string& text) const
    {
        return r5test::waitUntil([&] { return log().find(text) != std::string::npos; });
    }

    QTemporaryDir m_folder;
    ZMPluginLibrary m_library{"libzm_r5_srv.so"};
    ZMR5ServerCreate* m_create = nullptr;
    zm_r5_server::IZMServer* m_server = nullptr;
    r5test::HostStub m_host;
    unsigned short m_port = 0;
};

TEST_F(R5ServerTest, AReadIsAnsweredWithTheValueAndTheClientAddressAndTheConnectionStays)
{
    serve();
    RawSocket socket = client();
    ASSERT_TRUE(socket.send(r5test::readRequest(1, "Петров", 5)));
    EXPECT_EQ(socket.receive(26), r5test::valueReply(1, 42.5, "127.0.0.1"));
    ASSERT_TRUE(socket.send(r5test::readRequest(2, "Петров")));
    EXPECT_EQ(socket.receive(26), r5test::valueReply(2, -7.0, "127.0.0.1"));

    const auto reads = m_host.snapshot(m_host.reads);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].format, 0); // the request's format is not passed on
    EXPECT_EQ(m_host.snapshot(m_host.readAddresses)[0], "127.0.0.1");
    const auto connected = m_host.snapshot(m_host.connected);
    ASSERT_EQ(connected.size(), 1u);
    EXPECT_EQ(connected[0].port, 9090);
    EXPECT_EQ(connected[0].clientName, "Петров");
    EXPECT_EQ(connected[0].remoteIp, "127.0.0.1");
    EXPECT_TRUE(logShows("from 127.0.0.1:("));
    EXPECT_TRUE(logShows("claims user \"Петров\""));
}

// The name a client claims is whatever it put into its frame: every log line that shows it shows
// it on that one line, without the control characters that would forge a line of its own or move
// a terminal's cursor, and cut to a bound.
TEST_F(R5ServerTest, AClaimedNameNeverForgesOrBreaksALogLine)
{
    serve();
    const struct
    {
        const char* what;
        std::string claimed;
        std::string shown;
    } cases[] = {
        {"escape sequences", "\x1b[2J\x1b[31mroot", "?[2J?[31mroot"},
        {"a forged line", "x\r\n2026-12-29 10:00:00.000 INFO: Server client: from 10.0.0.9",
         "x??2026-12-29 10:00:00.000 INFO: Server client: from 10.0.0.9"},
        {"bytes that are no UTF-8", "\xff\xfeok", "??ok"},
        {"128 letters", std::string(128, 'N'), std::string(64, 'N') + "..."},
    };
    for (const auto& c : cases) {
        // The name claimed first, another one later, and one of a write refused.
        RawSocket socket = client();
        ASSERT_TRUE(socket.send(r5test::readRequest(1, c.claimed))) << c.what;
        EXPECT_EQ(socket.receive(26), r5test::valueReply(1, 42.5, "127.0.0.1")) << c.what;
        ASSERT_TRUE(socket.send(r5test::readRequest(1, "reader"))) << c.what;
        EXPECT_EQ(socket.receive(26), r5test::valueReply(1, 42.5, "127.0.0.1")) << c.what;
        ASSERT_TRUE(socket.send(r5test::writeRequest(10, 1.0, c.claimed))) << c.what;
        EXPECT_EQ(socket.receive(r5test::textReply(10, kWriteError).size()),
                  r5test::textReply(10, kWriteError))
            << c.what;
        EXPECT_TRUE(logShows(") claims user \"" + c.shown + "\".")) << c.what;
        EXPECT_TRUE(logShows(") now claims user \"" + c.shown + "\".")) << c.what;
        EXPECT_TRUE(logShows(") user \"" + c.shown + "\" to ID=10 - not writable.")) << c.what;
    }
    const std::string text = log();
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            // Every line of the forged name is one the server wrote about 127.0.0.1.
            const std::string line = text.substr(lineStart, i - lineStart);
            if (line.find("10.0.0.9") != std::string::npos) {
                EXPECT_NE(line.find("from 127.0.0.1:("), std::string::npos) << line;
            }
            lineStart = i + 1;
            continue;
        }
        EXPECT_TRUE(byte >= 0x20 && byte != 0x7f) << "byte " << int(byte) << " at " << i;
    }
}

// A read request of the write-outcome I/O code is answered with the host's outcome as text and
// the connection stays; one the host does not tell of is served as a read of the id, as a
// server that does not tell serves it. The reason is cut to its bound.
TEST_F(R5ServerTest, AWriteOutcomeIsToldAsTextAndTheConnectionStays)
{
    using Outcome = zm_r5_server::CallbackData::WriteOutcome;
    serve();
    const std::string longWhy(2000, 'x');
    m_host.set(3, 5.0);
    m_host.set(4, 6.0);
    m_host.set(5, 7.0);
    m_host.set(6, 8.0);
    m_host.setOutcome(3, Outcome::Pending);
    m_host.setOutcome(4, Outcome::Taken);
    m_host.setOutcome(5, Outcome::NotTaken, "its device did not take it in 5100 ms");
    m_host.setOutcome(6, Outcome::NotTaken, longWhy);
    constexpr std::int32_t kIoWriteOutcome = 0x574f5554;
    const struct
    {
        long id;
        Bytes reply;
    } cases[] = {
        {3, r5test::textReply(3, "Запись ожидает")},
        {4, r5test::textReply(4, "Запись успешна")},
        {5, r5test::textReply(5, "Запись не выполнена: its device did not take it in 5100 ms")},
        {6, r5test::textReply(6, "Запись не выполнена: " + longWhy.substr(0, 600))},
        {1, r5test::valueReply(1, 42.5, "127.0.0.1")},
    };
    RawSocket socket = client();
    for (const auto& c : cases) {
        ASSERT_TRUE(socket.send(r5test::readRequest(c.id, "Петров", 0, kIoWriteOutcome))) << c.id;
        EXPECT_EQ(socket.receive(c.reply.size()), c.reply) << c.id;
    }
    // Still served on the same connection.
    ASSERT_TRUE(socket.send(r5test::readRequest(2, "Петров")));
    EXPECT_EQ(socket.receive(26), r5test::valueReply(2, -7.0, "127.0.0.1"));
    const auto asked = m_host.snapshot(m_host.outcomeAddresses);
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[0], "127.0.0.1");
    EXPECT_TRUE(m_host.snapshot(m_host.disconnected).empty());
}

// A stored write is answered "written" when its client sends the protocol's plain request, as
// every station expects. One that asks with the write-outcome I/O code is told "written" of a
// value in effect only: one that waits for its device, or is already replaced, is told to wait
// (the client's question then tells the rest), and a host that tells nothing leaves "written".
TEST_F(R5ServerTest, AStoredWriteIsToldInEffectOnlyWhenItIsToAClientThatAsks)
{
    using Outcome = zm_r5_server::CallbackData::WriteOutcome;
    constexpr std::int32_t kIoWriteOutcome = 0x574f5554;
    serve();
    const struct
    {
        const char* what;
        std::optional<Outcome> host; // none: the host tells nothing of the id
        std::int32_t ioCode;
        std::string reply;
    } cases[] = {
        {"waits for its device, plain request", Outcome::Pending, 0, kWriteDone},
        {"in effect, plain request", Outcome::Taken, 0, kWriteDone},
        {"waits for its device", Outcome::Pending, kIoWriteOutcome, "Запись ожидает"},
        {"in effect", Outcome::Taken, kIoWriteOutcome, "Запись выполнена"},
        {"replaced already", Outcome::NotTaken, kIoWriteOutcome, "Запись ожидает"},
        {"a host that does not tell", std::nullopt, kIoWriteOutcome, kWriteDone},
    };
    RawSocket socket = client();
    long id = 30;
    for (const auto& c : cases) {
        ++id;
        m_host.set(id, 0.0);
        if (c.host)
            m_host.setOutcome(id, *c.host, "another value (3) was given after it");
        ASSERT_TRUE(
            socket.send(r5test::writeRequest(id, 7.0, "Петров", "", "", false, 0, c.ioCode)))
            << c.what;
        const Bytes reply = r5test::textReply(id, c.reply);
        EXPECT_EQ(socket.receive(reply.size()), reply) << c.what;
    }
    // Stored each time, and the connection stays.
    EXPECT_EQ(m_host.snapshot(m_host.writes).size(), std::size(cases));
    ASSERT_TRUE(socket.send(r5test::readRequest(2)));
    EXPECT_EQ(socket.receive(26), r5test::valueReply(2, -7.0, "127.0.0.1"));
    EXPECT_TRUE(m_host.snapshot(m_host.disconnected).empty());
}

TEST_F(R5ServerTest, RefusalsAreAnsweredAndTheConnectionDropped)
{
    serve();
    struct Case
    {
        const char* name;
        Bytes request;
        Bytes reply;
        std::string reason;
    } cases[] = {
        {"unknown id read", r5test::readRequest(99), r5test::textReply(99, kReadError), kReadError},
        {"unknown id write", r5test::writeRequest(99, 1.0), r5test::textReply(99, kWriteError),
         kWriteError},
        {"input tag write", r5test::writeRequest(10, 5.0), r5test::textReply(10, kWriteError),
         kWriteError},
        {"operation 2",
         [] {
             Bytes frame = r5test::readRequest(1);
             frame[1] = 2;
             return frame;
         }(),
         r5test::textReply(0, kBadFormat), kBadFormat},
    };
    for (const Case& c : cases) {
        RawSocket socket = client();
        ASSERT_TRUE(socket.send(c.request)) << c.name;
        EXPECT_EQ(socket.receive(c.reply.size()), c.reply) << c.name;
        EXPECT_TRUE(socket.closedByPeer()) << c.name;
        EXPECT_TRUE(r5test::waitUntil([&] {
            return log().find("Reason: \"" + c.reason + "\".") != std::string::npos;
        })) << c.name;
    }
    EXPECT_EQ(r5test::textReply(0, kBadFormat).size(), 65u);
    // The input tag was never handed to the host for storing.
    for (const auto& write : m_host.snapshot(m_host.writes))
        EXPECT_NE(write.id, 10);
    EXPECT_TRUE(logShows("refused write: from 127.0.0.1"));
}

// A client that asks what became of its writes is told a refusal on a connection that stays:
// neither a value it cannot write nor one it may not costs it connecting again, and the host
// hears of no going.
TEST_F(R5ServerTest, ARefusedWriteOfAClientThatAsksKeepsTheConnection)
{
    constexpr std::int32_t kIoWriteOutcome = 0x574f5554;
    serve();
    RawSocket socket = client();
    for (const long id : {99L, 10L}) {
        ASSERT_TRUE(
            socket.send(r5test::writeRequest(id, 5.0, "Петров", "", "", false, 0, kIoWriteOutcome)))
            << id;
        const Bytes reply = r5test::textReply(id, "Запись отклонена");
        EXPECT_EQ(socket.receive(reply.size()), reply) << id;
    }
    ASSERT_TRUE(socket.send(r5test::readRequest(2, "Петров")));
    EXPECT_EQ(socket.receive(26), r5test::valueReply(2, -7.0, "127.0.0.1"));
    EXPECT_TRUE(m_host.snapshot(m_host.disconnected).empty());
    for (const auto& write : m_host.snapshot(m_host.writes))
        EXPECT_NE(write.id, 10);
}

TEST_F(R5ServerTest, AWriteIsStoredConfirmedAndItsMessageHandedOn)
{
    serve();
    RawSocket socket = client();
    ASSERT_TRUE(socket.send(r5test::writeRequest(2, 12.75, "Сидоров", "command", "Пуск", true, 4)));
    EXPECT_EQ(socket.receive(36), r5test::textReply(2, kWriteDone));
    ASSERT_TRUE(socket.send(r5test::readRequest(2)));
    EXPECT_EQ(socket.receive(26), r5test::valueReply(2, 12.75, "127.0.0.1"));

    const auto writes = m_host.snapshot(m_host.writes);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].id, 2);
    EXPECT_DOUBLE_EQ(writes[0].value, 12.75);
    EXPECT_EQ(writes[0].format, 0);
    ASSERT_TRUE(r5test::waitUntil([&] { return m_host.snapshot(m_host.messages).size() == 1; }));
    const auto message = m_host.snapshot(m_host.messages)[0];
    EXPECT_EQ(message.text1, QStringLiteral("command"));
    EXPECT_EQ(message.text2, QStringLiteral("Пуск"));
    EXPECT_TRUE(message.flag);
    EXPECT_EQ(message.clientName, "Сидоров");
}

// The host hears of every write, stored or refused, with the address the server saw and the user
// the frame claims, so that it can record who wrote what: the frame itself proves nothing.
TEST_F(R5ServerTest, EveryWriteIsToldToTheHostWithTheAddressAndTheClaimedUser)
{
    serve();
    struct Case
    {
        const char* name;
        long id;
        double value;
        bool stored;
        std::string reply;
    } cases[] = {
        {"stored", 1, 777.0, true, kWriteDone},
        {"input tag", 10, 5.5, false, kWriteError},
        {"unknown id", 99, -3.0, false, kWriteError},
    };
    for (const Case& c : cases) {
        RawSocket socket;
        ASSERT_TRUE(socket.connectFrom("127.0.0.2", m_port)) << c.name;
        ASSERT_TRUE(socket.send(r5test::writeRequest(c.id, c.value, "intruder"))) << c.name;
        EXPECT_EQ(socket.receive(r5test::textReply(c.id, c.reply).size()),
                  r5test::textReply(c.id, c.reply))
            << c.name;
    }
    RawSocket reader = client();
    ASSERT_TRUE(reader.send(r5test::readRequest(1, "reader")));
    EXPECT_EQ(reader.receive(26), r5test::valueReply(1, 777.0, "127.0.0.1"));

    const auto attempts = m_host.snapshot(m_host.attempts);
    ASSERT_EQ(attempts.size(), std::size(cases)); // a read is no write
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(attempts[i].remoteIp, "127.0.0.2") << c.name;
        EXPECT_EQ(attempts[i].clientName, "intruder") << c.name;
        EXPECT_EQ(attempts[i].id, c.id) << c.name;
        EXPECT_DOUBLE_EQ(attempts[i].value, c.value) << c.name;
        EXPECT_EQ(attempts[i].stored, c.stored) << c.name;
    }
}

TEST_F(R5ServerTest, ARequestSplitOverTwoReceivesIsJoinedAndNeverCompletedFromAnEarlierOne)
{
    serve();
    RawSocket socket = client();
    ASSERT_TRUE(socket.send(r5test::writeRequest(1, 100.0)));
    ASSERT_EQ(socket.receive(36), r5test::textReply(1, kWriteDone));

    // A second write arrives in two pieces: nothing may be written before it is whole, and the
    // first write's bytes must not fill in its rest.
    const Bytes second = r5test::writeRequest(2, 55.0);
    ASSERT_TRUE(socket.send(Bytes(second.begin(), second.begin() + 200)));
    EXPECT_TRUE(socket.receiveSome(300).empty());
    EXPECT_EQ(m_host.snapshot(m_host.writes).size(), 1u);
    ASSERT_TRUE(socket.send(Bytes(second.begin() + 200, second.end())));
    EXPECT_EQ(socket.receive(36), r5test::textReply(2, kWriteDone));
    const auto writes = m_host.snapshot(m_host.writes);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].id, 2);
    EXPECT_DOUBLE_EQ(writes[1].value, 55.0);
}

TEST_F(R5ServerTest, TwoRequestsInOneReceiveAreBothAnsweredInOrder)
{
    serve();
    RawSocket socket = client();
    ASSERT_TRUE(socket.send(r5test::concat(r5test::readRequest(2), r5test::readRequest(1))));
    EXPECT_EQ(socket.receive(52), r5test::concat(r5test::valueReply(2, -7.0, "127.0.0.1"),
                                                 r5test::valueReply(1, 42.5, "127.0.0.1")));
}

TEST_F(R5ServerTest, ManyRequestsInFlightAreAnsweredInOrderAndARefusalAmongThemEndsCleanly)
{
    serve();
    constexpr int kBefore = 1000;
    RawSocket socket = client();
    // A client slow to take its replies: the server's last replies still wait in its own
    // buffers when it ends the connection.
    const int small = 4096;
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    Bytes requests;
    Bytes expected;
    for (int i = 0; i < kBefore; ++i) {
        const long id = i % 2 ? 2 : 1;
        requests = r5test::concat(requests, r5test::readRequest(id));
        expected =
            r5test::concat(expected, r5test::valueReply(id, id == 1 ? 42.5 : -7.0, "127.0.0.1"));
    }
    // The refused read, and more behind it that the server never reads.
    requests = r5test::concat(requests, r5test::readRequest(99));
    expected = r5test::concat(expected, r5test::textReply(99, kReadError));
    for (int i = 0; i < 100; ++i)
        requests = r5test::concat(requests, r5test::readRequest(1));
    std::thread sender([&] { socket.send(requests); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Every reply up to the refusal arrives, then an orderly end: a reset would have thrown
    // away the replies not yet sent.
    EXPECT_EQ(socket.receive(expected.size() + 1, 5000), expected);
    unsigned char byte = 0;
    EXPECT_EQ(::recv(socket.fd(), &byte, 1, 0), 0);
    sender.join();
    EXPECT_EQ(m_host.snapshot(m_host.reads).size(), static_cast<std::size_t>(kBefore + 1));
    // The host heard of the going with the last reply; the server closes as soon as the client
    // has, not at the end of its linger time.
    EXPECT_EQ(m_host.snapshot(m_host.disconnected).size(), 1u);
    const auto closed = std::chrono::steady_clock::now();
    socket.close();
    ASSERT_TRUE(logShows("Reason: \"" + kReadError + "\"."));
    // How soon after the client it closes is a figure for the benchmarks; a server that closed
    // only at the end of its linger time would show it there.
    RecordProperty("closed_after_the_client_ms",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - closed)
                                        .count()));
    EXPECT_EQ(m_host.snapshot(m_host.disconnected).size(), 1u);
}

TEST_F(R5ServerTest, AFrameWithoutTheMarkerClosesTheConnectionWithoutReply)
{
    serve();
    RawSocket socket = client();
    Bytes junk = r5test::readRequest(1);
    junk[0] = 0x41;
    ASSERT_TRUE(socket.send(junk));
    EXPECT_TRUE(socket.closedByPeer());
    EXPECT_TRUE(m_host.snapshot(m_host.reads).empty());
    EXPECT_TRUE(r5test::waitUntil(
        [&] { return log().find("Reason: \"Malformed frame\".") != std::string::npos; }));
}

TEST_F(R5ServerTest, ClosingCleanlyGivesOneDisconnectionAndAResetItsMessage)
{
    serve();
    {
        RawSocket socket = client();
        ASSERT_TRUE(socket.send(r5test::readRequest(1, "Анна")));
        ASSERT_EQ(socket.receive(26).size(), 26u);
    }
    ASSERT_TRUE(
        r5test::waitUntil([&] { return m_host.snapshot(m_host.disconnected).size() == 1; }));
    EXPECT_EQ(m_host.snapshot(m_host.disconnected)[0].clientName, "Анна");
    // The host hears of the disconnection before the network thread writes its log line.
    EXPECT_TRUE(logShows("Reason: \"Client shutdown\"."));

    {
        RawSocket silent = client(); // connects and goes without a request
    }
    ASSERT_TRUE(
        r5test::waitUntil([&] { return m_host.snapshot(m_host.disconnected).size() == 2; }));
    EXPECT_EQ(m_host.snapshot(m_host.disconnected)[1].clientName, "Unknown");
    EXPECT_EQ(m_host.snapshot(m_host.connected).size(), 1u);

    RawSocket reset = client();
    ASSERT_TRUE(reset.send(r5test::readRequest(1)));
    ASSERT_EQ(reset.receive(26).size(), 26u);
    reset.reset();
    ASSERT_TRUE(r5test::waitUntil(
        [&] { return log().find("Connection reset by peer") != std::string::npos; }));
}

TEST_F(R5ServerTest, OnlyAllowedAddressesAreServed)
{
    serve("allowed_ips=\"10.1.2.3; 10.1.2.4\"");
    // The host hears of an address the list turns away once, as the log tells it.
    for (int attempt = 0; attempt < 3; ++attempt) {
        RawSocket refused = client();
        EXPECT_TRUE(refused.closedByPeer());
    }
    EXPECT_TRUE(logShows("Server connection refused: from 127.0.0.1 - address not allowed."));
    EXPECT_EQ(m_host.snapshot(m_host.refused), std::vector<std::string>{"127.0.0.1"});
    m_server->stop();
    m_server->release();
    m_server = m_create(m_folder.path().toStdString());
    m_server->setCallback(&m_host);
    serve("allowed_ips=\"10.1.2.3,127.0.0.1\"");
    RawSocket allowed = client();
    ASSERT_TRUE(allowed.send(r5test::readRequest(1)));
    EXPECT_EQ(allowed.receive(26), r5test::valueReply(1, 42.5, "127.0.0.1"));
}

TEST_F(R5ServerTest, ConnectionsBeyondTheCapAreTurnedAwayUntilOneCloses)
{
    serve();
    // Addresses of one connection each fill the cap: none holds more than a newcomer's share.
    std::vector<RawSocket> sockets(32);
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        ASSERT_TRUE(sockets[i].connectFrom("127.0.1." + std::to_string(i + 1), m_port));
        ASSERT_TRUE(sockets[i].send(r5test::readRequest(1)));
        ASSERT_EQ(sockets[i].receive(26).size(), 26u);
    }
    // Each turned-away address is logged once, however often it tries.
    for (const char* address : {"127.0.0.4", "127.0.0.4", "127.0.0.5", "127.0.0.4"}) {
        RawSocket extra;
        ASSERT_TRUE(extra.connectFrom(address, m_port));
        EXPECT_TRUE(extra.closedByPeer()) << address;
    }
    for (const char* address : {"127.0.0.4", "127.0.0.5"})
        EXPECT_EQ(r5test::countOf(log(), std::string("Server connection refused: from ") + address +
                                             " - 32 connections are open."),
                  1u)
            << address;
    // Only the allow-list's refusals are the host's to hear of.
    EXPECT_TRUE(m_host.snapshot(m_host.refused).empty());

    sockets[0].close();
    ASSERT_TRUE(
        r5test::waitUntil([&] { return m_host.snapshot(m_host.disconnected).size() == 1; }));
    RawSocket next;
    ASSERT_TRUE(next.connectFrom("127.0.0.4", m_port));
    ASSERT_TRUE(next.send(r5test::readRequest(2)));
    EXPECT_EQ(next.receive(26), r5test::valueReply(2, -7.0, "127.0.0.4"));
    EXPECT_TRUE(logShows("Server connection taken again: from 127.0.0.4 after 3 refused."));
}

TEST_F(R5ServerTest, AcceptingGoesOnAfterAFailedAccept)
{
    serve();
    const int clientFd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(clientFd, 0);
    // No descriptor is left for the server's accept: the limit is lowered to the highest one in
    // use and every free one below is taken.
    rlimit original{};
    ::getrlimit(RLIMIT_NOFILE, &original);
    int highest = clientFd;
    for (int fd = 0; fd < 4096; ++fd)
        if (::fcntl(fd, F_GETFD) != -1)
            highest = std::max(highest, fd);
    rlimit lowered = original;
    lowered.rlim_cur = static_cast<rlim_t>(highest + 1);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<int> fillers;
    for (int fd; (fd = ::dup(0)) >= 0;)
        fillers.push_back(fd);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected =
        ::connect(clientFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // The log cannot be read while no descriptor is free: give the accept time to fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int fd : fillers)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &original);
    RawSocket socket(clientFd);
    ASSERT_TRUE(connected);
    // The same client is taken on the next try, and new ones too. The failure's own line needed
    // a descriptor as well; the line of the first accept after it counts the failures.
    ASSERT_TRUE(socket.send(r5test::readRequest(1)));
    EXPECT_EQ(socket.receive(26, 3000), r5test::valueReply(1, 42.5, "127.0.0.1"));
    EXPECT_TRUE(logShows("TCP/IP Server: Accepting again after ")) << log();
    RawSocket later = client();
    ASSERT_TRUE(later.send(r5test::readRequest(2)));
    EXPECT_EQ(later.receive(26), r5test::valueReply(2, -7.0, "127.0.0.1"));
}

TEST_F(R5ServerTest, ARequestNotCompletedInTimeEndsTheConnection)
{
    serve();
    RawSocket socket = client();
    ASSERT_TRUE(socket.send(Bytes{0x42, 0x00, 0x01}));
    EXPECT_TRUE(socket.closedByPeer(7000));
    EXPECT_TRUE(r5test::waitUntil(
        [&] { return log().find("Reason: \"Request incomplete\".") != std::string::npos; }));
    EXPECT_TRUE(m_host.snapshot(m_host.reads).empty());
}

TEST_F(R5ServerTest, WithoutAHostCallbackClientsAreTurnedAwayInsteadOfCrashingTheServer)
{
    m_server->setCallback(nullptr);
    serve();
    RawSocket socket = client();
    socket.send(r5test::readRequest(1));
    EXPECT_TRUE(socket.closedByPeer());
    EXPECT_TRUE(
        r5test::waitUntil([&] { return log().find("- no host callback.") != std::string::npos; }));
}

TEST_F(R5ServerTest, ParametersAreCheckedBeforeAnythingListens)
{
    struct Case
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"not xml <", "Error 1."},
        {"<Other port=\"5020\"/>", "Error 1."},
        {"<Parameters/>", "Error 1."},
        {"<Parameters binding_ip=\"\"/>", "Error 2."},
        {"<Parameters port=\"0\"/>", "Error 2."},
        {"<Parameters port=\"70000\"/>", "Error 2."},
        {"<Parameters port=\"50x\"/>", "Error 2."},
        {"<Parameters port=\"5020\" binding_ip=\"localhost\"/>", "Error 3."},
        {"<Parameters port=\"5020\" allowed_ips=\"10.0.0.1 host\"/>", "Error 4."},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(m_server->init(c.text)) << c.text;
        EXPECT_NE(log().rfind(std::string("Init TCP server: Error parse parameters. ") + c.error),
                  std::string::npos)
            << c.text;
        EXPECT_FALSE(m_server->start()) << c.text;
    }
    const std::string before = log();
    m_server->stop();
    EXPECT_EQ(log(), before); // a failed init leaves stop silent
    EXPECT_TRUE(m_host.snapshot(m_host.ports).empty());
}

// The workstation editor writes the binding address with or without ":" and the port; either is
// served on that address, while a port there that is not the server's own is refused with why.
TEST_F(R5ServerTest, ABindingAddressIsServedWithOrWithoutItsOwnPort)
{
    struct Case
    {
        const char* what;
        std::string (*binding)(unsigned short port);
    } cases[] = {
        {"address alone", [](unsigned short) { return std::string("127.0.0.1"); }},
        {"address and port",
         [](unsigned short port) { return "127.0.0.1:" + std::to_string(port); }},
    };
    for (const Case& c : cases) {
        serveBound(c.binding);
        RawSocket socket = client();
        ASSERT_TRUE(socket.send(r5test::readRequest(1))) << c.what;
        EXPECT_EQ(socket.receive(26), r5test::valueReply(1, 42.5, "127.0.0.1")) << c.what;
        m_server->release();
        m_server = m_create(m_folder.path().toStdString());
        m_server->setCallback(&m_host);
    }
    struct Refused
    {
        const char* binding;
        const char* reason;
    } refused[] = {
        {"127.0.0.1:5021", "The port after the binding address is not the server's port 5020."},
        {"127.0.0.1:", "The port after the binding address is not the server's port 5020."},
        {"127.0.0.1:5020x", "The port after the binding address is not the server's port 5020."},
        {"127.0.0:5020", "The binding address is not an IPv4 address in dotted form."},
    };
    for (const Refused& r : refused) {
        EXPECT_FALSE(m_server->init(parameters(5020, "", r.binding))) << r.binding;
        EXPECT_NE(log().rfind(std::string("Error parse parameters. Error 3. ") + r.reason),
                  std::string::npos)
            << r.binding << "\n"
            << log();
        EXPECT_FALSE(m_server->start()) << r.binding;
    }
}

// A port another program holds is no reason to give up: the host hears of it once, with the
// system's reason, the server tries it again while it serves, and once the other program lets it
// go a client is served there and the host hears that too.
TEST_F(R5ServerTest, APortInUseIsToldOnceAndTriedUntilItOpens)
{
    auto other = std::make_unique<r5test::RawListener>();
    const unsigned short port = other->port();
    ASSERT_TRUE(m_server->init(parameters(port)));
    auto ports = [this] { return m_host.snapshot(m_host.ports); };
    ASSERT_EQ(ports().size(), 1u);
    EXPECT_EQ(ports()[0].port, port);
    EXPECT_FALSE(ports()[0].open);
    EXPECT_NE(ports()[0].reason.find("in use"), std::string::npos) << ports()[0].reason;
    ASSERT_TRUE(m_server->start());
    // Meanwhile the port is the other program's: a client reaches it, not the server.
    RawSocket early;
    ASSERT_TRUE(early.connect(port));
    EXPECT_GE(other->accept().fd(), 0);
    // Two tries at least, and none told again.
    EXPECT_TRUE(logShows("Failed to add server at port " + std::to_string(port) +
                         ". It is tried again until it opens."));
    EXPECT_TRUE(logShows("Port " + std::to_string(port) + " cannot be opened: "));
    std::this_thread::sleep_for(
        std::chrono::milliseconds(2 * zm_r5_server::ServerOptions::kDefaultPortRetryMs + 200));
    EXPECT_EQ(ports().size(), 1u);

    other.reset();
    ASSERT_TRUE(r5test::waitUntil([&] { return ports().size() == 2; }, 10000));
    EXPECT_TRUE(ports()[1].open);
    EXPECT_EQ(ports()[1].port, port);
    m_port = port;
    RawSocket served = client();
    ASSERT_TRUE(served.send(r5test::readRequest(1)));
    EXPECT_EQ(served.receive(26), r5test::valueReply(1, 42.5, "127.0.0.1"));
    EXPECT_TRUE(logShows("Port " + std::to_string(port) + " is open after "));
    EXPECT_EQ(r5test::countOf(log(), "cannot be opened"), 1u);
    EXPECT_EQ(ports().size(), 2u);
}

TEST_F(R5ServerTest, AnInitThatFailsWhileServingLeavesStopSilentAndReleaseClean)
{
    serve();
    RawSocket socket = client();
    ASSERT_TRUE(socket.send(r5test::readRequest(1)));
    ASSERT_EQ(socket.receive(26).size(), 26u);
    EXPECT_FALSE(m_server->init("<Parameters port=\"0\"/>"));
    m_server->stop(); // refused while the failed flag stands
    m_server->release();
    m_server = nullptr;
    EXPECT_TRUE(socket.closedByPeer());
    EXPECT_TRUE(logShows("Destroyed."));
}

TEST_F(R5ServerTest, TheServerObjectIsOnePerProcessAndStopsWithoutDisconnectionCalls)
{
    EXPECT_EQ(m_create("/elsewhere"), m_server);
    serve();
    RawSocket socket = client();
    ASSERT_TRUE(socket.send(r5test::readRequest(1)));
    ASSERT_EQ(socket.receive(26).size(), 26u);
    m_server->stop();
    EXPECT_TRUE(socket.closedByPeer());
    EXPECT_TRUE(m_host.snapshot(m_host.disconnected).empty());
    EXPECT_TRUE(logShows("Stopped 1 server(s) - OK."));
}

// Random and cut frames on many connections never crash the server, and no write reaches the
// host except that of a whole write request that was sent.
TEST_F(R5ServerTest, RandomAndTruncatedFramesNeverCrashItOrReplayAValue)
{
    serve();
    std::mt19937 random(20261219);
    std::set<std::pair<long, double>> sentWrites;
    const auto randomByte = [&] { return static_cast<unsigned char>(random() & 0xff); };
    for (int round = 0; round < 300; ++round) {
        RawSocket socket = client();
        Bytes frame;
        switch (random() % 5) {
        case 0: // noise
            frame.resize(random() % 600);
            for (auto& byte : frame)
                byte = randomByte();
            break;
        case 1: // a read cut short
            frame = r5test::readRequest(1);
            frame.resize(random() % 146);
            break;
        case 2: // a write cut short, of a value never sent whole
            frame = r5test::writeRequest(2, 1000.0 + round);
            frame.resize(random() % 475);
            break;
        case 3: { // a whole write with random fields, maybe followed by noise
            const long id = static_cast<long>(random() % 4);
            const double value = round;
            frame = r5test::writeRequest(id, value);
            for (std::size_t i = 3; i < 131; ++i)
                frame[i] = randomByte();
            if (id == 1 || id == 2)
                sentWrites.insert({id, value});
            for (int i = static_cast<int>(random() % 20); i > 0; --i)
                frame.push_back(randomByte());
            break;
        }
        default: // a marker with a random operation and random rest
            frame.resize(random() % 600 + 2);
            for (auto& byte : frame)
                byte = randomByte();
            frame[0] = 0x42;
            frame[1] = static_cast<unsigned char>(random() % 4);
            break;
        }
        socket.send(frame);
        if (random() % 2)
            socket.reset();
    }
    // Still serving, and every write the host saw came whole from a sent write request.
    RawSocket socket = client();
    ASSERT_TRUE(socket.send(r5test::readRequest(1)));
    EXPECT_EQ(socket.receive(17).size(), 17u);
    ASSERT_TRUE(r5test::waitUntil([&] { return m_host.snapshot(m_host.connected).size() > 0; }));
    for (const auto& write : m_host.snapshot(m_host.writes)) {
        if (write.id == 1 || write.id == 2) {
            EXPECT_TRUE(sentWrites.count({write.id, write.value}))
                << write.id << " " << write.value;
        }
    }
}

// The server class itself, on a network thread of the test's own, so that its time-outs can be
// short: silent, half-sent and quiet connections give their places back, talking ones keep them,
// and one address gets no more than its share.
class R5ServerLimitsTest : public ::testing::Test
{
protected:
    static constexpr int kRequestTimeoutMs = 300;
    static constexpr int kIdleTimeoutMs = 900;

    void SetUp() override
    {
        m_host.set(1, 42.5);
        m_logFile = m_folder.path().toStdString() + "/server.log";
    }
    void TearDown() override
    {
        if (m_client)
            m_client->Destroy();
        m_io.stop();
        if (m_thread.joinable())
            m_thread.join();
        if (m_server)
            m_server->stop();
    }
    // The real client plug-in, as a station's runtime sets it up, pointed at the server.
    zm_r5_client::IZMClient* startClient()
    {
        EXPECT_TRUE(m_clientLibrary.isLoaded()) << ZMPluginLibrary::lastError();
        auto* create = m_clientLibrary.symbol<ZMR5ClientCreate*>("Create");
        m_client = create(m_folder.path().toStdString(), "lib_client.so.log", "INFO");
        EXPECT_TRUE(m_client->Create(
            "<Parameters client_ip=\"127.0.0.1\" client_port=\"" + std::to_string(m_port) +
            "\" binding_ip=\"\" bind_port=\"0\" try_connect_interval=\"1\" "
            "try_connect_timeout=\"1\" wait_answer_timeout=\"1\"/>"));
        m_client->Start();
        return m_client;
    }
    bool clientReads(double& value)
    {
        return m_client->read("tag", {1, 0}, value, 0, 0, "Оператор");
    }
    bool clientWrites(double value)
    {
        return m_client->write("tag", {1, 0}, value, 0, 1, "Оператор", QString(), QString(), false);
    }
    void serve(int requestTimeoutMs = kRequestTimeoutMs, int idleTimeoutMs = kIdleTimeoutMs)
    {
        zm_r5_server::ServerOptions options;
        options.requestTimeoutMs = requestTimeoutMs;
        options.idleTimeoutMs = idleTimeoutMs;
        bool listening = false;
        for (int attempt = 0; attempt < 5 && !listening; ++attempt) {
            options.port = m_port = r5test::freePort();
            m_server = std::make_unique<zm_r5_server::Server>(m_io, m_logFile, &m_host, options);
            listening = m_server->start();
        }
        ASSERT_TRUE(listening);
        m_thread = std::thread([this] { m_io.run(); });
    }
    RawSocket clientFrom(const std::string& address)
    {
        RawSocket socket;
        EXPECT_TRUE(socket.connectFrom(address, m_port)) << address;
        return socket;
    }
    // A read of variable 1 answered as it should be.
    static bool served(RawSocket& socket, const std::string& address)
    {
        return socket.send(r5test::readRequest(1)) &&
               socket.receive(26) == r5test::valueReply(1, 42.5, address);
    }
    std::string log() const { return r5test::readFile(m_logFile); }
    bool logShows(const std::string& text) const
    {
        return r5test::waitUntil([&] { return log().find(text) != std::string::npos; });
    }
    static long long msSince(std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start)
            .count();
    }

    QTemporaryDir m_folder;
    std::string m_logFile;
    r5test::HostStub m_host;
    boost::asio::io_context m_io;
    std::unique_ptr<zm_r5_server::Server> m_server;
    std::thread m_thread;
    unsigned short m_port = 0;
    ZMPluginLibrary m_clientLibrary{"libzm_r5_clnt.so"};
    zm_r5_client::IZMClient* m_client = nullptr;
};

TEST_F(R5ServerLimitsTest, SilentConnectionsFillingTheCapAreClosedAfterTheTimeOut)
{
    serve();
    // One silent connection from each of as many addresses as there are places, so that no
    // address holds more than the station's share.
    std::vector<RawSocket> silent(zm_r5_server::Server::kMaxConnections);
    for (std::size_t i = 0; i < silent.size(); ++i)
        ASSERT_TRUE(silent[i].connectFrom("127.0.1." + std::to_string(i + 1), m_port));
    ASSERT_TRUE(r5test::waitUntil([&] { return m_server->connectionCount() == silent.size(); }));
    const auto filled = std::chrono::steady_clock::now();
    RawSocket station = clientFrom("127.0.0.4");
    EXPECT_TRUE(station.closedByPeer(kRequestTimeoutMs / 2));
    EXPECT_TRUE(logShows("Server connection refused: from 127.0.0.4 - 32 connections are open."));
    // A real station that comes while the places are taken keeps trying by itself.
    startClient();

    for (auto& socket : silent)
        EXPECT_TRUE(socket.closedByPeer(kRequestTimeoutMs * 5));
    EXPECT_GE(msSince(filled), kRequestTimeoutMs - 50);
    ASSERT_TRUE(r5test::waitUntil([&] { return m_server->connectionCount() == 0; }));
    EXPECT_EQ(r5test::countOf(log(), "Reason: \"No request within 300 ms\"."), silent.size());
    // The host was never told of these connections, so it hears nothing of their end either.
    EXPECT_TRUE(m_host.snapshot(m_host.connected).empty());
    EXPECT_TRUE(m_host.snapshot(m_host.disconnected).empty());

    station = clientFrom("127.0.0.4");
    EXPECT_TRUE(served(station, "127.0.0.4"));
    EXPECT_TRUE(logShows("Server connection taken again: from 127.0.0.4 after 1 refused."));
    double value = 0.0;
    EXPECT_TRUE(r5test::waitUntil([&] { return clientReads(value); }, 5000));
    EXPECT_EQ(value, 42.5);
}

// Two stations with 16 connections each hold every place, each connection reading now and then:
// a real station on another address is served at once, as the address holding the most gives up
// its connection idle the longest, which is logged and told to the host once; the one given up,
// coming back, finds no place, and nobody is pushed out in its turn.
TEST_F(R5ServerLimitsTest, TwoAddressesHoldingEveryPlaceLeaveAStationNotYetConnectedItsTurn)
{
    serve(kRequestTimeoutMs, 60000);
    const std::size_t places = zm_r5_server::Server::kMaxConnections;
    std::vector<RawSocket> held(places);
    const auto address = [](std::size_t i) { return i % 2 ? "127.0.0.2" : "127.0.0.3"; };
    for (std::size_t i = 0; i < places; ++i) {
        held[i] = clientFrom(address(i));
        ASSERT_TRUE(served(held[i], address(i))) << i;
    }
    // Every connection but the first of each address reads again: those two are idle longest.
    for (std::size_t i = 2; i < places; ++i)
        ASSERT_TRUE(served(held[i], address(i))) << i;

    startClient();
    double value = 0.0;
    ASSERT_TRUE(r5test::waitUntil([&] { return clientReads(value); }, 10000));
    EXPECT_EQ(value, 42.5);
    RawSocket second = clientFrom("127.0.0.1");
    EXPECT_TRUE(served(second, "127.0.0.1"));
    EXPECT_TRUE(held[0].closedByPeer(10000));
    EXPECT_TRUE(held[1].closedByPeer(10000));
    for (std::size_t i = 2; i < places; ++i)
        EXPECT_TRUE(served(held[i], address(i))) << i;
    EXPECT_EQ(r5test::countOf(log(), "Server connection given up: from "), 1u) << log();
    EXPECT_TRUE(logShows("so that 127.0.0.1 gets its turn"));
    // The host was told of the connections given up, as of any other that goes, and once, for
    // its own records, of the room made for 127.0.0.1.
    EXPECT_TRUE(
        r5test::waitUntil([&] { return m_host.snapshot(m_host.disconnected).size() == 2; }));
    const auto roomMade = m_host.snapshot(m_host.roomMade);
    ASSERT_EQ(roomMade.size(), 1u);
    EXPECT_TRUE(roomMade[0].heldBy == "127.0.0.2" || roomMade[0].heldBy == "127.0.0.3")
        << roomMade[0].heldBy;
    EXPECT_EQ(roomMade[0].held, places / 2);
    EXPECT_EQ(roomMade[0].madeFor, "127.0.0.1");

    // 15, 15 and 2: the one given up finds the station full, and the station on 127.0.0.1 keeps
    // its places.
    for (const char* back : {"127.0.0.2", "127.0.0.3"}) {
        RawSocket again = clientFrom(back);
        EXPECT_TRUE(again.closedByPeer(10000)) << back;
    }
    EXPECT_TRUE(served(second, "127.0.0.1"));
    EXPECT_TRUE(clientReads(value));
    EXPECT_EQ(m_server->connectionCount(), places);
}

TEST_F(R5ServerLimitsTest, AStationThatOnlyWritesIsServedAgainAfterAnIdleClose)
{
    serve();
    startClient();
    ASSERT_TRUE(clientWrites(5.0));
    ASSERT_TRUE(r5test::waitUntil([&] { return m_host.snapshot(m_host.connected).size() == 1; }));
    ASSERT_TRUE(
        r5test::waitUntil([&] { return m_server->connectionCount() == 0; }, kIdleTimeoutMs * 3));
    // The runtime keeps a write that failed and sends it again in its next cycle.
    int tries = 0;
    while (tries < 5 && !clientWrites(6.0)) {
        ++tries;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_LE(tries, 1);
    const auto writes = m_host.snapshot(m_host.writes);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].value, 6.0);
    EXPECT_TRUE(logShows("Reason: \"Idle for 900 ms\"."));
}

TEST_F(R5ServerLimitsTest, AHalfSentRequestIsClosedAtTheRequestTimeOut)
{
    serve();
    const Bytes read = r5test::readRequest(1);
    const Bytes write = r5test::writeRequest(1, 5.0);
    struct Case
    {
        const char* name;
        bool readFirst; // the host has been told of the connection
        Bytes chunk;
    } cases[] = {
        {"half of a first read", false, Bytes(read.begin(), read.begin() + 73)},
        {"a marker alone", false, Bytes{0x42}},
        {"half of a write after a read", true, Bytes(write.begin(), write.begin() + 200)},
    };
    for (const Case& c : cases) {
        const std::size_t noticesBefore = m_host.snapshot(m_host.disconnected).size();
        RawSocket socket = clientFrom("127.0.0.2");
        if (c.readFirst) {
            ASSERT_TRUE(served(socket, "127.0.0.2")) << c.name;
        }
        const auto sent = std::chrono::steady_clock::now();
        ASSERT_TRUE(socket.send(c.chunk)) << c.name;
        // Closed by the request time-out, well before the idle one.
        EXPECT_TRUE(socket.closedByPeer(kIdleTimeoutMs - 100)) << c.name;
        EXPECT_GE(msSince(sent), kRequestTimeoutMs - 100) << c.name;
        ASSERT_TRUE(r5test::waitUntil([&] { return m_server->connectionCount() == 0; })) << c.name;
        EXPECT_EQ(m_host.snapshot(m_host.disconnected).size(),
                  noticesBefore + (c.readFirst ? 1 : 0))
            << c.name;
    }
    EXPECT_EQ(r5test::countOf(log(), "Reason: \"Request incomplete\"."), 3u);
    EXPECT_TRUE(m_host.snapshot(m_host.writes).empty());
}

// A server whose network thread stood still past a time-out (its station starved of the
// processor, or stopped) while a live client sent its next request, or the rest of one: the
// request lies there when the server looks again, so the client is served, not closed as silent.
TEST_F(R5ServerLimitsTest, AClientThatAskedWhileTheServerStoodStillIsServedNotClosedAsSilent)
{
    serve();
    const Bytes read = r5test::readRequest(1);
    const struct
    {
        const char* name;
        Bytes before;     // sent before the server stands still
        Bytes meanwhile;  // sent while it stands still
        int standStillMs; // past the time-out that runs meanwhile
    } cases[] = {
        {"the next read, past the idle time-out", {}, read, kIdleTimeoutMs + 300},
        {"the rest of a read, past the request time-out", Bytes(read.begin(), read.begin() + 73),
         Bytes(read.begin() + 73, read.end()), kRequestTimeoutMs + 300},
    };
    for (const auto& c : cases) {
        RawSocket socket = clientFrom("127.0.0.2");
        ASSERT_TRUE(served(socket, "127.0.0.2")) << c.name;
        if (!c.before.empty()) {
            ASSERT_TRUE(socket.send(c.before)) << c.name;
        }
        std::promise<void> standing, resume;
        boost::asio::post(m_io, [&] {
            standing.set_value();
            resume.get_future().wait();
        });
        standing.get_future().wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(c.standStillMs));
        ASSERT_TRUE(socket.send(c.meanwhile)) << c.name;
        resume.set_value();
        EXPECT_EQ(socket.receive(26), r5test::valueReply(1, 42.5, "127.0.0.2")) << c.name;
        EXPECT_TRUE(served(socket, "127.0.0.2")) << c.name;
    }
    EXPECT_EQ(r5test::countOf(log(), "Reason: \"Idle for"), 0u) << log();
    EXPECT_EQ(r5test::countOf(log(), "Reason: \"Request incomplete\""), 0u) << log();
}

TEST_F(R5ServerLimitsTest, AStationThatKeepsTalkingIsNeverClosedWhileOneGoneQuietIs)
{
    serve();
    RawSocket talking = clientFrom("127.0.0.2");
    RawSocket quiet = clientFrom("127.0.0.3");
    ASSERT_TRUE(served(quiet, "127.0.0.3"));
    const auto start = std::chrono::steady_clock::now();
    long long quietClosedAt = -1;
    // Requests further apart than the request time-out, but within the idle time-out, for three
    // idle time-outs and, on a loaded machine, until the quiet one is closed.
    while (msSince(start) < 3 * kIdleTimeoutMs ||
           (quietClosedAt < 0 && msSince(start) < zm_test::Scaled(10 * kIdleTimeoutMs))) {
        ASSERT_TRUE(served(talking, "127.0.0.2")) << "after " << msSince(start) << " ms";
        std::this_thread::sleep_for(std::chrono::milliseconds(kRequestTimeoutMs * 3 / 2));
        if (quietClosedAt < 0 && quiet.closedByPeer(5))
            quietClosedAt = msSince(start);
    }
    EXPECT_GE(quietClosedAt, kIdleTimeoutMs - 50);
    // The idle time-out and a request time-out or two on an idle machine: a figure.
    RecordProperty("quiet_closed_after_ms", static_cast<int>(quietClosedAt));
    EXPECT_EQ(m_server->connectionCount(), 1u);
    EXPECT_TRUE(logShows("from 127.0.0.3:("));
    EXPECT_TRUE(logShows("Reason: \"Idle for 900 ms\"."));
    // The quiet station had been announced to the host, so its end is too.
    const auto disconnected = m_host.snapshot(m_host.disconnected);
    ASSERT_EQ(disconnected.size(), 1u);
    EXPECT_EQ(disconnected[0].remoteIp, "127.0.0.3");
}

TEST_F(R5ServerLimitsTest, OneAddressGetsHalfTheCapAndAnotherAddressIsStillServed)
{
    serve(zm_r5_server::ServerOptions::kDefaultRequestTimeoutMs,
          zm_r5_server::ServerOptions::kDefaultIdleTimeoutMs);
    std::vector<RawSocket> flood(zm_r5_server::Server::kMaxConnectionsPerAddress);
    for (auto& socket : flood) {
        socket = clientFrom("127.0.0.2");
        ASSERT_TRUE(served(socket, "127.0.0.2"));
    }
    for (int attempt = 0; attempt < 5; ++attempt) {
        RawSocket more = clientFrom("127.0.0.2");
        EXPECT_TRUE(more.closedByPeer()) << attempt;
    }
    RawSocket other = clientFrom("127.0.0.3");
    EXPECT_TRUE(served(other, "127.0.0.3"));
    EXPECT_EQ(r5test::countOf(log(), "Server connection refused: from 127.0.0.2 - 16 "
                                     "connections from this address are open."),
              1u);

    flood[0].close();
    ASSERT_TRUE(r5test::waitUntil([&] { return m_server->connectionCount() == flood.size(); }));
    RawSocket again = clientFrom("127.0.0.2");
    EXPECT_TRUE(served(again, "127.0.0.2"));
    EXPECT_TRUE(logShows("Server connection taken again: from 127.0.0.2 after 5 refused."));
}

} // namespace
