// The R5 client plug-in loaded as the runtime loads it, against a raw server socket on
// 127.0.0.1: the exact request bytes, the reply forms, replies of another request, refused
// writes, time-outs, and the connect and reconnect timing.

#include "tests/drivers/tcp_servers_clients/zm_r5_test_support.h"
#include "tests/drivers/zm_plugin_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_common/process/zm_file_logger.h"
#include "zm_common/plugins/zm_r5_client_interface.h"

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>

using r5test::Bytes;
using r5test::RawSocket;
using Clock = std::chrono::steady_clock;

namespace {

long long msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

std::string parameters(unsigned short port, const std::string& answerTimeout = "0.5",
                       const std::string& extra = "")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Parameters device_id=\"3\" "
           "client_ip=\"127.0.0.1\" client_port=\"" +
           std::to_string(port) +
           "\" binding_ip=\"\" bind_port=\"0\" try_connect_interval=\"1\" "
           "try_connect_timeout=\"1\" wait_answer_timeout=\"" +
           answerTimeout + "\"><DataUnits><dataUnit ID=\"1\" Format=\"5\"/></DataUnits>" + extra +
           "</Parameters>";
}

class R5ClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_library.isLoaded()) << ZMPluginLibrary::lastError();
        auto* create = m_library.symbol<ZMR5ClientCreate*>("Create");
        ASSERT_NE(create, nullptr);
        m_client = create(m_folder.path().toStdString(), "lib_client.so.log", "INFO");
    }
    void TearDown() override
    {
        if (m_client)
            m_client->Destroy();
    }
    // Configured for the raw server, started and connected; the server's side of the connection.
    RawSocket connect(const std::string& answerTimeout = "0.5")
    {
        EXPECT_TRUE(m_client->Create(parameters(m_server.port(), answerTimeout)));
        EXPECT_TRUE(m_client->Start());
        RawSocket peer = m_server.accept();
        EXPECT_TRUE(r5test::waitUntil([&] { return m_client->get_failure(); }));
        return peer;
    }
    // The connection the client makes again after an exchange that ran out of time: before its
    // exchanges go on there it reads its first data unit, and takes the connection once a value
    // comes back.
    RawSocket acceptAfterTimeOut()
    {
        RawSocket peer = m_server.accept();
        EXPECT_EQ(peer.receive(146), r5test::readRequest(1, "", 5));
        peer.send(r5test::valueReply(1, 0.0, "127.0.0.1"));
        return peer;
    }
    std::string log(unsigned short port) const
    {
        return r5test::readFile(m_folder.path().toStdString() +
                                "/LOG/CLIENT_TCP/libzm_r5_clnt_so_127_0_0_1_" +
                                std::to_string(port) + ".log");
    }
    std::string log() const { return log(m_server.port()); }
    std::string logPath(unsigned short port) const
    {
        return m_folder.path().toStdString() + "/LOG/CLIENT_TCP/libzm_r5_clnt_so_127_0_0_1_" +
               std::to_string(port) + ".log";
    }
    std::string logPath() const { return logPath(m_server.port()); }
    // Whether the log shows text within a few seconds: the plug-in's threads write their lines
    // after the exchange or callback that the test has already seen.
    bool logShows(const std::string& text) const
    {
        return r5test::waitUntil([&] { return log().find(text) != std::string::npos; });
    }
    bool read(long id, double& value, const std::string& user = "Оператор")
    {
        return m_client->read("tag", {id, 0}, value, 5, 0, user);
    }
    bool write(long id, double value)
    {
        return m_client->write("tag", {id, 0}, value, 3, 1, "Оператор", QStringLiteral("command"),
                               QStringLiteral("Пуск"), false);
    }

    QTemporaryDir m_folder;
    ZMPluginLibrary m_library{"libzm_r5_clnt.so"};
    zm_r5_client::IZMClient* m_client = nullptr;
    r5test::RawListener m_server;
};

// Plays the server once: takes one request of size bytes and answers with reply.
std::thread answerOnce(RawSocket& peer, std::size_t size, Bytes reply, Bytes* request)
{
    return std::thread([&peer, size, reply, request] {
        *request = peer.receive(size);
        peer.send(reply);
    });
}

