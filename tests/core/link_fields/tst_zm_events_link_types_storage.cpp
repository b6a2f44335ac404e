// The events tree in the project file: the exact layout, round trips with and without GUIDs, and
// damaged nodes read back from a file on disk.

#include "core/link_fields/zm_events_link_types.h"

#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_core_loading_file.h"
#include "tests/core/link_fields/zm_link_test_elements.h"

#include <gtest/gtest.h>

#include <boost/property_tree/xml_parser.hpp>

#include <functional>
#include <memory>

using namespace zm_test;

namespace {

using ID = ZMEventID;
using A = ZMEventAction;

class EventsStorageTest : public EventsTest
{
protected:
    // Two actions and the trigger parameter under one trigger, and one linked action elsewhere.
    void configure()
    {
        ZMEventsContainer& events = item->m_Events;
        ZMEvent& open = addAction(events, ID::MousePress, A::OpenScreen);
        linkParameterTo(*item, parameterOf(open, A::OpenScreen), *screen, "p");
        addAction(events, ID::MousePress, A::SoundOff);
        ZMEvent_sp right = CreateEventTriggerParameter(ID::MousePress);
        right->SetEventValue("true");
        events.GetNode(ZMEventNodeType::Event_Category, ID::MousePress)->GetEvents().append(right);

        ZMEvent& pass = addAction(events, ID::MouseLeave, A::PassValue);
        parameterOf(pass, A::Value).SetEventValue("-1.5e-07");
        ZMEvent& target = parameterOf(pass, A::PassValue);
        target.SetEventSubName("Mouse Leave | Pass Value | Connection");
        linkParameterTo(*item, target, *level, "6;5;0;0;0;0=a~b");
        // A file may hold several links of one parameter; they all come back.
        target.GetLinks().LoadLink(2, 11, ZMLinkType::event_link, tdOUT, dtDINT, true,
                                   target.GetEventSubName(), "", QString());
        ZMEvent& message =
            parameterOf(addAction(events, ID::MouseLeave, A::ShowMessage), A::ShowMessage);
        message.SetEventValue(QString::fromUtf8("Давление <высокое> & \"растёт\""));
    }
};

ptree saved(const ZMEventsContainer& events, const std::string& mode)
{
    ptree node;
    events.Save(node, mode);
    return node;
}

TEST_F(EventsStorageTest, WritesTheProjectFileLayout)
{
    ZMEventsContainer& events = item->m_Events;
    ZMEvent& open = addAction(events, ID::MousePress, A::OpenScreen);
    linkParameterTo(*item, parameterOf(open, A::OpenScreen), *screen, "p");
    addAction(events, ID::MousePress, A::SoundOff);
    ZMEvent_sp right = CreateEventTriggerParameter(ID::MousePress);
    right->SetEventValue("true");
    events.GetNode(ZMEventNodeType::Event_Category, ID::MousePress)->GetEvents().append(right);

    // Only configured triggers are written; event_number counts the trigger's children; only the
    // trigger parameter keeps value and editor; empty parameter values and editors are left out.
    EXPECT_EQ(body(saved(events, "")),
              "<events>"
              "<event title=\"Pressing the Mouse\" event_category=\"1\" event_id=\"1\">"
              "<event title=\"Open Screen\" event_category=\"2\" event_id=\"1\" action=\"3\" "
              "event_number=\"1\">"
              "<parameter title=\"Screen\" subname=\"Screen\" event_category=\"3\" event_id=\"1\" "
              "action=\"3\" editor=\"text\" linkable=\"true\" direction=\"1\" dimension=\"6\">"
              "<link self_id=\"2\" external_id=\"1\" link_type=\"2\" direction=\"1\" "
              "dimension=\"6\" is_event=\"true\" subname=\"Screen\" params=\"p\"/>"
              "</parameter>"
              "<parameter title=\"Title\" subname=\"Title\" event_category=\"3\" event_id=\"1\" "
              "action=\"24\" editor=\"text\" linkable=\"false\" direction=\"1\" dimension=\"6\"/>"
              "</event>"
              "<event title=\"Sound Off\" event_category=\"2\" event_id=\"1\" action=\"13\" "
              "event_number=\"2\">"
              "<parameter title=\"Message\" subname=\"Message\" event_category=\"3\" "
              "event_id=\"1\" action=\"13\" editor=\"text\" linkable=\"false\" direction=\"1\" "
              "dimension=\"6\"/>"
              "</event>"
              "<event title=\"Right Button\" event_category=\"4\" event_id=\"1\" action=\"28\" "
              "event_number=\"3\" value=\"true\" editor=\"bool\"/>"
              "</event>"
              "</events>");

    // With GUIDs: the linkable parameter's own and the far field's; nothing on the others.
    const ptree withGuids = saved(events, "save guid");
    const ptree& action = withGuids.get_child("events.event.event");
    auto it = action.begin();
    while (it->first != "parameter")
        ++it;
    EXPECT_EQ(it->second.get<std::string>("<xmlattr>.guid"),
              parameterOf(open, A::OpenScreen).GetLinks().GetLinkGUID().toStdString());
    EXPECT_EQ(it->second.get<std::string>("link.<xmlattr>.external_guid"),
              screen->m_Links.GetLinkGUID().toStdString());
    ++it;
    EXPECT_FALSE(it->second.get_optional<std::string>("<xmlattr>.guid"));
}

TEST_F(EventsStorageTest, NothingConfiguredWritesNothing)
{
    for (const char* mode : {"", "save guid"}) {
        ptree node;
        ZMEventsContainer(ZMContainerEventsType::Switch).Save(node, mode);
        ZMEventsContainer().Save(node, mode);
        EXPECT_TRUE(node.empty()) << mode;
    }
}

TEST_F(EventsStorageTest, WrittenAndReadBackGivesIdenticalXml)
{
    configure();
    struct Case
    {
        const char* save;
        const char* load;
        bool guidsKept;
        bool sameXml; // false where new GUIDs are written again
    };
    for (const Case& c : {Case{"save guid", "restore guid", true, true}, Case{"", "", false, true},
                          Case{"save guid", "", false, false}}) {
        SCOPED_TRACE(std::string(c.save) + " / " + c.load);
        const std::string xml = toTabbedXml(saved(item->m_Events, c.save));

        ZMEventsContainer loaded(ZMContainerEventsType::Mouse);
        EXPECT_TRUE(loaded.Load(fromXml(xml), c.load));
        if (c.sameXml) {
            EXPECT_EQ(toTabbedXml(saved(loaded, c.save)), xml);
        }

        // Linkable parameters keep their GUIDs only when asked to; the others never do.
        const ZMEvent& before =
            parameterOf(*item->m_Events.GetNode(ZMEventNodeType::Event_Category, ID::MouseLeave)
                             ->GetEvents()
                             .first(),
                        A::PassValue);
        const ZMEvent& after = parameterOf(
            *loaded.GetNode(ZMEventNodeType::Event_Category, ID::MouseLeave)->GetEvents().first(),
            A::PassValue);
        EXPECT_EQ(after.GetLinks().GetLinkGUID() == before.GetLinks().GetLinkGUID(), c.guidsKept);
        EXPECT_EQ(after.GetLinks().GetLinkRecords(), before.GetLinks().GetLinkRecords());
    }
}

TEST_F(EventsStorageTest, DamagedNodesAreSkippedAndUnreadableAttributesTakeDefaults)
{
    ptree file;
    boost::property_tree::read_xml(ZM_TEST_DATA_DIR "/zm_common/events_damaged.xml", file);
    const ptree& element = file.get_child("element");

    // The two readers walk the same way; they differ in the links and GUIDs they take.
    struct Reader
    {
        const char* name;
        std::function<void(ZMEventsContainer&)> read;
        std::string links;
        QString guid;
    };
    const QList<Reader> readers = {
        {"project file",
         [&](ZMEventsContainer& events) { EXPECT_TRUE(events.Load(element, "restore guid")); },
         "10,11", "{00000000-0000-0000-0000-000000000002}"},
        {"events tab", [&](ZMEventsContainer& events) { events.UpdateProperties(element); }, "11",
         "{00000000-0000-0000-0000-000000000003}"},
    };
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        ZMEventsContainer events(ZMContainerEventsType::Mouse);
        addAction(events, ID::MouseLeave, A::ChangeName);
        reader.read(events);

        EXPECT_EQ(describe(events),
                  "T1\n"
                  "  2 1 3 'Open Screen' value='0' editor=''\n"
                  "    P 1 0 'Screen' sub='Screen' value='' editor='' plain 1 6 links=\n"
                  "    P 1 3 'Screen' sub='Press | Open Screen | Screen' value='' editor='' "
                  "linkable 1 6 links=" +
                      reader.links +
                      "\n"
                      "  4 1 28 '' value='0' editor=''\n"
                      "T2\n"
                      "  2 2 13 'Sound Off' value='0' editor=''\n"
                      "T3\n"
                      "T4\n"
                      "T5\n"
                      "  2 5 30 'Change Name' value='' editor=''\n"
                      "    P 5 30 'Message' sub='Message' value='' editor='text' plain 1 6 links=");
        // The trigger keeps its own name, whatever the file calls it.
        EXPECT_EQ(events.GetEvents().first()->GetEventName(), "Pressing the Mouse");

        const ZMEvents_t& parameters = events.GetEvents().first()->GetEvents().first()->GetEvents();
        EXPECT_NE(parameters[0]->GetLinks().GetLinkGUID(),
                  "{00000000-0000-0000-0000-000000000001}");
        EXPECT_EQ(parameters[1]->GetLinks().GetLinkGUID(), reader.guid);
    }
    // Only the events tab's reader replaced the first link by the second, telling its far end.
    EXPECT_EQ(level->m_lRemoveCalls, (QList<LinkEnd::RemoveCall>{{2, "Press | Open Screen | Screen",
                                                                  ZMLinkRemoveCmd::any}}));
}

