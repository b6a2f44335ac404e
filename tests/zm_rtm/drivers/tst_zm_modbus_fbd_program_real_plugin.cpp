// An FBD program of the station between two Modbus TCP devices over the real plug-in, each a
// libmodbus slave on 127.0.0.1: run on call, it reads a level from the sensors' device and
// writes a command into the valves' device. The diagram holds what a level lost on its way meets: a
// gate (a switch the operator sets), a loop (a sum of the gated level and its own output) and a
// branch (a second block into the command's variable while the gate is shut). While the sensors'
// device is off, the level the program reads is unreliable, and so is all it computes from it: the
// command, and the variable a screen shows it through, whichever block writes it; and no such
// value reaches the valves. Beside it, ST programs run each cycle by the real compiler and
// interpreter between the same devices, one of them with outputs its registers cannot hold.

#include "core/base/zm_core_operator_log.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/stcmp/zm_st_cmp_test_support.h"
#include "tests/zm_fbd_intrpr/zm_fbd_intrpr_test_blocks.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"
#include "tests/zm_rtm/drivers/zm_modbus_tcp_plugin_test_support.h"
#include "tests/zm_rtm/drivers/zm_program_plugins_test_support.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <QTemporaryDir>
#include <vector>

using namespace zm_test;

namespace {

using LT = CZMLinkType;

constexpr long kLevel = 10;   // the sensors' holding register 0
constexpr long kValve = 20;   // the valves' holding register 0; 21 its position, register 1
constexpr long kProgram = 30; // "x" 31, "g" 32, "y" 33, "z" 34
constexpr long kSwitch = 40;  // the operator's switch, the gate
constexpr long kShown = 41;   // what a screen shows of "y"

class FbdProgramBetweenDevices : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        sensors = std::make_unique<ZMModbusTestSlave>();
        valves = std::make_unique<ZMModbusTestSlave>();
        sensors->setHolding(0, 5);
        void* modbus = plugins.Open("libzm_modbus_clnt.so");
        auto* sensorsDriver = addRoot(
            ModbusTCPDriverOfSlaves(modbus, sensors->port(), sensors->port(), 1, "Sensors"));
        valvesDriver =
            addRoot(ModbusTCPDriverOfSlaves(modbus, valves->port(), valves->port(), 2, "Valves"));
        level = addHolding(sensorsDriver, kLevel, "Level", 0);
        valve = addHolding(valvesDriver, kValve, "Valve", 1);
        addHolding(valvesDriver, kValve + 1, "Position", 0)->GetSettings().setRegisterAddress(1);
        operatorSwitch = variable(kSwitch, "Switch");
        shown = variable(kShown, "Shown");
        buildProgram();
        link(kLevel, x);
        link(kSwitch, g);
        link(y->GetID(), valve);
        link(y->GetID(), shown);
    }
    void TearDown() override
    {
        stage(ZMStageStop);
        variables.clear();
        programs.clear();
        DriverTest::TearDown();
        plugins.CloseAll();
    }

    ZMCoreDriverModbusRegisterElement* addHolding(ZMCoreBaseElement* driver, long id,
                                                  const char* name, int direction)
    {
        auto* reg = addTag<ZMCoreDriverModbusRegisterElement>(
            driver, ZMElementType::Modbus_Register, id, QString::fromLatin1(name), direction, 0);
        reg->GetSettings().setRegisterType(QStringLiteral("HOLDING REGISTERS"));
        reg->GetSettings().setRegisterAddress(0);
        return reg;
    }
    ZMCoreVariableElement* variable(long id, const char* name)
    {
        auto* element = new ZMCoreVariableElement(nullptr, ZMElementType::Channel, id,
                                                  QString::fromLatin1(name));
        variables.append(QSharedPointer<ZMCoreBaseElement>(element));
        element->GetSettings().setDimension(dtLREAL);
        return element;
    }
    // to takes the value of the element of id from.
    template <class Element> static void link(long from, Element* to)
    {
        to->GetSettings().GetLinks().LoadLink(to->GetID(), from, ZMLinkType::property, tdIN,
                                              dtLREAL, false, QString(), QString(), QString());
    }

    // An ST program run each cycle, built from source by the real compiler for the real
    // interpreter; ids from id on.
    ZMCoreProgramSTElement* addStProgram(long& id, const char* name, const QByteArray& source)
    {
        QTemporaryDir folder;
        const zm_st_test::CompileResult compiled = zm_st_test::CompileIn(folder.path(), source, {});
        EXPECT_EQ(compiled.exitCode, 0) << compiled.console.toStdString();
        auto* st = new ZMCoreProgramSTElement(nullptr, ZMElementType::Program_ST, ++id,
                                              QString::fromLatin1(name));
        programs.append(QSharedPointer<ZMCoreBaseElement>(st));
        st->GetSettings().SetCompiledCode(QString::fromLocal8Bit(compiled.code));
        st->m_hModuleDll = plugins.Open("libzm_st_intrpr.so");
        return st;
    }
    // The program's variable of an input or output its source declares of type.
    ZMCoreProgramSTElement_Variable* addStVariable(ZMCoreProgramSTElement* st, long& id,
                                                   const char* name, CZMDirection direction,
                                                   const char* type = "LREAL")
    {
        auto* v =
            addChild(st, new ZMCoreProgramSTElement_Variable(st, ZMElementType::Program_ST_Variable,
                                                             ++id, QString::fromLatin1(name)));
        v->GetSettings().setVariableName(QString::fromLatin1(name));
        v->GetSettings().setVariableText(QStringLiteral("%1 : %2;").arg(name, type));
        v->GetSettings().setDirection(direction);
        return v;
    }

    // An FBD program run on call by the real interpreter, with the id given; its variables,
    // registers and blocks take the ids after it.
    ZMCoreProgramFBDElement* addFbdProgram(long id, const char* name)
    {
        auto* fbd = new ZMCoreProgramFBDElement(nullptr, ZMElementType::Program_FBD, id,
                                                QString::fromLatin1(name));
        programs.append(QSharedPointer<ZMCoreBaseElement>(fbd));
        fbd->m_hModuleDll = plugins.Open("libzm_fbd_intrpr.so");
        fbd->GetSettings().setExecutionMethod(ZMProgramFBDSettings::ExecuteOnCall);
        return fbd;
    }
    static ZMCoreProgramFBDElement_Variable*
    addFbdVariable(ZMCoreProgramFBDElement* fbd, long& id, const char* name, CZMDirection direction)
    {
        auto* v = addChild(
            fbd, new ZMCoreProgramFBDElement_Variable(fbd, ZMElementType::Program_FBD_Variable,
                                                      ++id, QString::fromLatin1(name)));
        v->GetSettings().setVariableName(QString::fromLatin1(name));
        v->GetSettings().setDirection(direction);
        v->GetSettings().setDimension(dtLREAL);
        return v;
    }
    static void addFbdRegister(ZMCoreProgramFBDElement* fbd, long& id, const char* name,
                               CZMDirection direction)
    {
        addChild(fbd, new ZMCoreProgramFBD_Element_Register(fbd, ZMElementType::Register, ++id,
                                                            QString()))
            ->m_Settings = zm_fbd_test::Register(name, direction);
    }
    static void addFbdBlock(ZMCoreProgramFBDElement* fbd, long& id, const char* title,
                            Zm::uint32_t classId, std::vector<Zm::CZMEntrySettings> inputs,
                            Zm::CZMEntrySettings output)
    {
        auto* b = addChild(
            fbd, new ZMCoreProgramFBD_Element_FBD(fbd, ZMElementType::FBD, ++id, QString()));
        b->SetFBDSettings(
            zm_fbd_test::Block(title, classId, unsigned(inputs.size()), 1, "Embedded"));
        for (const auto& pin : inputs)
            b->SetEntryInSettings(pin);
        b->SetEntryOutSettings(output);
    }

    // y := g ? (the sum of x in the cycles g was 1) : 100. The sum reads its own output of the
    // cycle before; the IF FALSE writes the second register of "y". z := x while g is 1; a run
    // with g 0 does not write it.
    void buildProgram()
    {
        program = addFbdProgram(kProgram, "Dosing");
        long id = kProgram;
        x = addFbdVariable(program, id, "x", tdIN);
        g = addFbdVariable(program, id, "g", tdIN);
        y = addFbdVariable(program, id, "y", tdOUT);
        z = addFbdVariable(program, id, "z", tdOUT);
        id = kProgram + 100;
        for (const auto& [name, direction] :
             {std::pair{"x", tdIN}, std::pair{"g", tdIN}, std::pair{"y", tdOUT},
              std::pair{"y", tdOUT}, std::pair{"z", tdOUT}})
            addFbdRegister(program, id, name, direction);
        const auto block = [&](const char* title, Zm::uint32_t classId,
                               std::vector<Zm::CZMEntrySettings> inputs,
                               Zm::CZMEntrySettings output) {
            addFbdBlock(program, id, title, classId, std::move(inputs), std::move(output));
        };
        using zm_fbd_test::Pin;
        const Zm::CZMEntrySettings enabled = Pin(tdIN, LT::Constant, 0, 0, 0, dtBOOL);
        block("IF TRUE", 901, {enabled, Pin(tdIN, LT::RegisterIn, 0), Pin(tdIN, LT::RegisterIn, 1)},
              Pin(tdOUT, LT::NoLink));
        block("A+B", 201, {enabled, Pin(tdIN, LT::FBDOut, 1, 0), Pin(tdIN, LT::FBDOut, 0, 0)},
              Pin(tdOUT, LT::RegisterOut, 2));
        block("IF FALSE", 902,
              {enabled, Pin(tdIN, LT::Constant, 0, 0, 100), Pin(tdIN, LT::RegisterIn, 1)},
              Pin(tdOUT, LT::RegisterOut, 3));
        block("A+B", 201, {enabled, Pin(tdIN, LT::FBDOut, 0, 0), Pin(tdIN, LT::Constant)},
              Pin(tdOUT, LT::RegisterOut, 4));
    }

    // Each element before its children, as the station's cycle walks them.
    static void walk(ZMCoreBaseElement& element, ZMMainThreadStage stage)
    {
        element.ExecuteThread(stage, nullptr, -1, -1);
        for (const auto& child : std::as_const(element).GetChildren())
            walk(*child, stage);
    }
    static void walk(const ChildElements_sp_t& list, ZMMainThreadStage stage)
    {
        for (const auto& element : list)
            walk(*element, stage);
    }
    // A stage of every element, for the once-per-run stages.
    void stage(ZMMainThreadStage stage)
    {
        walk(variables, stage);
        walk(programs, stage);
        runStage(stage);
    }
    void start()
    {
        stage(ZMStageInit);
        stage(ZMStageStart);
    }
    // A cycle of the station: each stage walks the elements of its kind.
    void fullCycle()
    {
        runStage(ZMStageDriversRead);
        walk(variables, ZMStageVariablesRead);
        walk(programs, ZMStageProgramsRead);
        walk(programs, ZMStageProgramsWrite);
        walk(variables, ZMStageVariablesWrite);
        runStage(ZMStageDriversWrite);
    }
    static bool waitFor(const std::function<bool()>& condition)
    {
        return ZMModbusTestSlave::waitFor(condition, std::chrono::milliseconds(120000));
    }
    bool cycleUntil(const std::function<bool()>& condition)
    {
        return waitFor([&] {
            fullCycle();
            return condition();
        });
    }
    // The operator sets the switch.
    void setSwitch(double on)
    {
        operatorSwitch->setData(CZMData(dtLREAL, zmdtValue, on), true, true, true);
    }
    // The operator sets the switch, and in the next cycle calls the program.
    void call(double on)
    {
        setSwitch(on);
        fullCycle();
        program->DoExecuteProgram(nullptr);
    }
    // The values the valves' device was sent into its holding register at address, in order.
    std::vector<double> sent(int address = 0) const
    {
        std::vector<double> values;
        for (const auto& request : valves->requests())
            if (request.function == 6 || request.function == 16)
                for (std::size_t i = 0; i < request.values.size(); ++i)
                    if (request.address + int(i) == address)
                        values.push_back(request.values[i]);
        return values;
    }
    // Cycles until the valves' device has been asked for its position five more times, time
    // enough for a write the cycles queued to reach it.
    void keepPolling()
    {
        const std::size_t before = valves->requests().size();
        EXPECT_TRUE(cycleUntil([&] { return valves->requests().size() >= before + 5; }));
    }

    ProgramPlugins plugins;
    ChildElements_sp_t variables, programs; // the drivers are the roots
    ZMCoreBaseElement* valvesDriver = nullptr;
    std::unique_ptr<ZMModbusTestSlave> sensors, valves;
    ZMCoreDriverModbusRegisterElement* level = nullptr;
    ZMCoreDriverModbusRegisterElement* valve = nullptr;
    ZMCoreVariableElement* operatorSwitch = nullptr;
    ZMCoreVariableElement* shown = nullptr;
    ZMCoreProgramFBDElement* program = nullptr;
    ZMCoreProgramFBDElement_Variable *x = nullptr, *g = nullptr, *y = nullptr, *z = nullptr;
};

