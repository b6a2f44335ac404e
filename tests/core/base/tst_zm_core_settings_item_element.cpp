#include "core/base/zm_core_settings_item_element.h"

#include "tests/core/base/zm_settings_item_test_fixtures.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget_undo_redo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace zm_test;

namespace {

using Element = ZMScreenSettingsGraphicsItemElement<FixtureSettings>;
using ExhaustiveElement = ZMScreenSettingsGraphicsItemElement<ExhaustiveFixtureSettings>;
using LayerResettingElement = ZMScreenSettingsGraphicsItemElement<LayerResettingFixtureSettings>;

std::string caption(const ptree& sheet)
{
    // The walk goes exactly two levels down and stops at the first match. A child without a name
    // attribute reads as "" and is passed over.
    for (const auto& group : sheet)
        for (const auto& row : group.second)
            if (row.second.get("<xmlattr>.name", "") == "caption")
                return row.second.get("<xmlattr>.value", "");
    return "<none>";
}

// The undo stack seam, keeping what the item records.
struct ItemStepRecorder : RecordingUndoStack
{
    // Both trees are held by value, so a step keeps what was recorded even when the test later
    // edits the item or reuses its own trees.
    struct Step
    {
        int index;
        ptree before;
        ptree after;
        ZMUndoScreenItemKind kind;
    };
    // The screen argument is left out of the step; tests identify the item by its index among the
    // screen's children.
    void addItemPropertiesUndo(ZMCoreScreenElement*, int index, const ptree& before,
                               const ptree& after, ZMUndoScreenItemKind kind) override
    {
        m_lSteps.push_back({index, before, after, kind});
    }
    void addItemLinkConfigUndo(ZMCoreScreenElement*, int index, const QString& guid,
                               const QString& oldText, const QString& newText) override
    {
        // The index becomes text so that a whole step can be compared with one string list, such
        // as {"1", "g1", "a", "b"}.
        m_lConfigs << QStringList{QString::number(index), guid, oldText, newText};
    }
    std::vector<Step> m_lSteps;
    QList<QStringList> m_lConfigs;
};

// One screen shown in an editor with one item element of the fixture settings on it, and two
// variables to link to.
class SettingsItemTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        m_pScreen = std::make_unique<ZMCoreScreenElement>(
            nullptr, ZMElementType::Screen, 50, QStringLiteral("S"), false, -1, QString());
        // This neighbour takes index 0, which puts the tested item at index 1. Tests that expect
        // "1" in a recorded step or insert at 1 depend on it.
        m_pScreen->Add(new LayeredItem(m_pScreen.get(), 59, QStringLiteral("Before")));
        m_pItem = addItem(60);
        // The ids 80 and 81 are written out again in records that tests load by hand, so changing
        // them here breaks those lookups.
        m_pVar = std::make_unique<LinkEnd>(nullptr, 80, QStringLiteral("V"));
        m_pVar2 = std::make_unique<LinkEnd>(nullptr, 81, QStringLiteral("W"));
        // The element drops an edit unless the widget shows its screen and has an undo stack, so
        // both must be set before a test edits anything.
        m_Widget.m_pScreen = m_pScreen.get();
        m_Widget.m_pUndoRedo = &m_Recorder;
        // The services object is a singleton that outlives the test, while the sheet is a member
        // of the fixture. TearDown therefore has to take this pointer back.
        ZMCoreIDEServices::instance()->SetPropertiesWidget(&m_Sheet);
    }
    void TearDown() override
    {
        // The elements are destroyed here rather than by the fixture's destructor, so they are
        // gone before the base class tears down, while the graphics item, widget and recorder
        // members still exist.
        m_pVar.reset();
        m_pVar2.reset();
        m_pScreen.reset();
        ZMCoreIDEServices::instance()->SetPropertiesWidget(nullptr);
        CoreTest::TearDown();
    }

    // A new item element at the end of the screen, attached to a graphics item on the widget.
    Element* addItem(long id)
    {
        // The empty std::any means no creation value, so the settings keep their defaults,
        // including the caption "caption".
        auto* item = new Element(m_pScreen.get(), ZMElementType::Screen_Graphics_Item, id,
                                 QStringLiteral("Item"), 10, QString(), std::any());
        m_pScreen->Add(item);
        // This takes the shared graphics item over for the new element. An element added earlier
        // must be attached again before it is edited.
        attach(item);
        return item;
    }
    // Sets all three connections: graphics item to widget, graphics item to element, and element
    // to graphics item. Because it overwrites whatever was there, it also repairs a connection
    // that a test has cut.
    void attach(ZMScreenBaseGraphicsItemElement* item)
    {
        m_Graphics.m_pWidget = &m_Widget;
        m_Graphics.m_pHolder = item;
        item->SetGraphicsElement(&m_Graphics);
    }
    FixtureSettings& settings() { return m_pItem->GetSettings(); }
    ptree sheet() { return m_pItem->GetProperties(QFlags<GetPropertiesFlag>()); }
    // An edit is the whole present sheet with only the caption row changed, so the other rows
    // carry the values the item already has. The hint decides whether it is applied and how it is
    // recorded.
    void edit(const std::string& value, const QVariant& hint = QVariant())
    {
        ptree edited = editedRow(sheet(), "caption", value);
        m_pItem->UpdateProperties(edited, hint);
    }
    // The parameter of an open-screen action under the mouse press trigger.
    ZMEvent& eventParameter()
    {
        // The result refers to a node inside the event tree. Applying a sheet rebuilds those
        // nodes, so the reference must not be used after an edit.
        ZMEvent& action =
            addAction(settings().m_Events, ZMEventID::MousePress, ZMEventAction::OpenScreen);
        return parameterOf(action, ZMEventAction::OpenScreen);
    }

    std::unique_ptr<ZMCoreScreenElement> m_pScreen;
    // Points at the element that edit(), sheet() and settings() work on. The hint test moves it to
    // a fresh element for each case.
    Element* m_pItem = nullptr;
    std::unique_ptr<LinkEnd> m_pVar;
    std::unique_ptr<LinkEnd> m_pVar2;
    FixtureScreenWidget m_Widget;
    PlacedGraphicsItem m_Graphics;
    ItemStepRecorder m_Recorder;
    FakeSheet m_Sheet;
};

// --- Construction and layers.

