// The editor's items of the switches, check box, radio button, progress bar, sliders and timer,
// made by the real item factory for their elements, painted into images and checked at known
// points: the knob and track by state and flip, the indicator by type and state, the filled part
// and the handle by value, the value's text with every digit, a zero range, the layout and
// clamped value stored back, transparency and visibility, and a variable bound to a field in one
// undo step.

#include "screens/graphics_items/zm_switches_graphics_items.h"
#include "tests/screens/graphics_items/zm_graphics_items_test_support.h"

#include <cmath>
#include <functional>
#include <typeindex>

namespace zm_test {
namespace {

const QColor kGray(160, 160, 164);
const QColor kLightGray(192, 192, 192);

bool near(const QColor& a, const QColor& b, int tolerance = 12)
{
    return ColoursNear(a, b, tolerance);
}

class SwitchesItemsTest : public EditedScreenTest
{
protected:
};

// Pixels of an on colour (green over white) in area.
int greenInk(const QImage& image, const QRectF& area)
{
    int n = 0;
    for (int y = int(area.top()); y < int(area.bottom()); ++y)
        for (int x = int(area.left()); x < int(area.right()); ++x) {
            const QColor c = at(image, x, y);
            n += (c.green() - c.red() > 100) ? 1 : 0;
        }
    return n;
}

TEST_F(SwitchesItemsTest, FactoryMakesEachItemForItsElementAtItsDefaultSize)
{
    const std::vector<ItemKindRow> rows = {
        {600, typeid(ZMTimerGraphicsItem), {50, 50}},
        {2901, typeid(ZMSwitch1GraphicsItem), {200, 50}},
        {2903, typeid(ZMCheckBoxGraphicsItem), {200, 50}},
        {2904, typeid(ZMRadioButtonGraphicsItem), {200, 50}},
        {2905, typeid(ZMProgressBarGraphicsItem), {200, 40}},
        {2906, typeid(ZMSliderGraphicsItem), {200, 100}},
        {2907, typeid(ZMRoundSliderGraphicsItem), {100, 100}},
    };
    expectPlacedKinds(rows, [&](const ItemKindRow&, IZMScreenBaseGraphicsItemInterface* item) {
        EXPECT_TRUE(item->GetGraphicsItem()->acceptDrops());
    });
}

TEST_F(SwitchesItemsTest, SwitchShowsItsStateByKnobAndTrackAndMirrorsWithTheFlip)
{
    auto* item = m_pScreen->Place<ZMSwitch1GraphicsItem>(2901, QRectF(0, 0, 200, 50));
    auto& s = m_pScreen->SettingsOf<ZMSwitchesSettings_Switch1>(item);
    // Off: the knob (grey) at the left end, the track red elsewhere.
    QImage off = paintedItem(item);
    EXPECT_COLOUR(at(off, 25, 25), kGray);
    EXPECT_COLOUR(at(off, 100, 25), kRed);
    EXPECT_COLOUR(at(off, 175, 25), kRed);
    s.SetDown(true);
    QImage on = paintedItem(item);
    EXPECT_COLOUR(at(on, 175, 25), kGray);
    EXPECT_COLOUR(at(on, 25, 25), kGreen);
    // The left-to-right flip puts the knob at the other end.
    item->setFlipVertically(true);
    QImage flipped = paintedItem(item);
    EXPECT_COLOUR(at(flipped, 25, 25), kGray);
    EXPECT_COLOUR(at(flipped, 175, 25), kGreen);
    // Prohibited: greyed.
    s.SetDisabled(true);
    EXPECT_COLOUR(at(paintedItem(item), 100, 25), kLightGray);
    // The layout follows the shape after the paint.
    EXPECT_EQ(s.GetLayout(), 0);
    item->setRect(QRectF(0, 0, 50, 200));
    paintedItem(item);
    EXPECT_EQ(s.GetLayout(), 1);
}

TEST_F(SwitchesItemsTest, CheckBoxAndRadioButtonDrawTheirIndicatorByTypeAndState)
{
    auto* box = m_pScreen->Place<ZMCheckBoxGraphicsItem>(2903, QRectF(0, 0, 200, 50));
    auto& b = m_pScreen->SettingsOf<ZMSwitchesSettings_CheckBox>(box);
    b.SetSize(60); // a square of 20 at x 20..40, y 14..34
    b.SetText(QString());
    EXPECT_COLOUR(at(paintedItem(box), 30, 24), kRed);
    b.SetDown(true);
    EXPECT_COLOUR(at(paintedItem(box), 30, 24), kGreen);
    // The check-mark type: transparent inside, the tick in the on colour.
    b.SetType(1);
    b.SetDown(false);
    EXPECT_COLOUR(at(paintedItem(box), 30, 24), kWhite);
    // Mirrored, the square lies at the far end.
    b.SetType(0);
    box->setFlipVertically(true);
    const QImage mirrored = paintedItem(box);
    EXPECT_COLOUR(at(mirrored, 30, 24), kWhite);
    EXPECT_COLOUR(at(mirrored, 168, 24), kRed);
    EXPECT_EQ(zm_switches_paint::IndicatorSquare(60, {QRectF(0, 0, 200, 50)}),
              QRectF(20, 14, 20, 20));

    auto* radio = m_pScreen->Place<ZMRadioButtonGraphicsItem>(2904, QRectF(0, 0, 200, 50));
    auto& r = m_pScreen->SettingsOf<ZMSwitchesSettings_RadioButton>(radio);
    r.SetSize(60);
    r.SetText(QString());
    r.SetBorderColor(kBlue);
    EXPECT_COLOUR(at(paintedItem(radio), 30, 24), kWhite);
    r.SetDown(true);
    const QImage selected = paintedItem(radio);
    EXPECT_COLOUR(at(selected, 30, 24), kGreen);
    EXPECT_COLOUR(at(selected, 19.5, 24.5), kBlue);
    // Upright: the indicator at the top.
    radio->setRect(QRectF(0, 0, 50, 200));
    const QImage upright = paintedItem(radio);
    EXPECT_COLOUR(at(upright, 24, 30), kGreen);
    EXPECT_COLOUR(at(upright, 24, 170), kWhite);
}

// Pixels not white that lie wholly outside the bounding rectangle of an item placed at the
// origin, in an image painted by paintedItem.
int inkOutside(const QImage& image, const QRectF& bounds)
{
    const QRectF inside = bounds.translated(10, 10);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!inside.intersects(QRectF(x, y, 1, 1)) && image.pixelColor(x, y) != kWhite)
                ++n;
    return n;
}

// A size larger than the item: the indicator is cut off at the item's edge, where the view would
// not repaint it, and is still drawn inside.
TEST_F(SwitchesItemsTest, AnIndicatorLargerThanTheItemIsCutOffAtItsEdge)
{
    auto* box = m_pScreen->Place<ZMCheckBoxGraphicsItem>(2903, QRectF(0, 0, 200, 50));
    auto& b = m_pScreen->SettingsOf<ZMSwitchesSettings_CheckBox>(box);
    auto* radio = m_pScreen->Place<ZMRadioButtonGraphicsItem>(2904, QRectF(0, 0, 200, 50));
    auto& r = m_pScreen->SettingsOf<ZMSwitchesSettings_RadioButton>(radio);
    b.SetSize(300);
    r.SetSize(300);
    r.SetDown(true);
    struct Row
    {
        ZMScreenBaseGraphicsRectItem* item;
        QRectF rect;
        QPointF inside;
        QColor colour;
    };
    const std::vector<Row> rows = {
        {box, QRectF(0, 0, 200, 50), {150, 25}, kRed},
        {box, QRectF(0, 0, 50, 200), {25, 150}, kRed},
        {radio, QRectF(0, 0, 200, 50), {150, 25}, kGreen},
        {radio, QRectF(0, 0, 50, 200), {25, 150}, kGreen},
    };
    for (const Row& row : rows) {
        row.item->setRect(row.rect);
        const QImage image = paintedItem(row.item);
        EXPECT_EQ(inkOutside(image, row.item->boundingRect()), 0)
            << row.rect.width() << "x" << row.rect.height();
        EXPECT_COLOUR(at(image, row.inside.x(), row.inside.y()), row.colour);
    }
}

TEST_F(SwitchesItemsTest, ProgressBarFillsUpToItsValueAndStoresTheClampedValue)
{
    auto* item = m_pScreen->Place<ZMProgressBarGraphicsItem>(2905, QRectF(0, 0, 200, 40));
    auto& s = m_pScreen->SettingsOf<ZMProgressBarSettings>(item);
    s.setFillGradient(0);
    s.SetTextEnabled(false);
    s.setCurrentValue(25);
    QImage quarter = paintedItem(item);
    EXPECT_COLOUR(at(quarter, 30, 20), kRed);
    EXPECT_COLOUR(at(quarter, 100, 20), kWhite);
    // Out of range: clamped for the paint and stored back.
    s.setCurrentValue(150);
    EXPECT_COLOUR(at(paintedItem(item), 180, 20), kRed);
    EXPECT_EQ(s.CurrentValue(), 100);
    // A zero range shows nothing filled and divides by nothing.
    s.setMinValue(10);
    s.setMaxValue(10);
    EXPECT_COLOUR(at(paintedItem(item), 30, 20), kWhite);
    EXPECT_EQ(s.CurrentValue(), 10);
    // The percent, mirrored: filled from the right.
    s.setValueType(1);
    s.m_Progress.m_Value = 50;
    item->setFlipVertically(true);
    QImage half = paintedItem(item);
    EXPECT_COLOUR(at(half, 150, 20), kRed);
    EXPECT_COLOUR(at(half, 50, 20), kWhite);
    // Transparency and visibility.
    s.setTransparency(100);
    paintedItem(item);
    EXPECT_EQ(item->paintedOpacity(), 0.0);
    s.setTransparency(40);
    paintedItem(item);
    EXPECT_DOUBLE_EQ(item->paintedOpacity(), 0.6);
    s.setVisibility(false);
    EXPECT_COLOUR(at(paintedItem(item), 150, 20), kWhite);
}

// A bar that shows its value fills by that value alone: the percent setting, which only the other
// value types draw, never shows it fuller or emptier, not even at 100 (a full bar for a value of
// 10 would tell the operator the tank is full).
TEST_F(SwitchesItemsTest, AValueBarFillsByItsValueWhateverItsPercentSays)
{
    struct Row
    {
        int valueType, percent, value;
        bool filledAtHalf; // the fill reaches the middle of the bar
    };
    const std::vector<Row> rows = {
        {0, 100, 10, false}, {0, 0, 80, true},   {0, 100, 80, true},
        {1, 100, 10, true},  {1, 20, 80, false},
    };
    auto* item = m_pScreen->Place<ZMProgressBarGraphicsItem>(2905, QRectF(0, 0, 200, 40));
    auto& s = m_pScreen->SettingsOf<ZMProgressBarSettings>(item);
    s.setFillGradient(0);
    s.SetTextEnabled(false);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << row.valueType << " percent " << row.percent
                                        << " value " << row.value);
        s.setValueType(row.valueType);
        s.m_Progress.m_Value = row.percent;
        s.setCurrentValue(row.value);
        const QImage image = paintedItem(item);
        EXPECT_COLOUR(at(image, 100, 20), row.filledAtHalf ? kRed : kWhite);
        EXPECT_COLOUR(at(image, 10, 20), kRed);
    }
}

