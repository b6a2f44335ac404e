// The fire-alarm blocks at run time against a control panel played by a libmodbus slave on
// 127.0.0.1: the Modbus TCP master reads the device's state word into its register, the FBD
// program runs through the real FBD interpreter library, which finds the block library in the
// program folder and hands its host to the blocks; a block reads the register named by its
// special id, shows the state on its outputs, and its command reaches the slave's register once
// through the driver's write stage; an annunciator on an output number no controller has sends
// nothing at all; the addressable annunciator block lights its screen element whenever it shows
// itself on; what a block shows of a device that stopped answering is unreliable, and a command
// that may rest on an unreliable value is held until the values are reliable again; a block
// bound to no element works on its own value.

#include "core/base/zm_core_operator_log.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_variable_element.h"
#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/plugins/dezedo_a/zm_dezedo_a_library_copies.h"
#include "tests/zm_fbd_intrpr/zm_fbd_intrpr_test_blocks.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/graphics_items/zm_dezedo_a_graphics_items_rtm.h"
#include "zm_common/process/zm_trouble_hold.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cmath>

#include <dlfcn.h>

#include <iterator>
#include <map>

using namespace zm_test;

namespace {

using T = ZMElementType;
using LT = CZMLinkType;

constexpr int kStateAddress = 7;
// The addressable light annunciator's element type in the fire-alarm library.
constexpr int kAddressableAnnunciator = 22;

class FireBlocksAtRunTime : public DriverTest
{
protected:
    using ModbusRegister = ZMCoreDriverModbusRegisterElement;

    void SetUp() override
    {
        // The master's client waits for its replies in an event loop.
        static int argc = 1;
        static char name[] = "tst_zm_dezedo_a_fbd_runtime";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        DriverTest::SetUp();
        CZMFBDsList::ReleaseLibsDescriptionList();
        CZMFBDsList::SetProgramDirPath(ZM_PROGRAM_DIR);
        modbus = dlopen(ZM_PROGRAM_DIR "/libzm_modbus_clnt.so", RTLD_NOW);
        ASSERT_NE(modbus, nullptr) << dlerror();
        interpreter = dlopen(ZM_PROGRAM_DIR "/libzm_fbd_intrpr.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(interpreter, nullptr) << dlerror();

        driver = addRoot(
            new ZMCoreDriverModbusTCPElement(nullptr, T::Modbus, 1, QStringLiteral("PPKP")));
        driver->m_hModuleDll = modbus;
        ZMDriverModbusTCPSettings& s = driver->GetSettings();
        s.setIPAddress1(QStringLiteral("127.0.0.1"));
        s.setPort1(slave.port());
        s.setIPAddress2(QStringLiteral("127.0.0.1"));
        s.setPort2(slave.port());
        s.setPollSycle(0);
        // The device's register: its state word, and the command written into it.
        reg = addTag<ZMCoreDriverModbusRegisterElement>(driver, T::Modbus_Register, 10,
                                                        QStringLiteral("IP 1.5"), 2, 0);
        reg->GetSettings().setRegisterType(QStringLiteral("HOLDING REGISTERS"));
        reg->GetSettings().setRegisterAddress(kStateAddress);
    }
    void TearDown() override
    {
        runStage(ZMStageStop);
        zm_core::SetOperatorLog({});
        DriverTest::TearDown();
        CZMFBDsList::ReleaseLibsDescriptionList();
        if (interpreter)
            dlclose(interpreter);
        if (modbus)
            dlclose(modbus);
    }

    template <class Element> Element* make(T type, ZMCoreBaseElement* parent)
    {
        auto* element = dynamic_cast<Element*>(
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, -1, QString()));
        EXPECT_NE(element, nullptr);
        parent->Add(element);
        return element;
    }

