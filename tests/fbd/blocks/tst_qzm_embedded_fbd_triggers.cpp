// The gated copies (gate, mask, the two 64-channel gate rules, output dimensions), the pins they
// declare, the flip-flops' priorities across steps and the edge pulses.

#include "tests/fbd/blocks/zm_embedded_fbd_test_bench.h"

#include <limits>

namespace {

// Drives the blocks 701 to 708 and 716 to 720 through the shared bench. The gated copies run as
// table rows of one reset and one step each, while the flip-flops and edge blocks run several
// steps on one bench, because their outputs depend on the step before. Channel k carries k + 1, so
// a shifted or swapped channel gives a wrong number and an open channel never looks like a closed
// one, which reads 0. Input 0 is the common control pin without a title, so gates, masks and data
// start at input 1.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Data inputs from index first on: channel k holds k + 1 as an LREAL.
std::vector<std::tuple<int, CZMDataDimension, double>>
channels(std::vector<std::tuple<int, CZMDataDimension, double>> heads, int first, int count)
{
    // The gate and mask rows in heads come first and the data follow, so first must be the index
    // after the last of them: with one gate, first 2 puts channel 0 on input 2 and channel 7 on
    // input 9.
    for (int k = 0; k < count; ++k)
        heads.emplace_back(first + k, dtLREAL, k + 1);
    return heads;
}

// Expected outputs: channel k passes (k + 1) when open(k), else 0.
template <class F> std::vector<std::pair<int, double>> expect(int count, F open)
{
    // Closed channels are listed with 0 as well, so a row also fails when a closed channel lets
    // its value through.
    std::vector<std::pair<int, double>> out;
    for (int k = 0; k < count; ++k)
        out.emplace_back(k, open(k) ? k + 1 : 0);
    return out;
}

TEST(EmbeddedFbdTriggers, EachGatedCopyComputesItsTable)
{
    auto all = [](int) { return true; };
    auto none = [](int) { return false; };
    // A gate is open for anything but zero: 0.5 is not cut to 0, and -3 and NaN open it too. Mask
    // 165 is 128 + 32 + 4 + 1, so channels 7, 5, 2 and 0 pass; 2147483649 is bits 31 and 0. In
    // sTR(64) each gate opens its own half, but in mTR(64) one gate opens both: the first gate is
    // 0 here, yet channel 0 passes by the low mask and channel 63 by the high one. In the last row
    // a 1 on input 0 closes all channels despite the open gate.
    RunEmbeddedFBDCases({
        {"sTR(8) gate 0.5",
         701,
         channels({{1, dtLREAL, 0.5}}, 2, 8),
         expect(8, all),
         0,
         {{3, dtLREAL}}},
        {"sTR(8) gate -3", 701, channels({{1, dtINT, -3}}, 2, 8), expect(8, all)},
        {"sTR(8) gate NaN", 701, channels({{1, dtLREAL, kNaN}}, 2, 8), expect(8, all)},
        {"sTR(8) gate 0",
         701,
         channels({{1, dtLREAL, 0}}, 2, 8),
         expect(8, none),
         0,
         {{7, dtLREAL}}},
        {"mTR(8) mask 165", 702, channels({{1, dtSINT, 1}, {2, dtUSINT, 165}}, 3, 8),
         expect(8, [](int k) { return k == 0 || k == 2 || k == 5 || k == 7; })},
        {"mTR(8) closed gate", 702, channels({{1, dtSINT, 0}, {2, dtUSINT, 255}}, 3, 8),
         expect(8, none)},
        {"sTR(16)", 703, channels({{1, dtUINT, 1}}, 2, 16), expect(16, all)},
        {"mTR(16) top bit", 704, channels({{1, dtUINT, 1}, {2, dtUINT, 32768}}, 3, 16),
         expect(16, [](int k) { return k == 15; })},
        {"sTR(32)", 705, channels({{1, dtUDINT, 7}}, 2, 32), expect(32, all)},
        {"mTR(32)", 706, channels({{1, dtUDINT, 1}, {2, dtUDINT, 2147483649.0}}, 3, 32),
         expect(32, [](int k) { return k == 0 || k == 31; })},
        {"sTR(64) low half", 707, channels({{1, dtUDINT, 1}, {2, dtUDINT, 0}}, 3, 64),
         expect(64, [](int k) { return k < 32; })},
        {"sTR(64) high half", 707, channels({{1, dtUDINT, 0}, {2, dtUDINT, 1}}, 3, 64),
         expect(64, [](int k) { return k >= 32; })},
        {"mTR(64) either gate", 708,
         channels({{1, dtUDINT, 0}, {2, dtUDINT, 1}, {3, dtUDINT, 1}, {4, dtUDINT, 2147483648.0}},
                  5, 64),
         expect(64, [](int k) { return k == 0 || k == 63; })},
        {"sTR(8) disabled", 701, channels({{0, dtBOOL, 1}, {1, dtSINT, 1}}, 2, 8), expect(8, none)},
    });
}

TEST(EmbeddedFbdTriggers, PinsAreDeclaredInTheFramesOrder)
{
    struct Pins
    {
        Zm::uint32_t id;
        const char* caption;
        // Input 0 counts too: sTR(8) has 10 inputs from input 0, one gate and 8 channels; mTR(64)
        // has 69 from input 0, two gates, two masks and 64 channels.
        long inputs, outputs;
        // The input whose title is checked. With one gate channel k sits at k + 2, so probe 12 of
        // sTR(16) is I10.
        int probe;
        const char* title;
    };
    // Block 708 stands here twice, to check both its last mask and the first channel right after
    // it.
    for (const Pins& p :
         {Pins{701, "sTR(8)", 10, 8, 2, "I0"}, Pins{702, "mTR(8)", 11, 8, 2, "MSK"},
          Pins{703, "sTR(16)", 18, 16, 12, "I10"}, Pins{704, "mTR(16)", 19, 16, 18, "I15"},
          Pins{705, "sTR(32)", 34, 32, 33, "I31"}, Pins{706, "mTR(32)", 35, 32, 3, "I0"},
          Pins{707, "sTR(64)", 67, 64, 2, "IPH"}, Pins{708, "mTR(64)", 69, 64, 4, "MKH"},
          Pins{708, "mTR(64)", 69, 64, 5, "I0"}}) {
        SCOPED_TRACE(p.caption);
        ZMEmbeddedFBDTestBench bench;
        CZMFBD* block = bench.Place(p.id);
        // A failed ASSERT leaves the whole test, so the rows after a missing class are not tried.
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetFBDCaption(), p.caption);
        EXPECT_EQ(block->GetEntryInCount(), p.inputs);
        EXPECT_EQ(block->GetEntryOutCount(), p.outputs);
        bool ok = false;
        EXPECT_EQ(block->GetEntryTitle(tdIN, 0, &ok), "");
        EXPECT_EQ(block->GetEntryTitle(tdIN, p.probe, &ok), p.title);
        // These counts are looked up by id alone, without the placed block, and must agree with
        // the pins the block really made.
        const fbd_draw_info info = CZMFBDsList::GetFBDDrawInfo(p.id);
        EXPECT_EQ(long(info.Inputs()), p.inputs);
        EXPECT_EQ(long(info.Outputs()), p.outputs);
        // Place has already run Init once; adding the pins again would turn 10 inputs into more.
        block->Init(*block);
        EXPECT_EQ(block->GetEntryInCount(), p.inputs) << "Init twice gives one set of pins";
    }
}

