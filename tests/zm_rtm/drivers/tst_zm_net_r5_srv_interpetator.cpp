// The R5 server interpreter against a test plug-in of libzm_r5_srv's file name, whose callback the
// tests call as the server's network thread would: the parameter text with the allow-list, the
// server's life in the workstation settings container's run, reads as 32-bit integers, remote
// writes into the slot the cycle takes (and refused when not stored), what is writable, the
// connection and command records (a few per address and minute, the rest counted; claimed names
// cleaned), and unreliable values refused without a record of the drop that follows each
// refusal.

#include "zm_rtm/drivers/zm_net_r5_srv_interpetator.h"

#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_library_loader.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_system_variable_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/zm_free_port.h"
#include "tests/zm_machine_sleep.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/settings_program/zm_rtm_health.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QScopeGuard>

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

using namespace zm_test;
using ::testing::ElementsAre;

namespace {

const char kPlugin[] = "libzm_r5_srv.so";

struct Record
{
    QString category;
    QString message;
    QString user; // "<operator>" for the current operator's records
    QString sender;
};

class NetServerTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        record = &plugin(kPlugin, &handle);
        settings.setUseServer(true);
        settings.setServerBindingIP(QStringLiteral("127.0.0.1"));
        settings.setServerPort(9191);
        settings.setServerAllowedIPs(QStringLiteral("10.0.0.1, 10.0.0.2"));
        zm_rtm::DriverServices& services = zm_rtm::GetDriverServices();
        services.showCustomMessage = [this](const QString& category, int, const QString& message,
                                            const QString& sender) {
            records.push_back({category, message, QStringLiteral("<operator>"), sender});
        };
        services.showOperatorMessage = [this](const QString& category, int, const QString& message,
                                              const QString& user, const QString& sender) {
            records.push_back({category, message, user, sender});
        };
    }

    // An interpreter bound to the test server, as the container makes it.
    std::unique_ptr<ZMNetR5SrvInterpetator> bound()
    {
        auto server = std::make_unique<ZMNetR5SrvInterpetator>(settings, handle);
        EXPECT_TRUE(server->Init(nullptr, 0, 0));
        return server;
    }

    template <class Element> Element* variable(long id, CZMDataDimension dimension, double value)
    {
        auto* element =
            addRoot(new Element(nullptr, ZMElementType::Channel, id, QStringLiteral("V")));
        element->setData(CZMData(dimension, zmdtValue, value), false, true, true);
        return element;
    }
    ZMCoreDriverModbusRegisterElement* tag(long id, int direction)
    {
        auto* driver = addRoot(new ZMCoreDriverModbusTCPElement(nullptr, ZMElementType::Modbus,
                                                                id + 1000, QStringLiteral("PLC")));
        return addTag<ZMCoreDriverModbusRegisterElement>(driver, ZMElementType::Modbus_Register, id,
                                                         QStringLiteral("R"), direction, 2);
    }
    static ZMCoreDriverBaseElement* driverOf(ZMCoreBaseElement* tag)
    {
        return tag->GetParent()->AsDriver();
    }
    static CZMData slot(IZMCoreDatableElement* element, bool valueSlot)
    {
        CZMData data;
        element->getData(data, valueSlot);
        return data;
    }

    void* handle = nullptr;
    ZMTestPluginRecord* record = nullptr;
    ZMARMSettings settings;
    std::vector<Record> records;
};

TEST_F(NetServerTest, InitHandsTheServerItsAddressPortAndAllowList)
{
    auto server = bound();
    EXPECT_THAT(record->calls, ElementsAre("create:/opt/zm", "setCallback"));
    ASSERT_EQ(record->configurations.size(), 1u);
    EXPECT_EQ(record->configurations[0], "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                         "<Parameters binding_ip=\"127.0.0.1\" port=\"9191\" "
                                         "allowed_ips=\"10.0.0.1, 10.0.0.2\"/>\n");
    server->Start(0, 0);
    server->Stop(0, 0);
    server.reset();
    EXPECT_THAT(record->calls,
                ElementsAre("create:/opt/zm", "setCallback", "start", "stop", "release"));
    EXPECT_EQ(record->liveObjects, 0);
}

// The export only warns of parameters the server cannot take: the station's event log tells the
// server that does not run, with the parameters.
TEST_F(NetServerTest, AServerThatCannotOpenIsNotBoundAndTheEventLogSaysSo)
{
    record->readResults["<init>"] = false;
    ZMNetR5SrvInterpetator server(settings, handle);
    EXPECT_FALSE(server.Init(nullptr, 0, 0));
    EXPECT_TRUE(server.LastError().contains(QStringLiteral("9191")));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].category, QStringLiteral("malfunction"));
    EXPECT_EQ(records[0].sender, QStringLiteral("R5 server"));
    EXPECT_TRUE(records[0].message.startsWith(server.LastError()))
        << records[0].message.toStdString();
    EXPECT_TRUE(records[0].message.contains(QStringLiteral("The server does not run")));
}

TEST_F(NetServerTest, TheContainerRunsTheServerFromStageZeroToStageEleven)
{
    ZMCoreLibraryLoader::SetProgramDirPath(QStringLiteral(ZM_TEST_PLUGIN_DIR "/"));
    ZMCoreArmSettingsContainer* container = ZMCoreArmSettingsContainer::instance(settings);
    container->LoadLibraries();
    ASSERT_NE(container->R5ServerLibrary(), nullptr);
    // The library the container bound is this test's plug-in, already open: the same record.
    container->InitThread();
    ASSERT_NE(container->ServerInterpreter(), nullptr);
    auto* callback =
        reinterpret_cast<zm_r5_server::CallbackData* (*)()>(dlsym(handle, "TestCallback"))();
    EXPECT_EQ(callback, dynamic_cast<zm_r5_server::CallbackData*>(container->ServerInterpreter()));
    container->StopThread();
    EXPECT_EQ(container->ServerInterpreter(), nullptr);
    EXPECT_THAT(record->calls,
                ElementsAre("create:/opt/zm", "setCallback", "start", "stop", "release"));
    // A run that was aborted never reaches stage 11: unloading the library stops its server
    // first, while the server's code is still there.
    container->InitThread();
    ASSERT_NE(container->ServerInterpreter(), nullptr);
    container->UnloadLibraries();
    EXPECT_EQ(container->ServerInterpreter(), nullptr);
    EXPECT_EQ(record->liveObjects, 0);
    EXPECT_EQ(record->calls.back(), "release");
    ZMCoreArmSettingsContainer::releaseInstance();
}

