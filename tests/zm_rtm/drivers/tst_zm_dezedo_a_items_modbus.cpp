// A fire-alarm detector on a runtime screen following a control panel played by a libmodbus
// slave on 127.0.0.1: the Modbus TCP master reads the device's state word from the slave's
// holding register, the screens-read stage carries it through the element's "Value" link into
// the settings, and the runtime item paints the state's colours; a new word on the slave shows
// at the next cycles. With the panel switched off the last state is no current one: the whole
// symbol in a real view is dimmed and hatched, its tooltip names the source, and the first word
// of the panel back brings the plain colours again.

#include "zm_rtm/drivers/zm_modbus_tcp_driver_interpetator.h"

#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/base/zm_screen_item_services.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"
#include "tests/zm_rtm/drivers/zm_dezedo_a_modbus_test_support.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>

using namespace zm_test;

namespace {

class FireAlarmModbusTest : public FireAlarmModbusFixture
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

    // Runs driver cycles and the screens-read stage until condition holds or five seconds pass.
    bool cycleUntil(const std::function<bool()>& condition)
    {
        return FireAlarmModbusFixture::cycleUntil(condition,
                                                  [&] { element->DoThreadRead(nullptr); });
    }
    QColor fillShown()
    {
        QImage image(120, 120, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        item->GetGraphicsItem()->paint(&painter, nullptr, nullptr);
        return image.pixelColor(22, 60); // the face left of the thermometer
    }

    // The detector's element on the register of id registerId, with its runtime item.
    void placeDetector(long registerId)
    {
        const QString library = QString::fromLatin1(ZMScreenElementTypeIds::kFireAlarmLibraryName);
        screenElement.reset(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            nullptr, ZMElementType::Screen_Graphics_Item, 20, QStringLiteral("IP"), 6, library,
            false));
        element = dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMThermalDetectorSettings>*>(
            screenElement.get());
        ASSERT_NE(element, nullptr);
        LinkRecord record;
        record.self_id = 20;
        record.external_id = registerId;
        record.link_type = ZMLinkType::property;
        record.direction = tdIN;
        record.dimension = dtLREAL;
        element->GetSettings().m_InputValue.GetLinkRecords().append(record);
        item = ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(6, library, {}, nullptr);
        ASSERT_NE(item, nullptr);
        item->setHolder(element);
        item->setRect(QRectF(10, 20, 100, 80));
        element->SetGraphicsElement(item);
    }

    std::unique_ptr<ZMCoreBaseElement> screenElement;
    ZMScreenSettingsGraphicsItemElement<ZMThermalDetectorSettings>* element = nullptr;
    IZMScreenBaseGraphicsItemInterface* item = nullptr;
};

TEST_F(FireAlarmModbusTest, DetectorShowsTheStateWordThePanelReports)
{
    slave.setHolding(7, 0x0042); // fire, on line
    addHolding(10, QStringLiteral("IP 1.5"), 7, 0);

    ASSERT_NO_FATAL_FAILURE(placeDetector(10));

    startRun();
    ASSERT_TRUE(cycleUntil([&] { return element->GetSettings().Value() == 0x0042; }));
    EXPECT_TRUE(near(fillShown(), QColor(0xff, 0x00, 0x01)));

    slave.setHolding(7, 0x0080); // blocked
    ASSERT_TRUE(cycleUntil([&] { return element->GetSettings().Value() == 0x0080; }));
    EXPECT_TRUE(near(fillShown(), QColor(0x00, 0xff, 0xff)));

    // The panel loses the device's connection: neutral whatever the word.
    element->GetSettings().setEthernet(1);
    EXPECT_TRUE(near(fillShown(), QColor(0xff, 0xff, 0xff)));
}

TEST_F(FireAlarmModbusTest, ADetectorOfAPanelSwitchedOffIsHatchedWholeUntilThePanelIsBack)
{
    const int port = slave.port();
    slave.setHolding(7, 0x0041); // normal, on line
    addHolding(10, QStringLiteral("IP 1.5"), 7, 0);
    ASSERT_NO_FATAL_FAILURE(placeDetector(10));
    QGraphicsScene scene;
    scene.addItem(item->GetGraphicsItem());
    QGraphicsView view(&scene);
    view.setSceneRect(0, -20, 120, 130);
    view.setFrameShape(QFrame::NoFrame);
    view.resize(160, 170);
    view.show();
    auto* rect = dynamic_cast<ZMScreenBaseGraphicsRectItem*>(item->GetGraphicsItem());
    ASSERT_NE(rect, nullptr);
    // The face's colour left and right of the thermometer, as the operator's view shows it.
    const auto face = [&] {
        QCoreApplication::processEvents();
        const QImage shot = view.viewport()->grab().toImage();
        return std::make_pair(shot.pixelColor(view.mapFromScene(QPointF(22, 60))),
                              shot.pixelColor(view.mapFromScene(QPointF(100, 60))));
    };
    const QColor normal(0x00, 0xff, 0x00);
    const auto plain = [&] {
        const auto [left, right] = face();
        return near(left, normal) && near(right, normal);
    };
    const auto hatchedWhole = [&] {
        const auto [left, right] = face();
        return !near(left, normal) && !near(right, normal);
    };

    startRun();
    ASSERT_TRUE(cycleUntil([&] { return element->GetSettings().Value() == 0x41 && plain(); }));
    EXPECT_FALSE(rect->ShownValueTrust().unreliable);

    slave.stop(); // switched off: listener and connections closed
    ASSERT_TRUE(cycleUntil([&] { return rect->ShownValueTrust().unreliable; }))
        << "the state of a panel switched off is shown as current";
    EXPECT_TRUE(hatchedWhole()) << "the last normal looks current on part of the symbol";
    EXPECT_TRUE(item->GetGraphicsItem()->toolTip().endsWith(
        QStringLiteral(", source: driver \"PPKP\", tag \"IP 1.5\".")))
        << item->GetGraphicsItem()->toolTip().toStdString();

    ZMModbusTestSlave back(port);
    back.setHolding(7, 0x0041);
    EXPECT_TRUE(cycleUntil([&] { return !rect->ShownValueTrust().unreliable && plain(); }))
        << "the first word of the panel back does not bring the plain colours";
    scene.removeItem(item->GetGraphicsItem());
}

} // namespace
