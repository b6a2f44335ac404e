// The editor's process device and vessel items made by the real item factory for their
// elements, painted into images: the pump's halves by orientation and mirror flags, its actuator
// sign and border, device six's diagonal, transparency composed as a whole and the faint hidden
// item; the outline a zero border width leaves in each device family; the fan and every symbol
// of the customizable valve and device mirrored by the flags and an inverted rectangle; the
// vessels' body, filling band and rings along their axis; a dropped variable bound to a field in
// one undo step.

#include "screens/graphics_items/zm_devices_graphics_items.h"
#include "tests/screens/graphics_items/zm_graphics_items_test_support.h"

#include <typeindex>

namespace zm_test {
namespace {

bool near(const QColor& a, const QColor& b, int tolerance = 10)
{
    return ColoursNear(a, b, tolerance);
}

class DevicesTest : public EditedScreenTest
{
protected:
};

TEST_F(DevicesTest, FactoryMakesEachItemForItsElement)
{
    const std::vector<ItemKindRow> rows = {
        {400, typeid(ZMDeviceIsChanneledGraphicsItem), {100, 100}},
        {401, typeid(ZMFlapGraphicsItem), {100, 100}},
        {402, typeid(ZMPumpGraphicsItem), {100, 100}},
        {403, typeid(ZMGateValveGraphicsItem), {100, 100}},
        {404, typeid(ZMCornerGateValveGraphicsItem), {100, 100}},
        {405, typeid(ZMBypassDeviceGraphicsItem), {100, 100}},
        {406, typeid(ZMVentilatorGraphicsItem), {100, 100}},
        {407, typeid(ZMDeviceFiveGraphicsItem), {100, 100}},
        {408, typeid(ZMDeviceSixGraphicsItem), {100, 100}},
        {409, typeid(ZMValveIsCustomizableGraphicsItem), {100, 100}},
        {410, typeid(ZMDeviceIsCustomizableGraphicsItem), {100, 100}},
        {500, typeid(ZMCapacitiesYContainerGraphicsItem), {100, 200}},
        {501, typeid(ZMCapacitiesXContainerGraphicsItem), {200, 100}},
        {502, typeid(ZMCapacitiesColumnGraphicsItem), {50, 200}},
        {503, typeid(ZMCapacitiesBunkerGraphicsItem), {100, 100}},
        {504, typeid(ZMCapacitiesReactorGraphicsItem), {100, 100}},
        {505, typeid(ZMCapacitiesTankGraphicsItem), {100, 100}},
        {506, typeid(ZMCapacitiesBarrelGraphicsItem), {100, 100}},
    };
    expectPlacedKinds(rows, [&](const ItemKindRow&, IZMScreenBaseGraphicsItemInterface* item) {
        EXPECT_TRUE(item->GetGraphicsItem()->acceptDrops());
        // Every item paints without a fault, with its settings' defaults.
        paintedItem(item);
    });
}

TEST_F(DevicesTest, PumpHalvesFollowOrientationAndMirrors)
{
    struct Row
    {
        int orientation;
        bool flipLeftRight, flipTopBottom;
        QPointF colour1At, colour2At;
    };
    // Colour 1 left (horizontal) or below (vertical); a mirror across the split swaps them.
    const std::vector<Row> rows = {
        {0, false, false, {25, 50}, {75, 50}}, {0, true, false, {75, 50}, {25, 50}},
        {0, false, true, {25, 50}, {75, 50}},  {1, false, false, {50, 75}, {50, 25}},
        {1, false, true, {50, 25}, {50, 75}},  {1, true, false, {50, 75}, {50, 25}},
    };
    for (const Row& row : rows) {
        auto* item = m_pScreen->Place(402);
        ZMDevicesSettings_Pump& s = settings<ZMDevicesSettings_Pump>(item);
        s.setOrientation(row.orientation);
        item->setFlipVertically(row.flipLeftRight);
        item->setFlipHorizontally(row.flipTopBottom);
        const QImage image = paintedItem(item);
        const QString what = QStringLiteral("orientation %1 flips %2 %3")
                                 .arg(row.orientation)
                                 .arg(row.flipLeftRight)
                                 .arg(row.flipTopBottom);
        EXPECT_COLOUR(at(image, row.colour1At.x(), row.colour1At.y()), kGreen)
            << what.toStdString();
        EXPECT_COLOUR(at(image, row.colour2At.x(), row.colour2At.y()), kYellow)
            << what.toStdString();
        // Round: the corners stay empty, the border is black on the circle.
        EXPECT_COLOUR(at(image, 3, 3), kWhite);
        EXPECT_COLOUR(at(image, 50, -0.5), kBlack);
    }
}

TEST_F(DevicesTest, PumpActuatorSignAndBorder)
{
    auto* item = m_pScreen->Place(402);
    ZMDevicesSettings_Pump& s = settings<ZMDevicesSettings_Pump>(item);
    s.setActuatorStyle(2); // a disc of half the radius
    s.setActuatorColor(kRed);
    s.setBorderColor(kBlue);
    s.setBorderThickness(4);
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 50), kRed);
    EXPECT_COLOUR(at(image, 40, 80), kGreen);
    EXPECT_COLOUR(at(image, -0.5, 50), kBlue);

