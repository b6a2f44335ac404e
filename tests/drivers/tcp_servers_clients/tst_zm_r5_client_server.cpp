// The two R5 plug-ins talking to each other on 127.0.0.1, both loaded as the runtime loads them:
// reads and writes, refused writes, a refused read that is an answer and not a lost station,
// a client that finds the server again after it was stopped and made anew, and texts longer
// than their fields, which arrive cut to whole characters.

#include "tests/drivers/tcp_servers_clients/zm_r5_host_stub.h"
#include "tests/drivers/tcp_servers_clients/zm_r5_test_support.h"
#include "tests/drivers/zm_plugin_test_support.h"
#include "zm_common/plugins/zm_r5_client_interface.h"
#include "zm_common/plugins/zm_r5_server_interface.h"

#include <QTemporaryDir>

#include <chrono>

#include <gtest/gtest.h>

namespace {

class R5ClientServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_serverLibrary.isLoaded()) << ZMPluginLibrary::lastError();
        ASSERT_TRUE(m_clientLibrary.isLoaded()) << ZMPluginLibrary::lastError();
        m_host.set(1, 42.0);
        m_host.set(2, 0.0);
        m_host.set(3, 1.0, false); // a system variable
        m_port = r5test::freePort();
        startServer();
        auto* create = m_clientLibrary.symbol<ZMR5ClientCreate*>("Create");
        m_client = create(m_folder.path().toStdString(), "lib_client.so.log", "INFO");
        ASSERT_TRUE(m_client->Create(
            "<Parameters client_ip=\"127.0.0.1\" client_port=\"" + std::to_string(m_port) +
            "\" binding_ip=\"\" bind_port=\"0\" try_connect_interval=\"1\" "
            "try_connect_timeout=\"1\" wait_answer_timeout=\"1\"/>"));
        ASSERT_TRUE(m_client->Start());
        ASSERT_TRUE(m_client->get_failure());
    }
    void TearDown() override
    {
        if (m_client)
            m_client->Destroy();
        stopServer();
    }
    void startServer()
    {
        auto* create = m_serverLibrary.symbol<ZMR5ServerCreate*>("CreateServer");
        m_server = create(m_folder.path().toStdString());
        m_server->setCallback(&m_host);
        ASSERT_TRUE(m_server->init("<Parameters binding_ip=\"127.0.0.1\" port=\"" +
                                   std::to_string(m_port) + "\"/>"));
        ASSERT_TRUE(m_server->start());
    }
    void stopServer()
    {
        if (m_server) {
            m_server->stop();
            m_server->release();
            m_server = nullptr;
        }
    }
    bool read(long id, double& value)
    {
        return m_client->read("tag", {id, 0}, value, 0, 0, "Оператор");
    }
    bool write(long id, double value)
    {
        return m_client->write("tag", {id, 0}, value, 0, 1, "Оператор", QStringLiteral("command"),
                               QStringLiteral("Стоп"), false);
    }

    QTemporaryDir m_folder;
    ZMPluginLibrary m_serverLibrary{"libzm_r5_srv.so"};
    ZMPluginLibrary m_clientLibrary{"libzm_r5_clnt.so"};
    r5test::HostStub m_host;
    unsigned short m_port = 0;
    zm_r5_server::IZMServer* m_server = nullptr;
    zm_r5_client::IZMClient* m_client = nullptr;
};

TEST_F(R5ClientServerTest, ReadsAndWritesCrossBetweenThePlugIns)
{
    double value = 0;
    ASSERT_TRUE(read(1, value));
    EXPECT_DOUBLE_EQ(value, 42.0);
    ASSERT_TRUE(write(2, 17.5));
    ASSERT_TRUE(read(2, value));
    EXPECT_DOUBLE_EQ(value, 17.5);
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(write(2, i));
        ASSERT_TRUE(read(2, value));
        ASSERT_DOUBLE_EQ(value, i);
    }
    ASSERT_TRUE(r5test::waitUntil([&] { return m_host.snapshot(m_host.messages).size() == 101; }));
    EXPECT_EQ(m_host.snapshot(m_host.messages)[0].text2, QStringLiteral("Стоп"));
    EXPECT_EQ(m_host.snapshot(m_host.connected).size(), 1u);
    EXPECT_EQ(m_host.snapshot(m_host.connected)[0].clientName, "Оператор");
}

TEST_F(R5ClientServerTest, RefusedWritesAndReadsFailAndTheClientConnectsAgain)
{
    EXPECT_FALSE(write(3, 5.0)); // not writable
    EXPECT_TRUE(r5test::waitUntil([&] { return m_client->get_failure(); }, 3000));
    double value = 0;
    EXPECT_TRUE(read(3, value));
    EXPECT_DOUBLE_EQ(value, 1.0);  // unchanged
    EXPECT_FALSE(read(99, value)); // no such variable
    EXPECT_TRUE(r5test::waitUntil([&] { return m_client->get_failure(); }, 3000));
    EXPECT_TRUE(read(1, value));
    EXPECT_DOUBLE_EQ(value, 42.0);
}

