// The editor's pipe and building element items made by the real item factory for their
// elements, painted into images: the straight pipes' body, rings and filling band along their
// axis, the light across them and the mirrors; the corner pipe's knee; the wall's band and
// gradient, the highlight of a building gradient mirrored by its own flag, the gradients' light
// following the mirror along their direction, the swing and revolving doors, the round stairs;
// transparency composed over a whole pipe, a hidden wall kept faint, a hidden door not drawn; a
// dropped variable bound to a field in one undo step.

#include "screens/graphics_items/zm_building_graphics_items.h"
#include "screens/graphics_items/zm_pipes_graphics_items.h"
#include "tests/screens/graphics_items/zm_graphics_items_test_support.h"

#include <typeindex>

namespace zm_test {
namespace {

const QColor kLightGrey(192, 192, 192);

bool near(const QColor& a, const QColor& b, int tolerance = 10)
{
    return ColoursNear(a, b, tolerance);
}

class PipesAndBuildingTest : public EditedScreenTest
{
protected:
    // A flat-coloured straight pipe: red body, green top ring, blue bottom ring.
    template <class S> S& flatPipe(IZMScreenBaseGraphicsItemInterface* item)
    {
        S& s = settings<S>(item);
        s.SetIsGradient(false);
        s.SetCenterColor(kRed);
        s.SetTopRingColor(kGreen);
        s.SetBottomRingColor(kBlue);
        s.SetTopRingWidth(30);
        s.SetBottomRingWidth(30);
        return s;
    }
};

TEST_F(PipesAndBuildingTest, FactoryMakesEachItemForItsElement)
{
    const std::vector<ItemKindRow> rows = {
        {700, typeid(ZMVerticalPipeGraphicsItem), {40, 200}},
        {701, typeid(ZMHorizontalPipeGraphicsItem), {200, 40}},
        {702, typeid(ZMCornerPipeGraphicsItem), {40, 40}},
        {1501, typeid(ZMWallGraphicsItem), {100, 100}},
        {1502, typeid(ZMLConnectorGraphicsItem), {100, 100}},
        {1503, typeid(ZMXConnectorGraphicsItem), {100, 100}},
        {1504, typeid(ZMTConnectorGraphicsItem), {100, 100}},
        {1505, typeid(ZMRectangularRoomGraphicsItem), {100, 100}},
        {1506, typeid(ZMWindow1GraphicsItem), {100, 100}},
        {1507, typeid(ZMWindow2GraphicsItem), {100, 100}},
        {1508, typeid(ZMDoor1GraphicsItem), {100, 100}},
        {1509, typeid(ZMDoor2GraphicsItem), {100, 100}},
        {1510, typeid(ZMDoor3GraphicsItem), {100, 100}},
        {1511, typeid(ZMDoor4GraphicsItem), {100, 100}},
        {1512, typeid(ZMDoor5GraphicsItem), {100, 100}},
        {1513, typeid(ZMDoor6GraphicsItem), {100, 100}},
        {1514, typeid(ZMStairs1GraphicsItem), {100, 100}},
        {1515, typeid(ZMStairs2GraphicsItem), {100, 100}},
        {1516, typeid(ZMStairs3GraphicsItem), {100, 100}},
        {1517, typeid(ZMStairs4GraphicsItem), {100, 100}},
        {1518, typeid(ZMCornersGraphicsItem), {100, 100}},
    };
    expectPlacedKinds(rows, [&](const ItemKindRow&, IZMScreenBaseGraphicsItemInterface* item) {
        EXPECT_TRUE(item->GetGraphicsItem()->acceptDrops());
        paintedItem(item);
    });
}

TEST_F(PipesAndBuildingTest, VerticalPipeRingsSitAtTheirEndsAndFollowPositionAndFlip)
{
    auto* item = m_pScreen->Place(700, QRectF(0, 0, 40, 200));
    auto& s = flatPipe<ZMPipesSettings_VerticalPipe>(item);
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 20, 5), kGreen);
    EXPECT_COLOUR(at(image, 20, 195), kBlue);
    EXPECT_COLOUR(at(image, 20, 100), kRed);
    // The rings span the whole width; the body is narrowed by their overhang (4.1 a side).
    EXPECT_COLOUR(at(image, 1, 5), kGreen);
    EXPECT_COLOUR(at(image, 1, 100), kWhite);

