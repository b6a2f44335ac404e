// The frame of the built-in block classes: a class declared on it gets its draw info, its
// description in the fixed three-line head, its pins in the frame's order, the disable input
// that skips the cycle, and a Reset that runs the cycle only when asked.

#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "fbd/blocks/qzm_embedded_fbd_calc.h"
#include "fbd/blocks/qzm_embedded_fbd_clock.h"

#include "tests/fbd/blocks/zm_embedded_fbd_test_bench.h"

#include <QStringList>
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

// The descriptions share whole lines, in these words and in exactly these blocks, so that a
// block's tool tip says what it accepts in the words its family uses (and a block that works
// otherwise, as the 64-bit triggers with their two gates, does not borrow them).
TEST(EmbeddedFbdDescriptions, SharedLinesStandInExactlyTheirBlocks)
{
    using Ids = std::vector<Zm::uint32_t>;
    const auto range = [](Zm::uint32_t first, Zm::uint32_t last, Ids ids = {}) {
        for (Zm::uint32_t id = first; id <= last; ++id)
            ids.push_back(id);
        return ids;
    };
    const Ids pass = {1, 208, 209, 210, 213, 214, 401, 402, 403};
    const Ids ports = {1004, 1005, 1006, 1013, 1014, 1015};
    const std::vector<std::pair<std::string, Ids>> lines = {
        {"Any data type can be supplied to the inputs of this block,",
         range(702, 706,
               range(501, 511, range(201, 207, {3, 4, 5, 6, 7, 211, 212, 215, 404, 406})))},
        {"Any data type can be supplied to the inputs of this block.",
         range(607, 612, {601, 602, 603, 604, 614, 617, 701})},
        {"The bit size of the SZ input determines the bit size of the output.",
         range(101, 108, {115, 116, 117})},
        {"The output type is the same as the input type.", pass},
        {"the output type is equal to the largest input type.", {201, 202, 404}},
        {"with the output value being converted to match the input type.", range(203, 207)},
        {"In case B = 0, an error is generated \u2013 division by zero.", {205, 206}},
        {"Any data type can be supplied to the VAL input of this block.", range(903, 908)},
        {"Out \u2013 the size of the output matches the size of the data at the IN input.",
         range(901, 908)},
        {"ADDR \u2013 data type UDINT.", ports},
        {"When the value of the INP input changes from 0 (FALSE) to any non-zero value (TRUE),",
         {701, 703, 705}},
        {"If the value of INP = 0 (FALSE), all outputs Ok are set to 0 (FALSE).", {701, 703, 705}},
        {"The value of input Ik is transferred to output Ok if the corresponding bit of the MSKk "
         "input is 1,",
         {702, 704, 706}},
        {"otherwise, 0 is transferred to output Ok.", {702, 704, 706, 708}},
        {"This block generates a positive rectangular pulse at output R and a negative pulse at "
         "output I,",
         {718, 719, 720}},
        {"The output RES is always of BOOL type.", {601, 603, 605}},
    };
    for (auto [line, expected] : lines) {
        std::sort(expected.begin(), expected.end());
        Ids found;
        for (Zm::uint32_t id : zm_embedded_fbd::ClassIds()) {
            const QStringList text =
                QString::fromStdString(CZMFBDsList::GetFBDComment(id)).split('\n');
            if (text.contains(QString::fromStdString(line)))
                found.push_back(id);
        }
        EXPECT_EQ(found, expected) << line;
    }
}

} // namespace

namespace {

Zm::int64_t g_TickingUsec = 0;

// What a block of the class gives after two steps with every data input at history, then one
// with them at last: the outputs, NaN read as 0; nothing when that step fails (a failing block
// writes nothing, and its run is unreliable as a whole).
std::vector<double> afterHistory(Zm::uint32_t classId, double history, double last)
{
    ZMEmbeddedFBDTestBench bench;
    if (!bench.Place(classId))
        return {};
    const auto feed = [&](double value) {
        for (int i = 1; bench.Block()->GetEntry(tdIN, i); ++i)
            bench.In(i, dtLREAL, value);
    };
    feed(history);
    bench.Reset(false);
    bench.Step();
    bench.Step();
    feed(last);
    if (bench.Step() != kFBDDone)
        return {};
    std::vector<double> outputs;
    for (int k = 0; bench.Block()->GetEntry(tdOUT, k); ++k)
        outputs.push_back(std::isnan(bench.Out(k)) ? 0.0 : bench.Out(k));
    return outputs;
}

} // namespace

// A class whose block answers the same inputs differently after different runs before keeps
// state, and must say so: a diagram holding it carries a lost run's inputs into the next run.
// Every linked class is tried, on a clock that moves on at each reading and a calendar that
// stands still; a class that says so but shows nothing here (a delay whose time is an input)
// is not held against it.
TEST(EmbeddedFbdFrame, EveryClassWhoseOutputsDependOnEarlierRunsSaysItKeepsState)
{
    zm_embedded_fbd::SetClock([] { return g_TickingUsec += 1000000; });
    zm_fbd_calc::SetCalendarClock([] { return Zm::int64_t(1700000000); });
    QStringList showing;
    for (Zm::uint32_t id : zm_embedded_fbd::ClassIds())
        for (double last : {0.0, 1.0}) {
            const std::vector<double> first = afterHistory(id, 0.0, last);
            bool differs = false;
            for (double history : {1.0, 2.0, -1.0})
                differs = differs || afterHistory(id, history, last) != first;
            if (differs) {
                showing << QString::number(id);
                EXPECT_TRUE(zm_embedded_fbd::KeepsState(id)) << "class " << id;
                break;
            }
        }
    zm_embedded_fbd::SetClock(nullptr);
    zm_fbd_calc::SetCalendarClock(nullptr);
    // The probe reaches the kinds it is written for.
    for (const char* id : {"716", "718", "1110"})
        EXPECT_TRUE(showing.contains(QLatin1String(id)))
            << id << " in " << showing.join(' ').toStdString();
    EXPECT_FALSE(zm_embedded_fbd::KeepsState(201));
    EXPECT_FALSE(zm_embedded_fbd::KeepsState(99999));
}