// A value within 32 bits is served cut to a 32-bit integer, as ever; a whole part beyond them
// goes whole, so that no reader takes it for another number (3000000000 cut is -1294967296), and
// one the value field cannot hold exactly, or a NaN, is refused as unreliable.
TEST_F(NetServerTest, ReadsServeTheValueAsA32BitIntegerAndAWiderOneWhole)
{
    auto server = bound();
    const double none = std::nan("");
    const struct
    {
        CZMDataDimension dimension;
        double stored;
        double served; // NaN: refused
        double number; // to a read that asks for the number; NaN: refused
    } cases[] = {
        {dtREAL, 12.7, 12.0, 12.7},
        {dtLREAL, -0.9, 0.0, -0.9},
        {dtINT, -5.0, -5.0, -5.0},
        {dtUDINT, 2147483647.0, 2147483647.0, 2147483647.0},
        {dtUDINT, 3000000000.0, 3000000000.0, 3000000000.0},
        {dtUDINT, 4294967295.0, 4294967295.0, 4294967295.0},
        {dtLINT, -3000000000.0, -3000000000.0, -3000000000.0},
        {dtLINT, 9007199254740991.0, 9007199254740991.0, 9007199254740991.0},
        {dtULINT, 9007199254740994.0, none, none},
        {dtLREAL, 3.7e9, 3700000000.0, 3.7e9},
        {dtLREAL, 1e300, none, 1e300},
        {dtREAL, 3.4e38, none, 3.4e38},
        // A REAL goes as the decimal it holds, not as its binary value 0.100000001490116.
        {dtREAL, 0.1, 0.0, 0.1},
        {dtLREAL, std::numeric_limits<double>::infinity(), none, none},
        // A NaN holds no number: an archived outage read back is no good 0.
        {dtLREAL, none, none, none},
        {dtREAL, -none, none, none},
    };
    long id = 10;
    for (const auto& c : cases) {
        variable<ZMCoreVariableElement>(id, c.dimension, c.stored);
        double value = 99.0;
        EXPECT_EQ(server->SaveDataOnServer(id, value, "10.0.0.1", 0), !std::isnan(c.served))
            << c.stored;
        if (!std::isnan(c.served)) {
            EXPECT_DOUBLE_EQ(value, c.served) << c.stored;
        }
        double number = 99.0;
        EXPECT_EQ(server->SaveNumberOnServer(id, number, "10.0.0.1"), !std::isnan(c.number))
            << c.stored;
        if (!std::isnan(c.number)) {
            EXPECT_EQ(number, c.number) << c.stored;
        }
        ++id;
    }
    // A value that holds no number (a text, a byte buffer) is no good 0 either: a variable whose
    // type became a text keeps its id, and its readers would take 0 for its value.
    auto* text = addRoot(
        new ZMCoreVariableElement(nullptr, ZMElementType::Channel, 40, QStringLiteral("Text")));
    CZMData words;
    ASSERT_TRUE(words.init_from_string("pump on", zmdtString, dtSTRING, zmdcDec));
    text->setData(words, false, true, true);
    auto* bytes = addRoot(
        new ZMCoreVariableElement(nullptr, ZMElementType::Channel, 41, QStringLiteral("Bytes")));
    CZMData buffer;
    buffer.Resize(4);
    bytes->setData(buffer, false, true, true);
    for (long noNumber : {40L, 41L}) {
        double value = 99.0;
        EXPECT_FALSE(server->SaveDataOnServer(noNumber, value, "10.0.0.1", 0)) << noNumber;
    }
    // No such id, and an element that holds no value.
    addRoot(new ZMCoreDriverModbusTCPElement(nullptr, ZMElementType::Modbus, 50,
                                             QStringLiteral("PLC")));
    for (long missing : {4711L, 50L}) {
        double value = 99.0;
        EXPECT_FALSE(server->SaveDataOnServer(missing, value, "10.0.0.1", 0));
        EXPECT_DOUBLE_EQ(value, 99.0);
    }
}

TEST_F(NetServerTest, ARemoteWriteReachesTheSlotTheCycleTakes)
{
    auto server = bound();
    // A variable is read and written, but its readers take the value slot. The written number
    // keeps the element's own type: a REAL stays a REAL with its fraction.
    auto* real = variable<ZMCoreVariableElement>(10, dtREAL, 1.0);
    ASSERT_EQ(real->GetDirection(), tdINOUT);
    EXPECT_TRUE(server->FeedbackDataOnClient(10, 7.25, 0));
    EXPECT_EQ(slot(real, true).dimension, dtREAL);
    EXPECT_EQ(slot(real, true).to_double(), 7.25);
    EXPECT_TRUE(real->dataChanged());
    // A tag that is read and written sends its output slot in the write stage.
    auto* both = tag(20, 2);
    both->setData(CZMData(dtLREAL, zmdtValue, 3.0), false, true, true);
    both->setValueUnreliable(false); // its device answered
    EXPECT_TRUE(server->FeedbackDataOnClient(20, -7.9, 0));
    EXPECT_EQ(slot(both, false).dimension, dtLREAL);
    EXPECT_DOUBLE_EQ(slot(both, false).to_double(), -7.9);
    EXPECT_DOUBLE_EQ(slot(both, true).to_double(), 3.0);
    auto* output = tag(21, 1);
    driverOf(output)->SetDeviceAnswers(true);
    EXPECT_TRUE(server->FeedbackDataOnClient(21, 4.0, 0));
    EXPECT_DOUBLE_EQ(slot(output, true).to_double(), 4.0);
    // Writing the same value again still counts (forced): the cycle sends it once more.
    real->setDataChanged(false);
    EXPECT_TRUE(server->FeedbackDataOnClient(10, 7.25, 0));
    EXPECT_TRUE(real->dataChanged());
    // The next value an operator or a program gives the variable is not cut to a whole number.
    CZMData next = slot(real, true);
    next.init_from_double(0.5);
    real->setData(next, true, false, true);
    EXPECT_EQ(slot(real, true).to_double(), 0.5);
}

// Each kind holds the written number as its own value would, and what the kind cannot hold as it
// came (beyond its range, a fraction for an integer kind, a nonzero number a REAL holds as 0, a
// whole number of 2^53 or more, which R5 cannot carry whole, no finite number, a number into a
// text) is refused, the element left as it was.
TEST_F(NetServerTest, AWriteItsElementsTypeCannotHoldIsAnsweredAsFailed)
{
    auto server = bound();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const struct
    {
        CZMDataDimension type;
        double value;
        bool stored;
        double holds; // what the element holds after the write
    } cases[] = {
        {dtREAL, 7.25, true, 7.25},
        {dtREAL, -0x1p64, true, -0x1p64},
        {dtREAL, kNaN, false, 1.5},
        {dtREAL, kInf, false, 1.5},
        {dtREAL, 1e39, false, 1.5},
        {dtLREAL, 1e300, true, 1e300},
        {dtLREAL, -kInf, false, 1.5},
        {dtINT, 7.9, false, 1},
        {dtINT, -32768, true, -32768},
        {dtINT, 32768, false, 1},
        {dtUINT, 65535, true, 65535},
        {dtUINT, -1, false, 1},
        {dtUSINT, 256, false, 1},
        {dtSINT, -128.5, false, 1},
        {dtSINT, -0.9, false, 1},
        {dtREAL, 1e-46, false, 1.5},
        {dtREAL, 16777217.0, true, 16777216.0},
        {dtUDINT, 4294967296.0, false, 1},
        {dtLINT, 9.3e18, false, 1},
        {dtLINT, -1e19, false, 1},
        {dtULINT, 1.8e19, false, 1},
        {dtLINT, 0x1p53, false, 1},
        {dtLINT, -0x1p53, false, 1},
        {dtLINT, 0x1p53 - 1, true, 0x1p53 - 1},
        {dtBOOL, 1, true, 1},
        // A truth value holds 0 and 1 alone: any other number stored would become TRUE (or, in
        // a bit, FALSE for 256) and be answered as written.
        {dtBOOL, 0, true, 0},
        {dtBOOL, 5, false, 1},
        {dtBOOL, 0.5, false, 1},
        {dtBOOL, -1, false, 1},
        {dtBIT, 0, true, 0},
        {dtBIT, 256, false, 1},
        {dtBIT, 2, false, 1},
    };
    long id = 10;
    for (const auto& c : cases) {
        const bool integer =
            IntegerDimensionWidth(c.type) > 0 || c.type == dtBOOL || c.type == dtBIT;
        auto* element = variable<ZMCoreVariableElement>(++id, c.type, integer ? 1.0 : 1.5);
        element->setDataChanged(false);
        EXPECT_EQ(server->FeedbackDataOnClient(id, c.value, 0), c.stored)
            << GetDimensionStr(zmdtValue, c.type) << " " << c.value;
        EXPECT_EQ(slot(element, true).dimension, c.type);
        EXPECT_DOUBLE_EQ(slot(element, true).to_double(), c.holds)
            << GetDimensionStr(zmdtValue, c.type) << " " << c.value;
        EXPECT_EQ(element->dataChanged(), c.stored);
    }
    // A text keeps its text.
    auto* text = addRoot(
        new ZMCoreVariableElement(nullptr, ZMElementType::Channel, 100, QStringLiteral("Text")));
    CZMData words;
    ASSERT_TRUE(words.init_from_string("pump on", zmdtString, dtSTRING, zmdcDec));
    text->setData(words, false, true, true);
    EXPECT_FALSE(server->FeedbackDataOnClient(100, 5.0, 0));
    EXPECT_EQ(slot(text, true).type, zmdtString);
    EXPECT_EQ(slot(text, true).toString(zmdcDec, false, false), "pump on");
    EXPECT_FALSE(server->FeedbackDataOnClient(4711, 1.0, 0));
}

