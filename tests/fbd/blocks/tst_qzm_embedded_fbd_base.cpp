// The frame of the built-in block classes: a class declared on it gets its draw info, its
// description in the fixed three-line head, its pins in the frame's order, the disable input
// that skips the cycle, and a Reset that runs the cycle only when asked.

#include "fbd/blocks/qzm_embedded_fbd_base.h"

#include "tests/fbd/blocks/zm_embedded_fbd_test_bench.h"

#include <QtGlobal>

#include <algorithm>

namespace {

int g_Computed = 0;

// The example of the frame's header: output 0 is the BOOL inverse of input 1.
class FrameExample : public ZMEmbeddedFBD<FrameExample>
{
public:
    static constexpr Zm::uint32_t kClassId = 60001;
    static const ZMEmbeddedFBDFrame& Frame()
    {
        static const ZMEmbeddedFBDFrame frame{
            "!X",   {"X"}, {"!X"}, "Inversion.", "Line 1\nLine 2", CZMFBDDrawType::Rectangle,
            "not X"};
        return frame;
    }
    void ResetPins(ZMEmbeddedFBDPins& pins)
    {
        pins.ResetLinked(1, dtSINT);
        pins.ResetBool(0);
    }
    Zm::uint32_t Compute(ZMEmbeddedFBDPins& pins)
    {
        ++g_Computed;
        pins.SetBool(0, !pins.Truth(1));
        return pins.Code();
    }
};

// No description, and a cycle that reads a pin the block lacks.
class Undescribed : public ZMEmbeddedFBD<Undescribed>
{
public:
    static constexpr Zm::uint32_t kClassId = 60002;
    static const ZMEmbeddedFBDFrame& Frame()
    {
        static const ZMEmbeddedFBDFrame frame{"U", {}, {"Q"}};
        return frame;
    }
    void ResetPins(ZMEmbeddedFBDPins& pins) { pins.ResetBool(0); }
    Zm::uint32_t Compute(ZMEmbeddedFBDPins& pins)
    {
        pins.SetBool(0, pins.Truth(7));
        return pins.Code();
    }
};

const ZMEmbeddedFBDClasses testClasses{ZMEmbeddedFBDClassOf<FrameExample>(),
                                       ZMEmbeddedFBDClassOf<Undescribed>()};

TEST(EmbeddedFbdFrame, DrawInfoAndDescriptionComeFromTheFrame)
{
    const fbd_draw_info info = FrameExample::Info();
    EXPECT_EQ(info.caption, "not X");
    EXPECT_EQ(info.Inputs(), 2u);
    EXPECT_EQ(info.Outputs(), 1u);
    EXPECT_EQ(CZMFBDsList::GetFBDDrawInfo(60001).pins, info.pins);
    EXPECT_EQ(FrameExample::GetCommentText(0),
              "Functional block \"!X\".\nInversion.\nDescription:\nLine 1\nLine 2");
    EXPECT_EQ(CZMFBDsList::GetFBDComment(60001), FrameExample::GetCommentText(60001));
    EXPECT_EQ(Undescribed::GetCommentText(60002), "");

    const std::vector<Zm::uint32_t> ids = zm_embedded_fbd::ClassIds();
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 60001u), 1);
}

TEST(EmbeddedFbdFrame, PlacedBlockHasTheFramesPinsAndAnswersForItsOwnClass)
{
    ZMEmbeddedFBDTestBench bench;
    CZMFBD* block = bench.Place(60001);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetFBDCaption(), "!X");
    ASSERT_EQ(block->GetEntryInCount(), 2);
    ASSERT_EQ(block->GetEntryOutCount(), 1);
    bool ok = false;
    EXPECT_EQ(block->GetEntryTitle(tdIN, 0, &ok), "");
    EXPECT_EQ(block->GetEntryTitle(tdIN, 1, &ok), "X");
    EXPECT_EQ(block->GetEntryTitle(tdOUT, 0, &ok), "!X");
    EXPECT_EQ(block->GetCommentText(), FrameExample::GetCommentText(0));
    EXPECT_EQ(block->GetDrawInfo().caption, "not X");
    EXPECT_FALSE(block->IsEditor());
    EXPECT_FALSE(block->ShowEditor(nullptr));
    // An unlinked X is a SINT 0 after the reset, the output a BOOL false until the first cycle.
    EXPECT_EQ(bench.InDimension(1), dtSINT);
    EXPECT_EQ(bench.OutDimension(0), dtBOOL);
    EXPECT_EQ(bench.Out(0), 0.0);
}

TEST(EmbeddedFbdFrame, ResetRunsTheCycleOnlyWhenAskedAndTheDisableInputSkipsIt)
{
    ZMEmbeddedFBDTestBench bench;
    ASSERT_NE(bench.Place(60001), nullptr);
    g_Computed = 0;
    EXPECT_EQ(bench.Reset(false), 0u);
    EXPECT_EQ(g_Computed, 0);
    EXPECT_EQ(bench.Reset(true), 0u);
    EXPECT_EQ(g_Computed, 1);
    EXPECT_EQ(bench.Out(0), 1.0);

    bench.In(1, dtLREAL, 2.5);
    EXPECT_EQ(bench.Step(), 0u);
    EXPECT_EQ(bench.Out(0), 0.0);

    bench.In(0, dtBOOL, 1);
    bench.In(1, dtLREAL, 0);
    g_Computed = 0;
    EXPECT_EQ(bench.Step(), 0u);
    EXPECT_EQ(g_Computed, 0);
    EXPECT_EQ(bench.Out(0), 0.0) << "a disabled block keeps its outputs";
}

TEST(EmbeddedFbdFrame, AFailingHostCallReachesTheResult)
{
    ZMEmbeddedFBDTestBench bench;
    ASSERT_NE(bench.Place(60002), nullptr);
    EXPECT_EQ(bench.Step(), Zm::uint32_t(kFBDNoPin));
}

// The classes kept only so that stored diagrams load (pins, no behaviour) say that they compute
// nothing, whichever way their group declares them; their computing neighbours, a class of the
// frame and a class no library has do not.
TEST(EmbeddedFbdFrame, TheClassesThatComputeNothingSaySo)
{
    ASSERT_FALSE(zm_embedded_fbd::ClassIds().empty());
    const struct
    {
        Zm::uint32_t id;
        bool nothing;
    } cases[] = {
        {711, true},  {712, true},   {713, true},    {512, true},    {513, true},    {613, true},
        {614, true},  {615, true},   {616, true},    {805, true},    {909, true},    {914, true},
        {919, true},  {405, true},   {1111, true},   {1115, true},   {1, false},     {511, false},
        {612, false}, {617, false},  {709, false},   {710, false},   {714, false},   {804, false},
        {908, false}, {1110, false}, {60001, false}, {60002, false}, {99999, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zm_embedded_fbd::ComputesNothing(c.id), c.nothing) << c.id;
}

} // namespace