    // A smoke detector block on the register, its "Сброс" input fed by the program variable
    // "reset", its "Норма" and "Пожар" outputs by "normal" and "fire".
    void newProgram()
    {
        program =
            dynamic_cast<ZMCoreProgramFBDElement*>(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
                nullptr, T::Program_FBD, -1, QString()));
        ASSERT_NE(program, nullptr);
        addRoot(program);
        program->SetName(QStringLiteral("F"));
        program->m_hModuleDll = interpreter;
    }
    void detectorProgram()
    {
        ASSERT_NO_FATAL_FAILURE(newProgram());
        reset = variable("reset", tdIN);
        normal = variable("normal", tdOUT);
        fire = variable("fire", tdOUT);
        make<ZMCoreProgramFBD_Element_Register>(T::Register, program)->m_Settings =
            zm_fbd_test::Register("reset", tdIN, dtUINT);
        make<ZMCoreProgramFBD_Element_Register>(T::Register, program)->m_Settings =
            zm_fbd_test::Register("normal", tdOUT, dtUINT);
        make<ZMCoreProgramFBD_Element_Register>(T::Register, program)->m_Settings =
            zm_fbd_test::Register("fire", tdOUT, dtUINT);

        Zm::CZMFBDSettings record = zm_fbd_test::Block("IP", 1, 5, 12, "zmdezedo_a_fbd.dll");
        record.special_id = QStringList{QString::number(reg->GetID())};
        auto* block = make<ZMCoreProgramFBD_Element_FBD>(T::FBD, program);
        block->SetFBDSettings(record);
        for (int i = 0; i < 5; ++i)
            block->SetEntryInSettings(i == 2
                                          ? zm_fbd_test::Pin(tdIN, LT::RegisterIn, 0, 0, 0, dtUINT)
                                          : zm_fbd_test::Pin(tdIN, LT::Constant, 0, 0, 0, dtUINT));
        for (int i = 0; i < 12; ++i)
            block->SetEntryOutSettings(
                i == 1   ? zm_fbd_test::Pin(tdOUT, LT::RegisterOut, 1, 0, 0, dtUINT)
                : i == 2 ? zm_fbd_test::Pin(tdOUT, LT::RegisterOut, 2, 0, 0, dtUINT)
                         : zm_fbd_test::Pin(tdOUT, LT::NoLink, 0, 0, 0, dtUINT));
    }
    // A light annunciator block on controller output notifier, with its controller's command
    // register and the register of its outputs' states; "Включить" fed by the variable "on".
    void addAnnunciator(int notifier, ZMCoreBaseElement* command, ZMCoreBaseElement* states)
    {
        Zm::CZMFBDSettings record =
            zm_fbd_test::Block("Annunciator", 15, 4, 4, "zmdezedo_a_fbd.dll");
        record.special_id =
            QStringList{QString::number(command->GetID()), QString::number(states->GetID())};
        record.notifier_number = notifier;
        auto* block = make<ZMCoreProgramFBD_Element_FBD>(T::FBD, program);
        block->SetFBDSettings(record);
        for (int i = 0; i < 4; ++i)
            block->SetEntryInSettings(i == 2
                                          ? zm_fbd_test::Pin(tdIN, LT::RegisterIn, 0, 0, 0, dtUINT)
                                          : zm_fbd_test::Pin(tdIN, LT::Constant, 0, 0, 0, dtUINT));
        for (int i = 0; i < 4; ++i)
            block->SetEntryOutSettings(zm_fbd_test::Pin(tdOUT, LT::NoLink, 0, 0, 0, dtUINT));
    }
    ModbusRegister* holdingRegister(long id, int address)
    {
        auto* tag = addTag<ModbusRegister>(driver, T::Modbus_Register, id,
                                           QStringLiteral("R %1").arg(address), 2, 0);
        tag->GetSettings().setRegisterType(QStringLiteral("HOLDING REGISTERS"));
        tag->GetSettings().setRegisterAddress(address);
        return tag;
    }
    ZMCoreProgramFBDElement_Variable* variable(const char* name, CZMDirection direction)
    {
        auto* v = make<ZMCoreProgramFBDElement_Variable>(T::Program_FBD_Variable, program);
        v->SetName(QString::fromLatin1(name));
        v->GetSettings().setVariableName(QString::fromLatin1(name));
        v->GetSettings().setDirection(direction);
        v->GetSettings().setDimension(dtUINT);
        return v;
    }
    static void store(IZMCoreDatableElement& element, double value)
    {
        CZMData data;
        element.getData(data, true);
        data = CZMData(dtUINT, zmdtValue, value);
        element.setData(data, true, true, true);
    }

