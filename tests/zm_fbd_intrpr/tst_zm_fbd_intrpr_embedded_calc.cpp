// The computing groups of the built-in blocks in the runtime: diagrams of one built-in block
// each, made by class id by the FBD interpreter and run in the working thread's mode, with the
// block's inputs fed from input registers and one output written to an output register.

#include "tests/zm_fbd_intrpr/zm_fbd_intrpr_test_blocks.h"
#include "zm_common/plugins/zm_fbd_interpreter_interface.h"
#include "zm_fbd_intrpr/zm_fbd_intrpr.h"
#include "fbd/blocks/qzm_embedded_fbd_base.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace zm_fbd_interpretator;
using namespace zm_fbd_test;
using LT = CZMLinkType;

// Registers "i1" ... and "q", program variables of the same names.
class OneBlockHost : public IZMExecuteInterface
{
public:
    Zm::CZMFBDSettings record;
    std::vector<Zm::CZMEntrySettings> inputs;
    std::vector<Zm::CZMEntrySettings> outputs;
    std::vector<Zm::CZMRegisterSettings> registers;
    QMap<QString, CZMData> variables;

    long GetRegistersCount() override { return long(registers.size()); }
    long GetFBDsCount() override { return 1; }
    void GetRegisterSettings(long index, Zm::CZMRegisterSettings& out) override
    {
        out = registers.at(std::size_t(index));
    }
    void GetFBDSettings(long, Zm::CZMFBDSettings& out) override { out = record; }
    void GetFBDEntrySettings(long, unsigned entry, CZMDirection direction,
                             Zm::CZMEntrySettings& out) override
    {
        out = (direction == tdIN ? inputs : outputs).at(entry);
    }
    Zm::bool_t GetFromVariable(CZMDirection, QString name, CZMData& out) override
    {
        if (!variables.contains(name))
            return false;
        out = variables[name];
        return true;
    }
    Zm::bool_t SetToVariable(CZMDirection, QString name, const CZMData& value,
                             Zm::bool_t written) override
    {
        if (!variables.contains(name))
            return false;
        if (written)
            variables[name] = value;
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

struct RuntimeCase
{
    Zm::uint32_t classId;
    int pinsIn; // the disable input included
    int pinsOut;
    std::vector<double> values; // data inputs 1, 2, ...
    int output;                 // the output that goes to "q"
    std::vector<double> runs;   // "q" after each run; NaN: the run fails, the output keeps its zero
};

constexpr double kFails = std::numeric_limits<double>::quiet_NaN();

const std::vector<RuntimeCase> kCases = {
    {205, 3, 1, {7, 2}, 0, {3.5}},
    {205, 3, 1, {7, 0}, 0, {kFails}},           // a zero divisor fails the run
    {307, 2, 1, {180}, 0, {3.141592653589793}}, // trigonometric
    {406, 4, 1, {0, 50, 200}, 0, {25}},         // algebraic
    {406, 4, 1, {5, 50, 5}, 0, {kFails}},
    {503, 3, 1, {1.0000005, 1}, 0, {1}},                       // comparison
    {510, 10, 1, {4, 1, 2, 4.0000004, 0, 0, 0, 0, 0}, 0, {1}}, // equality analysis
    {601, 4, 2, {1, 10, 20}, 1, {20}},                         // choice
    {609, 4, 1, {10, 12, 0}, 0, {10}},                         // limit
    {1109, 4, 1, {0, 8, 4}, 0, {2}},                           // filter
    {1107, 2, 1, {5}, 0, {0, 5, 5}},                           // filter with a kept value
    {801, 1, 1, {}, 0, {1, 0, 1}},                             // generator
    {804, 3, 1, {2, 8}, 0, {1, 2, 0}},                         // sawtooth
    {905, 3, 1, {4, 3}, 0, {4}},                               // transition
    {1004, 2, 1, {16}, 0, {0}}, // a port the runtime's model host leaves at 0
    {1401, 1, 10, {}, 1, {0}},  // board: "State" after a run
};

class FbdInterpreterEmbeddedCalc : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(zm_embedded_fbd::ClassIds().empty()); // the block library is linked
        m_pInterpreter = new zm_fbd_intrpr::ZMFBDInterpretator();
    }
    void TearDown() override { m_pInterpreter->Destroy(); }

