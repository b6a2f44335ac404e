// A value text, a slider and an analog gauge on a runtime screen showing a level a libmodbus
// slave on 127.0.0.1 serves: the Modbus TCP master with the real client plug-in reads it, the
// screens-read stage carries it and whether the station can vouch for it into the items. Before
// the device answers none shows a number; while it serves, the number as always; once it is
// switched off, the last number marked, dimmed and hatched, with a tooltip naming the driver and
// tag; with the first value of the device back, the normal look.

#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/graphics_items_settings/zm_instrumentation_settings.h"
#include "screens/graphics_items_settings/zm_progressbar_settings.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "tests/screens/base/zm_text_recording_test_support.h"
#include "tests/zm_rtm/drivers/zm_dezedo_a_modbus_test_support.h"

#include <QPainter>

#include <chrono>
#include <memory>
#include <vector>

using namespace zm_test;

namespace {

template <class S> S& settingsOf(ZMCoreBaseElement* element)
{
    return dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>&>(*element).GetSettings();
}

// The kinds an operator reads the level on: the link of the number they show, and that number
// as they draw it ("%1" the level).
struct LevelKind
{
    int id;
    void (*link)(ZMCoreBaseElement* element, LinkRecord record);
    const char* number;
};
const LevelKind kLevelKinds[] = {
    {11,
     [](ZMCoreBaseElement* e, LinkRecord r) {
         r.dimension = dtLREAL;
         settingsOf<ZMTextSettings_Heading2>(e).m_Value.GetLinkRecords().append(r);
     },
     "%1"},
    {2906,
     [](ZMCoreBaseElement* e, LinkRecord r) {
         r.dimension = dtDINT;
         settingsOf<ZMProgressBarSettings_Slider>(e).m_CurrentValue.GetLinkRecords().append(r);
     },
     "%1"},
    {1001,
     [](ZMCoreBaseElement* e, LinkRecord r) {
         r.dimension = dtLREAL;
         settingsOf<ZMInstrumentationSettings_AnalogGauge>(e)
             .m_CurrentValue.GetLinkRecords()
             .append(r);
     },
     "%1.00"},
};

// One kind on the screen: its element and its runtime item.
struct Placed
{
    const LevelKind* kind = nullptr;
    std::unique_ptr<ZMCoreBaseElement> element;
    ZMScreenBaseGraphicsRectItem* item = nullptr;
    ZMScreenBaseGraphicsItemElement* holder() const
    {
        return dynamic_cast<ZMScreenBaseGraphicsItemElement*>(element.get());
    }
};

class UnreliableLookModbusTest : public FireAlarmModbusFixture
{
protected:
    void TearDown() override
    {
        stopRun();
        for (Placed& placed : screen) {
            if (!placed.item)
                continue;
            placed.holder()->SetGraphicsElement(nullptr);
            delete placed.item->GetGraphicsItem();
        }
        screen.clear();
        FireAlarmModbusFixture::TearDown();
    }

    // Each kind linked to the level register, as the runtime screen holds them.
    void placeLevelItems()
    {
        long id = 20;
        for (const LevelKind& kind : kLevelKinds) {
            Placed placed;
            placed.kind = &kind;
            placed.element.reset(ZMTreeNodeElementsFactory::GetTreeNodeElement(
                nullptr, ZMElementType::Screen_Graphics_Item, id, QStringLiteral("Level"), kind.id,
                QString(), false));
            ASSERT_NE(placed.holder(), nullptr);
            LinkRecord record;
            record.self_id = id++;
            record.external_id = 10;
            record.link_type = ZMLinkType::property;
            record.direction = tdIN;
            kind.link(placed.element.get(), record);
            placed.item = dynamic_cast<ZMScreenBaseGraphicsRectItem*>(
                ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(kind.id, QString(), {},
                                                                   nullptr));
            ASSERT_NE(placed.item, nullptr);
            placed.item->setHolder(placed.holder());
            placed.item->setRect(
                QRectF(QPointF(10, 10), ZMScreenElementTypeIds::DefaultSize(kind.id, QString())));
            placed.holder()->SetGraphicsElement(placed.item);
            screen.push_back(std::move(placed));
        }
    }
    void attachItems(bool attached)
    {
        for (Placed& placed : screen)
            placed.holder()->SetGraphicsElement(attached ? placed.item : nullptr);
    }