TEST_F(FbdProgramBetweenDevices, AValueLostOnItsWayPassesGateLoopAndBranchUnreliableAndUnsent)
{
    start();
    ASSERT_TRUE(cycleUntil([&] { return !unreliable(kLevel) && valueOf(level) == 5; }));
    // The branch's 100, the sum of the level once, the branch again: each goes out.
    for (const auto& [on, expected] : {std::pair{0, 100}, std::pair{1, 5}, std::pair{0, 100}}) {
        call(on);
        EXPECT_EQ(valueOf(y), expected);
        EXPECT_FALSE(y->valueUnreliable());
        ASSERT_TRUE(cycleUntil([&] { return valves->holding(0) == expected; }));
    }
    EXPECT_EQ(sent(), (std::vector<double>{100, 5, 100}));

    // The sensors' device goes off: the level keeps its 5, unreliable.
    const int port = sensors->port();
    sensors.reset();
    ASSERT_TRUE(cycleUntil([&] { return unreliable(kLevel); }));
    const std::size_t before = sent().size();
    // Through the branch (the gate shut), the gate and the loop (open), and the branch again;
    // the value of a run on call would go out even when equal to the last one sent.
    for (const auto& [on, expected] : {std::pair{0, 100}, std::pair{1, 10}, std::pair{0, 100}}) {
        SCOPED_TRACE(on);
        call(on);
        fullCycle();
        EXPECT_EQ(valueOf(y), expected);
        EXPECT_TRUE(y->valueUnreliable());
        EXPECT_TRUE(unreliable(kShown));
        EXPECT_TRUE(unreliable(kValve));
    }
    keepPolling();
    const std::vector<double> values = sent();
    EXPECT_EQ(std::vector<double>(values.begin() + long(before), values.end()),
              std::vector<double>{})
        << "a value computed from the lost level went out";
    EXPECT_EQ(valves->holding(0), 100);

    // The device comes back with 7. The sum the next run gives, 17, is built on the 10 of the
    // run before, made from the lost level: unreliable, held. The run after it is current.
    sensors = std::make_unique<ZMModbusTestSlave>(port);
    sensors->setHolding(0, 7);
    ASSERT_TRUE(cycleUntil([&] { return !unreliable(kLevel) && valueOf(level) == 7; }));
    call(1);
    fullCycle();
    EXPECT_EQ(valueOf(y), 17);
    EXPECT_TRUE(y->valueUnreliable());
    EXPECT_TRUE(unreliable(kShown));
    call(1);
    EXPECT_EQ(valueOf(y), 24);
    EXPECT_FALSE(y->valueUnreliable());
    ASSERT_TRUE(cycleUntil([&] { return valves->holding(0) == 24; }));
    EXPECT_FALSE(unreliable(kShown));
    const std::vector<double> after = sent();
    EXPECT_EQ(std::vector<double>(after.begin() + long(before), after.end()),
              std::vector<double>{24});
}

