// Limits and their hysteresis as a device's readings meet them, through the real plug-ins: a
// libmodbus slave on 127.0.0.1 read by the Modbus TCP master, a libmodbus RTU slave over a socat
// pseudo-terminal pair read by the Modbus RTU master (both on paths A and B), and the signal
// generator stepped through the stage clock. One table of readings crosses every limit upward and
// downward inside the hysteresis (taken: stored, archived, served, recorded), stays inside it in
// the same zone (left out), flips back inside it after a crossing (held in the zone just entered)
// and leaves it (taken); each register format and each generator format runs it, and a coil runs
// a short table of its own.

#include "zm_rtm/drivers/zm_generator_driver_interpetator.h"
#include "zm_rtm/drivers/zm_modbus_rtu_driver_interpetator.h"
#include "zm_rtm/drivers/zm_modbus_tcp_driver_interpetator.h"

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_generator_elements.h"
#include "tests/drivers/modbus/zm_modbus_rtu_slave_test_support.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"
#include "tests/zm_rtm/drivers/zm_modbus_tcp_plugin_test_support.h"
#include "tests/zm_rtm/drivers/zm_program_plugins_test_support.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace zm_test;

namespace {

constexpr long kDictionary = 4;

struct Borders
{
    double ll, la, lw, hw, ha, hl, hysteresis;
};
// A tank level. The hysteresis is a half step, so that no whole reading lies on the edge of a
// band: the table means the same for integer registers and for a generator's fractions.
constexpr Borders kLevel{4, 10, 20, 80, 90, 96, 2.5};
// A coil that warns while it is on.
constexpr Borders kCoil{-3, -2, -1, 0.5, 2, 3, 2.5};

void setBorders(ZMProcessingDataSettings& s, const Borders& b)
{
    s.setBordersUsed(true);
    s.setBordersMessageLog(kDictionary);
    s.setLL(b.ll);
    s.setLA(b.la);
    s.setLW(b.lw);
    s.setHW(b.hw);
    s.setHA(b.ha);
    s.setHL(b.hl);
    s.setHyst(b.hysteresis);
}

struct Step
{
    double reading;
    double stored; // the tag's value after the reading
    int zone;      // the zone of the limit record the reading writes; -1 none
    const char* why;
};

// Zones: 0 normal, 1 over HW, 3 over HA, 5 over HL, 2 under LW, 4 under LA, 6 under LL.
const std::vector<Step> kLevelSteps = {
    {79, 79, 0, "first reading"},
    {81, 81, 1, "over HW inside the hysteresis"},
    {82, 81, -1, "same zone inside the hysteresis"},
    {79, 81, -1, "back under HW inside the hysteresis: held"},
    {78, 78, -1, "out of the hysteresis, within it of HW: still over HW"},
    {77, 77, 0, "the hysteresis under HW"},
    {89, 89, 1, "over HW"},
    {91, 91, 3, "over HA inside the hysteresis"},
    {89, 91, -1, "back under HA inside the hysteresis: held"},
    {86, 86, 1, "the hysteresis under HA"},
    {21, 21, 0, "normal"},
    {19, 19, 2, "under LW inside the hysteresis"},
    {21, 19, -1, "back over LW inside the hysteresis: held"},
    {22, 22, -1, "out of the hysteresis, within it of LW: still under LW"},
    {23, 23, 0, "the hysteresis over LW"},
    {11, 11, 2, "under LW"},
    {9, 9, 4, "under LA inside the hysteresis"},
    {5, 5, -1, "same zone out of the hysteresis"},
    {3, 3, 6, "under LL inside the hysteresis"},
    {95, 95, 3, "across the normal range"},
    {97, 97, 5, "over HL inside the hysteresis"},
    {95, 97, -1, "back under HL inside the hysteresis: held"},
};
const std::vector<Step> kCoilSteps = {
    {0, 0, 0, "first reading"},
    {1, 1, 1, "switched on: over HW inside the hysteresis"},
    {0, 1, -1, "switched off inside the hysteresis: held"},
};

// ------------------------------------------------------------------------------------------------
// Modbus TCP and RTU

enum class Transport
{
    Tcp,
    Rtu
};

void PrintTo(Transport t, std::ostream* out)
{
    *out << (t == Transport::Tcp ? "TCP" : "RTU");
}

constexpr int kRtuDevice = 4;

// The registers of a value of this format, high word first.
std::vector<std::uint16_t> WordsOf(int format, double value)
{
    if (format == 0)
        return {static_cast<std::uint16_t>(value)};
    if (format == 1)
        return {0, static_cast<std::uint16_t>(value)};
    const float f = static_cast<float>(value);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return {static_cast<std::uint16_t>(bits >> 16), static_cast<std::uint16_t>(bits & 0xFFFF)};
}

class ModbusLimitsTest : public DriverTest, public ::testing::WithParamInterface<Transport>
{
protected:
    // A register with limits and its twin without, at the same address: once the twin shows a
    // reading, the register has been given it in the same cycle (the twin reads first).
    struct Watched
    {
        ZMCoreDriverModbusRegisterElement* tag;
        ZMCoreDriverModbusRegisterElement* twin;
        bool pathA; // path B (a filter) stores the converted value and archives nothing
    };

