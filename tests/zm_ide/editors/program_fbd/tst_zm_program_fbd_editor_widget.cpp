// The FBD program tab opened from the main tab view over a fixture program: the diagram it
// shows, the number coding buttons, the zoom slider, the order-of-recalculation mode that ends
// with a selection of anything but blocks, the bookmark go-to actions and the commands it asks
// of the main window.

#include "zm_ide/editors/program_fbd/zm_program_fbd_editor_widget.h"

#include "tests/zm_ide/editors/program_fbd/zm_program_fbd_tab_test_support.h"
#include "tests/zm_ide/fbd/main/zm_diagram_test_fixture.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"
#include "zm_ide/editors/program_fbd/zm_program_fbd_editors_registration.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramcommentitem.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"
#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_registers_list.h"

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <cmath>

using namespace zm_fbd_test;

namespace {

// Opens a program in a real main tab view, drives its FBD tab through actions, slider, buttons and
// mouse clicks, and reads the effect back from the diagram, the settings or the signals sent. One
// fixture works on the shared sample diagram, the other on two summing blocks whose result tells
// which of them ran first. Both fill the program before the view opens it, and close the view
// before the base fixture is torn down, because the view was handed a pointer to the core. The
// tests call UpdateActions themselves before they read whether an action follows the selection.
class ProgramFBDTab : public DiagramHost
{
protected:
    void SetUp() override
    {
        DiagramHost::SetUp();
        zm_ide::RegisterProgramFBDEditors();
        buildFixture();
        auto* comment = add<ZMCoreProgramFBD_Element_Comment>(ZMElementType::Comment);
        comment->m_Settings.text = "Inlet";
        comment->m_Settings.index_x = 1;
        comment->m_Settings.index_y = 2;
        view = zm_fbd_tab_test::TabViewWith(core, program, 1200, 900);
        // Null when the view shows no FBD tab for the program. The helpers below go through this
        // pointer, so each test asserts it first.
        tab = zm_fbd_tab_test::FBDTabOf(view.get(), program);
    }

    void TearDown() override
    {
        // The view goes first, and CloseTabView also runs the deletions its widgets put off, so
        // none of them is left to run after the base has torn down its part.
        zm_fbd_tab_test::CloseTabView(view);
        DiagramHost::TearDown();
    }

    ZMDiagramMainWidget* diagram() const { return tab->Diagram(); }
    QString tabGuid() const { return diagram()->GetDiagramGUID(); }
    // The drawing of an element is looked up by the GUID of the tab's diagram. The result is null
    // both when nothing is drawn there and when the drawing is of another type than Item.
    template <class Item, class Element> Item* item(Element* element) const
    {
        return dynamic_cast<Item*>(element->GetGraphicsItem(tabGuid()));
    }
    // The failed expectation prints the caption, which tells apart the many lookups made inside
    // loops.
    QAction* action(const char* caption) const
    {
        QAction* found = tab->Action(QString::fromUtf8(caption));
        EXPECT_TRUE(found) << caption;
        return found;
    }
    // m11 is the horizontal scale of the view's transform. It equals the zoom factor as long as
    // the view is neither turned nor sheared.
    double zoom() const { return diagram()->GetDiagramWidget()->GetView()->transform().m11(); }