    // Cycles with the screens-read stage and the GUI thread's queue (where the items hear of the
    // trust) until condition holds; the reconnection of a loaded machine is given its time.
    bool cycleUntil(const std::function<bool()>& condition)
    {
        return ZMModbusTestSlave::waitFor(
            [&] {
                cycle();
                for (Placed& placed : screen)
                    placed.holder()->DoThreadRead(nullptr);
                QCoreApplication::sendPostedEvents();
                return condition();
            },
            std::chrono::milliseconds(30000));
    }
    // Whether every item's paint draws the level (none: nothing delivered) as shown says, and
    // draws no other form of it.
    bool lookIs(bool unreliable, zm_unreliable_look::Shown shown, int level = 0)
    {
        for (const Placed& placed : screen) {
            const QRectF area = placed.item->boundingRect();
            TextRecording recording(QSize(int(area.right()) + 1, int(area.bottom()) + 1));
            {
                QPainter painter(&recording);
                placed.item->paint(&painter, nullptr, nullptr);
            }
            const QString number = QString::fromLatin1(placed.kind->number).arg(level);
            const QStringList texts = textsOf(recording.texts());
            if (placed.item->ShownValueTrust().unreliable != unreliable ||
                !texts.contains(zm_unreliable_look::ValueText(number, shown)) ||
                (shown != zm_unreliable_look::Shown::Current && texts.contains(number))) {
                seen =
                    "kind " + std::to_string(placed.kind->id) +
                    (placed.item->ShownValueTrust().unreliable ? " unreliable, " : " current, ") +
                    texts.join(QLatin1Char('|')).toStdString();
                return false;
            }
        }
        return true;
    }
    std::string tooltips() const
    {
        QStringList texts;
        for (const Placed& placed : screen)
            texts << placed.item->toolTip();
        return texts.join(QLatin1Char('|')).toStdString();
    }

    std::vector<Placed> screen;
    // What the item that did not look as asked showed.
    std::string seen;
};

TEST_F(UnreliableLookModbusTest, TheLevelsNumbersTurnToTheUnreliableLookWithTheDeviceAndBack)
{
    using Shown = zm_unreliable_look::Shown;
    const int port = slave.port();
    slave.stop(); // the device is not switched on yet
    addHolding(10, QStringLiteral("Level"), 7, 0);
    placeLevelItems();
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return lookIs(true, Shown::Nothing); }))
        << "a level never delivered shows a number: " << seen;

    auto device = std::make_unique<ZMModbusTestSlave>(port);
    device->setHolding(7, 33);
    ASSERT_TRUE(cycleUntil([&] { return lookIs(false, Shown::Current, 33); }))
        << "the delivered level is not shown as current: " << seen;
    EXPECT_EQ(tooltips(), "||");

    device.reset(); // switched off: listener and connections closed
    ASSERT_TRUE(cycleUntil([&] { return lookIs(true, Shown::Last, 33); }))
        << "the level of a device switched off is shown as current: " << seen;
    for (const Placed& placed : screen)
        EXPECT_TRUE(placed.item->toolTip().endsWith(
            QStringLiteral(", source: driver \"PPKP\", tag \"Level\".")))
            << placed.item->toolTip().toStdString();

    device = std::make_unique<ZMModbusTestSlave>(port);
    device->setHolding(7, 34);
    ASSERT_TRUE(cycleUntil([&] { return lookIs(false, Shown::Current, 34); }))
        << "the first value of the device back does not bring the normal look: " << seen;
}

TEST_F(UnreliableLookModbusTest, AnItemMadeWhileTheDeviceIsGoneShowsTheLookBeforeItsFirstPaint)
{
    const ZMCoreDriverModbusRegisterElement* level = addHolding(10, QStringLiteral("Level"), 7, 0);
    placeLevelItems();
    // The screen is not shown: the elements are bound every cycle without an item.
    attachItems(false);
    slave.setHolding(7, 33);
    startRun();
    ASSERT_TRUE(cycleUntil([&] { return !level->valueUnreliable(); }))
        << "the device's level never arrived";
    ASSERT_TRUE(cycleUntil([] { return true; }));
    slave.stop(); // switched off
    ASSERT_TRUE(cycleUntil([&] { return level->valueUnreliable(); }))
        << "the level of a device switched off stays reliable";
    ASSERT_TRUE(cycleUntil([] { return true; }));

    // The screen opens: its items are attached and painted before any read pass or queued call.
    attachItems(true);
    EXPECT_TRUE(lookIs(true, zm_unreliable_look::Shown::Last, 33))
        << "an item made while its device is gone is drawn as current: " << seen;
}

} // namespace