    // Halfway the top ring's inner face reaches the middle.
    s.SetTopRingPosition(100);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 20, 95), kGreen);
    EXPECT_COLOUR(at(image, 20, 5), kRed);

    s.SetTopRingPosition(0);
    item->setFlipHorizontally(true);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 20, 195), kGreen);
    EXPECT_COLOUR(at(image, 20, 5), kBlue);

    // Without a width the bottom ring is not drawn and the body reaches the end.
    item->setFlipHorizontally(false);
    s.SetBottomRingWidth(0);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 20, 195), kRed);
}

TEST_F(PipesAndBuildingTest, HorizontalPipeRunsLeftToRight)
{
    auto* item = m_pScreen->Place(701, QRectF(0, 0, 200, 40));
    flatPipe<ZMPipesSettings_HorizontalPipe>(item);
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 5, 20), kGreen);
    EXPECT_COLOUR(at(image, 195, 20), kBlue);
    EXPECT_COLOUR(at(image, 100, 20), kRed);
    EXPECT_COLOUR(at(image, 5, 1), kGreen);
    EXPECT_COLOUR(at(image, 100, 1), kWhite);
    item->setFlipVertically(true);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 5, 20), kBlue);
    EXPECT_COLOUR(at(image, 195, 20), kGreen);
}

template <class S> void shadeBlackToWhite(S& s, int light)
{
    s.SetTopRingType(0);
    s.SetBottomRingType(0);
    s.SetCenterColor(kBlack);
    s.SetCenterGradientColor(kWhite);
    s.SetLightPosition(light);
}

TEST_F(PipesAndBuildingTest, LightLiesAcrossThePipeAndMirrorsWithTheFlag)
{
    struct Row
    {
        int id;
        int light;
        bool flip;
        bool lighterAtStart;
    };
    // The start side is the left (vertical) or top (horizontal) side; the mirror across the pipe
    // is the vertical flag for the vertical pipe and the horizontal flag for the horizontal one.
    const std::vector<Row> rows = {{700, 0, false, true},    {700, 100, false, false},
                                   {700, 0, true, false},    {701, 0, false, true},
                                   {701, 100, false, false}, {701, 0, true, false}};
    for (const Row& row : rows) {
        const bool vertical = row.id == 700;
        auto* item =
            m_pScreen->Place(row.id, vertical ? QRectF(0, 0, 40, 200) : QRectF(0, 0, 200, 40));
        if (vertical) {
            shadeBlackToWhite(settings<ZMPipesSettings_VerticalPipe>(item), row.light);
            item->setFlipVertically(row.flip);
        } else {
            shadeBlackToWhite(settings<ZMPipesSettings_HorizontalPipe>(item), row.light);
            item->setFlipHorizontally(row.flip);
        }
        const QImage image = paintedItem(item);
        const QColor start = vertical ? at(image, 3, 100) : at(image, 100, 3);
        const QColor end = vertical ? at(image, 36, 100) : at(image, 100, 36);
        EXPECT_EQ(start.lightness() > end.lightness(), row.lighterAtStart)
            << row.id << " light " << row.light << " flip " << row.flip;
    }
}

TEST_F(PipesAndBuildingTest, DefaultShadingPeaksAtItsLightPositionAcrossTheBody)
{
    // Light position 30 on a body 38.27 wide from x = 0.87: the light colour at x = 12.35.
    auto* item = m_pScreen->Place(700, QRectF(0, 0, 40, 200));
    auto& s = settings<ZMPipesSettings_VerticalPipe>(item);
    s.SetCenterColor(kBlack);
    s.SetCenterGradientColor(kWhite);
    const QImage image = paintedItem(item);
    int lightest = 0;
    for (int x = 2; x < 38; ++x)
        if (at(image, x, 100).lightness() > at(image, lightest, 100).lightness())
            lightest = x;
    EXPECT_NEAR(lightest, 12, 1);

    // The corner pipe's two arms are lit from their outer walls alike.
    auto* corner = m_pScreen->Place(702, QRectF(0, 0, 40, 80));
    auto& c = settings<ZMPipesSettings_CornerPipe>(corner);
    c.SetCenterColor(kBlack);
    c.SetCenterGradientColor(kWhite);
    c.SetLightPosition(0);
    const QImage knee = paintedItem(corner);
    EXPECT_GT(at(knee, 3, 60).lightness(), at(knee, 36, 60).lightness() + 100);
}

