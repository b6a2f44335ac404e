/*
 * Exercises a screen element on its own and as part of a project: the start-screen mark, layers,
 * links, property edits, undo steps and a round trip through a real project file. Most tests build
 * a small screen with three items and drive it directly, while fake editors, undo stacks, graphics
 * items and property sheets record what the screen asks of them. Those helpers are locals that the
 * screen or a shared service refers to by pointer, so several tests detach them before they go out
 * of scope. Project tests instead destroy the first core and release the shared singletons before
 * opening the file again.
 */
#include "core/elements/zm_core_screen_element.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_screen_element_variable.h"
#include "tests/core/elements/zm_screen_test_support.h"
#include "tests/core/zm_project_test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace zm_test;

namespace {

// Elements from newScreen are not yet children of the parent passed in: the caller either adds
// them to it or owns them. Screens from screenWithItems are built directly instead of by the
// factory, which gives them fixed ids that the link tests can name.
class ScreenElementTest : public CoreTest
{
protected:
    static ZMCoreScreenElement* newScreen(ZMCoreBaseElement* parent, int subtype)
    {
        return dynamic_cast<ZMCoreScreenElement*>(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            parent, ZMElementType::Screen, subtype, QString()));
    }
    // Screen 50 with the items P (51), Q (52) and R (53) in this order.
    std::unique_ptr<ZMCoreScreenElement> screenWithItems()
    {
        auto screen = std::make_unique<ZMCoreScreenElement>(
            nullptr, ZMElementType::Screen, 50, QStringLiteral("S"), false, -1, QString());
        for (int i = 0; i < 3; ++i)
            screen->Add(new LayeredItem(screen.get(), 51 + i, QString(QChar('P' + i)), 0));
        return screen;
    }
    // Joins the child names in list order, so a fresh screen reads PQR and a z-order change is
    // visible as a changed string.
    static QString order(ZMCoreScreenElement& screen)
    {
        QString names;
        for (const auto& child : std::as_const(screen).GetChildren())
            names += child->GetName();
        return names;
    }
};

// The third screen has subtype 0 too but is made by the call that takes an existing id and name,
// as for a loaded element. It must not be marked, so the subtype alone does not decide; the screen
// also has to be new.
TEST_F(ScreenElementTest, OnlyANewScreenWithSubtypeZeroIsTheStartScreen)
{
    std::unique_ptr<ZMCoreScreenElement> first(newScreen(nullptr, 0));
    std::unique_ptr<ZMCoreScreenElement> fourth(newScreen(nullptr, 3));
    std::unique_ptr<ZMCoreBaseElement> loaded(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        nullptr, ZMElementType::Screen, 90, QStringLiteral("L"), 0, QString(), false));
    ASSERT_TRUE(first && fourth);
    EXPECT_TRUE(first->GetSettings().getSetAsStart());
    EXPECT_FALSE(fourth->GetSettings().getSetAsStart());
    auto* loadedScreen = dynamic_cast<ZMCoreScreenElement*>(loaded.get());
    ASSERT_NE(loadedScreen, nullptr);
    EXPECT_FALSE(loadedScreen->GetSettings().getSetAsStart());
}

// Screen b sits one level deeper, inside a screen group, so clearing has to search the whole
// subtree and not just the siblings of c.
TEST_F(ScreenElementTest, MarkingAStartScreenClearsEveryOtherOneBelowTheGraphicObjects)
{
    QSharedPointer<ZMCoreBaseElement> objects(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        nullptr, ZMElementType::Graphic_Objects, -1, QString()));
    ZMCoreScreenElement* a = newScreen(objects.data(), 0);
    objects->Add(a);
    ZMCoreBaseElement* group = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        objects.data(), ZMElementType::Group_Screens, -1, QString());
    objects->Add(group);
    ZMCoreScreenElement* b = newScreen(group, 0);
    group->Add(b);
    ZMCoreScreenElement* c = newScreen(objects.data(), 2);
    objects->Add(c);
    // Creating a second start screen does not clear the first, so two marks at once are possible
    // until the clearing call is made.
    ASSERT_TRUE(a->GetSettings().getSetAsStart() && b->GetSettings().getSetAsStart());

    // The mark is set first; the call then clears the others and leaves the screen it is called on
    // alone.
    c->GetSettings().setSetAsStart(true);
    c->ClearOtherStartScreens();
    EXPECT_FALSE(a->GetSettings().getSetAsStart());
    EXPECT_FALSE(b->GetSettings().getSetAsStart());
    EXPECT_TRUE(c->GetSettings().getSetAsStart());
}

