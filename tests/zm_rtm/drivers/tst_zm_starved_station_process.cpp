// The real runtime starved of its processor for twenty seconds: pinned to one core and put at
// nice 19 beside three busy loops of normal priority on that core, with cycle work longer than
// its period (an ST program), or stopped in bursts of 400 ms (SIGSTOP, SIGCONT). Its device is a
// libmodbus slave of the test's own whose level the test changes every half second, its archive
// a PostgreSQL server of the test's own, and the test's own R5 client looks at it as another
// station would. What the station serves, archives and tells must be what happened: no level
// served longer after it left the device than the driver's bound and the server's own allow, no
// generator value served as current that the station read long before, its clocks (the
// milliseconds since the start, its cycle counter) never running ahead of the time that passed,
// an overrun told in the cycle statistics, no archived level at a time it was not on the
// device, a write from another station told as taken only when the device took it, and every
// value current again soon after the station has its processor back.

#include "core/elements/zm_core_generator_elements.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_system_variable_element.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/stcmp/zm_st_cmp_test_support.h"
#include "tests/zm_rtm/drivers/zm_archiving_stations_test_fixture.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using T = ZMElementType;

constexpr long kLevelId = 1001;
constexpr long kSawId = 1002;
constexpr long kWorkId = 1003;
constexpr long kSetpointId = 1004;
constexpr long kCycleUsId = 1010;
constexpr long kCyclesId = 1011;
constexpr long kCalculatedId = 1012;
constexpr long kSinceStartId = 1013;
constexpr int kLevelRegister = 3;
constexpr int kSetpointRegister = 4;
constexpr int kPeriodMs = 50;
// The saw rises by one a millisecond, for ten minutes.
constexpr int kSawPeriodMs = 600000;
// Loop passes of the ST program's run that take longer than the period (some 80 ms on an idle
// machine under the sanitizers), within the budget a run has by default.
constexpr int kHeavyWork = 9000000;

// How old a value may be when it is served, in milliseconds. A level's device answer may be as
// old as the Modbus driver's bound (its poll and five answer time-outs, 5.1 s) when the cycle
// takes it in; a cycle may last up to its period and a second before the server vouches for
// none of its values, and the server serves the cycle ended last for its period and a second.
constexpr qint64 kCycleVouchedMs = kPeriodMs + 1000;
constexpr qint64 kLevelAgeMs = 5100 + 2 * kCycleVouchedMs + 300;
// A generator's value is read in the cycle it is served from.
constexpr qint64 kSawAgeMs = 2 * kCycleVouchedMs + 300;

// Three loops of normal priority on one core, until the object goes.
class BusyCore
{
public:
    explicit BusyCore(int core)
    {
        for (int i = 0; i < 3; ++i) {
            auto loop = std::make_unique<QProcess>();
            loop->start(QStringLiteral("taskset"),
                        {QStringLiteral("-c"), QString::number(core), QStringLiteral("sh"),
                         QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            loop->waitForStarted(zm_test::Scaled(5000));
            m_lLoops.push_back(std::move(loop));
        }
    }
    ~BusyCore()
    {
        for (auto& loop : m_lLoops) {
            loop->kill();
            loop->waitForFinished(zm_test::Scaled(5000));
        }
    }
    BusyCore(const BusyCore&) = delete;
    BusyCore& operator=(const BusyCore&) = delete;

private:
    std::vector<std::unique_ptr<QProcess>> m_lLoops;
};

// Every thread of the process pid at the niceness given (a thread started later takes its
// starter's).
void setNiceness(qint64 pid, int niceness)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        setpriority(PRIO_PROCESS, static_cast<id_t>(task.toInt()), niceness);
}

// Stops the process pid for stopMs, lets it run for 150 ms, and so on until the object goes.
class StopBursts
{
public:
    StopBursts(qint64 pid, int stopMs)
        : m_Thread([this, pid, stopMs] {
              while (!m_bDone) {
                  ::kill(static_cast<pid_t>(pid), SIGSTOP);
                  std::this_thread::sleep_for(std::chrono::milliseconds(stopMs));
                  ::kill(static_cast<pid_t>(pid), SIGCONT);
                  std::this_thread::sleep_for(std::chrono::milliseconds(150));
              }
          })
    {
    }
    ~StopBursts()
    {
        m_bDone = true;
        m_Thread.join();
    }
    StopBursts(const StopBursts&) = delete;
    StopBursts& operator=(const StopBursts&) = delete;

private:
    std::atomic<bool> m_bDone{false};
    std::thread m_Thread;
};

// A core this process may run on, chosen by its id so that copies of the test spread.
int chosenCore()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    std::vector<int> cores;
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &set))
            cores.push_back(i);
    return cores.empty() ? 0 : cores[static_cast<std::size_t>(getpid()) % cores.size()];
}