// An output a run does not write keeps the value of the run that last wrote it, and its trust
// with it: the level the gate passed into "z" while the sensors' device was off stays unreliable
// through the runs with the gate shut after the device is back, until a run writes "z" again.
TEST_F(FbdProgramBetweenDevices, AnOutputARunLeavesAloneKeepsTheTrustOfItsLastWriter)
{
    start();
    ASSERT_TRUE(cycleUntil([&] { return !unreliable(kLevel) && valueOf(level) == 5; }));
    call(1);
    EXPECT_EQ(valueOf(z), 5);
    EXPECT_FALSE(z->valueUnreliable());

    const int port = sensors->port();
    sensors.reset();
    ASSERT_TRUE(cycleUntil([&] { return unreliable(kLevel); }));
    call(1);
    EXPECT_EQ(valueOf(z), 5);
    EXPECT_TRUE(z->valueUnreliable());

    sensors = std::make_unique<ZMModbusTestSlave>(port);
    sensors->setHolding(0, 7);
    ASSERT_TRUE(cycleUntil([&] { return !unreliable(kLevel) && valueOf(level) == 7; }));
    // The first run is built on the sum the lost run kept; the ones after it are reliable, and
    // none of them writes "z".
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        call(0);
        EXPECT_EQ(valueOf(y), 100);
        EXPECT_EQ(valueOf(z), 5);
        EXPECT_TRUE(z->valueUnreliable()) << "the value the lost run left looks current";
    }
    EXPECT_FALSE(y->valueUnreliable());
    call(1);
    EXPECT_EQ(valueOf(z), 7);
    EXPECT_FALSE(z->valueUnreliable());
    call(0);
    EXPECT_EQ(valueOf(z), 7);
    EXPECT_FALSE(z->valueUnreliable()) << "left alone after a reliable write";
}

