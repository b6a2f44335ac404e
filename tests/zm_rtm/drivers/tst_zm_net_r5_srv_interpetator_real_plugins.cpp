// Another station's writes into this one over R5, on 127.0.0.1 with the real server and client
// plug-ins: this station's server interpreter over the server plug-in, a Modbus TCP driver over
// its real plug-in polling a libmodbus device, and the driver cycle run here. A write answered as
// written takes effect: it is stored, served back and carried on through the links to the
// device, or, when the device never takes it, is given up in the name of the user the writing
// station claimed. A write the cycle would overwrite (an output or a variable fed by a link, an
// input tag, a system variable) is refused: the client gets the protocol's refusal, the device
// never sees the value, and the event log records the write as refused, naming why. Station A,
// an R5 driver over the real client plug-in in the same process, is told of the refusal once,
// drops the write rather than sending it again, and reads this station well throughout.
//
//   Origin (variable, 485) --link--> Source (variable) --link--> SetOut (output, holding 20)
//   Setpoint (variable, 11)   Out (output, holding 21)   Level (input, holding 3 = 300)
//   Cycles (system variable)
// The outputs of an ST program run by the real interpreter each cycle are the program's own: a
// write to them, or to what they feed, is refused naming the program, and the device goes on
// getting what the program computes.

#include "zm_rtm/drivers/zm_net_r5_srv_interpetator.h"

#include "core/elements/zm_core_database_elements.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_generator_elements.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_system_variable_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/stcmp/zm_st_cmp_test_support.h"
#include "tests/zm_free_port.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"
#include "tests/zm_rtm/drivers/zm_modbus_tcp_plugin_test_support.h"
#include "tests/zm_rtm/drivers/zm_program_plugins_test_support.h"
#include "zm_common/plugins/zm_r5_client_interface.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <vector>

using namespace zm_test;

namespace {

constexpr long kOrigin = 1001;
constexpr long kSetpoint = 1002;
constexpr long kSource = 1010;
constexpr long kSetOut = 1020;
constexpr long kOut = 1030;
constexpr long kLevel = 1040;
constexpr long kCycles = 1050;
constexpr int kSetOutRegister = 20;
constexpr int kOutRegister = 21;
constexpr auto kSettle = std::chrono::seconds(20);

const char kUser[] = "Оператор A";

struct Record
{
    QString category;
    QString message;
    QString user;
    QString sender;
};

// The server interpreter, counting the write requests that reach it, stored or refused.
class CountingServer : public ZMNetR5SrvInterpetator
{
public:
    using ZMNetR5SrvInterpetator::ZMNetR5SrvInterpetator;
    void onServerWrite(std::string remoteIp, std::string clientName, long id, double value,
                       bool stored) override
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            ++m_Writes[id];
        }
        ZMNetR5SrvInterpetator::onServerWrite(remoteIp, clientName, id, value, stored);
    }
    void onServerDisconected(std::string remoteIp, short port, std::string clientName) override
    {
        // Counted once the server has taken it in.
        ZMNetR5SrvInterpetator::onServerDisconected(remoteIp, port, clientName);
        ++m_Disconnections;
    }
    int writesTo(long id)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Writes[id];
    }
    // The connections the server plug-in saw close, whether or not they were recorded.
    int disconnections() const { return m_Disconnections; }

private:
    std::mutex m_Lock;
    std::map<long, int> m_Writes;
    std::atomic<int> m_Disconnections{0};
};

