// The value path's write of a value derived from a device that gave none, with the real Modbus
// TCP plug-in against two libmodbus slaves: the field device, which the register "Level" reads
// and which is silent and then answers again, and the plant device, whose register takes Level's
// value through an incoming link. While Level is unreliable nothing reaches the plant device; once
// Level is fresh again the newest value goes; the hold is logged once when it starts and once
// Level has been reliable for the hold of a connection's trouble, with the plant driver's name as
// sender, also while a field device that fails every other answer makes Level flicker.

#include "zm_rtm/drivers/zm_modbus_tcp_driver_interpetator.h"

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"
#include "tests/zm_rtm/drivers/zm_modbus_tcp_plugin_test_support.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

using namespace zm_test;
using std::chrono::milliseconds;

namespace {

constexpr long kLevelId = 10;
constexpr long kEchoId = 21;
constexpr int kLevelAddress = 3;
constexpr int kOutAddress = 20;
constexpr int kEchoAddress = 30;
// The field device's value before its silence and the one it holds when it answers again.
constexpr std::uint16_t kBefore = 1234;
constexpr std::uint16_t kAfter = 1300;
// Bound for a silent device to be told and for a device that answers again to be read: the
// plug-in's time-out and reconnection, on a loaded machine.
constexpr milliseconds kDeviceBound(30000);

const std::string kHeld =
    "unreliable|The write of \"Out\" (id 20) is held: its value is unreliable.";
const std::string kReleased = "normal|The write of \"Out\" (id 20) is no longer held.";

struct HeldWriteCase
{
    const char* name;
    bool answersAtStart; // the field device answers before its silence (else silent from start)
    int direction;       // of the plant's register: 1 output, 2 input and output
    int execute;         // 0 on change, 1 always
};

void PrintTo(const HeldWriteCase& c, std::ostream* out)
{
    *out << c.name;
}

class PlantAndFieldTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        ASSERT_TRUE(programDir.isValid());
        zm_rtm::Settings::instance()->SetProgramDirPath(programDir.path() + "/");
        // The plug-in's threads tell the log too.
        zm_rtm::GetDriverServices().showCustomMessage =
            [this](const QString& category, int, const QString& message, const QString& sender) {
                std::lock_guard<std::mutex> lock(eventsMutex);
                events.push_back({category + "|" + message, sender});
            };
        library = dlopen((std::string(ZM_PROGRAM_DIR) + "/libzm_modbus_clnt.so").c_str(), RTLD_NOW);
        ASSERT_NE(library, nullptr) << dlerror();
        // A silent device is given up and asked again within a second, not ten.
        setIntervals = reinterpret_cast<SetIntervals*>(dlsym(library, "SetIntervals"));
        ASSERT_NE(setIntervals, nullptr);
        setIntervals(1000, 10000, kTroubleHoldMs);
        plantDriver = addRoot(ModbusTCPDriverOfSlaves(library, plant.port(), plant.port(), 1,
                                                      QStringLiteral("Plant")));
        fieldDriver = addRoot(ModbusTCPDriverOfSlaves(library, field.port(), field.port(), 2,
                                                      QStringLiteral("Field")));
        fieldDriver->GetSettings().setTimeOut(1); // 100 ms: the silence is told soon
        // The value path's steady clock, which a test moves on past the hold of a write.
        ZMValuePathDriverInterpetator::SetSteadyClock([this] {
            return std::chrono::duration_cast<milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                       .count() +
                   m_iSteadyAhead.load();
        });
    }
    void TearDown() override
    {
        runStage(ZMStageStop);
        ZMValuePathDriverInterpetator::SetSteadyClock(nullptr);
        DriverTest::TearDown();
        if (library)
            dlclose(library);
    }

    ZMCoreDriverModbusRegisterElement* addRegister(ZMCoreBaseElement* driver, long id,
                                                   const QString& name, int address, int direction)
    {
        auto* reg = addTag<ZMCoreDriverModbusRegisterElement>(
            driver, ZMElementType::Modbus_Register, id, name, direction, 0);
        reg->GetSettings().setRegisterType(QStringLiteral("HOLDING REGISTERS"));
        reg->GetSettings().setRegisterAddress(address);
        return reg;
    }

    bool cycleUntil(const std::function<bool()>& condition)
    {
        return ZMModbusTestSlave::waitFor(
            [&] {
                cycle();
                return condition();
            },
            kDeviceBound);
    }

    // Cycles until the plant device has been polled polls times more: a write the plug-in had
    // queued has reached the device by then.
    bool cycleThroughPlantPolls(int polls)
    {
        const auto echoReads = [this] {
            const std::vector<ZMModbusTestSlave::Request> requests = plant.requests();
            return std::count_if(requests.begin(), requests.end(), [](const auto& r) {
                return r.function == 3 && r.address == kEchoAddress;
            });
        };
        const auto before = echoReads();
        return cycleUntil([&] { return echoReads() >= before + polls; });
    }

    // The values the plant device was asked to write into the register "Out".
    std::vector<std::uint16_t> plantWrites()
    {
        std::vector<std::uint16_t> values;
        for (const ZMModbusTestSlave::Request& r : plant.requests())
            if ((r.function == 6 || r.function == 16) && r.address == kOutAddress)
                values.insert(values.end(), r.values.begin(), r.values.end());
        return values;
    }

    // Moves the value path's clock on by more than the hold of a write, then waits for two new
    // answers of the field device, so that no read after the step takes an answer seen before
    // it for one as old as the step.
    void stepPastTheHold()
    {
        m_iSteadyAhead += 6000;
        const std::size_t before = field.requests().size();
        ASSERT_TRUE(
            ZMModbusTestSlave::waitFor([&] { return field.requests().size() >= before + 2; }));
    }

    // "category|text" of each record of that sender, one a line.
    std::string recordsOf(const QString& sender)
    {
        std::lock_guard<std::mutex> lock(eventsMutex);
        QStringList found;
        for (const auto& [record, from] : events)
            if (from == sender)
                found << record;
        return found.join('\n').toStdString();
    }
    bool told(const QString& sender, const QString& category)
    {
        std::lock_guard<std::mutex> lock(eventsMutex);
        for (const auto& [record, from] : events)
            if (from == sender && record.startsWith(category + "|"))
                return true;
        return false;
    }
    void clearRecords()
    {
        std::lock_guard<std::mutex> lock(eventsMutex);
        events.clear();
    }

    // The plug-in's intervals for the driver objects made from then on.
    using SetIntervals = void(int reconnectMs, int refusedRetryMs, int troubleHoldMs);
    static constexpr int kTroubleHoldMs = 5000;
    QTemporaryDir programDir;
    void* library = nullptr;
    SetIntervals* setIntervals = nullptr;
    std::atomic<qint64> m_iSteadyAhead{0};
    ZMModbusTestSlave field;
    ZMModbusTestSlave plant;
    ZMCoreDriverModbusTCPElement* plantDriver = nullptr;
    ZMCoreDriverModbusTCPElement* fieldDriver = nullptr;
    std::mutex eventsMutex;
    std::vector<std::pair<QString, QString>> events;
};