    // One cycle: the drivers read, the program runs, the drivers write.
    void runCycle()
    {
        runStage(ZMStageDriversRead);
        runStage(ZMStageProgramsRead);
        runStage(ZMStageDriversWrite);
    }
    bool cycleUntil(const std::function<bool()>& condition)
    {
        return ZMModbusTestSlave::waitFor([&] {
            runCycle();
            return condition();
        });
    }
    // The values the master wrote into the register at address.
    std::vector<std::uint16_t> commandsWritten(int address = kStateAddress)
    {
        std::vector<std::uint16_t> values;
        for (const ZMModbusTestSlave::Request& r : slave.requests())
            if ((r.function == 6 || r.function == 16) && r.address == address)
                values.insert(values.end(), r.values.begin(), r.values.end());
        return values;
    }

    // A project variable, this station's own value until a test makes it unreliable.
    ZMCoreVariableElement* projectVariable(long id)
    {
        auto* element = addRoot(
            new ZMCoreVariableElement(nullptr, T::Channel, id, QStringLiteral("V %1").arg(id)));
        element->GetSettings().setDimension(dtLREAL);
        return element;
    }
    // A loop block (class 14) reading the element deviceId as its state word; input pins and
    // output pins as given, the others unlinked.
    void addLoop(long deviceId, std::map<int, Zm::CZMEntrySettings> inputs,
                 std::map<int, Zm::CZMEntrySettings> outputs)
    {
        addLoop(QStringList{QString::number(deviceId)}, std::move(inputs), std::move(outputs));
    }
    void addLoop(const QStringList& ids, std::map<int, Zm::CZMEntrySettings> inputs,
                 std::map<int, Zm::CZMEntrySettings> outputs)
    {
        Zm::CZMFBDSettings record = zm_fbd_test::Block("Loop", 14, 5, 11, "zmdezedo_a_fbd.dll");
        record.special_id = ids;
        auto* block = make<ZMCoreProgramFBD_Element_FBD>(T::FBD, program);
        block->SetFBDSettings(record);
        for (int i = 0; i < 5; ++i)
            block->SetEntryInSettings(inputs.count(i)
                                          ? inputs[i]
                                          : zm_fbd_test::Pin(tdIN, LT::Constant, 0, 0, 0, dtUINT));
        for (int i = 0; i < 11; ++i)
            block->SetEntryOutSettings(outputs.count(i)
                                           ? outputs[i]
                                           : zm_fbd_test::Pin(tdOUT, LT::NoLink, 0, 0, 0, dtUINT));
    }
    static void linkFrom(ZMCoreProgramFBDElement_Variable* to, ZMCoreBaseElement* from)
    {
        to->AddLink(from->GetID(), ZMLinkType::property, tdIN, dtLREAL, false, QString(), QString(),
                    true);
    }
    // What reaches the operator's event log from now to the end of the test, as "category: text".
    const QStringList& operatorLog()
    {
        zm_core::SetOperatorLog([this](const QString& category, const QString& text,
                                       const QString&) { m_log << category + ": " + text; });
        return m_log;
    }
    // A program variable of the program being built, with its register (the n-th made).
    ZMCoreProgramFBDElement_Variable* programVariable(const char* name, CZMDirection direction)
    {
        ZMCoreProgramFBDElement_Variable* v = variable(name, direction);
        make<ZMCoreProgramFBD_Element_Register>(T::Register, program)->m_Settings =
            zm_fbd_test::Register(name, direction, dtUINT);
        return v;
    }

    QStringList m_log;
    ZMModbusTestSlave slave;
    void* modbus = nullptr;
    void* interpreter = nullptr;
    ZMCoreDriverModbusTCPElement* driver = nullptr;
    ZMCoreDriverModbusRegisterElement* reg = nullptr;
    ZMCoreProgramFBDElement* program = nullptr;
    ZMCoreProgramFBDElement_Variable* reset = nullptr;
    ZMCoreProgramFBDElement_Variable* normal = nullptr;
    ZMCoreProgramFBDElement_Variable* fire = nullptr;
};