TEST_F(PipesAndBuildingTest, FillingBandCoversItsShareOfTheLengthAtItsOwnTransparency)
{
    auto* item = m_pScreen->Place(700, QRectF(0, 0, 40, 200));
    auto& s = flatPipe<ZMPipesSettings_VerticalPipe>(item);
    s.SetIsCenterFilling(true);
    s.SetCenterFillingStyle(0);
    s.SetCenterFillingTransparency(0);
    s.SetCenterFillingColor(kBlue);
    s.SetCenterFillingHeight(50);
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 20, 100), kBlue);
    EXPECT_COLOUR(at(image, 20, 140), kBlue);
    EXPECT_COLOUR(at(image, 20, 30), kRed);
    s.SetCenterFillingTransparency(50);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 20, 100), QColor(127, 0, 127));
    // Fully transparent, the band is not drawn at all.
    s.SetCenterFillingTransparency(100);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 20, 100), kRed);
}

TEST_F(PipesAndBuildingTest, PipeTransparencyAppliesToTheWholePipeAndHiddenStaysFaint)
{
    auto* item = m_pScreen->Place<ZMVerticalPipeGraphicsItem>(700, QRectF(0, 0, 40, 200));
    auto& s = flatPipe<ZMPipesSettings_VerticalPipe>(item);
    s.setTransparency(50);
    QImage image = paintedItem(item);
    EXPECT_DOUBLE_EQ(item->paintedOpacity(), 0.5);
    // The ring hides the body beneath it: green over white only.
    EXPECT_COLOUR(at(image, 20, 5), QColor(127, 255, 127));
    s.setTransparency(0);
    s.setVisibility(false);
    image = paintedItem(item);
    EXPECT_DOUBLE_EQ(item->paintedOpacity(), 0.0);
    EXPECT_NE(at(image, 20, 100), kWhite);
    EXPECT_COLOUR(at(image, 20, 100), kWhite);
}

TEST_F(PipesAndBuildingTest, CornerPipeKneeRoundsItsOuterBendAndMirrors)
{
    auto* item = m_pScreen->Place(702, QRectF(0, 0, 80, 40));
    auto& s = settings<ZMPipesSettings_CornerPipe>(item);
    s.SetIsGradient(false);
    s.SetCenterColor(kRed);
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 2, 2), kWhite); // outside the bend
    EXPECT_COLOUR(at(image, 20, 20), kRed);
    EXPECT_COLOUR(at(image, 70, 20), kRed);     // the arm along x
    EXPECT_COLOUR(at(image, 40, -0.2), kBlack); // outer wall
    item->setFlipVertically(true);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 78, 2), kWhite);
    EXPECT_COLOUR(at(image, 2, 2), kRed);
    item->setFlipVertically(false);
    item->setFlipHorizontally(true);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 2, 38), kWhite);
    EXPECT_COLOUR(at(image, 2, 2), kRed);

    // Shaded, the light lies at its share of the width from the outer wall.
    item->setFlipHorizontally(false);
    s.SetIsGradient(true);
    s.SetCenterColor(kBlack);
    s.SetCenterGradientColor(kWhite);
    s.SetLightPosition(0);
    image = paintedItem(item);
    EXPECT_GT(at(image, 60, 3).lightness(), at(image, 60, 36).lightness());
}