TEST_F(NetServerTest, InputTagsAndSystemVariablesAreNotWritable)
{
    auto server = bound();
    variable<ZMCoreVariableElement>(10, dtREAL, 0.0);
    tag(20, 0);
    auto* output = tag(21, 1);
    auto* both = tag(22, 2);
    addRoot(new ZMCoreSystemVariableSystemElement(nullptr, ZMElementType::Sys_Var_System, 30,
                                                  QStringLiteral("Cycle"), true));
    EXPECT_TRUE(server->IsWritableOnServer(10));
    EXPECT_FALSE(server->IsWritableOnServer(20));
    // A tag only written takes a write only while its driver tells that its device answers: not
    // before its driver's first write stage of the run, when a write would wait for a device
    // nobody knows to answer while the writer takes it as written.
    EXPECT_FALSE(server->IsWritableOnServer(21));
    driverOf(output)->SetDeviceAnswers(false);
    EXPECT_FALSE(server->IsWritableOnServer(21));
    driverOf(output)->SetDeviceAnswers(true);
    EXPECT_TRUE(server->IsWritableOnServer(21));
    // A tag read and written takes a write only while its device answers.
    EXPECT_FALSE(server->IsWritableOnServer(22));
    both->setValueUnreliable(false);
    EXPECT_TRUE(server->IsWritableOnServer(22));
    EXPECT_FALSE(server->IsWritableOnServer(30));
    EXPECT_FALSE(server->IsWritableOnServer(4711));
}

TEST_F(NetServerTest, OnlyNewCommandsOfTheOtherStationAreLogged)
{
    auto server = bound();
    const struct
    {
        const char* category;
        bool flag;
        bool logged;
    } cases[] = {
        {"system", false, false}, {"operator command", false, true}, {"Command", false, false},
        {"command", true, false}, {"command", false, true},
    };
    for (const auto& c : cases) {
        records.clear();
        server->ShowMessage(QString::fromLatin1(c.category), QStringLiteral("Open valve"), c.flag,
                            "Иванов");
        if (!c.logged) {
            EXPECT_TRUE(records.empty()) << c.category;
            continue;
        }
        ASSERT_EQ(records.size(), 1u) << c.category;
        EXPECT_EQ(records[0].category, QStringLiteral("command"));
        EXPECT_EQ(records[0].message, QStringLiteral("Open valve"));
        EXPECT_EQ(records[0].user, QStringLiteral("Иванов"));
        EXPECT_EQ(records[0].sender, QStringLiteral("Клиент"));
    }
}

TEST_F(NetServerTest, ConnectionsAndDisconnectionsLeaveOneRecordEach)
{
    auto server = bound();
    server->onServerConected("10.0.0.1", 9090, "Петров");
    server->onServerDisconected("10.0.0.1", 9090, "Петров");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].category, QStringLiteral("system"));
    EXPECT_EQ(records[0].message, QStringLiteral("Внешний IP-10.0.0.1 Оператор-Петров"));
    EXPECT_EQ(records[0].user, QStringLiteral("<operator>"));
    EXPECT_EQ(records[0].sender, QStringLiteral("Подключение клиента"));
    EXPECT_EQ(records[1].sender, QStringLiteral("Отключение клиента"));
}

} // namespace

namespace {

TEST_F(NetServerTest, AnUnreliableValueOfAnyElementIsRefusedUntilItIsReliableAgain)
{
    auto server = bound();
    // The server asks the element itself, whatever made it unreliable.
    IZMCoreDatableElement* const elements[] = {variable<ZMCoreVariableElement>(10, dtLINT, 41.0),
                                               tag(20, 0)};
    elements[1]->setData(CZMData(dtLREAL, zmdtValue, 41.0), false, true, true);
    for (IZMCoreDatableElement* element : elements) {
        const long id = dynamic_cast<ZMCoreBaseElement*>(element)->GetID();
        double value = 0.0;
        element->setValueUnreliable(true);
        EXPECT_FALSE(server->SaveDataOnServer(id, value, "10.0.0.1", 0)) << id;
        EXPECT_DOUBLE_EQ(value, 0.0) << id;
        element->setValueUnreliable(false);
        EXPECT_TRUE(server->SaveDataOnServer(id, value, "10.0.0.1", 0)) << id;
        EXPECT_DOUBLE_EQ(value, 41.0) << id;
    }
}

// A refused read or write: the plug-in's calls of the refusal, before it drops the connection.
enum class Refused
{
    Read,
    Write
};

class RefusalDropTest : public NetServerTest, public ::testing::WithParamInterface<Refused>
{
};

INSTANTIATE_TEST_SUITE_P(Kinds, RefusalDropTest, ::testing::Values(Refused::Read, Refused::Write),
                         [](const ::testing::TestParamInfo<Refused>& kind) {
                             return kind.param == Refused::Read ? "Read" : "Write";
                         });

TEST_P(RefusalDropTest, TheDropAfterARefusalAndTheReturnRightAfterLeaveNoRecord)
{
    auto server = bound();
    variable<ZMCoreVariableElement>(10, dtINT, 41.0)->setValueUnreliable(true);
    double value = 0.0;
    server->onServerConected("10.0.0.1", 9090, "Петров");
    server->onServerConected("10.0.0.2", 9090, "Сидоров");
    for (int i = 0; i < 3; ++i) {
        // The server closes the connection after each refusal; the client connects at once.
        if (GetParam() == Refused::Read) {
            EXPECT_FALSE(server->SaveDataOnServer(10, value, "10.0.0.1", 0));
        } else {
            EXPECT_FALSE(server->FeedbackDataOnClient(10, 70000.0 + i, 0));
            server->onServerWrite("10.0.0.1", "Петров", 10, 70000.0 + i, false);
        }
        server->onServerDisconected("10.0.0.1", 9090, "Петров");
        server->onServerConected("10.0.0.1", 9090, "Петров");
    }
    // Another client leaving meanwhile, and this one leaving without a refusal, are recorded.
    server->onServerDisconected("10.0.0.2", 9090, "Сидоров");
    server->onServerDisconected("10.0.0.1", 9090, "Петров");
    std::vector<QString> seen;
    for (const Record& r : records) {
        // The refused writes' own records are those of the write records' tests.
        if (r.sender == QStringLiteral("Подключение клиента") ||
            r.sender == QStringLiteral("Отключение клиента"))
            seen.push_back(r.sender + " " + r.message);
    }
    EXPECT_EQ(seen, (std::vector<QString>{
                        "Подключение клиента Внешний IP-10.0.0.1 Оператор-Петров",
                        "Подключение клиента Внешний IP-10.0.0.2 Оператор-Сидоров",
                        "Отключение клиента Внешний IP-10.0.0.2 Оператор-Сидоров",
                        "Отключение клиента Внешний IP-10.0.0.1 Оператор-Петров",
                    }));
}

} // namespace

