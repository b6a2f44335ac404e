// The flat figure items made by the real item factory for their elements, painted into images:
// colours at known points for outline, fill, patterns and gradients, transparency, visibility,
// clipping, the mirror flags and rotation.

#include "screens/graphics_items/zm_flat_figures_graphics_items.h"
#include "tests/screens/graphics_items/zm_graphics_items_test_support.h"

#include "screens/base/zm_screen_element_kinds.h"

#include <QGraphicsView>

#include <set>
#include <typeindex>

namespace zm_test {
namespace {

// Close enough for antialiased and gradient pixels.
bool near(const QColor& a, const QColor& b, int tolerance = 8)
{
    return ColoursNear(a, b, tolerance);
}

// Fixture whose figure() puts each item into one known state, so a test changes a single property
// and can blame a wrong pixel on it. The sampled colours rely on that baseline: red inside, blue
// on the edge, white outside.
class FlatFiguresTest : public EditedScreenTest
{
protected:
    // A figure with a red fill and a blue outline 4 wide; no gradient, no clipping.
    template <class S>
    IZMScreenBaseGraphicsItemInterface* figure(int typeId, QRectF rect = {0, 0, 100, 100})
    {
        IZMScreenBaseGraphicsItemInterface* item = m_pScreen->Place(typeId, rect);
        S& s = m_pScreen->SettingsOf<S>(item);
        s.setBorderColor(kBlue);
        s.setBorderThickness(4);
        s.setBorderStyle(0);
        // The settings classes do not share all parts. A branch whose part S does not derive from
        // is discarded at compile time, so this one template also serves classes that lack those
        // setters.
        if constexpr (std::is_base_of_v<zm_item_parts::FillingColour, S>)
            s.setFillingColor(kRed);
        if constexpr (std::is_base_of_v<zm_item_parts::FillPattern, S>) {
            s.setFillingStyle(0);
            s.setFillGradient(0);
        }
        if constexpr (std::is_base_of_v<zm_item_parts::FillSwitch, S>)
            s.SetIsFilling(true);
        // Clipping has to be off in the baseline, because a share below 100 per cent leaves part
        // of the fill unpainted and would turn sampled points white.
        if constexpr (std::is_base_of_v<zm_item_parts::Clipping, S>)
            s.m_bClippingEnable = false;
        s.setTransparency(0);
        s.setVisibility(true);
        return item;
    }
};

TEST_F(FlatFiguresTest, FactoryMakesEachFigureForItsElement)
{
    // Each row ties an element id to the exact item class expected for it and a pair of sizes. The
    // container is the one row with 100 by 200.
    const std::vector<ItemKindRow> rows = {
        {200, typeid(ZMRectangleGraphicsItem), {100, 100}},
        {201, typeid(ZMRoundedRectangleGraphicsItem), {100, 100}},
        {202, typeid(ZMTriangleGraphicsItem), {100, 100}},
        {203, typeid(ZMRhombGraphicsItem), {100, 100}},
        {204, typeid(ZMPanelGraphicsItem), {100, 100}},
        {205, typeid(ZMContourGraphicsItem), {100, 100}},
        {206, typeid(ZMEllipseGraphicsItem), {100, 100}},
        {207, typeid(ZMContainerGraphicsItem), {100, 200}},
        {208, typeid(ZMPolygonGraphicsItem), {100, 100}},
        {209, typeid(ZMClosedCurveGraphicsItem), {100, 100}},
        {210, typeid(ZMArrowGraphicsItem), {100, 100}},
    };
    // Accepting drops belongs to the editor's items; the runtime's items are expected to refuse
    // them.
    expectPlacedKinds(rows, [&](const ItemKindRow&, IZMScreenBaseGraphicsItemInterface* item) {
        EXPECT_TRUE(item->GetGraphicsItem()->acceptDrops());
    });
    // A kind added to the family's list is placed here too, by its id.
#define ZM_KIND_ID(id, ...) id,
    // The macro keeps the first argument of each list entry, the id, and drops the rest. The comma
    // left after the last id is legal in a braced list.
    const std::set<int> listed{ZM_FLAT_FIGURE_KINDS(ZM_KIND_ID)};
#undef ZM_KIND_ID
    std::set<int> placed;
    for (const ItemKindRow& row : rows)
        placed.insert(row.id);
    // The sets must match both ways: a listed kind without a row fails, and so does a row whose id
    // is gone from the list. Order does not matter.
    EXPECT_EQ(placed, listed) << "give each kind of ZM_FLAT_FIGURE_KINDS its row above";
}

TEST_F(FlatFiguresTest, RectangleFillAndOutline)
{
    auto* item = figure<ZMFlatFiguresSettings>(200);
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 50), kRed);
    // The outline is 4 wide and centred on the edge, so it covers x from -2 to 2. The edge points
    // at 0 and 100 are therefore blue, while -6 lies beyond it.
    EXPECT_COLOUR(at(image, 0, 50), kBlue);
    EXPECT_COLOUR(at(image, 50, 100), kBlue);
    EXPECT_COLOUR(at(image, -6, 50), kWhite);

