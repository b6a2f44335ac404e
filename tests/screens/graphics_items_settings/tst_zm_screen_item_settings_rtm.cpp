// The settings families as the runtime's library builds them: the project model's factory makes
// their elements from stored nodes, and the runtime binding reads and writes linked fields by
// display name through each class's registry.

#include "screens/graphics_items_settings/zm_building_elements_settings.h"
#include "screens/graphics_items_settings/zm_flat_figures_settings.h"
#include "screens/graphics_items_settings/zm_lines_settings.h"
#include "screens/graphics_items_settings/zm_pipes_settings.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "screens/graphics_items_settings/zm_timer_settings.h"

#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/settings/zm_attributes.h"
#include "tests/core/elements/zm_screen_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

namespace {

using namespace zm_test;

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tst_zm_screen_item_settings_rtm";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

// The element the runtime's project load makes for typeId from node.
template <class S>
std::unique_ptr<ZMScreenSettingsGraphicsItemElement<S>> loaded(int typeId, long id,
                                                               const ptree& node)
{
    std::unique_ptr<ZMCoreBaseElement> element(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        nullptr, ZMElementType::Screen_Graphics_Item, id, QStringLiteral("R"), typeId, QString(),
        false));
    auto* typed = dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(element.get());
    EXPECT_NE(typed, nullptr);
    if (typed == nullptr)
        return nullptr;
    element.release();
    typed->Load(node, std::string());
    return std::unique_ptr<ZMScreenSettingsGraphicsItemElement<S>>(typed);
}

class ItemSettingsRtmTest : public CoreTest
{
protected:
    void SetUp() override
    {
        ensureApplication();
        CoreTest::SetUp();
    }
};

TEST_F(ItemSettingsRtmTest, StoredValuesLoadAndLinkedFieldsAreBoundByDisplayName)
{
    auto ellipse = loaded<ZMFlatFiguresSettings_Ellipse>(
        206, 10, propertiesNode({{"sector", "90"}, {"border_thickness", "2.5"}}));
    ASSERT_NE(ellipse, nullptr);
    ZMFlatFiguresSettings_Ellipse& figure = ellipse->GetSettings();
    EXPECT_EQ(figure.LengthArc(), 90);
    EXPECT_EQ(figure.BorderThickness(), 2.5);

    // The binding writes a linked value by display name; the graphics item reads the accessor.
    bool ok = false;
    ZMLinkInt sector = attributes::GetValue<ZMFlatFiguresSettings_Ellipse, ZMLinkInt>(
        &figure, QStringLiteral("Sector | Sector"), &ok);
    ASSERT_TRUE(ok);
    sector.m_Value = 270;
    attributes::SetValue(&figure, QStringLiteral("Sector | Sector"), std::move(sector), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(figure.LengthArc(), 270);

    auto value = loaded<ZMTextSettings_Heading2>(11, 11, propertiesNode({{"value", "12.5"}}));
    ASSERT_NE(value, nullptr);
    ZMLinkDouble shown = attributes::GetValue<ZMTextSettings_Heading2, ZMLinkDouble>(
        &value->GetSettings(), QStringLiteral("Value | Value"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(shown.m_Value, 12.5);

    auto line =
        loaded<ZMLinesSettings_BrokenLineWL>(105, 12, propertiesNode({{"labels_style", "0"}}));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetSettings().GetLabelsStyle(), 0);
    ZMLinkColor colour = attributes::GetValue<ZMLinesSettings_BrokenLineWL, ZMLinkColor>(
        &line->GetSettings(), QStringLiteral("Labels | Color"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(colour.m_Value, QColor(Qt::red));
}

// The pipes, building elements and timer of the runtime's build: loaded by the model's factory,
// their linked fields reached by display name in registry order.
TEST_F(ItemSettingsRtmTest, PipesBuildingsAndTheTimerLoadAndBindByDisplayName)
{
    auto pipe = loaded<ZMPipesSettings_CornerPipe>(
        702, 20, propertiesNode({{"tooltip", "hot"}, {"top_ring_type", "0"}, {"layer", "2"}}));
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(pipe->GetSettings().Tooltip(), QStringLiteral("hot"));
    EXPECT_EQ(pipe->GetLayerIndex(), 2);
    bool ok = false;
    ZMLinkDouble angle = attributes::GetValue<ZMPipesSettings_CornerPipe, ZMLinkDouble>(
        &pipe->GetSettings(), QStringLiteral("Rotation | Rotation Angle"), &ok);
    ASSERT_TRUE(ok);
    angle.m_Value = 90.0;
    attributes::SetValue(&pipe->GetSettings(), QStringLiteral("Rotation | Rotation Angle"),
                         std::move(angle), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(pipe->GetSettings().GetRotationAngle(), 90.0);

    auto window = loaded<ZMBuildingElementsSettings_Window_2>(
        1507, 21, propertiesNode({{"opening", "true"}, {"opening_color", "#FF00FF00"}}));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->GetSettings().Opening());
    ZMLinkColor opening = attributes::GetValue<ZMBuildingElementsSettings_Window_2, ZMLinkColor>(
        &window->GetSettings(), QStringLiteral("Opening | Color"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(opening.m_Value, QColor(Qt::green));
    EXPECT_EQ(attributes::GetAttributesArr<ZMBuildingElementsSettings_Window_2>().size(), 8u);

    auto timer = loaded<ZMTimerSettings>(600, 22, propertiesNode({{"interval", "250"}}));
    ASSERT_NE(timer, nullptr);
    ZMLinkInt interval = attributes::GetValue<ZMTimerSettings, ZMLinkInt>(
        &timer->GetSettings(), QStringLiteral("Interval"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(interval.m_Value, 250);
    EXPECT_EQ(timer->GetLayerIndex(), 0);
}

} // namespace
