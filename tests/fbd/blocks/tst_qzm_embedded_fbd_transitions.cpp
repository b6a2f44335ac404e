// The transition gates in a small diagram: a gate, an adder fed by the gate's output and a sign
// change fed by the adder, run in list order as the simulation runs them. A gate that blocks
// freezes the branch hanging on it; a gate's own disable input does not.

#include "tests/fbd/blocks/zm_embedded_fbd_calc_cases.h"

#include <gtest/gtest.h>

namespace {

// Exercises gate classes 901 to 908 alone on a bench, against a table of open and closed cases,
// and at the head of a chain of three blocks. build() creates, links and resets the chain; a test
// then sets constants and calls step(), which executes the blocks in order, so the adder and the
// sign change meet the gate's state of the same cycle. That state is read back through
// IsDisabledByCondition(). Classes 909 to 919 are only placed and stepped, to check their pins and
// that they block nothing.
constexpr double kInf = std::numeric_limits<double>::infinity();

struct GateCase
{
    Zm::uint32_t classId;
    ZMCalcIn in;
    ZMCalcIn second; // COND or VAL
    bool passes;
};

// In doubles this sum is slightly above 0.3, so an equality gate that used a tolerance would open
// on it and fail its row.
constexpr double kSum = 0.1 + 0.2;

// The NaN rows fix how the comparisons are made. Classes 905 to 908 open when either side is NaN,
// so they act as if they closed on the opposite comparison being true: 905 closes on 3 against 3,
// because 3 <= 3 holds, but opens on NaN, for which no ordering holds. The equality gate 903 stays
// closed on two NaNs and 904 opens on one.
const std::vector<GateCase> kGates = {
    {901, {dtINT, 4}, {dtBOOL, 1}, true},
    {901, {dtINT, 4}, {dtBOOL, 0}, false},
    {901, {dtINT, 4}, {dtLREAL, 2.5}, true}, // any number is read as a BOOL
    {902, {dtINT, 4}, {dtBOOL, 1}, false},
    {902, {dtINT, 4}, {dtBOOL, 0}, true},
    {903, {dtLREAL, 3}, {dtINT, 3}, true},
    {903, {dtLREAL, kSum}, {dtLREAL, 0.3}, false}, // exact comparison
    {903, {dtLREAL, kNaN}, {dtLREAL, kNaN}, false},
    {904, {dtLREAL, 3}, {dtINT, 3}, false},
    {904, {dtLREAL, kNaN}, {dtLREAL, 1}, true},
    {904, {dtLREAL, 1}, {dtLREAL, kNaN}, true},
    {905, {dtLREAL, kInf}, {dtINT, 3}, true},
    {906, {dtLREAL, -kInf}, {dtINT, 3}, true},
    {905, {dtLREAL, 3}, {dtINT, 3}, false},
    {905, {dtLREAL, 4}, {dtINT, 3}, true},
    {905, {dtLREAL, kNaN}, {dtINT, 3}, true},
    {905, {dtLREAL, 3}, {dtLREAL, kNaN}, true},
    {906, {dtLREAL, 3}, {dtINT, 3}, false},
    {906, {dtLREAL, 2}, {dtINT, 3}, true},
    {906, {dtLREAL, kNaN}, {dtINT, 3}, true},
    {906, {dtLREAL, 3}, {dtLREAL, kNaN}, true},
    {907, {dtLREAL, 3}, {dtINT, 3}, true},
    {907, {dtLREAL, 2}, {dtINT, 3}, false},
    {907, {dtLREAL, kNaN}, {dtINT, 3}, true},
    {907, {dtLREAL, 3}, {dtLREAL, kNaN}, true},
    {908, {dtLREAL, 3}, {dtINT, 3}, true},
    {908, {dtLREAL, 4}, {dtINT, 3}, false},
    {908, {dtLREAL, kNaN}, {dtINT, 3}, true},
    {908, {dtLREAL, 3}, {dtLREAL, kNaN}, true},
};

class FBDTransitionBlocks : public ::testing::Test
{
protected:
    // A failed creation is reported but does not stop the test, so the result can be null and a
    // caller must not count on a block.
    CZMFBD* add(Zm::uint32_t classId)
    {
        Zm::CZMFBDSettings r;
        r.class_id = classId;
        r.lib_name = "Embedded";
        int error = -1;
        CZMFBD* block = list.CreateFBD(r, false, true, error);
        EXPECT_NE(block, nullptr) << classId;
        if (block)
            block->Init(*block);
        return block;
    }
    static void in(CZMFBD* block, int i, ZMCalcIn v)
    {
        block->GetEntry(tdIN, i)->SetConstant(CZMData(v.dimension, zmdtValue, v.value), true);
    }
    static double out(CZMFBD* block) { return block->GetEntry(tdOUT, 0)->Data()->to_double(); }