namespace {

// R5 proves neither the sender nor its user, so every write a client makes is recorded with the
// address the server saw: stored ones each time, refused ones once per address and element (a
// station whose output points at an input here retries every cycle). No station hands these
// records on (the sender is the remote one), and the claimed user cannot put control characters
// into the event-log file.
TEST_F(NetServerTest, EveryWriteIsRecordedWithTheAddressTheClaimedUserTheElementAndTheValue)
{
    auto server = bound();
    variable<ZMCoreVariableElement>(10, dtREAL, 1.0)->SetName(QStringLiteral("Setpoint"));
    tag(20, 0)->SetName(QStringLiteral("Level"));
    auto* out = tag(30, 1);
    out->SetName(QStringLiteral("Out"));
    out->GetSettings().setFormat(0);
    out->setData(CZMData(dtUINT, zmdtValue, 0.0), false, true, true);
    driverOf(out)->SetDeviceAnswers(true);
    auto* silent = tag(31, 1);
    silent->SetName(QStringLiteral("Silent"));
    silent->GetSettings().setFormat(0);
    const struct
    {
        const char* address;
        const char* user;
        long id;
        double value;
        bool stored;
        const char* message; // empty: no record
    } cases[] = {
        {"127.0.0.2", "intruder", 10, 777.5, true,
         "R5 write from 127.0.0.2, claimed user \"intruder\": \"Setpoint\" (id 10) set to "
         "777.5."},
        // The same client and element again in the minute: summed up when it ends (below).
        {"127.0.0.2", "intruder", 10, 777.0, true, ""},
        {"127.0.0.2", "someone else", 10, 778.0, true,
         "R5 write from 127.0.0.2, claimed user \"someone else\": \"Setpoint\" (id 10) set to "
         "778."},
        {"127.0.0.2", "intruder", 20, 5.5, false,
         "R5 write from 127.0.0.2, claimed user \"intruder\": \"Level\" (id 20), value 5.5, "
         "refused: it is an input tag: its driver stores the device's reading each cycle."},
        {"127.0.0.2", "intruder", 20, 6.0, false, ""},
        {"127.0.0.2", "someone else", 20, 6.0, false, ""},
        {"127.0.0.3", "intruder", 20, 6.0, false,
         "R5 write from 127.0.0.3, claimed user \"intruder\": \"Level\" (id 20), value 6, "
         "refused: it is an input tag: its driver stores the device's reading each cycle."},
        {"127.0.0.2", "", 4711, -3.0, false,
         "R5 write from 127.0.0.2, claimed user \"\": id 4711, value -3, refused: this station "
         "holds no value under this id."},
        {"127.0.0.2", "in\ntruder\x01", 10, 1e300, false,
         "R5 write from 127.0.0.2, claimed user \"in?truder?\": \"Setpoint\" (id 10), value "
         "1e+300, refused: 1e+300 is outside the range of its type REAL."},
        // What a 16-bit holding register cannot hold is refused as its Modbus master would,
        // once for each reason: the writer's station says this event log tells why.
        {"127.0.0.2", "intruder", 30, 70000, false,
         "R5 write from 127.0.0.2, claimed user \"intruder\": \"Out\" (id 30), value 70000, "
         "refused: 70000 is outside the 16-bit unsigned range 0 to 65535, which its Modbus "
         "register cannot hold."},
        {"127.0.0.2", "intruder", 30, 70000, false, ""},
        {"127.0.0.2", "intruder", 30, -5, false,
         "R5 write from 127.0.0.2, claimed user \"intruder\": \"Out\" (id 30), value -5, "
         "refused: -5 is outside the 16-bit unsigned range 0 to 65535, which its Modbus register "
         "cannot hold."},
        {"127.0.0.2", "intruder", 30, 65535, true,
         "R5 write from 127.0.0.2, claimed user \"intruder\": \"Out\" (id 30) set to 65535."},
        // The element's own reason comes first, once it has one.
        {"127.0.0.2", "intruder", 31, 70000, false,
         "R5 write from 127.0.0.2, claimed user \"intruder\": \"Silent\" (id 31), value 70000, "
         "refused: its device does not answer yet (its driver has not told of a connection to it "
         "in this run), so the write could not reach it now."},
    };
    for (const auto& c : cases) {
        records.clear();
        ASSERT_EQ(server->IsWritableOnServer(c.id) &&
                      server->FeedbackDataOnClient(c.id, c.value, 0),
                  c.stored)
            << c.message;
        server->onServerWrite(c.address, c.user, c.id, c.value, c.stored);
        if (!*c.message) {
            EXPECT_TRUE(records.empty()) << records.front().message.toStdString();
            continue;
        }
        ASSERT_EQ(records.size(), 1u) << c.message;
        EXPECT_EQ(records[0].category, QStringLiteral("command"));
        EXPECT_EQ(records[0].message, QString::fromUtf8(c.message));
        // The record's user is the claimed one, as the message shows it.
        EXPECT_TRUE(records[0].message.contains(QStringLiteral("user \"%1\"").arg(records[0].user)))
            << c.message;
        EXPECT_EQ(records[0].sender, ZMNetR5SrvInterpetator::RemoteCommandSender());
    }
}

} // namespace

