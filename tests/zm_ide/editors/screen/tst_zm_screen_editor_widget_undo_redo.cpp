/*
 * Checks that edits of a screen and its items can be taken back and repeated through the screen
 * editor's undo stack. A command reaches the stack either directly from a test or through a
 * request to the screen or an item, and the stack then replays it against the screen. Most
 * expectations therefore come in pairs, the state after undo and the state after redo, along with
 * the number of steps recorded. The fixture's screen keeps a plain pointer to the fixture's stack,
 * so the screen is destroyed first. The tests of the stack's limit and of the project's modified
 * mark need no screen and use commands that do nothing but count themselves.
 */
#include "zm_ide/editors/screen/zm_screen_editor_widget_undo_redo.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/link_fields/zm_link_fields.h"
#include "tests/core/base/zm_settings_item_test_fixtures.h"
#include "tests/core/elements/zm_screen_test_support.h"

#include <gtest/gtest.h>

using namespace zm_test;

namespace {

// A screen item that records the link verbs it is given with their arguments.
class LinkRecordingItem : public LayeredItem
{
public:
    using LayeredItem::LayeredItem;
    // Each call becomes one text, the verb and its argument joined by "|", for instance
    // "config_link_undo_redo|{g}~k=2". The base class is not called, so no link is changed.
    bool UpdateLink(QVariant verb, QVariant argument) override
    {
        m_lCalls << verb.toString() + QLatin1Char('|') + argument.toString();
        return true;
    }
    QStringList m_lCalls;
};

class ScreenUndoRedoTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        m_pScreen = std::make_unique<ZMCoreScreenElement>(
            nullptr, ZMElementType::Screen, 50, QStringLiteral("S"), false, -1, QString());
        // Gives items A, B, C and D with the ids 51 to 54 at the indexes 0 to 3, so the untouched
        // screen reads "ABCD" in order().
        for (int i = 0; i < 4; ++i)
            m_pScreen->Add(new LayeredItem(m_pScreen.get(), 51 + i, QString(QChar('A' + i))));
        m_pScreen->setUndoRedo(&m_Stack);
    }
    // Removing the screen's items may empty the property sheet, so the sheet outlives the screen
    // and is unregistered only after it.
    void TearDown() override
    {
        m_pScreen.reset();
        ZMCoreIDEServices::instance()->SetPropertiesWidget(nullptr);
        CoreTest::TearDown();
    }
    // Joins the one-letter names in child order, which turns the stacking order into a text that a
    // test can compare at once.
    QString order() const
    {
        QString names;
        for (const auto& child : std::as_const(*m_pScreen).GetChildren())
            names += child->GetName();
        return names;
    }

    FakeSheet m_Sheet;
    ZMScreenEditorWidgetUndoRedo m_Stack;
    std::unique_ptr<ZMCoreScreenElement> m_pScreen;
};