// Dragging the right edge past the left one leaves the rectangle with a negative width until the
// release: the box, the circle and the fill mirror at once, and a flip on top mirrors them back.
// The bar's text by value type: the value, the percent with its sign, and none for a type that
// is neither (only a hand-edited file holds one), even with the text enabled.
TEST_F(SwitchesItemsTest, ProgressBarWritesItsTextOnlyForTheValueAndThePercent)
{
    auto* item = m_pScreen->Place<ZMProgressBarGraphicsItem>(2905, QRectF(0, 0, 200, 40));
    auto& s = m_pScreen->SettingsOf<ZMProgressBarSettings>(item);
    s.setFillGradient(0);
    s.SetTextColor(kBlue);
    s.m_Progress.m_Value = 37;
    const auto blueInk = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += (c.blue() - c.red() > 100) ? 1 : 0;
            }
        return n;
    };
    const std::vector<std::pair<int, bool>> rows = {{0, true}, {1, true}, {2, false}, {-1, false}};
    for (const auto& [type, written] : rows) {
        s.setValueType(type);
        EXPECT_EQ(blueInk(paintedItem(item)) > 0, written) << "value type " << type;
    }
}

TEST_F(SwitchesItemsTest, AnEdgeDraggedPastTheOppositeOneMirrorsAtOnce)
{
    const QRectF dragged(200, 0, -200, 50); // the left edge now at 200, the right at 0
    auto* box = m_pScreen->Place<ZMCheckBoxGraphicsItem>(2903, QRectF(0, 0, 200, 50));
    auto& b = m_pScreen->SettingsOf<ZMSwitchesSettings_CheckBox>(box);
    b.SetSize(60);
    b.SetText(QString());
    box->setRect(dragged);
    QImage image = paintedMidResize(box);
    EXPECT_COLOUR(at(image, 30, 24), kWhite);
    EXPECT_COLOUR(at(image, 168, 24), kRed);
    box->setFlipVertically(true);
    image = paintedMidResize(box);
    EXPECT_COLOUR(at(image, 30, 24), kRed);
    EXPECT_COLOUR(at(image, 168, 24), kWhite);

    auto* radio = m_pScreen->Place<ZMRadioButtonGraphicsItem>(2904, QRectF(0, 0, 200, 50));
    auto& r = m_pScreen->SettingsOf<ZMSwitchesSettings_RadioButton>(radio);
    r.SetSize(60);
    r.SetText(QString());
    r.SetDown(true);
    radio->setRect(dragged);
    image = paintedMidResize(radio);
    EXPECT_COLOUR(at(image, 30, 24), kWhite);
    EXPECT_COLOUR(at(image, 168, 24), kGreen);

    auto* bar = m_pScreen->Place<ZMProgressBarGraphicsItem>(2905, QRectF(0, 0, 200, 40));
    auto& p = m_pScreen->SettingsOf<ZMProgressBarSettings>(bar);
    p.setFillGradient(0);
    p.SetTextEnabled(false);
    p.setCurrentValue(25);
    bar->setRect(QRectF(200, 0, -200, 40));
    image = paintedMidResize(bar);
    EXPECT_COLOUR(at(image, 180, 20), kRed);
    EXPECT_COLOUR(at(image, 30, 20), kWhite);
    // Upright, the top edge dragged below the bottom one: the fill hangs from the top.
    bar->setRect(QRectF(0, 200, 40, -200));
    image = paintedMidResize(bar);
    EXPECT_COLOUR(at(image, 20, 20), kRed);
    EXPECT_COLOUR(at(image, 20, 180), kWhite);
}