class R5ServerWritesTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        ASSERT_TRUE(programDir.isValid());
        zm_rtm::Settings::instance()->SetProgramDirPath(programDir.path() + "/");
        zm_rtm::GetDriverServices().showOperatorMessage =
            [this](const QString& category, int, const QString& message, const QString& user,
                   const QString& sender) {
                std::lock_guard<std::mutex> lock(recordsLock);
                records.push_back({category, message, user, sender});
            };
        // The spare path reaches the same device: a read gives the newer copy of the two.
        device.setHolding(3, 300);
        spare.setHolding(3, 300);
        port = FreeLoopbackPort();
        ASSERT_NE(port, 0);
        build();
        // Before the run, so that a station reading this one finds it at its start.
        serve();
        startRun();
        // The cycles begin once the driver has asked its device: a write its device has not taken
        // within the driver's answer bound while the device has not answered is given up, as a
        // first connection slowed by a loaded machine would have it.
        ASSERT_TRUE(
            ZMModbusTestSlave::waitFor([this] { return !device.requests().empty(); }, kSettle));
        connect();
    }
    void TearDown() override
    {
        if (client)
            client->Destroy();
        if (server)
            server->Stop(0, 0);
        server.reset();
        runStage(ZMStageStop);
        DriverTest::TearDown();
        plugins.CloseAll();
    }

    ZMCoreDriverModbusRegisterElement* addRegister(long id, const char* name, int address,
                                                   int direction)
    {
        auto* reg = addTag<ZMCoreDriverModbusRegisterElement>(
            driver, ZMElementType::Modbus_Register, id, QString::fromUtf8(name), direction, 0);
        reg->GetSettings().setRegisterType(QStringLiteral("HOLDING REGISTERS"));
        reg->GetSettings().setRegisterAddress(address);
        return reg;
    }
    ZMCoreVariableElement* variable(long id, const char* name, const char* initial)
    {
        auto* v = addRoot(new ZMCoreVariableElement(nullptr, ZMElementType::Channel, id,
                                                    QString::fromUtf8(name)));
        v->GetSettings().setDimension(dtLINT);
        v->GetSettings().setInitialValue(QString::fromLatin1(initial));
        return v;
    }
    // A value link from from to to, both halves as a project file holds them.
    template <class From, class To> static void link(From& from, To& to)
    {
        to.GetSettings().GetLinks().LoadLink(to.GetID(), from.GetID(), ZMLinkType::property, tdIN,
                                             dtLINT, false, QString(), QString(), QString());
        from.GetSettings().GetLinks().LoadLink(from.GetID(), to.GetID(), ZMLinkType::property,
                                               tdOUT, dtLINT, false, QString(), QString(),
                                               QString());
    }

    virtual void build()
    {
        driver = addRoot(ModbusTCPDriverOfSlaves(plugins.Open("libzm_modbus_clnt.so"),
                                                 device.port(), spare.port()));
        addRegister(kLevel, "Level", 3, 0);
        auto* setOut = addRegister(kSetOut, "SetOut", kSetOutRegister, 1);
        addRegister(kOut, "Out", kOutRegister, 1);
        auto* origin = variable(kOrigin, "Origin", "485");
        auto* source = variable(kSource, "Source", "0");
        variable(kSetpoint, "Setpoint", "11");
        addRoot(new ZMCoreSystemVariableSystemElement(nullptr, ZMElementType::Sys_Var_System,
                                                      kCycles, QStringLiteral("Cycles"), true));
        link(*origin, *source);
        link(*source, *setOut);
    }
    void serve()
    {
        ZMARMSettings settings;
        settings.setUseServer(true);
        settings.setServerBindingIP(QStringLiteral("127.0.0.1"));
        settings.setServerPort(port);
        settings.setServerAllowedIPs(QStringLiteral("127.0.0.1"));
        server = std::make_unique<CountingServer>(settings, plugins.Open("libzm_r5_srv.so"));
        ASSERT_TRUE(server->Init(nullptr, 0, 0)) << server->LastError().toStdString();
        server->Start(0, 0);
    }
    void connect()
    {
        auto* create =
            reinterpret_cast<ZMR5ClientCreate*>(dlsym(plugins.Open("libzm_r5_clnt.so"), "Create"));
        ASSERT_NE(create, nullptr);
        client = create(programDir.path().toStdString(), "lib_client.so.log", "INFO");
        ASSERT_TRUE(client->Create("<Parameters client_ip=\"127.0.0.1\" client_port=\"" +
                                   std::to_string(port) +
                                   "\" binding_ip=\"\" bind_port=\"0\" try_connect_interval=\"1\" "
                                   "try_connect_timeout=\"3\" wait_answer_timeout=\"3\"/>"));
        ASSERT_TRUE(client->Start());
    }

    // The drivers' read, the programs' run and the drivers' write, as the cycle orders them.
    void cycle()
    {
        runStage(ZMStageDriversRead);
        runStage(ZMStageProgramsRead);
        runStage(ZMStageDriversWrite);
    }

    bool write(long id, double value)
    {
        return client->write("tag", {id, 0}, value, 0, 1, kUser, QString(), QString(), false);
    }
    // What the station serves under id; NaN for a refused read.
    double served(long id)
    {
        double value = 0.0;
        return client->read("tag", {id, 0}, value, 0, 0, kUser)
                   ? value
                   : std::numeric_limits<double>::quiet_NaN();
    }
    // Whether the device ever had value written into its holding register at address.
    bool deviceGot(int address, std::uint16_t value)
    {
        for (const ZMModbusTestSlave::Request& r : device.requests()) {
            if (r.function != 6 && r.function != 16)
                continue;
            for (std::size_t i = 0; i < r.values.size(); ++i)
                if (r.address + static_cast<int>(i) == address && r.values[i] == value)
                    return true;
        }
        return false;
    }
    std::vector<Record> takeRecords()
    {
        std::lock_guard<std::mutex> lock(recordsLock);
        std::vector<Record> taken;
        taken.swap(records);
        return taken;
    }

    // Runs driver cycles until what the station serves and the device holds are expected, or
    // the time is over; then some more cycles, after which they must still be so.
    ::testing::AssertionResult settlesAt(const std::map<long, double>& expected,
                                         const std::map<int, std::uint16_t>& registers)
    {
        std::string last;
        const auto matches = [&] {
            last.clear();
            for (const auto& [id, value] : expected) {
                const double now = served(id);
                if (now != value)
                    last += " id " + std::to_string(id) + " serves " + std::to_string(now) +
                            " not " + std::to_string(value) + ";";
            }
            for (const auto& [address, value] : registers) {
                const std::uint16_t now = device.holding(address);
                if (now != value)
                    last += " holding " + std::to_string(address) + " is " + std::to_string(now) +
                            " not " + std::to_string(value) + ";";
            }
            return last.empty();
        };
        const bool reached = ZMModbusTestSlave::waitFor(
            [&] {
                cycle();
                return matches();
            },
            kSettle);
        if (!reached)
            return ::testing::AssertionFailure() << "never reached:" << last;
        for (int i = 0; i < 5; ++i)
            cycle();
        if (!matches())
            return ::testing::AssertionFailure() << "did not stay:" << last;
        return ::testing::AssertionSuccess();
    }

    QTemporaryDir programDir;
    ProgramPlugins plugins;
    ZMModbusTestSlave device;
    ZMModbusTestSlave spare;
    ZMCoreDriverModbusTCPElement* driver = nullptr;
    unsigned short port = 0;
    std::unique_ptr<CountingServer> server;
    zm_r5_client::IZMClient* client = nullptr;
    std::mutex recordsLock;
    std::vector<Record> records;
};

