// The screen variables panel in the screen editor tab over a real project: variables added,
// refused, deleted and brought back with their links; a variable bound to a rectangle's colour by
// a drag from its row, found on the screen and unlinked from the panel, each undone on both ends
// with the item whose link came back or went shown; and a Ctrl-drag that places a bound "Value"
// element.

#include "zm_ide/editors/screen/zm_screen_editor_variables_widget.h"

#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_screen_element_variable.h"
#include "screens/graphics_items/zm_flat_figures_graphics_items.h"
#include "screens/graphics_items_settings/zm_flat_figures_settings.h"
#include "screens/base/izm_node_editable_graphics_item.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "tests/screens/base/zm_screen_item_test_support.h"
#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"
#include "tests/zm_ide/editors/screen/zm_screen_editor_test_fixture.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_singleton_reset.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_view.h"
#include "zm_ide/editors/screen/zm_screen_editor_palette.h"
#include "zm_ide/editors/screen/zm_screen_editor_screen_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_variables_widget_item.h"
#include "zm_ide/editors/screen/zm_screen_editor_variables_widget_undo.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget_undo_redo.h"
#include "zm_ide/widget_controls/zm_icons_view_container.h"
#include "zm_ide/widgets/zm_element_properties_model_item.h"
#include "zm_ide/widgets/zm_element_properties_widget.h"
#include "zm_ide/widgets/zm_projects_tree_model.h"
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"
#include "zm_ide/widgets/zm_projects_tree_widget.h"
#include "zm_ide/widget_controls/zm_treeview.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"
#include "core/base/zm_core_ide_services.h"

#include <QAction>
#include <QTableWidget>
#include <QTabWidget>
#include <QApplication>
#include <QMouseEvent>
#include <QDragEnterEvent>
#include <QGraphicsSceneDragDropEvent>
#include <QMenu>
#include <QMimeData>

#include <gtest/gtest.h>

#include <utility>

using namespace zm_test;
using zm_ide_test::answerNextBox;

namespace {

using zm_screen_editor_test::kRectangle;
// The one text is matched against the drop menu's entry, the property row's sub-name, the canvas
// menu's entry and the converter dialog's title, so these four have to agree.
const QString kFillColour = QStringLiteral("Filling | Color");

// Builds the XML text that OnAddVariable and OnEditVariable take. The values are put in as they
// are, without escaping, so a name must hold no XML markup and no "%" followed by a digit, which
// the later arg() calls would replace. For example record("Height", 6, "2.5") gives dimension="6"
// and init_v="2.5".
QString record(const QString& name, int dimension = 4, const QString& initial = "0")
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<record name=\"%1\" "
                          "dimension=\"%2\" direction=\"2\" init_v=\"%3\"/>")
        .arg(name)
        .arg(dimension)
        .arg(initial);
}

// The tab over one rectangle, with its variables panel shown.
class VariablesPanelTest : public zm_screen_editor_test::ScreenEditorTab
{
protected:
    // The rectangle joins the screen before the tab opens, so the canvas has its graphics item
    // from the start. It covers x 100 to 200 and y 50 to 110, and a later test relies on (150, 80)
    // lying inside it.
    void SetUp() override
    {
        screenTestApplication();
        CoreTest::SetUp();
        // A failed assertion inside openProject() returns from that function only; the wrapper
        // ends SetUp() as well, before m_pProject is used.
        ASSERT_NO_FATAL_FAILURE(openProject());
        ZMScreenBaseGraphicsItemElement* item = m_pProject->Add(kRectangle);
        item->SetLeft(100);
        item->SetTop(50);
        item->SetWidth(100);
        item->SetHeight(60);
        openEditor([this] { m_pEditor->DoSetVisibleVariablesPanel(true); });
    }
    void TearDown() override
    {
        // The tab goes before the project, since its panel and canvas work on the project's
        // elements.
        closeEditor();
        closeProject();
        CoreTest::TearDown();
    }