TEST_F(SettingsItemTest, NewElementHoldsDefaultsOrTheCreationValue)
{
    EXPECT_EQ(settings().m_sCaption, QStringLiteral("caption"));
    EXPECT_EQ(m_pItem->GetSubtype(), 10);
    EXPECT_EQ(m_pItem->GetLayerIndex(), 3);
    m_pItem->ResetLayer();
    EXPECT_EQ(m_pItem->GetLayerIndex(), 0);
    // A second reset must leave the layer at 0, which shows that the call can be repeated without
    // harm.
    m_pItem->ResetLayer();
    EXPECT_EQ(m_pItem->GetLayerIndex(), 0);

    // A creation value holding a QString becomes the caption, in contrast to the empty std::any
    // used by the fixture.
    Element made(nullptr, ZMElementType::Screen_Graphics_Item, 70, QStringLiteral("I"), 10,
                 QString(), std::any(QStringLiteral("from palette")));
    EXPECT_EQ(made.GetSettings().m_sCaption, QStringLiteral("from palette"));

    // A creation value of the wrong kind fails the construction and leaves no element behind.
    EXPECT_THROW(Element(nullptr, ZMElementType::Screen_Graphics_Item, 71, QStringLiteral("J"), 10,
                         QString(), std::any(42)),
                 std::bad_any_cast);
    // The constructor threw, so no destructor runs for the element itself. An entry for id 71 left
    // in the container would refer to an object that was never completed.
    EXPECT_FALSE(ZMCoreIDContainer::instance()->Contains(71));

    // However many elements are made, the registry holds one entry per registered field.
    const std::vector<attributes::Attr> attrs = attributes::GetAttributesArr<FixtureSettings>();
    // Several elements of this settings type exist or have been tried by now, so a registration
    // made per element would give more than three entries. The assertion stops the test before the
    // indexing below could run past the end.
    ASSERT_EQ(attrs.size(), 3u);
    EXPECT_EQ(attrs[0].name, QStringLiteral("Filling | Color"));
    EXPECT_EQ(attrs[2].type, QStringLiteral("ZMLinkString"));
}

TEST_F(SettingsItemTest, DestroyingTheElementLeavesItsGraphicsItemAlone)
{
    {
        // The inner scope ends the element's life while the graphics item lives on in the fixture,
        // so its call list can be read afterwards.
        Element item(nullptr, ZMElementType::Screen_Graphics_Item, 72, QStringLiteral("I"), 10,
                     QString(), std::any());
        item.SetGraphicsElement(&m_Graphics);
    }
    EXPECT_TRUE(m_Graphics.m_lCalls.isEmpty());
}

// --- Storage.

TEST_F(SettingsItemTest, SaveWritesTheBaseKeysFirstAndLoadReadsThemBack)
{
    // The three values differ from the defaults, so a load that skipped one of them would show up
    // in the copy.
    m_pItem->SetLeft(12);
    settings().m_sCaption = QStringLiteral("Pump 1");
    settings().m_Transparency.m_Value = 40;
    ptree node;
    m_pItem->Save(node, std::string());
    const QStringList keys = storedProperties(node);
    ASSERT_FALSE(keys.isEmpty());
    EXPECT_LT(keys.indexOf(QStringLiteral("blocked=0")),
              keys.indexOf(QStringLiteral("caption=Pump 1")));

    Element copy(nullptr, ZMElementType::Screen_Graphics_Item, 73, QStringLiteral("I"), 10,
                 QString(), std::any());
    EXPECT_TRUE(copy.Load(node, std::string()));
    EXPECT_EQ(copy.GetLeft(), 12);
    EXPECT_EQ(copy.GetSettings().m_sCaption, QStringLiteral("Pump 1"));
    EXPECT_EQ(copy.GetSettings().m_Transparency.m_Value, 40);
    ptree again;
    copy.Save(again, std::string());
    // Saving the loaded copy must give the same body as the first save, which also covers the
    // stored keys that the checks above do not name.
    EXPECT_EQ(body(again), body(node));

    // A node without any of the element's keys still loads.
    EXPECT_TRUE(copy.Load(ptree(), std::string()));
}

TEST_F(SettingsItemTest, DeletedAndRecreatedElementGetsItsLinksMirroredAgain)
{
    // One link sits on a field and one on an event parameter, because the two kinds are mirrored
    // by different verbs during the repair.
    linkField(*m_pItem, settings().m_Fill, QStringLiteral("Filling | Color"), *m_pVar);
    linkParameterTo(*m_pItem, eventParameter(), *m_pVar2);
    // The guid is copied now, since the field it belongs to goes away with the element; it is used
    // later to find the same link on the re-created one.
    const QString fillGuid = settings().m_Fill.GetLinkGUID();
    ptree node;
    // The tree has to be stored before RemoveLinks, otherwise it would hold no link records to
    // restore from.
    m_pItem->Save(node, "save guid");

    // Deleting: the element drops its links at both ends and leaves the screen.
    m_pItem->RemoveLinks();
    EXPECT_FALSE(m_pVar->IsLinks());
    EXPECT_FALSE(m_pVar2->IsLinks());
    // From here on the test works through the re-created element; m_pItem is not used again.
    m_pScreen->Remove(m_pItem);

    // Undoing the deletion: re-created from the stored tree, then the repair verbs.
    auto* back = new Element(m_pScreen.get(), ZMElementType::Screen_Graphics_Item, 60,
                             QStringLiteral("Item"), 10, QString(), std::any());
    back->Load(node, "restore guid");
    // Index 1 is the place the item had, behind the neighbour at 0.
    m_pScreen->Insert(1, back);
    // The verbs run after Load because they work from the records it brought back. "restore links"
    // rebuilds the far half of the field link and "restore events links" that of the event link.
    for (const char* verb : {"remove fail", "restore links", "restore events links"})
        back->UpdateLink(QVariant(QString::fromLatin1(verb)), QVariant());

    // Exactly one record proves that the far half was rebuilt once and not doubled. The assertion
    // also guards the first() call that follows.
    ASSERT_EQ(m_pVar->GetLinks().GetLinkRecords().size(), 1);
    EXPECT_EQ(m_pVar->GetLinks().GetLinkRecords().first().external_id, 60);
    ASSERT_EQ(m_pVar2->GetLinks().GetLinkRecords().size(), 1);
    EXPECT_TRUE(m_pVar2->GetLinks().GetLinkRecords().first().is_event);
    // The stored guid must lead to the field of the new element, so a guid noted before the
    // deletion still works after it.
    EXPECT_EQ(back->GetLink(fillGuid), &back->GetSettings().m_Fill);
    // The subname is read from the far end, so the lookup below succeeds only if both halves carry
    // the same one.
    const QString eventSubname = m_pVar2->GetLinks().GetLinkRecords().first().subname;
    ASSERT_NE(back->GetLink(60, 81, eventSubname), nullptr);
    EXPECT_NE(back->GetLink(60, 81, eventSubname), &back->GetSettings().m_Fill);
}

