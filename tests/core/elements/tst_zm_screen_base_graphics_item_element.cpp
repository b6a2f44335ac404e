/*
 * Checks how a screen item carries its geometry between stored nodes, property sheets and an
 * attached graphics item, and how a placeholder keeps the stored content of a kind it can't
 * interpret. The geometry tests build an item, edit or load it, and read back its getters, its
 * saved node or the calls a fake graphics item recorded. The placeholder tests load one sample
 * node and look at the result by saving it again, so they see what a project file would receive.
 * Link removal goes through the id registry that elements share, which is why the order of set-up,
 * registration and release matters there.
 */
#include "core/elements/zm_screen_base_graphics_item_element.h"

#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/core/elements/zm_screen_test_support.h"
#include "tests/core/link_fields/zm_link_test_elements.h"

#include <gtest/gtest.h>

using namespace zm_test;

namespace {

class ScreenItemElementTest : public CoreTest
{
protected:
    // Takes the sheet by value and changes the copy, so the caller can derive several edits from
    // one sheet. A group title or row name that matches nothing gives the sheet back unchanged,
    // without an error; a misspelt name therefore looks like an edit that had no effect.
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
    // Fatal, unlike the checks below, because they all dereference the pointer.
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsScreenItemElement());
    EXPECT_EQ(item->GetWidth(), 100);
    EXPECT_EQ(item->GetHeight(), 100);
    EXPECT_EQ(item->GetLeft(), 0);
    EXPECT_EQ(item->GetTop(), 0);
    EXPECT_EQ(item->GetAngle(), 0);
    // One check for three flags: it fails as soon as any of them is set.
    EXPECT_FALSE(item->GetFlipHorizontally() || item->GetFlipVertically() || item->GetBlocked());
    // Nothing attached: no item, and repainting calls nothing.
    EXPECT_EQ(item->GetGraphicsItem(), nullptr);
    // There is no result to compare; the call passes by returning with no graphics item to forward
    // to.
    item->RepaintGraphicsElement();
}

TEST_F(ScreenItemElementTest, GeometryIsStoredAfterTheBasePropertiesWithNumericFlags)
{
    ZMScreenBaseGraphicsItemElement item(nullptr, ZMElementType::Screen_Graphics_Item, 5,
                                         QStringLiteral("I"), 1001);
    // 0.1 has no exact binary form, so it is stored with 17 significant digits, enough to read the
    // same double back. -30.25 is exact and stays short.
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
            // get_optional tells a missing title from an empty one, which a get with an empty
            // default would not.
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
    // The unreadable "wide" leaves the default 100; a failed conversion taken as zero would show 0
    // here.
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
    // Four of the five rows remain, the angle of 15 being the one left out.
    EXPECT_EQ(groupRows(noAngle, "Location").size(), 4);
}

TEST_F(ScreenItemElementTest, OnlyAGeometryEditMovesTheAttachedItem)
{
    ZMScreenBaseGraphicsItemElement item(nullptr, ZMElementType::Screen_Graphics_Item, 5,
                                         QStringLiteral("I"), 1001);
    FakeGraphicsItem graphics;
    item.SetGraphicsElement(&graphics);
    EXPECT_EQ(item.GetGraphicsElement(), &graphics);
    // Each edit below starts from this first sheet, not from the item's current state. The last
    // one, with left 9, therefore carries width 100 again and not 250.
    const ptree sheet = item.GetProperties(QFlags<GetPropertiesFlag>());

    ptree comment = editedRow(sheet, "General", "comment", "note");
    item.UpdateProperties(comment, QVariant());
    EXPECT_EQ(item.GetComment(), QStringLiteral("note"));
    // The comment is stored, yet the graphics item hears nothing, not even a repaint.
    EXPECT_TRUE(graphics.m_lCalls.isEmpty());

    ptree width = editedRow(sheet, "Location", "width", "250");
    item.UpdateProperties(width, QVariant());
    // Changing the width alone sends the rectangle and the angle, then one update, in this order.
    EXPECT_EQ(graphics.m_lCalls, (QStringList{"rect", "angle", "update"}));
    EXPECT_EQ(graphics.m_Rect, QRectF(0, 0, 250, 100));

    // After detaching, an edit still reaches the element, but the fake's call count stays at the 3
    // made before.
    item.SetGraphicsElement(nullptr);
    ptree again = editedRow(sheet, "Location", "left", "9");
    item.UpdateProperties(again, QVariant());
    EXPECT_EQ(item.GetLeft(), 9);
    EXPECT_EQ(graphics.m_lCalls.size(), 3);
}