    ZMScreenEditorVariablesWidget* panel() const { return m_pEditor->VariablesPanel(); }
    // The screen's k-th item element; new variables stand before the items.
    ZMScreenBaseGraphicsItemElement* itemElement(int k = 0) const
    {
        // The variables are children of the screen too, so k counts only the children that are
        // items. With k = 1 the first item finds 1, leaves 0 and is passed over, and the second is
        // returned. When there are fewer items the result is null.
        for (const auto& child : std::as_const(*m_pScreen).GetChildren())
            if (auto* item = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(child.data()))
                if (k-- == 0)
                    return item;
        return nullptr;
    }
    // Looked up anew on each call, so a test does not hold on to a graphics item across undo
    // steps. It needs item 0 to exist, and gives null when that item is not drawn as a rectangle.
    ZMRectangleGraphicsItem* rectangle() const
    {
        return dynamic_cast<ZMRectangleGraphicsItem*>(itemElement()->GetGraphicsElement());
    }
    // Counts in the panel's order. QList::value() gives null for an index out of range, so a test
    // can check for a variable that is not there.
    ZMCoreScreenElement_Variable* variable(int k) const { return panel()->variables().value(k); }
    // Goes through the editor, so the addition takes its check for duplicates and its undo step.
    // The variable is then sought by its exact name, and null means that none of that name is in
    // the panel. A name that was there before gives the earlier variable back.
    ZMCoreScreenElement_Variable* addVariable(const QString& name)
    {
        m_pEditor->OnAddVariable(record(name));
        for (ZMCoreScreenElement_Variable* v : panel()->variables())
            if (v->GetName() == name)
                return v;
        return nullptr;
    }
    // The rectangle's half of a link; linksOf() reads the variable's half. A link is kept as a
    // record on both ends, so the tests check the two together. Item 0 must be a flat figure,
    // because the result of the cast is used without a check.
    QList<LinkRecord> colourLinks() const
    {
        auto* element = dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMFlatFiguresSettings>*>(
            itemElement());
        return element->GetSettings().m_FillingColor.GetLinkRecords();
    }
    static QList<LinkRecord> linksOf(ZMCoreScreenElement_Variable* v)
    {
        return v->GetSettings().GetLinks().GetLinkRecords();
    }
    // Drags the variable's row onto the rectangle and picks the colour field from its menu.
    void bindToColour(ZMCoreScreenElement_Variable* v)
    {
        ZMScreenEditorVariablesWidgetItem* row = panel()->rowOf(v);
        // The assertions of this helper end the helper only, not the test that called it. A test
        // that depends on the link checks colourLinks() or linksOf() afterwards.
        ASSERT_NE(row, nullptr);
        QMimeData data;
        data.setData(QLatin1String(zm_mime::kScreenVariable), row->dragRecord());
        // The scene hands the events directly to the rectangle, so no drag with the mouse is run.
        // The enter event comes first and has to be accepted, as in a real drag, before the drop
        // is sent with the same data.
        QGraphicsSceneDragDropEvent enter(QEvent::GraphicsSceneDragEnter);
        enter.setMimeData(&data);
        m_pEditor->Canvas()->getScene()->sendEvent(rectangle()->GetGraphicsItem(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QGraphicsSceneDragDropEvent drop(QEvent::GraphicsSceneDrop);
        drop.setMimeData(&data);
        m_pEditor->Canvas()->getScene()->sendEvent(rectangle()->GetGraphicsItem(), &drop);
        // The drop returns with its menu still open, and the link is made only when an entry of it
        // is triggered.
        QMenu* menu = rectangle()->dropMenu();
        ASSERT_NE(menu, nullptr);
        // The first entry of the drop menu opens a submenu, and the fields to bind are the entries
        // of that submenu.
        for (QAction* action : menu->actions()[0]->menu()->actions())
            if (action->text() == kFillColour) {
                action->trigger();
                menu->close();
                return;
            }
        // Reached only when no entry had the colour field's text, since a match returns from
        // inside the loop.
        FAIL() << "no colour field";
    }
};

TEST_F(VariablesPanelTest, AddsRefusesDuplicatesAndProposesNames)
{
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_EQ(panel()->objectName(), QStringLiteral("widgetVariablesPanel"));
    // The canvas's request toggles the panel.
    emit m_pEditor->Canvas()->onOpenVariablesPanel();
    EXPECT_FALSE(panel()->isVisible());
    emit m_pEditor->Canvas()->onOpenVariablesPanel();
    EXPECT_TRUE(panel()->isVisible());
    ASSERT_NE(addVariable(QStringLiteral("Variable_1")), nullptr);
    ASSERT_NE(addVariable(QStringLiteral("Variable_7")), nullptr);
    ASSERT_NE(addVariable(QStringLiteral("Flow")), nullptr);
    // The proposal is one above the highest number in use and not the first free one: with
    // Variable_1 and Variable_7 there it is Variable_8, although Variable_2 is free. Flow has no
    // number and does not count.
    EXPECT_EQ(panel()->proposedName(), QStringLiteral("Variable_8"));
    // Each addition is one step: undo takes Flow away, redo brings it back.
    ASSERT_TRUE(stack()->undo());
    EXPECT_EQ(panel()->variables().size(), 2);
    ASSERT_TRUE(stack()->redo());
    EXPECT_EQ(panel()->variables().size(), 3);
    // Rows stand 34 pixels apart in child order.
    EXPECT_EQ(panel()->rowOf(variable(2))->pos(), QPointF(0, 68));

    // The answer is arranged before the call that brings up the box. The returned record outlives
    // the box, so its text can be read afterwards.
    auto seen = answerNextBox(QMessageBox::Ok);
    // "FLOW" collides with "Flow", as names are compared without regard to letter case. The
    // message quotes the name as it was asked for, not as the existing variable has it.
    m_pEditor->OnAddVariable(record(QStringLiteral("FLOW")));
    EXPECT_TRUE(seen->shown);
    EXPECT_EQ(seen->text,
              QStringLiteral("Sorry, but variable with that name \"FLOW\" already exists!"));
    EXPECT_EQ(panel()->variables().size(), 3);
    // Renaming to the own name in other letter case needs no check.
    m_pEditor->OnEditVariable(variable(2), record(QStringLiteral("FLOW")));
    EXPECT_EQ(variable(2)->GetName(), QStringLiteral("FLOW"));
    // Renaming to another variable's name is refused.
    answerNextBox(QMessageBox::Ok);
    // "variable_1" differs from the existing "Variable_1" in letter case only, so the edit is
    // refused as a whole and the variable keeps the name from the edit before.
    m_pEditor->OnEditVariable(variable(2), record(QStringLiteral("variable_1")));
    EXPECT_EQ(variable(2)->GetName(), QStringLiteral("FLOW"));
}

// A right press on a row selects it alone, so that its menu's entries act on it; on a row of a
// selection of several it keeps them all.
TEST_F(VariablesPanelTest, ARightPressSelectsTheRowForItsMenu)
{
    ZMCoreScreenElement_Variable* first = addVariable(QStringLiteral("Level"));
    ZMCoreScreenElement_Variable* second = addVariable(QStringLiteral("Flow"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    QGraphicsView* view = panel()->view();
    // The row's centre is mapped from the scene to the viewport, because a graphics view takes its
    // mouse events through its viewport. As Qt reports it, the held buttons include the right one
    // at the press and are empty at the release.
    const auto rightPress = [view](ZMScreenEditorVariablesWidgetItem* row) {
        const QPoint at = view->mapFromScene(row->sceneBoundingRect().center());
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), Qt::RightButton,
                              type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &event);
        }
    };
    // The entries are built anew for the present selection and read while the menu that they were
    // made for still exists. An entry that is missing gives false just as a disabled one does.
    const auto menuEnables = [this](const QString& entry) {
        QMenu menu;
        for (QAction* action : panel()->contextActions(&menu))
            if (action->text() == entry)
                return action->isEnabled();
        return false;
    };
    panel()->SelectAll(false);
    // The other row is selected beforehand, so the check shows that the press replaces the
    // selection and does not merely add to it.
    panel()->rowOf(first)->setSelected(true);
    rightPress(panel()->rowOf(second));
    EXPECT_EQ(panel()->selectedVariables(), QList<ZMCoreScreenElement_Variable*>({second}));
    EXPECT_TRUE(menuEnables(QStringLiteral("Edit")));
    EXPECT_TRUE(menuEnables(QStringLiteral("Delete")));
    // The second row is still selected from the press before, so now both are, and a press on
    // either of them has to leave two.
    panel()->rowOf(first)->setSelected(true);
    rightPress(panel()->rowOf(first));
    EXPECT_EQ(panel()->selectedVariables().size(), 2);
    EXPECT_TRUE(menuEnables(QStringLiteral("Delete")));
}

TEST_F(VariablesPanelTest, AnEditIsOneUndoStepAndAnUnchangedEditKeepsTheHistory)
{
    ZMCoreScreenElement_Variable* level = addVariable(QStringLiteral("Level"));
    ASSERT_NE(addVariable(QStringLiteral("Flow")), nullptr);
    ASSERT_EQ(stack()->undoCount(), 2);
    // The flag is cleared after the additions, so whatever it shows later comes from the edits
    // alone.
    m_pProject->Core().SetModified(false);
    // The dialog confirmed without a change: no step, the history stays, nothing is modified.
    m_pEditor->OnEditVariable(level, record(QStringLiteral("Level")));
    EXPECT_EQ(stack()->undoCount(), 2);
    EXPECT_FALSE(m_pProject->Core().IsModified());

    // Name, dimension and initial value change in one call, and the count goes from 2 to 3 and not
    // to 5: the three changes share a step and are undone together.
    m_pEditor->OnEditVariable(level, record(QStringLiteral("Height"), 6, QStringLiteral("2.5")));
    ASSERT_EQ(stack()->undoCount(), 3) << "the earlier steps stay";
    // The three kinds of variable step have their own codes: 20 for an addition, 21 for a deletion
    // and 22 for an edit.
    EXPECT_EQ(stack()->lastUndo()->category(), 22) << "apart from the additions' code";
    EXPECT_TRUE(m_pProject->Core().IsModified());
    EXPECT_EQ(level->GetName(), QStringLiteral("Height"));
    EXPECT_EQ(int(level->GetSettings().Dimension()), 6);
    EXPECT_EQ(level->GetSettings().InitialValue(), QStringLiteral("2.5"));

    ASSERT_TRUE(stack()->undo());
    EXPECT_EQ(level->GetName(), QStringLiteral("Level"));
    EXPECT_EQ(int(level->GetSettings().Dimension()), 4);
    EXPECT_EQ(level->GetSettings().InitialValue(), QStringLiteral("0"));
    // Undo also selects the variable it changed, so the panel shows where the step took effect.
    EXPECT_EQ(panel()->selectedVariables(), QList<ZMCoreScreenElement_Variable*>{level});
    ASSERT_TRUE(stack()->redo());
    EXPECT_EQ(level->GetName(), QStringLiteral("Height"));
    EXPECT_EQ(level->GetSettings().InitialValue(), QStringLiteral("2.5"));
    // The earlier additions are still undoable after the edit.
    ASSERT_TRUE(stack()->undo());
    // The undo above took back the edit; this one takes back the addition of Flow, which leaves
    // Level alone.
    ASSERT_TRUE(stack()->undo());
    EXPECT_EQ(panel()->variables(), QList<ZMCoreScreenElement_Variable*>{level});
}

// Declared here because the tests below use it ahead of its definition further down.
QAction* actionOf(const QMenu* menu, const QString& text);

// Keeps the order of the list, so a comparison with it checks the places of the variables as well
// as their names.
QStringList namesOf(const QList<ZMCoreScreenElement_Variable*>& variables)
{
    QStringList names;
    for (ZMCoreScreenElement_Variable* v : variables)
        names << v->GetName();
    return names;
}

TEST_F(VariablesPanelTest, CreateByTemplateMakesNumberedCopiesWithoutLinksAsOneStep)
{
    ZMCoreScreenElement_Variable* pump = addVariable(QStringLiteral("Pump"));
    ASSERT_NE(addVariable(QStringLiteral("Pump_2")), nullptr);
    // The template gets a link of its own first; without it the check that the copies have none
    // would prove nothing.
    bindToColour(pump);
    // New variables stand right after the last variable, before the screen's items.
    EXPECT_EQ(m_pScreen->IndexOf(pump), 0);
    // The menu's entries act on the panel's selection, so the template is selected before they are
    // made.
    panel()->SelectByHolder(pump);
    QMenu menu;
    panel()->contextActions(&menu);
    QAction* entry = actionOf(&menu, QStringLiteral("Create by Template"));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isEnabled());