// Two ST programs run each cycle read the level: "Delayed" sends the valves' register 2 the sum
// of the level and the level of the run before (kept in a global), "Doubled" register 3 twice the
// level. While the sensors' device is off, neither value goes out. In the first run after it is
// back with 7, Delayed's 12 is built on the 5 the lost run kept: unreliable, unsent, and so is
// what a screen shows of it; Doubled's 14 is current at once. A run later Delayed's 14 goes out.
TEST_F(FbdProgramBetweenDevices, AnStValueCarriedFromAnUnreliableRunIsHeldOneRun)
{
    const struct
    {
        const char* name;
        const char* body;
        int address; // of the valves' register the output "y" feeds
    } sources[] = {{"Delayed", "VAR_GLOBAL prev : LREAL; END_VAR y := prev + x; prev := x;", 2},
                   {"Doubled", "y := x * 2;", 3}};
    std::vector<ZMCoreProgramSTElement_Variable*> outputs;
    long id = kProgram + 200;
    for (const auto& source : sources) {
        auto* st = addStProgram(
            id, source.name,
            QByteArray("PROGRAM P VAR_INPUT x : LREAL; END_VAR VAR_OUTPUT y : LREAL; END_VAR\n") +
                source.body + "\nEND_PROGRAM\n");
        ASSERT_FALSE(HasFailure());
        link(kLevel, addStVariable(st, id, "x", tdIN));
        auto* y = addStVariable(st, id, "y", tdOUT);
        outputs.push_back(y);
        auto* reg = addHolding(valvesDriver, ++id, source.name, 1);
        reg->GetSettings().setRegisterAddress(source.address);
        link(y->GetID(), reg);
    }
    ZMCoreVariableElement* delayedShown = variable(kProgram + 300, "DelayedShown");
    link(outputs[0]->GetID(), delayedShown);
    ZMCoreProgramSTElement_Variable* delayed = outputs[0];
    ZMCoreProgramSTElement_Variable* doubled = outputs[1];

    start();
    ASSERT_TRUE(cycleUntil([&] { return valves->holding(2) == 10 && valves->holding(3) == 10; }));
    EXPECT_FALSE(delayed->valueUnreliable());

    const int port = sensors->port();
    sensors.reset();
    ASSERT_TRUE(cycleUntil([&] { return unreliable(kLevel); }));
    fullCycle();
    for (auto* y : outputs) {
        EXPECT_EQ(valueOf(y), 10);
        EXPECT_TRUE(y->valueUnreliable());
    }
    const std::size_t before[] = {sent(2).size(), sent(3).size()};
    keepPolling();

    sensors = std::make_unique<ZMModbusTestSlave>(port);
    sensors->setHolding(0, 7);
    ASSERT_TRUE(cycleUntil([&] { return !unreliable(kLevel) && valueOf(level) == 7; }));
    EXPECT_EQ(valueOf(delayed), 12);
    EXPECT_TRUE(delayed->valueUnreliable()) << "built on the level the lost run kept";
    EXPECT_EQ(valueOf(doubled), 14);
    EXPECT_FALSE(doubled->valueUnreliable()) << "it keeps nothing from run to run";
    fullCycle();
    EXPECT_EQ(valueOf(delayedShown), 12);
    EXPECT_TRUE(delayedShown->valueUnreliable());
    EXPECT_EQ(valueOf(delayed), 14);
    EXPECT_FALSE(delayed->valueUnreliable());
    ASSERT_TRUE(cycleUntil([&] { return valves->holding(2) == 14 && valves->holding(3) == 14; }));
    for (int address : {2, 3}) {
        SCOPED_TRACE(address);
        const std::vector<double> values = sent(address);
        EXPECT_EQ(std::vector<double>(values.begin() + long(before[address - 2]), values.end()),
                  std::vector<double>{14});
    }
}