    void SetUp() override
    {
        DriverTest::SetUp();
        ASSERT_TRUE(programDir.isValid());
        zm_rtm::Settings::instance()->SetProgramDirPath(programDir.path() + "/");
        if (GetParam() == Transport::Tcp) {
            tcp = std::make_unique<ZMModbusTestSlave>();
            driver = addRoot(ModbusTCPDriverOfSlaves(plugins.Open("libzm_modbus_clnt.so"),
                                                     tcp->port(), tcp->port()));
            return;
        }
        line = std::make_unique<zm_rtu_test::PtyPair>(programDir.path().toStdString());
        rtu = std::make_unique<zm_rtu_test::RtuSlave>(line->slave(),
                                                      std::initializer_list<int>{kRtuDevice});
        auto* rtuDriver = new ZMCoreDriverModbusRTUElement(nullptr, ZMElementType::Modbus_RTU, 1,
                                                           QStringLiteral("Line"));
        rtuDriver->m_hModuleDll = plugins.Open("libzm_modbus_rtu_clnt.so");
        ZMDriverModbusRTUSettings& s = rtuDriver->GetSettings();
        s.setDeviceID(kRtuDevice);
        s.setComPort1(QString::fromStdString(line->master()));
        s.setComPort2(QStringLiteral("Not used"));
        s.setSpeed1(QStringLiteral("9600"));
        s.setParityBit1(QStringLiteral("None"));
        s.setCountBitFrame1(8);
        s.setCountStopBit1(1);
        driver = addRoot(rtuDriver);
    }
    void TearDown() override
    {
        if (started)
            runStage(ZMStageStop);
        DriverTest::TearDown();
        plugins.CloseAll();
    }

    ZMCoreDriverModbusRegisterElement* addRegister(const QString& type, int address, int format)
    {
        auto* reg = addTag<ZMCoreDriverModbusRegisterElement>(
            driver, ZMElementType::Modbus_Register, nextId, QStringLiteral("R%1").arg(nextId), 0,
            format);
        ++nextId;
        reg->GetSettings().setRegisterType(type);
        reg->GetSettings().setRegisterAddress(address);
        return reg;
    }

    // The twin and a register of each path the transport checks limits on.
    void watch(const QString& type, int address, int format, const Borders& borders)
    {
        auto* twin = addRegister(type, address, format);
        for (const bool pathA : {true, false}) {
            auto* reg = addRegister(type, address, format);
            setBorders(reg->GetSettings(), borders);
            reg->GetSettings().setToArchive(true);
            if (!pathA) {
                // Into a 16-bit integer: a whole reading stays as it is.
                reg->GetSettings().setFilterParams(QStringLiteral("11;4;0;;;"));
                reg->GetSettings().setFilterUsage(0);
            }
            watched.push_back({reg, twin, pathA});
        }
    }

    void setHoldings(int address, const std::vector<std::uint16_t>& words)
    {
        if (tcp)
            tcp->setHoldings(address, words);
        else
            rtu->setHoldings(kRtuDevice, address, words);
    }
    void setCoil(int address, bool on)
    {
        if (tcp)
            tcp->setCoil(address, on);
        else
            rtu->setCoil(kRtuDevice, address, on);
    }