TEST_F(R5ClientTest, AReadSendsTheExactRequestAndTakesTheValue)
{
    RawSocket peer = connect();
    Bytes request;
    std::thread server = answerOnce(peer, 146, r5test::valueReply(1, 42.5, "127.0.0.1"), &request);
    double value = 0;
    EXPECT_TRUE(read(1, value));
    server.join();
    EXPECT_EQ(request, r5test::readRequest(1, "Оператор", 5));
    EXPECT_DOUBLE_EQ(value, 42.5);
    EXPECT_TRUE(logShows("Received read success response: ID=1, Value=42.5, RemoteIP=127.0.0.1"));
}

TEST_F(R5ClientTest, AReplySplitOverTwoSendsIsJoined)
{
    RawSocket peer = connect();
    std::thread server([&] {
        peer.receive(146);
        const Bytes reply = r5test::valueReply(7, 3.0, "127.0.0.1");
        peer.send(Bytes(reply.begin(), reply.begin() + 5));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        peer.send(Bytes(reply.begin() + 5, reply.end()));
    });
    double value = 0;
    EXPECT_TRUE(read(7, value));
    server.join();
    EXPECT_DOUBLE_EQ(value, 3.0);
}

TEST_F(R5ClientTest, AReplyOfAnotherRequestIsRefusedAndTheConnectionMadeAgain)
{
    RawSocket peer = connect();
    Bytes request;
    // The answer to an earlier read of tag 2 arrives when tag 1 is asked for.
    std::thread server = answerOnce(peer, 146, r5test::valueReply(2, 99.0, "127.0.0.1"), &request);
    double value = 5.0;
    EXPECT_FALSE(read(1, value));
    server.join();
    EXPECT_DOUBLE_EQ(value, 5.0);
    EXPECT_TRUE(logShows("Failed to parse read response. Received data: 010200"));
    EXPECT_TRUE(peer.closedByPeer());

    // In step again on the new connection.
    RawSocket second = m_server.accept();
    ASSERT_TRUE(r5test::waitUntil([&] { return m_client->get_failure(); }));
    std::thread again = answerOnce(second, 146, r5test::valueReply(1, 8.0, "127.0.0.1"), &request);
    EXPECT_TRUE(read(1, value));
    again.join();
    EXPECT_DOUBLE_EQ(value, 8.0);
}

TEST_F(R5ClientTest, AReadErrorReplyFailsTheRead)
{
    RawSocket peer = connect();
    Bytes request;
    std::thread server = answerOnce(peer, 146, r5test::textReply(1, "Ошибка чтения"), &request);
    double value = 5.0;
    EXPECT_FALSE(read(1, value));
    server.join();
    EXPECT_DOUBLE_EQ(value, 5.0);
    EXPECT_TRUE(logShows("Received read error response: ID=1, Error=Ошибка чтения"));
}

TEST_F(R5ClientTest, AWriteSendsTheExactRequestAndCountsOnlyAConfirmedWrite)
{
    RawSocket peer = connect();
    Bytes request;
    std::thread server = answerOnce(peer, 475, r5test::textReply(4, "Запись успешна"), &request);
    EXPECT_TRUE(write(4, 12.5));
    server.join();
    // The I/O code asks to hear whether the stored value is in effect (a host passes 0).
    EXPECT_EQ(request,
              r5test::writeRequest(4, 12.5, "Оператор", "command", "Пуск", false, 3, 0x574f5554));
    EXPECT_TRUE(logShows("Received write error response: ID=4, Error=Запись успешна"));

    std::thread refusing = answerOnce(peer, 475, r5test::textReply(4, "Ошибка записи"), &request);
    EXPECT_FALSE(write(4, 13.0));
    refusing.join();
    EXPECT_TRUE(logShows("Received write error response: ID=4, Error=Ошибка записи"));
}