TEST_F(PipesAndBuildingTest, WallBandFollowsThicknessPatternAndGradient)
{
    auto* item = m_pScreen->Place<ZMWallGraphicsItem>(1501);
    auto& s = settings<ZMBuildingElementsSettings_Wall>(item);
    s.setBorderThickness(4);
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 50), kLightGrey);
    EXPECT_COLOUR(at(image, 50, 30), kWhite);
    EXPECT_COLOUR(at(image, 50, 40), kBlack);
    // A negative thickness draws the same band as its size.
    s.setWallThickness(-40);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 35), kLightGrey);
    s.setWallThickness(20);

    s.setFillGradient(1);
    s.setLightPosition(50);
    image = paintedItem(item);
    EXPECT_GT(at(image, 50, 50).lightness(), 245);
    s.setFillGradient(7);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 50), kLightGrey);

    s.setFillGradient(0);
    s.setFillingStyle(8); // horizontal lines: white shows between them
    s.setFillingColor(kBlue);
    image = paintedItem(item);
    int blue = 0, white = 0;
    for (int y = 43; y < 57; ++y) {
        blue += near(at(image, 50, y), kBlue);
        white += near(at(image, 50, y), kWhite);
    }
    EXPECT_GT(blue, 0);
    EXPECT_GT(white, 0);

    s.setVisibility(false);
    image = paintedItem(item);
    EXPECT_DOUBLE_EQ(item->paintedOpacity(), 0.0);
    EXPECT_NE(at(image, 50, 40), kWhite);
}

// A linear gradient's light, put at its start, follows the item's mirror along the gradient's
// own direction and no other; the radial one ignores both mirrors.
TEST_F(PipesAndBuildingTest, GradientLightFollowsTheMirrorAlongItsDirection)
{
    struct Row
    {
        int id, kind;
        bool flipLeftRight, flipTopBottom;
        QPointF lit, dark;
    };
    const std::vector<Row> rows = {
        {1501, 2, false, false, {5, 50}, {95, 50}},  {1501, 2, true, false, {95, 50}, {5, 50}},
        {1501, 2, false, true, {5, 50}, {95, 50}},   {1512, 1, false, false, {15, 36}, {15, 64}},
        {1512, 1, false, true, {15, 64}, {15, 36}},  {1512, 1, true, false, {15, 36}, {15, 64}},
        {1508, 2, false, false, {5, 15}, {95, 15}},  {1508, 2, true, false, {95, 15}, {5, 15}},
        {1508, 1, false, false, {34, 35}, {34, 95}}, {1508, 1, false, true, {34, 95}, {34, 35}},
    };
    const auto lightAtStart = [](auto& s, int kind) {
        s.setFillingColor(kBlack);
        s.setLightSourceColor(kWhite);
        s.setFillGradient(kind);
        s.setLightPosition(0);
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.id << " kind " << row.kind << " flips "
                                        << row.flipLeftRight << row.flipTopBottom);
        auto* item = m_pScreen->Place(row.id);
        if (row.id == 1501)
            lightAtStart(settings<ZMBuildingElementsSettings_Wall>(item), row.kind);
        else if (row.id == 1512)
            lightAtStart(settings<ZMBuildingElementsSettings_Door_6>(item), row.kind);
        else
            lightAtStart(settings<ZMBuildingElementsSettings_Door_3>(item), row.kind);
        item->setFlipVertically(row.flipLeftRight);
        item->setFlipHorizontally(row.flipTopBottom);
        const QImage image = paintedItem(item);
        EXPECT_GT(at(image, row.lit.x(), row.lit.y()).lightness(),
                  at(image, row.dark.x(), row.dark.y()).lightness() + 40);
    }

    auto* wall = m_pScreen->Place(1501);
    lightAtStart(settings<ZMBuildingElementsSettings_Wall>(wall), 3);
    const QImage plain = paintedItem(wall);
    wall->setFlipVertically(true);
    wall->setFlipHorizontally(true);
    EXPECT_EQ(paintedItem(wall), plain);
}

