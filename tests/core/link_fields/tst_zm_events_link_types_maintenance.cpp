// The maintenance verbs of an events tree, with real link ends in the real registry: the pair
// "save events" / "restore events" around an edit, and the link-field verbs passed to every node.

#include "core/link_fields/zm_events_link_types.h"

#include "tests/core/link_fields/zm_link_test_elements.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <functional>
#include <memory>

using namespace zm_test;

namespace {

using ID = ZMEventID;
using A = ZMEventAction;
using Calls = QList<LinkEnd::RemoveCall>;

// The names recorded for one announced change, in this order.
const QStringList kAnnouncedOnce = {"about", "changed"};

// A button whose "Pressing the Mouse" passes a value to Level and whose "Mouse Enter" calls the
// program Pump.
class EventsMaintenanceTest : public EventsTest
{
protected:
    // The base fixture has to run first, because the button, Level and Pump linked here come from
    // it. The recorder is made last, so whatever the linking announces stays out of its list.
    void SetUp() override
    {
        EventsTest::SetUp();
        pass = &parameterOf(addAction(events(), ID::MousePress, A::PassValue), A::PassValue);
        program = &parameterOf(addAction(events(), ID::MouseEnter, A::CallProgram), A::CallProgram);
        linkParameterTo(*item, *pass, *level, "old");
        linkParameterTo(*item, *program, *pump, "old");
        recorder = std::make_unique<ChangeRecorder>();
    }
    void TearDown() override
    {
        recorder.reset();
        EventsTest::TearDown();
    }

    ZMEventsContainer& events() { return item->m_Events; }
    // Returns the trigger's own list by reference, so clear() on the result edits the live tree.
    // The node is used unchecked, so the button must have the trigger.
    ZMEvents_t& childrenOf(ID trigger)
    {
        return events().GetNode(ZMEventNodeType::Event_Category, trigger)->GetEvents();
    }