// Steps of a two-input block: the inputs of each step, and the outputs after it (-1: unchanged
// from the step before, which for the first step is the reset value).
struct Step
{
    // a goes to input 1 and b to input 2; b is not used when runSteps is told there is one input.
    double a, b;
    double out0, out1;
};

void runSteps(Zm::uint32_t classId, const std::vector<Step>& steps, bool twoInputs = true)
{
    // One bench serves all steps: a new one per step would lose the previous input values that
    // edges are measured against.
    ZMEmbeddedFBDTestBench bench;
    ASSERT_NE(bench.Place(classId), nullptr);
    bench.Reset(false);
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        bench.In(1, dtLREAL, s.a);
        if (twoInputs)
            bench.In(2, dtLREAL, s.b);
        EXPECT_EQ(bench.Step(), 0u);
        EXPECT_EQ(bench.Out(0), s.out0);
        EXPECT_EQ(bench.Out(1), s.out1);
    }
}

TEST(EmbeddedFbdTriggers, FlipFlopsFollowTheirPriorities)
{
    // SR: a rise of INS from 0 sets unless INR < 0 (0.5 to 1 is no rise); INS 0 with a positive
    // INR resets.
    runSteps(716, {{1, 1, 1, 0}, {0, 1, 0, 1}, {0.5, 1, 1, 0}, {1, 1, 1, 0}, {0, 1, 0, 1}});
    // A rise of INS with INR at -1 does not set, so the outputs stay at 0 and 1.
    runSteps(716, {{1, -1, 0, 1}});
    // With INR at 0 the set state holds, even when INS falls to 0; only the positive INR of the
    // last step resets it.
    runSteps(716, {{0.5, 0, 1, 0}, {0.5, 0, 1, 0}, {0, 0, 1, 0}, {0, 2, 0, 1}});
    // RS: a rise of INR from 0 resets whatever INS is.
    runSteps(717, {{1, 1, 0, 1}});
    // In the third step INS is still 1 and has not risen, yet the block sets: here the level of
    // INS counts, not its edge.
    runSteps(717, {{1, 0, 1, 0}, {1, 1, 0, 1}, {1, 0, 1, 0}});
    // INR from 2 to 3 is no rise, and while INR is positive nothing sets.
    runSteps(717, {{0, 2, 0, 1}, {1, 3, 0, 1}, {1, 0, 1, 0}});
}