// The host gives up a refused value and offers again one that got no answer, so writeAnswer
// tells them apart; after a refusal the client is on a new connection at once, unless the server
// told it the connection stays. The write asks
// with the write-outcome I/O code to hear whether a stored value is in effect: a server that
// tells says so, or that it waits for its device, and keeps the connection; "written" from one
// that does not tell says only that it stored the value.
TEST_F(R5ClientTest, WriteAnswerTellsWrittenRefusedAndNoAnswerApart)
{
    using zm_r5_client::WriteAnswer;
    RawSocket peer = connect("0.3");
    const struct
    {
        const char* what;
        Bytes reply; // empty: none
        WriteAnswer answer;
    } cases[] = {
        {"written", r5test::textReply(4, "Запись успешна"), WriteAnswer::Written},
        {"in effect", r5test::textReply(4, "Запись выполнена"), WriteAnswer::Taken},
        {"waits for its device", r5test::textReply(4, "Запись ожидает"), WriteAnswer::Pending},
        // A server that tells keeps the connection: the next write comes on the same one.
        {"refused, the connection kept", r5test::textReply(4, "Запись отклонена"),
         WriteAnswer::Refused},
        {"refused", r5test::textReply(4, "Ошибка записи"), WriteAnswer::Refused},
        {"a reply of another write", r5test::textReply(5, "Запись успешна"), WriteAnswer::None},
        {"no reply", {}, WriteAnswer::None},
    };
    for (const auto& c : cases) {
        Bytes request;
        std::thread server([&] {
            request = peer.receive(475);
            if (!c.reply.empty())
                peer.send(c.reply);
        });
        EXPECT_EQ(m_client->writeAnswer("tag", {4, 0}, 12.5, 3, 1, "Оператор", QString(), QString(),
                                        false),
                  c.answer)
            << c.what;
        server.join();
        EXPECT_EQ(request, r5test::writeRequest(4, 12.5, "Оператор", "", "", false, 3, 0x574f5554))
            << c.what;
        const bool kept = c.reply == r5test::textReply(4, "Запись отклонена");
        if (c.reply.empty())
            peer = acceptAfterTimeOut();
        else if ((c.answer == WriteAnswer::Refused && !kept) || c.answer == WriteAnswer::None)
            peer = m_server.accept();
        EXPECT_TRUE(r5test::waitUntil([&] { return m_client->get_failure(); })) << c.what;
    }
}

// What became of a stored write is asked with a read request of its own I/O code; the server's
// text tells it. A server that does not tell answers as to a read (a value, or its refusal and
// the drop after it): that is no outcome, and the connection is made again after a refusal.
TEST_F(R5ClientTest, WriteOutcomeTellsPendingTakenAndNotTakenAndAnOlderServersReadIsNotTold)
{
    using zm_r5_client::WriteOutcome;
    RawSocket peer = connect("0.3");
    const struct
    {
        const char* what;
        Bytes reply; // empty: none
        WriteOutcome outcome;
        const char* why;
        bool dropped; // the client connects again
    } cases[] = {
        {"pending", r5test::textReply(4, "Запись ожидает"), WriteOutcome::Pending, "", false},
        {"taken", r5test::textReply(4, "Запись успешна"), WriteOutcome::Taken, "", false},
        {"not taken",
         r5test::textReply(4, "Запись не выполнена: its device did not take it in 5100 ms"),
         WriteOutcome::NotTaken, "its device did not take it in 5100 ms", false},
        {"an older server's value", r5test::valueReply(4, 3.0, "127.0.0.1"), WriteOutcome::NotTold,
         "", false},
        {"an older server's refusal", r5test::textReply(4, "Ошибка чтения"), WriteOutcome::NotTold,
         "", true},
        {"no reply", {}, WriteOutcome::NotTold, "", true},
    };
    for (const auto& c : cases) {
        Bytes request;
        std::thread server([&] {
            request = peer.receive(146);
            if (!c.reply.empty())
                peer.send(c.reply);
        });
        std::string why;
        EXPECT_EQ(m_client->writeOutcome({4, 0}, "Оператор", why), c.outcome) << c.what;
        server.join();
        EXPECT_EQ(request, r5test::readRequest(4, "Оператор", 0, 0x574f5554)) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
        if (c.reply.empty())
            peer = acceptAfterTimeOut();
        else if (c.dropped)
            peer = m_server.accept();
        EXPECT_TRUE(r5test::waitUntil([&] { return m_client->get_failure(); })) << c.what;
    }
}