// --- Property editing: one step per edit, chosen by the hint words.

struct HintCase
{
    // Used as the trace text, so that a failure in the loop says which row of the table it belongs
    // to.
    const char* name;
    QVariant hint;
    // True when the edit must reach both the settings and the graphics item's "update" call.
    bool applied;
    // An empty optional means that no step may be recorded, which is different from a step of kind
    // Properties.
    std::optional<ZMUndoScreenItemKind> recorded;
    // True when the undo stack must be cleared exactly once; otherwise it must not be cleared at
    // all.
    bool cleared;
};

TEST_F(SettingsItemTest, HintWordsChooseWhatAnEditApplies_AndWhichStepItRecords)
{
    using K = ZMUndoScreenItemKind;
    // Rows with several known words fix which word wins. Saving a snapshot beats clearing,
    // clearing beats "not use", and among the step kinds adding events beats adding items, then a
    // clone, then deleting events, then deleting items. The words count only inside the set that
    // hintOf builds: the same word in a plain text or a string list still gives an ordinary
    // Properties step.
    const HintCase cases[] = {
        {"no hint", QVariant(), true, K::Properties, false},
        {"a number", QVariant(5), true, K::Properties, false},
        {"a text", QVariant(QStringLiteral("adding_items_undo_redo")), true, K::Properties, false},
        {"a list of texts", QVariant(QStringList{QStringLiteral("not_use_undo_redo")}), true,
         K::Properties, false},
        {"an empty set", hintOf({}), true, K::Properties, false},
        {"snapshot", hintOf({"save_undo_redo"}), false, std::nullopt, false},
        {"snapshot wins", hintOf({"save_undo_redo", "adding_items_undo_redo", "clear_undo_redo"}),
         false, std::nullopt, false},
        {"clear", hintOf({"clear_undo_redo", "adding_items_undo_redo"}), true, std::nullopt, true},
        {"clear over not use", hintOf({"clear_undo_redo", "not_use_undo_redo"}), true, std::nullopt,
         true},
        {"not use", hintOf({"not_use_undo_redo", "deleting_events_undo_redo"}), true, std::nullopt,
         false},
        {"events before items", hintOf({"adding_events_undo_redo", "adding_items_undo_redo"}), true,
         K::AddingEvents, false},
        {"adding items", hintOf({"adding_items_undo_redo", "adding_clone_undo_redo"}), true,
         K::AddingItems, false},
        {"adding a clone", hintOf({"adding_clone_undo_redo", "deleting_events_undo_redo"}), true,
         K::AddingClone, false},
        {"deleting events", hintOf({"deleting_events_undo_redo", "deleting_items_undo_redo"}), true,
         K::DeletingEvents, false},
        {"deleting items", hintOf({"deleting_items_undo_redo"}), true, K::DeletingItems, false},
        {"unknown words only", hintOf({"show_nothing"}), true, K::Properties, false},
    };
    // Each case takes the next id from 100 on, which keeps clear of the fixture's own ids.
    long id = 100;
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh element each time: a snapshot taken by one case must not serve another.
        m_pItem = addItem(id++);
        // The fresh item is the last child, so its index grows with each case. In the first case
        // the children are the neighbour, item 60 and the new one, which gives index 2.
        const int index = m_pScreen->ChildrenCount() - 1;
        // The recorder is emptied by assignment, not replaced by another object, so the pointer
        // held by the widget stays valid.
        m_Recorder = ItemStepRecorder();
        // Calls made while the element was being attached are discarded, so an "update" found
        // below must come from the edit.
        m_Graphics.m_lCalls.clear();
        const ptree before = sheet();
        const ptree edited = editedRow(before, "caption", "edited");
        ptree given = edited;
        m_pItem->UpdateProperties(given, c.hint);

        EXPECT_EQ(settings().m_sCaption == QStringLiteral("edited"), c.applied);
        EXPECT_EQ(m_Graphics.m_lCalls.contains(QStringLiteral("update")), c.applied);
        EXPECT_EQ(m_Recorder.m_iClears, c.cleared ? 1 : 0);
        // Without an expected step the loop moves on here, because the checks below read the first
        // step.
        if (!c.recorded) {
            EXPECT_TRUE(m_Recorder.m_lSteps.empty());
            continue;
        }
        ASSERT_EQ(m_Recorder.m_lSteps.size(), 1u);
        const ItemStepRecorder::Step& step = m_Recorder.m_lSteps.front();
        EXPECT_EQ(step.kind, *c.recorded);
        EXPECT_EQ(step.index, index);
        EXPECT_EQ(body(step.before), body(before));
        // The after-state must match the description that was handed in, compared through a
        // separate copy that the element never received.
        EXPECT_EQ(body(step.after), body(edited));
    }
}

TEST_F(SettingsItemTest, SnapshotFoldsSeveralCommitsIntoOneStep_AndServesEveryRestoreUntilTheNext)
{
    // With this word the edit only takes the snapshot; the value "ignored" never reaches the
    // settings.
    edit("ignored", hintOf({"save_undo_redo"}));
    EXPECT_EQ(settings().m_sCaption, QStringLiteral("caption"));
    // This edit and the next are applied without a step. The restore after them applies "c" and
    // records once, so the step runs from "caption" straight to "c" and neither "a" nor "b"
    // appears in it.
    edit("a", hintOf({"not_use_undo_redo"}));
    edit("b", hintOf({"not_use_undo_redo"}));
    edit("c", hintOf({"restore_undo_redo"}));
    ASSERT_EQ(m_Recorder.m_lSteps.size(), 1u);
    EXPECT_EQ(caption(m_Recorder.m_lSteps[0].before), "caption");
    EXPECT_EQ(caption(m_Recorder.m_lSteps[0].after), "c");

    // The snapshot stays until the next save: a second restore records from it again.
    edit("d", hintOf({"restore_undo_redo"}));
    EXPECT_EQ(settings().m_sCaption, QStringLiteral("d"));
    ASSERT_EQ(m_Recorder.m_lSteps.size(), 2u);
    EXPECT_EQ(caption(m_Recorder.m_lSteps[1].before), "caption");

    // A fresh snapshot starts a new fold from the present state.
    edit("x", hintOf({"save_undo_redo"}));
    edit("e", hintOf({"restore_undo_redo"}));
    ASSERT_EQ(m_Recorder.m_lSteps.size(), 3u);
    // The edit carrying "x" was not applied, so the new snapshot holds "d", the value in force
    // when it was taken.
    EXPECT_EQ(caption(m_Recorder.m_lSteps[2].before), "d");
}

