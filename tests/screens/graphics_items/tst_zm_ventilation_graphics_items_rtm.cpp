// The runtime's ventilation duct items: made by the runtime's item factory for elements of the
// real element factory and painted into images by the same routines as the editor's; a hidden
// or fully transparent item paints with opacity 0 and takes no press.

#include "screens/graphics_items/zm_ventilation_graphics_items_rtm.h"

#include "tests/screens/graphics_items/zm_graphics_items_rtm_test_support.h"
#include "tests/screens/graphics_items/zm_ventilation_items_test_rows.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

#include <typeindex>

namespace {

using namespace zm_test;

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);

class VentilationRtmTest : public RuntimeItemTest
{
protected:
    // Whether a left press on the item is taken (an item painted invisible ignores it).
    bool takesPress()
    {
        QGraphicsItem* graphics = m_pItem->GetGraphicsItem();
        QGraphicsScene scene;
        scene.addItem(graphics);
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        press.setScenePos(QPointF(60, 60));
        press.setButton(Qt::LeftButton);
        press.setButtons(Qt::LeftButton);
        press.setAccepted(false);
        QApplication::sendEvent(&scene, &press);
        scene.removeItem(graphics);
        return press.isAccepted();
    }
};

TEST_F(VentilationRtmTest, FactoryMakesClickableItemsOfTheirDefaultSizes)
{
    expectPlacedKinds(VentilationItemRows(),
                      [&](const ItemKindRow&, IZMScreenBaseGraphicsItemInterface*) {
                          // The default duct's black bottom or left face shows somewhere in its
                          // rectangle.
                          const QImage image = paint();
                          bool dark = false;
                          for (int y = 10; y < 110 && !dark; ++y)
                              for (int x = 10; x < 110 && !dark; ++x)
                                  dark = image.pixelColor(x, y).red() < 60;
                          EXPECT_TRUE(dark);
                      });
}

TEST_F(VentilationRtmTest, PaintsItsSettingsAndHiddenDrawsNothingAndTakesNoPress)
{
    place(1700, QRectF(10, 10, 100, 100));
    auto& box = settings<ZMVentilationSettings_Xbox>();
    box.SetBackColor(kRed);
    QImage image = paint();
    EXPECT_TRUE(near(image.pixelColor(95, 55), kRed));
    EXPECT_TRUE(takesPress());
    box.setVisibility(false);
    image = paint();
    EXPECT_EQ(image.pixelColor(95, 55), QColor(Qt::white));
    EXPECT_FALSE(takesPress());
    box.setVisibility(true);
    box.setTransparency(100);
    paint();
    EXPECT_FALSE(takesPress());
    box.setTransparency(99);
    paint();
    EXPECT_TRUE(takesPress());

    place(1702, QRectF(10, 10, 100, 100));
    settings<ZMVentilationSettings_Xshutter>().SetShutterColor(kGreen);
    EXPECT_TRUE(near(paint().pixelColor(60, 74), kGreen));
}

} // namespace