// The tick of a plain box is a thin line; mirrored, the box keeps the caption's round pen of 2.
TEST_F(SwitchesItemsTest, TheTickOfAPlainBoxIsOnePixelWide)
{
    auto* box = m_pScreen->Place<ZMCheckBoxGraphicsItem>(2903, QRectF(0, 0, 200, 50));
    auto& b = m_pScreen->SettingsOf<ZMSwitchesSettings_CheckBox>(box);
    b.SetSize(60); // the box at x 20..40, y 14..34; mirrored at 160..180
    b.SetText(QString());
    b.SetType(1);
    b.SetDown(true);
    const int thin = greenInk(paintedItem(box), QRectF(19, 13, 23, 23));
    box->setFlipVertically(true);
    const int thick = greenInk(paintedItem(box), QRectF(159, 13, 23, 23));
    EXPECT_GT(thin, 15);
    EXPECT_GT(thick, thin * 3 / 2) << thin << " " << thick;
}

// A flip mirrors the fill and reverses the light position, so the highlight stays where it was.
TEST_F(SwitchesItemsTest, AFlippedProgressBarKeepsItsHighlight)
{
    auto* bar = m_pScreen->Place<ZMProgressBarGraphicsItem>(2905, QRectF(0, 0, 200, 40));
    auto& p = m_pScreen->SettingsOf<ZMProgressBarSettings>(bar);
    p.setFillGradient(2); // left to right
    p.setLightPosition(20);
    p.SetTextEnabled(false);
    p.setCurrentValue(100);
    const auto brightest = [&] {
        const QImage image = paintedItem(bar);
        int best = 0;
        for (int x = 5; x < 195; ++x)
            if (at(image, x, 20).green() > at(image, best, 20).green())
                best = x;
        return best;
    };
    const int plain = brightest();
    bar->setFlipVertically(true);
    const int flipped = brightest();
    EXPECT_NEAR(plain, 40, 4);
    EXPECT_NEAR(flipped, plain, 4);
}