    // The status indicator takes the actuator's place, its shape chosen by the actuator style:
    // 2 a diamond at the centre; thickness 0 hides the border.
    s.setStatusIndicatorStyle(true);
    s.setIndicatorColor(kBlue);
    s.setBorderThickness(0);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 49.5, 49.5), kBlue);
    EXPECT_FALSE(near(at(image, 60, 50), kRed));
    EXPECT_COLOUR(at(image, 1.5, 50), kGreen);
    // Any other style: the zigzag down the vertical diameter, 2 wide, from (56, 2) to (44, 8).
    s.setActuatorStyle(0);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 50), QColor(s.FillingColorRight()));
    int blue = 0;
    for (int y = 5; y < 95; ++y)
        blue += near(at(image, 50, y), kBlue) ? 1 : 0;
    EXPECT_GT(blue, 10);
    EXPECT_COLOUR(at(image, -1.5, 50), kWhite);

    // An actuator style outside the list draws nothing over the halves.
    s.setStatusIndicatorStyle(false);
    s.setBorderThickness(1);
    s.setActuatorStyle(99);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 40, 50), kGreen);
    EXPECT_COLOUR(at(image, 60, 50), kYellow);
}

TEST_F(DevicesTest, PumpArcSignsMirrorWithTheSignsOfTheirHalfSizes)
{
    auto* item = m_pScreen->Place(402);
    ZMDevicesSettings_Pump& s = settings<ZMDevicesSettings_Pump>(item);
    s.setActuatorColor(kRed);
    // The letter G: an arc of three quarters open to the right, its bar into the centre.
    s.setActuatorStyle(10);
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 25, 50), kRed);
    EXPECT_COLOUR(at(image, 50, 25), kRed);
    EXPECT_COLOUR(at(image, 60, 50), kRed);
    EXPECT_FALSE(near(at(image, 75, 40), kRed));
    item->setFlipVertically(true); // mirrored left to right: open to the left
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 75, 50), kRed);
    EXPECT_FALSE(near(at(image, 25, 40), kRed));

    // The tilde: the left arc bulges up, the right one down; mirrored top to bottom they swap.
    item->setFlipVertically(false);
    s.setActuatorStyle(9);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 37.5, 43.75), kRed);
    EXPECT_COLOUR(at(image, 62.5, 56.25), kRed);
    EXPECT_FALSE(near(at(image, 37.5, 56.25), kRed));
    item->setFlipHorizontally(true);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 37.5, 56.25), kRed);
    EXPECT_COLOUR(at(image, 62.5, 43.75), kRed);
    EXPECT_FALSE(near(at(image, 37.5, 43.75), kRed));

    // No room for a radius: nothing to draw, and no fault.
    item->setRect(QRectF(0, 0, 0, 40));
    paintedItem(item);
}

TEST_F(DevicesTest, DeviceSixSplitsAlongTheFallingDiagonal)
{
    auto* item = m_pScreen->Place(408);
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 30, 70), kGreen);
    EXPECT_COLOUR(at(image, 70, 30), kYellow);
    // The diagonal stays under a left-right mirror; the colours change places.
    item->setFlipVertically(true);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 30, 70), kYellow);
    EXPECT_COLOUR(at(image, 70, 30), kGreen);
}

TEST_F(DevicesTest, TransparencyComposesTheWholeDeviceAndHiddenStaysFaint)
{
    auto* item = m_pScreen->Place(402);
    auto* pump = dynamic_cast<ZMPumpGraphicsItem*>(item);
    ZMDevicesSettings_Pump& s = settings<ZMDevicesSettings_Pump>(item);
    s.setFillingColorLeft(kBlue);
    s.setActuatorStyle(2);
    s.setActuatorColor(kRed);
    s.setTransparency(50);
    QImage image = paintedItem(item);
    EXPECT_DOUBLE_EQ(pump->paintedOpacity(), 0.5);
    // The disc hides the blue half beneath it: red over white only, no purple.
    EXPECT_COLOUR(at(image, 45, 50), QColor(255, 127, 127));
    EXPECT_COLOUR(at(image, 20, 50), QColor(127, 127, 255));

    s.setTransparency(0);
    s.setVisibility(false);
    image = paintedItem(item);
    EXPECT_DOUBLE_EQ(pump->paintedOpacity(), 0.0);
    EXPECT_COLOUR(at(image, 20, 50), QColor(252, 252, 255));
    EXPECT_NE(at(image, 20, 50), kWhite);
}