TEST_F(FireBlocksAtRunTime, ADetectorBlockFollowsThePanelAndCommandsIt)
{
    slave.setHolding(kStateAddress, 0x0042); // fire, on line
    detectorProgram();
    startRun();
    const bool shown = cycleUntil([&] { return valueOf(fire) == 1; });
    ASSERT_TRUE(shown) << "register " << valueOf(reg) << " normal " << valueOf(normal)
                       << " requests " << slave.requests().size();
    EXPECT_EQ(valueOf(normal), 0);
    EXPECT_TRUE(commandsWritten().empty());

    slave.setHolding(kStateAddress, 0x0041); // normal, on line
    ASSERT_TRUE(cycleUntil([&] { return valueOf(normal) == 1; }));
    EXPECT_EQ(valueOf(fire), 0);

    // "Сброс" held: the code 3 reaches the panel's register once.
    store(*reset, 1);
    ASSERT_TRUE(cycleUntil([&] { return !commandsWritten().empty(); }));
    for (int i = 0; i < 5; ++i)
        runCycle();
    EXPECT_EQ(commandsWritten(), std::vector<std::uint16_t>{3});
    EXPECT_EQ(slave.holding(kStateAddress), 3);
}

// Annunciators on one controller's outputs, one per output number: "Включить" sends the code
// of outputs 1 to 4 once, and for an output number no controller has nothing reaches the
// command register, not even its own value written back.
TEST_F(FireBlocksAtRunTime, AnAnnunciatorCommandsOnlyAControllerOutputItHas)
{
    struct Case
    {
        int notifier;
        std::vector<std::uint16_t> written;
    };
    const Case cases[] = {{1, {21889}}, {2, {22017}}, {3, {22145}}, {4, {22273}},
                          {0, {}},      {5, {}},      {-1, {}}};
    ASSERT_NO_FATAL_FAILURE(newProgram());
    ZMCoreProgramFBDElement_Variable* on = variable("on", tdIN);
    make<ZMCoreProgramFBD_Element_Register>(T::Register, program)->m_Settings =
        zm_fbd_test::Register("on", tdIN, dtUINT);
    std::vector<ModbusRegister*> commands;
    std::vector<ModbusRegister*> states;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const int address = 20 + 2 * int(k);
        slave.setHolding(address, 0x5582);
        slave.setHolding(address + 1, 0x0049);
        commands.push_back(holdingRegister(20 + 2 * long(k), address));
        states.push_back(holdingRegister(21 + 2 * long(k), address + 1));
        addAnnunciator(cases[k].notifier, commands.back(), states.back());
    }
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return valueOf(states.back()) == 0x0049; }));

    store(*on, 1);
    ASSERT_TRUE(cycleUntil([&] { return !commandsWritten(26).empty(); }));
    for (int i = 0; i < 5; ++i)
        runCycle();
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(testing::Message() << "output " << cases[k].notifier);
        EXPECT_EQ(commandsWritten(20 + 2 * int(k)), cases[k].written);
        // What the runtime put into the register to be written: the code, or nothing.
        CZMData output;
        commands[k]->getData(output, false);
        EXPECT_EQ(zm_values::ToNumber(output), cases[k].written.empty() ? 0 : cases[k].written[0]);
    }
}

