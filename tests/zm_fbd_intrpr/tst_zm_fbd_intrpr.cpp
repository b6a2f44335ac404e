// The FBD interpreter against a host that serves diagram records from memory: the data flow from
// input registers through blocks to output registers, feedback between blocks, switched-off
// parts, and the refusals and run faults with their codes and log texts.

#include "tests/zm_fbd_intrpr/zm_fbd_intrpr_test_blocks.h"
#include "zm_common/plugins/zm_fbd_interpreter_interface.h"
#include "zm_fbd_intrpr/zm_fbd_intrpr.h"
#include "zm_fbd_intrpr/zm_fbd_intrpr_diagram.h"
#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "fbd/model/qzm_fs_fbd_libraries.h"
#include "fbd/model/qzm_fs_fbds.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

namespace {

using namespace zm_fbd_interpretator;
using namespace zm_fbd_test;
using LT = CZMLinkType;

struct Variable
{
    CZMData value;
    bool written = false;
    int stores = 0;
};

class DiagramHost : public IZMExecuteInterface
{
public:
    struct BlockRecords
    {
        Zm::CZMFBDSettings record;
        std::vector<Zm::CZMEntrySettings> inputs;
        std::vector<Zm::CZMEntrySettings> outputs;
    };

    std::vector<Zm::CZMRegisterSettings> registers;
    std::vector<BlockRecords> blocks;
    QMap<QString, Variable> variables;
    bool running = false; // the diagram operations must not be called inside a run

    void AddBlock(const Zm::CZMFBDSettings& record, std::vector<Zm::CZMEntrySettings> inputs,
                  std::vector<Zm::CZMEntrySettings> outputs)
    {
        blocks.push_back({record, std::move(inputs), std::move(outputs)});
    }
    void SetVariable(const char* name, double value, CZMDataDimension dimension = dtLREAL)
    {
        variables[name].value = CZMData(dimension, zmdtValue, value);
    }
    double Value(const char* name) const { return variables.value(name).value.to_double(); }

    long GetRegistersCount() override
    {
        EXPECT_FALSE(running);
        return long(registers.size());
    }
    long GetFBDsCount() override
    {
        EXPECT_FALSE(running);
        return long(blocks.size());
    }
    void GetRegisterSettings(long index, Zm::CZMRegisterSettings& out) override
    {
        out = registers.at(std::size_t(index));
    }
    void GetFBDSettings(long index, Zm::CZMFBDSettings& out) override
    {
        out = blocks.at(std::size_t(index)).record;
    }
    void GetFBDEntrySettings(long fbd, unsigned entry, CZMDirection direction,
                             Zm::CZMEntrySettings& out) override
    {
        const BlockRecords& block = blocks.at(std::size_t(fbd));
        out = (direction == tdIN ? block.inputs : block.outputs).at(entry);
    }
    Zm::bool_t GetFromVariable(CZMDirection, QString name, CZMData& out) override
    {
        if (!variables.contains(name))
            return false;
        out = variables[name].value;
        return true;
    }
    Zm::bool_t SetToVariable(CZMDirection, QString name, const CZMData& value,
                             Zm::bool_t written) override
    {
        if (!variables.contains(name))
            return false;
        Variable& variable = variables[name];
        variable.value = value;
        variable.written = written;
        ++variable.stores;
        return true;
    }
    void SetSpecialData(QStringList&) override {}
    void SetSpecialButtonData(QStringList&) override {}
    Zm::bool_t isValideId() override { return true; }
    void UpdateData(QStringList, QList<double>) override {}
    void UpdateDataforNotifier(QStringList, int) override {}
    QList<double> GetSpecialData() override { return {}; }
    QString GetProgramName() override { return QStringLiteral("Lights"); }
};

// Warnings of the interpreter written while the fixture lives.
QStringList& warnings()
{
    static QStringList list;
    return list;
}

void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        warnings() << text;
}

class FbdInterpreterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        warnings().clear();
        m_Previous = qInstallMessageHandler(recordWarning);
        m_pInterpreter = new zm_fbd_intrpr::ZMFBDInterpretator();
    }
    void TearDown() override
    {
        m_pInterpreter->Destroy();
        qInstallMessageHandler(m_Previous);
    }
    Zm::uint32_t Init() { return m_pInterpreter->InitInterpretator(&m_Host); }
    Zm::uint32_t Run()
    {
        m_Host.running = true;
        const Zm::uint32_t code = m_pInterpreter->Execute(&m_Host);
        m_Host.running = false;
        return code;
    }

    // a, b -> ADD (with a constant 10 on its third pin) -> sum; the sum also counts runs.
    void BuildAdder()
    {
        m_Host.registers = {Register("a", tdIN), Register("b", tdIN),
                            Register("sum", tdOUT, dtINT)};
        m_Host.AddBlock(Block("add", kAdd, 3, 1),
                        {Pin(tdIN, LT::RegisterIn, 0), Pin(tdIN, LT::RegisterIn, 1),
                         Pin(tdIN, LT::Constant, 0, 0, 10)},
                        {Pin(tdOUT, LT::RegisterOut, 2, 0, 0, dtINT)});
        m_Host.SetVariable("a", 1.5);
        m_Host.SetVariable("b", 2);
        m_Host.SetVariable("sum", 0, dtINT);
    }

    // a -> the test block library's "add" (with a constant 10 on its third pin) -> sum.
    void BuildLibraryAdder()
    {
        m_Host.registers = {Register("a", tdIN), Register("sum", tdOUT)};
        m_Host.AddBlock(Block("add", 7, 3, 1, "ZMTestBlocks"),
                        {Pin(tdIN, LT::NoLink, 0, 0, 0, dtBOOL), Pin(tdIN, LT::RegisterIn, 0),
                         Pin(tdIN, LT::Constant, 0, 0, 10)},
                        {Pin(tdOUT, LT::RegisterOut, 1)});
    }

    DiagramHost m_Host;
    IZMFBDInterpretator* m_pInterpreter = nullptr;
    QtMessageHandler m_Previous = nullptr;
};

TEST_F(FbdInterpreterTest, InputsRunThroughTheBlocksIntoTheOutputVariables)
{
    BuildAdder();
    ASSERT_EQ(Init(), kResultOk);
    ASSERT_EQ(Run(), kResultOk);
    // 1.5 + 2 + 10 into the INT output pin.
    EXPECT_EQ(m_Host.Value("sum"), 13);
    EXPECT_EQ(m_Host.variables["sum"].value.dimension, dtINT);
    EXPECT_TRUE(m_Host.variables["sum"].written);
    // Inputs are read again in every run; no input variable is written.
    m_Host.SetVariable("b", 20);
    ASSERT_EQ(Run(), kResultOk);
    EXPECT_EQ(m_Host.Value("sum"), 31);
    EXPECT_EQ(m_Host.variables["a"].stores, 0);
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

TEST_F(FbdInterpreterTest, ABlockLaterInTheOrderFeedsBackItsPreviousOutput)
{
    // block 0 adds block 1's output and 1; block 1 takes block 0's output: out = previous + 1.
    m_Host.registers = {Register("out", tdOUT), Register("copy", tdOUT)};
    m_Host.AddBlock(Block("next", kAdd, 2, 1),
                    {Pin(tdIN, LT::FBDOut, 1, 0), Pin(tdIN, LT::Constant, 0, 0, 1)},
                    {Pin(tdOUT, LT::RegisterOut, 0)});
    m_Host.AddBlock(Block("hold", kAdd, 1, 1), {Pin(tdIN, LT::FBDOut, 0, 0)},
                    {Pin(tdOUT, LT::RegisterOut, 1)});
    m_Host.SetVariable("out", 0);
    m_Host.SetVariable("copy", 0);
    ASSERT_EQ(Init(), kResultOk);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Run(), kResultOk);
    EXPECT_EQ(m_Host.Value("out"), 3);
    EXPECT_EQ(m_Host.Value("copy"), 3);
}

TEST_F(FbdInterpreterTest, SwitchedOffPartsKeepTheirValues)
{
    BuildAdder();
    m_Host.registers[1].SetFlag(Zm::CZMRegisterSettings::FlagOff);
    // The pin linked to the switched-off register reads its own stored value.
    m_Host.blocks[0].inputs[1].value = CZMData(dtLREAL, zmdtValue, 100);
    m_Host.AddBlock(Block("counter", kCount, 0, 1), {}, {Pin(tdOUT, LT::RegisterOut, 2)});
    m_Host.blocks[1].record.SetOff(true);
    ASSERT_EQ(Init(), kResultOk);
    ASSERT_EQ(Run(), kResultOk);
    EXPECT_EQ(m_Host.Value("sum"), 111.0);
}