class HeldWriteTest : public PlantAndFieldTest, public ::testing::WithParamInterface<HeldWriteCase>
{
};

class WriteHoldRecordsTest : public PlantAndFieldTest
{
};

TEST_P(HeldWriteTest, NothingIsWrittenWhileTheSourceIsUnreliableAndTheNewestValueGoesAfter)
{
    const HeldWriteCase& c = GetParam();
    field.setHolding(kLevelAddress, c.answersAtStart ? kBefore : kAfter);
    field.setSilent(!c.answersAtStart);
    auto* level = addRegister(fieldDriver, kLevelId, QStringLiteral("Level"), kLevelAddress, 0);
    auto* out = addRegister(plantDriver, 20, QStringLiteral("Out"), kOutAddress, c.direction);
    // Read from the plant device: its connection is up and answering.
    addRegister(plantDriver, kEchoId, QStringLiteral("Echo"), kEchoAddress, 0);
    out->GetSettings().setExecute(c.execute);
    // A write pending from the start: the made-up value would go with it.
    out->GetSettings().setWorkAtStart(true);
    out->GetSettings().setDefaultValue(QStringLiteral("5"));
    LinkRecord link;
    link.self_id = 20;
    link.external_id = kLevelId;
    link.direction = tdIN;
    out->GetSettings().GetLinks().GetLinkRecords().append(link);
    startRun();

    if (c.answersAtStart) {
        ASSERT_TRUE(cycleUntil([&] { return plant.holding(kOutAddress) == kBefore; }))
            << "the value read well reaches the plant device";
        // The hold of the start, until Level's first value, is over once Level has been
        // reliable for the hold: the records from here on.
        ASSERT_NO_FATAL_FAILURE(stepPastTheHold());
        ASSERT_TRUE(cycleUntil([&] { return told("Plant", "normal"); }));
        clearRecords();
        field.setHolding(kLevelAddress, kAfter);
        field.setSilent(true);
    }
    // Long enough for a made-up or stale value to have gone: the field's silence is told and the
    // plant device answers reads.
    ASSERT_TRUE(cycleUntil([&] {
        return unreliable(kLevelId) && told("Field", "malfunction") && !unreliable(kEchoId);
    }));
    // What went before the field's value was known lost was good; a write the plug-in had taken
    // by then reaches the device during the next polls.
    if (c.answersAtStart) {
        ASSERT_TRUE(cycleThroughPlantPolls(2));
        plant.clearRequests();
    }
    ASSERT_TRUE(cycleThroughPlantPolls(5));
    EXPECT_EQ(plantWrites(), std::vector<std::uint16_t>{}) << "nothing while the source is not";
    EXPECT_EQ(recordsOf("Plant"), kHeld);

    field.setSilent(false);
    ASSERT_TRUE(cycleUntil([&] { return plant.holding(kOutAddress) == kAfter; }))
        << "the newest value goes once the source is reliable";
    EXPECT_DOUBLE_EQ(valueOf(level), kAfter);
    ASSERT_TRUE(cycleThroughPlantPolls(5));
    // Its end is told once the source has been reliable for the hold of a connection's trouble.
    EXPECT_EQ(recordsOf("Plant"), kHeld);
    ASSERT_NO_FATAL_FAILURE(stepPastTheHold());
    ASSERT_TRUE(cycleUntil([&] { return told("Plant", "normal"); }));
    const std::vector<std::uint16_t> writes = plantWrites();
    if (c.execute == 0)
        EXPECT_EQ(writes, std::vector<std::uint16_t>{kAfter}) << "once";
    else
        EXPECT_EQ(std::count(writes.begin(), writes.end(), kAfter),
                  static_cast<std::ptrdiff_t>(writes.size()))
            << "only the fresh value";
    EXPECT_EQ(recordsOf("Plant"), kHeld + "\n" + kReleased);
}

