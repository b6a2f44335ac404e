// The runtime's electrical items: made by the runtime's item factory for elements of the real
// element factory and painted into images; the same routines as the editor's draw the symbols,
// a linked colour bound in a cycle shows at the next paint, and a hidden item draws nothing and
// takes no input.

#include "screens/graphics_items/zm_electrical_graphics_items_rtm.h"

#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "tests/screens/graphics_items/zm_electrical_items_test_rows.h"
#include "tests/screens/graphics_items/zm_graphics_items_rtm_test_support.h"
#include "zm_common/values/zm_converters_helper.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <memory>
#include <typeindex>

namespace {

using namespace zm_test;

class ElectricalRtmTest : public RuntimeItemTest
{
};

TEST_F(ElectricalRtmTest, FactoryMakesClickableItemsForEveryElectricalId)
{
    expectPlacedKinds(ElectricalItemRows(),
                      [&](const ItemKindRow&, IZMScreenBaseGraphicsItemInterface* item) {
                          EXPECT_FALSE(item->GetGraphicsItem()->acceptDrops());
                          EXPECT_EQ(item->GetGraphicsItem()->acceptedMouseButtons(),
                                    Qt::LeftButton | Qt::RightButton);
                          // Every symbol draws something of its defaults.
                          const QImage image = paint();
                          int drawn = 0;
                          for (int y = 10; y < 110; ++y)
                              for (int x = 10; x < 110; ++x)
                                  drawn += image.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
                          EXPECT_GT(drawn, 50);
                      });
}

TEST_F(ElectricalRtmTest, SymbolsDrawAsInTheEditorAndHiddenDrawsNothing)
{
    place(1600, QRectF(10, 10, 100, 100));
    auto& sw = settings<ZMElectroSettings_Switch>();
    sw.SetFillingColor(QColor(0, 160, 0));
    QImage image = paint();
    EXPECT_TRUE(near(image.pixelColor(60, 60), QColor(0, 160, 0)));
    EXPECT_TRUE(near(image.pixelColor(60, 20), QColor(0, 160, 0)));
    EXPECT_EQ(image.pixelColor(30, 60), QColor(Qt::white));
    sw.setVisibility(false);
    image = paint();
    EXPECT_EQ(image.pixelColor(60, 60), QColor(Qt::white));

    // The grounding knife's earth in the standard orange.
    place(1605, QRectF(10, 10, 100, 100));
    settings<ZMElectroSettings_GroundingKnife>().SetGroundingColor(1);
    image = paint();
    EXPECT_TRUE(near(image.pixelColor(40, 95), QColor(255, 153, 0)));
    EXPECT_TRUE(near(image.pixelColor(50, 35), QColor(0, 0, 0)));
}

// A switch whose colour follows a variable: closed (1 or more) red, open green, converted in
// the cycle's read and shown at the next paint.
TEST_F(ElectricalRtmTest, SwitchFollowsItsLinkedVariableCycleByCycle)
{
    std::unique_ptr<ZMCoreBaseElement> far(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        nullptr, ZMElementType::Channel, 0, QString()));
    auto* datable = dynamic_cast<IZMCoreDatableElement*>(far.get());
    ASSERT_NE(datable, nullptr);
    place(1600, QRectF(10, 10, 100, 100));
    auto& sw = settings<ZMElectroSettings_Switch>();
    LinkRecord record;
    record.self_id = holder()->GetID();
    record.external_id = far->GetID();
    record.link_type = ZMLinkType::property;
    record.direction = tdIN;
    record.dimension = dtLREAL;
    record.params = ZMConvertersHelper::GetDefaultParams(
        dtLREAL, dtLREAL, ZMProcessing::ValueMoreOrEqualConst, QStringLiteral("1"), QString(),
        QStringLiteral("1=#FFC80000,0=#FF00C800"));
    sw.m_FillingColor.GetLinkRecords().append(record);
    const std::pair<double, QColor> steps[] = {
        {1, QColor(200, 0, 0)}, {0, QColor(0, 200, 0)}, {1, QColor(200, 0, 0)}};
    for (const auto& step : steps) {
        datable->setData(CZMData(dtLREAL, zmdtValue, step.first), true, false, true);
        holder()->DoThreadRead(nullptr);
        const QColor shown = paint().pixelColor(60, 60);
        EXPECT_TRUE(near(shown, step.second)) << step.first << " " << shown.name().toStdString();
    }
}

} // namespace
