// The entry of the R5 plug-ins' threads: a handler that throws costs itself only, is written to
// the log, and the thread runs the handlers after it and ends when its work ends; and the server
// plug-in, loaded as the runtime loads it, goes on serving after a host call that threw (as a
// failed assertion of the host's in Throw mode does).

#include "drivers/tcp_servers_clients/zm_r5_io_thread.h"

#include "tests/drivers/tcp_servers_clients/zm_r5_host_stub.h"
#include "tests/drivers/tcp_servers_clients/zm_r5_test_support.h"
#include "tests/drivers/zm_plugin_test_support.h"

#include <QTemporaryDir>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

TEST(R5IoThread, AThrowingHandlerCostsItselfAndTheThreadRunsTheRestAndEnds)
{
    QTemporaryDir folder;
    const std::string log = folder.path().toStdString() + "/thread.log";
    boost::asio::io_context io;
    std::vector<int> ran;
    boost::asio::post(io, [&] { ran.push_back(1); });
    boost::asio::post(io, [] { throw std::logic_error("broken invariant"); });
    boost::asio::post(io, [&] { ran.push_back(2); });
    boost::asio::post(io, [] { throw 7; });
    boost::asio::post(io, [&] { ran.push_back(3); });
    std::thread thread([&] { zm_r5_thread::RunGuarded(io, log, "test"); });
    thread.join(); // ends once the work is done
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    const std::string written = r5test::readFile(log);
    EXPECT_NE(written.find("The R5 test thread skipped a step that failed: broken invariant"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("failed with an unknown exception"), std::string::npos) << written;
}

// A host whose answer to a read of one id breaks.
class BreakingHost : public r5test::HostStub
{
public:
    static constexpr long kBreakingId = 99;
    bool SaveDataOnServer(long id, double& value, std::string remoteIp, short format) override
    {
        if (id == kBreakingId)
            throw std::logic_error("ASSERT failure: the host broke");
        return HostStub::SaveDataOnServer(id, value, std::move(remoteIp), format);
    }
};

TEST(R5IoThread, TheServerGoesOnServingAfterAHostCallThatThrew)
{
    ZMPluginLibrary library("libzm_r5_srv.so");
    ASSERT_TRUE(library.isLoaded()) << ZMPluginLibrary::lastError();
    auto* create = library.symbol<ZMR5ServerCreate*>("CreateServer");
    ASSERT_NE(create, nullptr);
    QTemporaryDir folder;
    BreakingHost host;
    host.set(1, 42.5);
    zm_r5_server::IZMServer* server = create(folder.path().toStdString());
    server->setCallback(&host);
    unsigned short port = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        port = r5test::freePort();
        if (server->init("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Parameters binding_ip=\"\" "
                         "port=\"" +
                         std::to_string(port) + "\"/>"))
            break;
    }
    ASSERT_TRUE(server->start());
    {
        r5test::RawSocket breaking;
        ASSERT_TRUE(breaking.connect(port));
        ASSERT_TRUE(breaking.send(r5test::readRequest(BreakingHost::kBreakingId, "Петров")));
        const std::string log = folder.path().toStdString() + "/LOG/SERVER_TCP/libzm_r5_srv_so.log";
        EXPECT_TRUE(r5test::waitUntil([&] {
            return r5test::readFile(log).find("skipped a step that failed: ASSERT failure: the "
                                              "host broke") != std::string::npos;
        }));
    }
    r5test::RawSocket socket;
    ASSERT_TRUE(socket.connect(port));
    ASSERT_TRUE(socket.send(r5test::readRequest(1, "Петров")));
    EXPECT_EQ(socket.receive(26), r5test::valueReply(1, 42.5, "127.0.0.1"));
    server->stop();
    server->release();
}

} // namespace