TEST_F(R5ServerWritesTest, AWriteIsAnsweredWrittenOnlyWhenItTakesEffect)
{
    std::map<long, double> expected{{kOrigin, 485},  {kSource, 485}, {kSetOut, 485},
                                    {kSetpoint, 11}, {kLevel, 300},  {kCycles, 0}};
    std::map<int, std::uint16_t> registers{{kSetOutRegister, 485}};
    ASSERT_TRUE(settlesAt(expected, registers));
    const QString from = QStringLiteral("R5 write from 127.0.0.1, claimed user \"%1\": ")
                             .arg(QString::fromUtf8(kUser));
    const struct
    {
        const char* what;
        long id;
        double value;
        bool written;
        const char* record; // after from
        std::map<long, double> serves;
        std::map<int, std::uint16_t> holds;
    } cases[] = {
        {"a variable without links",
         kSetpoint,
         1234,
         true,
         "\"Setpoint\" (id 1002) set to 1234.",
         {{kSetpoint, 1234}},
         {}},
        {"an output fed by a link",
         kSetOut,
         1234,
         false,
         "\"SetOut\" (id 1020), value 1234, refused: a link from \"Source\" (id 1010) sets its "
         "value.",
         {},
         {}},
        {"the link's source, fed by a link of its own",
         kSource,
         1234,
         false,
         "\"Source\" (id 1010), value 1234, refused: a link from \"Origin\" (id 1001) sets its "
         "value.",
         {},
         {}},
        {"an input tag",
         kLevel,
         1234,
         false,
         "\"Level\" (id 1040), value 1234, refused: it is an input tag: its driver stores the "
         "device's reading each cycle.",
         {},
         {}},
        {"a system variable",
         kCycles,
         1234,
         false,
         "\"Cycles\" (id 1050), value 1234, refused: it is a system variable: the runtime sets "
         "its value each cycle.",
         {},
         {}},
        {"an output without links",
         kOut,
         77,
         true,
         "\"Out\" (id 1030) set to 77.",
         {{kOut, 77}},
         {{kOutRegister, 77}}},
        // A source without a feed of its own takes the value and its links carry it on.
        {"the first source, which has no feed",
         kOrigin,
         600,
         true,
         "\"Origin\" (id 1001) set to 600.",
         {{kOrigin, 600}, {kSource, 600}, {kSetOut, 600}},
         {{kSetOutRegister, 600}}},
    };
    for (const auto& c : cases) {
        takeRecords();
        EXPECT_EQ(write(c.id, c.value), c.written) << c.what;
        for (const auto& [id, value] : c.serves)
            expected[id] = value;
        for (const auto& [address, value] : c.holds)
            registers[address] = value;
        EXPECT_TRUE(settlesAt(expected, registers)) << c.what;
        const std::vector<Record> made = takeRecords();
        ASSERT_EQ(made.size(), 1u) << c.what;
        EXPECT_EQ(made[0].message.toStdString(), (from + QString::fromUtf8(c.record)).toStdString())
            << c.what;
        EXPECT_EQ(made[0].category, QStringLiteral("command")) << c.what;
        EXPECT_EQ(made[0].user, QString::fromUtf8(kUser)) << c.what;
        EXPECT_EQ(made[0].sender, ZMNetR5SrvInterpetator::RemoteCommandSender()) << c.what;
    }
    // The refused value never went out to the device.
    EXPECT_FALSE(deviceGot(kSetOutRegister, 1234));
}

// Numbers written over R5 that the element, its device or the register its link feeds would not
// hold as written: a fraction for a whole-number type or register, a REAL's underflow to 0, a
// whole number the value field cannot carry whole. Each is refused with the reason, and the
// device never sees what it would have been made into; a number they hold goes through.
//   Feed (REAL) --link--> FeedOut (output, holding 22)   Out (output, holding 21)
//   Dint (DINT)   Udint (UDINT)   Real (REAL)   Lint (LINT), each without links
class R5ExactWritesTest : public R5ServerWritesTest
{
protected:
    static constexpr long kFeed = 1101;
    static constexpr long kFeedOut = 1102;
    static constexpr long kDint = 1103;
    static constexpr long kUdint = 1104;
    static constexpr long kReal = 1105;
    static constexpr long kLint = 1106;
    static constexpr int kFeedOutRegister = 22;

    void build() override
    {
        R5ServerWritesTest::build();
        auto* feed = variable(kFeed, "Feed", "0");
        feed->GetSettings().setDimension(dtREAL);
        auto* feedOut = addRegister(kFeedOut, "FeedOut", kFeedOutRegister, 1);
        link(*feed, *feedOut);
        variable(kDint, "Dint", "0")->GetSettings().setDimension(dtDINT);
        variable(kUdint, "Udint", "0")->GetSettings().setDimension(dtUDINT);
        variable(kReal, "Real", "0")->GetSettings().setDimension(dtREAL);
        variable(kLint, "Lint", "0");
    }
};

TEST_F(R5ExactWritesTest, ANumberThatWouldNotBeHeldAsWrittenIsRefusedWithTheReason)
{
    ASSERT_TRUE(settlesAt({{kFeed, 0}, {kOut, 0}}, {}));
    const double twoTo53 = 9007199254740992.0;
    const struct
    {
        long id;
        double value;
        const char* why; // in the refusal's record
    } cases[] = {
        // Cut by the register, 12.7 reached the device as 12 and -0.9 as 0.
        {kFeed, 12.7,
         "the output tag \"FeedOut\" (id 1102) it feeds cannot take it: 12.7 is no whole "
         "number of the 16-bit unsigned range 0 to 65535, which its Modbus register cannot "
         "hold."},
        {kFeed, -0.9, "-0.9 is no whole number of the 16-bit"},
        {kFeed, 65535.9, "65535.9 is no whole number of the 16-bit"},
        {kFeed, -5, "-5 is outside the 16-bit"},
        {kOut, 12.7, "12.7 is no whole number of the 16-bit"},
        {kDint, 1.5, "1.5 is not a whole number, and its type DINT holds whole numbers only"},
        {kDint, -7.9, "-7.9 is not a whole number, and its type DINT"},
        {kUdint, 1.5, "1.5 is not a whole number, and its type UDINT"},
        {kReal, 1e-46, "1e-46 is too small for its type REAL, which would hold it as 0"},
        // A read of such a LINT is refused to every reader: 2^53 + 1 arrives as 2^53.
        {kLint, twoTo53, "9007199254740992 cannot cross R5 whole"},
        {kLint, twoTo53 + 1, "9007199254740992 cannot cross R5 whole"},
        {kLint, -twoTo53, "-9007199254740992 cannot cross R5 whole"},
    };
    bool told2To53 = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::number(c.value, 'g', 17).toStdString() + " to id " +
                     std::to_string(c.id));
        takeRecords();
        EXPECT_FALSE(write(c.id, c.value));
        const std::vector<Record> made = takeRecords();
        // 2^53 + 1 is the double 2^53: the same refusal, told once in a run.
        if (c.value == twoTo53 && told2To53) {
            EXPECT_TRUE(made.empty());
            continue;
        }
        told2To53 = told2To53 || c.value == twoTo53;
        ASSERT_EQ(made.size(), 1u);
        EXPECT_TRUE(made[0].message.contains(QStringLiteral("refused: ")) &&
                    made[0].message.contains(QString::fromUtf8(c.why)))
            << made[0].message.toStdString();
    }
    // What they hold as written goes through, and nothing refused reached the device.
    const struct
    {
        long id;
        double value;
        double serves;
    } taken[] = {
        {kFeed, 12, 12},
        {kOut, 13, 13},
        {kDint, -7, -7},
        {kUdint, 4000000000.0, 4000000000.0},
        // A REAL takes the nearest float.
        {kReal, 16777217, 16777216},
        {kLint, twoTo53 - 1, twoTo53 - 1},
    };
    std::map<long, double> expected{{kFeedOut, 12}};
    for (const auto& c : taken) {
        EXPECT_TRUE(write(c.id, c.value)) << c.id;
        expected[c.id] = c.serves;
    }
    EXPECT_TRUE(settlesAt(expected, {{kFeedOutRegister, 12}, {kOutRegister, 13}}));
    for (const std::uint16_t cut : {0, 65535})
        EXPECT_FALSE(deviceGot(kFeedOutRegister, cut)) << cut;
    EXPECT_FALSE(deviceGot(kOutRegister, 12));
}

