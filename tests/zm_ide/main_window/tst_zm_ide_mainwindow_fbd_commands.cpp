// The main window's FBD commands over the simulation fixture opened in the main tab view: the
// bookmark number asked with the first free number preselected, the settings of the one selected
// breakpoint edited and stored, the comments' texts, stepping through comments and breakpoints,
// enabling and disabling breakpoints, and the confirmed deletions.

#include "zm_ide/main_window/mainwindow_program_fbd_commands.h"

#include "tests/zm_ide/editors/program_fbd/zm_program_fbd_tab_test_support.h"
#include "tests/zm_ide/fbd/simulation/zm_simulation_test_fixture.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/dialogs/zm_fbd_bookmark_number_dialog.h"
#include "zm_ide/dialogs/zm_fbd_breakpoint_settings_dialog.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"
#include "zm_ide/editors/program_fbd/zm_program_fbd_editor_widget.h"
#include "zm_ide/editors/program_fbd/zm_program_fbd_editors_registration.h"
#include "zm_ide/fbd/main/qzm_diagramwidget.h"
#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_comments.h"
#include "zm_ide/property_editors/zm_text_editor_controls.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace zm_fbd_test;

namespace {

// Built on the first call and then shared by every test of this program, so what one test stores
// would reach the next if SetUp did not clear it.
zm_ide_test::SettingsStore& store()
{
    static zm_ide_test::SettingsStore s;
    return s;
}

// Runs what is given on the next modal dialog of the type once it is shown.
template <class Dialog> void onNextDialog(std::function<void(Dialog*)> answer)
{
    // Set the watcher before running the command: a modal dialog holds that call in an event loop
    // of its own, and only this timer, ticking inside that loop, can answer it. As a child of qApp
    // it outlives this call, and stopWatching finds it there by its object name.
    auto* timer = new QTimer(qApp);
    timer->setObjectName(QStringLiteral("dialogWatcher"));
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        // The cast gives null both when no modal widget is up and when one of another type is, so
        // the timer goes on polling through dialogs that are not meant for it.
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before the answer runs, so that one watcher answers one dialog even if the
        // answer turns the event loop. The deletion is deferred because this code runs inside the
        // timer's own signal.
        timer->stop();
        timer->deleteLater();
        answer(dialog);
    });
    timer->start();
}

// Drops the watchers no dialog has met.
void stopWatching()
{
    // A watcher left behind would answer a later dialog of its type, writing through pointers to
    // locals of a test that may have ended.
    qDeleteAll(qApp->findChildren<QTimer*>(QStringLiteral("dialogWatcher")));
}

// Holds two breakpoints (0 on the AND block and enabled or not as its helper leaves it, 1
// disabled), two comments (0 "Inlet", 1 "Outlet") and one bookmark. The tests name elements by
// these list positions, so adding another element in SetUp shifts or extends what their tables
// expect.
class FBDCommands : public Simulation
{
protected:
    void SetUp() override
    {
        store().clear();
        Simulation::SetUp();
        zm_ide::RegisterProgramFBDEditors();
        buildAnd(2);
        addBreakpointOnAnd();
        // A second breakpoint, disabled, on the first counting block; two comments; a bookmark.
        auto* breakpoint = add<ZMCoreProgramFBD_Element_Breakpoint>(ZMElementType::Breakpoint);
        breakpoint->m_Settings.index = 1;
        breakpoint->m_Settings.TargetType = CZMRecordType::FBD;
        breakpoint->m_Settings.index_x = 2;
        breakpoint->m_Settings.index_y = 4;
        breakpoint->m_Settings.disabled = true;
        for (const char* text : {"Inlet", "Outlet"}) {
            auto* comment = add<ZMCoreProgramFBD_Element_Comment>(ZMElementType::Comment);
            comment->m_Settings.text = text;
            comment->m_Settings.index_x = 6;
            // Both comments stand in column 6, "Inlet" at row 1 and "Outlet" at row 3, so they do
            // not cover each other.
            comment->m_Settings.index_y = text[0] == 'I' ? 1 : 3;
        }
        auto* bookmark = add<ZMCoreProgramFBD_Element_Bookmark>(ZMElementType::Bookmark);
        bookmark->m_Settings = Zm::CZMBookmarkSettings(2, 8, 1);
        // The view opens the program only after all elements are in it.
        view = zm_fbd_tab_test::TabViewWith(core, program, 1000, 800);
        tab = zm_fbd_tab_test::FBDTabOf(view.get(), program);
        // A fatal failure in SetUp keeps the test body from running, which is why the tests use
        // tab without checking it. TearDown still runs.
        ASSERT_TRUE(tab);
    }
    void TearDown() override
    {
        // The view goes first, while the program it shows still exists; the base class takes that
        // down afterwards.
        zm_fbd_tab_test::CloseTabView(view);
        Simulation::TearDown();
    }
    // The result tells whether the name is one of the commands handled here, not whether anything
    // changed: stepping on from the last comment returns true as well.
    bool run(const char* name)
    {
        return zm_ide::ExecuteProgramFBDCommand(nullptr, view.get(), QString::fromLatin1(name));
    }