    // A cancelled dialog makes nothing.
    ZMScreenEditorVariablesWidget::SetTemplateDialog([](QWidget*) { return 0; });
    const int steps = stack()->undoCount();
    entry->trigger();
    EXPECT_EQ(stack()->undoCount(), steps);
    ZMScreenEditorVariablesWidget::SetTemplateDialog([](QWidget*) { return 3; });
    entry->trigger();
    // The k-th copy of Pump is named Pump_k. The second finds Pump_2 already taken and gets a
    // further number, Pump_2_2, while the third goes on with Pump_3. The copies stand after the
    // last variable that was there.
    const QStringList made{"Pump", "Pump_2", "Pump_1", "Pump_2_2", "Pump_3"};
    EXPECT_EQ(namesOf(panel()->variables()), made);
    // mid(2) passes over the two variables that were there before and leaves the three copies.
    for (ZMCoreScreenElement_Variable* copy : panel()->variables().mid(2)) {
        EXPECT_TRUE(linksOf(copy).isEmpty());
        EXPECT_EQ(int(copy->GetSettings().Dimension()), 4);
    }
    EXPECT_EQ(linksOf(pump).size(), 1);
    // Three copies add one step, so a single undo has to take all of them away.
    ASSERT_EQ(stack()->undoCount(), steps + 1);
    ASSERT_TRUE(stack()->undo());
    EXPECT_EQ(namesOf(panel()->variables()), made.mid(0, 2));
    ASSERT_TRUE(stack()->redo());
    EXPECT_EQ(namesOf(panel()->variables()), made);
    // The dialog function is static and would stay in force for later tests, so it is taken out
    // again.
    ZMScreenEditorVariablesWidget::SetTemplateDialog(nullptr);
}

