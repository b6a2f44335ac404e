// The status bar's notices of an R5 driver, over the real R5 plug-ins on 127.0.0.1, as the
// runtime wires them (the event log's hook, then the notices): station A's driver reads a value
// that station B, in the same process, serves with its real server. While the end of a refusal
// waits for the hold, the driver's notice says at once what is true (the value reads again, it
// is refused again), never beside a value that says otherwise, and the event log keeps one
// beginning and one end; the station's own notice, which has no hold, goes with its first good
// answer after it was lost. A client or a server that the system gives no thread says so and
// what it costs, in place of the notice it would otherwise have.

#include "core/base/zm_core_date_time_keeper.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/zm_free_port.h"
#include "tests/zm_no_new_threads.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"
#include "tests/zm_rtm/drivers/zm_program_plugins_test_support.h"
#include "zm_rtm/drivers/zm_net_r5_srv_interpetator.h"
#include "zm_rtm/drivers/zm_value_path_driver_interpetator.h"
#include "zm_rtm/settings_program/zm_rtm_health.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace zm_test;
using namespace std::chrono;

namespace {

constexpr long kServed = 1001;
const QString kDriver = QStringLiteral("Station B");

class R5NoticesTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        ASSERT_TRUE(programDir.isValid());
        zm_rtm::Settings::instance()->SetProgramDirPath(programDir.path() + "/");
        zm_rtm::GetDriverServices().showCustomMessage =
            [this](const QString& category, int, const QString& message, const QString& sender) {
                // B's server tells of its clients too.
                if (sender == kDriver)
                    logged << category + QStringLiteral(": ") + message;
                else if (sender == QLatin1String("R5 server"))
                    serverLogged << category + QStringLiteral(": ") + message;
            };
        notices = std::make_unique<WatchedNotices>(QStringList{kDriver});
        // The stages' time and the steady clock the records' hold runs on step only when the
        // test steps them.
        ZMCoreDateTimeKeeper::SetClock([this] { return clockMs; });
        ZMValuePathDriverInterpetator::SetSteadyClock([this] { return steadyMs; });
        port = FreeLoopbackPort();
        ASSERT_NE(port, 0);
        // B's value comes first and keeps its id in the registry; A's tag has the same id, as a
        // station reading another has.
        servedValue = addRoot(new ZMCoreVariableElement(nullptr, ZMElementType::Channel, kServed,
                                                        QStringLiteral("Served")));
        servedValue->GetSettings().setDimension(dtLINT);
        servedValue->GetSettings().setInitialValue(QStringLiteral("5"));
        stationA = addRoot(
            new ZMCoreDriverRWElement(nullptr, ZMElementType::Read_Write_Driver, 2000, kDriver));
        stationA->m_hModuleDll = plugins.Open("libzm_r5_clnt.so");
        ZMExternalDataSettings& external = stationA->GetSettings();
        external.setUseExternalData(true);
        external.setClientIP(QStringLiteral("127.0.0.1"));
        external.setClientPort(port);
        tag = addTag<ZMCoreDriverRWTagElement>(stationA, ZMElementType::Read_Write_Driver_Tag,
                                               kServed, QStringLiteral("Read"), 0, 2);
        ASSERT_NO_FATAL_FAILURE(serve());
        startRun();
        servedValue->setData(CZMData(dtLINT, zmdtValue, 5.0), false, true, true);
    }
    void TearDown() override
    {
        runStage(ZMStageStop);
        notices.reset();
        if (server)
            server->Stop(0, 0);
        server.reset();
        ZMValuePathDriverInterpetator::SetSteadyClock({});
        ZMCoreDateTimeKeeper::SetClock(nullptr);
        DriverTest::TearDown();
        plugins.CloseAll();
    }

    // B's server on the port, from now on.
    void serve()
    {
        ZMARMSettings settings;
        settings.setUseServer(true);
        settings.setServerBindingIP(QStringLiteral("127.0.0.1"));
        settings.setServerPort(port);
        settings.setServerAllowedIPs(QStringLiteral("127.0.0.1"));
        server =
            std::make_unique<ZMNetR5SrvInterpetator>(settings, plugins.Open("libzm_r5_srv.so"));
        ASSERT_TRUE(server->Init(nullptr, 0, 0)) << server->LastError().toStdString();
        server->Start(0, 0);
    }

    // B's cycle ends (while B serves) with its value reliable or not, then A's driver runs one
    // cycle, until condition holds or the bound passes. Each cycle, a value that A reads as
    // current never stands beside a notice that says A has no value (contradicted).
    bool cycleUntil(bool bReliable, const std::function<bool()>& condition,
                    milliseconds bound = milliseconds(15000))
    {
        const auto end = steady_clock::now() + bound;
        for (;;) {
            servedValue->setValueUnreliable(!bReliable);
            if (server)
                server->CycleEnded();
            cycle();
            QCoreApplication::processEvents();
            const bool current = !tag->valueUnreliable();
            for (const QString& text : ZMRuntimeHealth::instance().Notices())
                contradicted |= current && (text.contains(QStringLiteral("refused the value")) ||
                                            text.contains(QStringLiteral("not reachable")));
            if (condition())
                return true;
            if (steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(milliseconds(20));
        }
    }
    // The refused value's notice.
    static QString own()
    {
        return ZMRuntimeHealth::instance().Notices().value(
            kDriver + QStringLiteral(", value \"Read\" (id 1001)"));
    }
    QString stationPart() const
    {
        return kDriver + QStringLiteral(", station 127.0.0.1:") + QString::number(port);
    }
    bool current() const { return !tag->valueUnreliable(); }

    QTemporaryDir programDir;
    ProgramPlugins plugins;
    std::unique_ptr<WatchedNotices> notices;
    qint64 clockMs = 1767225600000; // the stages' time, ms since the epoch
    qint64 steadyMs = 5'000'000;    // the value path's steady clock
    unsigned short port = 0;
    ZMCoreVariableElement* servedValue = nullptr;
    ZMCoreDriverRWElement* stationA = nullptr;
    ZMCoreDriverRWTagElement* tag = nullptr;
    std::unique_ptr<ZMNetR5SrvInterpetator> server;
    QStringList logged;       // A's driver's records, "category: message" (told on this thread)
    QStringList serverLogged; // B's server's, alike
    bool contradicted = false;
};