// The addressable light annunciator block on a screen's annunciator element, through the
// runtime's program hook: any "Включить" alone lights the element, as the block's "Включен"
// says; "Выключить" alone puts it out, but not while it comes from an unreliable value.
TEST_F(FireBlocksAtRunTime, AnAddressableAnnunciatorLightsWheneverTheBlockSaysItIsOn)
{
    ASSERT_NO_FATAL_FAILURE(newProgram());
    ZMCoreProgramFBDElement_Variable* on = variable("on", tdIN);
    ZMCoreProgramFBDElement_Variable* off = variable("off", tdIN);
    ZMCoreProgramFBDElement_Variable* shown = variable("shown", tdOUT);
    for (const auto& [name, direction] : {std::pair{"on", tdIN}, {"off", tdIN}, {"shown", tdOUT}})
        make<ZMCoreProgramFBD_Element_Register>(T::Register, program)->m_Settings =
            zm_fbd_test::Register(name, direction, dtUINT);
    // "Выключить" follows a project variable.
    ZMCoreVariableElement* offSource = projectVariable(42);
    linkFrom(off, offSource);
    // The screen's element, made as the runtime's project reader makes it.
    auto* element = addRoot(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        nullptr, T::Screen_Graphics_Item, 801, QStringLiteral("Annunciator"),
        kAddressableAnnunciator, QString::fromLatin1(ZMScreenElementTypeIds::kFireAlarmLibraryName),
        false));
    auto* annunciator =
        dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMNotifierDetectorSettings>*>(element);
    ASSERT_NE(annunciator, nullptr);

    Zm::CZMFBDSettings record = zm_fbd_test::Block("Notifier", 19, 4, 4, "zmdezedo_a_fbd.dll");
    record.special_id = QStringList{QStringLiteral("801")};
    auto* block = make<ZMCoreProgramFBD_Element_FBD>(T::FBD, program);
    block->SetFBDSettings(record);
    block->SetEntryInSettings(zm_fbd_test::Pin(tdIN, LT::Constant, 0, 0, 0, dtUINT));
    block->SetEntryInSettings(zm_fbd_test::Pin(tdIN, LT::RegisterIn, 0, 0, 0, dtUINT));
    block->SetEntryInSettings(zm_fbd_test::Pin(tdIN, LT::RegisterIn, 1, 0, 0, dtUINT));
    block->SetEntryOutSettings(zm_fbd_test::Pin(tdOUT, LT::RegisterOut, 2, 0, 0, dtUINT));
    startRun();

    struct Case
    {
        double on, off;
        int shownByBlock;
        int word;
    };
    const Case cases[] = {{1, 0, 1, 0x42}, {0, 1, 0, 0x41}, {2, 0, 1, 0x42},     {0, 1, 0, 0x41},
                          {3, 0, 1, 0x42}, {0, 1, 0, 0x41}, {0xFFFF, 0, 1, 0x42}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Включить " << c.on << ", Выключить " << c.off);
        store(*on, c.on);
        store(*offSource, c.off);
        runStage(ZMStageProgramsRead);
        EXPECT_EQ(valueOf(shown), c.shownByBlock);
        EXPECT_EQ(annunciator->GetSettings().Value(), c.word);
        const bool lit = zm_fire_alarm_rtm::AnnunciatorColours(true, annunciator->GetSettings(),
                                                               kAddressableAnnunciator)
                             .fill != zm_fire_alarm_paint::kNormalColours.fill;
        EXPECT_EQ(lit, c.shownByBlock == 1) << "the screen shows what the block says";
    }

    store(*on, 0);
    store(*offSource, 1);
    offSource->setValueUnreliable(true);
    runStage(ZMStageProgramsRead);
    EXPECT_EQ(annunciator->GetSettings().Value(), 0x42) << "held while unreliable";
    offSource->setValueUnreliable(false);
    runStage(ZMStageProgramsRead);
    EXPECT_EQ(annunciator->GetSettings().Value(), 0x41);
}

// What a loop block shows of a device that stopped answering is no current state: the program's
// outputs it feeds turn unreliable with the register and good again with it.
TEST_F(FireBlocksAtRunTime, WhatABlockShowsOfADeviceThatStoppedAnsweringIsUnreliable)
{
    using SetIntervals = void(int, int, int);
    auto* setIntervals = reinterpret_cast<SetIntervals*>(dlsym(modbus, "SetIntervals"));
    ASSERT_NE(setIntervals, nullptr);
    setIntervals(10000, 50, 300);            // a refused block is asked again after 50 ms
    slave.setHolding(kStateAddress, 0x0201); // normal, switched off
    ASSERT_NO_FATAL_FAILURE(newProgram());
    ZMCoreProgramFBDElement_Variable* norm = programVariable("norm", tdOUT);
    addLoop(reg->GetID(), {}, {{0, zm_fbd_test::Pin(tdOUT, LT::RegisterOut, 0, 0, 0, dtUINT)}});
    startRun();
    const bool good = cycleUntil([&] { return valueOf(norm) == 1 && !norm->valueUnreliable(); });
    // Back to the runtime's pace for the drivers later tests make.
    setIntervals(10000, 10000, int(ZMTroubleHold::kHold.count()));
    ASSERT_TRUE(good);

    slave.refuse(3, kStateAddress);
    ASSERT_TRUE(cycleUntil([&] { return reg->valueUnreliable(); }));
    runCycle();
    EXPECT_EQ(valueOf(norm), 1) << "the last state stays shown";
    EXPECT_TRUE(norm->valueUnreliable());

    slave.unrefuse(3, kStateAddress);
    EXPECT_TRUE(cycleUntil([&] { return !norm->valueUnreliable(); }));
    EXPECT_FALSE(reg->valueUnreliable());
}