    // Each step's reading goes to the device (set), is waited for on every twin and then checked
    // on every watched register. The device holds the first reading from the start on, so that
    // it is the registers' first.
    void run(const std::vector<Step>& steps, const std::function<void(double)>& set)
    {
        set(steps.front().reading);
        startRun();
        started = true;
        // Before a register's first reading of the run it held no value of the run.
        double previous = std::numeric_limits<double>::quiet_NaN();
        for (const Step& step : steps) {
            const std::size_t recordsBefore = borders.size();
            const std::size_t samplesBefore = archive.size();
            set(step.reading);
            ASSERT_TRUE(ZMModbusTestSlave::waitFor(
                [&] {
                    cycle();
                    for (const Watched& w : watched)
                        if (valueOf(w.twin) != step.reading || w.twin->valueUnreliable())
                            return false;
                    return true;
                },
                std::chrono::milliseconds(20000)))
                << "the device's " << step.reading << " never reached the tags";
            for (const Watched& w : watched)
                expectStep(w, step, previous, recordsBefore, samplesBefore);
            previous = step.stored;
        }
    }

    void expectStep(const Watched& w, const Step& step, double previous, std::size_t recordsBefore,
                    std::size_t samplesBefore)
    {
        const std::string where = w.tag->GetName().toStdString() + " (format " +
                                  std::to_string(w.tag->GetSettings().Format()) +
                                  (w.pathA ? ", path A" : ", path B") + "), reading " +
                                  std::to_string(step.reading) + ": " + step.why;
        EXPECT_EQ(valueOf(w.tag), step.stored) << where;
        EXPECT_FALSE(w.tag->valueUnreliable()) << where;
        std::vector<std::pair<double, double>> told; // zone, value
        for (std::size_t i = recordsBefore; i < borders.size(); ++i) {
            EXPECT_EQ(borders[i].id, kDictionary);
            if (borders[i].sender == w.tag->GetName())
                told.emplace_back(borders[i].zone, borders[i].value);
        }
        std::vector<std::pair<double, double>> expectedTold;
        if (step.zone >= 0)
            expectedTold.emplace_back(step.zone, step.reading);
        EXPECT_EQ(told, expectedTold) << where;
        if (!w.pathA)
            return;
        // One sample for a reading taken (each of the tables' readings left out differs from the
        // value kept), none for one left out.
        // NaN (no value) as a number that compares equal to itself.
        const auto number = [](double v) { return std::isnan(v) ? -1e300 : v; };
        std::vector<std::pair<double, double>> samples; // previous, current
        for (std::size_t i = samplesBefore; i < archive.size(); ++i)
            if (archive[i].id == w.tag->GetID())
                samples.emplace_back(number(archive[i].previous), number(archive[i].current));
        std::vector<std::pair<double, double>> expectedSamples;
        if (step.stored == step.reading)
            expectedSamples.emplace_back(number(previous), step.stored);
        EXPECT_EQ(samples, expectedSamples) << where;
    }