TEST_F(FbdInterpreterTest, AnOutputNoBlockWroteIsPassedOnAsNotWritten)
{
    m_Host.registers = {Register("idle", tdOUT, dtDINT, 5)};
    m_Host.SetVariable("idle", 0, dtDINT);
    ASSERT_EQ(Init(), kResultOk);
    ASSERT_EQ(Run(), kResultOk);
    EXPECT_EQ(m_Host.Value("idle"), 5);
    EXPECT_FALSE(m_Host.variables["idle"].written);
}

// A flip-flop writes its state only when it is set or reset. Its variable, an input and output
// of the program, keeps what the rest of the project gives it in the other runs, and takes the
// state again when the flip-flop next sets.
TEST_F(FbdInterpreterTest, AFlipFlopNeitherSetNorResetLeavesItsVariableAsGiven)
{
    constexpr Zm::uint32_t kRS = 717;
    m_Host.registers = {Register("set", tdIN), Register("state", tdINOUT)};
    m_Host.AddBlock(Block("RS", kRS, 3, 2, "Embedded"),
                    {Pin(tdIN, LT::NoLink, 0, 0, 0, dtBOOL), Pin(tdIN, LT::RegisterIn, 0),
                     Pin(tdIN, LT::Constant, 0, 0, 0)},
                    {Pin(tdOUT, LT::RegisterOut, 1, 0, 0, dtBIT), Pin(tdOUT, LT::NoLink)});
    struct Step
    {
        double set;
        double given; // into "state" before the run; NaN: nothing given
        double state; // after it
    };
    const double none = std::numeric_limits<double>::quiet_NaN();
    const Step steps[] = {{0, 7, 7}, {1, none, 1}, {1, 5, 5}, {0, none, 5}, {1, none, 1}};
    m_Host.SetVariable("set", 0);
    m_Host.SetVariable("state", 0);
    ASSERT_EQ(Init(), kResultOk);
    for (std::size_t k = 0; k < std::size(steps); ++k) {
        m_Host.SetVariable("set", steps[k].set);
        if (!std::isnan(steps[k].given))
            m_Host.SetVariable("state", steps[k].given);
        ASSERT_EQ(Run(), kResultOk);
        EXPECT_EQ(m_Host.Value("state"), steps[k].state) << "run " << k;
    }
}

TEST_F(FbdInterpreterTest, ADiagramWithAnUnknownBlockIsRefusedWithTheBlockNamed)
{
    BuildAdder();
    m_Host.AddBlock(Block("timer", 1201, 1, 1, "Embedded"), {Pin(tdIN, LT::NoLink)},
                    {Pin(tdOUT, LT::NoLink)});
    EXPECT_EQ(Init(), kResultUnknownBlock);
    EXPECT_EQ(Run(), kResultUnknownBlock);
    EXPECT_EQ(Run(), kResultUnknownBlock);
    EXPECT_EQ(m_Host.variables["sum"].stores, 0);
    ASSERT_EQ(warnings().size(), 1);
    EXPECT_TRUE(warnings()[0].contains(
        QStringLiteral("block 2 \"timer\" of class 1201 in library \"Embedded\"")))
        << warnings()[0].toStdString();
    EXPECT_TRUE(warnings()[0].contains(QStringLiteral("does not run")));
}

TEST_F(FbdInterpreterTest, LinksOutsideTheDiagramAreRefused)
{
    struct Case
    {
        const char* name;
        Zm::CZMEntrySettings input;
    };
    const Case cases[] = {
        {"register", Pin(tdIN, LT::RegisterIn, 3)},
        {"negative register", Pin(tdIN, LT::RegisterInOut, -1)},
        {"block", Pin(tdIN, LT::FBDOut, 2, 0)},
        {"pin", Pin(tdIN, LT::FBDOut, 0, 1)},
        {"input pin", Pin(tdIN, LT::FBDIn, 0, 5)},
        {"the input itself", Pin(tdIN, LT::FBDIn, 0, 0)}, // would read itself for ever
    };
    for (const Case& c : cases) {
        DiagramHost host;
        host.registers = {Register("a", tdIN)};
        host.AddBlock(Block("add", kAdd, 1, 1), {c.input}, {Pin(tdOUT, LT::NoLink)});
        auto* interpreter = new zm_fbd_intrpr::ZMFBDInterpretator();
        EXPECT_EQ(interpreter->InitInterpretator(&host), kResultBadLink) << c.name;
        EXPECT_EQ(interpreter->Execute(&host), kResultBadLink) << c.name;
        interpreter->Destroy();
    }
}