TEST(EmbeddedFbdTriggers, FlipFlopKeepsAUsersConstantThroughUpdateAndReset)
{
    ZMEmbeddedFBDTestBench bench;
    CZMFBD* block = bench.Place(716);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetEntryInCount(), 3);
    EXPECT_EQ(block->GetEntryOutCount(), 2);
    bench.In(1, dtSINT, 1);
    // Place has run Update before, so this is a repeat; it must neither add pins nor replace input
    // 1, which would lose the constant.
    block->Update(*block);
    bench.Reset(false);
    EXPECT_EQ(block->GetEntryInCount(), 3) << "Update adds no second set";
    CZMData constant;
    ASSERT_TRUE(block->GetEntry(tdIN, 1)->GetConstant(constant));
    EXPECT_EQ(constant.to_double(), 1.0);
    // After the reset the kept 1 counts as a rise from 0, so this step sets output 0.
    EXPECT_EQ(bench.Step(), 0u);
    EXPECT_EQ(bench.Out(0), 1.0);
}

TEST(EmbeddedFbdTriggers, EdgePulsesLastOneStep)
{
    // {INP, -, R, I}
    runSteps(718,
             {{5, 0, 1, 0}, {5, 0, 0, 1}, {7, 0, 0, 1}, {0, 0, 0, 1}, {-1, 0, 0, 1}, {1, 0, 0, 1}},
             false);
    // The mirror case: 2 to 0 pulses, -1 to 0 does not.
    runSteps(719, {{2, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, 0, 1}, {-1, 0, 0, 1}, {0, 0, 0, 1}}, false);
    // Any change pulses, and since NaN never equals itself, a steady NaN pulses in each step.
    runSteps(720, {{0, 0, 0, 1}, {3, 0, 1, 0}, {kNaN, 0, 1, 0}, {kNaN, 0, 1, 0}}, false);
}

TEST(EmbeddedFbdTriggers, AnEdgeBlockComparesAgainstZeroAfterAReset)
{
    ZMEmbeddedFBDTestBench bench;
    ASSERT_NE(bench.Place(718), nullptr);
    bench.In(1, dtSINT, 4);
    // With execute on, the reset itself runs the block: 4 against the cleared 0 is a rise. The
    // step after it compares 4 with 4 and ends the pulse.
    EXPECT_EQ(bench.Reset(true), 0u);
    EXPECT_EQ(bench.Out(0), 1.0);
    bench.Step();
    EXPECT_EQ(bench.Out(0), 0.0);
}

} // namespace
