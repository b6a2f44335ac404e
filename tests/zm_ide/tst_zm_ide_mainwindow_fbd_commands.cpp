// The main window's FBD commands that open the diagram's dialogs, over the simulation fixture
// opened in the main tab view: the bookmark number asked with the first free number preselected,
// and the settings of the one selected breakpoint edited and stored.

#include "zm_ide/mainwindow_program_fbd_commands.h"

#include "tests/zm_ide/fbd/simulation/zm_simulation_test_fixture.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/dialogs/zm_fbd_bookmark_number_dialog.h"
#include "zm_ide/dialogs/zm_fbd_breakpoint_settings_dialog.h"
#include "zm_ide/editors/zm_editor_holder_widget.h"
#include "zm_ide/editors/zm_program_fbd_editor_widget.h"
#include "zm_ide/editors/zm_program_fbd_editors_registration.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace zm_fbd_test;

namespace {

// Drives FBD commands by name against a program opened in a real, shown tab view, and checks the
// return value and what the dialogs show or store. The fixture builds the diagram and its
// breakpoint first, then opens the program and keeps its editor in tab. A command that opens a
// modal dialog does not return until that dialog closes, so a test must arm onNextDialog before it
// calls run(). The armed answer then works from inside the dialog's own event loop and has to
// close it.
zm_ide_test::SettingsStore& store()
{
    static zm_ide_test::SettingsStore s;
    return s;
}

// Runs what is given on the next modal dialog of the type once it is shown.
template <class Dialog> void onNextDialog(std::function<void(Dialog*)> answer)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before the answer runs, so a later tick cannot answer the same dialog twice if
        // the answer itself processes events.
        timer->stop();
        timer->deleteLater();
        answer(dialog);
    });
    timer->start();
}

class FBDCommands : public Simulation
{
protected:
    void SetUp() override
    {
        store().clear();
        Simulation::SetUp();
        zm_ide::RegisterProgramFBDEditors();
        buildAnd();
        addBreakpointOnAnd();
        view = std::make_unique<ZMMainTabViewWidget>();
        view->SetCore(&core);
        view->resize(1000, 800);
        view->show();
        view->OnWantEditElement(program, nullptr);
        QApplication::processEvents();
        ZMEditorHolderWidget* holder = view->HolderOf(program);
        tab = holder ? qobject_cast<ZMProgramFBDEditorWidget*>(holder->GetEditor()) : nullptr;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use tab
        // without checking it.
        ASSERT_TRUE(tab);
    }
    void TearDown() override
    {
        // The view was given a pointer to core, so it goes before the base fixture is torn down.
        // The next line also carries out pending deleteLater() calls, which would otherwise wait
        // for an event loop.
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Simulation::TearDown();
    }
    // The result says whether the name was recognised, not whether a dialog opened: editing with
    // no breakpoint selected still returns true.
    bool run(const char* name)
    {
        return zm_ide::ExecuteProgramFBDCommand(nullptr, view.get(), QString::fromLatin1(name));
    }

    std::unique_ptr<ZMMainTabViewWidget> view;
    ZMProgramFBDEditorWidget* tab = nullptr;
};

TEST_F(FBDCommands, OtherNamesAreLeftToOthers)
{
    EXPECT_FALSE(run("program_fbd_add_comment"));
    EXPECT_FALSE(run("program_st_search"));
}

TEST_F(FBDCommands, TheBookmarkNumberStartsAtTheFirstFreeOne)
{
    // Starts at -1 so that a dialog that never appeared cannot pass for index 0.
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
    EXPECT_EQ(record.main_condition, 1);
    // The first field is the index picked in cbParameter and the last is the typed value; the 0
    // between them is the comparison, which this test leaves at its initial choice.
    EXPECT_EQ(record.condition, "2|0|2.5|"); // Y, "Equal (==)", 2.5
}

} // namespace