// Links the development environment never draws, and removes as damaged when it opens the
// program, though they name pins and registers the diagram holds: the simulation runs without
// them, so the station refuses them, naming the input and the mend.
TEST_F(FbdInterpreterTest, LinksTheDevelopmentEnvironmentRemovesAreRefusedWithTheirPlace)
{
    struct Case
    {
        const char* name;
        Zm::CZMEntrySettings input;
        const char* told;
    };
    const Case cases[] = {
        {"another block's input", Pin(tdIN, LT::FBDIn, 0, 0), "linked to another block's input"},
        {"a register as an output", Pin(tdIN, LT::RegisterOut, 0),
         "linked to a register as an output"},
    };
    for (const Case& c : cases) {
        DiagramHost host;
        host.registers = {Register("a", tdIN)};
        host.AddBlock(Block("first", kAdd, 1, 1), {Pin(tdIN, LT::RegisterIn, 0)},
                      {Pin(tdOUT, LT::NoLink)});
        host.AddBlock(Block("second", kAdd, 1, 1), {c.input}, {Pin(tdOUT, LT::NoLink)});
        zm_fbd_intrpr::ZMFBDDiagram diagram;
        const zm_fbd_intrpr::ZMFBDResult load = diagram.Load(host);
        EXPECT_EQ(load.code, kResultBadLink) << c.name;
        EXPECT_NE(load.text.find(std::string("block 2 \"second\": input 1 is ") + c.told),
                  std::string::npos)
            << load.text;
        EXPECT_NE(load.text.find("link the input there anew and export the project again"),
                  std::string::npos)
            << load.text;
    }
}

TEST_F(FbdInterpreterTest, RunFaultsAreReportedOnceAndTheRestOfTheRunGoesOn)
{
    BuildAdder();
    m_Host.variables.remove("a");
    m_Host.AddBlock(Block("broken", kFail, 0, 0), {}, {});
    ASSERT_EQ(Init(), kResultOk);
    // The missing input keeps the register's initial value 0: 0 + 2 + 10. The failing block is
    // named too, though the missing variable is the run's first fault.
    EXPECT_EQ(Run(), kResultVariableMissing);
    EXPECT_EQ(Run(), kResultVariableMissing);
    EXPECT_EQ(m_Host.Value("sum"), 12);
    ASSERT_EQ(warnings().size(), 2);
    EXPECT_TRUE(warnings()[0].contains(QStringLiteral("block 2 \"broken\" failed with code 7")));
    EXPECT_TRUE(warnings()[1].contains(QStringLiteral("no variable \"a\"")));

    // Once the variable is there the block's failure is the first fault; it was named already.
    m_Host.SetVariable("a", 1);
    EXPECT_EQ(Run(), kResultBlockFailed);
    EXPECT_EQ(Run(), kResultBlockFailed);
    EXPECT_EQ(m_Host.Value("sum"), 13);
    EXPECT_EQ(warnings().size(), 2);
}

// Two blocks of one title: the first fails in every run (its divisor is unlinked), the second
// whenever "d" is 0. Each is named by its position once while it fails, the second also while
// the first goes on failing, and again when it fails anew after a run without the fault.
TEST_F(FbdInterpreterTest, EveryFailingBlockIsNamedOnceByItsPosition)
{
    constexpr Zm::uint32_t kDivision = 205;
    m_Host.registers = {Register("d", tdIN)};
    m_Host.AddBlock(Block("A/B", kDivision, 3, 1, "Embedded"),
                    {Pin(tdIN, LT::NoLink, 0, 0, 0, dtBOOL), Pin(tdIN, LT::Constant, 0, 0, 7),
                     Pin(tdIN, LT::NoLink)},
                    {Pin(tdOUT, LT::NoLink)});
    m_Host.AddBlock(Block("A/B", kDivision, 3, 1, "Embedded"),
                    {Pin(tdIN, LT::NoLink, 0, 0, 0, dtBOOL), Pin(tdIN, LT::Constant, 0, 0, 7),
                     Pin(tdIN, LT::RegisterIn, 0)},
                    {Pin(tdOUT, LT::NoLink)});
    const QString first = QStringLiteral("block 1 \"A/B\" failed with code 15");
    const QString second = QStringLiteral("block 2 \"A/B\" failed with code 15");
    const auto told = [](const QString& text) {
        return std::count_if(warnings().begin(), warnings().end(),
                             [&](const QString& w) { return w.contains(text); });
    };
    ASSERT_EQ(Init(), kResultOk);
    struct Step
    {
        double d;
        long first, second; // how often each was named after the run
    };
    const Step steps[] = {{1, 1, 0}, {1, 1, 0}, {0, 1, 1}, {0, 1, 1}, {1, 1, 1}, {0, 1, 2}};
    for (const Step& step : steps) {
        m_Host.SetVariable("d", step.d);
        EXPECT_EQ(Run(), kResultBlockFailed);
        EXPECT_EQ(told(first), step.first) << warnings().join('\n').toStdString();
        EXPECT_EQ(told(second), step.second) << warnings().join('\n').toStdString();
    }
}