namespace {

// Another station reading once per its own 200 ms cycle, at a fixed phase to this station's
// cycle with the scheduling's jitter (a few milliseconds either way, cycle by cycle): this
// station's cycle n gives two variables the value n at n * 200 ms (its variables' stage) and ends
// 2 ms later. Each list reads both variables, 1 ms apart; a read that waits for the next cycle's
// end has this station's cycle run up to that end (or the wait's bound). Wherever the reader's
// phase lies, even right at the change of cycle, it takes each cycle once, in order, both values
// of a list from one cycle, and the newest: the cycle ended last when it is served. When one
// cycle ends 60 ms late (past the bound of a wait for it), the reader at the change takes the
// cycle before again once, then a period older for its lists just after the change, but leaves
// none unread. (A reader 30 ms after the change misses that cycle whatever it is served: its list
// comes before the late end and its next after the end of the cycle after.)
TEST_F(NetServerTest, AReaderAtAnyPhaseTakesEveryCycleOnceAndAListFromOneCycle)
{
    using namespace std::chrono;
    constexpr long long kPeriodUs = 200000;
    constexpr long long kEndAfterUs = 2000;
    constexpr int kCycles = 40;
    constexpr long long kLateCycle = 12;
    constexpr long long kLateByUs = 60000;
    settings.setRecalculationPeriod(kPeriodUs / 1000);
    // The reader's phase after the change, in microseconds; its jitter, cycle by cycle.
    const int phases[] = {-3000, -500, 0, 1000, 2500, 4000, 30000, 100000, 182000, 197000};
    const int jitter[] = {3000, -3000, 1500, -2500, 0, 2800, -1200};
    for (int run = 0; run < 2 * int(std::size(phases)); ++run) {
        const int phase = phases[run % std::size(phases)];
        const bool late = run >= int(std::size(phases));
        if (late && phase == 30000)
            continue;
        const auto endOf = [&](long long cycle) {
            return cycle * kPeriodUs + kEndAfterUs + (late && cycle == kLateCycle ? kLateByUs : 0);
        };
        auto server = bound();
        long long nowUs = 0;
        server->SetClock([&nowUs] { return ZMBootClock::time_point{} + microseconds(nowUs); });
        auto* first = variable<ZMCoreVariableElement>(10, dtLINT, 0.0);
        auto* second = variable<ZMCoreVariableElement>(11, dtLINT, 0.0);
        // This station's cycle up to a time: values n at n periods, the end 2 ms later.
        long long next = 1;
        bool ended = true;
        long long endedCycles = 0;
        const auto runTo = [&](long long us) {
            for (;;) {
                if (!ended && endOf(next - 1) <= us) {
                    nowUs = endOf(next - 1);
                    server->CycleEnded();
                    ended = true;
                    endedCycles = next - 1;
                } else if (ended && next * kPeriodUs <= us) {
                    nowUs = next * kPeriodUs;
                    for (auto* element : {first, second})
                        element->setData(CZMData(dtLINT, zmdtValue, double(next)), false, true,
                                         true);
                    ++next;
                    ended = false;
                } else {
                    break;
                }
            }
            nowUs = std::max(nowUs, us);
        };
        server->SetCycleEndWait([&](ZMBootClock::time_point until) {
            const long long untilUs = duration_cast<microseconds>(until.time_since_epoch()).count();
            runTo(std::min(untilUs, endOf(ended ? next : next - 1)));
        });
        std::vector<double> taken;
        int torn = 0;
        int stale = 0;
        for (int read = 0; read < kCycles; ++read) {
            const long long list =
                (read + 1) * kPeriodUs + phase + jitter[read % std::size(jitter)];
            double a = -1.0;
            double b = -1.0;
            runTo(list);
            ASSERT_TRUE(server->SaveDataOnServer(10, a, "10.0.0.1", 0));
            // What had ended when the read was served (after any wait).
            const long long newest = endedCycles;
            runTo(nowUs + 1000);
            ASSERT_TRUE(server->SaveDataOnServer(11, b, "10.0.0.1", 0));
            torn += a != b;
            // The first lists take the values as they stand, before the reader is known; after
            // a late cycle, a period older at most.
            stale += read >= 2 && !(a == newest || (late && a == newest - 1));
            taken.push_back(a);
        }
        const std::string which =
            "phase " + std::to_string(phase) + " us" + (late ? ", a late cycle" : "");
        EXPECT_EQ(torn, 0) << which;
        EXPECT_EQ(stale, 0) << "lists not served the newest cycle, " << which;
        int twice = 0;
        for (std::size_t i = 4; i < taken.size(); ++i) {
            twice += taken[i] == taken[i - 1];
            EXPECT_TRUE(taken[i] == taken[i - 1] + 1 || (late && taken[i] == taken[i - 1]))
                << which << ", list " << i << ": " << taken[i - 1] << " then " << taken[i];
        }
        EXPECT_LE(twice, late ? 1 : 0) << which;
        roots.clear();
    }
}

// The wait itself, on the network thread: a list just before this station's change of cycle,
// whose reader took the cycle ended last already, waits for the next cycle's end, and is ended
// as soon as that end comes (the reader gets the new cycle) or the server stops (it gets the
// last), not at the wait's bound. The period is a minute, so the bound is seconds away; the
// release comes once the read is inside its wait (its second look at the clock, taken under
// the lock the release needs).
TEST_F(NetServerTest, AReadWaitingForTheNextCycleEndIsServedAtThatEndOrAtStop)
{
    using namespace std::chrono;
    constexpr long long kPeriodMs = 60000;
    settings.setRecalculationPeriod(kPeriodMs);
    const struct
    {
        bool byStop;
        double value;
    } cases[] = {{false, 2.0}, {true, 1.0}};
    for (const auto& c : cases) {
        auto server = bound();
        server->Start(0, 0);
        std::atomic<long long> nowMs{0};
        std::atomic<std::thread::id> reader{};
        std::atomic<int> readerLooks{0};
        std::promise<void> waiting;
        server->SetClock([&] {
            if (std::this_thread::get_id() == reader.load() && ++readerLooks == 2)
                waiting.set_value();
            return ZMBootClock::time_point{} + milliseconds(nowMs.load());
        });
        auto* value = variable<ZMCoreVariableElement>(10, dtLINT, 1.0);
        double read = 0.0;
        ASSERT_TRUE(server->SaveDataOnServer(10, read, "10.0.0.1", 0));
        nowMs = 1000;
        server->CycleEnded();
        // The list just after the change takes cycle 1; the next, a period on, comes 5 ms
        // before cycle 2 ends.
        nowMs = 1001;
        ASSERT_TRUE(server->SaveDataOnServer(10, read, "10.0.0.1", 0));
        value->setData(CZMData(dtLINT, zmdtValue, 2.0), false, true, true);
        nowMs = 1000 + kPeriodMs - 5;
        auto served = std::async(std::launch::async, [&] {
            reader = std::this_thread::get_id();
            double v = -1.0;
            server->SaveDataOnServer(10, v, "10.0.0.1", 0);
            return v;
        });
        ASSERT_EQ(waiting.get_future().wait_for(seconds(30)), std::future_status::ready)
            << "the read never looked at the clock twice (it did not wait)";
        const auto released = steady_clock::now();
        if (c.byStop) {
            server->Stop(0, 0);
        } else {
            nowMs = 1000 + kPeriodMs;
            server->CycleEnded();
        }
        // Answered with the released value (a read left waiting would never answer, one that
        // gave up would answer another); how soon is a figure for the benchmarks.
        EXPECT_EQ(served.get(), c.value) << c.byStop;
        RecordProperty(
            std::string("answered_after_release_ms_") + (c.byStop ? "stop" : "cycle"),
            static_cast<int>(duration_cast<milliseconds>(steady_clock::now() - released).count()));
        if (!c.byStop)
            server->Stop(0, 0);
        server.reset();
        roots.clear();
    }
}

// A write over R5 comes on the network thread while the worker ends cycles, also while a cycle's
// end is taking the values: every write is read back at once, never the value before it. The
// clock steps a period per read, so that each read begins a list and is served from the cycles.
TEST_F(NetServerTest, AWriteIsReadBackAtOnceWhileTheWorkerEndsCycles)
{
    using namespace std::chrono;
    auto server = bound();
    std::atomic<long long> ms{0};
    server->SetClock([&ms] { return ZMBootClock::time_point{} + milliseconds(ms.load()); });
    // Ids read besides, so that a cycle's end takes a while.
    constexpr long kIds = 300;
    for (long id = 10; id < 10 + kIds; ++id)
        variable<ZMCoreVariableElement>(id, dtLINT, 0.0);
    double value = 0.0;
    for (long id = 10; id < 10 + kIds; ++id)
        ASSERT_TRUE(server->SaveDataOnServer(id, value, "10.0.0.1", 0));
    server->CycleEnded();
    std::atomic<bool> done{false};
    std::atomic<int> ends{0};
    std::thread worker([&] {
        while (!done) {
            server->CycleEnded();
            ++ends;
        }
    });
    // A write every few reads, each read after it expecting it, until the worker has ended
    // enough cycles (or the reads are many).
    int stale = 0;
    int refused = 0;
    int written = 0;
    for (long read = 0; ends < 500 && read < 400000; ++read) {
        ms += 200;
        if (read % 16 == 0 && !server->FeedbackDataOnClient(10, ++written, 0))
            ++refused;
        value = -1.0;
        stale += !server->SaveDataOnServer(10, value, "10.0.0.1", 0) || value != written;
    }
    done = true;
    worker.join();
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(stale, 0) << "after " << written << " writes, with " << ends << " cycles ended";
    // Enough cycles ended among the reads for a write to have met a cycle's end.
    EXPECT_GE(ends.load(), 50);
}

// The machine sleeps an hour after a cycle's end, on the clock the server uses when no test sets
// its own: on waking that cycle ended an hour ago, though the monotonic clock did not move, so a
// read waits for the next cycle's end and is refused while none comes; once one comes, the next
// list (a period on, the clock stepped as the sleep stepped it) is served the value again.
TEST_F(NetServerTest, ACycleEndedBeforeTheMachineSleptIsNotServedAfterIt)
{
    constexpr int kPeriodMs = 200;
    settings.setRecalculationPeriod(kPeriodMs);
    ZMMachineSleep machine;
    auto server = bound();
    int waits = 0;
    server->SetCycleEndWait([&waits](ZMBootClock::time_point) { ++waits; });
    variable<ZMCoreVariableElement>(10, dtLINT, 41.0);
    double value = 0.0;
    ASSERT_TRUE(server->SaveDataOnServer(10, value, "10.0.0.1", 0));
    server->CycleEnded();
    value = -1.0;
    ASSERT_TRUE(server->SaveDataOnServer(10, value, "10.0.0.1", 0));
    EXPECT_DOUBLE_EQ(value, 41.0);
    EXPECT_EQ(waits, 0);
    machine.Sleep(std::chrono::hours(1));
    value = -1.0;
    EXPECT_FALSE(server->SaveDataOnServer(10, value, "10.0.0.1", 0))
        << "the values of a cycle ended before an hour's sleep are served as current after it";
    EXPECT_EQ(waits, 1) << "the read did not wait for the next cycle's end";
    server->CycleEnded();
    machine.Sleep(std::chrono::milliseconds(kPeriodMs));
    value = -1.0;
    EXPECT_TRUE(server->SaveDataOnServer(10, value, "10.0.0.1", 0));
    EXPECT_DOUBLE_EQ(value, 41.0);
}

// Reads served as the last cycle left an element carry its reliability of then: a value the
// cycle left unreliable is refused until a cycle leaves it reliable, whatever it holds meanwhile.
TEST_F(NetServerTest, AValueTheCycleLeftUnreliableIsRefusedUntilACycleLeavesItReliable)
{
    using namespace std::chrono;
    auto server = bound();
    ZMBootClock::time_point now{hours(1)};
    server->SetClock([&now] { return now; });
    auto* element = variable<ZMCoreVariableElement>(10, dtLINT, 41.0);
    // A read half a period after a cycle's end (a list of its own); then the next cycle ends.
    const auto readThenEnd = [&](double& value) {
        now += milliseconds(100);
        value = -1.0;
        const bool served = server->SaveDataOnServer(10, value, "10.0.0.1", 0);
        now += milliseconds(100);
        server->CycleEnded();
        return served;
    };
    double value = 0.0;
    ASSERT_TRUE(readThenEnd(value));
    // Unreliable during the cycle: the cycle ended last left it good.
    element->setValueUnreliable(true);
    EXPECT_TRUE(readThenEnd(value));
    EXPECT_DOUBLE_EQ(value, 41.0);
    // Good again, with a new value, after a cycle that left it unreliable.
    element->setValueUnreliable(false);
    element->setData(CZMData(dtLINT, zmdtValue, 43.0), false, true, true);
    EXPECT_FALSE(readThenEnd(value));
    EXPECT_DOUBLE_EQ(value, -1.0);
    EXPECT_TRUE(readThenEnd(value));
    EXPECT_DOUBLE_EQ(value, 43.0);
}

// The cycles' ends take only ids that hold a value: a client naming every id holds no memory of
// the station, and an element that goes (a screen's item when the screen closes) is no longer
// taken, and refused once a cycle has ended without it.
TEST_F(NetServerTest, OnlyIdsThatHoldAValueAreTakenAndAnElementThatGoesIsDropped)
{
    auto server = bound();
    // The interpreter's time stands: on a loaded machine the reads below take longer than a
    // period and a second of real time, after which each would wait for a cycle as stalled.
    const ZMNetR5SrvInterpetator::Clock::time_point now = ZMNetR5SrvInterpetator::Clock::now();
    server->SetClock([now] { return now; });
    variable<ZMCoreVariableElement>(10, dtLINT, 41.0);
    variable<ZMCoreVariableElement>(11, dtLINT, 42.0);
    double value = 0.0;
    for (int round = 0; round < 2; ++round) {
        int served = 0;
        for (long id = 1000; id < 101000; ++id)
            served += server->SaveDataOnServer(id, value, "10.0.0.1", 0);
        EXPECT_EQ(served, 0);
        ASSERT_TRUE(server->SaveDataOnServer(10, value, "10.0.0.1", 0));
        ASSERT_TRUE(server->SaveDataOnServer(11, value, "10.0.0.1", 0));
        server->CycleEnded();
        EXPECT_EQ(server->WatchedIds(), 2u) << round;
    }
    ASSERT_EQ(roots.back()->GetID(), 11);
    roots.removeLast();
    server->CycleEnded();
    EXPECT_EQ(server->WatchedIds(), 1u);
    value = 0.0;
    EXPECT_FALSE(server->SaveDataOnServer(11, value, "10.0.0.1", 0));
    EXPECT_TRUE(server->SaveDataOnServer(10, value, "10.0.0.1", 0));
    EXPECT_DOUBLE_EQ(value, 41.0);
}

} // namespace

