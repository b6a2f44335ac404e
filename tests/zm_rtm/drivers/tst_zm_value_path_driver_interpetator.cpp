// The value path's write of a value derived from a device that gave none, with the real Modbus
// TCP plug-in against two libmodbus slaves: the field device, which the register "Level" reads
// and which is silent and then answers again, and the plant device, whose register takes Level's
// value through an incoming link. While Level is unreliable nothing reaches the plant device; once
// Level is fresh again the newest value goes; the hold is logged once when it starts and once
// when it ends, with the plant driver's name as sender.

#include "zm_rtm/drivers/zm_modbus_tcp_driver_interpetator.h"

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"
#include "tests/zm_rtm/drivers/zm_modbus_tcp_plugin_test_support.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <algorithm>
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

class HeldWriteTest : public DriverTest, public ::testing::WithParamInterface<HeldWriteCase>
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
        using SetIntervals = void(int reconnectMs, int refusedRetryMs);
        auto* setIntervals = reinterpret_cast<SetIntervals*>(dlsym(library, "SetIntervals"));
        ASSERT_NE(setIntervals, nullptr);
        setIntervals(1000, 10000);
        plantDriver = addRoot(ModbusTCPDriverOfSlaves(library, plant.port(), plant.port(), 1,
                                                      QStringLiteral("Plant")));
        fieldDriver = addRoot(ModbusTCPDriverOfSlaves(library, field.port(), field.port(), 2,
                                                      QStringLiteral("Field")));
        fieldDriver->GetSettings().setTimeOut(1); // 100 ms: the silence is told soon
    }
    void TearDown() override
    {
        runStage(ZMStageStop);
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

    QTemporaryDir programDir;
    void* library = nullptr;
    ZMModbusTestSlave field;
    ZMModbusTestSlave plant;
    ZMCoreDriverModbusTCPElement* plantDriver = nullptr;
    ZMCoreDriverModbusTCPElement* fieldDriver = nullptr;
    std::mutex eventsMutex;
    std::vector<std::pair<QString, QString>> events;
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
        // The hold of the start, until Level's first value, is over: the records from here on.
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