TEST_F(R5NoticesTest, ARefusedValuesNoticeSaysWhatIsTrueWhileItsEndWaits)
{
    ASSERT_TRUE(cycleUntil(true, [&] { return current(); })) << "A never read B";
    const QString refused =
        QStringLiteral("R5 station 127.0.0.1:%1 refused the value of \"Read\" (id 1001): it is "
                       "unreliable.")
            .arg(port);
    const QRegularExpression readsAgain(
        QStringLiteral("^\"Read\" \\(id 1001\\) reads from R5 station 127\\.0\\.0\\.1:%1 again "
                       "since \\d\\d:\\d\\d:\\d\\d\\.$")
            .arg(port));
    for (int turn = 0; turn < 2; ++turn) {
        ASSERT_TRUE(cycleUntil(false, [&] { return own() == refused && !current(); }))
            << turn << ": " << own().toStdString();
        // B's value is good again: so is A's, and the notice says it at once.
        ASSERT_TRUE(cycleUntil(true, [&] { return current(); })) << turn;
        EXPECT_TRUE(readsAgain.match(own()).hasMatch()) << turn << ": " << own().toStdString();
    }
    EXPECT_EQ(logged, QStringList{QStringLiteral("unreliable: ") + refused});
    // Good for the hold: the record of the end, and the notice goes.
    clockMs += 5000;
    steadyMs += 5000;
    ASSERT_TRUE(cycleUntil(true, [&] { return own().isEmpty(); })) << own().toStdString();
    ASSERT_EQ(logged.size(), 2) << logged.join('\n').toStdString();
    EXPECT_TRUE(logged[1].startsWith(
        QStringLiteral("normal: \"Read\" (id 1001) reads from R5 station 127.0.0.1:%1 again: ")
            .arg(port)))
        << logged[1].toStdString();
    EXPECT_FALSE(contradicted) << "a current value beside a notice that says it has none";
}