// A client the server drops after a refused read that does not come back in time has gone: its
// disconnection is recorded, as every client's that goes is, late as it is. One that comes back
// in time leaves neither record.
class R5DroppedClientTest : public R5ServerWritesTest
{
protected:
    void build() override
    {
        R5ServerWritesTest::build();
        // From the first connection on.
        zm_rtm::GetDriverServices().showClientConnectionRecord = [this](const QString& message,
                                                                        const QString& sender) {
            std::lock_guard<std::mutex> guard(toldLock);
            told.push_back(sender + " " + message);
            return true;
        };
    }
    // The records of sender about the client that claims kUser (a connection closed before its
    // client said who it is goes as "Unknown").
    long count(const QString& sender)
    {
        std::lock_guard<std::mutex> guard(toldLock);
        const QString about =
            sender + QStringLiteral(" Внешний IP-127.0.0.1 Оператор-") + QString::fromUtf8(kUser);
        return static_cast<long>(std::count(told.begin(), told.end(), about));
    }
    std::string toldText()
    {
        std::lock_guard<std::mutex> guard(toldLock);
        std::string text;
        for (const QString& r : told)
            text += r.toStdString() + "\n";
        return text;
    }

    std::mutex toldLock;
    std::vector<QString> told; // "sender message" of each connection record
    // The server's clock, stepped by the test; the server reads it until it goes.
    const ZMNetR5SrvInterpetator::Clock::time_point start = ZMNetR5SrvInterpetator::Clock::now();
    std::atomic<long long> seconds{0};
};

TEST_F(R5DroppedClientTest, AClientDroppedAfterARefusedReadThatStaysAwayIsRecordedAsGone)
{
    server->SetClock([this] { return start + std::chrono::seconds(seconds.load()); });
    const QString came = zm_rtm::ClientConnectedSender();
    const QString gone = zm_rtm::ClientGoneSender();
    ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return served(kSetpoint) == 11; }, kSettle));
    ASSERT_EQ(count(came), 1) << toldText();
    IZMCoreDatableElement* setpoint = nullptr;
    {
        const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
        setpoint = reading.Find(kSetpoint)->AsDatable();
    }
    const int before = server->disconnections();
    setpoint->setValueUnreliable(true);
    // Refused, and the server closes the client's connection after the refusal.
    ASSERT_TRUE(ZMModbusTestSlave::waitFor(
        [&] {
            cycle();
            server->CycleEnded();
            return std::isnan(served(kSetpoint)) && server->disconnections() > before;
        },
        kSettle));
    // The client does not come back within the time a return is waited for (if it comes at
    // all, it comes late).
    seconds = 6;
    client->Destroy();
    client = nullptr;
    server->CycleBegan();
    ASSERT_TRUE(ZMModbusTestSlave::waitFor([&] { return count(gone) >= count(came); }, kSettle))
        << toldText();
    EXPECT_EQ(count(gone), count(came)) << toldText();
}

// The device answers a write within about 2 s, else it does not answer.
class R5GivenUpWriteTest : public R5ServerWritesTest
{
protected:
    void build() override
    {
        R5ServerWritesTest::build();
        driver->GetSettings().setTimeOut(6); // 1000 ms
        driver->GetSettings().setNumberOfRetries(0);
    }
};

// A write answered as written whose device then never takes it is given up in the name of the
// user the writing station claimed, as the write's own record names them.
TEST_F(R5GivenUpWriteTest, AWriteGivenUpNamesTheUserItsStationClaimed)
{
    // The device answers: a write to it is taken.
    ASSERT_TRUE(settlesAt({{kLevel, 300}}, {}));
    ASSERT_TRUE(write(kOut, 77));
    ASSERT_TRUE(settlesAt({{kOut, 77}}, {{kOutRegister, 77}}));
    ASSERT_TRUE(write(kOut, 78));
    device.stop();
    spare.stop();
    // Given up before it went out, or (the device stopping as it came) sent into the closing
    // connection and never answered, so not confirmed: either is told once, in the claimed name.
    const auto givenUp = [&] {
        std::lock_guard<std::mutex> lock(recordsLock);
        std::vector<Record> found;
        for (const Record& r : records)
            if ((r.category == QLatin1String("malfunction") &&
                 r.message.contains(QLatin1String("is not written"))) ||
                (r.category == QLatin1String("unreliable") &&
                 r.message.contains(QLatin1String("is not confirmed"))))
                found.push_back(r);
        return found;
    };
    ASSERT_TRUE(ZMModbusTestSlave::waitFor(
        [&] {
            cycle();
            return !givenUp().empty();
        },
        kSettle));
    for (int i = 0; i < 5; ++i)
        cycle();
    const std::vector<Record> told = givenUp();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].message.contains(QLatin1String("\"Out\" (id 1030), value 78")))
        << told[0].message.toStdString();
    EXPECT_EQ(told[0].user.toStdString(), kUser);
    EXPECT_EQ(told[0].sender, QStringLiteral("PLC"));
    if (told[0].category == QLatin1String("malfunction")) {
        EXPECT_FALSE(deviceGot(kOutRegister, 78));
    }
}