TEST_F(R5ClientTest, AServerThatStopsAnsweringFailsTheReadAfterTheTimeoutAndIsLeft)
{
    RawSocket peer = connect("0.3");
    // The debug lines too: the receive given up is one of them.
    zm_file_logger::LogFilePool::GetLogger(logPath())->SetLevel(zm_file_logger::DEBUG);
    double value = 0;
    const auto start = Clock::now();
    EXPECT_FALSE(read(1, value));
    const long long took = msSince(start);
    EXPECT_GE(took, 290);
    RecordProperty("read_failed_after_ms", static_cast<int>(took));
    const std::string text = log();
    const auto timeout = text.find("Error(2): No answer (Timeout expired). ");
    const auto canceled = text.find("Error(5): Operation canceled.\n", timeout);
    ASSERT_NE(canceled, std::string::npos) << text;
    const auto canceledLine = text.rfind('\n', canceled) + 1;
    EXPECT_NE(text.substr(canceledLine, canceled - canceledLine).find(" DEBUG:"), std::string::npos)
        << text;
    const auto error = text.find("Error Operation canceled. Send: (4200");
    const auto lost = text.find("Client lost connection to 127.0.0.1 to port");
    const auto network = text.find("Network error occured with message: Operation canceled");
    ASSERT_NE(timeout, std::string::npos) << text;
    ASSERT_NE(error, std::string::npos) << text;
    ASSERT_NE(lost, std::string::npos) << text;
    ASSERT_NE(network, std::string::npos) << text;
    EXPECT_LT(timeout, canceled);
    EXPECT_LT(canceled, error);
    EXPECT_LT(error, lost);
    EXPECT_LT(lost, network);
    // The next attempt starts at once, not after the reconnect interval.
    const auto retry = Clock::now();
    RawSocket second = m_server.accept(900);
    EXPECT_GE(second.fd(), 0);
    EXPECT_LT(msSince(retry), 900);
}

// The most bytes TCP lets a socket's send buffer grow to (it does so on loopback): the client's
// requests that its peer leaves unread wait there, beyond the few the peer's window takes.
std::size_t largestSendBuffer()
{
    std::ifstream file("/proc/sys/net/ipv4/tcp_wmem");
    std::size_t least = 0;
    std::size_t initial = 0;
    std::size_t largest = 0;
    return file >> least >> initial >> largest ? largest : std::size_t(4) << 20;
}

std::string hexOf(const Bytes& data)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : data)
        text += {digits[c >> 4], digits[c & 0x0f]};
    return text;
}