TEST_F(ScreenUndoRedoTest, StackingOrderCommandsReplayBackAndForth)
{
    ScreenEditors editors;
    FakeScreenEditor* editor = editors.open(*m_pScreen);
    // Bring A and B to the front, one move each, as the z-order command does.
    auto* command = new ZMUndoScreenItemZPosition(m_pScreen.get(), {{0, 3}, {0, 3}});
    // The command is carried out by hand before it is recorded, because addUndo() only stores it.
    // A second run would turn CDAB back into ABCD and fail the check below.
    command->redo();
    m_Stack.addUndo(command);
    EXPECT_EQ(order(), QStringLiteral("CDAB"));
    // Two moves in one command cost a single repaint.
    EXPECT_EQ(editor->m_iRepaints, 1);

    // Takes B from index 3 to index 0, so CDAB becomes BCDA.
    auto* back = new ZMUndoScreenItemZPosition(m_pScreen.get(), {{3, 0}});
    back->redo();
    m_Stack.addUndo(back);
    EXPECT_EQ(order(), QStringLiteral("BCDA"));
    // Nothing has been undone yet, so there is nothing to redo and the order stays as it is.
    EXPECT_FALSE(m_Stack.redo());
    // The moves are taken back in reverse: first B returns to index 3, giving CDAB, then the two
    // moves of the first command are reversed, last one first, through BCDA to ABCD.
    ASSERT_TRUE(m_Stack.undo());
    ASSERT_TRUE(m_Stack.undo());
    EXPECT_EQ(order(), QStringLiteral("ABCD"));
    EXPECT_FALSE(m_Stack.undo());
    ASSERT_TRUE(m_Stack.redo());
    EXPECT_EQ(order(), QStringLiteral("CDAB"));
    ASSERT_TRUE(m_Stack.redo());
    EXPECT_EQ(order(), QStringLiteral("BCDA"));
    EXPECT_EQ(m_Stack.redoCount(), 0);

    // A new step empties the redo stack.
    m_Stack.undo();
    // The command is never run, as only the counts matter here. One step was left after the undo,
    // and this one makes two.
    m_Stack.addUndo(new ZMUndoScreenItemZPosition(m_pScreen.get(), {{1, 2}}));
    EXPECT_EQ(m_Stack.redoCount(), 0);
    EXPECT_EQ(m_Stack.undoCount(), 2);
}

TEST_F(ScreenUndoRedoTest, ScreenPropertyEditIsUndoneAndRedoneThroughTheScreen)
{
    ScreenEditors editors;
    editors.open(*m_pScreen);
    // The sheet is a tree of groups holding rows, with each row's name and value kept as
    // attributes. The loop rewrites the one row it needs and the whole sheet goes back to the
    // screen, which must record a single step for it.
    ptree sheet = m_pScreen->GetProperties(QFlags<GetPropertiesFlag>());
    for (auto& group : sheet)
        for (auto& row : group.second)
            if (row.second.get("<xmlattr>.name", "") == "popup_title")
                row.second.put("<xmlattr>.value", "Pumps");
    m_pScreen->UpdateProperties(sheet, QVariant());
    ASSERT_EQ(m_Stack.undoCount(), 1);
    EXPECT_EQ(m_pScreen->GetSettings().getPopupTitle(), QStringLiteral("Pumps"));
    m_Stack.undo();
    EXPECT_TRUE(m_pScreen->GetSettings().getPopupTitle().isEmpty());
    m_Stack.redo();
    EXPECT_EQ(m_pScreen->GetSettings().getPopupTitle(), QStringLiteral("Pumps"));
    // Replaying records nothing.
    EXPECT_EQ(m_Stack.undoCount(), 1);
}

TEST_F(ScreenUndoRedoTest, LinkConfigurationCommandRewritesTheSingleRecord)
{
    ZMLinkBool* layer4 = m_pScreen->GetSettings().GetLayerField(4);
    layer4->LoadLink(50, 9, ZMLinkType::property, tdIN, dtBOOL, false, QStringLiteral("Layer 4"),
                     QStringLiteral("old"), QString());
    // The argument is the field's GUID, the old text and the new text with "~" between them.
    // Joining them by hand works here because neither text contains a "~".
    m_pScreen->UpdateProperties(QVariant(QStringLiteral("config_link_undo_redo")),
                                QVariant(layer4->GetLinkGUID() + "~old~new"));
    ASSERT_EQ(m_Stack.undoCount(), 1);
    // The screen's own link step has a category of its own, 8, where the same step of an item has
    // 7.
    EXPECT_EQ(m_Stack.lastUndo()->category(), 8);
    m_Stack.undo();
    EXPECT_EQ(layer4->GetLinkRecords().first().params, QStringLiteral("old"));
    m_Stack.redo();
    EXPECT_EQ(layer4->GetLinkRecords().first().params, QStringLiteral("new"));
}