TEST_F(VariablesPanelTest, AdditionAndDeletionAreUndoneWithIdPlaceAndLinks)
{
    ZMCoreScreenElement_Variable* level = addVariable(QStringLiteral("Level"));
    ASSERT_NE(level, nullptr);
    // The additions' and deletions' kind codes are their own, apart from the layers' and the
    // placed elements'.
    EXPECT_EQ(stack()->lastUndo()->category(), 20);
    bindToColour(level);
    ASSERT_EQ(colourLinks().size(), 1);
    // The id and the place are noted before the deletion, to be compared with those of the
    // variable that undo brings back.
    const long id = level->GetID();
    const int index = m_pScreen->IndexOf(level);

    // The answer Cancel at the question must leave the variable in the panel; the same call is
    // then repeated with Yes.
    auto seen = answerNextBox(QMessageBox::Cancel);
    m_pEditor->OnDeleteVariables({level});
    EXPECT_TRUE(seen->shown);
    ASSERT_EQ(panel()->variables().size(), 1);

    answerNextBox(QMessageBox::Yes);
    m_pEditor->OnDeleteVariables({level});
    EXPECT_TRUE(panel()->variables().isEmpty());
    EXPECT_EQ(stack()->lastUndo()->category(), 21);
    EXPECT_TRUE(colourLinks().isEmpty()) << "the far half goes with the variable";

    ASSERT_TRUE(stack()->undo());
    // The variable is fetched from the panel again and known by its id, because the pointer from
    // before the deletion need not be valid any more.
    ZMCoreScreenElement_Variable* back = variable(0);
    ASSERT_NE(back, nullptr);
    // The id has to be the old one, since the rectangle's record names the variable by it;
    // external_id is compared with the same value below.
    EXPECT_EQ(back->GetID(), id);
    EXPECT_EQ(m_pScreen->IndexOf(back), index);
    EXPECT_EQ(back->GetName(), QStringLiteral("Level"));
    ASSERT_EQ(linksOf(back).size(), 1);
    ASSERT_EQ(colourLinks().size(), 1);
    EXPECT_EQ(colourLinks()[0].external_id, id);

    ASSERT_TRUE(stack()->redo());
    EXPECT_TRUE(panel()->variables().isEmpty());
    EXPECT_TRUE(colourLinks().isEmpty());
}

TEST_F(VariablesPanelTest, VariableDroppedOnTheColourIsLinkedAndUndoUnlinksBothEnds)
{
    ZMCoreScreenElement_Variable* level = addVariable(QStringLiteral("Level"));
    ASSERT_NE(level, nullptr);
    bindToColour(level);
    ASSERT_EQ(colourLinks().size(), 1);
    ASSERT_EQ(linksOf(level).size(), 1);
    // The two halves point opposite ways: the variable gives the value out and the colour takes it
    // in.
    EXPECT_EQ(linksOf(level)[0].direction, tdOUT);
    EXPECT_EQ(colourLinks()[0].direction, tdIN);

    ASSERT_TRUE(stack()->undo());
    EXPECT_TRUE(colourLinks().isEmpty());
    EXPECT_TRUE(linksOf(level).isEmpty());
    ASSERT_TRUE(stack()->redo());
    EXPECT_EQ(colourLinks().size(), 1);
    EXPECT_EQ(linksOf(level).size(), 1);
}

TEST_F(VariablesPanelTest, FindOnScreenSelectsTheLinkedItemAndDeletingLinksIsUndone)
{
    ZMCoreScreenElement_Variable* level = addVariable(QStringLiteral("Level"));
    bindToColour(level);
    // The selection is cleared after the binding, so the rectangle can be found selected below
    // only through the menu entry.
    m_pEditor->Canvas()->getView()->unselectAll();
    panel()->SelectByHolder(level);

    QMenu menu;
    panel()->contextActions(&menu);
    QStringList texts;
    for (QAction* action : menu.actions())
        texts << action->text();
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("Find on screen"));
    EXPECT_EQ(texts[1], QStringLiteral("Delete connections"));
    QMenu* find = menu.actions()[0]->menu();
    // One entry for each linked field: the variable has one link, so there is one.
    ASSERT_EQ(find->actions().size(), 1);
    find->actions()[0]->trigger();
    EXPECT_TRUE(rectangle()->GetGraphicsItem()->isSelected());

    // "All" of "Delete connections" drops both halves as one step.
    menu.actions()[1]->menu()->actions()[0]->trigger();
    EXPECT_TRUE(linksOf(level).isEmpty());
    EXPECT_TRUE(colourLinks().isEmpty());
    ASSERT_TRUE(stack()->undo());
    ASSERT_EQ(linksOf(level).size(), 1);
    ASSERT_EQ(colourLinks().size(), 1);
    EXPECT_EQ(colourLinks()[0].external_id, level->GetID());
    ASSERT_TRUE(stack()->redo());
    EXPECT_TRUE(colourLinks().isEmpty());
}

TEST_F(VariablesPanelTest, LinkStepWithAGoneOwnElementChangesNoEnd)
{
    ZMCoreScreenElement_Variable* level = addVariable(QStringLiteral("Level"));
    bindToColour(level);
    QList<LinkRecord> before = linksOf(level);
    // The records are completed while both ends still hold the link, that is, before the deletion
    // below takes it away.
    zm_screen_variable_links::CompleteFarEnds(before);
    // The copy keeps the far end of the true record and differs in its owner and field, so the
    // step gets one record that could be restored and one that could not.
    LinkRecord stray = before[0];
    stray.self_id = 987654; // an element no longer in the project
    stray.subname = QStringLiteral("Other");
    before << stray;
    // With -1 in place of a link's index the call removes the variable's link without naming one,
    // and both ends are empty afterwards.
    m_pEditor->OnDeleteLink(level, -1);
    ASSERT_TRUE(colourLinks().isEmpty());

    // Undoing a step one of whose records belongs to a gone element restores nothing, rather
    // than making the colour's half again while the variable stays unlinked.
    ZMUndoScreenItemDeletingLink2 step(m_pScreen, m_pScreen->IndexOf(level), panel(), before, {},
                                       &m_pProject->Core());
    // The step is run directly and never enters the editor's stack, so only its own handling of
    // the records is tested.
    step.undo();
    EXPECT_TRUE(colourLinks().isEmpty());
    EXPECT_TRUE(linksOf(level).isEmpty());
}