TEST_F(PipesAndBuildingTest, SwingDoorLeavesHangFromTheirBoxesAndMirror)
{
    auto* door1 = m_pScreen->Place<ZMDoor1GraphicsItem>(1508);
    auto& s = settings<ZMBuildingElementsSettings_Door_3>(door1);
    QImage image = paintedItem(door1);
    EXPECT_COLOUR(at(image, 15, 15), kLightGrey);   // left box
    EXPECT_COLOUR(at(image, 85, 15), kLightGrey);   // right box
    EXPECT_COLOUR(at(image, 34.5, 60), kLightGrey); // the leaf
    EXPECT_COLOUR(at(image, 65, 60), kWhite);
    EXPECT_COLOUR(at(image, 50, 15), kWhite); // no opening drawn
    s.setOpening(true);
    s.setOpeningColor(kBlue);
    door1->setFlipVertically(true);
    image = paintedItem(door1);
    EXPECT_COLOUR(at(image, 64.5, 60), kLightGrey);
    EXPECT_COLOUR(at(image, 34.5, 60), kWhite);
    EXPECT_COLOUR(at(image, 50, 15), kBlue);
    door1->setFlipVertically(false);
    door1->setFlipHorizontally(true);
    image = paintedItem(door1);
    EXPECT_COLOUR(at(image, 15, 85), kLightGrey);
    EXPECT_COLOUR(at(image, 34.5, 40), kLightGrey);

    auto* door2 = m_pScreen->Place(1509);
    image = paintedItem(door2);
    EXPECT_COLOUR(at(image, 34.5, 60), kLightGrey);
    EXPECT_COLOUR(at(image, 65.5, 60), kLightGrey);
    EXPECT_COLOUR(at(image, 50, 60), kWhite);

    // A hidden door is not drawn at all.
    s.setVisibility(false);
    door1->setFlipHorizontally(false);
    image = paintedItem(door1);
    EXPECT_DOUBLE_EQ(door1->paintedOpacity(), 0.0);
    EXPECT_COLOUR(at(image, 15, 15), kWhite);
}

TEST_F(PipesAndBuildingTest, RevolvingDoorDrawsBoxesDrumAndWings)
{
    auto* item = m_pScreen->Place(1510);
    auto& s = settings<ZMBuildingElementsSettings_Door_3>(item);
    s.setFillingColor(kRed);
    s.setBorderThickness(4);
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 15, 50), kRed);
    EXPECT_COLOUR(at(image, 85, 50), kRed);
    EXPECT_COLOUR(at(image, 15, 20), kWhite);
    // The open centre between the wings.
    EXPECT_COLOUR(at(image, 50, 50), kWhite);
    // Wing 1 runs from the centre up to the left, to (39, 32).
    EXPECT_COLOUR(at(image, 43, 38), kRed);
    // The drum's left wall at 150 degrees; its entrances at the top and bottom stay open.
    EXPECT_COLOUR(at(image, 32.3, 39.8), kBlack);
    EXPECT_COLOUR(at(image, 50, 29.5), kWhite);
    // A wide item draws in the centred square.
    item->setRect(QRectF(0, 0, 200, 100));
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 65, 50), kRed);
    EXPECT_COLOUR(at(image, 15, 50), kWhite);
}

TEST_F(PipesAndBuildingTest, StraightDoorsDrawTheirLeavesInTheWallBand)
{
    struct Row
    {
        int id;
        bool flip;
        std::vector<QPointF> dark, light;
    };
    // Boxes (0, 35, 30, 30) and (70, 35, 30, 30); door 4 leaf from 30 to 60 on the centre line
    // and faces from 70 to 40; door 5 leaf from 30 to 100; door 6 faces to 40 and from 60.
    const std::vector<Row> rows = {
        {1511, false, {{45, 50}, {50, 35}, {50, 65}}, {{65, 50}, {35, 35}}},
        {1511, true, {{55, 50}, {50, 35}}, {{35, 50}, {65, 35}}},
        {1512, false, {{50, 50}, {65, 50}}, {{50, 40}, {50, 35}}},
        {1513, false, {{35, 35}, {65, 65}}, {{50, 35}, {50, 50}}},
    };
    for (const Row& row : rows) {
        auto* item = m_pScreen->Place(row.id);
        auto& s = settings<ZMBuildingElementsSettings_Door_6>(item);
        s.setBorderThickness(3);
        s.setFillingColor(kRed);
        item->setFlipVertically(row.flip);
        const QImage image = paintedItem(item);
        const std::string what = std::to_string(row.id) + (row.flip ? " flipped" : "");
        EXPECT_COLOUR(at(image, 15, 45), kRed) << what;
        EXPECT_COLOUR(at(image, 85, 45), kRed) << what;
        for (const QPointF& p : row.dark)
            EXPECT_COLOUR(at(image, p.x(), p.y()), kBlack)
                << what << " at " << p.x() << "," << p.y();
        for (const QPointF& p : row.light)
            EXPECT_COLOUR(at(image, p.x(), p.y()), kWhite)
                << what << " at " << p.x() << "," << p.y();
    }
    // The opening between the boxes in its own colour.
    auto* item = m_pScreen->Place(1513);
    auto& s = settings<ZMBuildingElementsSettings_Door_6>(item);
    s.setOpening(true);
    s.setOpeningColor(kBlue);
    EXPECT_COLOUR(at(paintedItem(item), 50, 45), kBlue);
}

