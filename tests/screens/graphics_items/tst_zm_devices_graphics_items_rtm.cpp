// The runtime's process device and vessel items: made by the runtime's item factory for
// elements of the real element factory and painted into images; the same routines as the
// editor's draw the pump's halves and the vessel's filling band, and a hidden item draws
// nothing here.

#include "screens/graphics_items/zm_devices_graphics_items_rtm.h"

#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "tests/core/zm_core_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <memory>
#include <typeindex>

namespace {

using namespace zm_test;

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tst_zm_devices_graphics_items_rtm";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

class DevicesRtmTest : public CoreTest
{
protected:
    void SetUp() override
    {
        ensureApplication();
        CoreTest::SetUp();
    }
    void TearDown() override
    {
        TearDownItem();
        m_pElement.reset();
        CoreTest::TearDown();
    }
    // An element of typeId with its runtime item placed at rect; one per test at a time.
    IZMScreenBaseGraphicsItemInterface* place(int typeId, const QRectF& rect)
    {
        TearDownItem();
        m_pElement.reset(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            nullptr, ZMElementType::Screen_Graphics_Item, ++m_lId, QStringLiteral("I"), typeId,
            QString(), false));
        m_pItem =
            ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(typeId, QString(), {}, nullptr);
        m_pItem->setHolder(holder());
        m_pItem->setRect(rect);
        holder()->SetGraphicsElement(m_pItem);
        return m_pItem;
    }
    void TearDownItem()
    {
        if (!m_pItem)
            return;
        holder()->SetGraphicsElement(nullptr);
        delete m_pItem->GetGraphicsItem();
        m_pItem = nullptr;
    }
    ZMScreenBaseGraphicsItemElement* holder()
    {
        return dynamic_cast<ZMScreenBaseGraphicsItemElement*>(m_pElement.get());
    }
    template <class S> S& settings()
    {
        auto* typed = dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(m_pElement.get());
        EXPECT_NE(typed, nullptr);
        return typed->GetSettings();
    }
    // The item painted on white in scene coordinates of a 220 x 220 image.
    QImage paint()
    {
        QImage image(220, 220, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        m_pItem->GetGraphicsItem()->paint(&painter, nullptr, nullptr);
        return image;
    }

    long m_lId = 500;
    std::unique_ptr<ZMCoreBaseElement> m_pElement;
    IZMScreenBaseGraphicsItemInterface* m_pItem = nullptr;
};

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 10 && std::abs(a.green() - b.green()) <= 10 &&
           std::abs(a.blue() - b.blue()) <= 10;
}

TEST_F(DevicesRtmTest, FactoryMakesClickableItemsOfTheirDefaultSizes)
{
    struct Row
    {
        int id;
        std::type_index type;
        QSizeF size;
    };
    const std::vector<Row> rows = {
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
        {500, typeid(ZMCapacitiesYContainerGraphicsItem), {100, 100}},
        {501, typeid(ZMCapacitiesXContainerGraphicsItem), {200, 100}},
        {502, typeid(ZMCapacitiesColumnGraphicsItem), {100, 100}},
        {503, typeid(ZMCapacitiesBunkerGraphicsItem), {100, 100}},
        {504, typeid(ZMCapacitiesReactorGraphicsItem), {100, 100}},
        {505, typeid(ZMCapacitiesTankGraphicsItem), {100, 100}},
        {506, typeid(ZMCapacitiesBarrelGraphicsItem), {100, 100}},
    };
    for (const Row& row : rows) {
        IZMScreenBaseGraphicsItemInterface* item = place(row.id, QRectF(10, 10, 100, 100));
        ASSERT_NE(item, nullptr) << row.id;
        EXPECT_EQ(std::type_index(typeid(*item)), row.type) << row.id;
        EXPECT_EQ(item->getDefaultSize(), row.size) << row.id;
        paint();
    }
}

TEST_F(DevicesRtmTest, PumpAndVesselPaintTheirSettingsAndHiddenDrawsNothing)
{
    place(402, QRectF(10, 10, 100, 100));
    ZMDevicesSettings_Pump& pump = settings<ZMDevicesSettings_Pump>();
    pump.setFillingColorLeft(QColor(0, 0, 255));
    QImage image = paint();
    EXPECT_TRUE(near(image.pixelColor(35, 60), QColor(0, 0, 255)));
    EXPECT_TRUE(near(image.pixelColor(85, 60), QColor(255, 255, 0)));
    pump.setVisibility(false);
    image = paint();
    EXPECT_EQ(image.pixelColor(35, 60), QColor(Qt::white));

    place(505, QRectF(10, 10, 100, 200));
    ZMCapacitiesSettings_Tank& tank = settings<ZMCapacitiesSettings_Tank>();
    tank.SetIsGradient(false);
    tank.SetCenterColor(QColor(255, 0, 0));
    tank.SetIsCenterFilling(true);
    tank.SetCenterFillingStyle(0);
    tank.SetCenterFillingTransparency(0);
    tank.SetCenterFillingColor(QColor(0, 255, 0));
    tank.SetCenterFillingHeight(20);
    image = paint();
    EXPECT_TRUE(near(image.pixelColor(60, 110), QColor(0, 255, 0)));
    tank.SetCenterFillingHeight(0);
    image = paint();
    EXPECT_FALSE(near(image.pixelColor(60, 110), QColor(0, 255, 0)));
}

} // namespace
