// The events tree: triggers per container kind, the action catalogue, the link operations over a
// tree and its tooltips, with real link ends in the real registry.

#include "core/link_fields/zm_events_link_types.h"

#include "tests/core/link_fields/zm_link_test_elements.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QUuid>
#include <QWeakPointer>

#include <memory>

using namespace zm_test;

namespace {

using ID = ZMEventID;
using A = ZMEventAction;

// Lists the top level alone, in stored order, without going down into actions or parameters.
QList<ID> triggerIds(const ZMEventsContainer& events)
{
    QList<ID> ids;
    for (const ZMEvent_sp& trigger : events.GetEvents())
        ids << trigger->GetEventID();
    return ids;
}

// Compares the full trigger list of each kind, so a missing, extra or reordered trigger fails.
// Triggers by themselves are no configuration: a container that has them still answers false to
// IsEvents.
TEST_F(EventsTest, EachKindMakesItsTriggersInOrder)
{
    const QMap<ID, QString> names = {{ID::MousePress, "Pressing the Mouse"},
                                     {ID::MouseRelease, "Releasing the Mouse"},
                                     {ID::MouseDoubleClick, "Double Clicking the Mouse"},
                                     {ID::MouseEnter, "Mouse Enter"},
                                     {ID::MouseLeave, "Mouse Leave"},
                                     {ID::SwitchOn, "Switch On"},
                                     {ID::SwitchOff, "Switch Off"},
                                     {ID::Timeout, "Timeout"},
                                     {ID::ChangePosition, "Change Position"}};
    const QList<ID> mouse = {ID::MousePress, ID::MouseRelease, ID::MouseDoubleClick, ID::MouseEnter,
                             ID::MouseLeave};
    // Kinds are plain integers so that 5 and -1 can be tried as well, and both must give an empty
    // container. Kind 1 puts its two switch triggers before the five mouse triggers, seven in all,
    // while kind 3 goes without enter and leave.
    const QList<std::pair<int, QList<ID>>> cases = {
        {0, mouse},
        {1, QList<ID>{ID::SwitchOn, ID::SwitchOff} + mouse},
        {2, {ID::Timeout}},
        {3, {ID::MousePress, ID::MouseRelease, ID::MouseDoubleClick}},
        {4, QList<ID>{ID::ChangePosition} + mouse},
        {5, {}},
        {-1, {}},
    };
    for (const auto& [kind, ids] : cases) {
        SCOPED_TRACE(kind);
        ZMEventsContainer events(static_cast<ZMContainerEventsType>(kind));
        EXPECT_EQ(triggerIds(events), ids);
        EXPECT_FALSE(events.IsEvents());
        for (const ZMEvent_sp& trigger : events.GetEvents()) {
            EXPECT_EQ(trigger->GetEventName(), names.value(trigger->GetEventID()));
            EXPECT_EQ(trigger->GetEventSubName(), trigger->GetEventName());
            EXPECT_EQ(trigger->GetEventNodeType(), ZMEventNodeType::Event_Category);
            EXPECT_TRUE(trigger->GetEventValue().isEmpty());
            EXPECT_TRUE(trigger->GetEventEditor().isEmpty());
            EXPECT_FALSE(trigger->IsLinkable());
            EXPECT_EQ(trigger->GetEventDirection(), tdOUT);
            EXPECT_EQ(trigger->GetEventDimension(), dtDINT);
            EXPECT_EQ(trigger->GetEventAction(), A::Undefined);
            // GetNode has to return the very node held in the tree and not a copy, because other
            // tests change the tree through that pointer.
            EXPECT_EQ(events.GetNode(ZMEventNodeType::Event_Category, trigger->GetEventID()),
                      trigger.data());
        }
    }

    // With no triggers at all, the queries must still answer: false for the links, null for the
    // node.
    ZMEventsContainer none(static_cast<ZMContainerEventsType>(5));
    EXPECT_FALSE(none.IsLinks());
    EXPECT_FALSE(none.RemoveLinks());
    EXPECT_EQ(none.GetNode(ZMEventNodeType::Event_Category, ID::MousePress), nullptr);
    ZMEventsContainer mouseEvents(ZMContainerEventsType::Mouse);
    EXPECT_EQ(mouseEvents.GetNode(ZMEventNodeType::Event_Category, ID::ChangePosition), nullptr);
    // Node type and ID must both match. MousePress is present in this container, but as an
    // Event_Category, so asking for it as an Event finds nothing.
    EXPECT_EQ(mouseEvents.GetNode(ZMEventNodeType::Event, ID::MousePress), nullptr);
}

// Separates two questions: IsEvents turns true as soon as something hangs below a trigger, while
// IsLinks needs an actual link.
TEST_F(EventsTest, AnActionOrATriggerParameterAloneCountsAsConfigured)
{
    for (const bool withAction : {true, false}) {
        SCOPED_TRACE(withAction);
        ZMEventsContainer events(ZMContainerEventsType::Switch);
        ZMEvent* trigger = events.GetNode(ZMEventNodeType::Event_Category, ID::MouseLeave);
        // GetEvents gives access to the live child list, so the append changes the container
        // itself. The container is built anew in each pass, so the action and the trigger
        // parameter are tested alone.
        trigger->GetEvents().append(withAction ? CreateEventAction(ID::MouseLeave, A::SoundOff)
                                               : CreateEventTriggerParameter(ID::MouseLeave));
        EXPECT_TRUE(events.IsEvents());
        EXPECT_FALSE(events.IsLinks());
    }
}

// Checks that the list of offered actions and the factory agree: whatever GetEventActions names
// for a trigger can be created there, and any other action tried yields null.
TEST_F(EventsTest, TheCatalogueOffersPerTriggerTheActionsValidThere)
{
    const QList<A> common = {A::PassValue,   A::CallProgram, A::OpenScreen, A::CloseScreen,
                             A::ScreenLayer, A::ShowMessage, A::ChangeUser, A::ChangePassword,
                             A::ExitProgram, A::SoundOn,     A::SoundOff,   A::ChangeName};
    // Timeout and ChangePosition have short lists of their own, while a mouse and a switch trigger
    // share the common one. An undefined trigger offers nothing.
    const QList<std::pair<ID, QList<A>>> cases = {
        {ID::Timeout, {A::PassValue, A::CallProgram, A::Counter}},
        {ID::ChangePosition, {A::ChangePosition}},
        {ID::MousePress, common},
        {ID::SwitchOff, common},
        {ID::Undefined, {}},
    };
    // Adds to the common actions those bound to one trigger and values that must be refused. Value
    // is the role of a parameter and not an action, and 14 is tried as a bare number. That makes
    // 17 candidates, so for Timeout 3 create a node and 14 give null.
    const QList<A> everyAction = common + QList<A>{A::Counter, A::ChangePosition, A::Undefined,
                                                   A::Value, static_cast<A>(14)};
    for (const auto& [trigger, actions] : cases) {
        SCOPED_TRACE(static_cast<int>(trigger));
        EXPECT_EQ(GetEventActions(trigger), actions);
        for (A action : everyAction) {
            const ZMEvent_sp node = CreateEventAction(trigger, action);
            // The comparison fails both when an offered action cannot be made and when one that is
            // not offered can. Being an ASSERT, it ends the test before a null node could be used.
            ASSERT_EQ(node.isNull(), !actions.contains(action)) << static_cast<int>(action);
            if (node.isNull())
                continue;
            // What the runtime relies on: the target is the one linkable parameter, found by the
            // action's own value; every node belongs to the trigger and links out as DINT.
            EXPECT_EQ(node->GetEventNodeType(), ZMEventNodeType::Event);
            EXPECT_EQ(node->GetEventAction(), action);
            EXPECT_TRUE(node->GetEventValue().isEmpty());
            EXPECT_TRUE(node->GetEventEditor().isEmpty());
            // An action always brings parameters with it, even one that has no link target.
            EXPECT_FALSE(node->GetEvents().isEmpty());
            int linkable = 0;
            for (const ZMEvent_sp& p : node->GetEvents()) {
                EXPECT_EQ(p->GetEventNodeType(), ZMEventNodeType::Parameter);
                EXPECT_EQ(p->GetEventID(), trigger);
                EXPECT_EQ(p->GetEventDirection(), tdOUT);
                EXPECT_EQ(p->GetEventDimension(), dtDINT);
                if (p->IsLinkable()) {
                    ++linkable;
                    EXPECT_EQ(p->GetEventAction(), action);
                }
            }
            // The bound is at most one and not exactly one, because some actions have no target:
            // the parameters of ExitProgram are both unlinkable.
            EXPECT_LE(linkable, 1);
        }
    }
}

// Pins the exact parameters, since their order, default values and editor names are all part of
// the expectation.
TEST_F(EventsTest, PassValueAndExitProgramAreMadeWithTheirParametersInOrder)
{
    // The expected state of one parameter; the values are text even for numbers and flags, because
    // that is how a node stores them.
    struct Row
    {
        QString title;
        A role;
        QString value;
        QString editor;
        bool linkable;
    };
    // In PassValue the third row carries the action's own value and is the linkable one. In
    // ExitProgram the message carries the action's own value too, yet is not linkable, so the role
    // alone does not tell whether a parameter can be linked.
    const QList<std::pair<A, QList<Row>>> cases = {
        {A::PassValue,
         {{"Pass Type", A::PassType, "0", "pass_type", false},
          {"Value", A::Value, "0", "lreal", false},
          {"Connection", A::PassValue, "", "text", true},
          {"Message Log", A::MessageLog, "true", "bool", false}}},
        {A::ExitProgram,
         {{"Message", A::ExitProgram, "Close the program?", "text", false},
          {"Question", A::Question, "true", "bool", false}}},
    };
    for (const auto& [action, rows] : cases) {
        const ZMEvent_sp node = CreateEventAction(ID::MouseRelease, action);
        // The sizes must agree before the loop, which indexes both lists with the same i.
        ASSERT_EQ(node->GetEvents().size(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            const ZMEvent& p = *node->GetEvents().at(i);
            EXPECT_EQ(p.GetEventName(), rows[i].title);
            EXPECT_EQ(p.GetEventAction(), rows[i].role);
            EXPECT_EQ(p.GetEventValue(), rows[i].value);
            EXPECT_EQ(p.GetEventEditor(), rows[i].editor);
            EXPECT_EQ(p.IsLinkable(), rows[i].linkable);
        }
    }

    // A trigger parameter hangs directly below a trigger, beside the actions, and has the node
    // type Event_Parameter to be told apart from the parameters of an action.
    const ZMEvent_sp right = CreateEventTriggerParameter(ID::MouseDoubleClick);
    EXPECT_EQ(right->GetEventNodeType(), ZMEventNodeType::Event_Parameter);
    EXPECT_EQ(right->GetEventName(), "Right Button");
    EXPECT_EQ(right->GetEventAction(), A::RightButton);
    EXPECT_EQ(right->GetEventValue(), "false");
    EXPECT_EQ(right->GetEventEditor(), "bool");
    EXPECT_TRUE(right->GetEvents().isEmpty());
}

// Two actions of the same kind below one trigger make the search order visible; a third below a
// later trigger shows that the walk goes on past the first.
TEST_F(EventsTest, FieldsAreFoundByGuidAndByLinkInPreOrder)
{
    ZMEventsContainer& events = item->m_Events;
    ZMEvent& first = parameterOf(addAction(events, ID::MouseEnter, A::PassValue), A::PassValue);
    ZMEvent& second = parameterOf(addAction(events, ID::MouseEnter, A::PassValue), A::PassValue);
    ZMEvent& later = parameterOf(addAction(events, ID::MouseLeave, A::CallProgram), A::CallProgram);
    linkParameterTo(*item, first, *level);
    linkParameterTo(*item, second, *level);
    linkParameterTo(*item, later, *pump);

    // The addresses are compared, so the lookup must return the field inside the node, where a
    // change takes effect.
    EXPECT_EQ(events.IsGUID(second.GetLinks().GetLinkGUID()), &second.GetLinks());
    // Every node has a field of its own, triggers and actions included.
    ZMEvent* trigger = events.GetNode(ZMEventNodeType::Event_Category, ID::MouseEnter);
    EXPECT_EQ(events.IsGUID(trigger->GetLinks().GetLinkGUID()), &trigger->GetLinks());
    EXPECT_EQ(events.IsGUID(QUuid::createUuid().toString()), nullptr);
    // The GUID is compared case-sensitively, so the same one in capitals is unknown.
    EXPECT_EQ(events.IsGUID(later.GetLinks().GetLinkGUID().toUpper()), nullptr);
    // The element offers them to link maintenance after its typed fields.
    EXPECT_EQ(item->GetLink(later.GetLinks().GetLinkGUID()), &later.GetLinks());

    const QString subname = first.GetEventSubName();
    // The item has ID 2, level 10 and pump 11. Two parameters lead from 2 to 10, and the one added
    // first is the expected answer.
    EXPECT_EQ(events.IsLink(2, 10, subname), &first.GetLinks());
    EXPECT_EQ(events.IsLink(2, 11, later.GetEventSubName()), &later.GetLinks());
    // The order of the IDs matters: own element first, far end second. Swapped, they match
    // nothing.
    EXPECT_EQ(events.IsLink(10, 2, subname), nullptr);
    EXPECT_EQ(ZMEventsContainer().IsLink(2, 10, subname), nullptr);
}

// Copying a container copies handles to the nodes and not the nodes themselves, so a change
// through one copy shows in the other. The nodes live until the last container holding them lets
// go.
TEST_F(EventsTest, CopiesShareTheNodesAndAResetReleasesThem)
{
    ZMEventsContainer& events = item->m_Events;
    ZMEvent& target = parameterOf(addAction(events, ID::MousePress, A::OpenScreen), A::OpenScreen);
    linkParameterTo(*item, target, *screen);

    ZMEventsContainer copy = events;
    // Clearing works on the shared nodes, so the original loses its link too. The screen keeps its
    // record, because ClearLinks, unlike RemoveLinks, does not notify the other end.
    copy.ClearLinks();
    EXPECT_FALSE(events.IsLinks());
    EXPECT_EQ(screen->m_Links.GetLinkRecords().size(), 1) << "clearing does not tell far ends";

    // A weak pointer watches the node without keeping it alive; a strong one here would hide the
    // release.
    const QWeakPointer<ZMEvent> trigger = events.GetEvents().first();
    events = ZMEventsContainer(ZMContainerEventsType::Mouse);
    EXPECT_FALSE(trigger.isNull()) << "the copy still holds it";
    // The original was replaced above, so this drops the last owner, and the weak pointer must
    // turn null at once.
    copy = ZMEventsContainer();
    EXPECT_TRUE(trigger.isNull());
}

// Goes through removal from three sides: all links through the container, one far end being
// destroyed, and one link taken out by the ID of its far end.
TEST_F(EventsTest, RemovingLinksTellsTheFarEndsOfEveryLinkedNode)
{
    ZMEventsContainer& events = item->m_Events;
    ZMEvent& a = parameterOf(addAction(events, ID::MousePress, A::PassValue), A::PassValue);
    ZMEvent& b = parameterOf(addAction(events, ID::MouseLeave, A::CallProgram), A::CallProgram);
    linkParameterTo(*item, a, *level);
    linkParameterTo(*item, b, *pump);

    EXPECT_TRUE(events.RemoveLinks());
    EXPECT_FALSE(events.IsLinks());
    EXPECT_FALSE(level->IsLinks());
    EXPECT_FALSE(pump->IsLinks());
    // The whole list is compared, so level must be told exactly once, with the item's ID and the
    // parameter's sub name to find its half by.
    EXPECT_EQ(level->m_lRemoveCalls,
              (QList<LinkEnd::RemoveCall>{{2, a.GetEventSubName(), ZMLinkRemoveCmd::any}}));
    EXPECT_FALSE(events.RemoveLinks()) << "nothing left to tell";

    // A far end that goes away takes its half out of the events through the element.
    linkParameterTo(*item, a, *level);
    // Both links are made again, so that the loss of one far end can be seen to leave the other
    // link alone.
    linkParameterTo(*item, b, *pump);
    // Destroying pump must clear b without any call on the container, while a keeps its link to
    // level.
    pump.reset();
    EXPECT_FALSE(b.GetLinks().IsLinks());
    EXPECT_TRUE(a.GetLinks().IsLinks());
    // Only the ID of the far end is given, with no sub name, and this is enough to remove the
    // link. The second call returns false, since nothing to 10 is left.
    EXPECT_TRUE(events.RemoveLink(10, QString()));
    EXPECT_FALSE(events.IsLinks());
    EXPECT_FALSE(events.RemoveLink(10, QString()));
}

// Sets UpdateLink, which merges another field into the node and ends with one link, against
// SetLink, which replaces the field.
TEST_F(EventsTest, TakingOverAFieldKeepsOnlyItsLastDifferentLink)
{
    ZMEvent node("Connection", ZMEventNodeType::Parameter, ID::MousePress, QString(), "text", true,
                 tdOUT, dtDINT, A::PassValue);
    // Multiple mode lets the source hold two links at once, one to 10 and one to 11.
    ZMLinkBase source(ZMLinkBase::multiple);
    source.AddLink(2, 10, ZMLinkType::event_link, tdOUT, dtDINT, true, "Connection", "a", "{x}",
                   false);
    // Gives level the matching half of the link to 10, with the direction mirrored. Without it the
    // later check that level was told of the replacement would pass for no reason.
    level->AddLink(2, ZMLinkType::event_link, tdIN, dtDINT, true, "Connection", "a", false);
    source.AddLink(2, 11, ZMLinkType::event_link, tdOUT, dtDINT, true, "Connection", "b", "{y}",
                   false);

    // Takes over both source links in turn: 10 comes first and is then replaced by 11, so one
    // record remains. The node also adopts the GUID of the source.
    node.UpdateLink(source);
    EXPECT_EQ(node.GetLinks().GetLinkGUID(), source.GetLinkGUID());
    ASSERT_EQ(node.GetLinks().GetLinkRecords().size(), 1);
    const LinkRecord kept = node.GetLinks().GetLinkRecords().first();
    EXPECT_EQ(kept.external_id, 11);
    EXPECT_TRUE(kept.external_guid.isEmpty());
    EXPECT_FALSE(level->IsLinks()) << "the replaced link's far end dropped its half";

    ZMLinkBase same(ZMLinkBase::single);
    same.AddLink(2, 11, ZMLinkType::event_link, tdOUT, dtDINT, true, "Connection", "b", {}, false);
    // The link to 11 is already there, so taking it over again neither adds a second record nor
    // leaves the node empty.
    node.UpdateLink(same);
    EXPECT_EQ(node.GetLinks().GetLinkRecords().size(), 1);

    // SetLink, by contrast, takes the field whole: mode, every record and the GUID.
    node.SetLink(source);
    // Now both records, to 10 and to 11, are in the node, and the mode has changed along with
    // them.
    EXPECT_EQ(node.GetLinks().GetLinkRecords(), source.GetLinkRecords());
    EXPECT_EQ(node.GetLinks().GetAddLinkMode(), ZMLinkBase::multiple);
}

// Builds a tree with two linked parameters among unlinked nodes and checks how many lines come
// out, in which order and with what text.
TEST_F(EventsTest, TooltipListsOneLinePerLinkedParameterWithoutCaptions)
{
    ZMEventsContainer& events = item->m_Events;
    ZMEvent& value = parameterOf(addAction(events, ID::MousePress, A::PassValue), A::PassValue);
    // Sets the full path as sub name, because the tooltip shows the sub name and not the short
    // title "Connection".
    value.SetEventSubName("Pressing the Mouse | Pass Value | Connection");
    // This action and the trigger parameter added below have no links, so neither may add a line.
    // Together with the two linked parameters this gives exactly 2 lines.
    addAction(events, ID::MousePress, A::ShowMessage);
    ZMEvent& program =
        parameterOf(addAction(events, ID::MouseEnter, A::CallProgram), A::CallProgram);
    events.GetNode(ZMEventNodeType::Event_Category, ID::MouseEnter)
        ->GetEvents()
        .append(CreateEventTriggerParameter(ID::MouseEnter));
    linkParameterTo(*item, value, *level);
    // A link that comes in is no outgoing link: its line is left empty, but it is there.
    program.GetLinks().AddLink(2, 11, ZMLinkType::event_link, tdIN, dtDINT, true, "Program", "", {},
                               false);

    QStringList lines;
    events.GetLinksToolTip(lines);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("  <p ")) << lines[0].toStdString();
    EXPECT_TRUE(
        lines[0].contains("Screen 1 | Button | Pressing the Mouse | Pass Value | Connection"));
    // The line is rich text, so the arrow has to arrive with its > escaped.
    EXPECT_TRUE(lines[0].contains(" ==&gt; "));
    EXPECT_TRUE(lines[0].contains(">Level<"));
    EXPECT_FALSE(lines[0].contains("communications:"));
    // Just the two-space indent that also begins the first line, with no link text after it.
    EXPECT_EQ(lines[1], "  ");

    // The function appends to the caller's list. With no links it adds nothing, and what was
    // already in the list stays.
    lines = QStringList{"kept"};
    ZMEventsContainer(ZMContainerEventsType::Mouse).GetLinksToolTip(lines);
    EXPECT_EQ(lines, QStringList{"kept"});
}

} // namespace