    // gate -> adder (input 1; input 2 holds 10) -> sign change.
    void build(Zm::uint32_t gateId)
    {
        // The order of creation fixes the positions 0, 1 and 2 in the list, and the links below
        // name their source by these numbers. Adding a block before the gate or between these
        // would make them wrong.
        gate = add(gateId);
        adder = add(201);
        negation = add(209);
        adder->GetEntry(tdIN, 1)->SetLink(gate->GetEntry(tdOUT, 0), CZMLinkType::FBDOut, 0, 0);
        negation->GetEntry(tdIN, 1)->SetLink(adder->GetEntry(tdOUT, 0), CZMLinkType::FBDOut, 1, 0);
        in(adder, 2, {dtINT, 10});
        pass(false);
    }
    void pass(bool execute)
    {
        // Same order as in the list, so each block is reset after the one that feeds it.
        for (CZMFBD* block : {gate, adder, negation}) {
            Zm::uint32_t flags = 0;
            EXPECT_EQ(block->Reset(*block, zmwtmSimulation, execute, flags, nullptr), 0u);
        }
    }
    void step()
    {
        // The gate must come first: it decides in this cycle whether the two blocks behind it run.
        for (CZMFBD* block : {gate, adder, negation}) {
            Zm::uint32_t flags = 0;
            EXPECT_EQ(block->Execute(*block, zmwtmSimulation, flags, nullptr), 0u);
        }
    }