// A border width of 0 hides the outline of the valves and pumps; the channelled device and the
// flaps keep a 1 wide outline in the border colour. Fillings white, so only the outline is red.
template <class S> int RedOutlinePixels(IZMScreenBaseGraphicsItemInterface* item, S& s)
{
    s.setFillingColorLeft(kWhite);
    s.setFillingColorRight(kWhite);
    s.setBorderColor(kRed);
    s.setBorderThickness(0);
    const QImage image = paintedItem(item);
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() - c.green() > 60 ? 1 : 0;
        }
    return red;
}

TEST_F(DevicesTest, ZeroBorderWidthHidesTheOutlineOfValvesAndPumpsOnly)
{
    const std::vector<std::pair<int, bool>> rows = {{400, true},  {401, true},  {407, true},
                                                    {402, false}, {408, false}, {403, false},
                                                    {404, false}, {405, false}};
    for (const auto& [id, shown] : rows) {
        auto* item = m_pScreen->Place(id);
        ZMScreenBaseGraphicsItemElement* holder = item->getHolder();
        int red = -1;
        if (auto* e = dynamic_cast<
                ZMScreenSettingsGraphicsItemElement<ZMDevicesSettings_DeviceIsChanneled>*>(holder))
            red = RedOutlinePixels(item, e->GetSettings());
        else if (auto* e =
                     dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMDevicesSettings_Flap>*>(
                         holder))
            red = RedOutlinePixels(item, e->GetSettings());
        else if (auto* e =
                     dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMDevicesSettings_Pump>*>(
                         holder))
            red = RedOutlinePixels(item, e->GetSettings());
        else if (auto* e = dynamic_cast<
                     ZMScreenSettingsGraphicsItemElement<ZMDevicesSettings_GateValve>*>(holder))
            red = RedOutlinePixels(item, e->GetSettings());
        ASSERT_GE(red, 0) << id;
        if (shown)
            EXPECT_GT(red, 100) << id; // all round the outline
        else
            EXPECT_EQ(red, 0) << id;
    }
}

TEST_F(DevicesTest, FlapHalvesAndMirrors)
{
    struct Row
    {
        int orientation;
        bool flipLeftRight, flipTopBottom;
        QRectF rect;
        QPointF colour1At, colour2At;
    };
    // A negative width mirrors by its signed geometry alone; a flag exchanges the colours.
    const std::vector<Row> rows = {
        {0, false, false, {0, 0, 100, 100}, {25, 50}, {75, 50}},
        {0, true, false, {0, 0, 100, 100}, {75, 50}, {25, 50}},
        {0, false, true, {0, 0, 100, 100}, {25, 50}, {75, 50}},
        {1, false, false, {0, 0, 100, 100}, {50, 75}, {50, 25}},
        {1, false, true, {0, 0, 100, 100}, {50, 25}, {50, 75}},
        {2, true, true, {0, 0, 100, 100}, {50, 75}, {50, 25}},
    };
    for (const Row& row : rows) {
        auto* item = m_pScreen->Place(401, row.rect);
        settings<ZMDevicesSettings_Flap>(item).setOrientation(row.orientation);
        settings<ZMDevicesSettings_Flap>(item).setBorderThickness(4);
        item->setFlipVertically(row.flipLeftRight);
        item->setFlipHorizontally(row.flipTopBottom);
        const QImage image = paintedItem(item);
        EXPECT_COLOUR(at(image, row.colour1At.x(), row.colour1At.y()), kGreen) << row.orientation;
        EXPECT_COLOUR(at(image, row.colour2At.x(), row.colour2At.y()), kYellow) << row.orientation;
        // The border is square: the corner is black.
        EXPECT_COLOUR(at(image, -1, -1), kBlack);
    }
}

TEST_F(DevicesTest, FlapStatusMarks)
{
    auto* item = m_pScreen->Place(401);
    ZMDevicesSettings_Flap& s = settings<ZMDevicesSettings_Flap>(item);
    s.setIndicatorColor(kRed);
    // 1: the rising diagonal through a diamond at the centre; a left-right flag makes it fall.
    s.setStatusIndicatorStyle(1);
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 50), kRed);
    EXPECT_COLOUR(at(image, 20, 79), kRed);
    EXPECT_COLOUR(at(image, 20, 20), kGreen);
    item->setFlipVertically(true);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 20, 20), kRed);
    EXPECT_COLOUR(at(image, 20, 79), kYellow);
    item->setFlipVertically(false);

    // 3: the zigzag, as wide as the border, starts right of the middle line at the top, 3
    // times the width beside it: (59, 3) to (41, 12) at width 3.
    s.setStatusIndicatorStyle(3);
    s.setBorderThickness(3);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 58, 3), kRed);
    EXPECT_COLOUR(at(image, 50, 7), kRed);
    EXPECT_COLOUR(at(image, 40.5, 2.5), kGreen);

    // An unknown style draws no mark; thickness 0 still draws a border 1 wide.
    s.setStatusIndicatorStyle(7);
    s.setBorderThickness(0);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 50), kYellow);
    EXPECT_COLOUR(at(image, 20, 79), kGreen);
    EXPECT_LT(qGray(at(image, 50, -0.5).rgb()), 100);
}