// The rectangle shown in a property sheet registered as the program's; the colour field's row
// dragged out of it as the sheet's drag record.
struct SheetOfRectangle
{
    // The rows come in groups, and the colour field is sought among the children of each. The
    // pointer kept in colour belongs to the sheet and holds only as long as the sheet keeps its
    // rows. It stays null when no linkable row has the name, so the tests check it before use.
    SheetOfRectangle(ZMScreenBaseGraphicsItemElement* item, ZMCore* core)
    {
        sheet.SetCore(core);
        sheet.resize(400, 600);
        // The services are shared by the whole process, so the editor reaches this sheet without
        // being given it. That makes the registration something the destructor has to undo.
        ZMCoreIDEServices::instance()->SetPropertiesWidget(&sheet);
        sheet.SetProperties(item->GetProperties(QFlags<GetPropertiesFlag>()));
        sheet.SetIHandler(item);
        for (const auto& group : sheet.Rows())
            for (const auto& row : group->Children())
                if (row->IsLinkable() && row->GetSubName() == kFillColour)
                    colour = row.data();
    }
    // The sheet lets go of the item first, and then the services drop their pointer, as the sheet
    // itself is destroyed right after this body.
    ~SheetOfRectangle()
    {
        sheet.Reset();
        ZMCoreIDEServices::instance()->SetPropertiesWidget(nullptr);
    }
    // Fills the record with what a drag from the sheet carries: the sheet and the row, the ids of
    // the screen and the item, and the field with its dimension and present value. A target can
    // compare these with what it knows. The sheet's colour must not be null.
    ZMMimeData record(ZMScreenBaseGraphicsItemElement* item, ZMScreenEditorWidgetUndoRedo* stack)
    {
        return ZMMimeData(&sheet, colour, item->GetParentID(), item->GetID(), colour->GetSubName(),
                          ZMLinkType::property, tdIN, CZMDataDimension(colour->GetDimension()),
                          QString::fromStdString(colour->GetValue()), ZMEventAction::Undefined,
                          stack);
    }
    // Packs the record as bytes under the format of a property row. The caller owns the result and
    // has to keep it alive as long as an event refers to it.
    static std::unique_ptr<QMimeData> data(const ZMMimeData& record)
    {
        auto data = std::make_unique<QMimeData>();
        data->setData(QLatin1String(zm_mime::kScreenElementProperty), record.ToBytes());
        return data;
    }
    ZMElementPropertiesWidget sheet;
    ZMElementPropertiesModelItem* colour = nullptr;
};

TEST_F(VariablesPanelTest, APropertyRowDroppedOnAVariableLinksBothEndsAsOneStep)
{
    ZMCoreScreenElement_Variable* level = addVariable(QStringLiteral("Level"));
    ZMScreenBaseGraphicsItemElement* item = itemElement();
    SheetOfRectangle shown(item, &m_pProject->Core());
    ASSERT_NE(shown.colour, nullptr);
    ZMScreenEditorVariablesWidgetItem* row = panel()->rowOf(level);
    const ZMMimeData record = shown.record(item, stack());

    // A row of an item of another screen, and a row the sheet does not hold, are not linked.
    ZMMimeData otherScreen = record;
    // No element has this id as far as the test is concerned; what counts is that it is not the id
    // of the variable's own screen. The refusal comes at the enter event already, before any drop.
    otherScreen.ParentId = 987654;
    EXPECT_FALSE(row->enableDragEnterEvent(SheetOfRectangle::data(otherScreen).get()));
    ZMMimeData forged = record;
    // The address belongs to no object, so the drop has to look it up among the sheet's rows and
    // must not follow it.
    forged.ModelItem = reinterpret_cast<IZMElementPropertiesModelItem*>(std::uintptr_t(0x1000));
    EXPECT_FALSE(row->dropData(SheetOfRectangle::data(forged).get()));
    EXPECT_TRUE(linksOf(level).isEmpty());

    // Counted after the refused drops, so the one step found below is that of the accepted drop.
    const int steps = stack()->undoCount();
    ASSERT_TRUE(row->dropData(SheetOfRectangle::data(record).get()));
    ASSERT_EQ(linksOf(level).size(), 1);
    EXPECT_EQ(linksOf(level)[0].direction, tdOUT);
    EXPECT_EQ(linksOf(level)[0].external_id, item->GetID());
    ASSERT_EQ(colourLinks().size(), 1);
    EXPECT_EQ(colourLinks()[0].direction, tdIN);
    // Each half names the other end by its id: the variable's record holds the item, and the
    // colour's record holds the variable.
    EXPECT_EQ(colourLinks()[0].external_id, level->GetID());
    // The property's converter starts from its present value and the one-entry table.
    EXPECT_TRUE(colourLinks()[0].params.endsWith(QStringLiteral("0=0")))
        << colourLinks()[0].params.toStdString();
    EXPECT_EQ(stack()->undoCount(), steps + 1);

    ASSERT_TRUE(stack()->undo());
    EXPECT_TRUE(linksOf(level).isEmpty());
    EXPECT_TRUE(colourLinks().isEmpty());
    ASSERT_TRUE(stack()->redo());
    EXPECT_EQ(linksOf(level).size(), 1);
    EXPECT_EQ(colourLinks().size(), 1);
}