    // Selection is kept per diagram view, so each question about a selected element has to name
    // the view by this GUID.
    QString guid() const { return tab->Diagram()->GetDiagramGUID(); }
    CZMCommentsList* comments() const { return tab->Diagram()->GetCommentsList(); }
    CZMBreakpointsList* breakpoints() const { return tab->Diagram()->GetBreakpointsList(); }

    // Selects exactly the given elements of the list in the tab's view, as the mouse does.
    template <class List> void select(List* list, std::vector<int> indices)
    {
        // Clearing first makes the result exactly the given indices; an empty list leaves nothing
        // selected. The selection is set on the graphics items, while selected() reads it back
        // from the model, so a check also covers the way between the two.
        tab->Diagram()->GetDiagramWidget()->UnselectAll(false);
        for (int i : indices)
            list->Get(i)->GetGraphicsItem(guid())->setSelected(true);
        QApplication::processEvents();
    }
    template <class List> std::vector<int> selected(List* list) const
    {
        // Filled in list order, so expected values must be written in ascending order.
        std::vector<int> out;
        for (long i = 0; i < list->GetCount(); ++i)
            if (list->Get(i)->IsSelected(guid()))
                out.push_back(int(i));
        return out;
    }
    std::vector<bool> disabled() const
    {
        std::vector<bool> out;
        for (long i = 0; i < breakpoints()->GetCount(); ++i)
            out.push_back(breakpoints()->Get(i)->IsDisabled());
        return out;
    }

    std::unique_ptr<ZMMainTabViewWidget> view;
    // Not owned: it points into view and must not be used once the view is closed.
    ZMProgramFBDEditorWidget* tab = nullptr;
};

// Answers the next question box with the button and records its text.
void answerBox(QMessageBox::StandardButton button, QString* text)
{
    // The button and the pointer are captured by value because the answer runs after this function
    // has returned. The caller's string has to live until then.
    onNextDialog<QMessageBox>([button, text](QMessageBox* box) {
        *text = box->text();
        // Clicking closes the box, so the text is read before it.
        box->button(button)->click();
    });
}

// Sets the text of the next comment dialog and confirms or cancels it; false when none came.
void answerComment(const QString& value, bool ok, bool* shown)
{
    // The flag is only ever set to true, so a caller that expects no dialog resets it before
    // arming this.
    onNextDialog<ZMLongTextEditorControlDialog>([=](ZMLongTextEditorControlDialog* d) {
        *shown = true;
        d->findChild<QTextEdit*>()->setPlainText(value);
        if (ok)
            d->on_pBApply_clicked();
        else
            d->on_pBCancel_clicked();
    });
}

TEST_F(FBDCommands, NextAndPreviousStepFromTheOneSelectedElement)
{
    struct Case
    {
        const char* command;
        bool onComments;
        std::vector<int> before, after;
    };
    // Each row makes its own selection, so the rows do not depend on their order. Where there is
    // no neighbour, or not exactly one element is selected, the selection stays as it was.
    const Case cases[] = {
        {"program_fbd_next_comment", true, {0}, {1}},
        {"program_fbd_next_comment", true, {1}, {1}},       // the last: nothing
        {"program_fbd_next_comment", true, {0, 1}, {0, 1}}, // two selected: nothing
        {"program_fbd_prev_comment", true, {1}, {0}},
        {"program_fbd_prev_comment", true, {0}, {0}},
        {"program_fbd_next_breakpoint", false, {0}, {1}},
        {"program_fbd_next_breakpoint", false, {}, {}},
        {"program_fbd_prev_breakpoint", false, {1}, {0}},
        {"program_fbd_prev_breakpoint", false, {0}, {0}},
    };
    for (const Case& c : cases) {
        if (c.onComments)
            select(comments(), c.before);
        else
            select(breakpoints(), c.before);
        // True is expected in the rows that move nothing too.
        EXPECT_TRUE(run(c.command));
        QApplication::processEvents();
        EXPECT_EQ(c.onComments ? selected(comments()) : selected(breakpoints()), c.after)
            << c.command << " from " << c.before.size();
    }
}