TEST_F(DevicesTest, DeviceFiveTrianglesTurnUnderAFlagAndFollowANegativeWidth)
{
    auto* item = m_pScreen->Place(407);
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 20, 20), kGreen);
    EXPECT_COLOUR(at(image, 80, 80), kYellow);
    // The flag exchanges the colours about the same diagonal.
    item->setFlipVertically(true);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 20, 20), kYellow);
    EXPECT_COLOUR(at(image, 80, 80), kGreen);
    // Orientation 1 puts colour 2 in the upper left triangle.
    item->setFlipVertically(false);
    settings<ZMDevicesSettings_Flap>(item).setOrientation(1);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 20, 20), kYellow);
    EXPECT_COLOUR(at(image, 80, 80), kGreen);
}

TEST_F(DevicesTest, GateValveTrianglesAndActuatorMirrorWithTheFlags)
{
    auto* item = m_pScreen->Place(403);
    ZMDevicesSettings_GateValve& s = settings<ZMDevicesSettings_GateValve>(item);
    s.setActuatorColor(kRed);
    s.setActuatorBorderColor(kRed);
    s.setActuatorStyle(4); // a wedge from the centre to the top edge
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 15, 50), kGreen);
    EXPECT_COLOUR(at(image, 85, 50), kYellow);
    EXPECT_COLOUR(at(image, 15, 20), kWhite);
    EXPECT_COLOUR(at(image, 50, 10), kRed);
    EXPECT_COLOUR(at(image, 50, 90), kWhite);

    // Each colour moves with its triangle; the actuator turns to the bottom.
    item->setFlipVertically(true);
    item->setFlipHorizontally(true);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 15, 50), kYellow);
    EXPECT_COLOUR(at(image, 85, 50), kGreen);
    EXPECT_COLOUR(at(image, 50, 90), kRed);
    EXPECT_COLOUR(at(image, 50, 10), kWhite);

    // Vertical: the triangles stand on the top and bottom edges, the actuator on the left.
    item->setFlipVertically(false);
    item->setFlipHorizontally(false);
    s.setOrientation(1);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 15), kGreen);
    EXPECT_COLOUR(at(image, 50, 85), kYellow);
    EXPECT_COLOUR(at(image, 10, 50), kRed);
    // An unknown actuator style draws nothing.
    s.setActuatorStyle(42);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 10, 50), kWhite);
}

TEST_F(DevicesTest, GateValveRoundAndPlateActuatorsStandOnTheirSide)
{
    // A 200 x 100 valve: the dome, disc and motor centres lie 0.6 of the half-size off the
    // centre, their radius 20; the disc across the stem stands on the centre.
    struct Row
    {
        int style, orientation;
        std::vector<QPointF> red, white;
    };
    const std::vector<Row> rows = {
        {1, 0, {{100, 8}, {100, 35}}, {{110, 35}}},
        {1, 1, {{30, 50}}, {{50, 30}}},
        {5, 0, {{60, 12}, {140, 12}}, {{40, 12}}},
        {5, 1, {{12, 30}, {12, 70}}, {{12, 10}}},
        {6, 0, {{100, 30}, {90, 15}}, {{70, 15}}},
        {6, 1, {{40, 60}}, {{40, 80}}},
        {9, 0, {{100, 20}}, {{88, 30}}},
        {10, 0, {{100, 62}, {100, 88}}, {{100, 95}}},
        {10, 1, {{100, 62}, {145, 50}}, {{160, 50}}},
    };
    for (const Row& row : rows) {
        auto* item = m_pScreen->Place(403, QRectF(0, 0, 200, 100));
        ZMDevicesSettings_GateValve& s = settings<ZMDevicesSettings_GateValve>(item);
        s.setActuatorColor(kRed);
        s.setActuatorBorderColor(kRed);
        s.setActuatorStyle(row.style);
        s.setActuatorBorderThickness(3); // stems wide enough to hit a whole pixel
        s.setOrientation(row.orientation);
        const QImage image = paintedItem(item);
        for (const QPointF& p : row.red)
            EXPECT_COLOUR(at(image, p.x(), p.y()), kRed)
                << row.style << "/" << row.orientation << " at " << p.x() << "," << p.y();
        for (const QPointF& p : row.white)
            EXPECT_COLOUR(at(image, p.x(), p.y()), kWhite)
                << row.style << "/" << row.orientation << " at " << p.x() << "," << p.y();
    }
    // Mirrored top to bottom, the dome hangs below the centre.
    auto* item = m_pScreen->Place(403, QRectF(0, 0, 200, 100));
    ZMDevicesSettings_GateValve& s = settings<ZMDevicesSettings_GateValve>(item);
    s.setActuatorColor(kRed);
    s.setActuatorStyle(1);
    item->setFlipHorizontally(true);
    const QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 100, 92), kRed);
    EXPECT_COLOUR(at(image, 100, 8), kWhite);
}