// The other kinds the rule knows, outside the cycle (what a write may do there follows from the
// model alone): every tag kind and variable kind is fed by its incoming value link, and only by
// one whose far end is there and holds a value.
TEST_F(R5ServerWritesTest, EveryKindTheCycleOverwritesIsRefusedAndNoOtherIs)
{
    const auto fedBy = [](ZMCoreBaseElement& element, ZMLinkBase& links, long far, bool event) {
        links.LoadLink(element.GetID(), far, event ? ZMLinkType::event_link : ZMLinkType::property,
                       tdIN, dtLINT, event, QString(), QString(), QString());
    };
    ZMCoreDatabaseElement database(nullptr, ZMElementType::Database, 3000, QStringLiteral("DB"));
    database.SetDeviceAnswers(true); // as its write stage tells in every cycle of a run
    // A driver whose write stage has not come yet in this run (or that was left out of it).
    ZMCoreDatabaseElement early(nullptr, ZMElementType::Database, 3002, QStringLiteral("DB2"));
    addTag<ZMCoreSQLDatabaseElement>(&early, ZMElementType::SQL_Database, 3012,
                                     QStringLiteral("Early query"), 1, 0);
    ZMCoreDriverRWElement rw(nullptr, ZMElementType::Read_Write_Driver, 3001,
                             QStringLiteral("Custom"));
    auto* query = addTag<ZMCoreSQLDatabaseElement>(&database, ZMElementType::SQL_Database, 3010,
                                                   QStringLiteral("Query"), 1, 0);
    fedBy(*query, query->GetSettings().GetLinks(), kOrigin, false);
    addTag<ZMCoreSQLDatabaseElement>(&database, ZMElementType::SQL_Database, 3011,
                                     QStringLiteral("Plain query"), 1, 0);
    auto* both = addTag<ZMCoreDriverRWTagElement>(&rw, ZMElementType::Read_Write_Driver_Tag, 3020,
                                                  QStringLiteral("Both"), 2, 0);
    fedBy(*both, both->GetSettings().GetLinks(), kOrigin, false);
    ZMCoreGeneratorElement_SawSignal saw(nullptr, ZMElementType::Generator, 3030,
                                         QStringLiteral("Saw"));
    saw.GetSettings().setDirection(1);
    ZMCoreDriverModbusErrorErrorElement status(nullptr, ZMElementType::Modbus_Error, 3040,
                                               QStringLiteral("Status"));
    ZMCoreProgramSTElement_Variable stVariable(nullptr, ZMElementType::Program_ST_Variable, 3050L,
                                               QStringLiteral("In"));
    fedBy(stVariable, stVariable.GetSettings().GetLinks(), kOrigin, false);
    ZMCoreVariableElement gone(nullptr, ZMElementType::Channel, 3060, QStringLiteral("Gone"));
    fedBy(gone, gone.GetSettings().GetLinks(), 4999, false);
    ZMCoreVariableElement evented(nullptr, ZMElementType::Channel, 3070, QStringLiteral("Evented"));
    fedBy(evented, evented.GetSettings().GetLinks(), kOrigin, true);
    const QString byOrigin = QStringLiteral("a link from \"Origin\" (id 1001) sets its value");
    const struct
    {
        const char* what;
        long id;
        QString refusal; // empty: written
    } cases[] = {
        {"an SQL output fed by a link", 3010, byOrigin},
        {"an SQL output without links", 3011, QString()},
        {"an SQL output whose driver has not told of its device", 3012,
         QStringLiteral("its device does not answer yet (its driver has not told of a connection "
                        "to it in this run), so the write could not reach it now")},
        {"a read-and-write tag fed by a link", 3020, byOrigin},
        {"a generator", 3030, QStringLiteral("it is a generator: it makes its value each cycle")},
        {"a driver's status", 3040,
         QStringLiteral("it is a driver's status: its driver sets the value each cycle")},
        {"a program's variable fed by a link", 3050, byOrigin},
        {"a variable whose link's far end is gone", 3060, QString()},
        {"a variable with only an event link in", 3070, QString()},
    };
    for (const auto& c : cases) {
        takeRecords();
        EXPECT_EQ(write(c.id, 5), c.refusal.isEmpty()) << c.what;
        const std::vector<Record> made = takeRecords();
        ASSERT_EQ(made.size(), 1u) << c.what;
        const QString ending =
            c.refusal.isEmpty() ? QStringLiteral(" set to 5.") : ", refused: " + c.refusal + ".";
        EXPECT_TRUE(made[0].message.endsWith(ending))
            << c.what << ": " << made[0].message.toStdString();
    }
}

// An ST program that runs each cycle (the real compiler and interpreter) sets its outputs "c"
// (INT, 1050) and "d" (BOOL, TRUE); "c" feeds the variable "Shown" and the holding register 22,
// "d" a coil. Its input "a" has no link.
class R5ProgramWritesTest : public R5ServerWritesTest
{
protected:
    static constexpr long kProgram = 1100;
    static constexpr long kC = 1101;
    static constexpr long kD = 1102;
    static constexpr long kA = 1103;
    static constexpr long kShown = 1110;
    static constexpr long kBeat = 1120;
    static constexpr long kLamp = 1121;
    static constexpr int kBeatRegister = 22;
    static constexpr int kLampCoil = 5;