TEST_F(R5NoticesTest, TheStationsNoticeGoesWithItsFirstGoodAnswer)
{
    ASSERT_TRUE(cycleUntil(true, [&] { return current(); })) << "A never read B";
    server->Stop(0, 0);
    server.reset();
    ASSERT_TRUE(cycleUntil(true, [&] {
        return ZMRuntimeHealth::instance().Notices().contains(stationPart()) && !current();
    }));
    ASSERT_NO_FATAL_FAILURE(serve());
    // The station's return has no hold: its notice is gone in the cycle that reads the value.
    ASSERT_TRUE(cycleUntil(true, [&] { return current(); }));
    EXPECT_FALSE(ZMRuntimeHealth::instance().Notices().contains(stationPart()))
        << ZMRuntimeHealth::instance().Notices().value(stationPart()).toStdString();
    EXPECT_EQ(logged.size(), 2) << logged.join('\n').toStdString();
    EXPECT_FALSE(contradicted) << "a current value beside a notice that says it has none";
}

// Where the system gives no new thread (an account at its limit of processes), the client's
// start threw the system's bare reason into the cycle, which ended the run; the server's start
// threw alike, and its port, opened by its init, took connections nobody answered. Each says
// what it could not start, what is lost and where to raise the limit; the station runs on.
// Whether a connection to 127.0.0.1:port is refused.
bool refusedAt(unsigned short port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool refused =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
        errno == ECONNREFUSED;
    ::close(fd);
    return refused;
}

const QString kLimitToRaise =
    QStringLiteral("Raise the station's limit of processes or memory (LimitNPROC= or MemoryMax= "
                   "of its service, ulimit -u or -v in its script), then start the project again.");

TEST_F(R5NoticesTest, AClientThatGetsNoThreadSaysSoAndItsValuesAreUnreliable)
{
    ZM_RUN_AS_OTHER_USER_WHEN_ROOT();
    ASSERT_TRUE(cycleUntil(true, [&] { return current(); })) << "A never read B";
    runStage(ZMStageStop);
    logged.clear();
    {
        zm_test::NoNewThreads limit;
        ASSERT_TRUE(limit.held()) << std::strerror(errno);
        ASSERT_NO_THROW(startRun());
    }
    // Not told as a lost station besides; the value stays unreliable while B serves it.
    EXPECT_FALSE(cycleUntil(
        true, [&] { return current(); }, milliseconds(1500)));
    EXPECT_EQ(logged, QStringList{QStringLiteral("malfunction: R5 station 127.0.0.1:%1: no thread "
                                                 "could be made for its connection, so its values "
                                                 "are unreliable. ")
                                      .arg(port) +
                                  kLimitToRaise});
    EXPECT_EQ(ZMRuntimeHealth::instance().Notices().value(stationPart()),
              logged.value(0).section(QStringLiteral(": "), 1))
        << WatchedNotices::parts().join(", ").toStdString();
    // With threads again, a new run reads.
    runStage(ZMStageStop);
    startRun();
    EXPECT_TRUE(cycleUntil(true, [&] { return current(); }));
}

TEST_F(R5NoticesTest, AServerThatGetsNoThreadClosesItsPortAndSaysSo)
{
    ZM_RUN_AS_OTHER_USER_WHEN_ROOT();
    ASSERT_TRUE(cycleUntil(true, [&] { return current(); })) << "A never read B";
    server->Stop(0, 0);
    server.reset();
    {
        zm_test::NoNewThreads limit;
        ASSERT_TRUE(limit.held()) << std::strerror(errno);
        ASSERT_NO_THROW(serve());
    }
    EXPECT_EQ(serverLogged,
              QStringList{QStringLiteral("malfunction: The R5 server does not serve on port %1: "
                                         "no thread could be made for its network, so no other "
                                         "station reaches this one, and their values of this "
                                         "station are unreliable. ")
                              .arg(port) +
                          kLimitToRaise});
    EXPECT_EQ(
        ZMRuntimeHealth::instance().Notices().value(QStringLiteral("R5 server, port %1").arg(port)),
        QStringLiteral("not served: no thread could be made"));
    // The port is closed, not left taking connections that are never answered: A is refused.
    EXPECT_TRUE(refusedAt(port));
    ASSERT_TRUE(cycleUntil(true, [&] {
        return ZMRuntimeHealth::instance().Notices().contains(stationPart()) && !current();
    }));
}

} // namespace

// The R5 plug-ins' threads may run event loops, which need the application object.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