TEST_F(R5ClientServerTest, ARefusedReadLeavesTheStationReachableAndTheNextReadsSucceed)
{
    // The server closes the connection after each refusal; the client is back in step at once,
    // so the good values read between the refused ones never fail and the station never looks
    // lost (the runtime would log it).
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (int i = 0; i < 20; ++i) {
        double value = -1;
        ASSERT_FALSE(read(99, value)) << i; // the server has no good value of 99
        EXPECT_DOUBLE_EQ(value, -1) << i;
        ASSERT_TRUE(m_client->get_failure()) << i;
        ASSERT_TRUE(read(1, value)) << i;
        EXPECT_DOUBLE_EQ(value, 42.0) << i;
        ASSERT_TRUE(m_client->get_failure()) << i;
    }
    // Every read answered in turn is what holds; the time the twenty took is a figure.
    RecordProperty(
        "twenty_rounds_ms",
        static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count()));
    ASSERT_TRUE(r5test::waitUntil([&] { return m_host.snapshot(m_host.connected).size() == 21; }));
}

TEST_F(R5ClientServerTest, TheClientFindsTheServerAgainAfterItWasMadeAnew)
{
    stopServer();
    double value = 0;
    EXPECT_FALSE(read(1, value));
    EXPECT_FALSE(m_client->get_failure());
    startServer();
    ASSERT_TRUE(r5test::waitUntil([&] { return m_client->get_failure(); }, 2500));
    EXPECT_TRUE(read(1, value));
    EXPECT_DOUBLE_EQ(value, 42.0);
}

// The longest start of text whose UTF-8 takes at most bytes, counted character by character.
std::string wholeCharactersWithin(const QString& text, std::size_t bytes)
{
    std::string kept;
    for (int at = 0; at < text.size();) {
        const int units = text.at(at).isHighSurrogate() ? 2 : 1;
        const std::string character = text.mid(at, units).toUtf8().toStdString();
        if (kept.size() + character.size() > bytes)
            break;
        kept += character;
        at += units;
    }
    return kept;
}

TEST_F(R5ClientServerTest, TextsLongerThanTheirFieldsArriveCutToWholeCharacters)
{
    // An operator's full name, a command's category and text, and the reason a write was not
    // done, in the plant's languages: each cut inside a character at its field's width (user
    // 128 bytes, category 64, text 256, reason 600), where half a character would reach the
    // other station's event log as a wrong sign.
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E"); // four bytes, two QChars
    struct Case
    {
        const char* what;
        QString user;
        QString category;
        QString text;
        QString reason;
    };
    const Case cases[] = {
        {"Cyrillic after one Latin letter", "A" + QString(70, QChar(0x0436)),
         "commands " + QString(30, QChar(0x0436)), "x" + QString(140, QChar(0x0436)),
         "r" + QString(320, QChar(0x0436))},
        {"CJK after Latin letters", "a" + QString(50, QChar(0x6CF5)),
         "command " + QString(20, QChar(0x6CF5)), "xy" + QString(100, QChar(0x6CF5)),
         "r" + QString(250, QChar(0x6CF5))},
        {"a character beyond the first plane across the end",
         QString(125, QLatin1Char('u')) + clef + "v", "command" + QString(56, ' ') + clef,
         QString(254, QLatin1Char('t')) + clef, QString(597, QLatin1Char('r')) + clef},
        {"German and quotes",
         QString::fromUtf8("M\xC3\xBCller \"G\xC3\xBCnther\" ") + QString(60, QChar(0x00FC)),
         QString::fromUtf8("command '\xC3\xB6l'; ") + QString(30, QChar(0x00D6)),
         QString::fromUtf8("Pumpe \xC3\x9Fl 50% #w# \\ ;") + QString(120, QChar(0x00E4)),
         QString(599, QLatin1Char('r')) + QChar(0x00DF)},
    };
    long id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++id;
        m_host.set(id, 0.0);
        const std::size_t before = m_host.snapshot(m_host.messages).size();
        ASSERT_TRUE(m_client->write("tag", {id, 0}, 1.0, 0, 1, c.user.toUtf8().toStdString(),
                                    c.category, c.text, false));
        ASSERT_TRUE(r5test::waitUntil(
            [&] { return m_host.snapshot(m_host.messages).size() > before; }, 10000));
        const r5test::HostStub::Message got = m_host.snapshot(m_host.messages).back();
        EXPECT_EQ(got.clientName, wholeCharactersWithin(c.user, 128));
        EXPECT_EQ(got.text1.toUtf8().toStdString(), wholeCharactersWithin(c.category, 64));
        EXPECT_EQ(got.text2.toUtf8().toStdString(), wholeCharactersWithin(c.text, 256));

        m_host.setOutcome(id, zm_r5_server::CallbackData::WriteOutcome::NotTaken,
                          c.reason.toUtf8().toStdString());
        std::string why;
        EXPECT_EQ(m_client->writeOutcome({id, 0}, "Оператор", why),
                  zm_r5_client::WriteOutcome::NotTaken);
        EXPECT_EQ(why, wholeCharactersWithin(c.reason, 600));
    }
}

} // namespace