TEST_F(ScreenUndoRedoTest, LayerSwitchIsRecordedAndReplayedBothWays)
{
    ScreenEditors editors;
    FakeScreenEditor* editor = editors.open(*m_pScreen);
    ZMCoreIDEServices::instance()->SetPropertiesWidget(&m_Sheet);
    ZMCore core;
    m_pScreen->setCore(&core);
    int changes = 0;
    // The connection ends with this object. It is declared after the counter, so it is destroyed
    // before it and the lambda can't write to a counter that is gone.
    QObject context;
    QObject::connect(ZMCoreChangeContainer::instance(), &ZMCoreChangeContainer::onChanged, &context,
                     [&changes] { ++changes; });
    const ZMScreenSettings& settings = m_pScreen->GetSettings();

    ASSERT_TRUE(m_pScreen->SwitchLayer(3, true));
    ASSERT_EQ(m_Stack.undoCount(), 1);
    ASSERT_TRUE(m_Stack.undo());
    EXPECT_FALSE(settings.getLayerFlags(3u));
    EXPECT_TRUE(core.IsModified());
    // The counters run from the start of the test, so this and the next two checks cover the
    // switch and its undo together: one refresh of the sheet, one change signal and one repaint in
    // all.
    EXPECT_EQ(m_Sheet.m_iShown, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(editor->m_iRepaints, 1);
    ASSERT_TRUE(m_Stack.redo());
    EXPECT_TRUE(settings.getLayerFlags(3u));
    EXPECT_EQ(editor->m_iRepaints, 2);

    // Switching off is recorded the same way, with the opposite replay.
    ASSERT_TRUE(m_pScreen->SwitchLayer(3, false));
    // The first switch, redone above, is still on the stack below this one.
    ASSERT_EQ(m_Stack.undoCount(), 2);
    m_Stack.undo();
    EXPECT_TRUE(settings.getLayerFlags(3u));
    // The core is a local of this test and the screen lives on until TearDown, so the screen must
    // let go of it here.
    m_pScreen->setCore(nullptr);
}

TEST_F(ScreenUndoRedoTest, LayerSwitchThatChangesNothingRecordsNothing)
{
    // Already off; refused while an item lies on the layer; undo disabled.
    EXPECT_TRUE(m_pScreen->SwitchLayer(5, false));
    // The flag is set on the settings directly, which records no step, so that layer 6 is on when
    // C is put on it and the switch off is refused.
    m_pScreen->GetSettings().setLayerFlags(6, true);
    static_cast<LayeredItem*>(m_pScreen->Get(2))->m_iLayer = 6;
    EXPECT_FALSE(m_pScreen->SwitchLayer(6, false));
    m_pScreen->setDisableUndoRedo(true);
    // With undo disabled the layer is still switched; only the recording is left out.
    EXPECT_TRUE(m_pScreen->SwitchLayer(7, true));
    EXPECT_TRUE(m_pScreen->GetSettings().getLayerFlags(7u));
    EXPECT_EQ(m_Stack.undoCount(), 0);
}

TEST_F(ScreenUndoRedoTest, ItemPropertyCommandsKeepTheLinksTheirChangeNeeds)
{
    ScreenEditors editors;
    FakeScreenEditor* editor = editors.open(*m_pScreen);
    auto* item = static_cast<LayeredItem*>(m_pScreen->Get(1));
    FakeGraphicsItem graphics;
    item->SetGraphicsElement(&graphics);
    const ptree sheet = item->GetProperties(QFlags<GetPropertiesFlag>());
    // Two copies of the item's sheet that differ only in the width, 10 before and 20 after, so the
    // width tells which of them was applied last.
    const ptree before = editedRow(sheet, "width", "10");
    const ptree after = editedRow(sheet, "width", "20");

    // The verbs an item gets during one replay, in order. Every list saves the links before the
    // properties are applied and restores them afterwards; the longer ones also keep or bring back
    // the links of events or of child items.
    const QStringList plain{"save", "restore", "remove fail"};
    const QStringList eventsBack{"save", "restore", "remove fail", "restore events links"};
    const QStringList eventsKept{"save", "save events", "restore", "remove fail", "restore events"};
    const QStringList itemsKept{"save", "save items links", "restore", "remove fail",
                                "restore items links"};
    struct Case
    {
        ZMUndoScreenItemKind kind;
        // Undo and redo have separate lists because they may need different links. Undoing added
        // events has to save those events' links, and redoing has to restore them; for deleted
        // events it is the other way round.
        QStringList undoVerbs;
        QStringList redoVerbs;
        // True only for a plain property edit, after which the editor must select the item again.
        bool selectsAgain;
        int category;
    };
    const QList<Case> cases = {
        {ZMUndoScreenItemKind::Properties, plain, plain, true, 1},
        {ZMUndoScreenItemKind::AddingEvents, eventsKept, eventsBack, false, 2},
        {ZMUndoScreenItemKind::AddingItems, itemsKept, itemsKept, false, 2},
        {ZMUndoScreenItemKind::AddingClone, eventsKept, plain, false, 3},
        {ZMUndoScreenItemKind::DeletingEvents, eventsBack, eventsKept, false, 4},
        {ZMUndoScreenItemKind::DeletingItems, itemsKept, itemsKept, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        // The selections are gathered over all replays, so without this a later case would see the
        // item selected by the first one.
        editor->m_lSelected.clear();
        // Every case ends with its step redone, so the steps pile up and undo() always meets the
        // one just added.
        m_Stack.addItemPropertiesUndo(m_pScreen.get(), 1, before, after, c.kind);
        EXPECT_EQ(m_Stack.lastUndo()->category(), c.category);
        // Verbs sent earlier, while the step was being added or undone, must not mix with those of
        // the replay under test.
        item->m_lVerbs.clear();
        ASSERT_TRUE(m_Stack.undo());
        EXPECT_EQ(item->m_lVerbs, c.undoVerbs);
        EXPECT_DOUBLE_EQ(item->GetWidth(), 10);
        item->m_lVerbs.clear();
        ASSERT_TRUE(m_Stack.redo());
        EXPECT_EQ(item->m_lVerbs, c.redoVerbs);
        EXPECT_DOUBLE_EQ(item->GetWidth(), 20);
        EXPECT_EQ(editor->m_lSelected.contains(item), c.selectsAgain);
    }
    // The graphics item is a local and the element outlives it, so the element must drop its
    // pointer before the test returns.
    item->SetGraphicsElement(nullptr);
}

TEST_F(ScreenUndoRedoTest, ItemLinkConfigurationHandsTheItemGuidAndText)
{
    auto* item = new LinkRecordingItem(m_pScreen.get(), 60, QStringLiteral("L"));
    // The new item comes after A to D and so has index 4, the one the next call names.
    m_pScreen->Add(item);
    // The old text is "k=2" and the new one is empty. Redo therefore hands over "{g}~", with the
    // separator kept, so the receiver can tell an empty text from a missing one.
    m_Stack.addItemLinkConfigUndo(m_pScreen.get(), 4, QStringLiteral("{g}"), QStringLiteral("k=2"),
                                  QString());
    EXPECT_EQ(m_Stack.lastUndo()->category(), 7);
    m_Stack.undo();
    m_Stack.redo();
    EXPECT_EQ(item->m_lCalls,
              (QStringList{"config_link_undo_redo|{g}~k=2", "config_link_undo_redo|{g}~"}));

    // An index that names no item touches nothing.
    item->m_lCalls.clear();
    // The screen now has the indexes 0 to 4, and these two lie just outside either end.
    for (int index : {-1, 5}) {
        m_Stack.addItemLinkConfigUndo(m_pScreen.get(), index, QStringLiteral("{g}"),
                                      QStringLiteral("x"), QStringLiteral("y"));
        m_Stack.undo();
        m_Stack.redo();
    }
    EXPECT_TRUE(item->m_lCalls.isEmpty());
}

} // namespace

namespace {

// Counts the commands that are still alive.
class CountedCommand : public ZMScreenEditorWidgetUndoRedoCommand
{
public:
    // Counts up here and down in the destructor, so the counter shows how many commands the stack
    // has not yet deleted.
    explicit CountedCommand(int& alive) : m_iAlive(alive) { ++m_iAlive; }
    ~CountedCommand() override { --m_iAlive; }
    int category() const override { return 0; }
    void undo() override {}
    void redo() override {}

private:
    int& m_iAlive;
};

TEST(ScreenUndoStackTest, KeepsTheLatestFiveHundredStepsAndReleasesTheOldest)
{
    ZMScreenEditorWidgetUndoRedo stack;
    int alive = 0;
    // Adds 503 commands. The three oldest must be dropped and also deleted, which the count of
    // living commands shows: 500, not 503.
    for (int i = 0; i < ZMScreenEditorWidgetUndoRedo::kMaxUndoSteps + 3; ++i)
        stack.addUndo(new CountedCommand(alive));
    EXPECT_EQ(stack.undoCount(), 500);
    EXPECT_EQ(alive, 500);
    int undone = 0;
    // undo() returns false once the stack is empty, which ends the loop. Undone commands move to
    // the redo list and stay alive there.
    while (stack.undo())
        ++undone;
    EXPECT_EQ(undone, 500);
    EXPECT_EQ(stack.lastUndo(), nullptr);
    EXPECT_EQ(stack.redoCount(), 500);
    stack.addUndo(new CountedCommand(alive)); // a new step drops the redo list
    EXPECT_EQ(stack.redoCount(), 0);
    // The 500 commands waiting for redo were deleted with the list, leaving only the new one.
    EXPECT_EQ(alive, 1);
}

// Whether the project is left to be saved after a run of a hand's moves over the screen's stack:
// P a press (or shortcut) of the window, each change of a hand comes in one; S a save, E a step
// (the project marked, then the step recorded), G a run of three steps recorded as one gesture, T
// the step's change marking the project once more after it was recorded, U undo, R redo, O someone
// else's change.
bool modifiedAfter(const char* run)
{
    ZMCore core;
    core.SetModified(false);
    ZMScreenEditorWidgetUndoRedo stack;
    stack.setCore(&core);
    int alive = 0;
    // The mark comes before the recording, so the stack always receives a command with the project
    // already modified, whether or not that step was the first change. Beware of the argument
    // order: the lambda takes begin, end, group, while setGroup() takes group, begin, end.
    const auto step = [&](bool beginGroup, bool endGroup, bool group) {
        core.SetModified(true);
        auto* command = new CountedCommand(alive);
        command->setGroup(group, beginGroup, endGroup);
        stack.addUndo(command);
    };
    for (const char* c = run; *c; ++c) {
        switch (*c) {
        case 'P':
            stack.beforeInput();
            break;
        // The mark is set on the core alone, with no call to the stack. 'O' does the same to the
        // core as 'T' below; only the press before it, which calls beforeInput(), sets someone
        // else's change apart from the step's own.
        case 'S':
        case 'O':
            core.SetModified(*c == 'O');
            break;
        case 'E':
            step(false, false, false);
            break;
        case 'G':
            // The first step opens the gesture, the second lies inside it and the third closes it,
            // so one undo has to take back all three.
            step(true, false, true);
            step(false, false, true);
            step(false, true, true);
            break;
        case 'T':
            core.SetModified(true);
            break;
        case 'U':
            stack.undo();
            break;
        case 'R':
            stack.redo();
            break;
        }
    }
    return core.IsModified();
}

TEST(ScreenUndoStackTest,
     OnlyAnUndoOrRedoBackToTheSavedScreenWithNothingElseChangedLeavesNothingToSave)
{
    struct Case
    {
        const char* run;
        bool modified;
    };
    // The mark follows the distance from the last save. In "SPEPUPR" the undo returns to the saved
    // screen and the redo leaves it again, so there is something to save. In "PESPUPR" the save
    // comes after the step, so the undo leaves the saved screen and the redo returns to it. In
    // "SOPEPU" the other change was there before the step, and undoing the step can't remove it.
    const Case cases[] = {
        {"SPEPU", false},         {"SPEPUPR", true},
        {"SPGPU", false},                            // a gesture of three steps undone at once
        {"SPGPEPU", true},                           // one undo of two gestures
        {"SPGPEPUPU", false},     {"SPETPU", false}, // the step's own later mark
        {"SPEPOPU", true},                           // someone else's change, in a press of its own
        {"SOPEPU", true},                            // also when it came first
        {"PESPUPR", false},                          // back to a save made after the step
        {"SPEPSPEPUPUPR", false},                    // past the second save and redone back to it
    };
    for (const Case& c : cases)
        EXPECT_EQ(modifiedAfter(c.run), c.modified) << c.run;
}

} // namespace

namespace {

// Converter texts as the property sheet hands them over for a link-configuration step: any text,
// the separator "~" and its escape "#tilde#" included, and empty ones.
const struct
{
    const char* name;
    // What undo has to put back, character for character.
    QString oldText;
    // What the record holds before the undo and again after the redo. "~1=~~" has three separators
    // of its own and must still arrive as one text, and a typed "#tilde#" must not come back as
    // "~".
    QString newText;
} kConverterTexts[] = {
    {"plain texts", "6;5;0;0;0;0=0", "6;5;0;0;0;1=1"},
    {"a separator in the old text", "6;12;3;0;a~b;0=x", "6;5;0;0;0;0=0"},
    {"separators in the new text", "6;5;0;0;0;0=0", "~1=~~"},
    {"the escape as text", "1=#tilde#", "1=#hash#~#"},
    {"empty old text", "", "1=a~b"},
    {"empty new text", "~", ""},
};

TEST_F(ScreenUndoRedoTest, LinkConfigurationStepOfTheScreenKeepsAnyConverterText)
{
    ZMLinkBool* layer4 = m_pScreen->GetSettings().GetLayerField(4);
    for (const auto& c : kConverterTexts) {
        SCOPED_TRACE(c.name);
        // Loading adds a record to those already there, so without clearing, first() would still
        // read the record of the previous case.
        layer4->Clear();
        // Loaded with the new text because the request reports an edit that has already been made
        // to the record.
        layer4->LoadLink(50, 9, ZMLinkType::property, tdIN, dtBOOL, false,
                         QStringLiteral("Layer 4"), c.newText, QString());
        // The stack keeps the steps of earlier cases, so the check is for one more step, not for a
        // fixed count.
        const int steps = m_Stack.undoCount();
        m_pScreen->UpdateProperties(
            QVariant(QStringLiteral("config_link_undo_redo")),
            QVariant(JoinLinkVerbArguments({layer4->GetLinkGUID(), c.oldText, c.newText})));
        ASSERT_EQ(m_Stack.undoCount(), steps + 1);
        ASSERT_TRUE(m_Stack.undo());
        EXPECT_EQ(layer4->GetLinkRecords().first().params, c.oldText);
        ASSERT_TRUE(m_Stack.redo());
        EXPECT_EQ(layer4->GetLinkRecords().first().params, c.newText);
    }
}

// From the item's request through the recorded command and the screen back into the item's field.
TEST_F(ScreenUndoRedoTest, LinkConfigurationStepOfAnItemKeepsAnyConverterText)
{
    using FixtureItem = ZMScreenSettingsGraphicsItemElement<FixtureSettings>;
    auto* item = new FixtureItem(m_pScreen.get(), ZMElementType::Screen_Graphics_Item, 60,
                                 QStringLiteral("Item"), 10, QString(), std::any());
    m_pScreen->Add(item);
    // Builds the chain the item is placed in: the item knows its graphics item, that one knows the
    // widget, and the widget knows the screen and the stack.
    FixtureScreenWidget widget;
    widget.m_pScreen = m_pScreen.get();
    widget.m_pUndoRedo = &m_Stack;
    PlacedGraphicsItem graphics;
    graphics.m_pWidget = &widget;
    graphics.m_pHolder = item;
    item->SetGraphicsElement(&graphics);

    // One reference serves all cases, since clearing empties the field's records and leaves the
    // field itself in place.
    ZMLinkColor& fill = item->GetSettings().m_Fill;
    for (const auto& c : kConverterTexts) {
        SCOPED_TRACE(c.name);
        fill.Clear();
        fill.LoadLink(60, 80, ZMLinkType::property, tdIN, dtCOLOR, false,
                      QStringLiteral("Filling | Color"), c.newText, QString());
        const int steps = m_Stack.undoCount();
        item->UpdateProperties(
            QVariant(QStringLiteral("config_link_undo_redo")),
            QVariant(JoinLinkVerbArguments({fill.GetLinkGUID(), c.oldText, c.newText})));
        ASSERT_EQ(m_Stack.undoCount(), steps + 1);
        ASSERT_TRUE(m_Stack.undo());
        EXPECT_EQ(fill.GetLinkRecords().first().params, c.oldText);
        ASSERT_TRUE(m_Stack.redo());
        EXPECT_EQ(fill.GetLinkRecords().first().params, c.newText);
    }
    // The graphics item and the widget behind it end with this function, while the screen still
    // owns the item.
    item->SetGraphicsElement(nullptr);
}

// A field of an older file may hold two records; the parameter edit changed the first, and undo
// and redo give back exactly the records as they were, on the screen's own field and on an item's.
TEST_F(ScreenUndoRedoTest, LinkConfigurationStepGivesBackTheRecordsAsTheyWere)
{
    using FixtureItem = ZMScreenSettingsGraphicsItemElement<FixtureSettings>;
    auto* item = new FixtureItem(m_pScreen.get(), ZMElementType::Screen_Graphics_Item, 61,
                                 QStringLiteral("Item"), 10, QString(), std::any());
    m_pScreen->Add(item);
    FixtureScreenWidget widget;
    widget.m_pScreen = m_pScreen.get();
    widget.m_pUndoRedo = &m_Stack;
    PlacedGraphicsItem graphics;
    graphics.m_pWidget = &widget;
    graphics.m_pHolder = item;
    item->SetGraphicsElement(&graphics);

    // Collects the texts of all records in order, so that a lost, added or swapped record shows up
    // as well as a wrong text.
    const auto paramsOf = [](ZMLinkBase& field) {
        QStringList texts;
        for (const LinkRecord& record : field.GetLinkRecords())
            texts << record.params;
        return texts;
    };
    ZMLinkBool* layer4 = m_pScreen->GetSettings().GetLayerField(4);
    ZMLinkColor& fill = item->GetSettings().m_Fill;
    const struct
    {
        const char* name;
        ZMLinkBase* field;
        // The element that receives the request: the screen for its own layer field, the item for
        // its fill.
        ZMCoreBaseElement* handler;
    } fields[] = {{"the screen's field", layer4, m_pScreen.get()},
                  {"an item's field", &fill, item}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        f.field->Clear();
        // Only the first record carries the edited text. The second has to come through both
        // replays untouched, and a replay that rebuilt the field from the one text would lose it.
        f.field->LoadLink(50, 9, ZMLinkType::property, tdIN, dtBOOL, false, QStringLiteral("First"),
                          QStringLiteral("new"), QString());
        f.field->LoadLink(50, 10, ZMLinkType::property, tdIN, dtBOOL, false,
                          QStringLiteral("Second"), QStringLiteral("other"), QString());
        const int steps = m_Stack.undoCount();
        f.handler->UpdateProperties(
            QVariant(QStringLiteral("config_link_undo_redo")),
            QVariant(JoinLinkVerbArguments(
                {f.field->GetLinkGUID(), QStringLiteral("old"), QStringLiteral("new")})));
        ASSERT_EQ(m_Stack.undoCount(), steps + 1);
        ASSERT_TRUE(m_Stack.undo());
        // Undo changes "new" to "old" in the first record and leaves "other" where it was.
        EXPECT_EQ(paramsOf(*f.field), (QStringList{"old", "other"}));
        ASSERT_TRUE(m_Stack.redo());
        EXPECT_EQ(paramsOf(*f.field), (QStringList{"new", "other"}));
    }
    item->SetGraphicsElement(nullptr);
}

} // namespace