    std::unique_ptr<ZMMainTabViewWidget> view;
    // Not owned here: it lives in the view and must not be used once TearDown has closed that.
    ZMProgramFBDEditorWidget* tab = nullptr;
};

TEST_F(ProgramFBDTab, OpeningTheProgramShowsItsDiagram)
{
    ASSERT_TRUE(tab);
    EXPECT_TRUE(tab->IsProgramFBD());
    EXPECT_EQ(tab->GetEditorElement(), program);
    EXPECT_EQ(tab->ToolBar()->objectName(), "Program_fbd_toolbar");
    // Asserted, not just expected, because the code below indexes blocks 0 and 1 and register 0.
    ASSERT_EQ(diagram()->GetFBDsList()->GetCount(), 2);
    ASSERT_EQ(diagram()->GetRegistersList()->GetCount(), 1);
    // Each block and the register stand on the tab's scene.
    for (int i = 0; i < 2; ++i) {
        auto* block = item<ZMDiagramFBDItem>(diagram()->GetFBDsList()->Get(i));
        ASSERT_TRUE(block) << i;
        EXPECT_EQ(block->scene(), diagram()->GetDiagramWidget()->GetScene());
    }
    EXPECT_TRUE(item<ZMDiagramRegisterItem>(diagram()->GetRegistersList()->Get(0)));
    // The program's commands reach the open tab.
    EXPECT_FALSE(program->GetDiagramGUID().isEmpty());
    EXPECT_EQ(program->GetDiagramGUID(), tab->GetDiagramGUID());
    // This compares pointers: the program must work on the very list the tab shows, not on an
    // equal copy.
    EXPECT_EQ(program->GetCommentsList(), diagram()->GetCommentsList());
    // These are the numbers still free for a new bookmark. The fixture's bookmark holds 4, which
    // is therefore the gap in 1 to 9.
    EXPECT_EQ(program->GetAvailableBookmarkNumbers(), QList<int>({1, 2, 3, 5, 6, 7, 8, 9}));
}

TEST_F(ProgramFBDTab, CodingButtonsStoreTheProgramWideCoding)
{
    ASSERT_TRUE(tab);
    // The settings object is shared through instance(), so a stored coding outlives the tab. The
    // last case below leaves it at 0.
    zm_ide::ProgramSettings& settings = zm_ide::Settings::instance()->m_ProgramSettings;
    struct Case
    {
        const char* button;
        int stored;
    };
    // Clicking the checked button leaves it checked; another one takes over.
    for (const Case& c :
         {Case{"DEC", 0}, Case{"HEX", 1}, Case{"HEX", 1}, Case{"BIN", 2}, Case{"DEC", 0}}) {
        action(c.button)->trigger();
        EXPECT_EQ(settings.GetFBDDataCoding(), c.stored) << c.button;
        // Counting the checked buttons catches a second one left down, which the check of the
        // clicked button alone would miss.
        int checked = 0;
        for (const char* name : {"DEC", "HEX", "BIN"})
            checked += action(name)->isChecked() ? 1 : 0;
        EXPECT_EQ(checked, 1) << c.button;
        EXPECT_TRUE(action(c.button)->isChecked()) << c.button;
    }
}

TEST_F(ProgramFBDTab, ScaleSliderZoomsByPowersOfTwo)
{
    ASSERT_TRUE(tab);
    // The factor is 2 to the power of (value - 100) / 50. So 200 gives 2^2 = 4, 150 gives 2^1 = 2,
    // 50 gives 2^-1 = 0.5 and 100 gives 2^0 = 1.
    struct Case
    {
        int value;
        double factor;
    };
    for (const Case& c : {Case{200, 4.0}, Case{150, 2.0}, Case{50, 0.5}, Case{100, 1.0}}) {
        tab->ScaleSlider()->setValue(c.value);
        EXPECT_NEAR(zoom(), c.factor, 1e-9) << c.value;
        EXPECT_EQ(tab->ScaleSlider()->m_LastValue, c.value);
    }
    // (10 - 100) / 50 = -1.8, a point between the whole powers, where straight-line steps from 0.5
    // downwards would give another factor.
    tab->ScaleSlider()->setValue(10);
    EXPECT_NEAR(zoom(), std::pow(2.0, -1.8), 1e-9);
    // The slider still stands at 10, so the action has to move the slider back as well as the
    // view.
    action("Scale 100%")->trigger();
    EXPECT_EQ(tab->ScaleSlider()->value(), 100);
    EXPECT_NEAR(zoom(), 1.0, 1e-9);
}

TEST_F(ProgramFBDTab, OrderModeNeedsBlocksOnlyAndEndsWithOtherSelections)
{
    ASSERT_TRUE(tab);
    QAction* order = action("The order of recalculation");
    // Nothing is selected yet, and the mode can be entered only from a selection of blocks.
    tab->UpdateActions();
    EXPECT_FALSE(order->isEnabled());
    auto* block = item<ZMDiagramFBDItem>(diagram()->GetFBDsList()->Get(0));
    ASSERT_TRUE(block);
    block->setSelected(true);
    tab->UpdateActions();
    ASSERT_TRUE(order->isEnabled());

    // The whole list is compared later, so a switch signalled twice fails as well as one not
    // signalled.
    QList<bool> mode;
    QObject::connect(tab, &ZMAbstractEditor::onSetFBDRecalcIndexesMode, tab,
                     [&mode](Zm::bool_t on) { mode.append(on); });
    order->trigger();
    EXPECT_EQ(diagram()->GetDiagramMode(), zmfdmRecalcIndexes);
    EXPECT_EQ(mode, QList<bool>({true}));
    // An update with only the block selected must keep the mode on, while the coding buttons are
    // off as long as it lasts.
    tab->UpdateActions();
    EXPECT_FALSE(action("DEC")->isEnabled());
    EXPECT_EQ(diagram()->GetDiagramMode(), zmfdmRecalcIndexes);

    // A register in the selection ends the mode at the next tick.
    item<ZMDiagramRegisterItem>(diagram()->GetRegistersList()->Get(0))->setSelected(true);
    // setSelected adds to the selection, so the block is still in it. What ends the mode is the
    // register's presence, not the loss of the block.
    tab->UpdateActions();
    EXPECT_EQ(diagram()->GetDiagramMode(), zmfdmEdit);
    EXPECT_FALSE(order->isChecked());
    EXPECT_FALSE(order->isEnabled());
    // Leaving is signalled just like entering, although here the update ended the mode and not the
    // action.
    EXPECT_EQ(mode, QList<bool>({true, false}));
    EXPECT_TRUE(action("DEC")->isEnabled());
}

// Two sums: "FIRST" adds 1 to "SECOND"'s output into "q", "SECOND" gives 10. In the stored order
// FIRST reads SECOND's output of the cycle before; clicked into the other order it reads this
// cycle's.
class RecalculationOrder : public DiagramHost
{
protected:
    // Both blocks are made with this class id. The expected results rest on such a block adding
    // its inputs A and B.
    static constexpr Zm::uint32_t kSum = 201;

