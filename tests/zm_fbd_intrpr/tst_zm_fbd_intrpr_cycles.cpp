// The runtime's start and cycles of the programs the simulation must predict: each program of
// the shared table runs in the FBD interpreter's diagram, and "q" after every cycle is the value
// the table gives, as is the blocks' fault of every cycle.

#include "tests/zm_fbd_intrpr/zm_fbd_intrpr_cycle_runner.h"
#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "fbd/model/qzm_fs_fbd_libraries.h"

#include <gtest/gtest.h>

namespace {

using namespace zm_fbd_interpretator;
using namespace zm_fs_cycle_test;

class FbdInterpreterCycles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(zm_embedded_fbd::ClassIds().empty()); // the block library is linked
    }
};

TEST_F(FbdInterpreterCycles, EveryCycleGivesTheTablesValue)
{
    for (const CycleCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        const CycleRun run = RunInInterpreter(c);
        ASSERT_EQ(run.load.code, kResultOk) << run.load.text;
        ASSERT_EQ(run.outputs.size(), c.cycles.size());
        for (std::size_t k = 0; k < c.cycles.size(); ++k) {
            EXPECT_EQ(run.faults[k], c.fault ? c.fault : "") << "cycle " << k;
            EXPECT_EQ(run.outputs[k].front(), c.cycles[k]) << "cycle " << k;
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
    FailingStart::starts = 0;
    const CycleRun run = RunInInterpreter(c);
    EXPECT_EQ(run.load.code, kResultBlockFailed);
    EXPECT_EQ(run.load.text, "block 1 \"CNT\" failed with code 3");
    EXPECT_EQ(FailingStart::starts, 2);
}

} // namespace