    void Build(const RuntimeCase& c)
    {
        m_Host.record =
            Block("calc", c.classId, unsigned(c.pinsIn), unsigned(c.pinsOut), "Embedded");
        m_Host.inputs = {Pin(tdIN, LT::NoLink, 0, 0, 0, dtBOOL)};
        for (int i = 1; i < c.pinsIn; ++i) {
            const std::string name = "i" + std::to_string(i);
            m_Host.registers.push_back(Register(name, tdIN));
            m_Host.inputs.push_back(Pin(tdIN, LT::RegisterIn, i - 1));
            m_Host.variables[QString::fromStdString(name)] =
                CZMData(dtLREAL, zmdtValue, c.values.at(std::size_t(i - 1)));
        }
        m_Host.registers.push_back(Register("q", tdOUT));
        m_Host.variables["q"] = CZMData(dtLREAL, zmdtValue, -1);
        for (int k = 0; k < c.pinsOut; ++k)
            m_Host.outputs.push_back(k == c.output ? Pin(tdOUT, LT::RegisterOut, c.pinsIn - 1)
                                                   : Pin(tdOUT, LT::NoLink));
    }

    OneBlockHost m_Host;
    IZMFBDInterpretator* m_pInterpreter = nullptr;
};

TEST_F(FbdInterpreterEmbeddedCalc, TableOfOneBlockDiagrams)
{
    for (const RuntimeCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "class " << c.classId);
        m_Host = OneBlockHost();
        m_pInterpreter->Destroy();
        m_pInterpreter = new zm_fbd_intrpr::ZMFBDInterpretator();
        Build(c);
        ASSERT_EQ(m_pInterpreter->InitInterpretator(&m_Host), kResultOk);
        for (double expected : c.runs) {
            if (std::isnan(expected)) {
                // The block wrote nothing (a computed value would be infinite or NaN): the
                // variable is not assigned and keeps what it held.
                EXPECT_EQ(m_pInterpreter->Execute(&m_Host), kResultBlockFailed);
                EXPECT_EQ(m_Host.variables["q"].to_double(), -1);
                continue;
            }
            EXPECT_EQ(m_pInterpreter->Execute(&m_Host), kResultOk);
            EXPECT_NEAR(m_Host.variables["q"].to_double(), expected, 1e-12);
        }
    }
}

// The inputs the export judges as fixed: a constant pin holds its value and an unlinked one the 0
// it is reset to (whatever value it stored), in every run. A divisor so fixed at 0 fails each run
// and writes nothing; a constant other than 0 divides.
TEST_F(FbdInterpreterEmbeddedCalc, AFixedDivisorOfZeroFailsEveryRun)
{
    const struct
    {
        CZMLinkType link;
        double stored;
        double q; // NaN: every run fails
    } cases[] = {
        {LT::Constant, 0, kFails},
        {LT::NoLink, 5, kFails},
        {LT::Constant, 4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.link) << " " << c.stored);
        m_Host = OneBlockHost();
        m_pInterpreter->Destroy();
        m_pInterpreter = new zm_fbd_intrpr::ZMFBDInterpretator();
        Build({205, 3, 1, {8, 0}, 0, {}});
        m_Host.inputs[2] = Pin(tdIN, c.link, 0, 0, c.stored);
        ASSERT_EQ(m_pInterpreter->InitInterpretator(&m_Host), kResultOk);
        for (int run = 0; run < 3; ++run) {
            if (std::isnan(c.q)) {
                EXPECT_EQ(m_pInterpreter->Execute(&m_Host), kResultBlockFailed);
                EXPECT_EQ(m_Host.variables["q"].to_double(), -1);
            } else {
                EXPECT_EQ(m_pInterpreter->Execute(&m_Host), kResultOk);
                EXPECT_EQ(m_Host.variables["q"].to_double(), c.q);
            }
        }
    }
}