TEST_F(FBDCommands, EnablingAndDisablingTheSelectedBreakpoints)
{
    // Both start and end hold the disabled flags by list position, so true means disabled.
    struct Case
    {
        const char* command;
        std::vector<bool> start;
        std::vector<int> chosen;
        std::vector<bool> end;
    };
    // For example, enabling with {true, true} and only 1 chosen clears the second flag and gives
    // {true, false}. When toggling {false, true} with both chosen, breakpoint 0 is enabled, so
    // both become disabled: {true, true}.
    const Case cases[] = {
        {"program_fbd_enable_breakpoints", {true, true}, {0, 1}, {false, false}},
        {"program_fbd_enable_breakpoints", {true, true}, {1}, {true, false}},
        {"program_fbd_disable_breakpoints", {false, false}, {0}, {true, false}},
        {"program_fbd_disable_breakpoints", {false, false}, {}, {false, false}},
        // Toggling follows the first selected one in list order.
        {"program_fbd_en_di_breakpoints", {false, true}, {0, 1}, {true, true}},
        {"program_fbd_en_di_breakpoints", {true, false}, {0, 1}, {false, false}},
    };
    for (const Case& c : cases) {
        // Overwrites the flags left by SetUp or the row before, so that each row starts from its
        // own state.
        for (int i = 0; i < 2; ++i)
            breakpoints()->Get(i)->Disable(c.start[size_t(i)]);
        select(breakpoints(), c.chosen);
        EXPECT_TRUE(run(c.command));
        QApplication::processEvents();
        EXPECT_EQ(disabled(), c.end) << c.command << " on " << c.chosen.size();
        EXPECT_EQ(selected(breakpoints()), c.chosen) << "the selection survives";
    }
}

TEST_F(FBDCommands, DeletionsAskFirstAndCancelKeepsTheDiagram)
{
    struct Case
    {
        const char* command;
        const char* question;
        // A function rather than a number, since the count is taken again after each answer.
        std::function<long()> count;
        long before, afterYes;
    };
    // The rows share one diagram and run in order. The last still finds two comments because the
    // first two delete only breakpoints and bookmarks; with comment 0 selected, one of the two
    // remains.
    const Case cases[] = {
        {"program_fbd_delete_all_breakpoints", "Are you sure you want to delete all breakpoints?",
         [this] { return breakpoints()->GetCount(); }, 2, 0},
        {"program_fbd_delete_all_bookmarks", "Are you sure you want to delete all bookmarks?",
         [this] { return tab->Diagram()->GetBookmarksList()->GetCount(); }, 1, 0},
        {"program_fbd_delete_selected", "Do you want to remove the selected items?",
         [this] { return comments()->GetCount(); }, 2, 1},
    };
    for (const Case& c : cases) {
        select(comments(), {0});
        QString question;
        answerBox(QMessageBox::Cancel, &question);
        EXPECT_TRUE(run(c.command));
        EXPECT_EQ(question, QString::fromLatin1(c.question));
        EXPECT_EQ(c.count(), c.before) << c.command << " cancelled";
        // Nothing is selected again here: the confirmed deletion relies on the selection having
        // outlived the cancelled one.
        answerBox(QMessageBox::Yes, &question);
        EXPECT_TRUE(run(c.command));
        QApplication::processEvents();
        EXPECT_EQ(c.count(), c.afterYes) << c.command << " confirmed";
    }
}

TEST_F(FBDCommands, SelectAllEndsThePlacingAndSelectsEverything)
{
    EXPECT_TRUE(run("program_fbd_add_breakpoint"));
    // Checked first, as otherwise the mode None after selecting all would prove nothing.
    EXPECT_EQ(tab->Diagram()->GetDiagramWidget()->GetEditMode(), ZMDiagramWidget::AddingElement);
    EXPECT_TRUE(run("program_fbd_select_all"));
    QApplication::processEvents();
    EXPECT_EQ(tab->Diagram()->GetDiagramWidget()->GetEditMode(), ZMDiagramWidget::None);
    EXPECT_EQ(selected(comments()), std::vector<int>({0, 1}));
    EXPECT_EQ(selected(breakpoints()), std::vector<int>({0, 1}));
}