    void build() override
    {
        R5ServerWritesTest::build();
        QTemporaryDir folder;
        const zm_st_test::CompileResult compiled = zm_st_test::CompileIn(
            folder.path(),
            "PROGRAM P VAR_INPUT a : INT; END_VAR VAR_OUTPUT c : INT; d : BOOL; END_VAR\n"
            "c := 1050; d := TRUE; END_PROGRAM\n",
            {});
        ASSERT_EQ(compiled.exitCode, 0) << compiled.console.toStdString();
        auto* program = addRoot(new ZMCoreProgramSTElement(nullptr, ZMElementType::Program_ST,
                                                           kProgram, QStringLiteral("Heartbeat")));
        program->GetSettings().SetCompiledCode(QString::fromLocal8Bit(compiled.code));
        program->m_hModuleDll = plugins.Open("libzm_st_intrpr.so");
        auto* c = programVariable(program, kC, "c", "c : INT;", tdOUT);
        auto* d = programVariable(program, kD, "d", "d : BOOL;", tdOUT);
        programVariable(program, kA, "a", "a : INT;", tdIN);
        link(*c, *variable(kShown, "Shown", "0"));
        link(*c, *addRegister(kBeat, "Beat", kBeatRegister, 1));
        auto* lamp = addTag<ZMCoreDriverModbusRegisterElement>(
            driver, ZMElementType::Modbus_Register, kLamp, QStringLiteral("Lamp"), 1, 0);
        lamp->GetSettings().setRegisterType(QStringLiteral("COILS"));
        lamp->GetSettings().setRegisterAddress(kLampCoil);
        link(*d, *lamp);
    }
    static ZMCoreProgramSTElement_Variable* programVariable(ZMCoreProgramSTElement* program,
                                                            long id, const char* name,
                                                            const char* declaration,
                                                            CZMDirection direction)
    {
        auto* made = addChild(program, new ZMCoreProgramSTElement_Variable(
                                           program, ZMElementType::Program_ST_Variable, id,
                                           QString::fromLatin1(name)));
        made->GetSettings().setVariableName(QString::fromLatin1(name));
        made->GetSettings().setVariableText(QString::fromLatin1(declaration));
        made->GetSettings().setDirection(direction);
        return made;
    }
    // A write that comes, as it may in a runtime, after the programs ran and before the drivers
    // write: the write stage hands on whatever it stored.
    bool writeBetweenProgramsAndDrivers(long id, double value)
    {
        runStage(ZMStageDriversRead);
        runStage(ZMStageProgramsRead);
        const bool written = write(id, value);
        runStage(ZMStageDriversWrite);
        return written;
    }
    // Whether the device's coil at address was ever written false.
    bool coilGotFalse(int address)
    {
        for (const ZMModbusTestSlave::Request& r : device.requests()) {
            if (r.function != 5 && r.function != 15)
                continue;
            for (std::size_t i = 0; i < r.values.size(); ++i)
                if (r.address + static_cast<int>(i) == address && r.values[i] == 0)
                    return true;
        }
        return false;
    }
};

TEST_F(R5ProgramWritesTest, AProgramsOutputsAndWhatTheyFeedAreRefusedNamingTheProgram)
{
    std::map<long, double> expected{{kC, 1050}, {kD, 1}, {kShown, 1050}, {kBeat, 1050}};
    ASSERT_TRUE(settlesAt(expected, {{kBeatRegister, 1050}}));
    ASSERT_TRUE(ZMModbusTestSlave::waitFor(
        [&] {
            cycle();
            return device.coil(kLampCoil);
        },
        kSettle));
    device.clearRequests();
    const QString byProgram = QStringLiteral(
        "it is an output of the program \"Heartbeat\" (id 1100): the program sets its value "
        "each cycle");
    const QString throughC =
        QStringLiteral("a link from \"c\" (id 1101), an output of the program \"Heartbeat\" (id "
                       "1100), sets its value");
    const struct
    {
        const char* what;
        long id;
        double value;
        QString refusal; // empty: written
    } cases[] = {
        {"the program's INT output", kC, 4321, byProgram},
        {"the program's BOOL output", kD, 0, byProgram},
        {"a variable fed by the output", kShown, 4321, throughC},
        {"a register fed by the output", kBeat, 4321, throughC},
        {"the program's input without links", kA, 7, QString()},
    };
    for (const auto& c : cases) {
        takeRecords();
        EXPECT_EQ(writeBetweenProgramsAndDrivers(c.id, c.value), c.refusal.isEmpty()) << c.what;
        const std::vector<Record> made = takeRecords();
        ASSERT_EQ(made.size(), 1u) << c.what;
        const QString ending =
            c.refusal.isEmpty()
                ? QStringLiteral(" set to %1.").arg(c.value)
                : QStringLiteral(", value %1, refused: %2.").arg(c.value).arg(c.refusal);
        EXPECT_TRUE(made[0].message.endsWith(ending))
            << c.what << ": " << made[0].message.toStdString();
    }
    // A write that goes through after them: once the device has it, it has had whatever the
    // driver sent before it.
    expected[kA] = 7;
    expected[kOut] = 77;
    EXPECT_TRUE(write(kOut, 77));
    EXPECT_TRUE(settlesAt(expected, {{kBeatRegister, 1050}, {kOutRegister, 77}}));
    EXPECT_TRUE(device.coil(kLampCoil));
    EXPECT_FALSE(deviceGot(kBeatRegister, 4321));
    EXPECT_FALSE(coilGotFalse(kLampCoil));
}