TEST_F(DevicesTest, CornerAndBypassValvesPlaceTheirTriangles)
{
    struct Row
    {
        int id, orientation;
        bool flipLeftRight, flipTopBottom;
        std::vector<QPointF> colour1, colour2, empty;
    };
    const QPointF left(15, 50), right(85, 50), top(50, 15), bottom(50, 85);
    const std::vector<Row> rows = {
        {404, 0, false, false, {left}, {bottom}, {right, top}},
        {404, 1, false, false, {right}, {bottom}, {left, top}},
        // Each mirror flag moves the triangles across its own centre line.
        {404, 0, true, false, {right}, {bottom}, {left, top}},
        {404, 0, false, true, {left}, {top}, {right, bottom}},
        {404, 0, true, true, {right}, {top}, {left, bottom}},
        {405, 0, false, false, {left, right}, {bottom}, {top}},
        {405, 1, false, false, {right, top}, {bottom}, {left}},
        {405, 0, true, false, {left, right}, {bottom}, {top}},
        {405, 1, true, false, {left, top}, {bottom}, {right}},
        {405, 0, false, true, {left, right}, {top}, {bottom}},
        {405, 1, false, true, {right, bottom}, {top}, {left}},
        {405, 1, true, true, {left, bottom}, {top}, {right}},
    };
    for (const Row& row : rows) {
        auto* item = m_pScreen->Place(row.id);
        settings<ZMDevicesSettings_GateValve>(item).setOrientation(row.orientation);
        item->setFlipVertically(row.flipLeftRight);
        item->setFlipHorizontally(row.flipTopBottom);
        const QImage image = paintedItem(item);
        const std::string what =
            std::to_string(row.id) + " orientation " + std::to_string(row.orientation) + " flips " +
            std::to_string(row.flipLeftRight) + std::to_string(row.flipTopBottom);
        for (QPointF p : row.colour1)
            EXPECT_COLOUR(at(image, p.x(), p.y()), kGreen) << what;
        for (QPointF p : row.colour2)
            EXPECT_COLOUR(at(image, p.x(), p.y()), kYellow) << what;
        for (QPointF p : row.empty)
            EXPECT_COLOUR(at(image, p.x(), p.y()), kWhite) << what;
    }
}

TEST_F(DevicesTest, ChanneledDeviceRhombHalvesAndMarks)
{
    auto* item = m_pScreen->Place(400);
    ZMDevicesSettings_DeviceIsChanneled& s = settings<ZMDevicesSettings_DeviceIsChanneled>(item);
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 25, 50), kGreen);
    EXPECT_COLOUR(at(image, 75, 50), kYellow);
    EXPECT_COLOUR(at(image, 10, 10), kWhite); // outside the rhomb
    // The flag mirrors the halves through the signed extents.
    item->setFlipVertically(true);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 25, 50), kYellow);
    EXPECT_COLOUR(at(image, 75, 50), kGreen);
    item->setFlipVertically(false);

    // The diamond at the centre, and the dashed line along the middle in the vertical form.
    s.setIndicatorColor(kRed);
    s.setStatusIndicatorStyle(1);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 50), kRed);
    s.setStatusIndicatorStyle(4);
    s.setBorderThickness(4);
    s.setOrientation(1);
    image = paintedItem(item);
    int red = 0;
    for (int x = 20; x < 80; ++x)
        red += near(at(image, x, 50), kRed) ? 1 : 0;
    EXPECT_GT(red, 20);
    EXPECT_LT(red, 55);
}

TEST_F(DevicesTest, ChanneledDeviceArrowMarksRunAlongTheMiddle)
{
    // 100 x 100, border 1: the double arrow's heads have their tips at 3 and 97 and their bases
    // at 9 and 91, 9 wide.
    auto* item = m_pScreen->Place(400);
    ZMDevicesSettings_DeviceIsChanneled& s = settings<ZMDevicesSettings_DeviceIsChanneled>(item);
    s.setIndicatorColor(kRed);
    s.setStatusIndicatorStyle(2);
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 51, 7), kRed);
    EXPECT_COLOUR(at(image, 51, 92), kRed);
    EXPECT_FALSE(near(at(image, 56, 7), kRed));
    EXPECT_FALSE(near(at(image, 53, 30), kRed)); // the shaft is a thin line
    // With border 3 the meeting heads are 15 wide and reach 10 from the centre, on 3 wide stems.
    s.setStatusIndicatorStyle(3);
    s.setBorderThickness(3);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 45), kRed);
    EXPECT_COLOUR(at(image, 50, 55), kRed);
    EXPECT_COLOUR(at(image, 50, 30), kRed);
    EXPECT_FALSE(near(at(image, 56, 45), kRed));
    EXPECT_FALSE(near(at(image, 53, 30), kRed));
    s.setBorderThickness(1);

    // A vertical device carries the marks on the horizontal middle line.
    s.setOrientation(1);
    s.setStatusIndicatorStyle(2);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 7, 51), kRed);
    EXPECT_COLOUR(at(image, 92, 51), kRed);
    // A short item: the heads meet at the centre without a shaft, and nothing faults.
    item->setRect(QRectF(0, 0, 100, 10));
    s.setOrientation(0);
    paintedItem(item);
    s.setStatusIndicatorStyle(3);
    paintedItem(item);
}

