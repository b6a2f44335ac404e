// What a station's R5 server hands other stations, one cycle at a time: the bounds of what it
// keeps per client, and two stations over the real R5 plug-ins on 127.0.0.1, the reader's lists
// coming right at the serving station's change of cycle.

#include "zm_rtm/drivers/zm_r5_served_cycles.h"

#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/zm_free_port.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"
#include "tests/zm_rtm/drivers/zm_program_plugins_test_support.h"
#include "zm_rtm/drivers/zm_net_r5_srv_interpetator.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace zm_test;
using namespace std::chrono;

namespace {

constexpr auto kPeriod = milliseconds(200);

// Clients come and go by the thousand (an allow-list left open, addresses that change): the
// server keeps a bounded number of them, the least recently seen going first, and forgets those
// gone for a minute; a client reading every period at the change keeps its place meanwhile.
TEST(R5ServedCyclesTest, ClientsComingAndGoingKeepABoundedNumberAndTheRegularReaderItsPlace)
{
    ZMR5ServedCycles served(kPeriod);
    ZMBootClock::time_point now{hours(1)};
    ZMR5ServedCycles::Value value;
    const auto endCycle = [&] {
        ZMR5ServedCycles::Taking taking = served.ToTake();
        std::unordered_map<long, ZMR5ServedCycles::Value> values;
        for (long id : taking.ids)
            values[id] = {1.0, true};
        served.CycleEnded(now, taking, std::move(values));
    };
    served.Watch(10);
    endCycle();
    std::size_t most = 0;
    for (int cycle = 0; cycle < 200; ++cycle) {
        // The regular reader 1 ms after each change, then a hundred new addresses once each.
        now += milliseconds(1);
        served.Served(10, "10.0.0.1", now, value);
        for (int i = 0; i < 100; ++i) {
            now += microseconds(500);
            served.Served(10, "10.1." + std::to_string(cycle) + "." + std::to_string(i), now,
                          value);
            most = std::max(most, served.Readers());
        }
        now += kPeriod - milliseconds(51);
        endCycle();
    }
    EXPECT_LE(most, ZMR5ServedCycles::kMaxReaders);
    EXPECT_TRUE(served.Keeps("10.0.0.1"));
    // A minute without them: only the regular reader is left.
    for (int cycle = 0; cycle < 310; ++cycle) {
        now += milliseconds(1);
        served.Served(10, "10.0.0.1", now, value);
        now += kPeriod - milliseconds(1);
        endCycle();
    }
    EXPECT_EQ(served.Readers(), 1u);
    EXPECT_TRUE(served.Keeps("10.0.0.1"));
}

// Station B serves over the real R5 server plug-in; station A reads it through an R5 driver over
// the real client plug-in, a list of kValues tags each cycle. B's cycle runs on the test's
// thread on a clock of B's own (microseconds): cycle n gives B's values n at n periods (its
// variables' stage) and ends (CycleEnded) 2 ms later. A's lists run on a thread of their own,
// each at the next period on B's clock, right at B's cycle end with a jitter of up to 3 ms
// either way, its reads 0.5 ms apart: some lists come just before the change, some just after,
// some straddle it. Each read on B's network thread first has B's cycle brought up to the read's
// time, and a read that waits for B's next cycle end has B's cycle brought up to that end (or to
// the wait's bound). So the interleaving is the same on a loaded machine, with real threads and
// sockets.
constexpr int kValues = 4;
constexpr long kFirstId = 1001;
constexpr long long kPeriodUs = 200000;
constexpr long long kEndAfterUs = 2000;
constexpr long long kReadApartUs = 500;
constexpr long long kJitterUs[] = {3000, -3000, 1500, -2500, 0, 2800, -1200};
constexpr int kLists = 60;
// The first lists find the values (read as they stand) and the reader's phase.
constexpr int kSettling = 3;
constexpr auto kWait = seconds(30);

// B's server, each read first waiting for B's cycle to reach the read's time.
class SteppedServer : public ZMNetR5SrvInterpetator
{
public:
    SteppedServer(const ZMARMSettings& settings, void* library, std::function<void()> beforeRead)
        : ZMNetR5SrvInterpetator(settings, library), m_BeforeRead(std::move(beforeRead))
    {
    }
    bool SaveDataOnServer(long id, double& value, std::string remoteIp, short format) override
    {
        m_BeforeRead();
        return ZMNetR5SrvInterpetator::SaveDataOnServer(id, value, std::move(remoteIp), format);
    }
    // A's tags hold a fraction, so they ask for the number.
    bool SaveNumberOnServer(long id, double& value, std::string remoteIp) override
    {
        m_BeforeRead();
        return ZMNetR5SrvInterpetator::SaveNumberOnServer(id, value, std::move(remoteIp));
    }

private:
    const std::function<void()> m_BeforeRead;
};

class R5TwoStationsTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        ASSERT_TRUE(programDir.isValid());
        zm_rtm::Settings::instance()->SetProgramDirPath(programDir.path() + "/");
        port = FreeLoopbackPort();
        ASSERT_NE(port, 0);
        for (long id = kFirstId; id < kFirstId + kValues; ++id) {
            auto* v = addRoot(new ZMCoreVariableElement(nullptr, ZMElementType::Channel, id,
                                                        QStringLiteral("Served")));
            v->GetSettings().setDimension(dtLINT);
            v->GetSettings().setInitialValue(QStringLiteral("0"));
            served.push_back(v);
        }
        // A's tags have B's ids, as a station reading another has; B's elements came first and
        // keep them in the registry, so that B's server finds its own.
        stationA = addRoot(new ZMCoreDriverRWElement(nullptr, ZMElementType::Read_Write_Driver,
                                                     2000, QStringLiteral("Station B")));
        stationA->m_hModuleDll = plugins.Open("libzm_r5_clnt.so");
        ZMExternalDataSettings& external = stationA->GetSettings();
        external.setUseExternalData(true);
        external.setClientIP(QStringLiteral("127.0.0.1"));
        external.setClientPort(port);
        for (long id = kFirstId; id < kFirstId + kValues; ++id)
            tags.push_back(addTag<ZMCoreDriverRWTagElement>(
                stationA, ZMElementType::Read_Write_Driver_Tag, id, QStringLiteral("Read"), 0, 2));
        ZMARMSettings settings;
        settings.setUseServer(true);
        settings.setServerBindingIP(QStringLiteral("127.0.0.1"));
        settings.setServerPort(port);
        settings.setServerAllowedIPs(QStringLiteral("127.0.0.1"));
        settings.setRecalculationPeriod(static_cast<Zm::uint32_t>(kPeriodUs / 1000));
        server = std::make_unique<SteppedServer>(settings, plugins.Open("libzm_r5_srv.so"),
                                                 [this] { beforeRead(); });
        server->SetClock([this] { return ZMBootClock::time_point{} + microseconds(bUs.load()); });
        server->SetCycleEndWait([this](ZMBootClock::time_point until) {
            const long long untilUs = duration_cast<microseconds>(until.time_since_epoch()).count();
            // B's next cycle end after its present time, which no one else moves meanwhile.
            const long long nextEndUs =
                ((bUs.load() - kEndAfterUs) / kPeriodUs + 1) * kPeriodUs + kEndAfterUs;
            ++waits;
            runBFor(std::min(untilUs, nextEndUs));
        });
        ASSERT_TRUE(server->Init(nullptr, 0, 0)) << server->LastError().toStdString();
        server->Start(0, 0);
        startRun();
    }
    void TearDown() override
    {
        runStage(ZMStageStop);
        if (server)
            server->Stop(0, 0);
        server.reset();
        DriverTest::TearDown();
        plugins.CloseAll();
    }

    // --- B's network thread: the read's time on B's clock, once B's cycle has reached it.
    void beforeRead()
    {
        if (!scripted)
            return;
        runBFor(listStartUs + kReadApartUs * readsInList++);
    }
    void runBFor(long long at)
    {
        std::unique_lock<std::mutex> lock(bLock);
        askedUs = std::max(askedUs, at);
        bChanged.notify_all();
        if (!bChanged.wait_for(lock, kWait, [&] { return ranToUs >= at || over; }))
            stuck = true;
    }
    // --- The test's thread: B's cycle, brought up to the times the reads ask for, until A is
    // done.
    void runStationB()
    {
        const auto deadline = steady_clock::now() + 4 * kWait;
        std::unique_lock<std::mutex> lock(bLock);
        while (!over && steady_clock::now() < deadline) {
            bChanged.wait_for(lock, seconds(1), [&] { return askedUs > ranToUs || over; });
            if (askedUs <= ranToUs)
                continue;
            const long long to = askedUs;
            lock.unlock();
            runBTo(to);
            lock.lock();
            ranToUs = to;
            bChanged.notify_all();
        }
        EXPECT_TRUE(over) << "station A's lists did not end";
    }
    void runBTo(long long to)
    {
        for (;;) {
            const long long change = nextCycle * kPeriodUs;
            const long long end = (nextCycle - 1) * kPeriodUs + kEndAfterUs;
            if (!ended && end <= to) {
                bUs = end;
                server->CycleEnded();
                ended = true;
            } else if (ended && change <= to) {
                bUs = change;
                for (ZMCoreVariableElement* v : served)
                    v->setData(CZMData(dtLINT, zmdtValue, double(nextCycle)), false, true, true);
                ++nextCycle;
                ended = false;
            } else {
                break;
            }
        }
        bUs = to;
    }
    // --- A's thread: one cycle of A's driver (its read and write stages); A's tags' values
    // (NaN: unreliable).
    std::array<double, kValues> cycleA()
    {
        const auto numbers = ZMCoreDriverBaseElement::StageNumbers(roots);
        const auto& number = numbers[static_cast<std::size_t>(roots.size() - 1)];
        for (ZMMainThreadStage stage : {ZMStageDriversRead, ZMStageDriversWrite}) {
            stationA->ExecuteThread(stage, nullptr, number.first, number.second);
            for (const auto& child : stationA->GetChildren())
                child->ExecuteThread(stage, nullptr, -1, -1);
        }
        std::array<double, kValues> values{};
        for (int i = 0; i < kValues; ++i) {
            IZMCoreDatableElement* data = tags[static_cast<std::size_t>(i)]->AsDatable();
            values[static_cast<std::size_t>(i)] =
                data->valueUnreliable() ? std::numeric_limits<double>::quiet_NaN() : valueOf(data);
        }
        return values;
    }

    QTemporaryDir programDir;
    ProgramPlugins plugins;
    unsigned short port = 0;
    std::vector<ZMCoreVariableElement*> served;
    ZMCoreDriverRWElement* stationA = nullptr;
    std::vector<ZMCoreDriverRWTagElement*> tags;
    std::unique_ptr<SteppedServer> server;
    // B's clock; the list under way (set by A's thread, read by B's network thread).
    std::atomic<long long> bUs{0};
    std::atomic<bool> scripted{false};
    std::atomic<long long> listStartUs{0};
    std::atomic<int> readsInList{0};
    std::atomic<bool> stuck{false};
    std::atomic<int> waits{0};
    // B's cycle: asked for and reached (under bLock); A done.
    std::mutex bLock;
    std::condition_variable bChanged;
    long long askedUs = 0;
    long long ranToUs = 0;
    bool over = false;
    // B's cycle: the next whose values are to be given, and whether the one before has ended.
    long long nextCycle = 1;
    bool ended = true;
};