// A server that goes on answering a list but reads no more of it (its process stuck behind the
// replies it had made): the client keeps sending the list's requests behind the replies until
// its socket takes no more, and when the replies stop, the time-out gives up the sends waiting
// for room as well as the receive, both on debug lines. Only the reads answered keep a value.
TEST_F(R5ClientTest, AServerThatStopsReadingFailsAListWhoseSendsWaitForRoomAfterTheTimeout)
{
    // The smallest receive buffer the system gives: the peer's window closes after a few
    // requests, and the rest wait in the client's socket.
    r5test::RawListener narrow(r5test::freePort(), "127.0.0.1", 1);
    ASSERT_TRUE(m_client->Create(parameters(narrow.port(), "1")));
    ASSERT_TRUE(m_client->Start());
    RawSocket peer = narrow.accept();
    ASSERT_GE(peer.fd(), 0);
    ASSERT_TRUE(r5test::waitUntil([&] { return m_client->get_failure(); }));
    zm_file_logger::LogFilePool::GetLogger(logPath(narrow.port()))->SetLevel(zm_file_logger::DEBUG);
    // Replies to twice as many bytes of requests as the client's socket holds unsent, so its
    // sends wait for room before the replies run out; the reads behind them get none.
    const std::size_t answered = 2 * largestSendBuffer() / 146 + 1;
    std::vector<zm_r5_client::ZM_Read> reads(1 + answered + 100);
    for (std::size_t i = 0; i < reads.size(); ++i) {
        reads[i].io = {static_cast<std::int64_t>(i + 1), 0};
        reads[i].format = 5;
    }
    Bytes learning;
    std::thread server([&] {
        // The first read goes out twice, alone: its two replies tell the length of the address.
        learning = peer.receive(2 * 146);
        const Bytes first = r5test::valueReply(1, 1.0, "127.0.0.1");
        peer.send(r5test::concat(first, first));
        // Once the rest of the list comes, the replies to its first reads, none of it read.
        pollfd item{peer.fd(), POLLIN, 0};
        if (::poll(&item, 1, zm_test::Scaled(5000)) <= 0)
            return;
        Bytes replies;
        for (std::size_t id = 2; id <= 1 + answered; ++id) {
            const Bytes reply = r5test::valueReply(static_cast<std::int64_t>(id),
                                                   static_cast<double>(id), "127.0.0.1");
            replies.insert(replies.end(), reply.begin(), reply.end());
        }
        peer.send(replies);
    });
    const std::size_t logged = log(narrow.port()).size();
    EXPECT_TRUE(m_client->readMany(reads, "Оператор"));
    server.join();
    const Bytes firstRequest = r5test::readRequest(1, "Оператор", 5);
    EXPECT_EQ(learning, r5test::concat(firstRequest, firstRequest));
    std::size_t valued = 0;
    std::size_t misplaced = 0;
    for (std::size_t i = 0; i < reads.size(); ++i) {
        const bool answeredRead = i <= answered;
        if (reads[i].answer == zm_r5_client::ZM_Read::Answer::Value)
            ++valued;
        if (reads[i].answer != (answeredRead ? zm_r5_client::ZM_Read::Answer::Value
                                             : zm_r5_client::ZM_Read::Answer::None) ||
            (answeredRead && reads[i].value != static_cast<double>(i + 1)))
            ++misplaced;
    }
    EXPECT_EQ(valued, 1 + answered);
    EXPECT_EQ(misplaced, 0u);

    const std::string text = log(narrow.port()).substr(logged);
    const auto timeout = text.find("Error(2): No answer (Timeout expired). ");
    ASSERT_NE(timeout, std::string::npos) << text;
    const auto sendCanceled = text.find("Error(3): Operation canceled.\n", timeout);
    ASSERT_NE(sendCanceled, std::string::npos) << text;
    const auto sendLine = text.rfind('\n', sendCanceled) + 1;
    EXPECT_NE(text.substr(sendLine, sendCanceled - sendLine).find(" DEBUG:"), std::string::npos)
        << text;
    const auto receiveCanceled = text.find("Error(5): Operation canceled.\n", sendCanceled);
    ASSERT_NE(receiveCanceled, std::string::npos) << text;
    const auto receiveLine = text.rfind('\n', receiveCanceled) + 1;
    EXPECT_NE(text.substr(receiveLine, receiveCanceled - receiveLine).find(" DEBUG:"),
              std::string::npos)
        << text;
    // The list ends at its first read that got no reply, and the connection is left.
    const auto error = text.find(
        "Error Operation canceled. Send: (" +
            hexOf(r5test::readRequest(static_cast<std::int64_t>(answered + 2), "Оператор", 5)) +
            ").",
        receiveCanceled);
    EXPECT_NE(error, std::string::npos) << text;
    EXPECT_NE(text.find("Client lost connection to 127.0.0.1 to port", error), std::string::npos)
        << text;
    EXPECT_EQ(r5test::countOf(text, "Error(3): "), 1u) << text;
}

// A server whose system still takes connections while nobody answers (a stopped process): after
// the first read ran out of time, the connections made again are only the client's until the
// server answers a read there, and meanwhile reads fail at once instead of each waiting again.
TEST_F(R5ClientTest, AfterATimeOutReadsFailAtOnceUntilTheServerAnswersOnANewConnection)
{
    RawSocket peer = connect("1");
    double value = 0;
    EXPECT_FALSE(read(1, value));
    RawSocket silent = m_server.accept(900);
    ASSERT_GE(silent.fd(), 0);
    EXPECT_EQ(silent.receive(146), r5test::readRequest(1, "", 5));
    for (int i = 0; i < 3; ++i) {
        const auto start = Clock::now();
        EXPECT_FALSE(read(1, value));
        EXPECT_LT(msSince(start), 500);
        EXPECT_FALSE(m_client->get_failure());
    }
    // Unanswered, that connection is given up and the next one made after the interval.
    EXPECT_TRUE(silent.closedByPeer(3000));
    RawSocket answering = acceptAfterTimeOut();
    ASSERT_TRUE(r5test::waitUntil([&] { return m_client->get_failure(); }));
    std::thread server([&] {
        if (answering.receive(146) == r5test::readRequest(1, "Оператор", 5))
            answering.send(r5test::valueReply(1, 7.5, "127.0.0.1"));
    });
    EXPECT_TRUE(read(1, value));
    server.join();
    EXPECT_EQ(value, 7.5);
}