    // No outline at thickness 0 whatever its colour.
    m_pScreen->SettingsOf<ZMFlatFiguresSettings>(item).setBorderThickness(0);
    // With the outline gone, x = 1, which it covered before, shows the fill, and x = -2 shows the
    // background.
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 1, 50), kRed);
    EXPECT_COLOUR(at(image, -2, 50), kWhite);
}

TEST_F(FlatFiguresTest, TransparencyAndVisibility)
{
    auto* item = figure<ZMFlatFiguresSettings>(200);
    auto* rect = dynamic_cast<ZMRectangleGraphicsItem*>(item);
    auto& s = m_pScreen->SettingsOf<ZMFlatFiguresSettings>(item);
    s.setTransparency(50);
    // Half of red over white: red stays 255, green and blue become 0 * 0.5 + 255 * 0.5 = 127.5,
    // rounded to 128.
    EXPECT_COLOUR(at(paintedItem(item), 50, 50), QColor(255, 128, 128));
    EXPECT_DOUBLE_EQ(rect->paintedOpacity(), 0.5);
    s.setTransparency(100);
    EXPECT_COLOUR(at(paintedItem(item), 50, 50), kWhite);
    s.setTransparency(0);
    s.setVisibility(false);
    EXPECT_COLOUR(at(paintedItem(item), 50, 50), kWhite);
    // A hidden item reports opacity 0 even though its transparency is 0, so visibility overrides
    // transparency.
    EXPECT_DOUBLE_EQ(rect->paintedOpacity(), 0.0);
}

TEST_F(FlatFiguresTest, ClippingShowsTheLowerShareOrTheUpperWhenMirrored)
{
    auto* item = figure<ZMFlatFiguresSettings>(200);
    auto& s = m_pScreen->SettingsOf<ZMFlatFiguresSettings>(item);
    s.m_bClippingEnable = true;
    s.m_ClippingPercent.m_Value = 50;
    // At 50 per cent the lower half, y from 50 to 100, is painted: y = 25 stays white and y = 75
    // is red.
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 25), kWhite);
    EXPECT_COLOUR(at(image, 50, 75), kRed);
    // The horizontal flip swaps top and bottom, not left and right, so the painted half moves to
    // the top.
    item->setFlipHorizontally(true);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 25), kRed);
    EXPECT_COLOUR(at(image, 50, 75), kWhite);
    item->setFlipHorizontally(false);
    s.m_ClippingPercent.m_Value = 0;
    EXPECT_COLOUR(at(paintedItem(item), 50, 75), kWhite);
    // Once clipping is switched off, the stored 0 per cent no longer counts and the whole figure
    // is painted again.
    s.m_bClippingEnable = false;
    EXPECT_COLOUR(at(paintedItem(item), 50, 25), kRed);
}