TEST_F(FbdInterpreterTest, ExecuteBeforeInitialisationRunsNothing)
{
    BuildAdder();
    EXPECT_EQ(Run(), kResultNotInitialised);
    EXPECT_EQ(m_Host.variables["sum"].stores, 0);
    EXPECT_EQ(m_pInterpreter->InitInterpretator(nullptr), kResultNotInitialised);
}

// A block of the FBD model's built-in catalogue, as the development environment runs it: input 0
// disables, output 0 is twice input 1; with input 1 at 89 it ends the run's blocks.
class ModelDouble final : public CZMExecuteFBDBase
{
public:
    void Init(IZMFBD&) override {}
    fbd_draw_info GetDrawInfo(IZMFBD&) override { return {"2X", fbd_draw_info::Pins(2, 1), {}}; }
    Zm::uint32_t Execute(IZMFBD& fbd, CZMWorkingThreadMode mode, Zm::uint32_t&, QVariant*) override
    {
        if (fbd.GetValueFromDisableEntry(tdIN, 0, true))
            return 0;
        double x = 0;
        const Zm::uint32_t code = fbd.GetValueFromEntryAsDouble(tdIN, 1, x);
        if (x == 89)
            return 89;
        return code |
               fbd.SetValueToEntryAsDouble(tdOUT, 0, mode == zmwtmRuntime ? 2 * x : -1, false);
    }
};
const ZMFBDEmbeddedRegistration modelDoubleRegistration{
    5001, [] { return static_cast<IZMExecuteFBD*>(new ModelDouble); }, nullptr, nullptr};

TEST_F(FbdInterpreterTest, TheModelsOwnBlocksRunInTheRuntime)
{
    m_Host.registers = {Register("a", tdIN), Register("out", tdOUT), Register("after", tdOUT)};
    m_Host.AddBlock(Block("double", 5001, 2, 1, "Embedded"),
                    {Pin(tdIN, LT::NoLink), Pin(tdIN, LT::RegisterIn, 0)},
                    {Pin(tdOUT, LT::RegisterOut, 1)});
    m_Host.AddBlock(Block("count", kCount, 0, 1), {}, {Pin(tdOUT, LT::RegisterOut, 2)});
    m_Host.SetVariable("a", 21);
    m_Host.SetVariable("out", 0);
    m_Host.SetVariable("after", 0);
    ASSERT_EQ(Init(), kResultOk);
    ASSERT_EQ(Run(), kResultOk);
    EXPECT_EQ(m_Host.Value("out"), 42);
    EXPECT_EQ(m_Host.Value("after"), 1);

    m_Host.SetVariable("a", 89); // ends the run's blocks: the counter does not run
    ASSERT_EQ(Run(), kResultOk);
    EXPECT_EQ(m_Host.Value("after"), 1);
    EXPECT_FALSE(m_Host.variables["after"].written);
}

} // namespace