// --- Items of kinds this build does not make

// A stored item of an unknown kind: the project file's header, the base part, settings keys of
// its own, events, links to two far ends (20 and 21) and a child element.
const char kUnknownKindNode[] = R"(<element type="screen_graphics_item">
    <property name="id" title="" value="10"/>
    <property name="elementname" title="Tank" value=""/>
    <property name="subtype" title="" value="1518"/>
    <property name="position" title="" value=""/>
    <property name="comment" title="Comment" value="c"/>
    <property name="layer" value="3"/>
    <property name="description" title="Description" value=""/>
    <property name="width" value="60"/>
    <property name="filling" value="#FF00FF00">
        <link self_id="10" external_id="20" link_type="1" direction="1" dimension="7"
              is_event="false" subname="Filling" params=""/>
        <link self_id="10" external_id="21" link_type="1" direction="1" dimension="7"
              is_event="false" subname="Filling" params=""/>
    </property>
    <property name="text" value="Value">
        <link self_id="10" external_id="20" link_type="1" direction="1" dimension="7"
              is_event="false" subname="Value" params=""/>
    </property>
    <points><point x="1" y="2"/></points>
    <events><event title="Click" event_category="1" event_id="1">
        <event title="Set" event_category="2" event_id="1" action="3" event_number="1">
            <parameter title="Value" subname="Value" event_category="3" event_id="1" action="3"
                       linkable="true" direction="0" dimension="7">
                <link self_id="10" external_id="20" link_type="2" direction="0" dimension="7"
                      is_event="true" subname="Value" params=""/>
            </parameter>
        </event>
    </event></events>
    <element type="screen_variable"><property name="id" title="" value="11"/></element>
</element>)";

// Loads the sample node into a placeholder with the same id and subtype, 10 and 1518. The helpers
// judge it by what Save writes, so a test can't pass on internal state that never reaches the
// file.
class PlaceholderTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp(); // first: the item registers under its id in a fresh registry
        m_pItem = std::make_unique<ZMScreenPlaceholderItemElement>(
            nullptr, ZMElementType::Screen_Graphics_Item, 10, QStringLiteral("Tank"), 1518);
        m_pItem->Load(nodeFromXml(kUnknownKindNode), std::string());
    }
    // The saved node's children after the base part, as "key" or "property name".
    QStringList keptAfterBase()
    {
        ptree node;
        m_pItem->Save(node, std::string());
        QStringList kept;
        for (const auto& child : node)
            kept << QString::fromStdString(
                child.first == "property" ? child.second.get("<xmlattr>.name", "") : child.first);
        // If the base part gains a stored key, this count has to grow with it, or the new key
        // would appear as the first kept one.
        return kept.mid(10); // comment, description and the eight geometry keys
    }
    // "far:subname" of every stored link record, in document order.
    QStringList storedLinks()
    {
        ptree node;
        m_pItem->Save(node, std::string());
        QStringList links;
        // A std::function, since the lambda has to call itself by name. Links are found at any
        // depth, both right under a property and inside an event's parameter; a link's own content
        // isn't searched.
        const std::function<void(const ptree&)> walk = [&](const ptree& tree) {
            for (const auto& child : tree) {
                if (child.first == "link")
                    links << QString::fromStdString(child.second.get("<xmlattr>.external_id", "") +
                                                    ":" +
                                                    child.second.get("<xmlattr>.subname", ""));
                else
                    walk(child.second);
            }
        };
        walk(node);
        return links;
    }

    // Held by pointer because a plain member would be constructed before SetUp runs, and so before
    // the fresh registry exists.
    std::unique_ptr<ZMScreenPlaceholderItemElement> m_pItem;
};

TEST_F(PlaceholderTest, KeepsWhatItDoesNotReadInOrderAfterTheBasePart)
{
    EXPECT_EQ(m_pItem->GetComment(), QStringLiteral("c"));
    // Read from the node; the default would be 100.
    EXPECT_EQ(m_pItem->GetWidth(), 60);
    // Neither the project file's header nor the base keys nor the child element come twice.
    EXPECT_EQ(keptAfterBase(), (QStringList{"layer", "filling", "text", "points", "events"}));
    // Loading again replaces what was kept.
    m_pItem->Load(nodeFromXml(R"(<element><property name="other" value="1"/></element>)"),
                  std::string());
    EXPECT_EQ(keptAfterBase(), QStringList{"other"});
}