// Before any save the snapshot is empty: a restore applies the edit and records a step whose
// before-state is that empty tree, so undoing it applies no row and the edit stays.
TEST_F(SettingsItemTest, ARestoreBeforeAnySaveRecordsAStepFromAnEmptyTreeWhoseUndoChangesNothing)
{
    edit("c", hintOf({"restore_undo_redo"}));
    EXPECT_EQ(settings().m_sCaption, QStringLiteral("c"));
    ASSERT_EQ(m_Recorder.m_lSteps.size(), 1u);
    const ItemStepRecorder::Step step = m_Recorder.m_lSteps.front();
    EXPECT_EQ(step.kind, ZMUndoScreenItemKind::Properties);
    EXPECT_TRUE(step.before.empty());
    EXPECT_EQ(caption(step.after), "c");

    // The full description is kept so that the check after the undo covers every row and not just
    // the caption.
    const ptree described = sheet();
    ptree before = step.before;
    m_pItem->UndoUpdateProperties(before, QVariant());
    EXPECT_EQ(settings().m_sCaption, QStringLiteral("c"));
    EXPECT_EQ(body(sheet()), body(described));
    // The count is still one because undoing through this call records no step of its own.
    EXPECT_EQ(m_Recorder.m_lSteps.size(), 1u);
}

TEST_F(SettingsItemTest, HintWordsAfterApplying_ClearEventsLinksShowPropertiesAndTidyAClone)
{
    // Applying a description rebuilds the event nodes, so they are looked up by their links.
    ZMEventsContainer& events = settings().m_Events;
    ZMEvent& parameter = eventParameter();
    // The subname is copied because the edit below rebuilds the node that the parameter refers to.
    const QString subname = parameter.GetEventSubName();
    linkParameterTo(*m_pItem, parameter, *m_pVar);
    edit("a", hintOf({"clear_events_links", "show_properties"}));
    EXPECT_FALSE(events.IsLinks());
    EXPECT_TRUE(m_pVar->IsLinks()); // only this end forgets
    // "show_properties" must show the sheet once, and with the caption "a", so the sheet is
    // described after the edit has been applied.
    EXPECT_EQ(m_Sheet.m_iShown, 1);
    EXPECT_EQ(caption(m_Sheet.m_Shown), "a");

    // A clone's event links to elements that no longer exist are dropped, its live ones stay.
    m_pVar->ClearLinks();
    ZMEvent& live = eventParameter();
    linkParameterTo(*m_pItem, live, *m_pVar);
    // A second action under another trigger gives the dead link its own parameter, so dropping it
    // can be told apart from dropping the live one.
    ZMEvent& gone =
        parameterOf(addAction(events, ZMEventID::MouseRelease, ZMEventAction::OpenScreen),
                    ZMEventAction::OpenScreen);
    // The record is loaded on this side only and names id 999, which no element in this test has.
    // It reuses the live link's subname, so only the far id separates the two in the lookups
    // below.
    gone.GetLinks().LoadLink(60, 999, ZMLinkType::event_link, tdOUT, dtDINT, true, subname,
                             QString(), QString());
    ptree replayed = sheet();
    // A replay with the clone word does not tidy, so the link to 999 is still there afterwards.
    // Only the ordinary edit that follows removes it.
    m_pItem->UndoUpdateProperties(replayed, hintOf({"adding_clone_undo_redo"}));
    EXPECT_NE(events.IsLink(60, 999, subname), nullptr);
    edit("b", hintOf({"adding_clone_undo_redo"}));
    EXPECT_EQ(events.IsLink(60, 999, subname), nullptr);
    // The link to 80 stays because the variable with that id still exists. It is looked up through
    // the container, since the node references are stale by now.
    EXPECT_NE(events.IsLink(60, 80, subname), nullptr);
}

TEST_F(SettingsItemTest, ReplayingADescriptionAppliesItAndRecordsNothing)
{
    ptree replayed = editedRow(sheet(), "caption", "replayed");
    // In an ordinary edit the first word would hold the change back and the second would clear the
    // stack. A replay follows neither: the caption changes and the recorder sees nothing.
    m_pItem->UndoUpdateProperties(replayed, hintOf({"save_undo_redo", "clear_undo_redo"}));
    EXPECT_EQ(settings().m_sCaption, QStringLiteral("replayed"));
    EXPECT_TRUE(m_Graphics.m_lCalls.contains(QStringLiteral("update")));
    EXPECT_TRUE(m_Recorder.m_lSteps.empty());
    EXPECT_EQ(m_Recorder.m_iClears, 0);

    // An element whose screen is closed is updated all the same.
    m_pItem->SetGraphicsElement(nullptr);
    replayed = editedRow(sheet(), "caption", "closed");
    m_pItem->UndoUpdateProperties(replayed, QVariant());
    EXPECT_EQ(settings().m_sCaption, QStringLiteral("closed"));
}