// Station A reads whole numbers of B that 32 bits do not hold, over the real plug-ins, into tags
// of each format (0 UINT, 1 UDINT, 2 LREAL): each arrives as the number B holds, or, where A's
// type cannot hold it or the value field cannot carry it exactly, unreliable and told once;
// never as another number that looks good.
class R5WideValuesTest : public R5ServerWritesTest
{
protected:
    struct Pair
    {
        long id;
        CZMDataDimension atB;
        const char* held; // B's initial value
        int formatAtA;
        double arrives; // NaN: unreliable at A
        bool toldAtA;   // A's record that its type cannot hold the value
    };
    static const std::vector<Pair>& pairs()
    {
        const double unreliable = std::numeric_limits<double>::quiet_NaN();
        static const std::vector<Pair> all = {
            {1301, dtUDINT, "3000000000", 1, 3000000000.0, false},
            {1302, dtUDINT, "3000000000", 2, 3000000000.0, false},
            {1303, dtUDINT, "3000000000", 0, unreliable, true},
            {1304, dtLINT, "5000000000", 2, 5000000000.0, false},
            {1305, dtLINT, "-5", 1, unreliable, true},
            {1306, dtLINT, "1152921504606846976", 2, unreliable, false},
            {1307, dtLINT, "42", 0, 42.0, false},
        };
        return all;
    }

    void build() override
    {
        R5ServerWritesTest::build();
        for (const Pair& pair : pairs())
            variable(pair.id, "Wide", pair.held)->GetSettings().setDimension(pair.atB);
        stationA = addRoot(new ZMCoreDriverRWElement(nullptr, ZMElementType::Read_Write_Driver,
                                                     2000, QStringLiteral("Station B")));
        stationA->m_hModuleDll = plugins.Open("libzm_r5_clnt.so");
        ZMExternalDataSettings& external = stationA->GetSettings();
        external.setUseExternalData(true);
        external.setClientIP(QStringLiteral("127.0.0.1"));
        external.setClientPort(port);
        for (const Pair& pair : pairs())
            aTags.push_back(addTag<ZMCoreDriverRWTagElement>(
                stationA, ZMElementType::Read_Write_Driver_Tag, pair.id, QStringLiteral("Wide"), 0,
                pair.formatAtA));
        zm_rtm::GetDriverServices().showConnectionMessage =
            [this](const QString& category, int, const QString& message, const QString& sender,
                   const QString&, const std::optional<QString>&) {
                if (sender == stationA->GetName())
                    aRecords.push_back(category + " | " + message);
            };
    }
    // Whether A's tag of the pair holds what the pair says arrives.
    static bool arrived(ZMCoreDriverRWTagElement* tag, const Pair& pair)
    {
        IZMCoreDatableElement* data = tag->AsDatable();
        if (std::isnan(pair.arrives))
            return data->valueUnreliable();
        return !data->valueUnreliable() && valueOf(data) == pair.arrives;
    }
    int toldAtA(long id) const
    {
        const QString part = QStringLiteral("(id %1), which its type").arg(id);
        return static_cast<int>(std::count_if(aRecords.begin(), aRecords.end(),
                                              [&](const QString& r) { return r.contains(part); }));
    }

    ZMCoreDriverRWElement* stationA = nullptr;
    std::vector<ZMCoreDriverRWTagElement*> aTags;
    std::vector<QString> aRecords; // "category | text", A's driver's records
};

TEST_F(R5WideValuesTest, AWholeNumberBeyond32BitsArrivesWholeOrUnreliableNeverAsAnother)
{
    const auto allArrived = [&] {
        for (std::size_t i = 0; i < pairs().size(); ++i)
            if (!arrived(aTags[i], pairs()[i]))
                return false;
        return true;
    };
    EXPECT_TRUE(ZMModbusTestSlave::waitFor(
        [&] {
            cycle();
            return allArrived();
        },
        kSettle));
    for (int i = 0; i < 5; ++i)
        cycle();
    for (std::size_t i = 0; i < pairs().size(); ++i) {
        const Pair& pair = pairs()[i];
        SCOPED_TRACE(pair.id);
        EXPECT_TRUE(arrived(aTags[i], pair)) << valueOf(aTags[i]->AsDatable());
        EXPECT_EQ(toldAtA(pair.id), pair.toldAtA ? 1 : 0);
    }
    const QString told = QStringLiteral("unreliable | R5 station 127.0.0.1:%1 sent 3000000000 for "
                                        "\"Wide\" (id 1303), which its type UINT cannot hold: the "
                                        "value is unreliable.")
                             .arg(port);
    EXPECT_NE(std::find(aRecords.begin(), aRecords.end(), told), aRecords.end());
}

