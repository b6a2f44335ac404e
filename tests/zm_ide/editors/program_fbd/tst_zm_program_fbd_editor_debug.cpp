// The FBD tab's debugging mode over the simulation fixture, opened from the main tab view: the
// panel under the diagram, the AND of two inputs set in its table while the program runs, a
// breakpoint that holds and is continued or ended from the panel, the block category, the
// positions the panel keeps, and the blocks the messages log names (failing ones, ones that
// compute nothing).

#include "zm_ide/editors/program_fbd/zm_program_fbd_editor_widget.h"

#include "tests/zm_ide/editors/program_fbd/zm_program_fbd_tab_test_support.h"
#include "tests/zm_ide/fbd/simulation/zm_simulation_test_fixture.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"
#include "zm_ide/editors/program_fbd/zm_program_fbd_editors_registration.h"
#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/editors/program_fbd/zm_fbd_debug_model.h"
#include "zm_ide/editors/program_fbd/zm_fbd_debug_widget.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QToolButton>
#include <QTest>

#include <functional>

using namespace zm_fbd_test;

namespace {

zm_ide_test::SettingsStore& store()
{
    static zm_ide_test::SettingsStore s;
    return s;
}

class FBDTabDebugging : public Simulation
{
protected:
    void SetUp() override
    {
        store().clear();
        Simulation::SetUp();
        ASSERT_FALSE(zm_embedded_fbd::ClassIds().empty());
        zm_ide::RegisterProgramFBDEditors();
    }

    void openTab()
    {
        view = zm_fbd_tab_test::TabViewWith(core, program, 1200, 900);
        tab = zm_fbd_tab_test::FBDTabOf(view.get(), program);
        ASSERT_TRUE(tab);
        panel = tab->DebugPanel();
    }

    void TearDown() override
    {
        zm_fbd_tab_test::CloseTabView(view);
        window.reset();
        Simulation::TearDown();
    }