TEST_F(PipesAndBuildingTest, FlightStairsStepAtTheirPitchAndMirror)
{
    struct Row
    {
        int id;
        double pitch;
        bool flip;
        std::vector<QPointF> dark, light;
    };
    // Stairs 1: sides at 35 and 65, steps at 100.5, 70.5, 40.5 and 10.5 (59.5 and 89.5 and so
    // on mirrored). Stairs 2: its first flight down the left side, 30 wide, steps across it at
    // -0.5, 29.5 and 59.5. Stairs 3: flights along the bottom and the top, open on the left.
    const std::vector<Row> rows = {
        {1514, 30, false, {{70.5, 45}, {40.5, 55}, {50, 35}}, {{55, 45}, {59.5, 45}}},
        {1514, 30, true, {{59.5, 45}, {29.5, 55}}, {{70.5, 45}, {40.5, 55}}},
        {1514, 0, false, {{50, 35}, {50, 50}}, {{70.5, 45}, {40.5, 55}}},
        {1515, 30, false, {{10, 59.5}, {29.5, 40}}, {{10, 45}, {60, 40}}},
        {1516, 30, false, {{50, 100.5}, {50, 70.5}, {85.5, 50}}, {{-0.5, 50}, {50, 50}}},
        {1516, 30, true, {{50, 70.5}, {14.5, 50}}, {{100.5, 50}, {85.5, 50}}},
    };
    for (const Row& row : rows) {
        auto* item = m_pScreen->Place(row.id);
        auto& s = settings<ZMBuildingElementsSettings_Stairs_3>(item);
        s.setBorderThickness(3);
        s.setWallThickness(row.pitch);
        item->setFlipVertically(row.flip);
        const QImage image = paintedItem(item);
        const std::string what = std::to_string(row.id) + " pitch " + std::to_string(row.pitch) +
                                 (row.flip ? " flipped" : "");
        for (const QPointF& p : row.dark)
            EXPECT_COLOUR(at(image, p.x(), p.y()), kBlack)
                << what << " at " << p.x() << "," << p.y();
        for (const QPointF& p : row.light)
            EXPECT_COLOUR(at(image, p.x(), p.y()), kWhite)
                << what << " at " << p.x() << "," << p.y();
    }
}

TEST_F(PipesAndBuildingTest, StairsPitchFarBelowAUnitStillEndsItsPaint)
{
    auto* item = m_pScreen->Place(1514);
    settings<ZMBuildingElementsSettings_Stairs_3>(item).setWallThickness(1e-6);
    const QImage image = paintedItem(item);
    // The capped count strokes a dense flight near its far end.
    EXPECT_COLOUR(at(image, 100, 45), kBlack);
}

TEST_F(PipesAndBuildingTest, RoundStairsIgnoreTheFlags)
{
    auto* item = m_pScreen->Place(1517);
    settings<ZMBuildingElementsSettings_Stairs_4>(item).setBorderThickness(4);
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 90, 50), kBlack);   // the first tread, to three o'clock
    EXPECT_COLOUR(at(image, 50, 75), kBlack);   // the sixth, to six o'clock
    EXPECT_COLOUR(at(image, 75, 53), kWhite);   // between them
    EXPECT_COLOUR(at(image, 50, 0), kBlack);    // the outer ellipse
    EXPECT_COLOUR(at(image, 50, 17.2), kBlack); // the middle one
    item->setFlipVertically(true);
    item->setFlipHorizontally(true);
    EXPECT_EQ(paintedItem(item), image);
    settings<ZMBuildingElementsSettings_Stairs_4>(item).setBorderColor(kBlue);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 90, 50), kBlue);
}

