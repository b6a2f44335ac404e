// The runtime's process device and vessel items: made by the runtime's item factory for
// elements of the real element factory and painted into images; the same routines as the
// editor's draw the pump's halves and the vessel's filling band, and a hidden item draws
// nothing here.

#include "screens/graphics_items/zm_devices_graphics_items_rtm.h"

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

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class DevicesRtmTest : public RuntimeItemTest
{
};

TEST_F(DevicesRtmTest, FactoryMakesClickableItemsOfTheirDefaultSizes)
{
    // Each row pairs a type id with the exact class expected for it and its default size. Sizes
    // differ by kind: 500 stands upright at 100 x 200, while 501 lies flat at 200 x 100.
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
    // The callback paints each kind without looking at a pixel, so it shows only that painting
    // with default settings runs through.
    expectPlacedKinds(rows,
                      [&](const ItemKindRow&, IZMScreenBaseGraphicsItemInterface*) { paint(); });
}

TEST_F(DevicesRtmTest, PumpAndVesselPaintTheirSettingsAndHiddenDrawsNothing)
{
    place(402, QRectF(10, 10, 100, 100));
    // The reference is kept across paints: a setting changed through it must show in the next
    // paint without placing the item again.
    ZMDevicesSettings_Pump& pump = settings<ZMDevicesSettings_Pump>();
    pump.setFillingColorLeft(QColor(0, 0, 255));
    QImage image = paint();
    // The item spans x 10 to 110, so its middle is x 60: 35 falls in the left half and 85 in the
    // right. Only the left colour was set, so yellow is the right half's default.
    EXPECT_TRUE(near(image.pixelColor(35, 60), QColor(0, 0, 255)));
    EXPECT_TRUE(near(image.pixelColor(85, 60), QColor(255, 255, 0)));
    pump.setVisibility(false);
    image = paint();
    // White is the bare image background, compared exactly because nothing may be drawn over it.
    EXPECT_EQ(image.pixelColor(35, 60), QColor(Qt::white));

    place(505, QRectF(10, 10, 100, 200));
    ZMCapacitiesSettings_Tank& tank = settings<ZMCapacitiesSettings_Tank>();
    // Without a gradient, the red centre colour cannot be mistaken for the green of the band.
    tank.SetIsGradient(false);
    tank.SetCenterColor(QColor(255, 0, 0));
    tank.SetIsCenterFilling(true);
    tank.SetCenterFillingStyle(0);
    tank.SetCenterFillingTransparency(0);
    tank.SetCenterFillingColor(QColor(0, 255, 0));
    tank.SetCenterFillingHeight(20);
    image = paint();
    // The pixel is the vessel's exact centre: 10 + 100 / 2 = 60 across and 10 + 200 / 2 = 110
    // down.
    EXPECT_TRUE(near(image.pixelColor(60, 110), QColor(0, 255, 0)));
    tank.SetCenterFillingHeight(0);
    image = paint();
    // At height 0 the band must be gone even from the centre; the check does not fix which colour
    // replaces it.
    EXPECT_FALSE(near(image.pixelColor(60, 110), QColor(0, 255, 0)));
}

} // namespace