    void SetUp() override
    {
        DiagramHost::SetUp();
        // Without the embedded block classes the sums could not be computed. A fatal failure in
        // SetUp makes gtest skip the test body, but TearDown still runs, then with an empty view.
        ASSERT_FALSE(zm_embedded_fbd::ClassIds().empty());
        zm_ide::RegisterProgramFBDEditors();
        auto* q = add<ZMCoreProgramFBD_Element_Register>(ZMElementType::Register);
        q->m_Settings.title = "q";
        q->m_Settings.direction = tdOUT;
        q->m_Settings.RegisterLinkType = CZMLinkType::RWDriver;
        q->m_Settings.RegisterConstant = CZMData(dtLREAL, zmdtValue, 0);
        q->m_Settings.index_x = 6;
        q->m_Settings.index_y = 1;
        // The links go by place, not by name: A reads output 0 of block 1, which is SECOND, and Q
        // writes register 0, which is "q". A change of order therefore has to rewrite A's link.
        // The unnamed entry comes first, so A is entry 1.
        addBlock("FIRST", 4, 1,
                 {constant("", 0), pin("A", tdIN, CZMLinkType::FBDOut, 1, 0), constant("B", 1)},
                 {pin("Q", tdOUT, CZMLinkType::RegisterOut, 0, 0)}, kSum);
        // Its output names no target: FIRST fetches the value through its own input. The block
        // gives 10 + 0 = 10.
        addBlock("SECOND", 1, 1, {constant("", 0), constant("A", 10), constant("B", 0)},
                 {pin("Q", tdOUT)}, kSum);
        view = zm_fbd_tab_test::TabViewWith(core, program, 1200, 900);
        tab = zm_fbd_tab_test::FBDTabOf(view.get(), program);
        ASSERT_TRUE(tab);
    }
    void TearDown() override
    {
        zm_fbd_tab_test::CloseTabView(view);
        DiagramHost::TearDown();
    }