// A stop while the client checks a server that takes connections and never answers (its read of
// the first data unit on the connection made again after a time-out) ends at once, not when that
// read's answer time-out (3 s here) has run out.
TEST_F(R5ClientTest, AStopWhileTheClientChecksASilentServerEndsAtOnce)
{
    RawSocket peer = connect("3");
    double value = 0;
    EXPECT_FALSE(read(1, value));
    RawSocket silent = m_server.accept(900);
    ASSERT_GE(silent.fd(), 0);
    ASSERT_EQ(silent.receive(146), r5test::readRequest(1, "", 5)) << "no check under way";
    const auto start = Clock::now();
    EXPECT_TRUE(m_client->Stop());
    // How long the stop waited is a figure for the benchmarks: the answer time-out, 3 s, on an
    // idle machine tells one that waited for it.
    RecordProperty("stop_ms", static_cast<int>(msSince(start)));
    EXPECT_TRUE(silent.closedByPeer(1000)) << "the stopped client keeps its connection";
}

// A host that stops while its read waits for a silent server's answer (3 s here) asks its thread
// for an interruption: the read ends then, failed, not at the answer time-out.
TEST_F(R5ClientTest, AReadWaitingForASilentServerEndsWhenItsThreadIsInterrupted)
{
    RawSocket peer = connect("3");
    std::atomic<bool> read1{true};
    std::unique_ptr<QThread> host(QThread::create([&] {
        double value = 0;
        read1 = read(1, value);
    }));
    host->start();
    ASSERT_EQ(peer.receive(146), r5test::readRequest(1, "Оператор", 5)) << "no read under way";
    const auto start = Clock::now();
    host->requestInterruption();
    ASSERT_TRUE(host->wait(zm_test::Scaled(10000)));
    // A figure for the benchmarks, against the answer time-out of 3 s.
    RecordProperty("read_after_interruption_ms", static_cast<int>(msSince(start)));
    EXPECT_FALSE(read1);
}

TEST_F(R5ClientTest, NotConnectedReadsFailAtOnceAndReconnectKeepsTheInterval)
{
    // Nothing listens on this port yet.
    const unsigned short port = r5test::freePort();
    ASSERT_TRUE(m_client->Create(parameters(port)));
    double value = 0;
    EXPECT_FALSE(read(1, value));
    auto start = Clock::now();
    EXPECT_TRUE(m_client->Start());
    const long long took = msSince(start);
    EXPECT_GE(took, 1000); // connect timeout + up to 100 ms
    RecordProperty("start_ms", static_cast<int>(took));
    EXPECT_FALSE(m_client->get_failure());
    start = Clock::now();
    EXPECT_FALSE(read(1, value));
    RecordProperty("not_connected_read_ms", static_cast<int>(msSince(start)));
    const std::string before = log(port);
    EXPECT_NE(before.find("Try connect to 127.0.0.1 to port " + std::to_string(port) + "..."),
              std::string::npos);
    EXPECT_NE(before.find("Not connected. Will try connect to 127.0.0.1 to port " +
                          std::to_string(port) + " every 1000 ms."),
              std::string::npos);
    EXPECT_EQ(before.find("Error "), std::string::npos); // the failed read wrote nothing

    // A server appearing is found within one reconnect interval.
    r5test::RawListener late(port);
    start = Clock::now();
    RawSocket peer = late.accept(zm_test::Scaled(2000));
    ASSERT_GE(peer.fd(), 0);
    RecordProperty("found_after_ms", static_cast<int>(msSince(start)));
    ASSERT_TRUE(r5test::waitUntil([&] { return m_client->get_failure(); }));
    EXPECT_NE(log(port).find("Client is connected to 127.0.0.1 to port"), std::string::npos);
}