    QTemporaryDir programDir;
    std::unique_ptr<ZMModbusTestSlave> tcp;
    std::unique_ptr<zm_rtu_test::PtyPair> line;
    std::unique_ptr<zm_rtu_test::RtuSlave> rtu;
    ZMCoreDriverBaseElement* driver = nullptr;
    std::vector<Watched> watched;
    ProgramPlugins plugins;
    long nextId = 10;
    bool started = false;
};

// Every register format: 16-bit and 32-bit unsigned integers and the float.
TEST_P(ModbusLimitsTest, EveryFormatTakesEachCrossingAndHoldsOnlyTheWayBack)
{
    const struct
    {
        int format;
        int address;
    } registers[] = {{0, 10}, {1, 11}, {2, 13}};
    for (const auto& r : registers)
        watch(QStringLiteral("HOLDING REGISTERS"), r.address, r.format, kLevel);
    run(kLevelSteps, [&](double reading) {
        // All formats in one step, so that no answer holds a part of them.
        std::vector<std::uint16_t> words;
        for (const auto& r : registers)
            for (std::uint16_t word : WordsOf(r.format, reading))
                words.push_back(word);
        setHoldings(registers[0].address, words);
    });
}

TEST_P(ModbusLimitsTest, ACoilSwitchedOnInsideTheHysteresisWarnsAndIsHeldBack)
{
    watch(QStringLiteral("COILS"), 2, 0, kCoil);
    run(kCoilSteps, [&](double reading) { setCoil(2, reading != 0.0); });
}

// A float register that holds no number (the NaN a transmitter gives for a broken sensor), or an
// infinity, gives no reading: the tags keep their last value and turn unreliable, and no limit
// record says the level came back to normal. It once classed as the normal range and ended the
// alarm.
TEST_P(ModbusLimitsTest, AFloatHoldingNoNumberIsNoReadingAndEndsNoAlarm)
{
    constexpr int kAddress = 13;
    watch(QStringLiteral("HOLDING REGISTERS"), kAddress, 2, kLevel);
    const auto set = [&](double reading) { setHoldings(kAddress, WordsOf(2, reading)); };
    const auto settled = [&](const std::function<bool(ZMCoreDriverModbusRegisterElement*)>& is) {
        return ZMModbusTestSlave::waitFor(
            [&] {
                cycle();
                for (const Watched& w : watched)
                    if (!is(w.twin))
                        return false;
                return true;
            },
            std::chrono::milliseconds(20000));
    };
    const auto reads = [&](double reading) {
        return [this, reading](ZMCoreDriverModbusRegisterElement* tag) {
            return valueOf(tag) == reading && !tag->valueUnreliable();
        };
    };
    // The records about each tag's reading: category and connection.
    std::vector<std::pair<QString, QString>> told;
    zm_rtm::GetDriverServices().showConnectionMessage =
        [&told](const QString& category, int, const QString&, const QString&,
                const QString& connection, const std::optional<QString>&) {
            if (connection.startsWith(QLatin1String("reading of")))
                told.emplace_back(category, connection);
        };
    const auto toldOfEach = [&](const char* category) {
        std::vector<std::pair<QString, QString>> expected;
        for (const Watched& w : watched)
            expected.emplace_back(QString::fromLatin1(category),
                                  QStringLiteral("reading of \"%1\"").arg(w.tag->GetName()));
        std::vector<std::pair<QString, QString>> seen;
        for (const auto& record : told)
            if (record.second !=
                QStringLiteral("reading of \"%1\"").arg(watched[0].twin->GetName()))
                seen.push_back(record);
        std::sort(expected.begin(), expected.end());
        std::sort(seen.begin(), seen.end());
        told.clear();
        return seen == expected;
    };
    set(97);
    startRun();
    started = true;
    ASSERT_TRUE(settled(reads(97)));
    EXPECT_TRUE(told.empty());
    for (const Watched& w : watched)
        ASSERT_FALSE(w.tag->valueUnreliable());
    ASSERT_FALSE(borders.empty());
    ASSERT_EQ(borders.back().zone, 5) << "over HL";

    // An infinity is no reading either: the float of an overflowed transmitter, not a level.
    for (const double noReading :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(noReading);
        set(97);
        ASSERT_TRUE(settled(reads(97)));
        borders.clear();
        told.clear();
        set(noReading);
        ASSERT_TRUE(settled([](ZMCoreDriverModbusRegisterElement* tag) {
            return tag->valueUnreliable() || !std::isfinite(valueOf(tag));
        }));
        cycle();
        for (const Watched& w : watched) {
            const std::string where =
                w.tag->GetName().toStdString() + (w.pathA ? " (path A)" : " (path B)");
            EXPECT_TRUE(w.tag->valueUnreliable()) << where;
            EXPECT_EQ(valueOf(w.tag), 97) << where << ": the last reading is kept";
        }
        for (const BordersMessage& record : borders)
            ADD_FAILURE() << "limit record of zone " << record.zone << " for "
                          << record.sender.toStdString() << ", value " << record.value;
        // Told once each, however many readings give no number.
        for (int i = 0; i < 3; ++i)
            cycle();
        EXPECT_TRUE(toldOfEach("unreliable"));

        set(50);
        ASSERT_TRUE(settled(reads(50)));
        for (const Watched& w : watched) {
            EXPECT_FALSE(w.tag->valueUnreliable());
            EXPECT_EQ(valueOf(w.tag), 50);
            const auto normal =
                std::count_if(borders.begin(), borders.end(), [&](const auto& record) {
                    return record.sender == w.tag->GetName() && record.zone == 0 &&
                           record.value == 50;
                });
            EXPECT_EQ(normal, 1) << w.tag->GetName().toStdString() << ": back to normal with 50";
        }
        EXPECT_TRUE(toldOfEach("normal"));
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, ModbusLimitsTest,
                         ::testing::Values(Transport::Tcp, Transport::Rtu), [](const auto& info) {
                             return std::string(info.param == Transport::Tcp ? "Tcp" : "Rtu");
                         });

// ------------------------------------------------------------------------------------------------
// The generator

// A saw from 0 to 100 over 10 000 s: the reading is the elapsed time in units of 100 s.
constexpr int kPeriodMs = 10000000;
constexpr double kAmplitude = 100.0;
constexpr double kMsPerUnit = kPeriodMs / kAmplitude;
// Each step's reading is aimed a quarter above the table's, so that an integer format keeps the
// whole value and no reading is near the edge of a band.
constexpr double kAbove = 0.25;

class GeneratorLimitsTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        ZMCoreDateTimeKeeper::SetClock([this] { return now; });
    }
    void TearDown() override
    {
        if (started)
            runStage(ZMStageStop);
        ZMCoreDateTimeKeeper::SetClock(nullptr);
        DriverTest::TearDown();
        plugins.CloseAll();
    }