    ZMEmbeddedFBDTestBench::Diagram diagram;
    CZMFBDsList list{&diagram};
    CZMFBD* gate = nullptr;
    CZMFBD* adder = nullptr;
    CZMFBD* negation = nullptr;
};

TEST_F(FBDTransitionBlocks, TableOfGates)
{
    for (const GateCase& c : kGates) {
        SCOPED_TRACE(testing::Message()
                     << "class " << c.classId << " " << c.in.value << " " << c.second.value);
        ZMEmbeddedFBDTestBench bench;
        ASSERT_NE(bench.Place(c.classId), nullptr);
        bench.In(1, c.in.dimension, c.in.value);
        bench.In(2, c.second.dimension, c.second.value);
        bench.Reset();
        // Written after the reset, which would otherwise replace it. A closed gate must leave the
        // marker standing, which tells "wrote nothing" from "wrote 0".
        bench.Block()->SetDoubleValueToEntryByDimension(tdOUT, 0, kMarker, dtLREAL, false);
        EXPECT_EQ(bench.Step(), 0u);
        EXPECT_EQ(bench.Block()->IsDisabledByCondition(), !c.passes);
        if (c.passes) {
            // NaN is among the values that pass, and a plain equality check would fail on it even
            // when it was copied correctly.
            EXPECT_TRUE(ZMCalcSame(bench.Out(0), c.in.value)) << bench.Out(0);
            // An open gate hands on the type of its input along with the value, so an INT leaves
            // as an INT.
            EXPECT_EQ(bench.OutDimension(0), c.in.dimension);
        } else {
            EXPECT_EQ(bench.Out(0), kMarker);
        }
    }
}

TEST_F(FBDTransitionBlocks, ABlockedGateFreezesTheChainBehindIt)
{
    build(901);
    in(gate, 1, {dtINT, 1});
    in(gate, 2, {dtBOOL, 1});
    step();
    EXPECT_EQ(out(adder), 11);
    EXPECT_EQ(out(negation), -11);

    in(gate, 1, {dtINT, 5});
    in(gate, 2, {dtBOOL, 0});
    // Changes an input of the adder that does not come from the gate; were the adder to run, it
    // would give 21 from the old gate output, or 25 from the new one.
    in(adder, 2, {dtINT, 20});
    step();
    EXPECT_EQ(out(gate), 1);
    EXPECT_EQ(out(adder), 11); // its other input changed, yet it is frozen
    EXPECT_EQ(out(negation), -11);

    in(gate, 2, {dtBOOL, 1}); // reopened: the chain runs again in the same cycle
    step();
    // The constants set while the gate was closed take effect now: 5 + 20 = 25, and -25 behind it.
    EXPECT_EQ(out(gate), 5);
    EXPECT_EQ(out(adder), 25);
    EXPECT_EQ(out(negation), -25);
}

TEST_F(FBDTransitionBlocks, AGateDisabledByItsOwnInputWritesNothingButCutsNothingOff)
{
    build(905);
    in(gate, 1, {dtINT, 4});
    in(gate, 2, {dtINT, 3});
    // With 4 against 3 the gate would open, so the 0 on its output is due to the disable pin
    // alone. The adder still runs on that 0 and gives 0 + 10.
    in(gate, 0, {dtBOOL, 1});
    step();
    EXPECT_EQ(out(gate), 0);
    EXPECT_FALSE(gate->IsDisabledByCondition());
    EXPECT_EQ(out(adder), 10);
    EXPECT_EQ(out(negation), -10);
}

// Unconnected, the gates compare zero with zero: all open but the strict ones.
TEST_F(FBDTransitionBlocks, UnconnectedGatesAtTheStart)
{
    for (Zm::uint32_t id : {901u, 902u, 903u, 904u, 905u, 906u, 907u, 908u}) {
        build(id);
        EXPECT_EQ(gate->GetFBDCaption().rfind("IF", 0), 0u);
        pass(true);
        // Class 901 is expected open although a constant FALSE on its second input closes it in
        // the table, so for this gate an unconnected pin does not act like FALSE.
        const bool blocked = id == 904 || id == 905 || id == 906;
        EXPECT_EQ(gate->IsDisabledByCondition(), blocked) << id;
        EXPECT_EQ(gate->GetEntryTitle(tdOUT, 0, nullptr), "Out ");
        EXPECT_EQ(CZMFBDsList::GetFBDDrawInfo(id).draw_type, CZMFBDDrawType::RightTriangle);
        // Behind an open gate the chain computes -(0 + 10); behind a closed one the sign change
        // keeps the 0 of its reset.
        EXPECT_EQ(out(negation), blocked ? 0 : -10) << id;
        // Empties the list so that the next build() starts at position 0 again, as its links
        // require. The three pointers must not be used until then.
        list.Clear();
    }
}

TEST_F(FBDTransitionBlocks, TheReservedClassesHoldTheirPins)
{
    for (Zm::uint32_t id = 909; id <= 919; ++id) {
        ZMEmbeddedFBDTestBench bench;
        CZMFBD* block = bench.Place(id);
        ASSERT_NE(block, nullptr) << id;
        EXPECT_EQ(bench.Step(), 0u);
        EXPECT_FALSE(block->IsDisabledByCondition());
        EXPECT_TRUE(CZMFBDsList::GetFBDComment(id).empty());
    }
    ZMEmbeddedFBDTestBench bench;
    // The two draw-info checks below go by class id, so only class 911 needs a placed block, for
    // its real pin count.
    ASSERT_NE(bench.Place(911), nullptr);
    EXPECT_EQ(bench.Block()->GetEntryOutCount(), 1);
    EXPECT_EQ(CZMFBDsList::GetFBDDrawInfo(911).Outputs(), 3u);
    EXPECT_EQ(CZMFBDsList::GetFBDDrawInfo(913).Outputs(), 2u);
}

} // namespace