    // The tab view as the central widget of a main window, whose status bar tells refusals.
    void openTabInWindow()
    {
        openTab();
        window = std::make_unique<QMainWindow>();
        window->setCentralWidget(view.get());
        window->resize(1200, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    ZMDiagramMainWidget* diagram() const { return tab->Diagram(); }
    QAction* debugAction() const { return tab->Action(QStringLiteral("Debugging mode  F9")); }
    template <class W> W* control(const char* name) const
    {
        return panel->findChild<W*>(QString::fromLatin1(name));
    }
    QToolButton* button(const char* name) const { return control<QToolButton>(name); }
    QString title() const { return control<QTabWidget>("debugWindowTabWidget")->tabText(0); }
    QString cell(ZMProgramFBDEditorDebugModel* model, int row, int column) const
    {
        return model->data(model->index(row, column)).toString();
    }
    QString outputText() const { return cell(panel->OutputsModel(), 0, 2); }
    void tick() { panel->OnUpdateTimer(); }

    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<ZMMainTabViewWidget> view;
    ZMProgramFBDEditorWidget* tab = nullptr;
    ZMProgramFBDEditorDebugWidget* panel = nullptr;
};

TEST_F(FBDTabDebugging, AnAndOfTwoInputsSetInTheTableRunsToTrue)
{
    buildAnd();
    openTab();
    ASSERT_TRUE(debugAction());
    EXPECT_FALSE(panel->isVisible());
    debugAction()->trigger();
    ASSERT_TRUE(tab->IsDebugging());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(diagram()->GetDiagramMode(), zmfdmDebug);
    EXPECT_TRUE(diagram()->IsDebug());
    tab->UpdateActions();
    EXPECT_FALSE(tab->Action("Delete selected   Del")->isEnabled());
    EXPECT_FALSE(tab->Action("The order of recalculation")->isEnabled());
    EXPECT_TRUE(tab->Action("HEX")->isEnabled());

    // Inputs X and Y on the left, the output Q on the right.
    ZMProgramFBDEditorDebugModel* inputs = panel->InputsModel();
    ASSERT_EQ(inputs->rowCount(), 2);
    ASSERT_EQ(panel->OutputsModel()->rowCount(), 1);
    EXPECT_EQ(cell(inputs, 0, 0), "X");
    EXPECT_EQ(cell(panel->OutputsModel(), 0, 0), "Q");
    tick();
    EXPECT_EQ(title(), "Debugging - Stopped");
    EXPECT_FALSE(button("tbResetAll")->isEnabled());

    EXPECT_TRUE(inputs->setData(inputs->index(0, 2), QStringLiteral("true")));
    EXPECT_FALSE(inputs->setData(inputs->index(1, 4), QStringLiteral("10"))); // no BOOL
    EXPECT_TRUE(inputs->setData(inputs->index(1, 4), QStringLiteral("1")));
    button("tbStartDebug")->click();
    EXPECT_EQ(title(), "Debugging is in progress");
    EXPECT_TRUE(button("tbResetAll")->isEnabled());
    EXPECT_TRUE(waitUntil([this] { return outputText() == "true"; })) << outputText().toStdString();

    // Resetting all hand-set values gives the AND its false inputs back.
    button("tbResetAll")->click();
    EXPECT_TRUE(waitUntil([this] { return outputText() == "false"; }));

    debugAction()->trigger();
    EXPECT_FALSE(tab->IsDebugging());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(diagram()->GetDiagramMode(), zmfdmEdit);
    EXPECT_TRUE(waitUntil([this] { return !diagram()->IsDebug(); }));
}

// A run that failed at its start leaves its failure in the log and the panel stopped: Start
// offers no run that is not there, until the mode is entered again.
TEST_F(FBDTabDebugging, ARefusedStartLeavesNoRunInProgress)
{
    buildAnd();
    openTab();
    CountingBlock::startResult = 3;
    debugAction()->trigger();
    ASSERT_TRUE(tab->IsDebugging());
    EXPECT_TRUE(waitUntil([this] { return !diagram()->IsDebug(); }));
    tick();
    EXPECT_EQ(title(), "Debugging - Stopped");
    EXPECT_FALSE(button("tbStartDebug")->isEnabled());
    button("tbStartDebug")->click();
    tick();
    EXPECT_EQ(title(), "Debugging - Stopped");
    EXPECT_EQ(tab->DebugSettings()->GetRunState(), CZMDebugRunState::Stopped);
    // The system's line first, then which block it was.
    const QString log = control<QPlainTextEdit>("pleEdit")->toPlainText();
    EXPECT_TRUE(log.contains("Error: (3): Operation \"Start\", FBD 2..\n"
                             "block 2 \"CNT\" failed with code 3."))
        << log.toStdString();

    // Entered again with a block that starts, the run is offered once more.
    CountingBlock::startResult = 0;
    debugAction()->trigger();
    debugAction()->trigger();
    ASSERT_TRUE(diagram()->IsDebug());
    tick();
    EXPECT_TRUE(button("tbStartDebug")->isEnabled());
    button("tbStartDebug")->click();
    EXPECT_EQ(title(), "Debugging is in progress");
    debugAction()->trigger();
    EXPECT_TRUE(waitUntil([this] { return !diagram()->IsDebug(); }));
}

TEST_F(FBDTabDebugging, AVariableUsedTwiceHasOneRowAndOneValue)
{
    // Both inputs of the AND read X, at two places of the diagram.
    addRegister("X", tdIN, 0, 1);
    addRegister("X", tdIN, 0, 2);
    addRegister("Q", tdOUT, 4, 1);
    addBlock("&&", 2, 1,
             {pin("", tdIN), pin("A", tdIN, CZMLinkType::RegisterIn, 0, 0),
              pin("B", tdIN, CZMLinkType::RegisterIn, 1, 0)},
             {pin("O", tdOUT, CZMLinkType::RegisterOut, 2, 0)}, kAndClass);
    openTab();
    debugAction()->trigger();
    ZMProgramFBDEditorDebugModel* inputs = panel->InputsModel();
    ASSERT_EQ(inputs->rowCount(), 1);
    EXPECT_EQ(cell(inputs, 0, 0), "X");

    EXPECT_TRUE(inputs->setData(inputs->index(0, 2), QStringLiteral("true")));
    button("tbStartDebug")->click();
    EXPECT_TRUE(waitUntil([this] { return outputText() == "true"; })) << outputText().toStdString();

    // Releasing the variable's row releases every use of it.
    auto* table = control<QTableView>("inputsTableWidget");
    table->selectRow(0);
    tick();
    EXPECT_TRUE(button("tbResetSelected")->isEnabled());
    button("tbResetSelected")->click();
    EXPECT_FALSE(ZMDebugElementsHolder::instance()->isElements());
    EXPECT_TRUE(waitUntil([this] { return outputText() == "false"; }));
    debugAction()->trigger();
}

TEST_F(FBDTabDebugging, ABreakpointHoldsAndThePanelContinuesOrEndsTheStep)
{
    buildAnd();
    addBreakpointOnAnd();
    openTab();
    debugAction()->trigger();
    CZMBreakpoint* breakpoint = diagram()->GetBreakpointsList()->Get(0);
    ASSERT_TRUE(breakpoint);
    auto* start = qobject_cast<ZMToolButton*>(button("tbStartDebug"));
    ASSERT_TRUE(start);
    const auto heldNow = [this] {
        return tab->DebugSettings()->GetRunState() == CZMDebugRunState::HeldAtBreakpoint;
    };
    start->click();
    ASSERT_TRUE(waitUntil(heldNow));
    tick();
    EXPECT_EQ(title(), "Debugging - Stopped at the breakpoint");
    EXPECT_EQ(start->m_Data.toInt(), 1);
    EXPECT_EQ(start->toolTip(), "Continue debugging    Ctrl+F9");
    EXPECT_TRUE(start->isEnabled());
    EXPECT_TRUE(button("tbPauseDebug")->isEnabled());
    EXPECT_TRUE(breakpoint->IsTriggered());
    // The stop is logged in blue.
    ASSERT_TRUE(waitUntil([this] {
        tick();
        return control<QPlainTextEdit>("pleEdit")->toPlainText().contains("Stopped by breakpoint");
    }));
    const QTextBlock line = control<QPlainTextEdit>("pleEdit")->document()->firstBlock();
    EXPECT_EQ(line.text(), "Stopped by breakpoint: FBD: \"&&\" (1)");
    EXPECT_EQ(line.begin().fragment().charFormat().foreground().color(), QColor(Qt::blue));

    // Continue: the step goes on, the next one holds again.
    start->click();
    EXPECT_FALSE(breakpoint->IsTriggered());
    EXPECT_TRUE(waitUntil([] { return CountingBlock::executes == 1; }));
    ASSERT_TRUE(waitUntil(heldNow));

    // Pause ends the held step.
    button("tbPauseDebug")->click();
    EXPECT_EQ(title(), "Debugging - Stopped");
    EXPECT_EQ(start->m_Data.toInt(), 0);
    spin(100);
    EXPECT_EQ(CountingBlock::executes, 1);

    // Leaving the mode while held releases the step and ends the run.
    start->click();
    ASSERT_TRUE(waitUntil(heldNow));
    debugAction()->trigger();
    EXPECT_TRUE(waitUntil([this] { return !diagram()->IsDebug(); }));
    EXPECT_FALSE(breakpoint->IsTriggered());
    EXPECT_EQ(CountingBlock::stops, 1);
}

TEST_F(FBDTabDebugging, PauseDuringARunEmptiesTheStepsAndKeepsTheThread)
{
    buildAnd();
    openTab();
    debugAction()->trigger();
    // Steps without a pause: a step that ran while paused would show at once.
    control<QSlider>("slSpeed")->setValue(100);
    ZMProgramFBDEditorDebugModel* inputs = panel->InputsModel();
    struct Press
    {
        const char* how;
        std::function<void()> start, pause;
    };
    const auto key = [this](Qt::KeyboardModifier modifier) {
        return [this, modifier] {
            QApplication::setActiveWindow(panel->window());
            QTest::keyClick(panel->window(), Qt::Key_F9, modifier);
        };
    };
    // By the buttons and by their shortcuts, which must not reach the tab's "Debugging mode".
    for (const Press& p : {Press{"buttons", [this] { button("tbStartDebug")->click(); },
                                 [this] { button("tbPauseDebug")->click(); }},
                           Press{"keys", key(Qt::ControlModifier), key(Qt::ShiftModifier)}}) {
        EXPECT_TRUE(inputs->setData(inputs->index(0, 2), QStringLiteral("true"))) << p.how;
        EXPECT_TRUE(inputs->setData(inputs->index(1, 2), QStringLiteral("true"))) << p.how;
        const int before = CountingBlock::executes;
        p.start();
        EXPECT_TRUE(waitUntil([&] { return CountingBlock::executes > before + 1; })) << p.how;
        EXPECT_TRUE(waitUntil([this] { return outputText() == "true"; })) << p.how;

        p.pause();
        // A shortcut reaches its button through the event loop.
        EXPECT_TRUE(waitUntil([this] {
            return tab->DebugSettings()->GetRunState() == CZMDebugRunState::Stopped;
        })) << p.how;
        spin(30);
        const int paused = CountingBlock::executes;
        EXPECT_TRUE(inputs->setData(inputs->index(1, 2), QStringLiteral("false"))) << p.how;
        spin(200);
        EXPECT_EQ(CountingBlock::executes, paused) << p.how;
        EXPECT_TRUE(waitUntil([this] {
            tick();
            return outputText() == "true";
        })) << p.how;
        // The run goes on pacing, in debugging mode, ready to go on.
        EXPECT_TRUE(diagram()->IsDebug()) << p.how;
        EXPECT_TRUE(tab->IsDebugging()) << p.how;
        EXPECT_EQ(CountingBlock::stops, 0) << p.how;
        p.start();
        EXPECT_TRUE(waitUntil([this] { return outputText() == "false"; })) << p.how;
        p.pause();
        button("tbResetAll")->click();
    }
    EXPECT_EQ(CountingBlock::starts, 1);
    debugAction()->trigger();
    EXPECT_TRUE(waitUntil([this] { return !diagram()->IsDebug(); }));
    EXPECT_EQ(CountingBlock::stops, 1);
}

TEST_F(FBDTabDebugging, ClosingTheTabWhileHeldEndsTheRun)
{
    buildAnd();
    addBreakpointOnAnd();
    openTab();
    debugAction()->trigger();
    button("tbStartDebug")->click();
    ASSERT_TRUE(waitUntil([this] {
        return tab->DebugSettings()->GetRunState() == CZMDebugRunState::HeldAtBreakpoint;
    }));
    view.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(zm_fbd_simulation::IsStepHeld());
    EXPECT_EQ(CountingBlock::stops, 1);
}

TEST_F(FBDTabDebugging, TheBlockCategoryListsBlocksByPositionAndShowsTheirPins)
{
    buildAnd(2);
    openTab();
    debugAction()->trigger();
    auto* objects = control<QComboBox>("cbObjects");
    EXPECT_FALSE(objects->isEnabled());
    control<QComboBox>("cbCategory")->setCurrentIndex(1);
    EXPECT_TRUE(objects->isEnabled());
    ASSERT_EQ(objects->count(), 3);
    EXPECT_EQ(objects->itemText(0), "<1>: &&");
    EXPECT_EQ(objects->itemText(1), "<2>: CNT");
    EXPECT_EQ(objects->itemText(2), "<3>: CNT");
    EXPECT_EQ(panel->InputsModel()->rowCount(), 3);
    EXPECT_EQ(panel->OutputsModel()->rowCount(), 1);
    EXPECT_EQ(cell(panel->InputsModel(), 1, 0), "X");
    objects->setCurrentIndex(1);
    EXPECT_EQ(panel->InputsModel()->rowCount(), 2);
    EXPECT_EQ(cell(panel->InputsModel(), 1, 0), "A");
}

TEST_F(FBDTabDebugging, ThePanelKeepsItsSpeedAndReleasesHandSetValuesWhenHidden)
{
    buildAnd();
    openTab();
    debugAction()->trigger();
    // No stored positions: the speed starts at 70.
    EXPECT_EQ(control<QSlider>("slSpeed")->value(), 70);
    control<QSlider>("slSpeed")->setValue(90);
    ZMProgramFBDEditorDebugModel* inputs = panel->InputsModel();
    EXPECT_TRUE(inputs->setData(inputs->index(0, 2), QStringLiteral("true")));
    EXPECT_TRUE(ZMDebugElementsHolder::instance()->isElements());
    debugAction()->trigger();
    EXPECT_FALSE(ZMDebugElementsHolder::instance()->isElements());
    CZMData x;
    diagram()->GetRegistersList()->Get(0)->GetSafeRegisterData(x);
    EXPECT_EQ(x.to_double(), 0);
    debugAction()->trigger();
    EXPECT_EQ(control<QSlider>("slSpeed")->value(), 90);
    debugAction()->trigger();
}

// A value typed into the table that does not fit its row is not taken, and the refusal says why:
// in the status bar, as the property sheet says it, and in the messages log.
TEST_F(FBDTabDebugging, AValueTypedOutsideItsRowIsRefusedAndToldWhy)
{
    buildAnd();
    addRegister("S", tdIN, 0, 3)->m_Settings.RegisterConstant = CZMData(dtSINT, zmdtValue, 5);
    addRegister("R", tdIN, 0, 4)->m_Settings.RegisterConstant = CZMData(dtREAL, zmdtValue, 1.5);
    openTabInWindow();
    debugAction()->trigger();
    ASSERT_TRUE(tab->IsDebugging());
    ZMProgramFBDEditorDebugModel* inputs = panel->InputsModel();
    ASSERT_EQ(inputs->rowCount(), 4);
    ASSERT_EQ(cell(inputs, 2, 0), "S");
    ASSERT_EQ(cell(inputs, 3, 0), "R");
    auto* table = control<QTableView>("inputsTableWidget");
    const auto typeInto = [&](int row, int column, const char* text) {
        const QModelIndex at = inputs->index(row, column);
        table->scrollTo(at);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(at).center());
        QTest::keyClick(table, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        if (!editor || editor == table)
            return false;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QString::fromLatin1(text));
        QTest::keyClick(editor, Qt::Key_Return);
        return true;
    };
    const char* const kBeyondFloat = "1000000000000000000000000000000000000000.0"; // 1e39
    struct Case
    {
        int row, column;
        const char* typed;
        const char* told;  // empty when taken
        const char* shown; // the cell afterwards
    };
    const Case cases[] = {
        {2, 2, "200", "\"S\": 200 is outside the range -128 to 127; the value stays 5.", "5"},
        {2, 3, "1FF", "\"S\": 1FF is outside the range 0 to FF; the value stays 05.", "05"},
        {2, 4, "111111111",
         "\"S\": 111111111 is outside the range 0 to 11111111; the value stays 00000101.",
         "00000101"},
        {3, 2, kBeyondFloat,
         "\"R\": 1000000000000000000000000000000000000000.0 is outside the range -3.40282e+38 to "
         "3.40282e+38; the value stays 1.500000.",
         "1.500000"},
        {2, 2, "-128", "", "-128"},
    };
    QStringList told;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        window->statusBar()->clearMessage();
        ASSERT_TRUE(typeInto(c.row, c.column, c.typed));
        // Return commits on the editor's next turn; the table then shows the value it holds.
        EXPECT_TRUE(waitUntil(
            [&] { return !QApplication::focusWidget() || QApplication::focusWidget() == table; }));
        tick();
        EXPECT_EQ(window->statusBar()->currentMessage().toStdString(), std::string(c.told));
        EXPECT_EQ(cell(inputs, c.row, c.column).toStdString(), std::string(c.shown));
        if (*c.told)
            told.append(QString::fromLatin1(c.told));
    }
    const QString log = control<QPlainTextEdit>("pleEdit")->toPlainText();
    for (const QString& line : told)
        EXPECT_TRUE(log.contains(line)) << line.toStdString() << " in\n" << log.toStdString();
    debugAction()->trigger();
}

// A BOOL row's editor opens its list by itself; the entry chosen there with the arrow keys and
// Return is the row's value at once and the edit ends, as the cell shows.
TEST_F(FBDTabDebugging, AnEntryChosenInABoolRowsListIsItsValue)
{
    buildAnd();
    openTabInWindow();
    debugAction()->trigger();
    ASSERT_TRUE(tab->IsDebugging());
    ZMProgramFBDEditorDebugModel* inputs = panel->InputsModel();
    ASSERT_EQ(cell(inputs, 0, 0), "X");
    ASSERT_EQ(cell(inputs, 0, 2), "false");
    auto* table = control<QTableView>("inputsTableWidget");
    const int kLoaded = 30000;
    const auto openList = [&]() -> QAbstractItemView* {
        const QModelIndex at = inputs->index(0, 2);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(at).center());
        QTest::keyClick(table, Qt::Key_F2);
        auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget());
        // The list opens from a timer; its window takes the activation later, when the event
        // loop hands it over. Keys typed before that close the list first, and the activation
        // then goes to a window no longer shown, which leaves the program without an active
        // window (a loaded machine makes that order likely).
        const auto listActive = [box] {
            QWidget* list = box->view()->window();
            return list->isVisible() && QGuiApplication::focusWindow() == list->windowHandle();
        };
        if (!box || !waitUntil(listActive, kLoaded))
            return nullptr;
        return box->view();
    };
    const auto editEnded = [&] { return QApplication::focusWidget() == table; };

    QAbstractItemView* list = openList();
    ASSERT_TRUE(list);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(waitUntil(editEnded, kLoaded));
    tick();
    EXPECT_EQ(cell(inputs, 0, 2), "true");

    // Up and Return again: the other entry, taken the same way.
    list = openList();
    ASSERT_TRUE(list);
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(waitUntil(editEnded, kLoaded));
    tick();
    EXPECT_EQ(cell(inputs, 0, 2), "false");
    debugAction()->trigger();
}