TEST_F(PipesAndBuildingTest, WindowsDrawTheirFiguresInTheWallBand)
{
    auto* window1 = m_pScreen->Place(1506);
    auto& s1 = settings<ZMBuildingElementsSettings_Window_1>(window1);
    s1.setBorderThickness(3);
    QImage image = paintedItem(window1);
    EXPECT_COLOUR(at(image, 15, 50), kLightGrey); // box
    EXPECT_COLOUR(at(image, 35, 52), kLightGrey); // square against the box
    EXPECT_COLOUR(at(image, 50, 50), kBlack);     // centre line
    EXPECT_COLOUR(at(image, 50, 40), kWhite);
    s1.setOpening(true);
    s1.setOpeningColor(kBlue);
    image = paintedItem(window1);
    EXPECT_COLOUR(at(image, 50, 40), kBlue);
    EXPECT_COLOUR(at(image, 35, 52), kLightGrey); // notched out of the opening

    auto* window2 = m_pScreen->Place(1507);
    auto& s2 = settings<ZMBuildingElementsSettings_Window_2>(window2);
    s2.setBorderThickness(3);
    image = paintedItem(window2);
    EXPECT_COLOUR(at(image, 50, 40), kBlack); // inner line below the first face
    EXPECT_COLOUR(at(image, 50, 60), kWhite);
    EXPECT_COLOUR(at(image, 50, 50), kWhite);
    window2->setFlipHorizontally(true);
    s2.setOpening(true); // blue by default
    image = paintedItem(window2);
    EXPECT_COLOUR(at(image, 50, 60), kBlack);
    EXPECT_COLOUR(at(image, 50, 50), kBlue);
}

TEST_F(PipesAndBuildingTest, RoomConnectorsAndCornersFillTheirWallBands)
{
    struct Row
    {
        int id;
        bool flipLeftRight, flipTopBottom;
        std::vector<QPointF> wall, empty;
    };
    // Walls 20 thick on a 100 x 100 item.
    const std::vector<Row> rows = {
        {1505, false, false, {{10, 50}, {50, 90}}, {{50, 50}}},
        {1504, false, false, {{50, 10}, {50, 60}}, {{20, 60}, {80, 60}}},
        {1504, false, true, {{50, 90}, {50, 40}}, {{20, 40}, {20, 10}}},
        {1503, true, true, {{50, 10}, {10, 50}, {90, 50}}, {{20, 20}, {80, 80}}},
        {1502, false, false, {{10, 60}, {60, 10}}, {{60, 60}, {90, 90}}},
        {1502, true, false, {{90, 60}, {40, 10}}, {{10, 60}}},
        {1502, true, true, {{90, 40}, {40, 90}}, {{10, 10}}},
        {1518, false, false, {{90, 50}, {50, 10}}, {{50, 50}, {10, 50}}},
        {1518, true, false, {{10, 50}, {50, 10}}, {{90, 50}}},
    };
    for (const Row& row : rows) {
        auto* item = m_pScreen->Place(row.id);
        auto& s = settings<ZMBuildingElementsSettings_RectangularRoom>(item);
        s.setFillingColor(kRed);
        item->setFlipVertically(row.flipLeftRight);
        item->setFlipHorizontally(row.flipTopBottom);
        const QImage image = paintedItem(item);
        const std::string what = std::to_string(row.id) + " flips " +
                                 std::to_string(row.flipLeftRight) +
                                 std::to_string(row.flipTopBottom);
        for (const QPointF& p : row.wall)
            EXPECT_COLOUR(at(image, p.x(), p.y()), kRed) << what << " at " << p.x() << "," << p.y();
        for (const QPointF& p : row.empty)
            EXPECT_COLOUR(at(image, p.x(), p.y()), kWhite)
                << what << " at " << p.x() << "," << p.y();
    }
}