    ZMDiagramMainWidget* diagram() const { return tab->Diagram(); }
    CZMFBDsList* blocks() const { return diagram()->GetFBDsList(); }
    // The captions in list order, which is also the order in which the blocks are computed.
    QStringList order() const
    {
        QStringList titles;
        for (long i = 0; i < blocks()->GetCount(); ++i)
            titles << QString::fromStdString(blocks()->Get(i)->GetFBDCaption());
        return titles;
    }
    // The same order read from the program's children instead of the diagram's list. Children of
    // other types, such as the register, are passed over.
    QStringList treeOrder() const
    {
        QStringList titles;
        for (const auto& child : program->GetChildren())
            if (auto* block = dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(child.data())) {
                Zm::CZMFBDSettings record;
                block->GetFBDSettings(record);
                titles << QString::fromStdString(record.title);
            }
        return titles;
    }
    // A real click on the block's body; answer, when set, answers the dialog it opens.
    void click(const char* title, std::function<void(QDialog&)> answer = nullptr)
    {
        // Looked up by caption at each click, since the places in the list change between clicks.
        CZMFBD* block = nullptr;
        for (long i = 0; i < blocks()->GetCount(); ++i)
            if (blocks()->Get(i)->GetFBDCaption() == title)
                block = blocks()->Get(i);
        ASSERT_TRUE(block) << title;
        auto* drawn =
            dynamic_cast<ZMDiagramFBDItem*>(block->GetGraphicsItem(diagram()->GetDiagramGUID()));
        ASSERT_TRUE(drawn) << title;
        QGraphicsView* graphics = diagram()->GetDiagramWidget()->GetView();
        // The body's centre goes from item to scene to view coordinates, because the mouse event
        // is sent to the viewport in its own pixels.
        const QPoint at =
            graphics->mapFromScene(drawn->mapRectToScene(drawn->GetBodyRect()).center());
        asked = false;
        // The timer is queued before the click because a modal dialog runs its own event loop
        // inside mouseClick. The timer fires in that loop, answers the dialog and so lets the
        // click return. Queued after the click, it would never be reached.
        if (answer)
            QTimer::singleShot(0, [this, answer] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                // A failed assertion leaves only this lambda. asked then stays false, which the
                // caller's own check reports.
                ASSERT_TRUE(dialog);
                asked = true;
                answer(*dialog);
            });
        QTest::mouseClick(graphics->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    static void choose(QDialog& dialog, int position)
    {
        // Positions in the dialog count from 1, those in the block list from 0: choosing 1 puts
        // the block at index 0.
        dialog.findChild<QSpinBox*>(QStringLiteral("sbEnterIndex"))->setValue(position);
        dialog.findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
    }
    // "q" after each of two cycles of the block list as it stands, started as a run starts.
    std::vector<double> computed() const
    {
        std::vector<double> values;
        // Each call starts a new run, so outputs left by an earlier call do not hide the 1 that
        // FIRST gives when it runs ahead of SECOND.
        EXPECT_EQ(blocks()->StartRun(zmwtmSimulation), 0u);
        // Two cycles tell the orders apart. With FIRST ahead, it reads SECOND's output while that
        // is still 0 and gives 0 + 1 = 1, then 10 + 1 = 11. With SECOND ahead, both cycles give
        // 11.
        for (int k = 0; k < 2; ++k) {
            Zm::uint32_t flags = 0;
            blocks()->Execute(nullptr, flags, nullptr, nullptr);
            CZMData q;
            diagram()->GetRegistersList()->Get(0)->GetSafeRegisterData(q);
            values.push_back(q.to_double());
        }
        return values;
    }

    std::unique_ptr<ZMMainTabViewWidget> view;
    ZMProgramFBDEditorWidget* tab = nullptr;
    bool asked = false;
};

TEST_F(RecalculationOrder, ClickedBlocksTakeTheirPlaceInTheOrderAsOneUndoStep)
{
    EXPECT_EQ(computed(), (std::vector<double>{1, 11}));
    // The action is enabled only for a selection of blocks, so one is selected before the mode is
    // asked for.
    dynamic_cast<ZMDiagramFBDItem*>(blocks()->Get(0)->GetGraphicsItem(diagram()->GetDiagramGUID()))
        ->setSelected(true);
    tab->UpdateActions();
    tab->Action(QStringLiteral("The order of recalculation"))->trigger();
    ASSERT_EQ(diagram()->GetDiagramMode(), zmfdmRecalcIndexes);

    // Cancelled, the order stays and the next click asks again.
    click("SECOND", [](QDialog& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("pbCancel"))->click();
    });
    EXPECT_TRUE(asked);
    EXPECT_EQ(order(), QStringList({"FIRST", "SECOND"}));