// Station A in the same process: its R5 driver over the real client plug-in reads and writes
// this station (B) through the server above. A's tags have B's ids, as a station reading another
// has; B's elements were made first and keep those ids in the registry, so B's server finds its
// own. The parameter is the execute mode of A's tag that writes B's SetOut (0 on change, 1
// always).
class R5StationWritesTest : public R5ServerWritesTest, public ::testing::WithParamInterface<int>
{
protected:
    void build() override
    {
        R5ServerWritesTest::build();
        stationA = addRoot(new ZMCoreDriverRWElement(nullptr, ZMElementType::Read_Write_Driver,
                                                     2000, QStringLiteral("Station B")));
        stationA->m_hModuleDll = plugins.Open("libzm_r5_clnt.so");
        ZMExternalDataSettings& external = stationA->GetSettings();
        external.setUseExternalData(true);
        external.setClientIP(QStringLiteral("127.0.0.1"));
        external.setClientPort(port);
        aLevel = aTag(kLevel, "Level", 0);
        aSetOut = aTag(kSetOut, "SetOut", 1);
        aSetOut->GetSettings().setExecute(GetParam());
        aSetpoint = aTag(kSetpoint, "Setpoint", 1);
        zm_rtm::DriverServices& services = zm_rtm::GetDriverServices();
        // A's event log (B's records of clients coming and going come here too, and are B's),
        // whose newest record goes out with each of A's writes.
        services.showCustomMessage = [this](const QString& category, int, const QString& message,
                                            const QString& sender) {
            if (sender != stationA->GetName())
                return;
            newest = {newest.serial + 1, category, message, sender};
            aRecords.push_back(category + " | " + message);
        };
        services.newestRecord = [this] { return newest; };
        // A's records in a given user's name (a refused write, in the name it went in) are A's
        // too; the others are B's records of its clients.
        services.showOperatorMessage = [this, clients = services.showOperatorMessage](
                                           const QString& category, int value,
                                           const QString& message, const QString& user,
                                           const QString& sender) {
            if (sender == stationA->GetName())
                zm_rtm::GetDriverServices().showCustomMessage(category, value, message, sender);
            else if (clients)
                clients(category, value, message, user, sender);
        };
        services.showConnectionMessage = [this](const QString& category, int,
                                                const QString& message, const QString& sender,
                                                const QString&, const std::optional<QString>&) {
            if (sender == stationA->GetName())
                aRecords.push_back(category + " | " + message);
        };
        services.tellOperator = [this](const QString& text) { told.push_back(text); };
    }
    ZMCoreDriverRWTagElement* aTag(long id, const char* name, int direction)
    {
        return addTag<ZMCoreDriverRWTagElement>(stationA, ZMElementType::Read_Write_Driver_Tag, id,
                                                QString::fromUtf8(name), direction, 2);
    }
    // What the operator at A does: gives the tag a value to write.
    static void give(ZMCoreDriverRWTagElement* tag, double value)
    {
        tag->setData(CZMData(dtLREAL, zmdtValue, value), true, false, true);
    }
    // Cycles at both stations; false, with the cycle, once A's reading of B is unreliable.
    ::testing::AssertionResult cyclesReadingWell(int count)
    {
        for (int i = 0; i < count; ++i) {
            cycle();
            IZMCoreDatableElement* level = aLevel->AsDatable();
            if (level->valueUnreliable() || valueOf(level) != 300)
                return ::testing::AssertionFailure()
                       << "A's Level after cycle " << i << ": " << valueOf(level)
                       << (level->valueUnreliable() ? ", unreliable" : "");
        }
        return ::testing::AssertionSuccess();
    }
    // A's records of category, taken out of aRecords.
    std::vector<QString> takeA(const QString& category)
    {
        std::vector<QString> taken;
        const QString prefix = category + QStringLiteral(" | ");
        for (auto it = aRecords.begin(); it != aRecords.end();) {
            if (it->startsWith(prefix)) {
                taken.push_back(*it);
                it = aRecords.erase(it);
            } else {
                ++it;
            }
        }
        return taken;
    }
    QString refusal(double value) const
    {
        return QStringLiteral("command | R5 station 127.0.0.1:%1 refused the write of \"SetOut\" "
                              "(id 1020), value %2: it is not written there and not sent "
                              "again; that station's event log says why.")
            .arg(port)
            .arg(value);
    }

    ZMCoreDriverRWElement* stationA = nullptr;
    ZMCoreDriverRWTagElement* aLevel = nullptr;
    ZMCoreDriverRWTagElement* aSetOut = nullptr;
    ZMCoreDriverRWTagElement* aSetpoint = nullptr;
    std::vector<QString> aRecords; // "category | text", A's driver's records
    std::vector<QString> told;     // what A's operator was told
    zm_rtm::EventLogRecord newest;
};

TEST_P(R5StationWritesTest, ARefusedWriteIsToldOnceNotSentAgainAndTheReadsStayGood)
{
    ASSERT_TRUE(
        settlesAt({{kSetOut, 485}, {kSetpoint, 11}, {kLevel, 300}}, {{kSetOutRegister, 485}}));
    ASSERT_TRUE(cyclesReadingWell(1));
    // Under "Always" A's first value (0) went out at the start and was refused already.
    const int sent = server->writesTo(kSetOut);
    ASSERT_EQ(sent, GetParam() == 0 ? 0 : 1);
    ASSERT_EQ(takeA(QStringLiteral("command")).size(), static_cast<std::size_t>(sent));
    aRecords.clear();
    told.clear();

    for (const double value : {1234.0, 999.0}) {
        SCOPED_TRACE(value);
        give(aSetOut, value);
        EXPECT_TRUE(cyclesReadingWell(15));
        // Asked once, refused once, told once; B went on with its own value.
        EXPECT_EQ(server->writesTo(kSetOut), sent + (value == 1234.0 ? 1 : 2));
        const std::vector<QString> commands = takeA(QStringLiteral("command"));
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].toStdString(), refusal(value).toStdString());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ("command | " + told[0], commands[0]);
        EXPECT_FALSE(aSetOut->dataChanged());
        told.clear();
        EXPECT_TRUE(settlesAt({{kSetOut, 485}}, {{kSetOutRegister, 485}}));
        EXPECT_EQ(server->writesTo(kSetOut), sent + (value == 1234.0 ? 1 : 2));
        // Neither the station nor a value of it was lost meanwhile.
        for (const char* fault : {"malfunction", "unreliable"})
            EXPECT_TRUE(takeA(QString::fromLatin1(fault)).empty()) << fault;
    }
    EXPECT_FALSE(deviceGot(kSetOutRegister, 1234));

    // A write B can take still goes through, and A's refusal record does not go with it to B as
    // a command of A's: B has its own.
    takeRecords();
    give(aSetpoint, 77);
    EXPECT_TRUE(cyclesReadingWell(3));
    EXPECT_TRUE(settlesAt({{kSetpoint, 77}}, {}));
    EXPECT_EQ(server->writesTo(kSetpoint), 1);
    EXPECT_TRUE(takeA(QStringLiteral("command")).empty());
    EXPECT_TRUE(told.empty());
    const std::vector<Record> atB = takeRecords();
    ASSERT_EQ(atB.size(), 1u);
    EXPECT_TRUE(atB[0].message.endsWith(QStringLiteral("\"Setpoint\" (id 1002) set to 77.")))
        << atB[0].message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(ExecuteModes, R5StationWritesTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("OnChange")
                                                    : std::string("Always");
                         });

} // namespace

// The Modbus plug-in's threads run event loops, which need the application object.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