// A command the program may have made from an unreliable value never reaches the device: neither
// one from a linked input nor one from the state of a device another block read unreliable. The
// operator's log says why; given anew once the value is reliable, it is written once.
TEST_F(FireBlocksAtRunTime, ACommandMadeFromAnUnreliableValueIsNeverWritten)
{
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; });
    struct Case
    {
        const char* name;
        double on; // the source's value that gives "Заблокировать"
        const char* why;
    };
    const Case cases[] = {
        {"input", 1, "the program's input \"block\" is unreliable"},
        {"device", 0x10, "a device value a block read before it in this run is unreliable"}};
    // The first program's input "block" takes a project variable; the second's first block reads
    // a project variable as its device's state word and its "КЗ по Выходу" (bit 4) feeds the
    // "Заблокировать" of a second block on the register at address 8.
    ZMCoreVariableElement* sources[2] = {projectVariable(40), projectVariable(41)};
    ModbusRegister* targets[2] = {reg, holdingRegister(11, 8)};
    ASSERT_NO_FATAL_FAILURE(newProgram());
    ZMCoreProgramFBDElement_Variable* block = programVariable("block", tdIN);
    block->AddLink(sources[0]->GetID(), ZMLinkType::property, tdIN, dtLREAL, false, QString(),
                   QString(), true);
    addLoop(reg->GetID(), {{3, zm_fbd_test::Pin(tdIN, LT::RegisterIn, 0, 0, 0, dtUINT)}}, {});
    ASSERT_NO_FATAL_FAILURE(newProgram());
    addLoop(sources[1]->GetID(), {}, {});
    addLoop(targets[1]->GetID(), {{3, zm_fbd_test::Pin(tdIN, LT::FBDOut, 0, 4, 0, dtUINT)}}, {});
    slave.setHolding(kStateAddress, 0x0001);
    slave.setHolding(8, 0x0001);
    startRun();
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(cases[k].name);
        const int address = k == 0 ? kStateAddress : 8;
        ASSERT_TRUE(cycleUntil([&] { return valueOf(targets[k]) == 1; }));
        logged.clear();
        store(*sources[k], cases[k].on);
        sources[k]->setValueUnreliable(true);
        for (int i = 0; i < 3; ++i)
            runCycle();
        EXPECT_TRUE(commandsWritten(address).empty());
        const QStringList refusals = logged.filter(QStringLiteral("is not written"));
        ASSERT_EQ(refusals.size(), 1) << logged.join('\n').toStdString();
        EXPECT_TRUE(refusals[0].contains(QStringLiteral("the command 4 for \"%1\" (id %2)")
                                             .arg(targets[k]->GetName())
                                             .arg(targets[k]->GetID())))
            << refusals[0].toStdString();
        EXPECT_TRUE(refusals[0].contains(QString::fromUtf8(cases[k].why)))
            << refusals[0].toStdString();

        // Reliable again, released and given anew: written once.
        sources[k]->setValueUnreliable(false);
        store(*sources[k], 0);
        runCycle();
        store(*sources[k], cases[k].on);
        EXPECT_TRUE(cycleUntil([&] { return !commandsWritten(address).empty(); }));
        for (int i = 0; i < 3; ++i)
            runCycle();
        EXPECT_EQ(commandsWritten(address), std::vector<std::uint16_t>{4});
    }
    qInstallMessageHandler(previous);
}

