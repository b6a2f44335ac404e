// The events tree in the property-sheet description and the edited tree read back from it.

#include "core/link_fields/zm_events_link_types.h"

#include "tests/core/link_fields/zm_link_test_elements.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zm_test;

namespace {

using ID = ZMEventID;
using A = ZMEventAction;

// The elements have the fixed ids 1, 10 and 11, and the expected texts name these ids.
class EventsPropertiesTest : public LinkTest
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        screen = std::make_unique<LinkEnd>(nullptr, 1, "Screen 1", ZMElementType::Screen);
        level = std::make_unique<LinkEnd>(nullptr, 10, "Level");
        pump = std::make_unique<LinkEnd>(nullptr, 11, "Pump");
    }
    // Members of a fixture outlive TearDown, so without these resets the elements would still
    // exist while the base fixture ends. Tests keep their own items as locals, which are destroyed
    // before this runs, so no item outlives its screen.
    void TearDown() override
    {
        level.reset();
        pump.reset();
        screen.reset();
        LinkTest::TearDown();
    }

    std::unique_ptr<LinkEnd> screen;
    std::unique_ptr<LinkEnd> level;
    std::unique_ptr<LinkEnd> pump;
};

// Also checks that GetProperties hands back the very node it filled, not a copy.
ptree described(const ZMEventsContainer& events)
{
    ptree node;
    EXPECT_EQ(&events.GetProperties(node), &node);
    return node;
}

// GUIDs are not known beforehand, so the expected texts splice them in.
std::string guidOf(const ZMEvent& node)
{
    return node.GetLinks().GetLinkGUID().toStdString();
}

TEST_F(EventsPropertiesTest, DescribesEveryTriggerAndEveryAttribute)
{
    EXPECT_EQ(body(described(ZMEventsContainer(ZMContainerEventsType::Widget))),
              "<events>"
              "<event title=\"Pressing the Mouse\" event_category=\"1\" event_id=\"1\"/>"
              "<event title=\"Releasing the Mouse\" event_category=\"1\" event_id=\"2\"/>"
              "<event title=\"Double Clicking the Mouse\" event_category=\"1\" event_id=\"3\"/>"
              "</events>");
    EXPECT_EQ(body(described(ZMEventsContainer())), "<events/>");

    EventsItem timer(screen.get(), 3, "Timer", ZMContainerEventsType::Timer);
    ZMEvent& pass = addAction(timer.m_Events, ID::Timeout, A::PassValue);
    linkParameterTo(timer, parameterOf(pass, A::PassValue), *level, "p");
    // The indexes 0 to 3 below supply the GUIDs in the order of the action's parameters. Only the
    // third, Connection, carries the action's own code 1, and it is the one that holds the link.
    const ZMEvents_t& p = pass.GetEvents();
    EXPECT_EQ(body(described(timer.m_Events)),
              "<events>"
              "<event title=\"Timeout\" event_category=\"1\" event_id=\"8\">"
              "<event title=\"Pass Value\" event_category=\"2\" event_id=\"8\" action=\"1\" "
              "value=\"\" editor=\"\">"
              "<parameter title=\"Pass Type\" subname=\"Pass Type\" event_category=\"3\" "
              "event_id=\"8\" action=\"16\" value=\"0\" editor=\"pass_type\" linkable=\"false\" "
              "direction=\"1\" dimension=\"6\" link_guid=\"" +
                  guidOf(*p[0]) +
                  "\"/>"
                  "<parameter title=\"Value\" subname=\"Value\" event_category=\"3\" "
                  "event_id=\"8\" action=\"17\" value=\"0\" editor=\"lreal\" linkable=\"false\" "
                  "direction=\"1\" dimension=\"6\" link_guid=\"" +
                  guidOf(*p[1]) +
                  "\"/>"
                  "<parameter title=\"Connection\" subname=\"Connection\" event_category=\"3\" "
                  "event_id=\"8\" action=\"1\" value=\"\" editor=\"text\" linkable=\"true\" "
                  "direction=\"1\" dimension=\"6\" link_guid=\"" +
                  guidOf(*p[2]) +
                  "\">"
                  "<link self_id=\"3\" external_id=\"10\" link_type=\"2\" direction=\"1\" "
                  "dimension=\"6\" is_event=\"true\" subname=\"Connection\" params=\"p\"/>"
                  "</parameter>"
                  "<parameter title=\"Message Log\" subname=\"Message Log\" event_category=\"3\" "
                  "event_id=\"8\" action=\"20\" value=\"true\" editor=\"bool\" linkable=\"false\" "
                  "direction=\"1\" dimension=\"6\" link_guid=\"" +
                  guidOf(*p[3]) +
                  "\"/>"
                  "</event></event></events>");
}