TEST_F(PlaceholderTest, AFarEndThatGoesTakesItsHalvesOutOfTheStoredRecords)
{
    // Two records share "20:Value": one under the text property, one in the event's parameter. Far
    // end and subname can't separate them, only the remove command can.
    const QStringList all{"20:Filling", "21:Filling", "20:Value", "20:Value"};
    ASSERT_EQ(storedLinks(), all);
    ZMCoreBaseElement& item = *m_pItem;
    EXPECT_FALSE(item.RemoveLink(22, QString(), ZMLinkRemoveCmd::any));
    // A command value that selects neither kind of record removes nothing, although far end and
    // subname do match.
    EXPECT_FALSE(item.RemoveLink(20, QStringLiteral("Value"), static_cast<ZMLinkRemoveCmd>(7)));
    EXPECT_EQ(storedLinks(), all);

    // The events' records for "event", the others for "property".
    EXPECT_TRUE(item.RemoveLink(20, QStringLiteral("Value"), ZMLinkRemoveCmd::event));
    // The list can't show which "20:Value" went. The next removal does: it succeeds for
    // "property", so the one left was the property's.
    EXPECT_EQ(storedLinks(), (QStringList{"20:Filling", "21:Filling", "20:Value"}));
    EXPECT_TRUE(item.RemoveLink(20, QStringLiteral("Value"), ZMLinkRemoveCmd::property));
    EXPECT_EQ(storedLinks(), (QStringList{"20:Filling", "21:Filling"}));
    // An empty subname takes every half to that far end.
    EXPECT_TRUE(item.RemoveLink(21, QString(), ZMLinkRemoveCmd::any));
    EXPECT_EQ(storedLinks(), QStringList{"20:Filling"});
    // What holds the records stays.
    EXPECT_EQ(keptAfterBase(), (QStringList{"layer", "filling", "text", "points", "events"}));
}

TEST_F(PlaceholderTest, RemovingItsLinksAsksEveryRegisteredFarEndFirst)
{
    ZMCoreIDContainer::releaseInstance(); // a closed project: nobody is asked, nothing goes
    m_pItem->RemoveLinks();
    EXPECT_EQ(storedLinks().size(), 4);

    // Created after the release, so it registers in the registry that RemoveLinks consults next.
    LinkEnd variable(nullptr, 20, QStringLiteral("Level")); // 21 is not registered
    m_pItem->RemoveLinks();
    using Call = LinkEnd::RemoveCall;
    // One call for each record to 20, with the item's own id 10 and in document order. The two
    // "Value" records aren't merged, so four records give three calls, the fourth belonging to the
    // absent 21.
    EXPECT_EQ(variable.m_lRemoveCalls,
              (QList<Call>{{10, QStringLiteral("Filling"), ZMLinkRemoveCmd::any},
                           {10, QStringLiteral("Value"), ZMLinkRemoveCmd::any},
                           {10, QStringLiteral("Value"), ZMLinkRemoveCmd::any}}));
    // The record to 21 goes as well, though nobody could be asked about it.
    EXPECT_TRUE(storedLinks().isEmpty());
}

TEST_F(PlaceholderTest, ClearingForgetsTheRecordsWithoutTellingAnyone)
{
    LinkEnd variable(nullptr, 20, QStringLiteral("Level"));
    m_pItem->ClearLinks();
    EXPECT_TRUE(storedLinks().isEmpty());
    // The variable is registered and could have been reached, so the zero shows that clearing is
    // one-sided, unlike RemoveLinks.
    EXPECT_EQ(variable.m_iRemoveCalls, 0);
    // Link lookups and maintenance verbs pass a placeholder by.
    EXPECT_EQ(m_pItem->GetLink(10, 20, QStringLiteral("Filling")), nullptr);
    EXPECT_FALSE(m_pItem->UpdateLink(QStringLiteral("update self id"), 99));
}

TEST_F(PlaceholderTest, DeletingAVariableLinkedToItDropsTheItemsHalvesToo)
{
    auto variable = std::make_unique<ZMCoreVariableElement>(nullptr, ZMElementType::Channel, 20,
                                                            QStringLiteral("Level"));
    // The variable gets two halves, while the item holds three records to it, because "Value"
    // occurs in both a property and an event.
    for (const char* subname : {"Filling", "Value"})
        variable->AddLink(10, ZMLinkType::property, tdIN, dtLINT, false,
                          QString::fromLatin1(subname), QString(), true);
    // Destroying the variable is what triggers the removal, so the item has to be alive and
    // registered at this point. Both "Value" records go with the single half of that name.
    variable.reset();
    EXPECT_EQ(storedLinks(), QStringList{"21:Filling"});
}

} // namespace