TEST_F(SwitchesItemsTest, SlidersPlaceTheirHandleByValueEvenWithAnEmptyRange)
{
    auto* slider = m_pScreen->Place<ZMSliderGraphicsItem>(2906, QRectF(0, 0, 200, 100));
    auto& s = m_pScreen->SettingsOf<ZMProgressBarSettings_Slider>(slider);
    s.setFillGradient(0);
    s.SetTextEnabled(false);
    // Value 50 of 0..100: the handle (red, 50 square) in the middle, green track before it.
    QImage middle = paintedItem(slider);
    EXPECT_COLOUR(at(middle, 100, 50), kRed);
    EXPECT_COLOUR(at(middle, 20, 50), kGreen);
    EXPECT_COLOUR(at(middle, 180, 50), kLightGray);
    s.setCurrentValue(0);
    QImage start = paintedItem(slider);
    EXPECT_COLOUR(at(start, 25, 50), kRed);
    EXPECT_COLOUR(at(start, 100, 50), kLightGray);
    s.setMinValue(5);
    s.setMaxValue(5);
    QImage empty = paintedItem(slider);
    EXPECT_COLOUR(at(empty, 25, 50), kRed);
    EXPECT_EQ(s.CurrentValue(), 5);
}

// A slider made square keeps the layout it last had; one placed square lies horizontal.
TEST_F(SwitchesItemsTest, ASquareSliderKeepsTheLayoutItLastHad)
{
    auto* slider = m_pScreen->Place<ZMSliderGraphicsItem>(2906, QRectF(0, 0, 100, 100));
    auto& s = m_pScreen->SettingsOf<ZMProgressBarSettings_Slider>(slider);
    s.setFillGradient(0);
    s.SetTextEnabled(false);
    // Value 50: the handle in the middle, the green start part from the track's start to it.
    QImage square = paintedItem(slider);
    EXPECT_COLOUR(at(square, 10, 50), kGreen);
    EXPECT_COLOUR(at(square, 50, 10), kWhite);
    slider->setRect(QRectF(0, 0, 60, 300));
    EXPECT_COLOUR(at(paintedItem(slider), 30, 60), kGreen);
    EXPECT_EQ(s.GetLayout(), 1);
    slider->setRect(QRectF(0, 0, 100, 100));
    square = paintedItem(slider);
    EXPECT_COLOUR(at(square, 50, 10), kGreen);
    EXPECT_COLOUR(at(square, 10, 50), kWhite);
    EXPECT_EQ(s.GetLayout(), 1);
}