// A hand edit or a damaged copy: an action, or a parameter's role, direction or dimension, that
// is none of its values loads as the reader's default, as a missing one does, and is told in the
// order stored, naming the element being loaded and its file, the event node, the key, the text
// and the value used, where an action of 99 loaded as it was and did nothing at a click.
TEST_F(EventsStorageTest, AnActionDirectionOrDimensionOutsideItsValuesIsToldWithTheValueUsed)
{
    const ptree stored =
        fromXml("<element><property name=\"id\" value=\"2\"/>"
                "<property name=\"elementname\" title=\"Button\"/>"
                "<events><event title=\"Press\" event_category=\"1\" event_id=\"1\">"
                "<event title=\"Open Screen\" event_category=\"2\" event_id=\"1\" action=\"3\">"
                "<parameter title=\"Screen\" event_category=\"3\" event_id=\"1\" action=\"3\" "
                "direction=\"1\" dimension=\"13\"/>"
                "<parameter title=\"Title\" event_category=\"3\" event_id=\"1\" action=\"15\" "
                "direction=\"2\" dimension=\"14\"/></event>"
                "<event title=\"Odd\" event_category=\"2\" event_id=\"1\" action=\"99\"/>"
                "</event></events></element>")
            .get_child("element");
    QStringList told;
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&told](ZMCoreMessageKind, const QString& text) { told << text; });
    ZMEventsContainer events(ZMContainerEventsType::Mouse);
    {
        const ZMLoadingFile loading(QStringLiteral("/station/p.zm_scada_prj"), &stored);
        events.Load(stored, "");
    }
    ZMCoreIDEServices::instance()->SetMessageHandler({});
    EXPECT_EQ(describe(events).substr(0, describe(events).find("T2")),
              "T1\n"
              "  2 1 3 'Open Screen' value='0' editor=''\n"
              "    P 1 3 'Screen' sub='Screen' value='' editor='' plain 1 13 links=\n"
              "    P 1 0 'Title' sub='Title' value='' editor='' plain 1 6 links=\n"
              "  2 1 0 'Odd' value='0' editor=''\n");
    const QString where =
        QStringLiteral("The element \"Button\" (id 2) in the file \"/station/p.zm_scada_prj\": ");
    const QString mend = QStringLiteral(
        ", which cannot be read as its value; %1 is used. Save the project to keep the value "
        "used, or set it again in the element's properties.");
    EXPECT_EQ(
        told,
        QStringList(
            {where + "the event parameter \"Title\" holds \"2\" as \"direction\"" + mend.arg(1),
             where + "the event parameter \"Title\" holds \"14\" as \"dimension\"" + mend.arg(6),
             where + "the event parameter \"Title\" holds \"15\" as \"action\"" + mend.arg(0),
             where + "the event action \"Odd\" holds \"99\" as \"action\"" + mend.arg(0)}));
}

} // namespace