// Sets values that differ from the defaults, saves, drops everything and compares the reopened
// project. Ids are noted at creation and compared later, because links refer to elements by id.
TEST_F(ScreenElementTest, ProjectSavedAndOpenedKeepsScreenItemsAndVariables)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.zm_scada_prj"));
    ZMIDCountContainer::instance()->SetCurrentID(100);
    QList<long> ids;
    {
        ZMCore core;
        ZMCoreBaseElement* objects = zm_test::addTopLevel(core, ZMElementType::Graphic_Objects);
        ZMCoreScreenElement* screen = newScreen(objects, 0);
        objects->Add(screen);
        ZMScreenSettings& s = screen->GetSettings();
        s.setPopupGroup(4);
        // Layer 3 is switched on and hidden and also carries a link, so three separate pieces of
        // layer state have to be stored.
        s.setLayerFlags(3, true);
        s.SetLayerVisible(3, false);
        s.GetLayerField(3)->AddLink(screen->GetID(), 7, ZMLinkType::property, tdIN, dtBOOL, false,
                                    QStringLiteral("Layer 3"), QStringLiteral("k=1"), QString(),
                                    true);
        // A switched-off layer is not stored, whatever it holds.
        s.SetLayerVisible(9, false);

        auto* item = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
                screen, ZMElementType::Screen_Graphics_Item, 1003, QString()));
        ASSERT_NE(item, nullptr);
        screen->Add(item);
        item->SetLeft(12.5);
        // 0.1 has no exact binary form, so the file has to hold enough digits for the same double
        // to come back. The height is left unset on purpose of the later check for its default.
        item->SetTop(0.1);
        item->SetWidth(300);
        item->SetAngle(-45);
        item->SetFlipVertically(true);
        item->SetBlocked(true);

        auto* variable = dynamic_cast<ZMCoreScreenElement_Variable*>(
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(screen, ZMElementType::Screen_Variable,
                                                             -1, QString()));
        ASSERT_NE(variable, nullptr);
        screen->Add(variable);
        variable->GetSettings().setDimension(dtREAL);
        variable->GetSettings().setInitialValue(QStringLiteral("2.5"));
        variable->GetSettings().setDirection(tdIN);
        // The overload without a self id fills in the variable's own id, as the record check at
        // the end shows.
        variable->AddLink(screen->GetID(), ZMLinkType::property, tdOUT, dtREAL, false,
                          QStringLiteral("Value"), QString(), true);
        ids << screen->GetID() << item->GetID() << variable->GetID();
        ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, file, false))
            << core.GetLastSError().toStdString();
    }
    // The first core is already gone here, but the singletons are not tied to its scope. Dropping
    // them makes the second core start without ids or other shared state from the first.
    releaseCoreSingletons();

    ZMCore core;
    ASSERT_TRUE(core.ZMOpen(file, false, nullptr)) << core.GetLastSError().toStdString();
    ASSERT_EQ(core.GetCoreElements().size(), 1);
    auto* screen = dynamic_cast<ZMCoreScreenElement*>(core.GetCoreElements().first()->Get(0));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetID(), ids[0]);
    ZMScreenSettings& s = screen->GetSettings();
    EXPECT_TRUE(s.getSetAsStart());
    EXPECT_EQ(s.getPopupGroup(), 4);
    // The flags are a bit mask: layer 3 adds 8, and a new screen already has layer 0 on, which
    // adds 1, so 9 is expected.
    EXPECT_EQ(s.getLayerFlags(), 9u);
    EXPECT_FALSE(s.IsLayerVisible(3));
    ASSERT_TRUE(s.HasLayerLinks(3));
    EXPECT_EQ(s.GetLayerField(3)->GetLinkRecords().first().params, QStringLiteral("k=1"));
    // Layer 9 was hidden but switched off, so its hidden state was not written and the default,
    // visible, returns.
    EXPECT_TRUE(s.IsLayerVisible(9));

    ASSERT_EQ(screen->ChildrenCount(), 2);
    auto* item = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(screen->Get(0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetID(), ids[1]);
    EXPECT_EQ(item->GetSubtype(), 1003);
    EXPECT_DOUBLE_EQ(item->GetLeft(), 12.5);
    EXPECT_DOUBLE_EQ(item->GetTop(), 0.1);
    EXPECT_DOUBLE_EQ(item->GetWidth(), 300);
    // The height was not set before saving; 100 is the default.
    EXPECT_DOUBLE_EQ(item->GetHeight(), 100);
    EXPECT_DOUBLE_EQ(item->GetAngle(), -45);
    EXPECT_FALSE(item->GetFlipHorizontally());
    EXPECT_TRUE(item->GetFlipVertically());
    EXPECT_TRUE(item->GetBlocked());

    auto* variable = dynamic_cast<ZMCoreScreenElement_Variable*>(screen->Get(1));
    ASSERT_NE(variable, nullptr);
    EXPECT_EQ(variable->GetID(), ids[2]);
    EXPECT_EQ(variable->GetDimension(), dtREAL);
    EXPECT_EQ(variable->GetSettings().InitialValue(), QStringLiteral("2.5"));
    // The variable was set to tdIN and given a tdOUT link before saving, yet tdINOUT is what it
    // reports after opening.
    EXPECT_EQ(variable->GetDirection(), tdINOUT);
    ASSERT_EQ(variable->GetLinks().GetLinkRecords().size(), 1);
    const LinkRecord& record = variable->GetLinks().GetLinkRecords().first();
    // In a link record the self id is the element holding the link, here the variable, and the
    // external id is the other end, the screen.
    EXPECT_EQ(record.self_id, ids[2]);
    EXPECT_EQ(record.external_id, ids[0]);
    EXPECT_EQ(record.subname, QStringLiteral("Value"));
}