TEST_F(SettingsItemTest, ItemNotShownOnAnOpenEditor_EditIsDroppedWithoutStopping)
{
    // A second screen that does not hold the item, for the case where the editor shows something
    // else.
    ZMCoreScreenElement other(nullptr, ZMElementType::Screen, 51, QStringLiteral("T"), false, -1,
                              QString());
    struct Missing
    {
        const char* name;
        std::function<void()> breakIt;
    };
    // Each entry cuts one connection on the way from the element to the undo stack and leaves the
    // others whole, so every one of them is shown to be required.
    const Missing cases[] = {
        {"no graphics item", [this] { m_pItem->SetGraphicsElement(nullptr); }},
        {"no holder", [this] { m_Graphics.m_pHolder = nullptr; }},
        {"no screen widget", [this] { m_Graphics.m_pWidget = nullptr; }},
        {"not on the shown screen", [this, &other] { m_Widget.m_pScreen = &other; }},
        {"no undo stack", [this] { m_Widget.m_pUndoRedo = nullptr; }},
    };
    for (const Missing& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left something cut, so all connections are set again before the next
        // one is broken.
        attach(m_pItem);
        m_Widget.m_pScreen = m_pScreen.get();
        m_Widget.m_pUndoRedo = &m_Recorder;
        c.breakIt();
        edit("edited");
        // A link configuration request must be dropped under the same conditions as an edit, so
        // both are sent in each case.
        m_pItem->UpdateProperties(QVariant(QStringLiteral("config_link_undo_redo")),
                                  QVariant(QStringLiteral("g~a~b")));
        // The caption is unchanged even when only the undo stack is missing, so the conditions are
        // checked before anything is applied.
        EXPECT_EQ(settings().m_sCaption, QStringLiteral("caption"));
        EXPECT_TRUE(m_Recorder.m_lSteps.empty());
        EXPECT_TRUE(m_Recorder.m_lConfigs.isEmpty());
    }
}

// Through the real undo stack: undoing a property edit gives back the values, never the links.
TEST_F(SettingsItemTest, UndoAndRedoOfAnEditRestoreValuesAndKeepTodaysLinks)
{
    // The real stack takes the recorder's place in the widget for this test, so undo and redo run
    // back into the element.
    ZMScreenEditorWidgetUndoRedo stack;
    m_Widget.m_pUndoRedo = &stack;
    linkField(*m_pItem, settings().m_Fill, QStringLiteral("Filling | Color"), *m_pVar);
    // Two rows are changed in one description, which must still make a single step.
    ptree edited = editedRow(editedRow(sheet(), "caption", "edited"), "transparency", "40");
    m_pItem->UpdateProperties(edited, QVariant());
    ASSERT_EQ(stack.undoCount(), 1);

    // A link made after the edit survives its undo and redo.
    linkField(*m_pItem, settings().m_Tooltip, QStringLiteral("Tooltip"), *m_pVar2);

    // The undo brings back the caption and turns the transparency from 40 to 0. The fill link from
    // before the edit and the tooltip link from after it must both remain.
    ASSERT_TRUE(stack.undo());
    EXPECT_EQ(settings().m_sCaption, QStringLiteral("caption"));
    EXPECT_EQ(settings().m_Transparency.m_Value, 0);
    EXPECT_TRUE(settings().m_Tooltip.IsLinks());
    EXPECT_TRUE(settings().m_Fill.IsLinks());
    ASSERT_TRUE(stack.redo());
    EXPECT_EQ(settings().m_sCaption, QStringLiteral("edited"));
    EXPECT_EQ(settings().m_Transparency.m_Value, 40);
    EXPECT_TRUE(settings().m_Tooltip.IsLinks());
    // Undo and redo only move the one step back and forth; replaying it adds no second step.
    EXPECT_EQ(stack.undoCount(), 1);

    // "clear_undo_redo" leaves nothing to undo or redo.
    stack.undo();
    // One undone step is waiting for redo at this point, so the two counts below show that the
    // word empties both directions.
    edit("fresh", hintOf({"clear_undo_redo"}));
    EXPECT_EQ(stack.undoCount(), 0);
    EXPECT_EQ(stack.redoCount(), 0);
}

// --- Link lookup and removal.

TEST_F(SettingsItemTest, LookupsFollowTheWalkOrderThenTheEvents)
{
    EXPECT_EQ(m_pItem->GetLink(60, 80, QString()), nullptr);
    EXPECT_EQ(m_pItem->GetLink(QStringLiteral("{no such guid}")), nullptr);

    // The same record in two fields: the walk order (transparency before fill) decides.
    for (ZMLinkBase* field : {static_cast<ZMLinkBase*>(&settings().m_Fill),
                              static_cast<ZMLinkBase*>(&settings().m_Transparency)})
        field->LoadLink(60, 80, ZMLinkType::property, tdIN, dtDINT, false, QStringLiteral("x"),
                        QString(), QString());
    // The fill got its record first, yet the transparency is returned, so the order of loading
    // plays no part in the choice.
    EXPECT_EQ(m_pItem->GetLink(60, 80, QStringLiteral("x")), &settings().m_Transparency);

    ZMEvent& parameter = eventParameter();
    linkParameterTo(*m_pItem, parameter, *m_pVar2);
    EXPECT_EQ(m_pItem->GetLink(60, 81, parameter.GetEventSubName()), &parameter.GetLinks());
    EXPECT_EQ(m_pItem->GetLink(parameter.GetLinks().GetLinkGUID()), &parameter.GetLinks());
    // A field with no link records can still be found by its guid, whereas the lookup by ids and
    // subname needs a record.
    EXPECT_EQ(m_pItem->GetLink(settings().m_Tooltip.GetLinkGUID()), &settings().m_Tooltip);
    // An event link with the same ids and subname as a field's loses to the field.
    parameter.GetLinks().LoadLink(60, 80, ZMLinkType::event_link, tdOUT, dtDINT, true,
                                  QStringLiteral("x"), QString(), QString());
    EXPECT_EQ(m_pItem->GetLink(60, 80, QStringLiteral("x")), &settings().m_Transparency);
}