// Two divisions by an unlinked divisor fail in every step: the first of them ends the run in its
// first step, named in the log with the system's line before it and the run's end after it, and
// the panel is stopped; the second never runs and is not named. A block of a class that computes
// nothing is named when the run starts, once; a switched-off one runs nowhere and is not named.
TEST_F(FBDTabDebugging, TheLogNamesTheFailingBlockThatEndsTheRunAndEveryBlockThatComputesNothing)
{
    buildAnd();
    constexpr Zm::uint32_t kDivision = 205, kComparison = 512, kStatistics = 405;
    for (const auto& [title, y] : {std::pair{"DIV1", 7}, std::pair{"DIV2", 9}})
        addBlock(title, 6, y, {constant("", 0), constant("A", 7), pin("B", tdIN)},
                 {pin("Q", tdOUT)}, kDivision);
    addBlock("CMPE", 9, 1, {pin("", tdIN), pin("INP", tdIN), pin("PD", tdIN), pin("PT", tdIN)},
             {pin("QT", tdOUT), pin("QE", tdOUT)}, kComparison);
    auto* off = addBlock("STAT", 9, 4, {pin("", tdIN), pin("INP", tdIN), pin("CLR", tdIN)},
                         {pin("MIN", tdOUT)}, kStatistics);
    Zm::CZMFBDSettings record;
    off->GetFBDSettings(record);
    record.SetOff(true);
    off->SetFBDSettings(record);
    openTab();
    debugAction()->trigger();
    control<QSlider>("slSpeed")->setValue(100);
    button("tbStartDebug")->click();
    // The run ends by itself.
    ASSERT_TRUE(waitUntil([this] { return !diagram()->IsDebug(); }));
    tick();
    EXPECT_EQ(title(), "Debugging - Stopped");
    EXPECT_EQ(tab->DebugSettings()->GetRunState(), CZMDebugRunState::Stopped);
    EXPECT_EQ(CountingBlock::executes, 1) << "the blocks before the failing one ran, once";
    EXPECT_EQ(CountingBlock::stops, 0) << "no stop stage after a failure";
    const QStringList lines = control<QPlainTextEdit>("pleEdit")->toPlainText().split('\n');
    const QString idle = QStringLiteral(
        "Warning: The block \"CMPE\" (class 512) computes nothing: its outputs never change, and "
        "at run time the 0 they hold is written to what they are linked to.");
    const QStringList told{QStringLiteral("(15): Operation \"Execute FBD\", FBD: 3."),
                           QStringLiteral("Error: block 3 \"DIV1\" failed with code 15."),
                           QStringLiteral("Error: (15): Operation \"Execute FBD\", FBD: 3..")};
    for (const QString& expected : told + QStringList{idle})
        EXPECT_EQ(lines.count(expected), 1) << expected.toStdString() << " in\n"
                                            << lines.join('\n').toStdString();
    const int at = lines.indexOf(told.front());
    EXPECT_EQ(lines.mid(at, told.size()), told) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.indexOf(idle), 0) << "named before the run's first step";
    for (const char* unnamed : {"DIV2", "FBD: 4", "STAT"})
        EXPECT_FALSE(lines.join('\n').contains(QLatin1String(unnamed)))
            << unnamed << " in\n"
            << lines.join('\n').toStdString();
}

} // namespace