    // Cleared here so that the IsModified check below sees what the placing does, not what the
    // set-up left.
    core.SetModified(false);
    click("SECOND", [](QDialog& dialog) { choose(dialog, 1); });
    EXPECT_TRUE(asked);
    EXPECT_EQ(order(), QStringList({"SECOND", "FIRST"}));
    EXPECT_EQ(treeOrder(), order());
    EXPECT_TRUE(core.IsModified());
    // FIRST's input names SECOND at its new place, in the stored record too.
    Zm::CZMEntrySettings input;
    // FIRST is now at index 1, and entry 1 is its A. The link's block number went from 1 to 0
    // together with SECOND.
    blocks()->Get(1)->GetEntrySettings(tdIN, 1, input);
    EXPECT_EQ(input.index_0, 0);
    // The program's own records, which the station runs, hold the new order and link.
    auto* stored = dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(
        program->GetChildren().at(2).data()); // FIRST, after the register and SECOND
    ASSERT_TRUE(stored);
    stored->GetEntryInSettings(1, input);
    EXPECT_EQ(input.index_0, 0);
    EXPECT_EQ(input.EntryLinkType, CZMLinkType::FBDOut);
    // Besides the numbers in the records, the resolved pointer has to lead from FIRST's A to
    // SECOND's Q.
    EXPECT_EQ(blocks()->Get(1)->GetEntry(tdIN, 1)->GetLinkToEntry(),
              blocks()->Get(0)->GetEntry(tdOUT, 0));
    EXPECT_EQ(computed(), (std::vector<double>{11, 11}));

    // The next click places its block after the one placed before, without asking.
    click("FIRST");
    // FIRST already stands second, so the order cannot show the placing. What counts is that no
    // position had to be asked for.
    EXPECT_FALSE(asked);
    EXPECT_EQ(order(), QStringList({"SECOND", "FIRST"}));