// An ST program's outputs of other types and ranges than the registers they feed: a DINT of
// 70000 into a 16-bit register, an INT of -1 into it, a REAL of 0.5 into a coil (which the master
// sends "on" for any number above 0) and an LREAL of 4e38 into a float pair. Each is refused and
// told once, naming the output and the register, and the device keeps what it holds; once the
// level makes numbers they hold, each goes out as computed.
TEST_F(FbdProgramBetweenDevices, AnStOutputItsRegisterCannotHoldIsToldAndNeverSentAsAnother)
{
    std::vector<QString> told;
    zm_rtm::GetDriverServices().showCustomMessage =
        [&told](const QString& category, int, const QString& message, const QString&) {
            if (category == QLatin1String("malfunction"))
                told.push_back(message);
        };
    long id = kProgram + 400;
    auto* st = addStProgram(id, "Mixing",
                            "PROGRAM P VAR_INPUT x : DINT; END_VAR\n"
                            "VAR_OUTPUT w : DINT; n : INT; c : REAL; f : LREAL; END_VAR\n"
                            "w := x * 14000; n := 4 - x; c := (x - 1) / 8.0;\n"
                            "f := (x - 1) * 1.0E38 + 2.5;\nEND_PROGRAM\n");
    ASSERT_FALSE(HasFailure());
    link(kLevel, addStVariable(st, id, "x", tdIN, "DINT"));
    constexpr std::uint16_t kKept = 3;
    const struct
    {
        const char* output;
        const char* type;
        const char* table;
        int format;
        int address;
        const char* why; // with the level at 5
        double sent;     // with the level at 1
    } rows[] = {
        {"w", "DINT", "HOLDING REGISTERS", 0, 4, "70000 is outside the range of its type UINT",
         14000},
        {"n", "INT", "HOLDING REGISTERS", 0, 5, "-1 is outside the range of its type UINT", 3},
        {"c", "REAL", "COILS", 0, 6, "0.5 is neither 0 (off) nor 1 (on)", 0},
        {"f", "LREAL", "HOLDING REGISTERS", 2, 8, "is outside the float range", 2.5},
    };
    std::vector<ZMCoreDriverModbusRegisterElement*> registers;
    for (const auto& row : rows) {
        auto* output = addStVariable(st, id, row.output, tdOUT, row.type);
        auto* reg = addTag<ZMCoreDriverModbusRegisterElement>(
            valvesDriver, ZMElementType::Modbus_Register, ++id,
            QStringLiteral("R_%1").arg(row.output), 1, row.format);
        reg->GetSettings().setRegisterType(QString::fromLatin1(row.table));
        reg->GetSettings().setRegisterAddress(row.address);
        link(output->GetID(), reg);
        registers.push_back(reg);
    }
    valves->setHoldings(4, {kKept, kKept});
    valves->setHoldings(8, {kKept, kKept});
    valves->setCoil(6, true);
    // What the device holds at a row's place: a float pair high word first.
    const auto device = [&](const auto& row) {
        if (row.format == 2) {
            const std::uint32_t bits = std::uint32_t(valves->holding(8)) << 16 | valves->holding(9);
            float value = 0;
            std::memcpy(&value, &bits, sizeof value);
            return double(value);
        }
        return row.address == 6 ? double(valves->coil(6)) : double(valves->holding(row.address));
    };
    start();
    ASSERT_TRUE(cycleUntil([&] { return !unreliable(kLevel) && valueOf(level) == 5; }));
    keepPolling();
    keepPolling();
    EXPECT_EQ(valves->holding(4), kKept);
    EXPECT_EQ(valves->holding(5), kKept);
    EXPECT_TRUE(valves->coil(6));
    EXPECT_EQ(valves->holding(8), kKept);
    EXPECT_EQ(valves->holding(9), kKept);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].output);
        const auto named = [&](const QString& text) {
            return text.contains(QStringLiteral("\"%1\"").arg(rows[i].output)) &&
                   text.contains(registers[i]->GetName()) &&
                   text.contains(QString::fromLatin1(rows[i].why));
        };
        EXPECT_EQ(std::count_if(told.begin(), told.end(), named), 1)
            << QStringList(QList<QString>(told.begin(), told.end())).join('\n').toStdString();
    }
    sensors->setHolding(0, 1);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.output);
        EXPECT_TRUE(cycleUntil([&] { return device(row) == row.sent; })) << device(row);
    }
}