// Layer 2 is kept on by a link and layer 4 by an item, so each refusal has its own cause and its
// own message.
TEST_F(ScreenElementTest, ALayerIsNotSwitchedOffWhileItHasLinksOrItems)
{
    QStringList messages;
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&messages](ZMCoreMessageKind, const QString& text) { messages << text; });
    auto screen = screenWithItems();
    ZMScreenSettings& s = screen->GetSettings();
    s.setLayerFlags(2, true);
    s.setLayerFlags(4, true);
    s.GetLayerField(2)->AddLink(50, 9, ZMLinkType::property, tdIN, dtBOOL, false,
                                QStringLiteral("Layer 2"), QString(), QString(), true);
    // Moves item Q to layer 4; the items are created on layer 0.
    static_cast<LayeredItem*>(screen->Get(1))->m_iLayer = 4;

    // A refused switch returns false, leaves the flag set and sends one message to the IDE
    // handler.
    EXPECT_FALSE(screen->SwitchLayer(2, false));
    EXPECT_FALSE(screen->SwitchLayer(4, false));
    EXPECT_TRUE(s.getLayerFlags(2u) && s.getLayerFlags(4u));
    EXPECT_EQ(messages,
              (QStringList{"Layer \"Layer 2\" has connections. The layer cannot be switch off.",
                           "Graphic elements belonging to layer \"Layer 4\" were detected. The "
                           "layer cannot be switch off."}));

    // Layer 5 holds neither links nor items, so it goes on and off again without a message.
    messages.clear();
    EXPECT_TRUE(screen->SwitchLayer(5, true));
    EXPECT_TRUE(screen->SwitchLayer(5, false));
    EXPECT_FALSE(s.getLayerFlags(5u));
    EXPECT_TRUE(messages.isEmpty());
}