TEST_F(R5TwoStationsTest, AReaderAtTheChangeTakesEveryCycleOnceAndEachListFromOneCycle)
{
    // A connects in the background: its lists read B's values as they stand until it has.
    const auto connected = steady_clock::now() + kWait;
    std::array<double, kValues> first{};
    do {
        std::this_thread::sleep_for(milliseconds(20));
        first = cycleA();
    } while (std::isnan(first[0]) && steady_clock::now() < connected);
    ASSERT_EQ(first, (std::array<double, kValues>{})) << "A never read B";

    scripted = true;
    std::vector<std::array<double, kValues>> lists(kLists);
    std::vector<long long> starts(kLists);
    std::thread a([&] {
        for (int m = 0; m < kLists; ++m) {
            starts[static_cast<std::size_t>(m)] =
                (m + 1) * kPeriodUs + kEndAfterUs + kJitterUs[m % std::size(kJitterUs)];
            listStartUs = starts[static_cast<std::size_t>(m)];
            readsInList = 0;
            lists[static_cast<std::size_t>(m)] = cycleA();
        }
        std::lock_guard<std::mutex> lock(bLock);
        over = true;
        bChanged.notify_all();
    });
    runStationB();
    a.join();
    ASSERT_FALSE(stuck) << "a read waited " << kWait.count() << " s for B's cycle";

    std::ostringstream faults;
    int torn = 0;
    int notNext = 0;
    int old = 0;
    for (int m = kSettling; m < kLists; ++m) {
        const auto& list = lists[static_cast<std::size_t>(m)];
        const long long start = starts[static_cast<std::size_t>(m)];
        // B's cycles ended when the list began: the value served is the last of them or, for a
        // list that would take again the cycle the one before took, the next when it ends
        // within a tenth of the period.
        const long long endedAtStart = (start - kEndAfterUs) / kPeriodUs;
        const long long nextEnd = (endedAtStart + 1) * kPeriodUs + kEndAfterUs;
        std::ostringstream line;
        line << "list " << m << " at " << (start - (m + 1) * kPeriodUs)
             << " us after B's values changed, " << endedAtStart << " cycles ended:";
        for (double value : list)
            line << ' ' << value;
        bool fault = false;
        if (std::count(list.begin(), list.end(), list[0]) != kValues) {
            ++torn;
            fault = true;
        }
        if (m > kSettling && list[0] != lists[static_cast<std::size_t>(m - 1)][0] + 1) {
            ++notNext;
            fault = true;
        }
        if (!(list[0] == endedAtStart ||
              (list[0] == endedAtStart + 1 && nextEnd - start <= kPeriodUs / 10))) {
            ++old;
            fault = true;
        }
        if (fault)
            faults << line.str() << '\n';
    }
    EXPECT_EQ(torn, 0) << faults.str();
    EXPECT_EQ(notNext, 0) << "a cycle taken twice or missed\n" << faults.str();
    EXPECT_EQ(old, 0) << "not the newest cycle\n" << faults.str();
    // Lists at the change that would take a cycle twice waited for the next instead.
    EXPECT_GT(waits, 0);
}

} // namespace

// The R5 plug-ins' threads may run event loops, which need the application object.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