// One read of the test's R5 client: of what, when it was asked and answered (milliseconds of
// the test's clock), and what came.
struct Read
{
    long id;
    qint64 asked, answered;
    bool served;
    double value;
};

struct Starving
{
    const char* name;
    bool busyCore;  // niceness 19 beside three busy loops on the station's core
    int work;       // loop passes of the ST program's run
    int stopBursts; // ms of each stop, 0 for none
};

class StarvedStation : public zm_test::ArchivingStationsTest,
                       public ::testing::WithParamInterface<Starving>
{
protected:
    StarvedStation() : ArchivingStationsTest("tst_zm_starved_station_process") {}

    // The station: the level of the device read and archived, the setpoint written to it, a saw
    // generator, the ST program "Work" looping over as many passes as "Work" says, and the
    // system variables of its cycle; all served over R5 on port.
    bool writeProject(quint16 port, int devicePort)
    {
        zm_test::RuntimeProjectTree tree{4000};
        const zm_test::StationWorkstation workstation = zm_test::AddStationWorkstation(tree, port);
        zm_archive_test::ArchiveInto(workstation.settings, m_Server.Port(), m_sDatabase);
        ZMCoreBaseElement* sources = tree.Add(nullptr, T::Sources_Destinations);
        zm_test::AddModbusRegister(tree, sources, devicePort, QStringLiteral("Level"), kLevelId,
                                   kLevelRegister, 0)
            ->GetSettings()
            .setToArchive(true);
        zm_test::AddModbusRegister(tree, sources, devicePort, QStringLiteral("Setpoint"),
                                   kSetpointId, kSetpointRegister, 1);
        auto* saw = dynamic_cast<ZMCoreGeneratorElement*>(
            tree.Add(tree.Add(tree.Add(sources, T::Generator_Source), T::Group_Generators),
                     T::Generator, QStringLiteral("Saw"), kSawId));
        saw->GetSettings().setAmplitude(kSawPeriodMs);
        saw->GetSettings().SetPeriodMS(kSawPeriodMs);
        saw->GetSettings().setFormat(2);

        ZMCoreVariableElement* work = zm_test::AddLintVariable(
            tree, workstation.channels, QStringLiteral("Work"), kWorkId, QStringLiteral("0"));
        QTemporaryDir folder;
        const zm_st_test::CompileResult compiled = zm_st_test::CompileIn(
            folder.path(),
            "PROGRAM P VAR_INPUT n : DINT; END_VAR VAR i : DINT; x : DINT; y : DINT; END_VAR "
            "x := 0; y := 1; FOR i := 1 TO n DO x := x + i; y := y * 3 + x; x := x - y / 7; "
            "y := y MOD 1000003; x := x MOD 999983; END_FOR; END_PROGRAM\n",
            {});
        EXPECT_EQ(compiled.exitCode, 0) << compiled.console.constData();
        auto* program = dynamic_cast<ZMCoreProgramSTElement*>(tree.Add(
            tree.Add(workstation.arm, T::Programs), T::Program_ST, QStringLiteral("Work")));
        program->GetSettings().SetCompiledCode(QString::fromLocal8Bit(compiled.code));
        auto* passes = dynamic_cast<ZMCoreProgramSTElement_Variable*>(
            tree.Add(program, T::Program_ST_Variable, QStringLiteral("n")));
        passes->GetSettings().setVariableName(QStringLiteral("n"));
        passes->GetSettings().setVariableText(QStringLiteral("n : DINT;"));
        passes->GetSettings().setDirection(tdIN);
        zm_test::LinkIn(passes, work);

        ZMCoreBaseElement* diagnostics = tree.Add(workstation.arm, T::Diagnostics_And_Service);
        const struct
        {
            T kind;
            const char* name;
            long id;
            int parameter;
        } variables[] = {{T::Sys_Var_System, "CycleUs", kCycleUsId, 0},
                         {T::Sys_Var_System, "Cycles", kCyclesId, 2},
                         {T::Sys_Var_System, "Calculated", kCalculatedId, 3},
                         {T::Sys_Var_DateTime, "SinceStart", kSinceStartId, 1}};
        for (const auto& v : variables)
            dynamic_cast<ZMCoreSystemVariableElement*>(
                tree.Add(diagnostics, v.kind, QString::fromLatin1(v.name), v.id))
                ->Parameter() = v.parameter;
        return tree.Write(m_sProject, zm_test::kStationIdCount);
    }

    // The level's archived rows, oldest first: time (ms since the epoch) and value (NaN for a
    // row of a loss).
    std::vector<std::pair<qint64, double>> levelRows()
    {
        zm_archive_test::Peer peer(m_Server.Port(), m_sDatabase, QStringLiteral("look"));
        std::vector<std::pair<qint64, double>> rows;
        for (const std::vector<QVariant>& row : peer.Rows(
                 QStringLiteral("SELECT floor(extract(epoch FROM time_tz) * 1000)::bigint, "
                                "current_value FROM archive WHERE elem_id = %1 ORDER BY time_tz, "
                                "record_time")
                     .arg(kLevelId)))
            rows.emplace_back(row.at(0).toLongLong(), row.at(1).toDouble());
        return rows;
    }

    const QString m_sDatabase = zm_archive_test::FreshDatabaseName();
    const QString m_sProject = m_Dir.filePath(QStringLiteral("station/station.rtm"));
};