const HeldWriteCase kHeldWriteCases[] = {
    {"SourceNeverAnswered", false, 1, 0},
    {"SourceNeverAnsweredIntoAReadAndWrittenRegister", false, 2, 0},
    {"SourceLostMidRunWhileWrittenEveryCycle", true, 1, 1},
};

// A field device whose every other answer fails makes Level unreliable every other poll, while
// its counter gives a new value at each good one: the plant's three outputs, written every cycle,
// are held and go out by turns. Each output's hold is told once when it begins and once when Level
// has been reliable for the hold, never once per flicker, as a connection's trouble.
TEST_F(WriteHoldRecordsTest, AFlickeringSourceTellsEachOutputsHoldOnceAsAConnectionsTrouble)
{
    field.countUp(kLevelAddress);
    field.failEveryOther(true);
    // Each failed answer's block is asked again at its next poll.
    setIntervals(1000, 0, kTroubleHoldMs);
    // The field's second link is down, so that no answer of it stands in for a failed one.
    ZMModbusTestSlave gone;
    gone.stop();
    PointAtLoopbackSlaves(fieldDriver->GetSettings(), field.port(), gone.port());
    addRegister(fieldDriver, kLevelId, QStringLiteral("Level"), kLevelAddress, 0);
    addRegister(plantDriver, kEchoId, QStringLiteral("Echo"), kEchoAddress, 0);
    // Names as plant engineers type them: a "%1" or "%2" in a name is shown as it stands, and
    // the id goes where the text puts it.
    const QStringList outputs = {QStringLiteral("Out A"), QStringLiteral("Насос %1"),
                                 QStringLiteral("Клапан 50%2 #w# 'Б'")};
    for (int i = 0; i < outputs.size(); ++i) {
        auto* out = addRegister(plantDriver, 40 + i, outputs.at(i), kOutAddress + i, 1);
        out->GetSettings().setExecute(1); // written every cycle: a write is always asked for
        LinkRecord link;
        link.self_id = 40 + i;
        link.external_id = kLevelId;
        link.direction = tdIN;
        out->GetSettings().GetLinks().GetLinkRecords().append(link);
    }
    startRun();
    const auto fieldAnswers = [this] { return field.requests().size(); };
    const auto countOf = [this](const std::string& text) {
        const std::string all = recordsOf("Plant");
        std::size_t count = 0;
        for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++count;
        return count;
    };
    // Forty of the field's answers, every other one failed: Level comes and goes twenty times,
    // over four steps of the clock past the hold.
    for (int step = 0; step < 4; ++step) {
        const std::size_t before = fieldAnswers();
        ASSERT_TRUE(cycleUntil([&] { return fieldAnswers() >= before + 10; }));
        ASSERT_NO_FATAL_FAILURE(stepPastTheHold());
    }
    EXPECT_GT(plant.holding(kOutAddress), 0) << "the good values go out between the failures";
    EXPECT_EQ(countOf("is held: its value is unreliable."), 3u) << recordsOf("Plant");
    EXPECT_EQ(countOf("is no longer held."), 0u) << recordsOf("Plant");
    for (const char* held : {"The write of \"Насос %1\" (id 41) is held",
                             "The write of \"Клапан 50%2 #w# 'Б'\" (id 42) is held"})
        EXPECT_EQ(countOf(held), 1u) << held << "\n" << recordsOf("Plant");

    field.failEveryOther(false);
    const std::size_t failing = fieldAnswers();
    ASSERT_TRUE(cycleUntil([&] { return fieldAnswers() >= failing + 4; }));
    EXPECT_EQ(countOf("is no longer held."), 0u) << "not before the hold";
    ASSERT_NO_FATAL_FAILURE(stepPastTheHold());
    ASSERT_TRUE(cycleUntil([&] { return countOf("is no longer held.") == 3u; }))
        << recordsOf("Plant");
    EXPECT_EQ(countOf("is held: its value is unreliable."), 3u) << recordsOf("Plant");
    for (const QString& name : outputs)
        EXPECT_NE(recordsOf("Plant").find("\"" + name.toStdString() + "\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Faults, HeldWriteTest, ::testing::ValuesIn(kHeldWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// The Modbus plug-in's threads run event loops, which need the application object.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