    // A single undo must bring back the order from before both clicks, so the second click may not
    // leave a step of its own on top.
    diagram()->OnEditorUndo();
    EXPECT_EQ(order(), QStringList({"FIRST", "SECOND"}));
    EXPECT_EQ(treeOrder(), order());
    EXPECT_EQ(computed(), (std::vector<double>{1, 11}));
    diagram()->OnEditorRedo();
    EXPECT_EQ(order(), QStringList({"SECOND", "FIRST"}));
    EXPECT_EQ(computed(), (std::vector<double>{11, 11}));
}

TEST_F(ProgramFBDTab, BookmarkActionsFollowTheUsedNumbers)
{
    ASSERT_TRUE(tab);
    tab->UpdateActions();
    // Only number 4 is in use in the fixture, so of the nine go-to actions just that one is
    // enabled.
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(action(qPrintable(QString("Bookmark %1").arg(n)))->isEnabled(), n == 4) << n;
    action("Bookmark 4")->trigger();
    EXPECT_TRUE(diagram()->GetBookmarksList()->Get(0)->IsSelected(tabGuid()));
    EXPECT_FALSE(action("Undo")->isEnabled());
    EXPECT_FALSE(action("Redo")->isEnabled());
}

TEST_F(ProgramFBDTab, CommandsAreAskedOfTheMainWindowByName)
{
    ASSERT_TRUE(tab);
    // The names are the contract with whoever carries the commands out, so they are compared as
    // whole strings. A list is kept, so that a command sent twice fails too.
    QStringList commands;
    QObject::connect(tab, &ZMAbstractEditor::onWantExecuteCommand, tab,
                     [&commands](QVariant command) { commands << command.toString(); });
    struct Case
    {
        const char* caption;
        const char* command;
    };
    for (const Case& c : {
             Case{"Delete selected   Del", "program_fbd_delete_selected"},
             Case{"Delete All Bookmarks", "program_fbd_delete_all_bookmarks"},
             Case{"Edit Comment", "program_fbd_edit_comment"},
             Case{"Next Comment", "program_fbd_next_comment"},
             Case{"Previous Comment", "program_fbd_prev_comment"},
             Case{"Edit Breakpoint", "program_fbd_edit_breakpoint"},
             Case{"Next Breakpoint", "program_fbd_next_breakpoint"},
             Case{"Previous Breakpoint", "program_fbd_prev_breakpoint"},
             Case{"Enable Selected Breakpoints", "program_fbd_enable_breakpoints"},
             Case{"Disable Selected Breakpoints", "program_fbd_disable_breakpoints"},
             Case{"Disable/Enable All Breakpoints", "program_fbd_en_di_breakpoints"},
             Case{"Delete All Breakpoints", "program_fbd_delete_all_breakpoints"},
         }) {
        commands.clear();
        action(c.caption)->trigger();
        EXPECT_EQ(commands, QStringList({c.command})) << c.caption;
    }
    // A click on a button itself asks for its adding command.
    commands.clear();
    // Buttons 0, 1 and 2 add a bookmark, a comment and a breakpoint, in that order, as the
    // expected list shows.
    for (int i = 0; i < 3; ++i)
        tab->AddButton(i)->click();
    // This only asks for the command and selects nothing. DoSelectAll further down does the
    // selecting itself, which is why Delete is off before it and on after it.
    tab->OnSelectAll();
    EXPECT_EQ(commands, QStringList({"program_fbd_add_bookmark", "program_fbd_add_comment",
                                     "program_fbd_add_breakpoint", "program_fbd_select_all"}));
    // Delete follows the selection.
    tab->UpdateActions();
    EXPECT_FALSE(action("Delete selected   Del")->isEnabled());
    tab->DoSelectAll();
    tab->UpdateActions();
    EXPECT_TRUE(action("Delete selected   Del")->isEnabled());
}

TEST_F(ProgramFBDTab, CommentCommandsFollowTheSelectedComment)
{
    ASSERT_TRUE(tab);
    CZMCommentsList* comments = diagram()->GetCommentsList();
    ASSERT_EQ(comments->GetCount(), 2);
    // Next and Previous start from the one selected comment: of two comments, the first has only a
    // next and the last only a previous. With none or both selected there is no single starting
    // point, so all three actions are off.
    struct Case
    {
        std::vector<int> selected;
        bool edit, next, previous;
    };
    for (const Case& c : {Case{{}, false, false, false}, Case{{1}, true, false, true},
                          Case{{0}, true, true, false}, Case{{0, 1}, false, false, false}}) {
        // setSelected only adds to the selection, so each case has to start from an empty one.
        diagram()->GetDiagramWidget()->UnselectAll(false);
        for (int i : c.selected)
            item<ZMDiagramCommentItem>(comments->Get(i))->setSelected(true);
        tab->UpdateActions();
        // A label for the failing case: the number of selected comments, then the last index. {1}
        // gives "11", {0, 1} gives "21" and the empty selection gives "0".
        const std::string at = std::to_string(c.selected.size()) +
                               (c.selected.empty() ? "" : std::to_string(c.selected.back()));
        EXPECT_EQ(action("Edit Comment")->isEnabled(), c.edit) << at;
        EXPECT_EQ(action("Next Comment")->isEnabled(), c.next) << at;
        EXPECT_EQ(action("Previous Comment")->isEnabled(), c.previous) << at;
    }
    // Breakpoints: nothing selected leaves only deleting them all.
    diagram()->GetDiagramWidget()->UnselectAll(false);
    tab->UpdateActions();
    EXPECT_FALSE(action("Disable/Enable All Breakpoints")->isEnabled());
    EXPECT_TRUE(action("Delete All Breakpoints")->isEnabled());
    EXPECT_TRUE(action("Delete All Bookmarks")->isEnabled());
}

} // namespace