TEST_F(DevicesTest, FanHousingDuctAndMirroring)
{
    // Housing of radius 45.45 about (44.95, 55.05), touching the left and bottom sides; the
    // duct runs from its top to the right edge and down to its centre line.
    auto* item = m_pScreen->Place(406);
    ZMDevicesSettings_Ventilator& s = settings<ZMDevicesSettings_Ventilator>(item);
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 15, 55), kGreen);
    EXPECT_COLOUR(at(image, 75, 55), kYellow);
    EXPECT_COLOUR(at(image, 95, 30), kYellow);
    EXPECT_COLOUR(at(image, 45, 55), kBlack); // the centre disc
    EXPECT_COLOUR(at(image, 95, 80), kWhite);
    EXPECT_COLOUR(at(image, 5, 12), kWhite);

    // Mirrored left to right the duct runs to the left edge; the first colour faces away.
    item->setFlipVertically(true);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 5, 30), kYellow);
    EXPECT_COLOUR(at(image, 85, 55), kGreen);
    EXPECT_COLOUR(at(image, 5, 80), kWhite);

    // Outlet upwards: the duct rises from the housing's left side to the top edge.
    item->setFlipVertically(false);
    s.setOrientation(1);
    s.setFillingStyle(99); // unknown patterns fill solid
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 20, 5), kYellow);
    EXPECT_COLOUR(at(image, 45, 25), kYellow);
    EXPECT_COLOUR(at(image, 45, 85), kGreen);
    EXPECT_COLOUR(at(image, 95, 5), kWhite);
}

TEST_F(DevicesTest, CustomizableValveAndDeviceUseOneColour)
{
    auto* valve = m_pScreen->Place(409);
    ZMDevicesSettings_ValveIsCustomizable& v =
        settings<ZMDevicesSettings_ValveIsCustomizable>(valve);
    v.setFillingColor(kBlue);
    v.setActuatorColor(kRed);
    v.setActuatorStyle(1); // the dome above the body
    QImage image = paintedItem(valve);
    EXPECT_COLOUR(at(image, 15, 50), kBlue);
    EXPECT_COLOUR(at(image, 85, 50), kBlue);
    EXPECT_COLOUR(at(image, 50, 14), kRed);
    EXPECT_COLOUR(at(image, 50, 90), kWhite);

    auto* device = m_pScreen->Place(410);
    ZMDevicesSettings_DeviceIsCustomizable& d =
        settings<ZMDevicesSettings_DeviceIsCustomizable>(device);
    d.setFillingColor(kBlue);
    image = paintedItem(device);
    EXPECT_COLOUR(at(image, 30, 80), kBlue);
    EXPECT_COLOUR(at(image, 70, 20), kBlue);
    EXPECT_COLOUR(at(image, 3, 3), kWhite);
    const int plainOutline = at(image, 50, 0.2).lightness();
    // The status indicator's width (at least 2) is the outline's too.
    d.setStatusIndicatorStyle(true);
    image = paintedItem(device);
    EXPECT_LT(at(image, 50, 0.2).lightness(), plainOutline - 40);
    int crossings = 0; // the zigzag runs down the vertical diameter, crossing it again and again
    for (int y = 10; y < 90; ++y)
        crossings += near(at(image, 50, y), kBlue) ? 0 : 1;
    EXPECT_GT(crossings, 5);
}

// The item painted at item point (0, 0) = pixel (10, 10) into a 120 x 120 image, whatever the
// sign of its rectangle: a 100 x 100 item is centred on the image's middle pixel boundary, so a
// drawing mirrored about the item's centre is the image mirrored.
QImage paintedInSquare(IZMScreenBaseGraphicsItemInterface* item)
{
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(10, 10);
    item->GetGraphicsItem()->paint(&painter, nullptr, nullptr);
    return image;
}

// Pixels that differ by more than antialiasing does between a shape and its mirror image.
int differingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += ColoursNear(a.pixelColor(x, y), b.pixelColor(x, y), 80) ? 0 : 1;
    return n;
}