// Recording takes three things together: an open editor, a stack, and undo not disabled. The test
// removes the first and the last of them in turn and counts the recorded steps.
TEST_F(ScreenElementTest, PropertyEditRecordsUndoOnlyWithEditorStackAndUndoEnabled)
{
    ScreenEditors editors;
    RecordingUndoStack stack;
    auto screen = screenWithItems();
    screen->GetSettings().setLayerFlags(2, true);
    const ptree sheet = screen->GetProperties(QFlags<GetPropertiesFlag>());

    // No editor open yet.
    screen->setUndoRedo(&stack);
    // The edit is applied even though nothing is recorded: the step recorded later carries 640 as
    // its old width.
    ptree width = editedRow(sheet, "size_width", "640");
    screen->UpdateProperties(width, QVariant());
    EXPECT_TRUE(stack.m_lProperties.empty());

    FakeScreenEditor* editor = editors.open(*screen);
    ASSERT_NE(editor, nullptr);
    width = editedRow(sheet, "size_width", "800");
    screen->UpdateProperties(width, QVariant());
    ASSERT_EQ(stack.m_lProperties.size(), 1u);
    // A changed width updates the editor without a repaint, whereas the layer edit further down
    // causes one.
    EXPECT_EQ(editor->m_iUpdates, 1);
    EXPECT_EQ(editor->m_iRepaints, 0);
    // The recorded step starts with the state before the edit, so undoing the change to 800 leads
    // back to 640.
    EXPECT_TRUE(groupRows(stack.m_lProperties[0].first, "Screen").contains("size_width=640"));

    ptree layer = editedRow(sheet, "layer2", "false");
    screen->UpdateProperties(layer, QVariant());
    EXPECT_EQ(stack.m_lProperties.size(), 2u);
    EXPECT_EQ(editor->m_iRepaints, 1);

    // With undo disabled the editor and stack are still in place, but the count stays at 2.
    screen->setDisableUndoRedo(true);
    screen->UpdateProperties(width, QVariant());
    EXPECT_EQ(stack.m_lProperties.size(), 2u);
    screen->setUndoRedo(nullptr);
}

// The value has the form guid~old~new in three parts split at the tilde, and the guid has to
// belong to one of the screen's links. Each call in the first group breaks one condition: no
// stack, an empty verb, another verb, two parts, an unknown guid, no value.
TEST_F(ScreenElementTest, LinkConfigurationVerbNeedsThreePartsAKnownGuidAndAStack)
{
    RecordingUndoStack stack;
    auto screen = screenWithItems();
    const QString guid = screen->GetSettings().GetLayerField(6)->GetLinkGUID();
    const QString verb = QStringLiteral("config_link_undo_redo");

    screen->UpdateProperties(QVariant(verb), QVariant(guid + "~a~b"));
    screen->setUndoRedo(&stack);
    screen->UpdateProperties(QVariant(), QVariant(guid + "~a~b"));
    screen->UpdateProperties(QVariant(QStringLiteral("other")), QVariant(guid + "~a~b"));
    screen->UpdateProperties(QVariant(verb), QVariant(guid + "~a"));
    screen->UpdateProperties(QVariant(verb), QVariant(QStringLiteral("nope~a~b")));
    screen->UpdateProperties(QVariant(verb), QVariant());
    EXPECT_TRUE(stack.m_lLinkConfigs.isEmpty());

    // An empty middle part still counts, so the split has to keep empty strings; dropping them
    // would leave two parts and reject the step.
    screen->UpdateProperties(QVariant(verb), QVariant(guid + "~~b"));
    EXPECT_EQ(stack.m_lLinkConfigs, (QList<QStringList>{{guid, "", "b"}}));
    screen->setUndoRedo(nullptr);
}

// A step takes the child out at one index and puts it in at the other: moving 0 to 2 turns PQR
// into QRP, and 2 to 0 turns it back. Only with the update flag does it also select the child,
// repaint the editor and mark the project as modified.
TEST_F(ScreenElementTest, ZOrderStepMovesTheChildAndSelectsItOnlyOnUpdate)
{
    ScreenEditors editors;
    auto screen = screenWithItems();
    FakeScreenEditor* editor = editors.open(*screen);
    FakeGraphicsItem graphics;
    auto* p = static_cast<LayeredItem*>(screen->Get(0));
    p->SetGraphicsElement(&graphics);
    ZMCore core;
    screen->setCore(&core);

    Zm::int32_t from = 0;
    Zm::int32_t to = 2;
    screen->UndoItemZPosition(from, to, false);
    EXPECT_EQ(order(*screen), QStringLiteral("QRP"));
    EXPECT_TRUE(editor->m_lSelected.isEmpty());
    EXPECT_FALSE(core.IsModified());

    from = 2;
    to = 0;
    screen->UndoItemZPosition(from, to, true);
    EXPECT_EQ(order(*screen), QStringLiteral("PQR"));
    from = 0;
    to = 2;
    screen->UndoItemZPosition(from, to, true);
    EXPECT_EQ(order(*screen), QStringLiteral("QRP"));
    // Both steps with the update flag moved P, once back and once forth, so it is selected twice;
    // the first step, without the flag, adds neither a selection nor a repaint.
    EXPECT_EQ(editor->m_lSelected, (QList<ZMCoreBaseElement*>{p, p}));
    EXPECT_EQ(editor->m_iRepaints, 2);
    EXPECT_TRUE(core.IsModified());

    // Indexes outside the list change nothing.
    for (auto [a, b] : {std::pair{-1, 0}, std::pair{0, 3}, std::pair{3, 0}}) {
        Zm::int32_t x = a;
        Zm::int32_t y = b;
        screen->UndoItemZPosition(x, y, true);
        EXPECT_EQ(order(*screen), QStringLiteral("QRP"));
    }
    // The graphics item is a local and goes away before the screen does, so the pointer to it is
    // cleared first.
    p->SetGraphicsElement(nullptr);
}