TEST_F(FlatFiguresTest, GradientsPatternsAndNoFilling)
{
    auto* item = figure<ZMFlatFiguresSettings>(200);
    auto& s = m_pScreen->SettingsOf<ZMFlatFiguresSettings>(item);
    // Without an outline the points 1 or 2 pixels from the edge show the ends of the gradient
    // instead of blue border.
    s.setBorderThickness(0);
    s.setLightSourceColor(kBlue);
    s.setLightPosition(100);
    s.setFillGradient(1); // top to bottom: red at the top, blue at the bottom
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 1), kRed);
    EXPECT_COLOUR(at(image, 50, 98), kBlue);
    item->setFlipHorizontally(true); // the light stop moves to 0: blue from the top
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 2), kBlue);
    item->setFlipHorizontally(false);
    // Gradient 2 runs from left to right, so the samples move to x = 1 and x = 98 at half height.
    s.setFillGradient(2);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 1, 50), kRed);
    EXPECT_COLOUR(at(image, 98, 50), kBlue);

    // Filling off wins over the gradient.
    s.SetIsFilling(false);
    EXPECT_COLOUR(at(paintedItem(item), 50, 50), kWhite);
    s.SetIsFilling(true);

    // A hatch leaves gaps between its lines; an unknown pattern fills solid.
    s.setFillGradient(0);
    s.setFillingStyle(8); // horizontal lines
    image = paintedItem(item);
    int white = 0;
    // Horizontal lines cross this column of 60 pixels one after another. More than half of the
    // pixels must be gaps, which a solid fill would fail at once.
    for (int y = 20; y < 80; ++y)
        white += at(image, 50, y) == kWhite ? 1 : 0;
    EXPECT_GT(white, 30);
    s.setFillingStyle(20);
    image = paintedItem(item);
    // ASSERT stops at the first wrong row, so a broken fill reports one y instead of up to 60.
    for (int y = 20; y < 80; ++y)
        ASSERT_TRUE(near(at(image, 50, y), kRed)) << y;
}

TEST_F(FlatFiguresTest, OutlinesOfTheShapedFigures)
{
    // The apex is at the top middle and the base at the bottom. At y = 10 the triangle spans about
    // x 45 to 55, so 10 and 90 are outside; at y = 95 it spans about 2.5 to 97.5, so 10 is inside.
    QImage triangle = paintedItem(figure<ZMFlatFiguresSettings>(202));
    EXPECT_COLOUR(at(triangle, 50, 50), kRed);
    EXPECT_COLOUR(at(triangle, 10, 10), kWhite);
    EXPECT_COLOUR(at(triangle, 90, 10), kWhite);
    EXPECT_COLOUR(at(triangle, 10, 95), kRed);

    // The rhomb's corners are the middles of the sides, so a point is inside when |x - 50| + |y -
    // 50| is at most 50. For (10, 10) the sum is 80.
    QImage rhomb = paintedItem(figure<ZMFlatFiguresSettings>(203));
    EXPECT_COLOUR(at(rhomb, 50, 50), kRed);
    for (QPointF corner : {QPointF(10, 10), QPointF(90, 10), QPointF(10, 90), QPointF(90, 90)})
        EXPECT_COLOUR(at(rhomb, corner.x(), corner.y()), kWhite);

    // The corner's centre is (30, 30). Point (5, 5) is about 35 away, beyond the radius plus half
    // the outline, 32; point (20, 20) is about 14 away and inside. A radius of 30 per cent of the
    // side, 120, would leave (20, 20) white.
    auto* rounded = figure<ZMFlatFiguresSettings_Radius>(201, {0, 0, 400, 400});
    m_pScreen->SettingsOf<ZMFlatFiguresSettings_Radius>(rounded).setRadius(30);
    QImage image = paintedItem(rounded);
    EXPECT_COLOUR(at(image, 5, 5), kWhite);
    EXPECT_COLOUR(at(image, 20, 20), kRed);
    EXPECT_COLOUR(at(image, 200, 5), kRed); // the radius stays absolute on a large item

    auto* container = figure<ZMFlatFiguresSettings_Container>(207, {0, 0, 100, 200});
    auto& c = m_pScreen->SettingsOf<ZMFlatFiguresSettings_Container>(container);
    c.setEdgeHeight(50);
    image = paintedItem(container);
    EXPECT_COLOUR(at(image, 5, 5), kWhite);
    EXPECT_COLOUR(at(image, 5, 195), kWhite);
    EXPECT_COLOUR(at(image, 50, 100), kRed);
    // With both shaped ends switched off, the body reaches into the corners that were white
    // before.
    c.setTopEdge(false);
    c.setBottomEdge(false);
    image = paintedItem(container);
    EXPECT_COLOUR(at(image, 5, 5), kRed);
}