namespace {

// A client may connect and go as often as it likes, and each time would be two records: within a
// minute only a few of one address (and some more of all together) are kept, and one record
// counts the rest once the minute has passed. The test steps the interpreter's clock.
class ConnectionFloodTest : public NetServerTest
{
protected:
    void SetUp() override
    {
        NetServerTest::SetUp();
        server = bound();
        server->SetClock([this] { return now; });
    }
    // Before the plug-in goes.
    void TearDown() override
    {
        server.reset();
        NetServerTest::TearDown();
    }
    void comeAndGo(const std::string& address, int times)
    {
        for (int i = 0; i < times; ++i) {
            server->onServerConected(address, 9090, "Петров");
            server->onServerDisconected(address, 9090, "Петров");
        }
    }
    // The records' senders and messages, one "sender: message" each.
    std::vector<QString> seen() const
    {
        std::vector<QString> lines;
        for (const Record& r : records)
            lines.push_back(r.sender + ": " + r.message);
        return lines;
    }
    // The text of a record of left-out records, without the time its minute began.
    static QString withoutTime(const QString& message)
    {
        return QString(message).replace(QRegularExpression(QStringLiteral("\\d\\d:\\d\\d:\\d\\d")),
                                        QStringLiteral("hh:mm:ss"));
    }

    std::unique_ptr<ZMNetR5SrvInterpetator> server;
    ZMNetR5SrvInterpetator::Clock::time_point now{std::chrono::hours(1)};
};

const QString kConnected =
    QStringLiteral("Подключение клиента: Внешний IP-10.0.0.1 Оператор-Петров");
const QString kGone = QStringLiteral("Отключение клиента: Внешний IP-10.0.0.1 Оператор-Петров");

TEST_F(ConnectionFloodTest, OneAddressKeepsSixRecordsAMinuteAndOneRecordCountsTheRest)
{
    comeAndGo("10.0.0.1", 100);
    now += std::chrono::seconds(59);
    server->onServerConected("10.0.0.1", 9090, "Петров");
    EXPECT_EQ(seen(),
              (std::vector<QString>{kConnected, kGone, kConnected, kGone, kConnected, kGone}));
    // The minute has passed: the count of what it left out comes before the next record.
    now += std::chrono::seconds(1);
    server->onServerDisconected("10.0.0.1", 9090, "Петров");
    ASSERT_EQ(records.size(), 8u);
    EXPECT_EQ(records[6].category, QStringLiteral("system"));
    EXPECT_EQ(records[6].sender, zm_rtm::ClientsSender());
    EXPECT_EQ(withoutTime(records[6].message),
              QStringLiteral("195 records of R5 clients connecting or going left out in the "
                             "minute from hh:mm:ss (10.0.0.1: 195); a minute keeps at most 6 of "
                             "one address and 60 in all."));
    EXPECT_EQ(seen()[7], kGone);
    // A minute that left nothing out leaves no such record.
    now += std::chrono::minutes(5);
    comeAndGo("10.0.0.1", 1);
    EXPECT_EQ(records.size(), 10u);
    EXPECT_EQ(seen()[9], kGone);
}

TEST_F(ConnectionFloodTest, ManyAddressesKeepSixtyRecordsAMinuteAndTheCountNamesTheMost)
{
    for (int i = 1; i <= 70; ++i)
        server->onServerConected("10.0.0." + std::to_string(i), 9090, "Петров");
    for (int i = 0; i < 3; ++i)
        server->onServerConected("10.0.0.70", 9090, "Петров");
    EXPECT_EQ(records.size(), 60u);
    EXPECT_EQ(records.back().message, QStringLiteral("Внешний IP-10.0.0.60 Оператор-Петров"));
    now += std::chrono::minutes(2);
    server->onServerConected("10.0.0.1", 9090, "Петров");
    ASSERT_EQ(records.size(), 62u);
    EXPECT_EQ(withoutTime(records[60].message),
              QStringLiteral("13 records of R5 clients connecting or going left out in the "
                             "minute from hh:mm:ss (10.0.0.70: 4, 10.0.0.61: 1, 10.0.0.62: 1, "
                             "other addresses: 7); a minute keeps at most 6 of one address and "
                             "60 in all."));
}

// A client dropped after a refused read that stays away has gone: its disconnection is recorded
// once the time for its return has passed (at the next cycle, or when another client comes or
// goes), or at the stop; one back in time leaves no record.
TEST_F(ConnectionFloodTest, AClientDroppedAfterARefusedReadThatStaysAwayIsRecordedAsGone)
{
    variable<ZMCoreVariableElement>(10, dtLINT, 41.0)->setValueUnreliable(true);
    const struct
    {
        const char* what;
        int secondsAway;
        int end; // 0: a cycle begins, 1: another client comes, 2: the server stops
        bool gone;
    } cases[] = {
        {"back in time", 4, 0, false},
        {"away, then a cycle", 5, 0, true},
        {"away, then another client", 6, 1, true},
        {"at the stop", 1, 2, true}, // the last: the server stays stopped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        records.clear();
        double value = 0.0;
        EXPECT_FALSE(server->SaveDataOnServer(10, value, "10.0.0.1", 0));
        server->onServerDisconected("10.0.0.1", 9090, "Петров");
        EXPECT_TRUE(records.empty());
        now += std::chrono::seconds(c.secondsAway);
        if (c.end == 0)
            server->CycleBegan();
        else if (c.end == 1)
            server->onServerConected("10.0.0.2", 9090, "Сидоров");
        else
            server->Stop(0, 0);
        const std::vector<QString> lines = seen();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), kGone), c.gone ? 1 : 0) << records.size();
        if (!c.gone) {
            // Back in time: neither record, and the drop is not told later.
            server->onServerConected("10.0.0.1", 9090, "Петров");
            now += std::chrono::seconds(10);
            server->CycleBegan();
            EXPECT_TRUE(records.empty()) << records.size();
        }
        now += std::chrono::minutes(1);
    }
}