// Undoing or redoing a link step of a variable shows the item whose link it changed: the item is
// selected on the canvas and the property sheet shows it, whether the link was dropped from the
// item's sheet onto the variable or deleted from the panel.
TEST_F(VariablesPanelTest, ALinkStepTakenBackOrAgainShowsTheItemItChanged)
{
    ZMCoreScreenElement_Variable* level = addVariable(QStringLiteral("Level"));
    ZMScreenBaseGraphicsItemElement* item = itemElement();
    SheetOfRectangle shown(item, &m_pProject->Core());
    ASSERT_NE(shown.colour, nullptr);
    ASSERT_TRUE(
        panel()->rowOf(level)->dropData(SheetOfRectangle::data(shown.record(item, stack())).get()));
    QMenu menu;
    // The panel's selection decides which variable the menu entries act on, so it is set before
    // they are built.
    panel()->SelectByHolder(level);
    panel()->contextActions(&menu);
    menu.actions()[1]->menu()->actions()[0]->trigger(); // Delete connections: All
    ASSERT_TRUE(linksOf(level).isEmpty());

    // The rows run in this order on one stack, each starting where the one before stopped. At the
    // start the drop and the deletion lie on top of it. Undoing the deletion gives 1 link, redoing
    // it 0 and undoing it again 1; undoing the drop then gives 0, and redoing it 1.
    const struct
    {
        const char* what;
        bool undo;
        int links; // the variable's records afterwards
    } steps[] = {
        {"the deletion undone", true, 1},       {"the deletion redone", false, 0},
        {"the deletion undone again", true, 1}, {"the drop undone", true, 0},
        {"the drop redone", false, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Both selections are set back in every round, so the rectangle can be selected afterwards
        // only because of the step just taken.
        m_pEditor->Canvas()->getView()->unselectAll();
        panel()->SelectByHolder(level);
        ASSERT_TRUE(step.undo ? stack()->undo() : stack()->redo());
        EXPECT_EQ(linksOf(level).size(), step.links);
        EXPECT_TRUE(rectangle()->GetGraphicsItem()->isSelected());
        // The handler is compared as the interface, as a pointer to a base part of an object may
        // differ from the pointer to the whole.
        EXPECT_EQ(shown.sheet.Handler(), dynamic_cast<IZMPropertiesHandler*>(item));
    }
}

// The index of element in the tree's model, the rows fetched on the way.
QModelIndex indexOf(ZMProjectTreeModel* model, const QModelIndex& parent,
                    ZMCoreBaseElement* element)
{
    // The model loads its rows on demand, so rowCount() is asked only after they have been
    // fetched; otherwise a branch not yet opened would look empty.
    if (model->canFetchMore(parent))
        model->fetchMore(parent);
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (model->Get(index) == element)
            return index;
        // Searches the whole branch below a row before going on to the next one, and the first
        // match ends the search on all levels. An invalid index means that the element is nowhere
        // below parent.
        const QModelIndex below = indexOf(model, index, element);
        if (below.isValid())
            return below;
    }
    return QModelIndex();
}

