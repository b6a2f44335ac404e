// The two R5 plug-ins talking to each other on 127.0.0.1, both loaded as the runtime loads them:
// reads and writes, refused writes, a refused read that is an answer and not a lost station,
// and a client that finds the server again after it was stopped and made anew.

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
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(),
              2000);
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

} // namespace