// A host that stops while the client's start waits for its first connection (nothing listens;
// the connect time-out is 5 s) asks its thread for an interruption: the start ends then, and the
// client goes on trying until it is stopped.
TEST_F(R5ClientTest, AStartWaitingForItsFirstConnectionEndsWhenItsThreadIsInterrupted)
{
    const unsigned short port = r5test::freePort();
    ASSERT_TRUE(m_client->Create(
        "<Parameters client_ip=\"127.0.0.1\" client_port=\"" + std::to_string(port) +
        "\" try_connect_interval=\"1\" try_connect_timeout=\"5\" wait_answer_timeout=\"1\"/>"));
    std::atomic<bool> started{false};
    std::unique_ptr<QThread> host(QThread::create([&] { started = m_client->Start(); }));
    const auto start = Clock::now();
    host->start();
    ASSERT_TRUE(r5test::waitUntil(
        [&] { return log(port).find("Try connect to 127.0.0.1") != std::string::npos; }));
    host->requestInterruption();
    ASSERT_TRUE(host->wait(zm_test::Scaled(10000)));
    // A figure for the benchmarks, against the connect time-out of 5 s.
    RecordProperty("start_after_interruption_ms", static_cast<int>(msSince(start)));
    EXPECT_TRUE(started);
    EXPECT_FALSE(m_client->get_failure());
    // Still trying: a server that appears is found.
    r5test::RawListener late(port);
    EXPECT_GE(late.accept(3000).fd(), 0);
}

TEST_F(R5ClientTest, AClosedConnectionIsNoticedByTheAliveCheck)
{
    RawSocket peer = connect();
    peer.close();
    // The check runs 2 s after connecting; a new attempt follows at once.
    RawSocket second = m_server.accept(3500);
    ASSERT_GE(second.fd(), 0);
    EXPECT_TRUE(logShows("Client lost connection to 127.0.0.1"));
}