// The count is not left waiting for a client that may never come again.
TEST_F(ConnectionFloodTest, TheCountComesWithTheFirstReadOrTheStopAfterTheMinute)
{
    const struct
    {
        const char* what;
        int secondsAfter;
        bool stop; // else a read
        bool counted;
    } cases[] = {
        {"a read within the minute", 59, false, false},
        {"a read after it", 60, false, true},
        {"the stop within it", 1, true, true},
    };
    for (const auto& c : cases) {
        server.reset();
        server = bound();
        server->SetClock([this] { return now; });
        records.clear();
        comeAndGo("10.0.0.1", 5);
        now += std::chrono::seconds(c.secondsAfter);
        double value = 0.0;
        if (c.stop) {
            server->Start(0, 0);
            server->Stop(0, 0);
        } else {
            server->SaveDataOnServer(4711, value, "10.0.0.2", 0);
        }
        ASSERT_EQ(records.size(), c.counted ? 7u : 6u) << c.what;
        if (c.counted) {
            EXPECT_TRUE(records.back().message.startsWith(
                QStringLiteral("4 records of R5 clients connecting or going left out")))
                << c.what;
        }
        now += std::chrono::minutes(1);
    }
}

// The event log may still leave a record out (it is full of the station's own): that counts too.
TEST_F(ConnectionFloodTest, ARecordTheEventLogLeavesOutIsCounted)
{
    int offered = 0;
    zm_rtm::GetDriverServices().showClientConnectionRecord = [&](const QString& message,
                                                                 const QString& sender) {
        // The station's own records went meanwhile: the count has room.
        if (sender != zm_rtm::ClientsSender() && ++offered > 2)
            return false;
        records.push_back({QStringLiteral("system"), message, QString(), sender});
        return true;
    };
    comeAndGo("10.0.0.1", 5);
    EXPECT_EQ(offered, 6);
    EXPECT_EQ(seen(), (std::vector<QString>{kConnected, kGone}));
    now += std::chrono::minutes(1);
    server->Stop(0, 0);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(records[2].message.startsWith(
        QStringLiteral("8 records of R5 clients connecting or going left out")));
}

// A claimed name (and a command's text) is whatever the client sent: its records hold it without
// control characters, cut to a bound.
TEST_F(ConnectionFloodTest, ClaimedNamesAndCommandTextsAreRecordedCleaned)
{
    const struct
    {
        const char* what;
        std::string claimed;
        QString recorded;
    } cases[] = {
        {"escape sequences", "\x1b[2J\x1b[31mroot\x1b[0m", QStringLiteral("?[2J?[31mroot?[0m")},
        {"a forged record", "x\r\nВнешний IP-10.0.0.9 Оператор-admin",
         QStringLiteral("x??Внешний IP-10.0.0.9 Оператор-admin")},
        {"C1 controls and DEL",
         "a\xc2\x85"
         "b\x7f"
         "c\xc2\x9b",
         QStringLiteral("a?b?c?")},
        {"bytes that are no UTF-8", "\xff\xfeok", QStringLiteral("??ok")},
        {"a name of 128 letters", std::string(128, 'N'), QString(64, QLatin1Char('N')) + "..."},
        {"a name of 64 letters", std::string(64, 'N'), QString(64, QLatin1Char('N'))},
        {"a name in Cyrillic", "Иванов Иван", QStringLiteral("Иванов Иван")},
    };
    for (const auto& c : cases) {
        records.clear();
        now += std::chrono::minutes(1);
        server->onServerConected("10.0.0.1", 9090, c.claimed);
        server->ShowMessage(QStringLiteral("command"), QStringLiteral("Open\x1b[2K\r\nvalve"),
                            false, c.claimed);
        ASSERT_EQ(records.size(), 2u) << c.what;
        EXPECT_EQ(records[0].message, "Внешний IP-10.0.0.1 Оператор-" + c.recorded) << c.what;
        EXPECT_EQ(records[1].user, c.recorded) << c.what;
        EXPECT_EQ(records[1].message, QStringLiteral("Open?[2K??valve")) << c.what;
    }
}

} // namespace

namespace {

// A client may write as often as it likes: the first write of a client to an element in a minute
// is recorded at once, the rest summed up in one record when the client pauses or the minute has
// passed (or the server stops), and first writes and refusals are bounded per address and minute
// like connections.
const QRegularExpression kSum(
    QStringLiteral("^R5 write from 127\\.0\\.0\\.1, claimed user \"observer\": \"Setpoint\" \\(id "
                   "10\\) set (\\d+) more times from \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d to "
                   "\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d, first to (-?\\d+), last to (-?\\d+)\\.$"));
const QString kFirst = QStringLiteral(
    "R5 write from 127.0.0.1, claimed user \"observer\": \"Setpoint\" (id 10) set to %1.");

TEST_F(ConnectionFloodTest, RepeatedWritesOfOneClientToOneElementAreSummedUpInOneRecord)
{
    variable<ZMCoreVariableElement>(10, dtLINT, 0.0)->SetName(QStringLiteral("Setpoint"));
    // A client that never pauses: 10,000 writes over the minute, read back all the while.
    double value = 0.0;
    for (int i = 0; i < 10000; ++i) {
        server->onServerWrite("127.0.0.1", "observer", 10, i, true);
        server->SaveDataOnServer(10, value, "127.0.0.1", 0);
        now += std::chrono::milliseconds(6);
    }
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, kFirst.arg(0));
    server->SaveDataOnServer(10, value, "127.0.0.1", 0);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].category, QStringLiteral("command"));
    EXPECT_EQ(records[1].user, QStringLiteral("observer"));
    EXPECT_EQ(records[1].sender, ZMNetR5SrvInterpetator::RemoteCommandSender());
    const QRegularExpressionMatch sum = kSum.match(records[1].message);
    ASSERT_TRUE(sum.hasMatch()) << records[1].message.toStdString();
    EXPECT_EQ(sum.captured(1), QStringLiteral("9999"));
    EXPECT_EQ(sum.captured(2), QStringLiteral("1"));
    EXPECT_EQ(sum.captured(3), QStringLiteral("9999"));
    // The next minute begins anew, and the stop tells its sum at once.
    for (int i : {-5, 6, -7})
        server->onServerWrite("127.0.0.1", "observer", 10, i, true);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].message, kFirst.arg(-5));
    server->Start(0, 0);
    server->Stop(0, 0);
    ASSERT_EQ(records.size(), 4u);
    const QRegularExpressionMatch last = kSum.match(records[3].message);
    ASSERT_TRUE(last.hasMatch()) << records[3].message.toStdString();
    EXPECT_EQ(last.captured(1) + last.captured(2) + last.captured(3), QStringLiteral("26-7"));
}

// The sum of a client that pauses is told at the pause, at the station's own cycle where no client
// looks after it: a station killed before the minute ends keeps the operator's last commands.
TEST_F(ConnectionFloodTest, TheSumOfAClientThatPausesIsToldAtThePause)
{
    variable<ZMCoreVariableElement>(10, dtLINT, 0.0)->SetName(QStringLiteral("Setpoint"));
    for (int i : {3, 4, 5}) {
        server->onServerWrite("127.0.0.1", "observer", 10, i, true);
        now += std::chrono::milliseconds(100);
    }
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, kFirst.arg(3));
    now += ZMR5WriteRecords::kQuiet - std::chrono::milliseconds(101);
    server->CycleBegan();
    EXPECT_EQ(records.size(), 1u);
    now += std::chrono::milliseconds(1);
    server->CycleBegan();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].category, QStringLiteral("command"));
    EXPECT_EQ(records[1].user, QStringLiteral("observer"));
    const QRegularExpressionMatch sum = kSum.match(records[1].message);
    ASSERT_TRUE(sum.hasMatch()) << records[1].message.toStdString();
    EXPECT_EQ(sum.captured(1) + sum.captured(2) + sum.captured(3), QStringLiteral("245"));
    // Writes after the pause, in the same minute, are summed anew without a first record.
    server->onServerWrite("127.0.0.1", "observer", 10, 6, true);
    EXPECT_EQ(records.size(), 2u);
    now += ZMR5WriteRecords::kQuiet;
    double value = 0.0;
    server->SaveDataOnServer(10, value, "127.0.0.1", 0);
    ASSERT_EQ(records.size(), 3u);
    const QRegularExpressionMatch again = kSum.match(records[2].message);
    ASSERT_TRUE(again.hasMatch()) << records[2].message.toStdString();
    EXPECT_EQ(again.captured(1) + again.captured(2) + again.captured(3), QStringLiteral("166"));
}