// Each list entry holds a child index, then left, top, width, height, angle, and the horizontal
// and vertical flip.
TEST_F(ScreenElementTest, PositionStepRestoresGeometryAndShowsOnlyASingleItem)
{
    FakeSheet sheet;
    ZMCoreIDEServices::instance()->SetPropertiesWidget(&sheet);
    auto screen = screenWithItems();
    auto* q = static_cast<LayeredItem*>(screen->Get(1));

    ZMItemPositionList_t one{{1, 5, 6, 70, 80, 90, true, false}};
    screen->UndoItemPosition(one);
    EXPECT_DOUBLE_EQ(q->GetLeft(), 5);
    EXPECT_DOUBLE_EQ(q->GetTop(), 6);
    EXPECT_DOUBLE_EQ(q->GetWidth(), 70);
    EXPECT_DOUBLE_EQ(q->GetHeight(), 80);
    EXPECT_DOUBLE_EQ(q->GetAngle(), 90);
    EXPECT_TRUE(q->GetFlipHorizontally());
    // The geometry change is wrapped in the same verbs as a property step, so the item can save
    // its links, restore them and drop those that fail.
    EXPECT_EQ(q->m_lVerbs, (QStringList{"save", "restore", "remove fail"}));
    EXPECT_EQ(sheet.m_iShown, 1);
    const int resets = sheet.m_iResets;

    // Two items exist at these indexes and index 7 does not; it is skipped without stopping the
    // others. With several entries the sheet is reset instead of showing one item, so the shown
    // count stays at 1.
    ZMItemPositionList_t two{{0, 1, 1, 1, 1, 0, false, false},
                             {2, 2, 2, 2, 2, 0, false, true},
                             {7, 0, 0, 0, 0, 0, false, false}};
    screen->UndoItemPosition(two);
    EXPECT_EQ(sheet.m_iShown, 1);
    EXPECT_EQ(sheet.m_iResets, resets + 1);
    EXPECT_TRUE(static_cast<LayeredItem*>(screen->Get(2))->GetFlipVertically());
    // The screen is destroyed while the sheet is still registered; after that the service lets go
    // of the sheet, which is a local.
    screen.reset();
    ZMCoreIDEServices::instance()->SetPropertiesWidget(nullptr);
}