// A held command that still stands goes out once the values it may rest on are reliable again,
// once, with one record for the hold and one for its end: from a linked input, from a device
// another block read unreliable before it in the run, and from one a block that runs after it
// read in the run before. A command from reliable values still reaches a device whose own
// reads fail.
TEST_F(FireBlocksAtRunTime, AHeldCommandThatStillStandsGoesOutOnceItsValuesAreReliable)
{
    ZMCoreVariableElement* source = projectVariable(40);
    ZMCoreVariableElement* before = projectVariable(41);
    ZMCoreVariableElement* after = projectVariable(42);
    ASSERT_NO_FATAL_FAILURE(newProgram());
    linkFrom(programVariable("block", tdIN), source);
    addLoop(before->GetID(), {}, {});
    addLoop(reg->GetID(), {{3, zm_fbd_test::Pin(tdIN, LT::RegisterIn, 0, 0, 0, dtUINT)}}, {});
    addLoop(after->GetID(), {}, {});
    const QStringList& log = operatorLog();
    slave.setHolding(kStateAddress, 0x0001);
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return valueOf(reg) == 1; }));

    const struct
    {
        ZMCoreVariableElement* unreliable;
        const char* why;
    } cases[] = {{source, "the program's input \"block\" is unreliable"},
                 {before, "a device value a block read before it in this run is unreliable"},
                 {after, "a device value a block read in the run before is unreliable"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        m_log.clear();
        slave.clearRequests();
        c.unreliable->setValueUnreliable(true);
        runCycle();
        store(*source, 1);
        c.unreliable->setValueUnreliable(true);
        for (int i = 0; i < 5; ++i)
            runCycle();
        EXPECT_TRUE(commandsWritten().empty());
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log[0].startsWith(
            QStringLiteral("unreliable: FBD program \"F\": the command 4 for \"IP 1.5\" (id 10) "
                           "is not written: %1; it goes out once")
                .arg(c.why)))
            << log[0].toStdString();

        c.unreliable->setValueUnreliable(false);
        ASSERT_TRUE(cycleUntil([&] { return !commandsWritten().empty(); }));
        for (int i = 0; i < 5; ++i)
            runCycle();
        EXPECT_EQ(commandsWritten(), std::vector<std::uint16_t>{4});
        EXPECT_EQ(log.value(1), "normal: FBD program \"F\": its values are reliable again; its "
                                "blocks' commands go out again.");
        store(*source, 0);
        for (int i = 0; i < 2; ++i)
            runCycle();
    }

    slave.clearRequests();
    slave.refuse(3, kStateAddress);
    ASSERT_TRUE(cycleUntil([&] { return reg->valueUnreliable(); }));
    store(*source, 1);
    EXPECT_TRUE(cycleUntil([&] { return !commandsWritten().empty(); }));
}