TEST_F(SettingsItemTest, RemoveLinkCommandsPickThePlacesTheyName)
{
    // The command is a plain number so that the table can also hold values outside the
    // enumeration. The text in after gives the records left on transparency, fill and event
    // parameter, in that order.
    struct Case
    {
        const char* name;
        int command;
        const char* subname;
        bool exhaustive;
        bool result;
        const char* after;
    };
    // Each case starts from "T1 F1 E1". The plain element stops at the first place that gives up a
    // record, so "any" with an empty subname leaves "T0 F1 E1". The exhaustive one goes on through
    // all the fields, leaving "T0 F0 E1", and turns to the events only when no field had a match.
    const Case cases[] = {
        {"any, every subname: first field only", 0, "", false, true, "T0 F1 E1"},
        {"property, every subname: first field only", 1, "", false, true, "T0 F1 E1"},
        {"event: the events only", 2, "", false, true, "T1 F1 E0"},
        {"any, the fill's subname", 0, "Filling | Color", false, true, "T1 F0 E1"},
        {"any, an event subname: events after the fields", 0, "Event", false, true, "T1 F1 E0"},
        {"property, an event subname: nothing", 1, "Event", false, false, "T1 F1 E1"},
        {"event, a field subname: nothing", 2, "Transparency", false, false, "T1 F1 E1"},
        {"unknown command", 3, "", false, false, "T1 F1 E1"},
        {"negative command", -1, "", false, false, "T1 F1 E1"},
        {"exhaustive: every field, not the events", 0, "", true, true, "T0 F0 E1"},
        {"exhaustive: events when no field had one", 0, "Event", true, true, "T1 F1 E0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the element, so the element is destroyed first and its parent screen is
        // still there at that time.
        ZMCoreScreenElement screen(nullptr, ZMElementType::Screen, 52, QStringLiteral("R"), false,
                                   -1, QString());
        std::unique_ptr<ZMCoreBaseElement> element;
        // The settings are reached through this pointer because the owning pointer below is of the
        // base type, which the two kinds of element share.
        FixtureSettings* s = nullptr;
        if (c.exhaustive) {
            auto* e = new ExhaustiveElement(&screen, ZMElementType::Screen_Graphics_Item, 61,
                                            QStringLiteral("X"), 10, QString(), std::any());
            s = &e->GetSettings();
            element.reset(e);
        } else {
            auto* e = new Element(&screen, ZMElementType::Screen_Graphics_Item, 61,
                                  QStringLiteral("X"), 10, QString(), std::any());
            s = &e->GetSettings();
            element.reset(e);
        }
        // The three records share both ids and differ in their subname, which is what lets a case
        // aim at just one of them.
        s->m_Transparency.LoadLink(61, 80, ZMLinkType::property, tdIN, dtDINT, false,
                                   QStringLiteral("Transparency"), QString(), QString());
        s->m_Fill.LoadLink(61, 80, ZMLinkType::property, tdIN, dtDINT, false,
                           QStringLiteral("Filling | Color"), QString(), QString());
        ZMEvent& action = addAction(s->m_Events, ZMEventID::MousePress, ZMEventAction::OpenScreen);
        ZMEvent& parameter = parameterOf(action, ZMEventAction::OpenScreen);
        parameter.GetLinks().LoadLink(61, 80, ZMLinkType::event_link, tdOUT, dtDINT, true,
                                      QStringLiteral("Event"), QString(), QString());

        EXPECT_EQ(element->RemoveLink(80, QString::fromLatin1(c.subname),
                                      static_cast<ZMLinkRemoveCmd>(c.command)),
                  c.result);
        // The counts of remaining records become one text, so a wrong result shows at once which
        // place lost or kept its record.
        const QString state = QStringLiteral("T%1 F%2 E%3")
                                  .arg(s->m_Transparency.GetLinkRecords().size())
                                  .arg(s->m_Fill.GetLinkRecords().size())
                                  .arg(parameter.GetLinks().GetLinkRecords().size());
        EXPECT_EQ(state, QString::fromLatin1(c.after));
        // The far end asked; it is not asked back.
        EXPECT_EQ(m_pVar->m_iRemoveCalls, 0);
    }
}

TEST_F(SettingsItemTest, RemoveLinksDropsEverythingAndTellsEveryFarEnd)
{
    // With no links at all the call has nothing to remove and reports false.
    EXPECT_FALSE(m_pItem->RemoveLink(80, QString(), ZMLinkRemoveCmd::any));
    m_pItem->RemoveLinks(); // nothing to remove

    linkField(*m_pItem, settings().m_Fill, QStringLiteral("Filling | Color"), *m_pVar);
    linkField(*m_pItem, settings().m_Tooltip, QStringLiteral("Tooltip"), *m_pVar);
    linkParameterTo(*m_pItem, eventParameter(), *m_pVar2);
    m_pItem->RemoveLinks();
    EXPECT_FALSE(settings().m_Fill.IsLinks());
    EXPECT_FALSE(settings().m_Tooltip.IsLinks());
    EXPECT_FALSE(settings().m_Events.IsLinks());
    EXPECT_FALSE(m_pVar->IsLinks());
    EXPECT_FALSE(m_pVar2->IsLinks());
    // Two fields were linked to this variable, and it is told once for each link, not once for
    // each far element.
    EXPECT_EQ(m_pVar->m_iRemoveCalls, 2);
    EXPECT_EQ(m_pVar2->m_iRemoveCalls, 1);
    // With the ordinary settings, removing the links leaves the layer alone; the element below
    // differs in this.
    EXPECT_EQ(m_pItem->GetLayerIndex(), 3);

    // An element that leaves its layer with its links: layer 0, and its events' links go too.
    auto* button =
        new LayerResettingElement(m_pScreen.get(), ZMElementType::Screen_Graphics_Item, 63,
                                  QStringLiteral("Button"), 300, QString(), std::any());
    m_pScreen->Add(button);
    LayerResettingFixtureSettings& s = button->GetSettings();
    linkField(*button, s.m_Tooltip, QStringLiteral("Tooltip"), *m_pVar);
    ZMEvent& parameter =
        parameterOf(addAction(s.m_Events, ZMEventID::MousePress, ZMEventAction::OpenScreen),
                    ZMEventAction::OpenScreen);
    linkParameterTo(*button, parameter, *m_pVar2);
    button->RemoveLinks();
    EXPECT_EQ(button->GetLayerIndex(), 0);
    EXPECT_FALSE(s.m_Tooltip.IsLinks());
    EXPECT_FALSE(s.m_Events.IsLinks());
    EXPECT_FALSE(m_pVar->IsLinks());
    EXPECT_FALSE(m_pVar2->IsLinks());
}

// --- Clearing through the attribute registry.

TEST_F(SettingsItemTest, ClearLinksForgetsThisEndOnly_FieldsKeepValueAndGuid)
{
    // A colour is set explicitly so that the check below can tell a kept value from one that was
    // reset.
    settings().m_Fill.m_Value = QColor(Qt::blue);
    const QString fillGuid = settings().m_Fill.GetLinkGUID();
    linkField(*m_pItem, settings().m_Fill, QStringLiteral("Filling | Color"), *m_pVar);
    // The tooltip gets two records, so the clearing has to empty the whole list and not just its
    // first entry.
    settings().m_Tooltip.LoadLink(60, 80, ZMLinkType::property, tdIN, dtDINT, false,
                                  QStringLiteral("Tooltip"), QString(), QString());
    settings().m_Tooltip.LoadLink(60, 81, ZMLinkType::property, tdIN, dtDINT, false,
                                  QStringLiteral("Tooltip"), QString(), QString());
    ZMEvent& parameter = eventParameter();
    linkParameterTo(*m_pItem, parameter, *m_pVar2);

    m_pItem->ClearLinks();
    EXPECT_FALSE(settings().m_Fill.IsLinks());
    EXPECT_FALSE(settings().m_Tooltip.IsLinks());
    EXPECT_FALSE(parameter.GetLinks().IsLinks());
    EXPECT_EQ(settings().m_Fill.m_Value, QColor(Qt::blue));
    EXPECT_EQ(settings().m_Fill.GetLinkGUID(), fillGuid);
    EXPECT_EQ(settings().m_Fill.getFieldName(), QStringLiteral("Filling | Color"));
    // The lookup by ids and subname needs a record, so it finds nothing now, although the field
    // has kept its name and guid.
    EXPECT_EQ(m_pItem->GetLink(60, 80, QStringLiteral("Filling | Color")), nullptr);
    // The far ends still hold their halves, and nobody is told later either.
    EXPECT_TRUE(m_pVar->IsLinks());
    EXPECT_TRUE(m_pVar2->IsLinks());
    // The records that named the far ends are gone, so this call has nobody to tell and both
    // counters stay at zero.
    m_pItem->RemoveLinks();
    EXPECT_EQ(m_pVar->m_iRemoveCalls + m_pVar2->m_iRemoveCalls, 0);

    m_pItem->ClearLinks(); // nothing left: a no-op
    EXPECT_EQ(settings().m_Fill.m_Value, QColor(Qt::blue));
}

// --- Link restoration.

TEST_F(SettingsItemTest, MaintenanceVerbsReachTheFieldsTheEventsOrBoth)
{
    linkField(*m_pItem, settings().m_Fill, QStringLiteral("Filling | Color"), *m_pVar);
    linkParameterTo(*m_pItem, eventParameter(), *m_pVar2);
    // Sends a verb as text and returns the element's answer, which says whether the request was
    // accepted.
    const auto verb = [this](const char* text, const QVariant& argument = QVariant()) {
        return m_pItem->UpdateLink(QVariant(QString::fromLatin1(text)), argument);
    };

    // The far ends lose their halves; "restore links" mirrors only the fields'.
    m_pVar->ClearLinks();
    // Only the far halves are wiped; the item keeps its own records, and these are what the verbs
    // rebuild the far halves from.
    m_pVar2->ClearLinks();
    EXPECT_TRUE(verb("restore links"));
    EXPECT_EQ(m_pVar->GetLinks().GetLinkRecords().size(), 1);
    EXPECT_FALSE(m_pVar2->IsLinks());
    EXPECT_TRUE(verb("restore events links"));
    EXPECT_EQ(m_pVar2->GetLinks().GetLinkRecords().size(), 1);
    // The events verb leaves the field link alone, so the first variable still has one record and
    // no duplicate.
    EXPECT_EQ(m_pVar->GetLinks().GetLinkRecords().size(), 1);

    // Unknown verbs, letter case included, change nothing and say so.
    EXPECT_FALSE(verb("Restore links"));
    EXPECT_FALSE(m_pItem->UpdateLink(QVariant(), QVariant()));
    EXPECT_FALSE(verb(""));

    // Without an argument there is no id to set, so the request is refused.
    EXPECT_FALSE(verb("update self id"));
    EXPECT_TRUE(verb("update self id", QVariant(QStringLiteral("77"))));
    // The text "77" is read as a number and replaces the item's own id in the field's record; the
    // check below finds the same change in the event link.
    EXPECT_EQ(settings().m_Fill.GetLinkRecords().first().self_id, 77);
    const QString eventSubname = m_pVar2->GetLinks().GetLinkRecords().first().subname;
    EXPECT_NE(settings().m_Events.IsLink(77, 81, eventSubname), nullptr);

    // A configuration for a link the element does not have changes nothing.
    EXPECT_TRUE(verb("config_link_undo_redo", JoinLinkVerbArgument("{other}", "p")));
    // The verb itself is known, so the call above returns true even though no link has that guid.
    // The return value therefore does not tell whether a link was changed.
    EXPECT_TRUE(settings().m_Fill.GetLinkRecords().first().params.isEmpty());
}

TEST_F(SettingsItemTest, SaveAReloadThenRestoreKeepsTheLinksOfTheMoment)
{
    // This older state holds the default caption and no links, so it differs from the present one
    // in both respects.
    ptree older;
    m_pItem->Save(older, std::string());
    linkField(*m_pItem, settings().m_Fill, QStringLiteral("Filling | Color"), *m_pVar);
    settings().m_sCaption = QStringLiteral("newer");

    // This must come before Load, which replaces the links along with the values. The later
    // "restore" brings back the fill link but not the caption, which stays as loaded, "caption"
    // and not "newer".
    m_pItem->UpdateLink(QVariant(QStringLiteral("save")), QVariant());
    m_pItem->Load(older, std::string());
    EXPECT_FALSE(settings().m_Fill.IsLinks());
    m_pItem->UpdateLink(QVariant(QStringLiteral("restore")), QVariant());
    EXPECT_TRUE(settings().m_Fill.IsLinks());
    EXPECT_EQ(settings().m_sCaption, QStringLiteral("caption"));
}

// --- The link-configuration step.

TEST_F(SettingsItemTest, LinkConfigurationRequestsThatAreNotOneAreIgnored)
{
    // The guid is a real one, so the cases built from it are refused because of their form and not
    // because the link is unknown.
    const QString guid = settings().m_Fill.GetLinkGUID();
    const struct
    {
        const char* name;
        QVariant verb;
        QVariant argument;
    } cases[] = {
        {"another verb", QVariant(QStringLiteral("restore links")), QVariant(guid + "~a~b")},
        {"no verb", QVariant(), QVariant(guid + "~a~b")},
        {"verb in other case", QVariant(QStringLiteral("Config_link_undo_redo")),
         QVariant(guid + "~a~b")},
        {"no argument", QVariant(QStringLiteral("config_link_undo_redo")), QVariant()},
        {"argument not a text", QVariant(QStringLiteral("config_link_undo_redo")), hintOf({"x"})},
        {"two parts", QVariant(QStringLiteral("config_link_undo_redo")), QVariant(guid + "~a")},
        {"a separator typed into a text", QVariant(QStringLiteral("config_link_undo_redo")),
         QVariant(guid + "~a~b~c")},
    };
    // The editor is fully connected here, so an empty recorder means the request itself was turned
    // down.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_pItem->UpdateProperties(c.verb, c.argument);
        EXPECT_TRUE(m_Recorder.m_lConfigs.isEmpty());
    }
}