// One symbol of the customizable valve (409) or device (410): the actuator of code, or for the
// device its status indicator chosen by code; actuator red edged blue, indicator blue.
void setSymbol(ZMDevicesSettings_ValveIsCustomizable& s, int orientation, int code, bool)
{
    s.setOrientation(orientation);
    s.setActuatorStyle(code);
    s.setActuatorColor(kRed);
    s.setActuatorBorderColor(kBlue);
}

void setSymbol(ZMDevicesSettings_DeviceIsCustomizable& s, int orientation, int code, bool indicator)
{
    s.setOrientation(orientation);
    s.setActuatorStyle(code);
    s.setStatusIndicatorStyle(indicator);
    s.setActuatorColor(kRed);
    s.setIndicatorColor(kBlue);
}

// The vertical flip flag mirrors the whole figure left to right, the horizontal one top to bottom,
// and a negative width or height mirrors it as the flag of its axis does.
void expectMirroredByFlags(IZMScreenBaseGraphicsItemInterface* item)
{
    constexpr int kAntialiasingSlack = 60; // slanted 1 px strokes step differently when mirrored
    const QImage plain = paintedInSquare(item);
    item->setFlipVertically(true);
    const QImage leftRight = paintedInSquare(item);
    item->setFlipVertically(false);
    item->setFlipHorizontally(true);
    const QImage topBottom = paintedInSquare(item);
    item->setFlipHorizontally(false);
    EXPECT_LE(differingPixels(leftRight, plain.mirrored(true, false)), kAntialiasingSlack);
    EXPECT_LE(differingPixels(topBottom, plain.mirrored(false, true)), kAntialiasingSlack);
    // Each inverted rectangle against the flag on the same bounding rectangle, made positive.
    struct Inversion
    {
        QRectF inverted, upright;
        bool leftRight;
    };
    for (const Inversion& i : {Inversion{{100, 0, -100, 100}, {1, 0, 98, 100}, true},
                               Inversion{{0, 100, 100, -100}, {0, 1, 100, 98}, false}}) {
        item->setRect(i.inverted);
        const QImage inverted = paintedInSquare(item);
        item->setRect(i.upright);
        (i.leftRight ? item->setFlipVertically(true) : item->setFlipHorizontally(true));
        EXPECT_LE(differingPixels(inverted, paintedInSquare(item)), kAntialiasingSlack)
            << (i.leftRight ? "negative width" : "negative height");
        item->setFlipVertically(false);
        item->setFlipHorizontally(false);
        item->setRect(QRectF(0, 0, 100, 100));
    }
}

// The fan, and every actuator symbol of the customizable valve and device and the device's
// diamond and dotted indicators, in both orientations, mirror with the flags and with an inverted
// rectangle. A sign error in one symbol's arc, offset or rectangle leaves it unmirrored.
TEST_F(DevicesTest, FanAndCustomizableFiguresMirrorWithTheFlagsAndAnInvertedRectangle)
{
    struct Row
    {
        int orientation, code;
        bool indicator;
    };
    std::vector<Row> rows;
    for (int orientation : {0, 1}) {
        for (int code = 1; code <= 14; ++code)
            rows.push_back({orientation, code, false});
        rows.push_back({orientation, 2, true});
        rows.push_back({orientation, 3, true});
    }
    auto* fan = m_pScreen->Place(406);
    for (int orientation : {0, 1}) {
        SCOPED_TRACE(QStringLiteral("fan orientation %1").arg(orientation).toStdString());
        settings<ZMDevicesSettings_Ventilator>(fan).setOrientation(orientation);
        expectMirroredByFlags(fan);
    }
    auto* valve = m_pScreen->Place(409);
    auto* device = m_pScreen->Place(410);
    for (const Row& row : rows) {
        SCOPED_TRACE(QStringLiteral("orientation %1 %2 %3")
                         .arg(row.orientation)
                         .arg(row.indicator ? "indicator" : "actuator")
                         .arg(row.code)
                         .toStdString());
        if (!row.indicator && row.code <= 10) {
            setSymbol(settings<ZMDevicesSettings_ValveIsCustomizable>(valve), row.orientation,
                      row.code, false);
            SCOPED_TRACE("customizable valve");
            expectMirroredByFlags(valve);
        }
        setSymbol(settings<ZMDevicesSettings_DeviceIsCustomizable>(device), row.orientation,
                  row.code, row.indicator);
        SCOPED_TRACE("customizable device");
        expectMirroredByFlags(device);
    }
}