// The sums told at a pause share the bounds of the first writes: a client that writes many
// elements and pauses again and again cannot fill the log with them; a sum without room waits
// for the minute's end.
TEST_F(ConnectionFloodTest, SumsToldAtAPauseAreBoundedWithTheFirstWrites)
{
    for (long id = 100; id < 120; ++id)
        variable<ZMCoreVariableElement>(id, dtLINT, 0.0);
    for (int value : {1, 2}) {
        for (long id = 100; id < 120; ++id)
            server->onServerWrite("10.0.0.1", "a", id, value, true);
    }
    ASSERT_EQ(records.size(), 20u);
    now += ZMR5WriteRecords::kQuiet;
    server->CycleBegan();
    // Thirty a minute for the address: ten of the twenty sums now.
    ASSERT_EQ(records.size(), 30u);
    for (int i = 0; i < 5; ++i) {
        for (long id = 100; id < 120; ++id)
            server->onServerWrite("10.0.0.1", "a", id, 3 + i, true);
        now += ZMR5WriteRecords::kQuiet;
        server->CycleBegan();
    }
    EXPECT_EQ(records.size(), 30u);
    now += std::chrono::minutes(1);
    server->CycleBegan();
    // Every element's sum at the minute's end, and no record left out.
    ASSERT_EQ(records.size(), 50u);
    for (std::size_t i = 20; i < records.size(); ++i)
        EXPECT_TRUE(records[i].message.contains(QStringLiteral(" more times from "))) << i;
}

TEST_F(ConnectionFloodTest, FirstWritesAndRefusalsAreBoundedPerAddressAndMinuteTheRestCounted)
{
    for (long id = 100; id < 140; ++id)
        variable<ZMCoreVariableElement>(id, dtLINT, 0.0);
    for (const char* address : {"10.0.0.1", "10.0.0.2"}) {
        for (long id = 100; id < 140; ++id)
            server->onServerWrite(address, "a", id, 1.0, true);
    }
    // Past the bounds: a refused write, and further writes of a client left out.
    server->onServerWrite("10.0.0.3", "c", 4711, 1.0, false);
    server->onServerWrite("10.0.0.1", "a", 139, 2.0, true);
    server->onServerWrite("10.0.0.1", "b", 100, 2.0, true);
    ASSERT_EQ(records.size(), 60u);
    EXPECT_EQ(std::count_if(
                  records.begin(), records.end(),
                  [](const Record& r) { return r.message.contains(QStringLiteral("10.0.0.1")); }),
              30);
    now += std::chrono::minutes(1);
    server->Stop(0, 0);
    ASSERT_EQ(records.size(), 61u);
    EXPECT_EQ(records[60].category, QStringLiteral("system"));
    EXPECT_EQ(records[60].sender, zm_rtm::ClientsSender());
    EXPECT_EQ(withoutTime(records[60].message),
              QStringLiteral("23 records of R5 clients' writes left out in the minute from "
                             "hh:mm:ss (10.0.0.1: 12, 10.0.0.2: 10, 10.0.0.3: 1); a minute keeps "
                             "at most 30 of one address and 60 in all."));
}

// What the plug-in tells once of an address (turned away by the allow-list, or given a place
// another address held) is recorded with what to do, within the bounds of the connection records.
TEST_F(ConnectionFloodTest, WhatThePlugInTellsOfAnAddressIsRecordedWithinTheConnectionBounds)
{
    const struct
    {
        const char* what;
        std::function<void(ZMNetR5SrvInterpetator&)> tell;
        QString record;
    } cases[] = {
        {"turned away", [](ZMNetR5SrvInterpetator& s) { s.onServerRefused("10.0.0.9"); },
         QStringLiteral("R5 clients: R5 connection from 10.0.0.9 refused: the address is not on "
                        "the allow-list.")},
        {"room made",
         [](ZMNetR5SrvInterpetator& s) { s.onServerRoomMade("10.0.0.2", 16, "10.0.0.9"); },
         QStringLiteral("R5 clients: R5 server full: a connection of 10.0.0.2, which held 16 "
                        "places, was closed so that 10.0.0.9 gets one (told once for 10.0.0.9). "
                        "Let 10.0.0.2 open fewer connections, or take it off the allow-list, so "
                        "that other stations are not kept waiting.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        records.clear();
        now += std::chrono::minutes(5);
        c.tell(*server);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].category, QStringLiteral("system"));
        EXPECT_EQ(seen()[0], c.record);
        comeAndGo("10.0.0.9", 3);
        EXPECT_EQ(records.size(), 6u);
        now += std::chrono::minutes(1);
        server->onServerConected("10.0.0.1", 9090, "Петров");
        ASSERT_EQ(records.size(), 8u);
        EXPECT_TRUE(records[6].message.startsWith(
            QStringLiteral("1 records of R5 clients connecting or going left out")));
    }
}

QStringList* g_pPrinted = nullptr;

void collectPrinted(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (g_pPrinted)
        *g_pPrinted << text;
}

// A port another program holds is told once where the operator looks (the event log, the status
// bar) and on standard error, and so is its opening; a notice still standing goes with the run.
TEST_F(NetServerTest, APortThatDoesNotOpenIsToldOnceAndSoIsItsOpening)
{
    QStringList printed;
    g_pPrinted = &printed;
    const QtMessageHandler previous = qInstallMessageHandler(collectPrinted);
    const auto restore = qScopeGuard([previous] {
        qInstallMessageHandler(previous);
        g_pPrinted = nullptr;
    });
    auto server = bound();
    const QString part = QStringLiteral("R5 server, port 9191");
    auto notice = [&part] { return ZMRuntimeHealth::instance().Notices().value(part); };
    const QString closed = QStringLiteral(
        "The R5 server cannot open port 9191 (bind: Address already in use): no other station "
        "reaches this one. Stop the program that holds the port, or give this station's server "
        "another port in the development environment; the port is tried again every second.");
    const QString open =
        QStringLiteral("The R5 server listens on port 9191 now: other stations reach this one.");
    for (int i = 0; i < 2; ++i)
        server->onServerPort(9191, false, "bind: Address already in use");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].category, QStringLiteral("malfunction"));
    EXPECT_EQ(records[0].sender, QStringLiteral("R5 server"));
    EXPECT_EQ(records[0].message, closed);
    EXPECT_EQ(notice(), QStringLiteral("cannot be opened (bind: Address already in use); tried "
                                       "again"));
    for (int i = 0; i < 2; ++i)
        server->onServerPort(9191, true, std::string());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].category, QStringLiteral("normal"));
    EXPECT_EQ(records[1].message, open);
    EXPECT_TRUE(notice().isEmpty());
    EXPECT_EQ(printed, (QStringList{closed, open}));

    server->onServerPort(9191, false, std::string(500, 'x'));
    EXPECT_EQ(
        notice(),
        QStringLiteral("cannot be opened (%1); tried again").arg(QString(200, QLatin1Char('x'))));
    server->Start(0, 0);
    server->Stop(0, 0);
    EXPECT_TRUE(notice().isEmpty());
}

// Another station's server, or any other program, listening on the port: the record names its
// process, so the operator knows which program to stop.
TEST_F(NetServerTest, APortAnotherProcessHoldsIsToldWithThatProcess)
{
    const unsigned short port = zm_test::FreeLoopbackPort();
    QProcess holder;
    holder.start(QStringLiteral("socat"),
                 {QStringLiteral("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr").arg(port),
                  QStringLiteral("STDOUT")});
    ASSERT_TRUE(holder.waitForStarted(zm_test::Scaled(30000)));
    const auto stop = qScopeGuard([&holder] {
        holder.kill();
        holder.waitForFinished(zm_test::Scaled(30000));
    });
    const QString held = QStringLiteral(", held by process %1 (socat): ").arg(holder.processId());
    auto server = bound();
    QElapsedTimer clock;
    clock.start();
    // Until socat is seen listening: its start may take a moment on a loaded machine; each try
    // the port opens again, so the next failure is told anew.
    while (records.empty() && clock.elapsed() < 30000) {
        server->onServerPort(port, false, "bind: Address already in use");
        if (!records.empty() && !records[0].message.contains(held)) {
            records.clear();
            server->onServerPort(port, true, std::string());
            records.clear();
            QThread::msleep(20);
        }
    }
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].message.startsWith(
        QStringLiteral("The R5 server cannot open port %1 (bind: Address already in use)")
            .arg(port) +
        held))
        << records[0].message.toStdString();
}

} // namespace
