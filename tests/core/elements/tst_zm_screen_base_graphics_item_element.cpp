#include "core/elements/zm_screen_base_graphics_item_element.h"

#include "core/base/zm_tree_node_elements_factory.h"
#include "tests/core/elements/zm_screen_test_support.h"

#include <gtest/gtest.h>

using namespace zm_test;

namespace {

class ScreenItemElementTest : public CoreTest
{
protected:
    static ptree editedRow(ptree sheet, const std::string& group, const std::string& name,
                           const std::string& value)
    {
        for (auto& g : sheet)
            if (g.first == "group" && g.second.get("<xmlattr>.title", "") == group)
                for (auto& row : g.second)
                    if (row.second.get("<xmlattr>.name", "") == name)
                        row.second.put("<xmlattr>.value", value);
        return sheet;
    }
};

TEST_F(ScreenItemElementTest, FactoryMakesItemsWithTheDefaultGeometry)
{
    std::unique_ptr<ZMCoreBaseElement> element(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        nullptr, ZMElementType::Screen_Graphics_Item, 1001, QString()));
    auto* item = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(element.get());
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsScreenItemElement());
    EXPECT_EQ(item->GetWidth(), 100);
    EXPECT_EQ(item->GetHeight(), 100);
    EXPECT_EQ(item->GetLeft(), 0);
    EXPECT_EQ(item->GetTop(), 0);
    EXPECT_EQ(item->GetAngle(), 0);
    EXPECT_FALSE(item->GetFlipHorizontally() || item->GetFlipVertically() || item->GetBlocked());
    // Nothing attached: no item, and repainting calls nothing.
    EXPECT_EQ(item->GetGraphicsItem(), nullptr);
    item->RepaintGraphicsElement();
}

TEST_F(ScreenItemElementTest, GeometryIsStoredAfterTheBasePropertiesWithNumericFlags)
{
    ZMScreenBaseGraphicsItemElement item(nullptr, ZMElementType::Screen_Graphics_Item, 5,
                                         QStringLiteral("I"), 1001);
    item.SetLeft(0.1);
    item.SetAngle(-30.25);
    item.SetFlipHorizontally(true);
    ptree node;
    item.Save(node, std::string());
    EXPECT_EQ(storedProperties(node),
              (QStringList{"comment=", "description=", "width=100", "height=100",
                           "left=0.10000000000000001", "top=0", "angle=-30.25", "flip_h=1",
                           "flip_v=0", "blocked=0"}));
    for (const auto& child : node) {
        if (child.second.get("<xmlattr>.name", "") == "width") {
            EXPECT_FALSE(child.second.get_optional<std::string>("<xmlattr>.title"));
        }
    }
}

TEST_F(ScreenItemElementTest, LoadAcceptsNumbersAndWordsAndKeepsWhatIsMissing)
{
    ZMScreenBaseGraphicsItemElement item(nullptr, ZMElementType::Screen_Graphics_Item, 5,
                                         QStringLiteral("I"), 1001);
    item.Load(nodeFromXml(R"(<element><property name="flip_h" value="true"/>
        <property name="flip_v" value="1"/><property name="blocked" value="maybe"/>
        <property name="width" value="wide"/><property name="left" value="7.5"/>
        <property name="top"/></element>)"),
              std::string());
    EXPECT_TRUE(item.GetFlipHorizontally());
    EXPECT_TRUE(item.GetFlipVertically());
    EXPECT_FALSE(item.GetBlocked());
    EXPECT_EQ(item.GetWidth(), 100);
    EXPECT_EQ(item.GetLeft(), 7.5);
    EXPECT_EQ(item.GetTop(), 0);
}

TEST_F(ScreenItemElementTest, LocationGroupLeavesOutTheAngleForFlagOne)
{
    ZMScreenBaseGraphicsItemElement item(nullptr, ZMElementType::Screen_Graphics_Item, 5,
                                         QStringLiteral("I"), 1001);
    item.SetAngle(15);
    const ptree full = item.GetProperties(QFlags<GetPropertiesFlag>());
    EXPECT_EQ(full.get<std::string>("options.<xmlattr>.events"), "true");
    EXPECT_EQ(groupRows(full, "Location"),
              (QStringList{"width=100", "height=100", "left=0", "top=0", "angle=15"}));
    const ptree noAngle = item.GetProperties(QFlags<GetPropertiesFlag>(kNoAngleRow));
    EXPECT_EQ(groupRows(noAngle, "Location").size(), 4);
}

TEST_F(ScreenItemElementTest, OnlyAGeometryEditMovesTheAttachedItem)
{
    ZMScreenBaseGraphicsItemElement item(nullptr, ZMElementType::Screen_Graphics_Item, 5,
                                         QStringLiteral("I"), 1001);
    FakeGraphicsItem graphics;
    item.SetGraphicsElement(&graphics);
    EXPECT_EQ(item.GetGraphicsElement(), &graphics);
    const ptree sheet = item.GetProperties(QFlags<GetPropertiesFlag>());

    ptree comment = editedRow(sheet, "General", "comment", "note");
    item.UpdateProperties(comment, QVariant());
    EXPECT_EQ(item.GetComment(), QStringLiteral("note"));
    EXPECT_TRUE(graphics.m_lCalls.isEmpty());

    ptree width = editedRow(sheet, "Location", "width", "250");
    item.UpdateProperties(width, QVariant());
    EXPECT_EQ(graphics.m_lCalls, (QStringList{"rect", "angle", "update"}));
    EXPECT_EQ(graphics.m_Rect, QRectF(0, 0, 250, 100));

    item.SetGraphicsElement(nullptr);
    ptree again = editedRow(sheet, "Location", "left", "9");
    item.UpdateProperties(again, QVariant());
    EXPECT_EQ(item.GetLeft(), 9);
    EXPECT_EQ(graphics.m_lCalls.size(), 3);
}

} // namespace