// The parameters a block refuses with code 88 (or an infinite result with 16) fail every run when
// a constant holds them, and the block writes nothing; the sound constant beside each passes. The
// export judges the same constants.
TEST_F(FbdInterpreterEmbeddedCalc, BadConstantParametersFailEveryRun)
{
    const struct
    {
        Zm::uint32_t classId;
        int pinsIn;
        int pinsOut;
        std::vector<double> values; // data inputs from registers
        int pin;                    // the input that holds the constant
        double constant;
        double q; // NaN: every run fails
    } cases[] = {
        {1101, 5, 1, {10, 15, 2, 0}, 4, 3, kFails}, // LRATE: REG above 2
        {1101, 5, 1, {10, 15, 2, 0}, 4, 2, 12},
        {1108, 4, 1, {5, 10, 0}, 3, -1, kFails}, // RDEL: PT below 0
        {1108, 4, 1, {5, 10, 0}, 3, 0, 5},
        {1109, 4, 1, {0, 8, 0}, 3, 1, kFails}, // SMTH: PK not above 1
        {1109, 4, 1, {0, 8, 0}, 3, 4, 2},
        {1110, 4, 2, {3, 1, 0}, 3, 0, kFails}, // RDIF: T not above 0
        {1110, 4, 2, {3, 1, 0}, 3, -2, kFails},
        {1110, 4, 2, {0, 1, 0}, 3, 1, 0},
        {401, 2, 1, {0}, 1, 710, kFails}, // EXP: an infinite result
        {401, 2, 1, {0}, 1, 0, 1},
        {207, 3, 1, {0, 0}, 2, -1, kFails}, // A**B: 0 to a negative power
        {207, 3, 1, {2, 0}, 2, 3, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.classId << " " << c.constant);
        m_Host = OneBlockHost();
        m_pInterpreter->Destroy();
        m_pInterpreter = new zm_fbd_intrpr::ZMFBDInterpretator();
        Build({c.classId, c.pinsIn, c.pinsOut, c.values, 0, {}});
        m_Host.inputs[std::size_t(c.pin)] = Pin(tdIN, LT::Constant, 0, 0, c.constant);
        ASSERT_EQ(m_pInterpreter->InitInterpretator(&m_Host), kResultOk);
        for (int run = 0; run < 3; ++run) {
            if (std::isnan(c.q)) {
                EXPECT_EQ(m_pInterpreter->Execute(&m_Host), kResultBlockFailed);
                EXPECT_EQ(m_Host.variables["q"].to_double(), -1);
            } else {
                EXPECT_EQ(m_pInterpreter->Execute(&m_Host), kResultOk);
                EXPECT_EQ(m_Host.variables["q"].to_double(), c.q);
            }
        }
    }
}

TEST_F(FbdInterpreterEmbeddedCalc, ADisabledBlockKeepsItsOutput)
{
    Build({205, 3, 1, {8, 2}, 0, {}});
    m_Host.registers.push_back(Register("off", tdIN, dtBOOL));
    m_Host.variables["off"] = CZMData(dtBOOL, zmdtValue, 0);
    m_Host.inputs[0] = Pin(tdIN, LT::RegisterIn, long(m_Host.registers.size() - 1), 0, 0, dtBOOL);
    ASSERT_EQ(m_pInterpreter->InitInterpretator(&m_Host), kResultOk);
    EXPECT_EQ(m_pInterpreter->Execute(&m_Host), kResultOk);
    EXPECT_EQ(m_Host.variables["q"].to_double(), 4);
    m_Host.variables["off"] = CZMData(dtBOOL, zmdtValue, 1);
    m_Host.variables["i1"] = CZMData(dtLREAL, zmdtValue, 20);
    EXPECT_EQ(m_pInterpreter->Execute(&m_Host), kResultOk);
    EXPECT_EQ(m_Host.variables["q"].to_double(), 4);
    m_Host.variables["off"] = CZMData(dtBOOL, zmdtValue, 0);
    EXPECT_EQ(m_pInterpreter->Execute(&m_Host), kResultOk);
    EXPECT_EQ(m_Host.variables["q"].to_double(), 10);
}

} // namespace