namespace {

// A built-in block whose inputs hold constants (input 0, the disable input, a BOOL false) and
// whose output k feeds the register "out".
struct BuiltInCase
{
    std::string what;
    Zm::uint32_t classId;
    std::vector<std::pair<double, CZMDataDimension>> inputs; // from input 1 on
    unsigned outputs;
    unsigned k;
    std::vector<double> expected; // "out" after each run
};

TEST_F(FbdInterpreterTest, OneBlockOfEachBuiltInGroupRunsByClassId)
{
    const std::vector<BuiltInCase> cases = {
        {"logic &&", 4, {{0.5, dtLREAL}, {-2, dtINT}}, 1, 0, {1}},
        {"bitwise A&B", 102, {{0xF0, dtUSINT}, {0x3C, dtUSINT}, {8, dtUSINT}}, 1, 0, {0x30}},
        {"packing WHL", 111, {{0x34, dtUSINT}, {0x12, dtUSINT}}, 1, 0, {0x1234}},
        {"trigger mTR(8)",
         702,
         {{1, dtSINT},
          {5, dtUSINT},
          {1, dtLREAL},
          {2, dtLREAL},
          {3, dtLREAL},
          {4, dtLREAL},
          {5, dtLREAL},
          {6, dtLREAL},
          {7, dtLREAL},
          {8, dtLREAL}},
         8,
         2,
         {3}},
        {"flip-flop SR", 716, {{1, dtSINT}, {0, dtSINT}}, 2, 0, {1, 1}},
        {"edge rIMP", 718, {{1, dtSINT}}, 2, 0, {1, 0}},
        {"timer tOff", 710, {{1, dtBOOL}, {100, dtUDINT}}, 2, 0, {1, 1}},
        {"call period TSTEP", 808, {}, 1, 0, {0}},
    };
    for (const BuiltInCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_Host = DiagramHost();
        m_Host.registers = {Register("out", tdOUT)};
        std::vector<Zm::CZMEntrySettings> inputs{Pin(tdIN, LT::NoLink, 0, 0, 0, dtBOOL)};
        for (const auto& [value, dimension] : c.inputs)
            inputs.push_back(Pin(tdIN, LT::Constant, 0, 0, value, dimension));
        std::vector<Zm::CZMEntrySettings> outputs;
        for (unsigned k = 0; k < c.outputs; ++k)
            outputs.push_back(k == c.k ? Pin(tdOUT, LT::RegisterOut, 0) : Pin(tdOUT, LT::NoLink));
        m_Host.AddBlock(Block(c.what, c.classId, unsigned(inputs.size()), c.outputs, "Embedded"),
                        inputs, outputs);
        m_Host.SetVariable("out", -1);
        ASSERT_EQ(Init(), kResultOk);
        for (double expected : c.expected) {
            ASSERT_EQ(Run(), kResultOk);
            EXPECT_EQ(m_Host.Value("out"), expected);
        }
    }
}

// A built-in block that computes nothing passes every run without a fault, so the load names
// each such block once in the log, with its program; the program still runs, and a computing
// block or a switched-off one adds no line.
TEST_F(FbdInterpreterTest, BlocksThatComputeNothingAreNamedOnceAtLoad)
{
    m_Host.registers = {Register("out", tdOUT)};
    const struct
    {
        const char* title;
        Zm::uint32_t classId;
        bool off;
    } blocks[] = {{"TON", 711, false},
                  {"tOn", 709, false},
                  {"KLP", 909, false},
                  {"PWM", 912, true},
                  {"TOF", 712, false}};
    for (const auto& b : blocks) {
        const fbd_draw_info info = CZMFBDsList::GetFBDDrawInfo(b.classId);
        std::vector<Zm::CZMEntrySettings> inputs(info.Inputs(), Pin(tdIN, LT::NoLink));
        std::vector<Zm::CZMEntrySettings> outputs(info.Outputs(), Pin(tdOUT, LT::NoLink));
        if (b.classId == 711)
            outputs[0] = Pin(tdOUT, LT::RegisterOut, 0);
        Zm::CZMFBDSettings record =
            Block(b.title, b.classId, info.Inputs(), info.Outputs(), "Embedded");
        record.SetOff(b.off);
        m_Host.AddBlock(record, inputs, outputs);
    }
    m_Host.SetVariable("out", 5);
    ASSERT_EQ(Init(), kResultOk);
    const QString line = QStringLiteral(
        "FBD interpreter: program \"Lights\": %1 computes nothing: its outputs never change, and "
        "the 0 they hold is written to what they are linked to. Replace it with a block that "
        "computes.");
    const QStringList expected{line.arg("block 1 \"TON\" of class 711"),
                               line.arg("block 3 \"KLP\" of class 909"),
                               line.arg("block 5 \"TOF\" of class 712")};
    EXPECT_EQ(warnings(), expected);
    for (int run = 0; run < 3; ++run)
        ASSERT_EQ(Run(), kResultOk);
    EXPECT_EQ(m_Host.Value("out"), 0);
    EXPECT_EQ(warnings(), expected);
}

// Every built-in class linked into the library loads and runs with the pins its draw info
// counts, unconnected.
TEST_F(FbdInterpreterTest, EveryBuiltInClassRunsUnconnected)
{
    const std::vector<Zm::uint32_t> ids = zm_embedded_fbd::ClassIds();
    for (Zm::uint32_t id : {1u, 101u, 109u, 701u, 709u, 716u, 808u})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    for (Zm::uint32_t id : ids) {
        SCOPED_TRACE("class " + std::to_string(id));
        const fbd_draw_info info = CZMFBDsList::GetFBDDrawInfo(id);
        m_Host = DiagramHost();
        std::vector<Zm::CZMEntrySettings> inputs(info.Inputs(), Pin(tdIN, LT::NoLink));
        std::vector<Zm::CZMEntrySettings> outputs(info.Outputs(), Pin(tdOUT, LT::NoLink));
        m_Host.AddBlock(Block("b", id, info.Inputs(), info.Outputs(), "Embedded"), inputs, outputs);
        ASSERT_EQ(Init(), kResultOk);
        // Unconnected, these compute on zeros that have no result (a zero divisor, the logarithm
        // of 0, an empty range, a smoothing or time factor of 0) or, as the output control
        // board, read more pins than their draw info counts: the block's failure is reported.
        const std::vector<Zm::uint32_t> refused = {205, 206, 211, 402, 403,  406,  407,
                                                   609, 610, 611, 612, 1109, 1110, 1403};
        const Zm::uint32_t result = std::find(refused.begin(), refused.end(), id) != refused.end()
                                        ? kResultBlockFailed
                                        : kResultOk;
        EXPECT_EQ(Run(), result);
        EXPECT_EQ(Run(), result);
    }
}

// A diagram for blocks made outside any program.
struct LoneDiagram final : IZMDiagram
{
    bool IsModified(bool) override { return false; }
    void SetModified() override {}
    bool ResetModified() override { return false; }
};

// The pins of a block of the class as the development environment makes them when it is placed:
// the records its class declares.
void DeclaredPins(Zm::uint32_t classId, Zm::CZMFBDSettings& record,
                  std::vector<Zm::CZMEntrySettings>& inputs,
                  std::vector<Zm::CZMEntrySettings>& outputs)
{
    LoneDiagram diagram;
    CZMFBDsList list(&diagram);
    int error = 0;
    CZMFBD* block = list.CreateFBD(Block("b", classId, 0, 0, "Embedded"), false, false, error);
    ASSERT_NE(block, nullptr) << classId;
    block->Init(*block);
    for (CZMDirection side : {tdIN, tdOUT})
        for (long k = 0; k < block->GetEntriesCount(side); ++k) {
            Zm::CZMEntrySettings pin;
            block->GetEntry(side, k)->GetEntrySettings(pin);
            (side == tdIN ? inputs : outputs).push_back(pin);
        }
    block->GetFBDSettings(record);
    record.in_count = unsigned(inputs.size());
    record.out_count = unsigned(outputs.size());
    delete block;
}

// The inputs WholeInputs names are the ones a real constant fails when their type cannot hold
// it once cut toward zero, and no other input of any built-in class is: each input of each class
// as placed, the others left as placed, runs on a REAL constant below, inside and beyond the
// ranges of the whole-number types, and a fraction; a DINT constant beyond them fails none (it
// is taken in the type's low bits).
TEST_F(FbdInterpreterTest, RealConstantsFailExactlyTheWholeNumberInputsTheyDoNotFit)
{
    const auto maximum = [](CZMDataDimension type) {
        return type == dtUSINT ? 255.0 : type == dtUINT ? 65535.0 : 4294967295.0;
    };
    std::vector<std::pair<CZMDataDimension, double>> constants;
    for (double value : {-1.0, 0.5, 200.0, 256.0, 65535.9, 65536.0, 4294967296.0, 1e30})
        constants.emplace_back(dtREAL, value);
    for (double value : {-1.0, 70000.0})
        constants.emplace_back(dtDINT, value);
    for (Zm::uint32_t id : zm_embedded_fbd::ClassIds()) {
        Zm::CZMFBDSettings record;
        std::vector<Zm::CZMEntrySettings> inputs, outputs;
        DeclaredPins(id, record, inputs, outputs);
        for (Zm::CZMEntrySettings& pin : outputs)
            pin.EntryLinkType = LT::NoLink;
        const std::vector<zm_embedded_fbd::ZMWholeInput> whole = zm_embedded_fbd::WholeInputs(id);
        for (std::size_t input = 1; input < inputs.size(); ++input) {
            if (inputs[input].value.type != zmdtValue)
                continue;
            const auto named = std::find_if(whole.begin(), whole.end(),
                                            [&](const zm_embedded_fbd::ZMWholeInput& w) {
                                                return std::size_t(w.input) == input;
                                            });
            for (const auto& [dimension, value] : constants) {
                SCOPED_TRACE(testing::Message() << "class " << id << " input " << input << " "
                                                << value << " of dimension " << dimension);
                // A fresh interpreter, which has told no fault yet.
                m_pInterpreter->Destroy();
                m_pInterpreter = new zm_fbd_intrpr::ZMFBDInterpretator();
                m_Host = DiagramHost();
                std::vector<Zm::CZMEntrySettings> pins = inputs;
                pins[0] = Pin(tdIN, LT::Constant, 0, 0, 0, dtBOOL);
                pins[input].EntryLinkType = LT::Constant;
                pins[input].value = CZMData(dimension, zmdtValue, value);
                m_Host.AddBlock(record, pins, outputs);
                warnings().clear();
                ASSERT_EQ(Init(), kResultOk);
                Run();
                const bool refused = warnings().join('\n').contains(
                    QStringLiteral("failed with code %1").arg(kFBDBeyondPinType));
                const bool expected =
                    named != whole.end() && dimension == dtREAL &&
                    !(std::trunc(value) >= 0.0 && std::trunc(value) <= maximum(named->type));
                EXPECT_EQ(refused, expected) << warnings().join('\n').toStdString();
            }
        }
    }
}

} // namespace