TEST_F(VariablesPanelTest, APropertyRowDroppedOnTheTreesVariableLinksBothEndsAsOneStep)
{
    ZMCoreScreenElement_Variable* level = addVariable(QStringLiteral("Level"));
    ZMScreenBaseGraphicsItemElement* item = itemElement();
    SheetOfRectangle shown(item, &m_pProject->Core());
    ASSERT_NE(shown.colour, nullptr);
    // The drag events only point to this data, so it is declared outside the block and outlives
    // them.
    const auto data = SheetOfRectangle::data(shown.record(item, stack()));
    {
        // The block ends the tree's life before the container's instance is released after it.
        ZMProjectsTreeWidget tree;
        tree.resize(400, 600);
        tree.SetCore(&m_pProject->Core());
        tree.show();
        const QModelIndex index = indexOf(tree.Model(), QModelIndex(), level);
        ASSERT_TRUE(index.isValid());
        // The row has to lie in the visible part of the view, or the position taken from its
        // rectangle would not be one to drop on.
        tree.TreeView()->scrollTo(index);
        const QPoint pos = tree.TreeView()->visualRect(index).center();
        QDragEnterEvent enter(pos, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QDropEvent drop(pos, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        // Enter, move and drop are called in the order of a real drag, and both the enter and the
        // move have to agree before the drop is tried.
        ASSERT_TRUE(tree.enableDragEnterEvent(&enter, true));
        ASSERT_TRUE(tree.enableDragMoveEvent(&drop, pos));
        const int steps = stack()->undoCount();
        tree.dropAt(&drop, pos);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(stack()->undoCount(), steps + 1);
    }
    ZMProjectsTreeWidgetContainer::releaseInstance();
    ASSERT_EQ(linksOf(level).size(), 1);
    EXPECT_EQ(linksOf(level)[0].direction, tdOUT);
    ASSERT_EQ(colourLinks().size(), 1);
    EXPECT_EQ(colourLinks()[0].external_id, level->GetID());
    ASSERT_TRUE(stack()->undo());
    EXPECT_TRUE(linksOf(level).isEmpty());
    EXPECT_TRUE(colourLinks().isEmpty());
}

// Gives one text for each entry in menu order, so an index in the list is also the entry's index
// in the menu. For an entry that opens a submenu it is the submenu's title.
QStringList textsOf(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->menu() ? action->menu()->title() : action->text());
    return texts;
}

// Looks at the menu's own entries only, not inside its submenus, and compares the whole text. The
// result is null when there is none, which the tests also use to show that an entry is missing.
QAction* actionOf(const QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

TEST_F(VariablesPanelTest, CanvasMenuEditsALinksConverterAndFindsTheItemInTheList)
{
    ZMCoreScreenElement_Variable* level = addVariable(QStringLiteral("Level"));
    bindToColour(level);
    // The empty canvas: the tab's own entries only.
    std::unique_ptr<QMenu> empty(m_pEditor->BuildContextMenu(nullptr));
    ASSERT_TRUE(empty);
    const QStringList plain = textsOf(empty.get());
    EXPECT_FALSE(plain.contains(QStringLiteral("Configure Connections")));
    EXPECT_FALSE(plain.contains(QStringLiteral("Find in the List")));
    ASSERT_TRUE(plain.contains(QStringLiteral("Position on Z")));
    // The menu over the empty canvas ends with two submenus, counted here from the end: the last
    // has 4 entries and the one before it 8.
    EXPECT_EQ(empty->actions().last()->menu()->actions().size(), 4);
    EXPECT_EQ(empty->actions()[empty->actions().size() - 2]->menu()->actions().size(), 8);

    std::unique_ptr<QMenu> menu(m_pEditor->BuildContextMenu(rectangle()->GetGraphicsItem()));
    ASSERT_TRUE(menu);
    const QStringList texts = textsOf(menu.get());
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts[0], QStringLiteral("Configure Connections"));
    EXPECT_EQ(texts[2], QStringLiteral("Find in the List"));
    QAction* colour = actionOf(menu->actions()[0]->menu(), kFillColour);
    ASSERT_NE(colour, nullptr);
    EXPECT_TRUE(colour->isEnabled());

    const QString before = colourLinks()[0].params;
    QString title;
    QString edited = before;
    // The function stands in for the converter dialog. It always writes the text in edited, but
    // counts as accepted only when it was handed the link's original parameters, so a wrong text
    // handed over would fail the test. It holds edited by reference, so the assignment further
    // down changes its next answer.
    ZMScreenEditorWidget::SetConverterDialog(
        [&](QWidget*, const QString& caption, const QString& params, QString* result) {
            title = caption;
            *result = edited;
            return params == before;
        });
    // Accepting the text as it was changes nothing.
    m_pProject->Core().SetModified(false);
    // The text comes back as it went in, so the dialog counts as accepted and still nothing may be
    // marked as modified.
    colour->trigger();
    EXPECT_EQ(title, kFillColour);
    EXPECT_FALSE(m_pProject->Core().IsModified());
    // The added pair makes the text differ from the stored one, so this time it has to reach the
    // link and mark the project as modified.
    edited = before + QStringLiteral(";1=1");
    colour->trigger();
    EXPECT_EQ(colourLinks()[0].params, edited);
    EXPECT_TRUE(m_pProject->Core().IsModified());
    // The function refers to locals of this test, so it must not stay installed after the test
    // ends.
    ZMScreenEditorWidget::SetConverterDialog(nullptr);

    actionOf(menu.get(), QStringLiteral("Find in the List"))->trigger();
    EXPECT_EQ(m_pPalette->Tabs()->currentIndex(), 1);
    // The table is expected to list the screen's items without its variables: the rectangle is in
    // row 0 although Level stands before it among the screen's children.
    EXPECT_EQ(m_pPalette->ElementsTable()->currentRow(), 0);
}

TEST_F(VariablesPanelTest, CanvasMenuSwitchesNodeEditingOfTheItemOnly)
{
    constexpr int kPolygon = 208;
    ZMScreenBaseGraphicsItemElement* added = m_pProject->Add(kPolygon);
    ASSERT_NE(added, nullptr);
    // The polygon was added to the project while the tab was open, so the canvas is given the
    // screen again before the polygon's graphics item is used.
    m_pEditor->Canvas()->setElement(m_pScreen, {}, QPointF(0, 0));
    // Item 0 is the rectangle from SetUp(), so the polygon is item 1.
    ZMScreenBaseGraphicsItemElement* element = itemElement(1);
    ASSERT_NE(element, nullptr);
    QGraphicsItem* polygon = element->GetGraphicsItem();
    auto* editable = dynamic_cast<IZMNodeEditableGraphicsItem*>(polygon);
    ASSERT_NE(editable, nullptr);
    // The rectangle has no nodes to edit.
    std::unique_ptr<QMenu> plain(m_pEditor->BuildContextMenu(rectangle()->GetGraphicsItem()));
    EXPECT_EQ(actionOf(plain.get(), QStringLiteral("Edit Nodes")), nullptr);

    std::unique_ptr<QMenu> first(m_pEditor->BuildContextMenu(polygon));
    QAction* edit = actionOf(first.get(), QStringLiteral("Edit Nodes"));
    ASSERT_NE(edit, nullptr);
    edit->trigger();
    EXPECT_TRUE(editable->isEditMode());
    // The menu is built again because its entries follow the state of the item: while the nodes
    // are edited it offers to end that.
    std::unique_ptr<QMenu> second(m_pEditor->BuildContextMenu(polygon));
    QAction* cancel = actionOf(second.get(), QStringLiteral("Cancel Edit Nodes"));
    ASSERT_NE(cancel, nullptr);
    cancel->trigger();
    EXPECT_FALSE(editable->isEditMode());
    // Only the latest menu's entry of each kind counts.
    std::unique_ptr<QMenu> third(m_pEditor->BuildContextMenu(polygon));
    // This entry is from the first menu, which is still alive but has been followed by newer ones,
    // so triggering it must not start the editing.
    edit->trigger();
    EXPECT_FALSE(editable->isEditMode());
    actionOf(third.get(), QStringLiteral("Edit Nodes"))->trigger();
    EXPECT_TRUE(editable->isEditMode());
}

// A grip reaches beyond the item's shape; a press on that part while the points are edited is
// the item's own: Ctrl inserts the point, and the canvas neither takes it as a press on the empty
// screen (hand cursor, the screen's properties) nor ends the editing.
TEST_F(VariablesPanelTest, APressOnAGripBeyondTheItemStaysWithThePointEditing)
{
    constexpr int kPolygon = 208;
    ASSERT_NE(m_pProject->Add(kPolygon), nullptr);
    m_pEditor->Canvas()->setElement(m_pScreen, {}, QPointF(0, 0));
    ZMScreenBaseGraphicsItemElement* element = itemElement(1);
    ASSERT_NE(element, nullptr);
    auto* polygon = dynamic_cast<ZMPolygonGraphicsItem*>(element->GetGraphicsItem());
    ASSERT_NE(polygon, nullptr);
    ZMScreenEditorGraphicsView* view = m_pEditor->Canvas()->getView();
    polygon->SetEditMode(true);
    // repaint() draws at once and does not wait for the event loop, so the item has been drawn in
    // its edit mode before the press arrives.
    view->viewport()->repaint();
    const QPolygonF stored = polygon->getSettings()->Polygon();
    ASSERT_FALSE(stored.isEmpty());
    // The leftmost point is chosen because a small step to the left of it leaves the item's shape.
    QPointF left = stored.first();
    for (const QPointF& p : stored)
        if (p.x() < left.x())
            left = p;
    const QRectF frame = polygon->boundingRect();
    // The points are stored in percent of the item's frame, so they are scaled to its size: in a
    // frame 200 wide a point with x = 25 lies 50 to the right of the left edge.
    const QPointF corner(frame.x() + left.x() * frame.width() / 100,
                         frame.y() + left.y() * frame.height() / 100);
    // Three units left of the point is outside the shape but still on the grip. The next line
    // makes sure of the first half: the view finds no item there, so an ordinary press would count
    // as one on the empty screen.
    const QPoint at = view->mapFromScene(polygon->mapToScene(corner - QPointF(3, 0)));
    ASSERT_EQ(view->itemAt(at), nullptr);

    // Ctrl is held in both events, since it is what turns the press on a grip into the insertion
    // of a point.
    const auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
        QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton, held,
                          Qt::ControlModifier);
        QApplication::sendEvent(view->viewport(), &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(polygon->getSettings()->Polygon().size(), stored.size() + 1);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(polygon->isEditMode());
}

// While an item edits its points every press is the item's. Dragging a point over another item
// selects nothing (no rubber band). A press away ends the editing without being a press on the
// screen's empty area: the item is selected again as it was before, and the property sheet keeps
// showing it. The next press there is the screen's again.
TEST_F(VariablesPanelTest, PressesWhilePointsAreEditedAreTheItemsOwn)
{
    const QString fireAlarm = QString::fromLatin1(ZMScreenElementTypeIds::kFireAlarmLibraryName);
    struct Kind
    {
        const char* what;
        int type;
        QString library;
    };
    const Kind kinds[] = {{"polygon", 208, QString()}, {"fire zone", 21, fireAlarm}};
    for (const Kind& kind : kinds) {
        ZMScreenBaseGraphicsItemElement* added = m_pProject->Add(kind.type, kind.library);
        ASSERT_NE(added, nullptr) << kind.what;
        added->SetLeft(300);
        added->SetTop(200);
        added->SetWidth(100);
        added->SetHeight(100);
    }
    // One call after both items are added is enough for the canvas to hold them. They stand at the
    // same place, and the rectangle from SetUp() is well clear of them.
    m_pEditor->Canvas()->setElement(m_pScreen, {}, QPointF(0, 0));
    ZMElementPropertiesWidget sheet;
    sheet.SetCore(&m_pProject->Core());
    ZMCoreIDEServices::instance()->SetPropertiesWidget(&sheet);
    ZMScreenEditorGraphicsView* view = m_pEditor->Canvas()->getView();
    // For a move the event's own button is none, as Qt reports it, and only the held buttons tell
    // that the left one is down, which makes the move a drag.
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    };
    // A place with no item under it, which the assertion below confirms, so a press there is
    // either the end of the editing or a press on the screen itself.
    const QPoint away = view->mapFromScene(QPointF(700, 520));
    ASSERT_EQ(view->itemAt(away), nullptr);
    const auto pressAway = [&] {
        send(QEvent::MouseButtonPress, away, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, away, Qt::NoButton);
    };
    // Inside the rectangle that the screen holds from the start.
    const QPoint overRectangle = view->mapFromScene(QPointF(150, 80));
    // The two kinds follow the rectangle in the order in which they were added, so they are items
    // 1 and 2.
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(kinds[k].what);
        ZMScreenBaseGraphicsItemElement* element = itemElement(1 + k);
        ASSERT_NE(element, nullptr);
        QGraphicsItem* item = element->GetGraphicsItem();
        auto* editable = dynamic_cast<IZMNodeEditableGraphicsItem*>(item);
        ASSERT_NE(editable, nullptr);
        view->unselectAll();
        // The item is selected before the editing starts, because this is the selection that has
        // to come back when the editing ends.
        item->setSelected(true);
        std::unique_ptr<QMenu> menu(m_pEditor->BuildContextMenu(item));
        actionOf(menu.get(), QStringLiteral("Edit Nodes"))->trigger();
        ASSERT_TRUE(editable->isEditMode());
        // The sheet is made to show the item first; otherwise the check that it still does after
        // the press away would mean nothing.
        element->ShowProperties(QFlags<GetPropertiesFlag>());
        view->viewport()->repaint();

        // The drag starts at the upper left corner of the item's frame, where both kinds are
        // expected to have a point. If no point were there, the count of steps below would not
        // grow.
        const QPoint corner = view->mapFromScene(item->mapToScene(item->boundingRect().topLeft()));
        const int steps = stack()->undoCount();
        send(QEvent::MouseButtonPress, corner, Qt::LeftButton);
        // Ten moves of equal length lead into the rectangle, as a hand would drag, so a rubber
        // band would have had the chance to start. From (300, 200) to (150, 80), for instance,
        // each is 15 to the left and 12 up.
        for (int step = 1; step <= 10; ++step)
            send(QEvent::MouseMove, corner + (overRectangle - corner) * step / 10, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, overRectangle, Qt::NoButton);
        EXPECT_EQ(stack()->undoCount(), steps + 1); // the point moved
        // Neither the rectangle under the pointer nor the item itself is selected while the points
        // are edited.
        EXPECT_TRUE(view->scene()->selectedItems().isEmpty());
        EXPECT_TRUE(editable->isEditMode());
        view->viewport()->repaint();

        // The first press away only ends the editing, and the second one reaches the screen: it
        // clears the selection and puts the screen in the property sheet.
        pressAway();
        EXPECT_FALSE(editable->isEditMode());
        EXPECT_EQ(view->scene()->selectedItems(), QList<QGraphicsItem*>({item}));
        EXPECT_EQ(sheet.Handler(), static_cast<IZMPropertiesHandler*>(element));

        pressAway();
        EXPECT_TRUE(view->scene()->selectedItems().isEmpty());
        EXPECT_EQ(sheet.Handler(), static_cast<IZMPropertiesHandler*>(m_pScreen));
    }
    // The sheet is a local object, so it is emptied and taken out of the shared services before it
    // is destroyed.
    sheet.Reset();
    ZMCoreIDEServices::instance()->SetPropertiesWidget(nullptr);
}