TEST_F(FlatFiguresTest, EllipseSectorsFollowTheArcAndTheMirror)
{
    auto* item = figure<ZMFlatFiguresSettings_Ellipse>(206);
    auto& s = m_pScreen->SettingsOf<ZMFlatFiguresSettings_Ellipse>(item);
    // Angles are in degrees, from the right-hand side and counterclockwise when positive. So 0 to
    // 90 is the upper right quarter and -90 the lower right one.
    s.setStartArc(0);
    s.setLengthArc(90);
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 70, 30), kRed);
    EXPECT_COLOUR(at(image, 30, 30), kWhite);
    EXPECT_COLOUR(at(image, 70, 70), kWhite);
    s.setLengthArc(-90);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 70, 70), kRed);
    EXPECT_COLOUR(at(image, 70, 30), kWhite);
    s.setLengthArc(90);
    // The vertical flip swaps left and right: the upper right quarter turns up at the upper left.
    item->setFlipVertically(true);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 30, 30), kRed);
    EXPECT_COLOUR(at(image, 70, 30), kWhite);
    // A full turn looks the same mirrored or not, so the flip may stay set. The corner (3, 3) is
    // about 66 from the centre and outside the ellipse.
    s.setLengthArc(360);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 70, 70), kRed);
    EXPECT_COLOUR(at(image, 3, 3), kWhite);
}

TEST_F(FlatFiguresTest, ContourDrawsOnlyItsOutline)
{
    auto* item = figure<ZMFlatFiguresSettings_Contour>(205);
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 50), kWhite);
    EXPECT_COLOUR(at(image, 0, 50), kBlue);
    m_pScreen->SettingsOf<ZMFlatFiguresSettings_Contour>(item).setBorderThickness(0);
    EXPECT_COLOUR(at(paintedItem(item), 0, 50), kWhite);
}

TEST_F(FlatFiguresTest, PanelBevelIsLightWhereRaised)
{
    auto* item = figure<ZMFlatFiguresSettings_Panel>(204);
    auto& s = m_pScreen->SettingsOf<ZMFlatFiguresSettings_Panel>(item);
    s.setBorderThickness(0);
    s.setFillingBorderColor(QColor(250, 10, 128));
    s.setDrowningThickness(10);
    // The two bevel shades are the border colour with 20 added to or taken from each channel, held
    // within 0 to 255: 250 + 20 stops at 255 and 10 - 20 stops at 0.
    const QColor light(255, 30, 148), dark(230, 0, 108);
    s.setDrowning(false);
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 3), light);
    EXPECT_COLOUR(at(image, 3, 50), light);
    EXPECT_COLOUR(at(image, 50, 97), dark);
    EXPECT_COLOUR(at(image, 97, 50), dark);
    EXPECT_COLOUR(at(image, 50, 50), kRed);
    s.setDrowning(true);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 3), dark);
    EXPECT_COLOUR(at(image, 50, 97), light);
    s.setDrowning(false);
    // The flip exchanges the top and bottom shades and leaves the left side light.
    item->setFlipHorizontally(true);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 97), light);
    EXPECT_COLOUR(at(image, 3, 50), light);

    // A bevel wider than half the shorter side stops there.
    item->setFlipHorizontally(false);
    // The asked 80 is cut to 50, half of the 100 side, so the upper and lower bevels meet in the
    // middle: y = 30 belongs to the light one and y = 70 to the dark one.
    s.setDrowningThickness(80);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 30), light);
    EXPECT_COLOUR(at(image, 50, 70), dark);
}

// A negative bevel (only a hand-edited file holds one) draws none: turned outwards, the bevel
// would be painted past the item's edge, where nothing repaints it when the item moves or changes.
TEST_F(FlatFiguresTest, ANegativeBevelStaysInsideThePanel)
{
    auto* item = figure<ZMFlatFiguresSettings_Panel>(204);
    auto& s = m_pScreen->SettingsOf<ZMFlatFiguresSettings_Panel>(item);
    s.setBorderThickness(0);
    s.setFillingBorderColor(QColor(250, 10, 128));
    for (int thickness : {-8, -2147483647}) {
        SCOPED_TRACE(thickness);
        s.setDrowningThickness(thickness);
        const QImage image = paintedItem(item);
        // These points lie 6 outside the top, left and bottom edges, where a bevel of 8 turned
        // outwards would colour them.
        for (const QPointF& beside : {QPointF(50, -6), QPointF(-6, 50), QPointF(50, 106)})
            EXPECT_COLOUR(at(image, beside.x(), beside.y()), kWhite);
        EXPECT_COLOUR(at(image, 50, 3), kRed);
    }
}