TEST_F(SettingsItemTest, LinkConfigurationStepRoundTripsThroughTheUndoStack)
{
    ZMScreenEditorWidgetUndoRedo stack;
    m_Widget.m_pUndoRedo = &stack;
    // A redo step waiting: a new step empties the redo stack.
    edit("edited");
    stack.undo();
    // Makes sure a redo step really is waiting, otherwise the later check for zero would prove
    // nothing.
    ASSERT_EQ(stack.redoCount(), 1);
    ZMLinkColor& fill = settings().m_Fill;
    // Two records in one field, both already holding "new", let the test see which of them the
    // step touches.
    for (long far : {80L, 81L})
        fill.LoadLink(60, far, ZMLinkType::property, tdIN, dtCOLOR, false,
                      QStringLiteral("Filling | Color"), QStringLiteral("new"), QString());
    settings().m_Tooltip.LoadLink(60, 80, ZMLinkType::property, tdIN, dtSTRING, false,
                                  QStringLiteral("Tooltip"), QStringLiteral("tip"), QString());
    ASSERT_EQ(fill.GetLinkRecords().size(), 2);

    // The texts were in place before this call, so the request only reports a change that has been
    // made: it records a step from "old" to "new" and leaves the record as it is.
    m_pItem->UpdateProperties(QVariant(QStringLiteral("config_link_undo_redo")),
                              QVariant(fill.GetLinkGUID() + "~old~new"));
    // The undone caption edit is gone with the redo stack, so the single step left is the link
    // configuration.
    EXPECT_EQ(stack.undoCount(), 1);
    EXPECT_EQ(stack.redoCount(), 0);
    EXPECT_EQ(fill.GetLinkRecords().at(0).params, QStringLiteral("new"));

    // The edit changed the first record only; the second keeps its text both ways.
    ASSERT_TRUE(stack.undo());
    EXPECT_EQ(fill.GetLinkRecords().at(0).params, QStringLiteral("old"));
    EXPECT_EQ(fill.GetLinkRecords().at(1).params, QStringLiteral("new"));
    EXPECT_EQ(settings().m_Tooltip.GetLinkRecords().at(0).params, QStringLiteral("tip"));
    ASSERT_TRUE(stack.redo());
    EXPECT_EQ(fill.GetLinkRecords().at(0).params, QStringLiteral("new"));
    EXPECT_EQ(fill.GetLinkRecords().at(1).params, QStringLiteral("new"));

    // The link of an event parameter, and an empty old text.
    ZMEvent& parameter = eventParameter();
    linkParameterTo(*m_pItem, parameter, *m_pVar2, QStringLiteral("set"));
    m_pItem->UpdateProperties(QVariant(QStringLiteral("config_link_undo_redo")),
                              QVariant(parameter.GetLinks().GetLinkGUID() + "~~set"));
    ASSERT_TRUE(stack.undo());
    EXPECT_TRUE(parameter.GetLinks().GetLinkRecords().first().params.isEmpty());
    // Only the event's step was undone, so the fill keeps the text that the earlier redo gave it.
    EXPECT_EQ(fill.GetLinkRecords().at(0).params, QStringLiteral("new"));
    ASSERT_TRUE(stack.redo());
    EXPECT_EQ(parameter.GetLinks().GetLinkRecords().first().params, QStringLiteral("set"));
}

