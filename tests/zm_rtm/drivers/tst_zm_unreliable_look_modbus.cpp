// A value text on a runtime screen showing a level a libmodbus slave on 127.0.0.1 serves: the
// Modbus TCP master with the real client plug-in reads it, the screens-read stage carries it and
// whether the station can vouch for it into the item. Before the device answers the text shows
// no number; while it serves, the number as always; once it is switched off, the last number
// marked, dimmed and hatched, with a tooltip naming the driver and tag; with the first value of
// the device back, the normal look.

#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/graphics_items/zm_text_painting.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "tests/zm_rtm/drivers/zm_dezedo_a_modbus_test_support.h"

#include <QImage>
#include <QPainter>

#include <chrono>
#include <memory>

using namespace zm_test;

namespace {

class UnreliableLookModbusTest : public FireAlarmModbusFixture
{
protected:
    void TearDown() override
    {
        stopRun();
        if (item) {
            element->SetGraphicsElement(nullptr);
            delete item->GetGraphicsItem();
        }
        screenElement.reset();
        FireAlarmModbusFixture::TearDown();
    }

    // A value text linked to the level register, as the runtime screen holds one.
    void placeValueText()
    {
        screenElement.reset(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            nullptr, ZMElementType::Screen_Graphics_Item, 20, QStringLiteral("Level text"), 11,
            QString(), false));
        element = dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMTextSettings_Heading2>*>(
            screenElement.get());
        ASSERT_NE(element, nullptr);
        LinkRecord record;
        record.self_id = 20;
        record.external_id = 10;
        record.link_type = ZMLinkType::property;
        record.direction = tdIN;
        record.dimension = dtLREAL;
        element->GetSettings().m_Value.GetLinkRecords().append(record);
        item = dynamic_cast<ZMScreenBaseGraphicsRectItem*>(
            ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(11, QString(), {}, nullptr));
        ASSERT_NE(item, nullptr);
        item->setHolder(element);
        item->setRect(QRectF(10, 10, 100, 60));
        element->SetGraphicsElement(item);
    }

    // Cycles with the screens-read stage and the GUI thread's queue (where the item hears of the
    // trust) until condition holds; the reconnection of a loaded machine is given its time.
    bool cycleUntil(const std::function<bool()>& condition)
    {
        return ZMModbusTestSlave::waitFor(
            [&] {
                cycle();
                element->DoThreadRead(nullptr);
                QCoreApplication::sendPostedEvents();
                return condition();
            },
            std::chrono::milliseconds(30000));
    }
    // Whether the item paints text as the value text's own painting draws it.
    bool shows(const QString& text)
    {
        const ZMItemPaintFrame frame{item->boundingRect()};
        QImage expected(140, 100, QImage::Format_ARGB32);
        expected.fill(Qt::white);
        QImage painted = expected;
        {
            QPainter painter(&expected);
            zm_text_paint::PaintPanelText(&painter, element->GetSettings(), frame, text);
        }
        QPainter painter(&painted);
        item->paint(&painter, nullptr, nullptr);
        return painted == expected;
    }
    bool lookIs(bool unreliable, const QString& text)
    {
        return item->ShownValueTrust().unreliable == unreliable && shows(text);
    }

    std::unique_ptr<ZMCoreBaseElement> screenElement;
    ZMScreenSettingsGraphicsItemElement<ZMTextSettings_Heading2>* element = nullptr;
    ZMScreenBaseGraphicsRectItem* item = nullptr;
};

TEST_F(UnreliableLookModbusTest, TheValueTextTurnsToTheUnreliableLookWithTheDeviceAndBack)
{
    const int port = slave.port();
    slave.stop(); // the device is not switched on yet
    addHolding(10, QStringLiteral("Level"), 7, 0);
    placeValueText();
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return lookIs(true, QStringLiteral("---")); }))
        << "a level never delivered shows a number";

    auto device = std::make_unique<ZMModbusTestSlave>(port);
    device->setHolding(7, 33);
    ASSERT_TRUE(cycleUntil([&] { return lookIs(false, QStringLiteral("33")); }))
        << "the delivered level is not shown as current";
    EXPECT_EQ(item->toolTip().toStdString(), "");

    device.reset(); // switched off: listener and connections closed
    ASSERT_TRUE(cycleUntil([&] { return lookIs(true, QStringLiteral("[33]")); }))
        << "the level of a device switched off is shown as current";
    EXPECT_TRUE(
        item->toolTip().endsWith(QStringLiteral(", source: driver \"PPKP\", tag \"Level\".")))
        << item->toolTip().toStdString();

    device = std::make_unique<ZMModbusTestSlave>(port);
    device->setHolding(7, 34);
    ASSERT_TRUE(cycleUntil([&] { return lookIs(false, QStringLiteral("34")); }))
        << "the first value of the device back does not bring the normal look";
}

TEST_F(UnreliableLookModbusTest, AnItemMadeWhileTheDeviceIsGoneShowsTheLookBeforeItsFirstPaint)
{
    const ZMCoreDriverModbusRegisterElement* level = addHolding(10, QStringLiteral("Level"), 7, 0);
    placeValueText();
    // The screen is not shown: the element is bound every cycle without an item.
    element->SetGraphicsElement(nullptr);
    slave.setHolding(7, 33);
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return !level->valueUnreliable(); }))
        << "the device's level never arrived";
    ASSERT_TRUE(cycleUntil([] { return true; }));
    slave.stop(); // switched off
    ASSERT_TRUE(cycleUntil([&] { return level->valueUnreliable(); }))
        << "the level of a device switched off stays reliable";
    ASSERT_TRUE(cycleUntil([] { return true; }));

    // The screen opens: its item is attached and painted before any read pass or queued call.
    element->SetGraphicsElement(item);
    EXPECT_TRUE(lookIs(true, QStringLiteral("[33]")))
        << "an item made while its device is gone is drawn as current";
}

} // namespace