namespace {

// The runtime opens the block libraries of its folder that export their description.
TEST_F(FbdInterpreterTest, ABlockLibraryOfTheProgramFolderRunsItsBlocks)
{
    CZMFBDsList::ReleaseLibsDescriptionList();
    CZMFBDsList::SetProgramDirPath(ZM_TEST_RTM_BLOCK_LIBRARY_DIR);
    BuildLibraryAdder();
    m_Host.SetVariable("a", 2.5);
    m_Host.SetVariable("sum", 0);
    EXPECT_EQ(Init(), kResultOk);
    EXPECT_EQ(Run(), kResultOk);
    EXPECT_EQ(m_Host.Value("sum"), 12.5);
    // Releasing the descriptions first leaves the library loaded for the blocks still living.
    CZMFBDsList::ReleaseLibsDescriptionList();
    EXPECT_EQ(Run(), kResultOk);
    m_pInterpreter->Destroy();
    m_pInterpreter = new zm_fbd_intrpr::ZMFBDInterpretator();
    CZMFBDsList::SetProgramDirPath(QString());
}

// The same library left by an older install is refused, and the fault of the blocks it cannot
// make says why, so the operator knows which file to replace.
TEST_F(FbdInterpreterTest, AStaleBlockLibraryIsRefusedAndTheFaultSaysWhy)
{
    CZMFBDsList::ReleaseLibsDescriptionList();
    CZMFBDsList::SetProgramDirPath(ZM_STALE_RTM_BLOCK_LIBRARY_DIR);
    BuildLibraryAdder();
    EXPECT_EQ(Init(), kResultUnknownBlock);
    // The loader tells the refusal itself, then the interpreter its fault naming it.
    ASSERT_EQ(warnings().size(), 2);
    const QString refusal =
        QStringLiteral("The plug-in \"" ZM_STALE_RTM_BLOCK_LIBRARY_DIR
                       "/libzm_fs_test_blocks.so\" is refused: it is a \"FBD block library\" "
                       "plug-in of interface version %1 (build 0.0+older-install); a \"FBD block "
                       "library\" plug-in of interface version %2 is expected.")
            .arg(kZMFBDBlockLibraryPlugin.version - 1)
            .arg(kZMFBDBlockLibraryPlugin.version);
    EXPECT_EQ(warnings()[0], refusal);
    EXPECT_TRUE(warnings()[1].contains(QStringLiteral("of class 7 in library \"ZMTestBlocks\"")))
        << warnings()[1].toStdString();
    EXPECT_TRUE(warnings()[1].contains(refusal)) << warnings()[1].toStdString();
    CZMFBDsList::ReleaseLibsDescriptionList();
    CZMFBDsList::SetProgramDirPath(QString());
}

} // namespace