TEST_F(PipesAndBuildingTest, GradientHighlightMovesWithTheFlagAcrossItsRun)
{
    // An X connector whose bands are as wide as the item fills its whole 101 x 101 bounding
    // rectangle, black into a white highlight: the brightest pixel across (down column 50 for the
    // top-to-bottom kind, along row 50 for the left-to-right kind) shows where the highlight lies.
    // The top-to-bottom kind mirrors with the top-to-bottom flag (getFlipHorizontally()), the
    // left-to-right kind with the left-to-right one (getFlipVertically()), the radial with neither.
    struct Row
    {
        int kind, light;
        bool flipLeftRight, flipTopBottom;
        int at; // where the highlight lies across the item, in pixels from its top or left
    };
    const std::vector<Row> rows = {
        {1, 30, false, false, 30}, {1, 30, false, true, 70},   {1, 30, true, false, 30},
        {2, 30, false, false, 30}, {2, 30, true, false, 70},   {2, 30, false, true, 30},
        {2, 0, true, false, 98},   {1, 100, false, false, 98}, {3, 30, true, true, 29},
    };
    for (const Row& row : rows) {
        auto* item = m_pScreen->Place(1503);
        auto& s = settings<ZMBuildingElementsSettings_RectangularRoom>(item);
        s.setWallThickness(101);
        s.setFillingColor(kBlack);
        s.setLightSourceColor(kWhite);
        s.setFillGradient(row.kind);
        s.setLightPosition(row.light);
        item->setFlipVertically(row.flipLeftRight);
        item->setFlipHorizontally(row.flipTopBottom);
        const QImage image = paintedItem(item);
        int brightest = -1, where = -1;
        for (int d = 2; d < 99; ++d) {
            const QColor c = row.kind == 2 ? at(image, d, 50) : at(image, 50, d);
            if (c.red() > brightest) {
                brightest = c.red();
                where = d;
            }
        }
        EXPECT_GT(brightest, 240) << "kind " << row.kind;
        EXPECT_NEAR(where, row.at, 1) << "kind " << row.kind << " light " << row.light << " flips "
                                      << row.flipLeftRight << row.flipTopBottom;
    }
}

TEST_F(PipesAndBuildingTest, CornersEndInBlackBlocksAndHideAZeroWidthOutline)
{
    auto* item = m_pScreen->Place(1518);
    auto& s = settings<ZMBuildingElementsSettings_RectangularRoom>(item);
    s.setWallThickness(10);
    s.setFillingColor(kRed);
    s.setFillGradient(2);
    QImage image = paintedItem(item);
    // The arm along the right edge ends 20 short of the bottom in a black block, the arm along
    // the top 20 short of the left edge; the gradient leaves the blocks black.
    EXPECT_COLOUR(at(image, 95, 90), kBlack);
    EXPECT_COLOUR(at(image, 10, 5), kBlack);
    EXPECT_FALSE(near(at(image, 95, 50), kBlack));
    EXPECT_COLOUR(at(image, 50, 50), kWhite);

    s.setFillGradient(0);
    s.setBorderColor(kBlue);
    s.setBorderThickness(0);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 95, 50), kRed);
    // No hairline on the arm's inner side, unlike the room's.
    EXPECT_GT(at(image, 90, 50).red(), 200);
    auto* room = m_pScreen->Place(1505);
    auto& r = settings<ZMBuildingElementsSettings_RectangularRoom>(room);
    r.setBorderColor(kBlue);
    r.setBorderThickness(0);
    EXPECT_LT(at(paintedItem(room), 19.5, 50).red(), 200);
}

TEST_F(PipesAndBuildingTest, DroppedVariableBindsAFieldInOneUndoStep)
{
    auto* pipe = m_pScreen->Place<ZMHorizontalPipeGraphicsItem>(701);
    auto* wall = m_pScreen->Place<ZMWallGraphicsItem>(1501);
    ZMCoreScreenElement_Variable* variable = m_pScreen->AddVariable(QStringLiteral("Flow"));
    pipe->autoCreateLink(variable, dtINT, QStringLiteral("Transparency"), false, true);
    EXPECT_EQ(settings<ZMPipesSettings_HorizontalPipe>(pipe).m_Transparency.GetLinkRecords().size(),
              1);
    EXPECT_EQ(m_pScreen->m_Stack.undoCount(), 1);
    wall->autoCreateLink(variable, dtCOLOR, QStringLiteral("Filling | Color"), false, true);
    EXPECT_EQ(
        settings<ZMBuildingElementsSettings_Wall>(wall).m_FillingColor.GetLinkRecords().size(), 1);
    EXPECT_EQ(m_pScreen->m_Stack.undoCount(), 2);
    ASSERT_TRUE(m_pScreen->m_Stack.undo());
    EXPECT_TRUE(
        settings<ZMBuildingElementsSettings_Wall>(wall).m_FillingColor.GetLinkRecords().isEmpty());
}

} // namespace
} // namespace zm_test