TEST_P(StarvedStation, ServesArchivesAndTellsWhatHappened)
{
    const Starving starving = GetParam();
    zm_test::R5ClientLibrary library;
    ASSERT_TRUE(library.Open()) << library.Error();
    ZMModbusTestSlave device(0);
    // The level the device holds is its number in changedAt: when the test set it, on the test's
    // clock and on the wall clock the archive keeps.
    std::vector<qint64> changedAt{0, 0};
    std::vector<qint64> changedAtWall{0, QDateTime::currentMSecsSinceEpoch()};
    device.setHolding(kLevelRegister, 1);
    const quint16 port = zm_test::freePort();
    QDir().mkpath(QFileInfo(m_sProject).path());
    ASSERT_TRUE(writeProject(port, device.port()));
    const int core = chosenCore();
    m_Stations.StartThrough(
        {QStringLiteral("taskset"), QStringLiteral("-c"), QString::number(core)});
    QProcess* station = startStation(m_Dir.filePath(QStringLiteral("home")), m_sProject);
    ASSERT_EQ(station->state(), QProcess::Running);
    const qint64 pid = station->processId();
    zm_test::Observer observer(library, port,
                               {kLevelId, kSawId, kCycleUsId, kCyclesId, kCalculatedId,
                                kSinceStartId, kSetpointId, kWorkId});
    ASSERT_TRUE(observer.valid());
    double last = 0.0;
    ASSERT_TRUE(observer.waitFor(kLevelId, 1.0, &last, zm_test::kR5StartWaitMs))
        << m_Stations.Output().toStdString();
    if (starving.work > 0) {
        ASSERT_TRUE(observer.write(kWorkId, starving.work));
        ASSERT_TRUE(observer.waitFor(kWorkId, starving.work, &last));
    }

    QElapsedTimer clock;
    clock.start();
    changedAt[1] = clock.elapsed();
    std::vector<Read> reads;
    bool writeAsked = false;
    auto look = [&](qint64 forMs) {
        const qint64 until = clock.elapsed() + forMs;
        while (clock.elapsed() < until) {
            for (long id :
                 {kLevelId, kSawId, kCycleUsId, kCyclesId, kCalculatedId, kSinceStartId}) {
                if (clock.elapsed() - changedAt.back() >= 500) {
                    device.setHolding(kLevelRegister, static_cast<std::uint16_t>(changedAt.size()));
                    changedAt.push_back(clock.elapsed());
                    changedAtWall.push_back(QDateTime::currentMSecsSinceEpoch());
                }
                Read read{id, clock.elapsed(), 0, false, 0.0};
                read.served = observer.readValue(id, &read.value);
                read.answered = clock.elapsed();
                reads.push_back(read);
            }
            QTest::qWait(20);
        }
    };
    look(2000);
    {
        std::unique_ptr<BusyCore> busy;
        if (starving.busyCore) {
            setNiceness(pid, 19);
            busy = std::make_unique<BusyCore>(core);
        }
        std::unique_ptr<StopBursts> bursts;
        if (starving.stopBursts > 0)
            bursts = std::make_unique<StopBursts>(pid, starving.stopBursts);
        look(8000);
        // Another station's write while this one is starved: told as taken only once the device
        // has it, or as not taken with why.
        writeAsked = observer.write(kSetpointId, 77);
        look(12000);
    }
    setNiceness(pid, 0);
    const qint64 starvedUntil = clock.elapsed();
    if (starving.work > 0)
        observer.write(kWorkId, 0);
    look(4000);

    // Current again soon: the device's level as it stands.
    ASSERT_TRUE(observer.waitFor(kLevelId, double(changedAt.size() - 1), &last))
        << last << "\n"
        << m_Stations.Output().toStdString();
    qint64 currentAgainAfter = -1;
    for (const Read& read : reads) {
        if (read.id != kLevelId || !read.served || read.asked < starvedUntil)
            continue;
        const auto since = std::upper_bound(changedAt.begin(), changedAt.end(), read.asked);
        if (qint64(read.value) == qint64(since - changedAt.begin()) - 1) {
            currentAgainAfter = read.answered - starvedUntil;
            break;
        }
    }
    std::printf("%s: the level current again %lld ms after the station had its core back\n",
                starving.name, static_cast<long long>(currentAgainAfter));

    // The saw's age at a read is at least how much further the test's clock went than the saw
    // since the read that served it the freshest.
    qint64 freshest = std::numeric_limits<qint64>::max();
    for (const Read& read : reads)
        if (read.id == kSawId && read.served)
            freshest = std::min(freshest, read.answered - qint64(read.value));
    qint64 oldestLevel = 0, oldestSaw = 0, cycles = 0, firstCycles = -1;
    qint64 aheadSinceStart = std::numeric_limits<qint64>::min();
    qint64 longestCycleUs = 0, leastCalculatedUs = std::numeric_limits<qint64>::max();
    const Read* firstSince = nullptr;
    for (const Read& read : reads) {
        if (!read.served)
            continue;
        const qint64 value = qint64(read.value);
        switch (read.id) {
        case kLevelId:
            // Served while the device held a later level: how long that had been so.
            if (value + 1 < qint64(changedAt.size()) && changedAt[value + 1] < read.asked)
                oldestLevel = std::max(oldestLevel, read.asked - changedAt[value + 1]);
            break;
        case kSawId:
            oldestSaw = std::max(oldestSaw, read.asked - value - freshest);
            break;
        case kCycleUsId:
            longestCycleUs = std::max(longestCycleUs, value);
            break;
        case kCalculatedId:
            leastCalculatedUs = std::min(leastCalculatedUs, value);
            break;
        case kCyclesId:
            if (firstCycles < 0)
                firstCycles = value;
            cycles = std::max(cycles, value - firstCycles);
            break;
        case kSinceStartId:
            // The station's milliseconds since its start went no further than the test's clock
            // between the two reads.
            if (!firstSince)
                firstSince = &read;
            else
                aheadSinceStart =
                    std::max(aheadSinceStart, (value - qint64(firstSince->value)) -
                                                  (read.answered - firstSince->asked));
            break;
        }
    }
    std::printf("%s: level served at most %lld ms after it left the device, the saw %lld ms "
                "old; longest cycle told %lld us, least computed pause %lld us, %lld cycles "
                "in %lld ms\n",
                starving.name, static_cast<long long>(oldestLevel),
                static_cast<long long>(oldestSaw), static_cast<long long>(longestCycleUs),
                static_cast<long long>(leastCalculatedUs), static_cast<long long>(cycles),
                static_cast<long long>(clock.elapsed()));
    EXPECT_LE(oldestLevel, kLevelAgeMs) << m_Stations.Output().toStdString();
    EXPECT_LE(oldestSaw, kSawAgeMs) << m_Stations.Output().toStdString();
    ASSERT_NE(firstSince, nullptr);
    // (The first read may have been served a cycle that ended a while before it.)
    EXPECT_LE(aheadSinceStart, kSawAgeMs);
    // No cycle counted that did not run: at most one a period.
    EXPECT_LE(cycles, clock.elapsed() / kPeriodMs + 2);
    if (starving.work > 0) {
        // The work overran the period: the cycle told longer than it, its pause negative.
        EXPECT_GT(longestCycleUs, kPeriodMs * 1000);
        EXPECT_LT(leastCalculatedUs, 0);
    }

    // The write: told as taken exactly when the device took it; one the server did not take
    // never reaches the device.
    std::string why;
    const zm_r5_client::WriteOutcome outcome = observer.waitForOutcome(kSetpointId, &why);
    std::printf("%s: the write %s, its outcome %d (%s), the device holds %d\n", starving.name,
                writeAsked ? "taken by the server" : "refused", int(outcome), why.c_str(),
                int(device.holding(kSetpointRegister)));
    if (writeAsked) {
        EXPECT_TRUE(outcome == zm_r5_client::WriteOutcome::Taken ||
                    outcome == zm_r5_client::WriteOutcome::NotTaken)
            << int(outcome);
    }
    EXPECT_EQ(device.holding(kSetpointRegister) == 77, outcome == zm_r5_client::WriteOutcome::Taken)
        << why;

    // Each archived level at a time the device held it, or did within the age a read may have.
    m_Stations.EndAll();
    const auto rows = levelRows();
    EXPECT_FALSE(rows.empty());
    for (const auto& [at, value] : rows) {
        if (value != value)
            continue;
        const qint64 level = qint64(value);
        ASSERT_GE(level, 1);
        ASSERT_LT(level, qint64(changedAtWall.size()));
        EXPECT_GE(at, changedAtWall[level] - 50) << "level " << level;
        if (level + 1 < qint64(changedAtWall.size())) {
            EXPECT_LE(at, changedAtWall[level + 1] + kLevelAgeMs) << "level " << level;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Starvings, StarvedStation,
                         ::testing::Values(Starving{"a busy core and work past the period", true,
                                                    kHeavyWork, 0},
                                           Starving{"stopped in bursts", false, 0, 400}),
                         [](const ::testing::TestParamInfo<Starving>& info) {
                             return info.param.busyCore ? std::string("BusyCore")
                                                        : std::string("StopBursts");
                         });

} // namespace