// A slider's value is written with every digit: two values that six significant digits would
// write alike (1.23457e+06) look different. An empty range holds the handle still, so only the
// text can tell them apart.
TEST_F(SwitchesItemsTest, SlidersWriteTheirValueWithEveryDigit)
{
    auto* slider = m_pScreen->Place<ZMSliderGraphicsItem>(2906, QRectF(0, 0, 300, 120));
    auto& s = m_pScreen->SettingsOf<ZMProgressBarSettings_Slider>(slider);
    s.setRadius(50);
    auto* round = m_pScreen->Place<ZMRoundSliderGraphicsItem>(2907, QRectF(0, 0, 200, 200));
    auto& r = m_pScreen->SettingsOf<ZMProgressBarSettings_RoundSlider>(round);
    const auto at = [](auto& settings, int value) {
        settings.setMinValue(value);
        settings.setMaxValue(value);
        settings.setCurrentValue(value);
    };
    struct Case
    {
        const char* kind;
        IZMScreenBaseGraphicsItemInterface* item;
        std::function<void(int)> show;
    };
    const Case cases[] = {
        {"slider", slider, [&](int value) { at(s, value); }},
        {"round slider", round, [&](int value) { at(r, value); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        c.show(1234567);
        const QImage first = paintedItem(c.item);
        EXPECT_EQ(paintedItem(c.item), first);
        c.show(1234570);
        EXPECT_NE(paintedItem(c.item), first);
    }
}

TEST_F(SwitchesItemsTest, RoundSliderPutsItsHandleOnTheHalfCircleByValue)
{
    auto* round = m_pScreen->Place<ZMRoundSliderGraphicsItem>(2907, QRectF(0, 0, 100, 100));
    auto& r = m_pScreen->SettingsOf<ZMProgressBarSettings_RoundSlider>(round);
    r.setFillGradient(0);
    r.setFillingColor(kBlue);
    r.setFillingColorLeft(kRed);
    r.setBorderThickness(0);
    r.SetTextEnabled(false);
    // Black at alpha 80 over the white page.
    const QColor shade(175, 175, 175);
    struct Case
    {
        int minimum, maximum, current, valueType, percent;
        QPointF handle;
        int stored; // the current value the paint leaves
    };
    // The handle's centre on the circle of radius 40 around (50, 50): the minimum at the left,
    // over the top, the maximum at the right; a crossed or empty range ends at the right.
    const Case cases[] = {
        {0, 100, 50, 0, 0, {50, 10}, 50},       {0, 100, 0, 0, 0, {10, 50}, 0},
        {0, 100, 25, 0, 0, {21.72, 21.72}, 25}, {0, 100, 100, 0, 0, {90, 50}, 100},
        {0, 100, 150, 0, 0, {90, 50}, 100},     {0, 100, -5, 0, 0, {10, 50}, 0},
        {50, 10, 30, 0, 0, {90, 50}, 10},       {7, 7, 3, 0, 0, {90, 50}, 7},
        {0, 100, 50, 1, 0, {10, 50}, 50},       {0, 100, 50, 2, 100, {90, 50}, 50},
        {0, 100, 0, 1, 50, {50, 10}, 0},        {0, 100, 50, 1, -10, {90, 50}, 50},
    };
    for (const Case& c : cases) {
        r.setMinValue(c.minimum);
        r.setMaxValue(c.maximum);
        r.setCurrentValue(c.current);
        r.setValueType(c.valueType);
        r.m_Progress.m_Value = c.percent;
        const QImage image = paintedItem(round);
        const std::string what = std::to_string(c.current) + " of " + std::to_string(c.minimum) +
                                 ".." + std::to_string(c.maximum) + " type " +
                                 std::to_string(c.valueType) + " % " + std::to_string(c.percent);
        EXPECT_COLOUR(at(image, c.handle.x(), c.handle.y()), kRed) << what;
        EXPECT_EQ(r.CurrentValue(), c.stored) << what;
        // The dial of radius 25, and the half-disc of radius 33.75 over the upper half only.
        EXPECT_COLOUR(at(image, 50, 50), kBlue) << what;
        EXPECT_COLOUR(at(image, 50, 29), kBlue) << what;
        EXPECT_COLOUR(at(image, 29.5, 29.5), shade) << what;
        EXPECT_COLOUR(at(image, 50, 80), kWhite) << what;
        EXPECT_COLOUR(at(image, 30, 70), kWhite) << what;
        EXPECT_EQ(r.GetLayout(), 0) << what;
    }

    // Taller than wide: upright from the paint after the one that finds it so, the half-disc
    // over the right half, the handle from the top over the right side to the bottom.
    round->setRect(QRectF(0, 0, 100, 200));
    r.setValueType(0);
    r.setMinValue(0);
    r.setMaxValue(100);
    r.setCurrentValue(50);
    EXPECT_COLOUR(at(paintedItem(round), 50, 60), kRed);
    EXPECT_EQ(r.GetLayout(), 1);
    for (const auto& [value, handle] :
         {std::pair{50, QPointF(90, 100)}, std::pair{0, QPointF(50, 60)},
          std::pair{100, QPointF(50, 140)}}) {
        r.setCurrentValue(value);
        const QImage upright = paintedItem(round);
        EXPECT_COLOUR(at(upright, handle.x(), handle.y()), kRed) << value;
        EXPECT_COLOUR(at(upright, 80, 100), shade) << value;
        EXPECT_COLOUR(at(upright, 20, 100), kWhite) << value;
    }
    // A square keeps the layout it had.
    round->setRect(QRectF(0, 0, 100, 100));
    paintedItem(round);
    EXPECT_EQ(r.GetLayout(), 1);
}

// The timer marks its place with the stopwatch picture stretched over the item, its ground clear.
TEST_F(SwitchesItemsTest, TimerShowsTheStopwatchStretchedOverTheItem)
{
    const QImage picture(QStringLiteral(":/Items/Timers/timer.png"));
    ASSERT_EQ(picture.size(), QSize(64, 64));
    EXPECT_TRUE(picture.hasAlphaChannel());
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(44, 36), QColor(Qt::white)); // the dial, right of its middle

    auto* timer = m_pScreen->Place<ZMTimerGraphicsItem>(600, QRectF(0, 0, 200, 50));
    const QImage wide = paintedItem(timer);
    // The case reaches from about 6/64 to 58/64 of the width: stretched, not kept square.
    EXPECT_COLOUR(at(wide, 8, 28), kWhite);
    EXPECT_FALSE(near(at(wide, 30, 28), kWhite));
    EXPECT_FALSE(near(at(wide, 170, 28), kWhite));
    EXPECT_COLOUR(at(wide, 138, 28), kWhite); // the dial, right of its middle
}

TEST_F(SwitchesItemsTest, DroppedVariableLinksTheChosenFieldInOneUndoStep)
{
    ZMCoreScreenElement_Variable* variable = m_pScreen->AddVariable(QStringLiteral("Level"));
    auto* slider = m_pScreen->Place<ZMSliderGraphicsItem>(2906);
    auto& s = m_pScreen->SettingsOf<ZMProgressBarSettings_Slider>(slider);
    slider->autoCreateLink(variable, dtLREAL, QStringLiteral("Slider | Current Value"), true, true);
    EXPECT_EQ(s.m_CurrentValue.GetLinkRecords().size(), 1);
    EXPECT_EQ(m_pScreen->m_Stack.undoCount(), 1);
    m_pScreen->m_Stack.undo();
    EXPECT_TRUE(s.m_CurrentValue.GetLinkRecords().isEmpty());

    auto* sw = m_pScreen->Place<ZMSwitch1GraphicsItem>(2901);
    auto& w = m_pScreen->SettingsOf<ZMSwitchesSettings_Switch1>(sw);
    sw->autoCreateLink(variable, dtBOOL, QStringLiteral("Switch on"), true, true);
    EXPECT_EQ(w.m_Down.GetLinkRecords().size(), 1);
    auto* timer = m_pScreen->Place<ZMTimerGraphicsItem>(600);
    auto& t = m_pScreen->SettingsOf<ZMTimerSettings>(timer);
    timer->autoCreateLink(variable, dtBOOL, QStringLiteral("Start"), true, true);
    EXPECT_EQ(t.m_Start.GetLinkRecords().size(), 1);
}

} // namespace
} // namespace zm_test