    // Both pointers look into the button's tree without owning anything. SetUp sets them again for
    // each fresh button; once an edit has cleared the trigger's children, the matching pointer
    // must not be used.
    ZMEvent* pass = nullptr;
    ZMEvent* program = nullptr;
    std::unique_ptr<ChangeRecorder> recorder;
};

TEST_F(EventsMaintenanceTest, AnEditTakesAwayOnlyTheFarHalvesOfDroppedParameters)
{
    struct Case
    {
        const char* name;
        std::function<void()> edit;
        Calls levelCalls;
        Calls pumpCalls;
        QStringList announced;
    };
    // The 2 is the button's id: a far end is asked to drop the half that belongs to this element
    // and this parameter name.
    const LinkEnd::RemoveCall toPump{2, "Program", ZMLinkRemoveCmd::event};
    const LinkEnd::RemoveCall toLevel{2, "Connection", ZMLinkRemoveCmd::event};
    const QList<Case> cases = {
        {"no edit", [] {}, {}, {}, {}},
        {"rebuilt by the events tab, parameters kept",
         [this] {
             // The description carries the link GUID of each parameter, so after the rebuild
             // "restore events" still finds both of them and leaves Level and Pump alone.
             ptree description;
             events().GetProperties(description);
             events().UpdateProperties(description);
         },
         {},
         {},
         {}},
        {"the action calling the program removed",
         [this] { childrenOf(ID::MouseEnter).clear(); },
         {},
         Calls{toPump},
         kAnnouncedOnce},
        {"every action removed",
         [this] {
             childrenOf(ID::MousePress).clear();
             childrenOf(ID::MouseEnter).clear();
         },
         Calls{toLevel}, Calls{toPump}, kAnnouncedOnce},
        {"the removed parameter's far element is gone",
         [this] {
             ZMEvent& extra =
                 parameterOf(addAction(events(), ID::MouseLeave, A::OpenScreen), A::OpenScreen);
             // Id 99 belongs to no element, so there is nobody to call when this parameter goes,
             // and nothing is announced either.
             extra.GetLinks().AddLink(2, 99, ZMLinkType::event_link, tdOUT, dtDINT, true, "Screen",
                                      "", {}, false);
             // The loop saved before this action existed. Saving again puts the new parameter into
             // the snapshot; without that its removal would go unnoticed and the case would prove
             // nothing.
             ASSERT_TRUE(events().UpdateLink("save events", QVariant()));
             childrenOf(ID::MouseLeave).clear();
         },
         {},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the fresh button.
        TearDown();
        // gtest has already run SetUp and will run TearDown at the end, so tearing down first
        // keeps the calls paired. The edits capture the fixture, not the elements, and so work on
        // the new button.
        SetUp();
        EXPECT_TRUE(events().UpdateLink("save events", QVariant()));
        c.edit();
        EXPECT_TRUE(events().UpdateLink("restore events", QVariant()));
        EXPECT_EQ(level->m_lRemoveCalls, c.levelCalls);
        EXPECT_EQ(pump->m_lRemoveCalls, c.pumpCalls);
        EXPECT_EQ(level->IsLinks(), c.levelCalls.isEmpty());
        EXPECT_EQ(pump->IsLinks(), c.pumpCalls.isEmpty());
        // Two dropped parameters still make one announcement: with every action removed, the list
        // is one pair, not two.
        EXPECT_EQ(recorder->events(), c.announced);
    }
}

TEST_F(EventsMaintenanceTest, SaveEventsGivesASharedGuidANewOneAndKeepsBoth)
{
    // Parameters are told apart by GUID. If both kept the same one, the surviving pass parameter
    // would hide the removal of the other, and Pump would keep its half.
    program->GetLinks().SetLinkGUID(pass->GetLinks().GetLinkGUID());
    const QString shared = pass->GetLinks().GetLinkGUID();
    EXPECT_TRUE(events().UpdateLink("save events", QVariant()));
    EXPECT_EQ(pass->GetLinks().GetLinkGUID(), shared);
    EXPECT_NE(program->GetLinks().GetLinkGUID(), shared);
    EXPECT_FALSE(QUuid(program->GetLinks().GetLinkGUID()).isNull());

    childrenOf(ID::MouseEnter).clear();
    EXPECT_TRUE(events().UpdateLink("restore events", QVariant()));
    EXPECT_TRUE(level->m_lRemoveCalls.isEmpty());
    EXPECT_EQ(pump->m_lRemoveCalls, (Calls{{2, "Program", ZMLinkRemoveCmd::event}}));
}

TEST_F(EventsMaintenanceTest, OtherVerbsReachTheLinkFieldOfEveryNode)
{
    struct Case
    {
        const char* name;
        QVariant verb;
        QVariant argument;
        bool result;
        QString passParams;
        long selfId;
    };
    const QString guid = "{6f1c2a4e-93b0-4d51-8e7a-0c2b9d3f5a17}";
    // These parameters contain the separator "~" themselves, so the text has to be built by
    // JoinLinkVerbArgument. The second row joins by hand and is refused, with "old" left in place.
    const QString tilde = "6;12;3;0;a~b;0=x~y";
    const QList<Case> cases = {
        {"undo of a link configuration", "config_link_undo_redo", JoinLinkVerbArgument(guid, tilde),
         true, tilde, 2},
        {"undo text with a bare separator in the parameters", "config_link_undo_redo",
         guid + "~a~b", false, "old", 2},
        {"undo text without separator", "config_link_undo_redo", guid, false, "old", 2},
        {"new self id", "update self id", 57, true, "old", 57},
        {"unknown verb", "Save Events", QVariant(), false, "old", 2},
        {"invalid verb", QVariant(), QVariant(), false, "old", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the fresh button.
        TearDown();
        SetUp();
        pass->GetLinks().SetLinkGUID(guid);
        EXPECT_EQ(events().UpdateLink(c.verb, c.argument), c.result);
        EXPECT_EQ(pass->GetLinks().GetLinkRecords().first().params, c.passParams);
        // The verb goes to every node, but the GUID in its text picks out the pass parameter, so
        // this one keeps its text.
        EXPECT_EQ(program->GetLinks().GetLinkRecords().first().params, "old");
        EXPECT_EQ(program->GetLinks().GetLinkRecords().first().self_id, c.selfId);
        EXPECT_TRUE(recorder->events().isEmpty());
    }
}

TEST_F(EventsMaintenanceTest, UndoAndPasteVerbsRestoreEventLinks)
{
    // Around an undo: the snapshot of each parameter's field comes back.
    EXPECT_TRUE(events().UpdateLink("save", QVariant()));
    pass->GetLinks().Clear();
    EXPECT_TRUE(events().UpdateLink("restore", QVariant()));
    EXPECT_EQ(pass->GetLinks().GetLinkRecords().size(), 1);

    // After a paste: the far halves are made again, as event links.
    level->ClearLinks();
    pump->ClearLinks();
    EXPECT_TRUE(events().UpdateLink("restore events links", QVariant()));
    ASSERT_EQ(level->m_Links.GetLinkRecords().size(), 1);
    const LinkRecord half = level->m_Links.GetLinkRecords().first();
    // The new half mirrors the parameter's record: it points back to the button, id 2, and is
    // incoming where the parameter's is outgoing.
    EXPECT_EQ(half.external_id, 2);
    EXPECT_EQ(half.link_type, ZMLinkType::event_link);
    EXPECT_TRUE(half.is_event);
    EXPECT_EQ(half.direction, tdIN);
    EXPECT_TRUE(pump->IsLinks());
    // One announcement per field that changed something.
    EXPECT_EQ(recorder->events(), kAnnouncedOnce + kAnnouncedOnce);
}

TEST_F(EventsMaintenanceTest, AContainerWithoutTriggersAnswersOnlyTheEventVerbs)
{
    ZMEventsContainer none;
    // These verbs are answered by the nodes, and a default container has none, so they come back
    // false. The save and restore pair below succeeds even with nothing to do.
    for (const char* verb : {"save", "remove fail", "restore events links", "create clone"})
        EXPECT_FALSE(none.UpdateLink(verb, QVariant())) << verb;
    EXPECT_FALSE(none.UpdateLink("update self id", 5));
    EXPECT_TRUE(none.UpdateLink("save events", QVariant()));
    EXPECT_TRUE(none.UpdateLink("restore events", QVariant()));
    EXPECT_TRUE(recorder->events().isEmpty());
}

} // namespace
