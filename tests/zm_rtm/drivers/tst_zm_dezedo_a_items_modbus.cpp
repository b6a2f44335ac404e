// A fire-alarm detector on a runtime screen following a control panel played by a libmodbus
// slave on 127.0.0.1: the Modbus TCP master reads the device's state word from the slave's
// holding register, the screens-read stage carries it through the element's "Value" link into
// the settings, and the runtime item paints the state's colours; a new word on the slave shows
// at the next cycles.

#include "zm_rtm/drivers/zm_modbus_tcp_driver_interpetator.h"

#include <QGraphicsItem>
#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/base/zm_screen_item_services.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/screens/graphics_items/zm_graphics_items_rtm_test_support.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"

#include <QImage>
#include <QPainter>

#include <dlfcn.h>

using namespace zm_test;

namespace {

class FireAlarmModbusTest : public DriverTest
{
protected:
    void SetUp() override
    {
        ensureApplication();
        DriverTest::SetUp();
        ZMScreenItemServices::SetRunningQuery([] { return true; });
        library = dlopen((std::string(ZM_PROGRAM_DIR) + "/libzm_modbus_clnt.so").c_str(), RTLD_NOW);
        ASSERT_NE(library, nullptr) << dlerror();
        driver = addRoot(new ZMCoreDriverModbusTCPElement(nullptr, ZMElementType::Modbus, 1,
                                                          QStringLiteral("PPKP")));
        driver->m_hModuleDll = library;
        ZMDriverModbusTCPSettings& s = driver->GetSettings();
        s.setIPAddress1(QStringLiteral("127.0.0.1"));
        s.setPort1(slave.port());
        s.setIPAddress2(QStringLiteral("127.0.0.1"));
        s.setPort2(slave.port());
        s.setPollSycle(0); // 0.1 s
    }
    void TearDown() override
    {
        runStage(ZMStageStop);
        if (item) {
            element->SetGraphicsElement(nullptr);
            delete item->GetGraphicsItem();
        }
        screenElement.reset();
        ZMScreenItemServices::SetRunningQuery({});
        DriverTest::TearDown();
        if (library)
            dlclose(library);
    }

    // Runs driver cycles and the screens-read stage until condition holds or five seconds pass.
    bool cycleUntil(const std::function<bool()>& condition)
    {
        return ZMModbusTestSlave::waitFor([&] {
            cycle();
            element->DoThreadRead(nullptr);
            return condition();
        });
    }
    QColor fillShown()
    {
        QImage image(120, 120, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        item->GetGraphicsItem()->paint(&painter, nullptr, nullptr);
        return image.pixelColor(22, 60); // the face left of the thermometer
    }

    ZMModbusTestSlave slave;
    void* library = nullptr;
    ZMCoreDriverModbusTCPElement* driver = nullptr;
    std::unique_ptr<ZMCoreBaseElement> screenElement;
    ZMScreenSettingsGraphicsItemElement<ZMThermalDetectorSettings>* element = nullptr;
    IZMScreenBaseGraphicsItemInterface* item = nullptr;
};

TEST_F(FireAlarmModbusTest, DetectorShowsTheStateWordThePanelReports)
{
    slave.setHolding(7, 0x0042); // fire, on line
    auto* reg =
        addChild(driver, new ZMCoreDriverModbusRegisterElement(
                             driver, ZMElementType::Modbus_Register, 10, QStringLiteral("IP 1.5")));
    reg->GetSettings().setDirection(0);
    reg->GetSettings().setFormat(0);
    reg->GetSettings().setRegisterType(QStringLiteral("HOLDING REGISTERS"));
    reg->GetSettings().setRegisterAddress(7);

    const QString library = QString::fromLatin1(ZMScreenElementTypeIds::kFireAlarmLibraryName);
    screenElement.reset(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        nullptr, ZMElementType::Screen_Graphics_Item, 20, QStringLiteral("IP"), 6, library, false));
    element = dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMThermalDetectorSettings>*>(
        screenElement.get());
    ASSERT_NE(element, nullptr);
    LinkRecord record;
    record.self_id = 20;
    record.external_id = 10;
    record.link_type = ZMLinkType::property;
    record.direction = tdIN;
    record.dimension = dtLREAL;
    element->GetSettings().m_InputValue.GetLinkRecords().append(record);
    item = ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(6, library, {}, nullptr);
    ASSERT_NE(item, nullptr);
    item->setHolder(element);
    item->setRect(QRectF(10, 20, 100, 80));
    element->SetGraphicsElement(item);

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

} // namespace
