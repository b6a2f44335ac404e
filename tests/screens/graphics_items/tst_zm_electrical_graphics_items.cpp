// The editor's electrical items made by the real item factory for their elements, painted into
// images: each symbol's strokes and fills at known points, the size rules, the mirror flags and
// the sign of the height, the grounding colour, the transformers' windings and marks, the
// reactors' loops and arrows, the condition's frame and text, the bus's marks, opacity from
// transparency and visibility; a dropped variable bound to a field in one undo step.

#include "screens/graphics_items/zm_electrical_graphics_items.h"
#include "tests/screens/graphics_items/zm_electrical_items_test_rows.h"
#include "tests/screens/graphics_items/zm_graphics_items_test_support.h"

#include <functional>
#include <typeindex>

namespace zm_test {
namespace {

const QColor kOrange(255, 153, 0);

bool near(const QColor& a, const QColor& b, int tolerance = 40)
{
    return ColoursNear(a, b, tolerance);
}

// A point of an item and the colour it must show.
struct Probe
{
    double x, y;
    QColor colour;
};

class ElectricalTest : public EditedScreenTest
{
protected:
    void expectProbes(IZMScreenBaseGraphicsItemInterface* item, const std::vector<Probe>& probes,
                      const std::string& what)
    {
        const QImage image = paintedItem(item);
        for (const Probe& probe : probes)
            EXPECT_COLOUR(at(image, probe.x, probe.y), probe.colour)
                << what << " at " << probe.x << ", " << probe.y;
    }
};

TEST_F(ElectricalTest, FactoryMakesEachItemForItsElement)
{
    expectPlacedKinds(ElectricalItemRows(),
                      [&](const ItemKindRow&, IZMScreenBaseGraphicsItemInterface* item) {
                          EXPECT_TRUE(item->GetGraphicsItem()->acceptDrops());
                          // Every item paints its settings' defaults without a fault, inside its
                          // rectangle.
                          const QImage image = paintedItem(item);
                          EXPECT_COLOUR(at(image, 50, -5), kWhite);
                          EXPECT_COLOUR(at(image, 50, 105), kWhite);
                      });
}

// The default symbols on a 100 x 100 item (bounding rectangle -0.5 to 100.5, centre 50, 50).
TEST_F(ElectricalTest, SwitchingSymbolsDrawTheirParts)
{
    struct Row
    {
        int id;
        std::vector<Probe> probes;
    };
    const std::vector<Row> rows = {
        // The square of side 50 and the leads to both edges.
        {1600,
         {{50, 50, kBlack},
          {27, 30, kBlack},
          {50, 10, kBlack},
          {50, 90, kBlack},
          {20, 50, kWhite},
          {40, 10, kWhite}}},
        // The square, the inner leads and chevrons; nothing beside the leads.
        {1601,
         {{50, 50, kBlack},
          {50, 20, kBlack},
          {50, 80, kBlack},
          {20, 50, kWhite},
          {30, 10, kWhite}}},
        // Two bars 50 apart, the blade between them short of both.
        {1602,
         {{30, 25, kBlack},
          {70, 75, kBlack},
          {50, 50, kBlack},
          {50, 27.5, kWhite},
          {53, 50, kWhite},
          {30, 50, kWhite}}},
        // The disconnector and its 6 x 6 square right of the centre line.
        {1603, {{30, 25, kBlack}, {50, 27.5, kWhite}, {53, 50, kBlack}, {47, 47, kWhite}}},
        // The lead from 2 below the top to the first bar at 75; bars at 75, 80 and 85.
        {1604,
         {{50, 40, kBlack},
          {30, 75, kBlack},
          {45, 85, kBlack},
          {35, 85, kWhite},
          {80, 1.5, kWhite}}},
        // The lead to the upper bar (25), the blade from 30 to 75, lower bar 80, the earth.
        {1605,
         {{50, 10, kBlack},
          {40, 25, kBlack},
          {50, 50, kBlack},
          {50, 27.5, kWhite},
          {30, 85, kBlack},
          {45, 95, kBlack},
          {53, 50, kWhite}}},
        {1606, {{50, 10, kBlack}, {40, 25, kBlack}, {53, 50, kBlack}, {30, 85, kBlack}}},
        // The lead from the left edge to the first bar at 50; bars at 50, 55, 60.
        {1607,
         {{20, 50, kBlack},
          {50, 30, kBlack},
          {60, 45, kBlack},
          {80, 50, kWhite},
          {60, 10, kWhite}}},
        // Grounding knife 2 and the lead and arrowhead over the last bar.
        {1608,
         {{20, 50, kBlack},
          {50, 30, kBlack},
          {60, 10, kBlack},
          {60, 25.5, kBlack},
          {80, 50, kWhite}}},
    };
    for (const Row& row : rows)
        expectProbes(m_pScreen->Place(row.id), row.probes, std::to_string(row.id));
}

TEST_F(ElectricalTest, SizeRuleClampsToTheHeightFirstThenTheWidth)
{
    // Switch of size 50 in an item 20 wide and 40 high: the height wins, the square (40) is
    // wider than the item and fills it whole.
    auto* item = m_pScreen->Place(1600, QRectF(0, 0, 20, 40));
    expectProbes(item, {{2, 5, kBlack}, {18, 35, kBlack}}, "height limit");
    // 30 wide and 100 high: the width limits the square to 30, leads above and below.
    item = m_pScreen->Place(1600, QRectF(0, 0, 30, 100));
    expectProbes(item, {{2, 50, kBlack}, {2, 30, kWhite}, {15, 20, kBlack}}, "width limit");
    // The separator is not clamped: in a 100 x 30 item its bars lie outside and only the
    // blade and the square remain.
    item = m_pScreen->Place(1603, QRectF(0, 0, 100, 30));
    expectProbes(item, {{53, 15, kBlack}, {30, 2, kWhite}, {50, 2, kBlack}}, "separator");
}

TEST_F(ElectricalTest, GroundingTipAndMirrors)
{
    struct Row
    {
        bool jtip, flipLeftRight, flipTopBottom;
        std::vector<Probe> probes;
    };
    const std::vector<Row> rows = {
        {true, false, false, {{80, 1.5, kBlack}, {20, 1.5, kWhite}, {30, 75, kBlack}}},
        {true, true, false, {{20, 1.5, kBlack}, {80, 1.5, kWhite}, {30, 75, kBlack}}},
        // Top to bottom: the earth above the centre, the tip along the lower edge.
        {true,
         false,
         true,
         {{30, 25, kBlack}, {30, 75, kWhite}, {80, 98.5, kBlack}, {80, 1.5, kWhite}}},
        {true, true, true, {{20, 98.5, kBlack}, {80, 98.5, kWhite}}},
    };
    for (const Row& row : rows) {
        auto* item = m_pScreen->Place(1604);
        settings<ZMElectroSettings_Grounding>(item).SetJTip(row.jtip);
        item->setFlipVertically(row.flipLeftRight);
        item->setFlipHorizontally(row.flipTopBottom);
        expectProbes(item, row.probes,
                     "flips " + std::to_string(row.flipLeftRight) +
                         std::to_string(row.flipTopBottom));
    }
}

TEST_F(ElectricalTest, KnifeEarthColourMirrorAndNegativeHeight)
{
    auto* knife = m_pScreen->Place(1605);
    auto& s = settings<ZMElectroSettings_GroundingKnife>(knife);
    s.SetGroundingColor(1);
    expectProbes(knife, {{30, 85, kOrange}, {50, 82.5, kOrange}, {40, 25, kBlack}}, "orange");
    // An unknown choice keeps the filling colour.
    s.SetGroundingColor(7);
    expectProbes(knife, {{30, 85, kBlack}}, "unknown choice");
    // Flipped top to bottom the earth lies above the knife.
    knife->setFlipHorizontally(true);
    expectProbes(knife, {{30, 15, kBlack}, {30, 85, kWhite}, {40, 75, kBlack}}, "flipped");
    // The left-to-right flag changes nothing on the vertical symbols.
    auto* breaker = m_pScreen->Place(1606);
    breaker->setFlipVertically(true);
    expectProbes(breaker, {{53, 50, kBlack}, {30, 85, kBlack}, {47, 47, kWhite}}, "no mirror");
}

TEST_F(ElectricalTest, HorizontalGroundingMirrorsLeftToRight)
{
    auto* item = m_pScreen->Place(1608);
    item->setFlipVertically(true);
    expectProbes(item, {{80, 50, kBlack}, {20, 50, kWhite}, {39.5, 10, kBlack}, {60, 10, kWhite}},
                 "left to right");
    item->setFlipVertically(false);
    item->setFlipHorizontally(true);
    expectProbes(item, {{20, 50, kBlack}, {60, 10, kBlack}}, "top to bottom ignored");
}

TEST_F(ElectricalTest, TransformerWindingsCirclesAndMarks)
{
    // One circle of 30 about the centre, outlined only; the red lead from the top edge.
    auto* one = m_pScreen->Place(1609);
    expectProbes(one, {{35, 50, kBlack}, {50, 50, kWhite}, {50, 10, kRed}, {50, 90, kWhite}},
                 "one winding");
    auto& s = settings<ZMElectroSettings_Transformator>(one);
    s.SetMarkType(1);
    s.SetArrow(true);
    s.SetArrowColor(kBlue);
    // The triangle mark filled by the arrow's brush, the arrow's shaft through the centre.
    expectProbes(one, {{50, 50, kBlue}, {66, 33, kBlue}}, "arrow and triangle");
    // Flipped, the winding turns: the lead comes from the bottom edge; the arrow stays.
    one->setFlipHorizontally(true);
    expectProbes(one, {{50, 90, kRed}, {50, 10, kWhite}, {66, 33, kBlue}}, "flipped");
    // An unknown coil type draws no winding.
    s.SetCoilType(5);
    expectProbes(one, {{50, 90, kWhite}}, "unknown coil");

    // Two circles (centres 38 and 62): the first black with its lead up, the second red down.
    auto* two = m_pScreen->Place(1610);
    expectProbes(
        two, {{35, 38, kBlack}, {50, 10, kBlack}, {35, 62, kRed}, {50, 90, kRed}, {50, 40, kWhite}},
        "two windings");
    two->setFlipHorizontally(true);
    expectProbes(two, {{35, 38, kRed}, {50, 10, kRed}, {35, 62, kBlack}, {50, 90, kBlack}},
                 "two flipped");

    // Three circles: black above, blue lower left, red lower right, each with its lead.
    auto* three = m_pScreen->Place(1611);
    expectProbes(three,
                 {{50, 23, kBlack},
                  {50, 10, kBlack},
                  {23, 62, kBlue},
                  {38, 90, kBlue},
                  {77, 62, kRed},
                  {62, 90, kRed}},
                 "three windings");
    three->setFlipHorizontally(true);
    expectProbes(three, {{50, 77, kBlack}, {50, 90, kBlack}, {77, 38, kBlue}, {23, 38, kRed}},
                 "three flipped");
}

TEST_F(ElectricalTest, ReactorLoopsLeadsAndArrow)
{
    // The loop of 50 open at the upper left, its radius to the left point and both leads.
    auto* reactor = m_pScreen->Place(1612);
    const std::vector<Probe> upright = {{50, 10, kBlack}, {50, 90, kBlack}, {75, 50, kBlack},
                                        {35, 50, kBlack}, {32, 32, kWhite}, {67, 67, kBlack}};
    expectProbes(reactor, upright, "reactor");
    // Flipped top to bottom the opening is at the lower left.
    reactor->setFlipHorizontally(true);
    expectProbes(reactor, {{32, 67, kWhite}, {32, 32, kBlack}}, "reactor flipped");
    // A rectangle given from its lower edge draws the same mirror image.
    {
        QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(10, 10);
        const ZMElectroSettings_Reactor defaults;
        zm_electrical_paint::Paint<ZMElectroSettings_Reactor, zm_electrical_paint::DrawReactor>(
            &painter, defaults, ZMItemPaintFrame{QRectF(-0.5, 100.5, 101, -101)});
        painter.end();
        EXPECT_COLOUR(at(image, 32, 68), kWhite);
        EXPECT_COLOUR(at(image, 32, 32), kBlack);
        EXPECT_COLOUR(at(image, 50, 10), kBlack);
    }

    auto* arrowed = m_pScreen->Place(1612);
    auto& s = settings<ZMElectroSettings_Reactor>(arrowed);
    s.SetArrow(true);
    s.SetArrowColor(kBlue);
    expectProbes(arrowed, {{80, 19, kBlue}, {32, 32, kWhite}}, "arrow");

    // The twin reactor: the tap, the side leads and the opening at the bottom.
    auto* twin = m_pScreen->Place(1613);
    expectProbes(twin,
                 {{50, 10, kBlack},
                  {10, 50, kBlack},
                  {90, 50, kBlack},
                  {50, 76, kWhite},
                  {50, 24.5, kBlack}},
                 "twin");
    // The shunt reactor: the lead from the centre to its earth bars near the bottom edge.
    auto* shunt = m_pScreen->Place(1614);
    expectProbes(shunt,
                 {{50, 10, kBlack}, {50, 80, kBlack}, {30, 90.5, kBlack}, {20, 90.5, kWhite}},
                 "shunt");
}

// One symbol painted through its routine on a given rectangle, and the points it must show.
struct EdgeRow
{
    const char* what;
    std::function<void(QPainter*)> paint;
    std::vector<Probe> probes;
};

template <class S, void (*Draw)(QPainter*, const S&, const ZMItemPaintFrame&)>
std::function<void(QPainter*)> Painted(std::function<void(S&)> set, QRectF r = {0, 0, 100, 100},
                                       bool flip = false)
{
    return [=](QPainter* painter) {
        S s;
        set(s);
        zm_electrical_paint::Paint<S, Draw>(painter, s, ZMItemPaintFrame{r, false, flip});
    };
}

// A thin line may fall between two pixels: a point shows a colour when a neighbour does.
bool Shows(const QImage& image, const Probe& probe, int margin)
{
    const int px = int(probe.x + margin);
    const int py = int(probe.y + margin);
    if (probe.colour == kWhite)
        return near(image.pixelColor(px, py), kWhite);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (near(image.pixelColor(px + dx, py + dy), probe.colour, 130))
                return true;
    return false;
}

// The turned and mirrored layouts, the sizes beyond the item and the bus's unclipped ends, each
// on the rectangle (0, 0, 100, 100) unless given; "neg" is the same square given from its
// lower edge.
TEST_F(ElectricalTest, EdgeLayoutsOfTheSymbols)
{
    using namespace zm_electrical_paint;
    using T1 = ZMElectroSettings_Transformator;
    using T2 = ZMElectroSettings_TransformatorTwo;
    using T3 = ZMElectroSettings_TransformatorThree;
    using Sh = ZMElectroSettings_ReactorSh;
    using Ar = ZMElectroSettings_Armature;
    using Ag = ZMElectroSettings_Agregat;
    using Bu = ZMElectroSettings_Bus;
    const QRectF square(0, 0, 100, 100);
    const QRectF neg(0, 100, 100, -100);
    const auto arrowed = [](auto& s) {
        s.SetArrow(true);
        s.SetArrowColor(kGreen);
    };
    const std::vector<EdgeRow> rows = {
        // A circle larger than the item is clipped, its lead is not: it reaches above the item.
        {"transformer 150",
         Painted<T1, DrawTransformator>([](T1& s) { s.SetTransformatorSize(150); }),
         {{50, -10, kRed}}},
        // The winding's arc of coil type 1 turned with the flip, from nine o'clock down.
        {"transformer arc flipped",
         Painted<T1, DrawTransformator>([](T1& s) { s.SetCoilType(1); }, square, true),
         {{50, 90, kRed}, {39.4, 71.2, kRed}, {50, 10, kWhite}}},
        // Size 0 leaves the arrow's fixed head at the centre.
        {"transformer 0",
         Painted<T1, DrawTransformator>([&](T1& s) {
             s.SetTransformatorSize(0);
             arrowed(s);
         }),
         {{47, 53, kGreen}, {50, 45, kRed}}},
        // Flipped from below the windings stand upright again; the arrow stays on the circle the
        // negative height put at the bottom.
        {"two neg flipped",
         Painted<T2, DrawTransformatorTwo>(arrowed, neg, true),
         {{35, 38, kBlack}, {50, 10, kBlack}, {35, 62, kRed}, {35, 77, kGreen}}},
        // Three windings from below: winding 1 at the bottom, 2 at the upper right, 3 left.
        {"three neg",
         Painted<T3, DrawTransformatorThree>([](T3&) {}, neg),
         {{50, 90, kBlack}, {77, 38, kBlue}, {62, 10, kBlue}, {38, 10, kRed}}},
        // Flipped, each mark follows its circle upright, filled by the arrow that stays put.
        {"three flipped marks",
         Painted<T3, DrawTransformatorThree>(
             [&](T3& s) {
                 s.SetMarkType1(1);
                 s.SetMarkType2(1);
                 s.SetMarkType3(1);
                 arrowed(s);
             },
             square, true),
         {{62, 43, kBlue}, {38, 43, kRed}, {50, 67, kBlack}, {50, 62, kGreen}, {67, 21, kGreen}}},
        // The three-winding transformer clips before drawing: a lead beyond the item is cut.
        {"three 150",
         Painted<T3, DrawTransformatorThree>([](T3& s) { s.SetTransformatorThreeSize(150); }),
         {{50, -10, kWhite}}},
        // The shunt reactor from below: earth bars along the upper edge, opening lower left.
        {"shunt neg",
         Painted<Sh, DrawReactorSh>([](Sh&) {}, neg),
         {{50, 90, kBlack}, {32.3, 67.7, kWhite}, {32.3, 32.3, kBlack}, {30, 10, kBlack}}},
        {"shunt neg flipped",
         Painted<Sh, DrawReactorSh>([](Sh&) {}, neg, true),
         {{50, 10, kBlack}, {32.3, 32.3, kWhite}, {30, 90, kBlack}, {30, 10, kWhite}}},
        // A size above the height takes the height even where the item is narrower: the
        // bow-tie's corners and the disc are cut at the sides.
        {"valve beyond height",
         Painted<Ar, DrawArmature>([](Ar& s) { s.SetArmatureSize(100); }, {0, 0, 40, 60}),
         {{2, 3, kBlack}, {2, 30, kWhite}}},
        {"valve at height",
         Painted<Ar, DrawArmature>([](Ar& s) { s.SetArmatureSize(60); }, {0, 0, 40, 60}),
         {{2, 3, kWhite}}},
        {"unit beyond height",
         Painted<Ag, DrawAgregat>([](Ag& s) { s.SetAgregatSize(100); }, {0, 0, 40, 60}),
         {{5, 10, kBlack}}},
        // The bus line's round ends pass the edges unclipped; the marks are clipped.
        {"bus ends",
         Painted<Bu, DrawBus>([](Bu&) {}),
         {{-4, 50, kBlue}, {104, 50, kBlue}, {109.5, 50.5, kWhite}, {79.5, 50.5, kBlack}}},
    };
    const int margin = 40;
    for (const EdgeRow& row : rows) {
        QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(margin, margin);
        row.paint(&painter);
        painter.end();
        for (const Probe& probe : row.probes)
            EXPECT_TRUE(Shows(image, probe, margin))
                << row.what << " at " << probe.x << ", " << probe.y << " want "
                << probe.colour.name().toStdString();
    }
}

TEST_F(ElectricalTest, ValveUnitConditionAndBus)
{
    // The bow-tie: its triangles filled above and below the centre, empty beside it.
    expectProbes(m_pScreen->Place(1615),
                 {{50, 30, kBlack}, {50, 70, kBlack}, {30, 50, kWhite}, {50, 10, kBlack}}, "valve");
    // The unit's disc of 50.
    expectProbes(m_pScreen->Place(1616), {{30, 50, kBlack}, {50, 50, kBlack}, {20, 50, kWhite}},
                 "unit");

    // The condition: its frame along the edges, the text in its colour inside.
    auto* condition = m_pScreen->Place(1617);
    auto& c = settings<ZMElectroSettings_Condition>(condition);
    c.SetBorderThickness(4);
    c.SetText(QStringLiteral("MMMM"));
    c.SetTextColor(kRed);
    QImage image = paintedItem(condition);
    EXPECT_COLOUR(at(image, 0.5, 50), kBlack);
    EXPECT_COLOUR(at(image, 50, 0.5), kBlack);
    int red = 0;
    for (int y = 20; y < 80; ++y)
        for (int x = 20; x < 80; ++x)
            red += near(at(image, x, y), kRed, 60) ? 1 : 0;
    EXPECT_GT(red, 20);
    // Left aligned the text leaves the right part empty.
    c.SetAlignment(0);
    image = paintedItem(condition);
    int right = 0;
    for (int y = 20; y < 80; ++y)
        for (int x = 80; x < 95; ++x)
            right += near(at(image, x, y), kRed, 60) ? 1 : 0;
    EXPECT_EQ(right, 0);

    // The bus: the blue line of 12 across the middle, black marks every 30 from x = 16.
    auto* bus = m_pScreen->Place(1618);
    expectProbes(bus,
                 {{5, 45, kBlue},
                  {33, 50, kBlue},
                  {18.5, 50.5, kBlack},
                  {48.5, 50.5, kBlack},
                  {50, 30, kWhite}},
                 "bus");
}

TEST_F(ElectricalTest, BusMarksEndAndNeverLoop)
{
    using zm_electrical_paint::BusMarkLefts;
    const QRectF r(-0.5, -0.5, 101, 101);
    // The last mark is the first to reach the limit and may pass the right edge.
    EXPECT_EQ(BusMarkLefts(r, 5, 30, 12), (QVector<int>{16, 46, 76, 106}));
    // A size and step of 2 or less count as 3.
    EXPECT_EQ(BusMarkLefts(r, 0, 1, 0).first(), 2);
    // A thickness far beyond the step would move the marks back: the row ends.
    EXPECT_EQ(BusMarkLefts(QRectF(0, 0, 5000, 10), 5, 3, 400).size(), 1);
    // The paint draws a too small size and step as 3 but leaves the stored values alone.
    auto* bus = m_pScreen->Place(1618);
    auto& s = settings<ZMElectroSettings_Bus>(bus);
    s.SetBusSize(1);
    s.SetMarksStep(-4);
    expectProbes(bus, {{15, 50, kBlack}}, "small marks");
    EXPECT_EQ(s.GetBusSize(), 1);
    EXPECT_EQ(s.GetMarksStep(), -4);
    // A very long bus ends after its last mark, bounded.
    EXPECT_LE(BusMarkLefts(QRectF(0, 0, 1e9, 10), 3, 3, 0).size(), 100000);
}

TEST_F(ElectricalTest, OpacityFollowsTransparencyAndVisibility)
{
    auto* item = m_pScreen->Place<ZMSwitchGraphicsItem>(1600);
    auto& s = settings<ZMElectroSettings_Switch>(item);
    s.setTransparency(30);
    QImage image = paintedItem(item);
    EXPECT_DOUBLE_EQ(item->paintedOpacity(), 0.7);
    EXPECT_COLOUR(at(image, 50, 50), QColor(77, 77, 77));
    s.setTransparency(0);
    s.setVisibility(false);
    image = paintedItem(item);
    EXPECT_DOUBLE_EQ(item->paintedOpacity(), 0.0);
    EXPECT_EQ(at(image, 50, 50), kWhite);
    // Beyond 100 nothing is drawn; the painter limits the opacity.
    s.setVisibility(true);
    s.setTransparency(150);
    image = paintedItem(item);
    EXPECT_DOUBLE_EQ(item->paintedOpacity(), -0.5);
    EXPECT_EQ(at(image, 50, 50), kWhite);
}

TEST_F(ElectricalTest, DroppedVariableBindsAFieldInOneUndoStep)
{
    auto* item = m_pScreen->Place<ZMSwitchGraphicsItem>(1600);
    auto* bus = m_pScreen->Place<ZMBusGraphicsItem>(1618);
    ZMCoreScreenElement_Variable* variable = m_pScreen->AddVariable(QStringLiteral("Breaker"));
    item->autoCreateLink(variable, dtCOLOR, QStringLiteral("General properties | Color"), false,
                         true);
    EXPECT_EQ(settings<ZMElectroSettings_Switch>(item).m_FillingColor.GetLinkRecords().size(), 1);
    EXPECT_EQ(m_pScreen->m_Stack.undoCount(), 1);
    bus->autoCreateLink(variable, dtCOLOR, QStringLiteral("General properties | Points color"),
                        false, true);
    EXPECT_EQ(settings<ZMElectroSettings_Bus>(bus).m_MarkColor.GetLinkRecords().size(), 1);
    EXPECT_EQ(m_pScreen->m_Stack.undoCount(), 2);
    ASSERT_TRUE(m_pScreen->m_Stack.undo());
    EXPECT_TRUE(settings<ZMElectroSettings_Bus>(bus).m_MarkColor.GetLinkRecords().isEmpty());
    EXPECT_EQ(settings<ZMElectroSettings_Switch>(item).m_FillingColor.GetLinkRecords().size(), 1);
}

} // namespace
} // namespace zm_test