TEST_F(EventsPropertiesTest, TheEditedTreeReadBackDescribesTheSameEvents)
{
    EventsItem item(screen.get(), 2, "Button");
    ZMEvent& open = addAction(item.m_Events, ID::MousePress, A::OpenScreen);
    // This text contains ";", "=" and "~", and the title below has Cyrillic letters and XML
    // special characters: all of it must come through writing and parsing unchanged.
    linkParameterTo(item, parameterOf(open, A::OpenScreen), *screen, "6;5;0;0;0;0=a~b");
    parameterOf(open, A::ScreenTitle).SetEventValue(QString::fromUtf8("Схема <1> & \"2\""));
    // The button selector sits directly under the trigger, next to the action, so the round trip
    // also covers a parameter that has no action above it.
    item.m_Events.GetNode(ZMEventNodeType::Event_Category, ID::MousePress)
        ->GetEvents()
        .append(CreateEventTriggerParameter(ID::MousePress));
    ZMEvent& counter = addAction(item.m_Events, ID::MouseLeave, A::PassValue);
    linkParameterTo(item, parameterOf(counter, A::PassValue), *level);
    const std::string before = toTabbedXml(described(item.m_Events));

    ZMEventsContainer edited(ZMContainerEventsType::Mouse);
    edited.UpdateProperties(fromXml(before));
    // Everything comes back, the GUIDs of all parameters included, with two exceptions: the tab
    // does not hand over the links' event flag, and an action read back has the value "0".
    std::string expected = before;
    // The search goes on behind the inserted text, so a replacement is never searched again.
    const auto replaceAll = [&expected](const std::string& from, const std::string& to) {
        for (auto at = expected.find(from); at != std::string::npos;
             at = expected.find(from, at + to.size()))
            expected.replace(at, from.size(), to);
    };
    replaceAll("is_event=\"true\"", "is_event=\"false\"");
    // The empty editor is part of the pattern because a Connection parameter has an empty value
    // too; its editor is "text", so it stays as it is.
    replaceAll("value=\"\" editor=\"\"", "value=\"0\" editor=\"\"");
    EXPECT_EQ(toTabbedXml(described(edited)), expected);
    // The edited container started without links, so reading the tree replaced none and no far end
    // was called.
    EXPECT_TRUE(level->m_lRemoveCalls.isEmpty());
    EXPECT_TRUE(screen->m_lRemoveCalls.isEmpty());
}

TEST_F(EventsPropertiesTest, EditedParametersTakeTheTriggersDefaultsAndOnlyTheirLastLink)
{
    // Much is left out on purpose: the trigger has no title, and the parameters have no subname,
    // value, editor, direction or dimension. Connection has two links, and Value has a GUID
    // without being linkable.
    const ptree edited = fromXml(
        "<item><events>"
        "<event event_category=\"1\" event_id=\"4\">"
        "<event title=\"Pass Value\" event_category=\"2\" event_id=\"4\" action=\"1\">"
        "<parameter title=\"Connection\" event_category=\"3\" event_id=\"4\" linkable=\"true\" "
        "link_guid=\"{g}\">"
        "<link self_id=\"2\" external_id=\"10\" link_type=\"2\" direction=\"1\" dimension=\"6\" "
        "is_event=\"true\" subname=\"Connection\" params=\"a\"/>"
        "<link external_id=\"11\" is_event=\"true\" external_guid=\"{far}\"/>"
        "</parameter>"
        "<parameter title=\"Value\" event_category=\"3\" event_id=\"4\" link_guid=\"{v}\"/>"
        "</event></event></events></item>");
    // Level gets the far half of the first link, so that dropping it can be seen below.
    level->AddLink(2, ZMLinkType::event_link, tdIN, dtDINT, true, "Connection", "a", false);

    ZMEventsContainer events(ZMContainerEventsType::Mouse);
    // UpdateProperties takes the node that contains "events", not "events" itself.
    events.UpdateProperties(edited.get_child("item"));
    // Only trigger 4 gets children. The missing subname comes from the title, the missing action
    // code of a parameter is 0, and of the two links only the one to 11 is left.
    EXPECT_EQ(describe(events),
              "T1\nT2\nT3\nT4\n"
              "  2 4 1 'Pass Value' value='0' editor=''\n"
              "    P 4 0 'Connection' sub='Connection' value='' editor='' linkable 1 6 links=11\n"
              "    P 4 0 'Value' sub='Value' value='' editor='' plain 1 6 links=\n"
              "T5");

    const ZMEvents_t& parameters = events.GetNode(ZMEventNodeType::Event_Category, ID::MouseEnter)
                                       ->GetEvents()[0]
                                       ->GetEvents();
    // The GUID comes back whatever the linkable flag.
    EXPECT_EQ(parameters[0]->GetLinks().GetLinkGUID(), "{g}");
    EXPECT_EQ(parameters[1]->GetLinks().GetLinkGUID(), "{v}");
    const LinkRecord kept = parameters[0]->GetLinks().GetLinkRecords().first();
    // The last link gave only external_id, is_event and external_guid. The absent self_id becomes
    // -1, type, direction and dimension take defaults that fit an event link, and the given event
    // flag and far GUID are not taken over.
    EXPECT_EQ(kept.self_id, -1);
    EXPECT_EQ(kept.link_type, ZMLinkType::event_link);
    EXPECT_EQ(kept.direction, tdOUT);
    EXPECT_EQ(kept.dimension, dtDINT);
    EXPECT_FALSE(kept.is_event);
    EXPECT_TRUE(kept.subname.isEmpty());
    EXPECT_TRUE(kept.params.isEmpty());
    EXPECT_TRUE(kept.external_guid.isEmpty());
    // The first link was replaced, and its far end dropped its half.
    EXPECT_EQ(level->m_lRemoveCalls,
              (QList<LinkEnd::RemoveCall>{{2, "Connection", ZMLinkRemoveCmd::any}}));
    EXPECT_FALSE(level->IsLinks());
}

} // namespace