// An FBD program masks the operator's setting to 16 bits ("A&B" with 0xFFFF) into the valves'
// register 2. A setting the block's 16-bit input cannot hold (70000, -1, a NaN) is no number of
// it: the run fails, told once each time with the block, the code and what to look at; the
// output keeps the last mask, unreliable, and nothing reaches the valves, where its low bits went
// out as another number (4464, 65535, 0). Each setting it can hold goes out as it is.
TEST_F(FbdProgramBetweenDevices, AnOperatorsValueABlocksPinCannotHoldIsNeverSentAsAnother)
{
    // The program runs on this thread, on call.
    std::vector<QString> told;
    zm_core::SetOperatorLog([&told](const QString& category, const QString& text, const QString&) {
        if (category == QLatin1String("malfunction"))
            told.push_back(text);
    });
    const std::shared_ptr<void> unhook(nullptr, [](void*) { zm_core::SetOperatorLog({}); });
    ZMCoreVariableElement* setting = variable(kProgram + 500, "Setting");
    long id = kProgram + 501;
    ZMCoreProgramFBDElement* masking = addFbdProgram(id, "Masking");
    auto* m = addFbdVariable(masking, id, "m", tdIN);
    auto* v = addFbdVariable(masking, id, "v", tdOUT);
    addFbdRegister(masking, id, "m", tdIN);
    addFbdRegister(masking, id, "v", tdOUT);
    using zm_fbd_test::Pin;
    addFbdBlock(masking, id, "A&B", 102,
                {Pin(tdIN, LT::Constant, 0, 0, 0, dtBOOL), Pin(tdIN, LT::RegisterIn, 0),
                 Pin(tdIN, LT::Constant, 0, 0, 0xFFFF), Pin(tdIN, LT::Constant, 0, 0, 16)},
                Pin(tdOUT, LT::RegisterOut, 1));
    link(setting->GetID(), m);
    auto* mask = addHolding(valvesDriver, ++id, "Mask", 1);
    mask->GetSettings().setRegisterAddress(2);
    link(v->GetID(), mask);

    start();
    ASSERT_TRUE(cycleUntil([&] { return !unreliable(kLevel) && valueOf(level) == 5; }));
    const QString failed =
        QStringLiteral("program \"Masking\": block 1 \"A&B\" failed with code 97: a number met an "
                       "integer type that cannot hold it");
    const struct
    {
        double setting;
        bool held; // by the 16-bit input
    } rows[] = {{7, true}, {70000, false},        {8, true},    {-1, false},
                {9, true}, {std::nan(""), false}, {65535, true}};
    double last = 0;
    std::size_t failures = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.setting);
        setting->setData(CZMData(dtLREAL, zmdtValue, row.setting), true, true, true);
        fullCycle();
        masking->DoExecuteProgram(nullptr);
        fullCycle();
        if (row.held) {
            last = row.setting;
            EXPECT_EQ(valueOf(v), last);
            EXPECT_FALSE(v->valueUnreliable());
            EXPECT_TRUE(cycleUntil([&] { return valves->holding(2) == last; }));
            continue;
        }
        ++failures;
        EXPECT_EQ(valueOf(v), last) << "the block works on the last setting it could read";
        EXPECT_TRUE(v->valueUnreliable());
        EXPECT_TRUE(unreliable(mask->GetID()));
        keepPolling();
        EXPECT_EQ(valves->holding(2), last);
        EXPECT_EQ(std::count_if(told.begin(), told.end(),
                                [&](const QString& text) { return text.contains(failed); }),
                  long(failures))
            << QStringList(QList<QString>(told.begin(), told.end())).join('\n').toStdString();
    }
    EXPECT_EQ(sent(2), (std::vector<double>{7, 8, 9, 65535}));
}

} // namespace