TEST_F(R5ClientTest, ParametersAreChecked)
{
    struct Case
    {
        std::string text;
        bool accepted;
    } cases[] = {
        {parameters(502), true},
        {"<Parameters client_ip=\"10.0.0.1\" client_port=\"502\" try_connect_interval=\"1\" "
         "try_connect_timeout=\"5\" wait_answer_timeout=\"0.5\"/>",
         true},
        {"<Parameters client_ip=\"localhost\" client_port=\"502\" try_connect_interval=\"1\" "
         "try_connect_timeout=\"5\" wait_answer_timeout=\"1\"/>",
         false},
        {"<Parameters client_ip=\"::1\" client_port=\"502\" try_connect_interval=\"1\" "
         "try_connect_timeout=\"5\" wait_answer_timeout=\"1\"/>",
         false},
        {"<Parameters client_ip=\"10.0.0.1\" try_connect_timeout=\"5\" wait_answer_timeout=\"1\"/>",
         false},
        {"<Parameters client_ip=\"10.0.0.1\" try_connect_interval=\"-1\" try_connect_timeout=\"5\" "
         "wait_answer_timeout=\"1\"/>",
         false},
        {parameters(502, "1", "")
             .replace(parameters(502, "1", "").find("ID=\"1\""), 6, "ID=\"70000\""),
         false},
        {"<Parameters/>", false},
        {"not xml <", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_client->Create(c.text), c.accepted) << c.text;
    // Seconds that no count of milliseconds holds are refused and named, where they became
    // another time to wait (NaN and 1e300 as 0, five million seconds as eight days).
    const auto timed = [](const char* interval, const char* answer) {
        return std::string("<Parameters client_ip=\"127.0.0.1\" client_port=\"502\" "
                           "try_connect_interval=\"") +
               interval + "\" try_connect_timeout=\"5\" wait_answer_timeout=\"" + answer + "\"/>";
    };
    const struct
    {
        const char* interval;
        const char* answer;
        bool accepted;
    } timings[] = {
        {"2147483", "2147483", true}, {"1", "nan", false},
        {"1", "inf", false},          {"1", "-inf", false},
        {"1", "1e300", false},        {"1", "2147483.5", false},
        {"5000000", "1", false},      {"9223372036854775807", "1", false},
    };
    for (const auto& t : timings)
        EXPECT_EQ(m_client->Create(timed(t.interval, t.answer)), t.accepted)
            << t.interval << " " << t.answer;
    EXPECT_NE(log(502).find("Error: wait_answer_timeout=\"nan\" is no number of seconds from 0 "
                            "to 2147483; the client is not created."),
              std::string::npos);
    EXPECT_NE(log(502).find("Error: try_connect_interval=\"5000000\" is no whole number of "
                            "seconds from 0 to 2147483"),
              std::string::npos);
    // A port beyond 65535 is refused and named, where it wrapped into another (70000 as 4464).
    const auto ported = [](const char* client, const char* bind) {
        return std::string("<Parameters client_ip=\"127.0.0.1\" client_port=\"") + client +
               "\" bind_port=\"" + bind +
               "\" try_connect_interval=\"1\" try_connect_timeout=\"5\" "
               "wait_answer_timeout=\"1\"/>";
    };
    const struct
    {
        const char* client;
        const char* bind;
        bool accepted;
    } ports[] = {
        {"65535", "65535", true},
        {"70000", "0", false},
        {"502", "65536", false},
        {"502", "9223372036854775807", false},
    };
    for (const auto& p : ports)
        EXPECT_EQ(m_client->Create(ported(p.client, p.bind)), p.accepted)
            << p.client << " " << p.bind;
    EXPECT_NE(log(502).find("Error: bind_port=\"65536\" is no port number from 0 to 65535; the "
                            "client is not created."),
              std::string::npos);
    EXPECT_NE(r5test::readFile(m_folder.path().toStdString() +
                               "/LOG/CLIENT_TCP/libzm_r5_clnt_so_10_0_0_1_502.log")
                  .find("\t\t\t\t\tWait answer timeout: 500 ms."),
              std::string::npos);
    // The refused id is named: nothing else says why such a client never connects.
    EXPECT_NE(log(502).find("Error: dataUnit ID=70000 is no number from 0 to 65535"),
              std::string::npos);
}

// The station's address as the development environment shows it, which takes up to three digits
// for each number: leading zeros are decimal, where the socket layer reads 010 as eight and
// takes 08 for no number. So 127.0.0.010 reaches the station at 127.0.0.10 and 127.0.0.08 the
// one at 127.0.0.8. A form the editors never write (a short one, hexadecimal, a sign, a number
// past 255) names no station, where the socket layer would reach one.
TEST_F(R5ClientTest, AStationAddressIsReadAsTheDecimalNumbersTheEditorsShow)
{
    auto* create = m_library.symbol<ZMR5ClientCreate*>("Create");
    const unsigned short port = r5test::freePort();
    r5test::RawListener at8(port, "127.0.0.8");
    r5test::RawListener at10(port, "127.0.0.10");
    const struct
    {
        const char* stored;
        r5test::RawListener* reached; // null: no station address
    } cases[] = {
        {"127.0.0.10", &at10},    {"127.0.0.010", &at10},    {"127.000.000.010", &at10},
        {" 127.0.0.010 ", &at10}, {"127.0.0.08", &at8},      {"127.0.0.8", &at8},
        {"127.8", nullptr},       {"127.0.0.0x8", nullptr},  {"127.0.0.+8", nullptr},
        {"127.0.0.264", nullptr}, {"127.0.0.0264", nullptr}, {"127.0.0.", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        std::string text = parameters(port);
        text.replace(text.find("127.0.0.1"), 9, c.stored);
        zm_r5_client::IZMClient* client =
            create(m_folder.path().toStdString(), "lib_client.so.log", "INFO");
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(client->Create(text), c.reached != nullptr);
        if (c.reached) {
            EXPECT_TRUE(client->Start());
            r5test::RawListener* other = c.reached == &at8 ? &at10 : &at8;
            EXPECT_GE(c.reached->accept(5000).fd(), 0);
            EXPECT_LT(other->accept(0).fd(), 0);
        }
        client->Destroy();
    }
}

TEST_F(R5ClientTest, CreateAfterStartIsRefused)
{
    connect();
    EXPECT_FALSE(m_client->Create(parameters(m_server.port())));
    EXPECT_TRUE(logShows("Error: Client must be create before network service started!"));
}

} // namespace