    ZMCoreGeneratorElement* addSaw(long id, int format)
    {
        auto* saw = addRoot(new ZMCoreGeneratorElement_SawSignal(
            nullptr, ZMElementType::Generator, id, QStringLiteral("Saw%1").arg(format)));
        saw->m_hModuleDll = plugins.Open("libzm_generators.so");
        ZMGeneratorSettings& s = saw->GetSettings();
        s.SetPeriodMS(kPeriodMs);
        s.setAmplitude(kAmplitude);
        s.SetPhase(0);
        s.setFormat(format);
        return saw;
    }

    // The plug-ins count the saw's time from their start on the system clock. One read (limits
    // not set yet) tells how far the stage clock is past that start; the other saws started
    // within moments of it, far less than the quarter the readings are aimed above the table's.
    void start(ZMCoreGeneratorElement* first)
    {
        now = QDateTime::currentMSecsSinceEpoch();
        startRun();
        started = true;
        now += 1000;
        runStage(ZMStageDriversRead);
        const double step = static_cast<double>(float(kAmplitude) / float(kPeriodMs));
        sawStart = now - std::llround(valueOf(first) / step);
        elapsed = now - sawStart;
    }

    // The next time after the last one at which the saw reads value.
    void stepTo(double value)
    {
        const qint64 within = std::llround(value * kMsPerUnit);
        qint64 next = elapsed - elapsed % kPeriodMs + within;
        if (next <= elapsed)
            next += kPeriodMs;
        elapsed = next;
        now = sawStart + elapsed;
        runStage(ZMStageDriversRead);
    }

    qint64 now = 0;
    qint64 sawStart = 0;
    qint64 elapsed = 0;
    bool started = false;
    ProgramPlugins plugins;
};

// The generator's formats: 16-bit and 32-bit unsigned integers and the double.
TEST_F(GeneratorLimitsTest, EveryFormatTakesEachCrossingAndHoldsOnlyTheWayBack)
{
    std::vector<ZMCoreGeneratorElement*> saws;
    for (int format = 0; format <= 2; ++format)
        saws.push_back(addSaw(1 + format, format));
    start(saws.front());
    for (auto* saw : saws)
        setBorders(saw->GetSettings(), kLevel);
    constexpr double kNear = 0.05;
    for (const Step& step : kLevelSteps) {
        const std::size_t recordsBefore = borders.size();
        stepTo(step.reading + kAbove);
        for (auto* saw : saws) {
            const int format = saw->GetSettings().Format();
            const std::string where = "format " + std::to_string(format) + ", reading " +
                                      std::to_string(step.reading) + ": " + step.why;
            // An integer format keeps the whole part of what the plug-in gave.
            EXPECT_NEAR(valueOf(saw), step.stored + (format == 2 ? kAbove : 0.0), kNear) << where;
            std::vector<const BordersMessage*> told;
            for (std::size_t i = recordsBefore; i < borders.size(); ++i)
                if (borders[i].sender == saw->GetName())
                    told.push_back(&borders[i]);
            if (step.zone < 0) {
                EXPECT_TRUE(told.empty()) << where;
                continue;
            }
            ASSERT_EQ(told.size(), 1u) << where;
            EXPECT_EQ(told[0]->zone, step.zone) << where;
            EXPECT_NEAR(told[0]->value, step.reading + kAbove, kNear) << where;
        }
    }
}

} // namespace

// The Modbus plug-ins' threads run event loops, which need the application object.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