TEST_F(FlatFiguresTest, RotationTurnsTheFigureOnTheCanvas)
{
    auto* item = figure<ZMFlatFiguresSettings>(202, {100, 100, 100, 100});
    // A half turn about (100, 100) maps (x, y) to (200 - x, 200 - y), so the figure now fills 0 to
    // 100 both ways. Point (10, 5) comes from (190, 195) near the base, and (10, 95) from (190,
    // 105) beside the apex.
    item->setAngle(QPointF(100, 100), 180); // about the top-left corner: now left of and above it
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    item->hideGrabbers();
    QPainter painter(&image);
    // Rendering goes through the scene, which applies the item's rotation. Equal source and target
    // rectangles make a scene point and an image pixel the same.
    m_pScreen->m_pScene->render(&painter, QRectF(0, 0, 300, 300), QRectF(0, 0, 300, 300));
    painter.end();
    // The apex now points down: near the top edge of the turned figure it is wide.
    EXPECT_COLOUR(image.pixelColor(10, 5), kRed);
    EXPECT_COLOUR(image.pixelColor(10, 95), kWhite);
    EXPECT_COLOUR(image.pixelColor(150, 150), kWhite);
}

TEST_F(FlatFiguresTest, ArrowPointsRightOrLeftWhenMirrored)
{
    // The typed Place is used instead of figure(), which hands back the interface, so the baseline
    // settings are set here by hand.
    auto* item = m_pScreen->Place<ZMArrowGraphicsItem>(210, {0, 0, 200, 50});
    auto& s = m_pScreen->SettingsOf<ZMFlatFiguresSettings_Arrow>(item);
    s.setFillingColor(kRed);
    s.setFillingStyle(0);
    s.setFillGradient(0);
    s.setBorderThickness(0);
    s.setTransparency(0);
    s.setVisibility(true);
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 25), kRed);   // shaft
    EXPECT_COLOUR(at(image, 50, 15), kWhite); // above the shaft
    EXPECT_COLOUR(at(image, 140, 17), kRed);  // the head is wider
    EXPECT_COLOUR(at(image, 185, 25), kRed);  // near the tip
    EXPECT_COLOUR(at(image, 4, 25), kRed);
    // Mirrored left to right, x becomes 200 - x: the head point (140, 17) moves to (60, 17) and
    // its old place is empty.
    item->setFlipVertically(true);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 60, 17), kRed);
    EXPECT_COLOUR(at(image, 140, 17), kWhite);
    EXPECT_TRUE(item->rotatePath().contains(QPointF(10, 25)));
    // A quarter turn about the origin maps (x, y) to (-y, x), which takes (10, 25) to (-25, 10).
    item->setAngle(QPointF(0, 0), 90);
    EXPECT_TRUE(item->rotatePath().contains(QPointF(-25, 10)));
}

TEST_F(FlatFiguresTest, ItemWithoutHolderPaintsItsDefaults)
{
    ZMRectangleGraphicsItem loose(200, nullptr);
    loose.setRect(0, 0, 100, 100);
    const ZMFlatFiguresSettings defaults;
    const QImage image = paintedItem(&loose);
    // The centre can be compared with the plain fill colour only when the defaults paint a filled,
    // visible and opaque rectangle.
    if (defaults.GetIsFilling() && defaults.Visibility() && defaults.Transparency() == 0) {
        EXPECT_COLOUR(at(image, 50, 50), defaults.FillingColor());
    }
    EXPECT_DOUBLE_EQ(loose.paintedOpacity(),
                     defaults.Visibility() ? (100.0 - defaults.Transparency()) / 100.0 : 0.0);
}

} // namespace
} // namespace zm_test