class VesselsTest : public DevicesTest
{
protected:
    // A plain tank: red body, blue border, no parts or rings, a green band of height percent.
    ZMCapacitiesSettings_Tank& plainTank(IZMScreenBaseGraphicsItemInterface* item, int height)
    {
        ZMCapacitiesSettings_Tank& s = settings<ZMCapacitiesSettings_Tank>(item);
        s.SetIsGradient(false);
        s.SetTopPartType(0);
        s.SetBottomPartType(0);
        s.SetTopRingType(0);
        s.SetBottomRingType(0);
        s.SetCenterColor(kRed);
        s.SetBorderColor(kBlue);
        s.SetIsCenterFilling(true);
        s.SetCenterFillingStyle(0);
        s.SetCenterFillingTransparency(0);
        s.SetCenterFillingColor(kGreen);
        s.SetCenterFillingHeight(height);
        return s;
    }
};

TEST_F(VesselsTest, FillingBandIsCentredOnTheBodyAndFollowsItsHeight)
{
    auto* item = m_pScreen->Place(505, QRectF(0, 0, 100, 200));
    ZMCapacitiesSettings_Tank& s = plainTank(item, 50);
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 100), kGreen);
    EXPECT_COLOUR(at(image, 50, 60), kGreen);
    EXPECT_COLOUR(at(image, 50, 40), kRed);
    EXPECT_COLOUR(at(image, 50, 160), kRed);

    s.SetCenterFillingHeight(100);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 10), kGreen);
    s.SetCenterFillingHeight(0);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 100), kRed);
    // A fully transparent band is off.
    s.SetCenterFillingHeight(50);
    s.SetCenterFillingTransparency(100);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 100), kRed);
}

TEST_F(VesselsTest, LyingVesselRunsItsAxisLeftToRight)
{
    auto* item = m_pScreen->Place(501, QRectF(0, 0, 200, 100));
    ZMCapacitiesSettings_XContainer& s = settings<ZMCapacitiesSettings_XContainer>(item);
    s.SetIsGradient(false);
    s.SetTopPartType(0);
    s.SetBottomPartType(0);
    s.SetTopRingType(0);
    s.SetBottomRingType(0);
    s.SetCenterColor(kRed);
    s.SetIsCenterFilling(true);
    s.SetCenterFillingTransparency(0);
    s.SetCenterFillingStyle(0);
    s.SetCenterFillingColor(kGreen);
    s.SetCenterFillingHeight(50);
    const QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 100, 10), kGreen);
    EXPECT_COLOUR(at(image, 100, 90), kGreen);
    EXPECT_COLOUR(at(image, 20, 50), kRed);
}

TEST_F(VesselsTest, RingsNarrowTheBodyAndEndPartsTakeTheirLength)
{
    auto* item = m_pScreen->Place(505, QRectF(0, 0, 100, 200));
    ZMCapacitiesSettings_Tank& s = plainTank(item, 0);
    s.SetTopRingType(1);
    s.SetTopRingThickness(20);
    s.SetTopRingWidth(30); // 10 units of the 100 wide vessel on each side
    s.SetTopRingPosition(0);
    s.SetTopRingColor(kYellow);
    s.SetTopRingBorderColor(kYellow);
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 3, 5), kYellow);  // the ring spans the whole width
    EXPECT_COLOUR(at(image, 3, 100), kWhite); // the body is narrowed by the ring's width
    EXPECT_COLOUR(at(image, 50, 100), kRed);

    // A hemisphere top part of 50 / 250 of the length moves the body down by 40.
    s.SetTopRingType(0);
    s.SetTopPartType(1);
    s.SetTopPartHeight(50);
    s.SetTopPartFooting(100);
    s.SetTopPartColor(kBlack);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 30), kBlack);
    EXPECT_COLOUR(at(image, 3, 10), kWhite);
    EXPECT_COLOUR(at(image, 50, 60), kRed);
}

TEST_F(DevicesTest, DroppedVariableBindsAFieldInOneUndoStep)
{
    auto* item = m_pScreen->Place<ZMPumpGraphicsItem>(402);
    auto* vessel = m_pScreen->Place<ZMCapacitiesTankGraphicsItem>(505);
    ZMCoreScreenElement_Variable* variable = m_pScreen->AddVariable(QStringLiteral("Level"));
    item->autoCreateLink(variable, dtCOLOR, QStringLiteral("Filling | Color 1"), false, true);
    EXPECT_EQ(settings<ZMDevicesSettings_Pump>(item).m_FillingColorLeft.GetLinkRecords().size(), 1);
    EXPECT_EQ(m_pScreen->m_Stack.undoCount(), 1);
    vessel->autoCreateLink(variable, dtINT, QStringLiteral("Transparency"), false, true);
    EXPECT_EQ(settings<ZMCapacitiesSettings_Tank>(vessel).m_Transparency.GetLinkRecords().size(),
              1);
    EXPECT_EQ(m_pScreen->m_Stack.undoCount(), 2);
    ASSERT_TRUE(m_pScreen->m_Stack.undo());
    EXPECT_TRUE(
        settings<ZMCapacitiesSettings_Tank>(vessel).m_Transparency.GetLinkRecords().isEmpty());
}

} // namespace
} // namespace zm_test
