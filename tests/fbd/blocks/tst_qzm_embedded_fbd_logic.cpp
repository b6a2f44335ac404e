// The logic blocks: truth of any dimension (NaN true, -0.0 false), inversion, AND and OR of two
// and four values, the whole-value move, and the exit that ends the step.

#include "tests/fbd/blocks/zm_embedded_fbd_test_bench.h"

#include <limits>

namespace {

// Checks the logic blocks in two ways. Single blocks go through a table of inputs and expected
// outputs on the test bench, while the last two tests build a short block list by hand, because
// leaving a step and settling types depend on the order of blocks in a list. In the hand-built
// lists a block is created, initialised and given its constants or links before the list is reset
// or started. NaN has a constant of its own because it must count as true in the inversion, AND
// and EXIT rows.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(EmbeddedFbdLogic, EachBlockComputesItsTable)
{
    // A row holds a name, the class id, the inputs as pin, type and value, the expected outputs as
    // pin and value, then optionally the step's result and the output types. Input pin 0 is the
    // disable pin, so data starts at input 1 while outputs start at 0. In the row of four
    // inversions the inputs 0, 3, 1, 0 on pins 1 to 4 therefore give 1, 0, 0, 1 on outputs 0 to 3.
    RunEmbeddedFBDCases({
        {"!X of 0.0", 2, {{1, dtLREAL, 0.0}}, {{0, 1}}, 0, {{0, dtBOOL}}},
        {"!X of -0.0", 2, {{1, dtLREAL, -0.0}}, {{0, 1}}},
        {"!X of FALSE", 2, {{1, dtBOOL, 0}}, {{0, 1}}},
        {"!X of 0.5", 2, {{1, dtLREAL, 0.5}}, {{0, 0}}},
        {"!X of -1", 2, {{1, dtINT, -1}}, {{0, 0}}},
        {"!X of NaN", 2, {{1, dtLREAL, kNaN}}, {{0, 0}}},
        {"!X unconnected", 2, {}, {{0, 1}}},
        {"!X(4) pair by pair",
         3,
         {{1, dtLREAL, 0}, {2, dtSINT, 3}, {3, dtBOOL, 1}, {4, dtREAL, 0}},
         {{0, 1}, {1, 0}, {2, 0}, {3, 1}}},
        {"&& of 0.001 and -7", 4, {{1, dtLREAL, 0.001}, {2, dtINT, -7}}, {{0, 1}}},
        {"&& of NaN and 1", 4, {{1, dtLREAL, kNaN}, {2, dtSINT, 1}}, {{0, 1}}},
        {"&& unconnected", 4, {}, {{0, 0}}},
        {"&&(4) one zero",
         5,
         {{1, dtSINT, 1}, {2, dtSINT, 1}, {3, dtSINT, 0}, {4, dtSINT, 1}},
         {{0, 0}}},
        {"&&(4) all set",
         5,
         {{1, dtSINT, 1}, {2, dtLREAL, 2}, {3, dtBOOL, 1}, {4, dtINT, -1}},
         {{0, 1}}},
        {"|| of 0 and 0", 6, {{1, dtSINT, 0}, {2, dtLREAL, 0}}, {{0, 0}}},
        {"|| of 0 and 2", 6, {{1, dtSINT, 0}, {2, dtLREAL, 2}}, {{0, 1}}},
        {"||(4) one set",
         7,
         {{1, dtSINT, 0}, {2, dtSINT, 0}, {3, dtSINT, 0}, {4, dtREAL, 0.25}},
         {{0, 1}}},
        {"||(4) none set", 7, {}, {{0, 0}}},
        {"EXIT on 0", 8, {{1, dtLREAL, 0}}, {}, kFBDDone},
        {"EXIT on 0.0001", 8, {{1, dtLREAL, 0.0001}}, {}, kFBDLeaveStep},
        {"EXIT on NaN", 8, {{1, dtLREAL, kNaN}}, {}, kFBDLeaveStep},
        {"EXIT disabled", 8, {{0, dtBOOL, 1}, {1, dtLREAL, 1}}, {}, kFBDDone},
        {"MOVE of a REAL", 1, {{1, dtREAL, 2.5}}, {{0, 2.5}}, 0, {{0, dtREAL}}},
        {"MOVE of a UDINT",
         1,
         {{1, dtUDINT, 4000000000.0}},
         {{0, 4000000000.0}},
         0,
         {{0, dtUDINT}}},
        {"MOVE disabled", 1, {{0, dtBOOL, 1}, {1, dtREAL, 2.5}}, {{0, 0}}, 0, {{0, dtSINT}}},
    });
}

TEST(EmbeddedFbdLogic, MoveHoldsASintZeroAfterAResetAndKeepsTheRecordsLayout)
{
    ZMEmbeddedFBDTestBench bench;
    CZMFBD* block = bench.Place(1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetFBDCaption(), "MOVE");
    EXPECT_EQ(bench.OutDimension(0), dtSINT);
    EXPECT_EQ(bench.InDimension(0), dtBOOL);
    bench.In(1, dtLREAL, 7.25);
    bench.Step();
    EXPECT_EQ(bench.OutDimension(0), dtLREAL);
    // Input 1 still holds 7.25 here, so the SINT zero expected next shows that this reset drops
    // the moved value and its type instead of copying the input again.
    bench.Reset(false);
    EXPECT_EQ(bench.OutDimension(0), dtSINT);
    EXPECT_EQ(bench.Out(0), 0.0);
}

TEST(EmbeddedFbdLogic, ExitEndsTheStepOfTheBlockList)
{
    // Declared before the list, which keeps to its address, so that it is destroyed after it.
    ZMEmbeddedFBDTestBench::Diagram diagram;
    CZMFBDsList list(&diagram);
    auto add = [&](Zm::uint32_t id) {
        Zm::CZMFBDSettings r;
        r.class_id = id;
        r.lib_name = "Embedded";
        int error = 0;
        CZMFBD* block = list.CreateFBD(r, false, true, error);
        block->Init(*block);
        return block;
    };
    CZMFBD* exit = add(8);
    CZMFBD* inversion = add(2);
    // Any nonzero value makes the exit leave the step; the constant replaces a link.
    exit->GetEntry(tdIN, 1)->SetConstant(CZMData(dtSINT, zmdtValue, 1), true);
    Zm::uint32_t flags = 0;
    list.Reset(false, flags);
    EXPECT_EQ(list.Execute(nullptr, flags, nullptr, nullptr), Zm::uint32_t(kFBDLeaveStep));
    // An inversion with nothing connected gives 1 when it runs, as the table above shows, so a 0
    // here can only be the value from the reset.
    EXPECT_EQ(inversion->GetEntry(tdOUT, 0)->Data()->to_double(), 0.0)
        << "the block after the exit did not run";
}

// The start resets twice without computing: an input linked to a block later in the diagram
// takes that block's reset type, and no block has computed before the first step.
TEST(EmbeddedFbdLogic, TheStartSettlesTypesFromLaterBlocksWithoutComputing)
{
    ZMEmbeddedFBDTestBench::Diagram diagram;
    CZMFBDsList list(&diagram);
    auto add = [&](Zm::uint32_t id) {
        Zm::CZMFBDSettings r;
        r.class_id = id;
        r.lib_name = "Embedded";
        int error = 0;
        CZMFBD* block = list.CreateFBD(r, false, true, error);
        block->Init(*block);
        return block;
    };
    CZMFBD* sum = add(201);
    CZMFBD* meander = add(801);
    // The last two arguments match the source's position in the list and its output pin: the
    // meander was added second, so it is block 1, output 0.
    sum->GetEntry(tdIN, 1)->SetLink(meander->GetEntry(tdOUT, 0), CZMLinkType::FBDOut, 1, 0);
    // Stored with another type than its reset gives it.
    ASSERT_EQ(meander->ResetValueEntryAsDWord(tdOUT, 0, 0), 0u);
    ASSERT_EQ(meander->GetEntry(tdOUT, 0)->GetEntryDimension(), dtUDINT);
    EXPECT_EQ(list.StartRun(), 0u);
    // The adder stands before the meander, so a single pass in list order would meet the stored
    // UDINT; the BOOL arrives with the second pass.
    EXPECT_EQ(sum->GetEntry(tdIN, 1)->GetEntryDimension(), dtBOOL);
    EXPECT_EQ(meander->GetEntry(tdOUT, 0)->Data()->to_double(), 0.0) << "the meander computed";
}

} // namespace