// Every operation sends save, restore and remove fail in that order. Extra saving verbs go before
// restore, and extra restoring verbs come last, once the properties are back.
TEST_F(ScreenElementTest, ItemPropertyStepSendsTheVerbsOfItsOperation)
{
    auto screen = screenWithItems();
    auto* r = static_cast<LayeredItem*>(screen->Get(2));
    struct Case
    {
        ZMModifiedOp op;
        QStringList verbs;
    };
    const QList<Case> cases = {
        {ZMModifiedOp::Properties, {"save", "restore", "remove fail"}},
        {ZMModifiedOp::EventsAdded, {"save", "restore", "remove fail", "restore events links"}},
        {ZMModifiedOp::ItemsAdded,
         {"save", "save items links", "restore", "remove fail", "restore items links"}},
        {ZMModifiedOp::CloneAdded, {"save", "restore", "remove fail"}},
        {ZMModifiedOp::EventsRemoved,
         {"save", "save events", "restore", "remove fail", "restore events"}},
        {ZMModifiedOp::ItemsRemoved,
         {"save", "save items links", "restore", "remove fail", "restore items links"}},
    };
    ptree tree = editedRow(r->GetProperties(QFlags<GetPropertiesFlag>()), "width", "42");
    for (const Case& c : cases) {
        r->m_lVerbs.clear();
        // Resetting the width to 1 in each round proves that this round's step put 42 back, not an
        // earlier one.
        r->SetWidth(1);
        screen->UndoItemProperties(2, tree, c.op);
        EXPECT_EQ(r->m_lVerbs, c.verbs) << int(c.op);
        EXPECT_DOUBLE_EQ(r->GetWidth(), 42);
    }
    r->m_lVerbs.clear();
    // Index 3 is one past the last item and -1 is before the first; both steps are ignored and no
    // item receives a verb.
    screen->UndoItemProperties(3, tree, ZMModifiedOp::Properties);
    screen->UndoItemProperties(-1, QVariant(QStringLiteral("save")), QVariant());
    EXPECT_TRUE(r->m_lVerbs.isEmpty());
}

// Two layers get an identical link, so a search by its contents has two candidates, and the result
// shows which list is visited first.
TEST_F(ScreenElementTest, LinkListsAreVisitedScreenLinksFirstThenLayers)
{
    auto screen = screenWithItems();
    ZMScreenSettings& s = screen->GetSettings();
    ZMLinkBool* layer1 = s.GetLayerField(1);
    ZMLinkBool* layer7 = s.GetLayerField(7);
    for (ZMLinkBase* list : {static_cast<ZMLinkBase*>(layer1), static_cast<ZMLinkBase*>(layer7)})
        list->LoadLink(50, 9, ZMLinkType::property, tdIN, dtBOOL, false, QStringLiteral("x"),
                       QString(), QString());

    // Each list has its own guid, so this finds layer 7 directly, while the search by ids and name
    // below stops at layer 1.
    EXPECT_EQ(screen->GetLink(layer7->GetLinkGUID()), layer7);
    EXPECT_EQ(screen->GetLink(QStringLiteral("{none}")), nullptr);
    EXPECT_EQ(screen->GetLink(50, 9, QStringLiteral("x")), layer1);
    // Layer links are not the screen's own links.
    EXPECT_FALSE(screen->IsLinks());
    EXPECT_TRUE(screen->GetToolTip(false, 0).isEmpty());
    EXPECT_TRUE(screen->GetToolTip(false, tdBOTH).isEmpty());

    // One call empties just the first matching list. The second call reaches layer 7, and the
    // third finds nothing left and returns false.
    EXPECT_TRUE(screen->RemoveLink(9, QStringLiteral("x")));
    EXPECT_FALSE(layer1->IsLinks());
    EXPECT_TRUE(layer7->IsLinks());
    EXPECT_TRUE(screen->RemoveLink(9, QStringLiteral("x"), ZMLinkRemoveCmd::any));
    EXPECT_FALSE(layer7->IsLinks());
    EXPECT_FALSE(screen->RemoveLink(9, QStringLiteral("x"), ZMLinkRemoveCmd::any));

    // The screen supplies its own id, 50, as the self id. With this single link, its direction and
    // data type become those the screen reports.
    EXPECT_TRUE(screen->AddLink(8, ZMLinkType::element_link, tdIN, dtDINT, false, QString(),
                                QString(), true));
    EXPECT_TRUE(screen->IsLinks());
    EXPECT_TRUE(screen->IsLinks_IN());
    EXPECT_EQ(s.GetLinks().GetLinkRecords().first().self_id, 50);
    EXPECT_EQ(screen->GetDirection(), tdIN);
    EXPECT_EQ(screen->GetDimension(), dtDINT);
    // Gives a layer a link again, so that ClearLinks has both the screen's own list and a layer
    // list to empty.
    layer7->LoadLink(50, 3, ZMLinkType::property, tdIN, dtBOOL, false, QStringLiteral("y"),
                     QString(), QString());
    screen->ClearLinks();
    EXPECT_FALSE(screen->IsLinks());
    EXPECT_FALSE(s.HasLayerLinks(7));
}

} // namespace