TEST_F(SettingsItemTest, LinkConfigurationStepsNameTheirOwnItem)
{
    Element* second = addItem(62);
    // Adding the second item took the shared graphics item away from the first, so it has to be
    // handed back before the first item's request.
    attach(m_pItem);
    m_pItem->UpdateProperties(QVariant(QStringLiteral("config_link_undo_redo")),
                              QVariant(QStringLiteral("g1~a~b")));
    attach(second);
    second->UpdateProperties(QVariant(QStringLiteral("config_link_undo_redo")),
                             QVariant(QStringLiteral("g2~c~d")));
    ASSERT_EQ(m_Recorder.m_lConfigs.size(), 2);
    // The indexes follow from the neighbour at 0: the first item is at 1 and the second at 2.
    EXPECT_EQ(m_Recorder.m_lConfigs[0], (QStringList{"1", "g1", "a", "b"}));
    EXPECT_EQ(m_Recorder.m_lConfigs[1], (QStringList{"2", "g2", "c", "d"}));
}

// The request's texts are read with the escapes of the link verbs: a converter text holding "~"
// or "#tilde#", or an empty one, is recorded as it was typed.
TEST_F(SettingsItemTest, LinkConfigurationRequestsKeepTextsHoldingTheSeparator)
{
    const QString guid = settings().m_Fill.GetLinkGUID();
    // Each pair holds the old and the new text. Joined without escapes, the pair "" and "~~" would
    // put four separators after the guid and read as five parts instead of three.
    const QList<QStringList> cases = {
        {"6;12;3;0;a~b;0=x", "~"},
        {"1=#tilde#", "1=#hash#"},
        {"", "~~"},
        {"k=1", ""},
    };
    for (const QStringList& texts : cases) {
        SCOPED_TRACE(texts.join(" | ").toStdString());
        m_Recorder.m_lConfigs.clear();
        m_pItem->UpdateProperties(QVariant(QStringLiteral("config_link_undo_redo")),
                                  QVariant(JoinLinkVerbArguments({guid, texts[0], texts[1]})));
        // The whole list is compared, so the request must give exactly one step and both texts
        // must come back unchanged.
        EXPECT_EQ(m_Recorder.m_lConfigs, (QList<QStringList>{{"1", guid, texts[0], texts[1]}}));
    }
}

} // namespace
