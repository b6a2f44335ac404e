// The runtime's pipe and building element items: made by the runtime's item factory for
// elements of the real element factory and painted into images; the same routines as the
// editor's draw the pipe's rings and the wall's band, and a hidden item draws nothing here.

#include "screens/graphics_items/zm_building_graphics_items_rtm.h"
#include "screens/graphics_items/zm_pipes_graphics_items_rtm.h"

#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "tests/screens/graphics_items/zm_graphics_items_rtm_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <memory>
#include <typeindex>

namespace {

using namespace zm_test;

// Checks the pipe and building items in two passes. The first walks a table of type ids, expected
// classes and default sizes and paints the placed items without looking at pixels. The second
// places a pipe and then a wall, changes settings through references to the placed element, and
// repaints before sampling, since an image holds only what its own paint() call drew.
class PipesAndBuildingRtmTest : public RuntimeItemTest
{
};

TEST_F(PipesAndBuildingRtmTest, FactoryMakesClickableItemsOfTheirDefaultSizes)
{
    // The rows are written out by hand, so a type id added to the factory is not covered until it
    // gets a row here.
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
    expectPlacedKinds(rows,
                      [&](const ItemKindRow&, IZMScreenBaseGraphicsItemInterface*) { paint(); });
}

TEST_F(PipesAndBuildingRtmTest, PipeAndWallPaintTheirSettingsAndHiddenDrawsNothing)
{
    place(700, QRectF(10, 10, 40, 200));
    auto& pipe = settings<ZMPipesSettings_VerticalPipe>();
    // With the gradient off the body is one flat colour, so a single pixel can stand for it.
    pipe.SetIsGradient(false);
    pipe.SetCenterColor(QColor(255, 0, 0));
    pipe.SetTopRingColor(QColor(0, 255, 0));
    QImage image = paint();
    // The pipe spans x 10 to 50 and y 10 to 210: (30, 15) lies 5 pixels below its top edge, in the
    // ring, and (30, 110) is its exact centre.
    EXPECT_TRUE(near(image.pixelColor(30, 15), QColor(0, 255, 0)));
    EXPECT_TRUE(near(image.pixelColor(30, 110), QColor(255, 0, 0)));
    pipe.setVisibility(false);
    image = paint();
    // The same pixel was red before hiding, so white here shows that the item stopped drawing.
    EXPECT_EQ(image.pixelColor(30, 110), QColor(Qt::white));

    place(1501, QRectF(10, 10, 100, 100));
    auto& wall = settings<ZMBuildingElementsSettings_Wall>();
    wall.setFillingColor(QColor(0, 0, 255));
    image = paint();
    EXPECT_TRUE(near(image.pixelColor(60, 60), QColor(0, 0, 255)));
    // The wall spans 10 to 110 both ways. Its band covers the centre (60, 60) but not (60, 30), 20
    // pixels below the top edge, so the background must stay exactly white there.
    EXPECT_EQ(image.pixelColor(60, 30), QColor(Qt::white));
    wall.setVisibility(false);
    image = paint();
    EXPECT_EQ(image.pixelColor(60, 60), QColor(Qt::white));
}

} // namespace
