// The runtime's start and cycles of the programs the simulation must predict: each program of
// the shared table runs in the FBD interpreter's diagram, and "q" after every cycle is the value
// the table gives, as is the blocks' fault of every cycle.

#include "tests/fbd/model/zm_fs_program_cycle_cases.h"
#include "tests/zm_fbd_intrpr/zm_fbd_intrpr_test_blocks.h"
#include "zm_common/plugins/zm_fbd_interpreter_interface.h"
#include "zm_fbd_intrpr/zm_fbd_intrpr_diagram.h"
#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "fbd/blocks/qzm_embedded_fbd_clock.h"
#include "fbd/model/qzm_fs_fbd_libraries.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using namespace zm_fbd_interpretator;
using namespace zm_fbd_test;
using namespace zm_fs_cycle_test;
using LT = CZMLinkType;

Zm::int64_t g_NowUsec = 0;

// The case's diagram as the project's records; the one register is "q".
class CycleHost : public IZMExecuteInterface
{
public:
    explicit CycleHost(const CycleCase& c) : m_Case(c) {}

    CZMData q = CZMData(dtLREAL, zmdtValue, -1);

    QString GetProgramName() override { return QStringLiteral("Cycles"); }
    long GetRegistersCount() override { return 1; }
    long GetFBDsCount() override { return long(m_Case.blocks.size()); }
    void GetRegisterSettings(long, Zm::CZMRegisterSettings& out) override
    {
        out = Register("q", tdOUT);
    }
    void GetFBDSettings(long index, Zm::CZMFBDSettings& out) override
    {
        const CycleBlock& b = m_Case.blocks.at(std::size_t(index));
        out = Block(b.title, b.classId, unsigned(b.inputs.size()), b.outputs, "Embedded");
    }
    void GetFBDEntrySettings(long index, unsigned entry, CZMDirection direction,
                             Zm::CZMEntrySettings& out) override
    {
        const CycleBlock& b = m_Case.blocks.at(std::size_t(index));
        if (direction == tdOUT) {
            const bool toQ = index == m_Case.block && long(entry) == m_Case.output;
            out = toQ ? Pin(tdOUT, LT::RegisterOut, 0) : Pin(tdOUT, LT::NoLink);
            return;
        }
        const CyclePin& p = b.inputs.at(entry);
        out = Pin(tdIN, p.link, p.block, p.output, p.value);
    }
    Zm::bool_t GetFromVariable(CZMDirection, QString, CZMData&) override { return false; }
    Zm::bool_t SetToVariable(CZMDirection, QString name, const CZMData& value,
                             Zm::bool_t written) override
    {
        if (name != "q")
            return false;
        if (written)
            q = value;
        return true;
    }
    void SetSpecialData(QStringList&) override {}
    void SetSpecialButtonData(QStringList&) override {}
    Zm::bool_t isValideId() override { return true; }
    void UpdateData(QStringList, QList<double>) override {}
    void UpdateDataforNotifier(QStringList, int) override {}
    QList<double> GetSpecialData() override { return {}; }

private:
    const CycleCase& m_Case;
};

class FbdInterpreterCycles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(zm_embedded_fbd::ClassIds().empty()); // the block library is linked
        g_NowUsec = 0;
        zm_embedded_fbd::SetClock([] { return g_NowUsec; });
    }
    void TearDown() override { zm_embedded_fbd::SetClock(nullptr); }
};

TEST_F(FbdInterpreterCycles, EveryCycleGivesTheTablesValue)
{
    for (const CycleCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        CycleHost host(c);
        zm_fbd_intrpr::ZMFBDDiagram diagram;
        ASSERT_EQ(diagram.Load(host).code, kResultOk);
        for (std::size_t k = 0; k < c.cycles.size(); ++k) {
            g_NowUsec += kCycleUsec;
            const zm_fbd_intrpr::ZMFBDResult result = diagram.Run(host);
            EXPECT_EQ(result.code, c.fault ? kResultBlockFailed : kResultOk) << "cycle " << k;
            EXPECT_EQ(result.text, c.fault ? c.fault : "") << "cycle " << k;
            EXPECT_EQ(host.q.to_double(), c.cycles[k]) << "cycle " << k;
        }
    }
}

// A block whose start fails with code 3, counting its starts.
class FailingStart final : public CZMExecuteFBDBase
{
public:
    static inline int starts = 0;
    void Init(IZMFBD& fbd) override { fbd.ClearFBDParams(); }
    fbd_draw_info GetDrawInfo(IZMFBD&) override { return {}; }
    Zm::uint32_t Start(IZMFBD&) override
    {
        ++starts;
        return 3;
    }
    Zm::uint32_t Execute(IZMFBD&, CZMWorkingThreadMode, Zm::uint32_t&, QVariant*) override
    {
        return 0;
    }
};
constexpr Zm::uint32_t kFailingStartClass = 9913;
const ZMFBDEmbeddedRegistration failingStartRegistration{
    kFailingStartClass, [] { return static_cast<IZMExecuteFBD*>(new FailingStart); }, nullptr,
    nullptr};

// A block that cannot start refuses the program, named as a failing run names it; the blocks
// after it are started all the same.
TEST_F(FbdInterpreterCycles, ABlockThatFailsToStartRefusesTheProgram)
{
    const CycleCase c{"two blocks that fail to start",
                      {{"CNT", kFailingStartClass, {}, 0}, {"CNT2", kFailingStartClass, {}, 0}},
                      -1,
                      -1,
                      {},
                      nullptr};
    CycleHost host(c);
    zm_fbd_intrpr::ZMFBDDiagram diagram;
    FailingStart::starts = 0;
    const zm_fbd_intrpr::ZMFBDResult result = diagram.Load(host);
    EXPECT_EQ(result.code, kResultBlockFailed);
    EXPECT_EQ(result.text, "block \"CNT\" failed with code 3");
    EXPECT_EQ(FailingStart::starts, 2);
}

} // namespace