TEST_F(FBDCommands, CommentTexts)
{
    bool shown = false;
    // Cancelled: nothing begins.
    answerComment("Pump", false, &shown);
    EXPECT_TRUE(run("program_fbd_add_comment"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(tab->Diagram()->GetDiagramWidget()->GetEditMode(), ZMDiagramWidget::None);
    // Blank text is accepted for a new comment: confirming the dialog is what begins the placing.
    answerComment("   ", true, &shown);
    EXPECT_TRUE(run("program_fbd_add_comment"));
    EXPECT_EQ(tab->Diagram()->GetDiagramWidget()->GetEditMode(), ZMDiagramWidget::AddingElement);
    // Leaves the placing mode, so the edits below start with no element waiting to be placed.
    view->ProgramFBD_DoPressEscape();

    // Editing needs exactly one selected comment.
    for (const std::vector<int>& chosen : {std::vector<int>{}, std::vector<int>{0, 1}}) {
        select(comments(), chosen);
        shown = false;
        answerComment("Pump", true, &shown);
        EXPECT_TRUE(run("program_fbd_edit_comment"));
        EXPECT_FALSE(shown) << chosen.size();
        // The dialog did not come, so its watcher is still polling. Left alone, it could answer
        // the edit below with "Pump" in place of the text given there.
        stopWatching();
    }
    select(comments(), {1});
    answerComment("  Pump  ", true, &shown);
    EXPECT_TRUE(run("program_fbd_edit_comment"));
    EXPECT_EQ(comments()->Get(1)->GetCommentText(), "  Pump  "); // kept as entered
    answerComment(" ", true, &shown);
    EXPECT_TRUE(run("program_fbd_edit_comment"));
    // A blank text is replaced by "?" when editing, so the comment does not end up empty.
    EXPECT_EQ(comments()->Get(1)->GetCommentText(), "?");
    EXPECT_EQ(comments()->Get(0)->GetCommentText(), "Inlet");
}

TEST_F(FBDCommands, OtherNamesAreLeftToOthers)
{
    // The shared "program_fbd_" prefix is not enough for a name to be taken.
    EXPECT_FALSE(run("program_fbd_add_header"));
    EXPECT_FALSE(run("program_st_search"));
}

TEST_F(FBDCommands, TheBookmarkNumberStartsAtTheFirstFreeOne)
{
    // Starts at a value the check below rejects, so the test fails if the dialog never comes.
    int preselected = -1;
    onNextDialog<ZMSelectBookmarkNumberDialog>([&](ZMSelectBookmarkNumberDialog* d) {
        preselected = d->findChild<QComboBox*>("cbNumber")->currentIndex();
        d->findChild<QPushButton*>("pbCancel")->click();
    });
    EXPECT_TRUE(run("program_fbd_add_bookmark"));
    EXPECT_EQ(preselected, 0);
}

TEST_F(FBDCommands, EditingTheSelectedBreakpointStoresItsCondition)
{
    CZMBreakpoint* breakpoint = tab->Diagram()->GetBreakpointsList()->Get(0);
    ASSERT_TRUE(breakpoint);
    // Nothing selected: no dialog.
    EXPECT_TRUE(run("program_fbd_edit_breakpoint"));
    // Selected in the model directly, for this view's GUID, without going through the graphics
    // item as select() does.
    breakpoint->Select(tab->GetDiagramGUID(), true);
    onNextDialog<ZMBreakpointSettingsDialog>([](ZMBreakpointSettingsDialog* d) {
        d->findChild<QComboBox*>("cbBreakpointIsTriggered")->setCurrentIndex(1);
        d->findChild<QComboBox*>("cbParameter")->setCurrentIndex(2); // Y, stored as LREAL
        d->findChild<QLineEdit*>("leValue")->setText("2.5");
        d->findChild<QPushButton*>("pbOK")->click();
    });
    EXPECT_TRUE(run("program_fbd_edit_breakpoint"));
    Zm::CZMBreakpointSettings record;
    breakpoint->GetBreakpointSettings(record);
    // The index chosen in cbBreakpointIsTriggered is what gets stored.
    EXPECT_EQ(record.main_condition, 1);
    // The leading 2 is the index set in cbParameter, and the 0 is the comparison, which the test
    // leaves untouched. Each field ends with a bar, the last one included.
    EXPECT_EQ(record.condition, "2|0|2.5|"); // Y, "Equal (==)", 2.5
}

} // namespace