// A block bound to no element decodes its "Значение" in every program, whatever the block before
// it read: the ids another block's refresh found valid are not this block's.
TEST_F(FireBlocksAtRunTime, ABlockWithoutIdsDecodesItsValueWhateverTheBlockBeforeItRead)
{
    slave.setHolding(kStateAddress, 0x0042);
    const struct
    {
        const char* before;
        QStringList ids;
    } cases[] = {{"a device", {QString::number(reg->GetID())}},
                 {"an id that names nothing", {"999"}},
                 {"no id either", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        ASSERT_NO_FATAL_FAILURE(newProgram());
        ZMCoreProgramFBDElement_Variable* shown = programVariable("shown", tdOUT);
        // A loop block on the ids, then one on none with "Значение" 1 and "Норма" on "shown".
        addLoop(c.ids, {}, {});
        addLoop(QStringList(), {{1, zm_fbd_test::Pin(tdIN, LT::Constant, 0, 0, 1, dtUINT)}},
                {{0, zm_fbd_test::Pin(tdOUT, LT::RegisterOut, 0, 0, 0, dtUINT)}});
        startRun();
        ASSERT_TRUE(cycleUntil([&] { return valueOf(reg) == 0x42; }));
        EXPECT_EQ(valueOf(shown), 1);
        runStage(ZMStageStop);
        roots.removeAll(roots.last());
    }
}

// A "Значение" that holds no state word (a program's -1, an infinity, a NaN, a fraction, a number
// beyond 16 bits) is no reading: the pin's word conversion made most of them 65535, every alarm
// at once, "Пожар" included. The block shows what it showed, as for a device that stopped
// answering, the outputs it feeds are unreliable, and the operator is told once which block and
// what to look at; a state word again shows its state and is current.
TEST_F(FireBlocksAtRunTime, AValueThatIsNoStateWordIsNoReading)
{
    const QStringList& log = operatorLog();
    ZMCoreVariableElement* source = projectVariable(77);
    for (const double bad : {-1.0, HUGE_VAL, -HUGE_VAL, std::nan(""), 0.5, 65536.0, 70000.0}) {
        SCOPED_TRACE(testing::Message() << "value " << bad);
        ASSERT_NO_FATAL_FAILURE(newProgram());
        ZMCoreProgramFBDElement_Variable* value = variable("value", tdIN);
        value->GetSettings().setDimension(dtLREAL);
        make<ZMCoreProgramFBD_Element_Register>(T::Register, program)->m_Settings =
            zm_fbd_test::Register("value", tdIN, dtLREAL);
        linkFrom(value, source);
        ZMCoreProgramFBDElement_Variable* first = programVariable("first", tdOUT);
        ZMCoreProgramFBDElement_Variable* last = programVariable("last", tdOUT);
        // A loop block bound to no device: its bits 0 and 9 on "first" and "last".
        addLoop(QStringList(), {{1, zm_fbd_test::Pin(tdIN, LT::RegisterIn, 0, 0, 0, dtUINT)}},
                {{0, zm_fbd_test::Pin(tdOUT, LT::RegisterOut, 1, 0, 0, dtUINT)},
                 {9, zm_fbd_test::Pin(tdOUT, LT::RegisterOut, 2, 0, 0, dtUINT)}});
        startRun(); // gives the project variable its initial value
        source->setData(CZMData(dtLREAL, zmdtValue, 1.0), true, true, true);
        ASSERT_TRUE(cycleUntil([&] { return valueOf(first) == 1 && !first->valueUnreliable(); }))
            << log.join('\n').toStdString();
        EXPECT_EQ(valueOf(last), 0);
        const qsizetype toldBefore = log.size();

        source->setData(CZMData(dtLREAL, zmdtValue, bad), true, true, true);
        ASSERT_TRUE(cycleUntil([&] { return first->valueUnreliable(); }));
        for (int i = 0; i < 3; ++i)
            runCycle();
        EXPECT_EQ(valueOf(first), 1) << "the last state stays shown";
        EXPECT_EQ(valueOf(last), 0) << "no alarm from a value that is no state";
        EXPECT_TRUE(last->valueUnreliable());
        const QStringList told = log.mid(toldBefore);
        EXPECT_EQ(told.filter(QStringLiteral("holds no state word")).size(), 1)
            << told.join('\n').toStdString();
        EXPECT_EQ(told.filter(QStringLiteral("block 1 \"Loop\" failed with code 96: its input "
                                             "\"Значение\" holds no state word"))
                      .size(),
                  1)
            << told.join('\n').toStdString();

        source->setData(CZMData(dtLREAL, zmdtValue, double(0x200)), true, true, true);
        EXPECT_TRUE(cycleUntil([&] { return valueOf(last) == 1 && !last->valueUnreliable(); }));
        EXPECT_EQ(valueOf(first), 0);
        runStage(ZMStageStop);
        roots.removeAll(roots.last());
    }
}

// A program folder whose block library is missing or damaged (cut short by an interrupted copy,
// emptied, overwritten with text): the program of the family's blocks does not run, the
// operator's log says which block, in which folder the library is looked for and which file
// there is damaged, and the drivers of the project go on reading the panel.
TEST_F(FireBlocksAtRunTime, AMissingOrDamagedBlockLibraryIsToldWithWhereToMendIt)
{
    const std::vector<zm_dezedo_a_test::LibraryCopy> cases =
        zm_dezedo_a_test::DamagedLibraryCopies();
    ASSERT_FALSE(cases.empty()) << "the installed library cannot be read";
    const QStringList& log = operatorLog();
    for (const zm_dezedo_a_test::LibraryCopy& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString file = zm_dezedo_a_test::LayOutAsProgramFolder(c, folder.path());
        ASSERT_FALSE(file.isEmpty());
        m_log.clear();
        slave.setHolding(kStateAddress, 0x0042);
        ASSERT_NO_FATAL_FAILURE(detectorProgram());
        startRun();
        // The driver still reads the panel while the program is refused.
        EXPECT_TRUE(cycleUntil([&] { return valueOf(reg) == 0x42; }));
        EXPECT_EQ(valueOf(fire), 0) << "the program ran without its blocks";
        ASSERT_FALSE(log.isEmpty());
        const QString told = log.back();
        EXPECT_TRUE(told.contains(QStringLiteral("block 1 \"IP\" of class 1 in library "
                                                 "\"zmdezedo_a_fbd.dll\"")))
            << told.toStdString();
        EXPECT_EQ(zm_dezedo_a_test::WhatTheRefusalLacks(told, c, folder.path(), file), "")
            << told.toStdString();
        // Each refused program is told once, not once per scan.
        EXPECT_EQ(told.count(QStringLiteral("is no loadable shared library")), c.present ? 1 : 0)
            << told.toStdString();
        runStage(ZMStageStop);
        // The next case's program comes in its place.
        for (int r = roots.size() - 1; r >= 0; --r)
            if (roots[r].data() == program)
                roots.removeAt(r);
    }
    CZMFBDsList::ReleaseLibsDescriptionList();
    CZMFBDsList::SetProgramDirPath(ZM_PROGRAM_DIR);
}

} // namespace