TEST_F(VariablesPanelTest, CtrlDragPlacesABoundValueElement)
{
    ZMCoreScreenElement_Variable* level = addVariable(QStringLiteral("Level"));
    const int before = m_pScreen->ChildrenCount();
    // The row's signal is raised directly in place of a drag with Ctrl held. The element is not
    // placed yet: the canvas waits for the release that follows.
    emit panel()->rowOf(level)->onCtrlDropElement(nullptr, level, dtREAL);
    ASSERT_TRUE(m_pEditor->Canvas()->isPlacing());
    ZMScreenEditorGraphicsView* view = m_pEditor->Canvas()->getView();
    emit view->onMouseReleaseEvent(Qt::LeftButton, QPointF(300, 300), view->sceneRect(), false);
    ASSERT_EQ(m_pScreen->ChildrenCount(), before + 1);
    // The new element is the last child, so its index is the number of children there were before.
    auto* placed = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(m_pScreen->Get(before));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetSubtype(), 11);
    ASSERT_EQ(linksOf(level).size(), 1);
    // The variable's record already names the placed element, so the binding was made along with
    // the placing and not by a later action.
    EXPECT_EQ(linksOf(level)[0].external_id, placed->GetID());
    // Placing and binding are one step.
    ASSERT_TRUE(stack()->undo());
    EXPECT_EQ(m_pScreen->ChildrenCount(), before);
    EXPECT_TRUE(linksOf(level).isEmpty());
}

} // namespace
