// The FBD tab's editing commands in each mode of the diagram (editing, simulating, held at a
// breakpoint, order of recalculation), and the clipboard commands while the simulation holds at
// a breakpoint: they change nothing and never wait for the held simulation (a watchdog ends the
// test process instead of letting it hang); undo and redo by their keys from the diagram; the
// mouse's edits (links, moves, drops) refused while the simulation runs or holds, each refusal
// told with its reason, and a link that ends only on a pin the view shows, not on one under the
// debugging panel; in a main window, the status bar's word on a drag without Ctrl from a pin and
// on a placed block that computes nothing; beside the project tree, a variable dragged from it
// onto a pin, bound when the pin's side is the variable's and refused with the reason otherwise.

#include "zm_ide/editors/program_fbd/zm_program_fbd_editor_widget.h"

#include "tests/zm_ide/editors/program_fbd/zm_program_fbd_tab_test_support.h"
#include "tests/zm_ide/fbd/simulation/zm_simulation_test_fixture.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "core/elements/zm_core_variable_element.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"
#include "zm_ide/editors/program_fbd/zm_program_fbd_editors_registration.h"
#include "zm_ide/dialogs/zm_dezedo_a_block_dialogs.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramfbditem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramregisteritem.h"
#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "zm_ide/project_services/zm_tree_drag_data.h"
#include "zm_ide/widget_controls/zm_treeview.h"
#include "zm_ide/editors/program_fbd/zm_fbd_debug_widget.h"
#include "zm_ide/property_editors/zm_menu_tool_button.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"
#include "zm_ide/widgets/zm_program_fbd_blocks_container_widget.h"
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"
#include "zm_ide/widgets/zm_projects_tree_model.h"
#include "zm_ide/widgets/zm_projects_tree_widget.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QGraphicsView>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QWheelEvent>
#include <QWindow>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

using namespace zm_fbd_test;

namespace {

zm_ide_test::SettingsStore& store()
{
    static zm_ide_test::SettingsStore s;
    return s;
}

// Ends the process with a failure when it is not disarmed in time: a GUI thread that waits for
// the held simulation would otherwise hang the test run.
class Watchdog
{
public:
    explicit Watchdog(const char* what, std::chrono::seconds limit = std::chrono::seconds(20))
        : m_Thread([this, what, limit] {
              std::unique_lock lock(m_Mutex);
              if (!m_Done.wait_for(lock, limit, [this] { return m_bDisarmed; })) {
                  std::fprintf(stderr, "Watchdog: %s did not return; the GUI thread hangs\n", what);
                  std::_Exit(EXIT_FAILURE);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_Mutex);
            m_bDisarmed = true;
        }
        m_Done.notify_one();
        m_Thread.join();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Done;
    bool m_bDisarmed = false;
    std::thread m_Thread;
};

// The tab's editing commands and whether each is enabled in the editing mode, while the
// simulation steps, while it holds at a breakpoint and in the order of recalculation.
enum class Mode
{
    Editing,
    Simulating,
    Held,
    Order
};
struct CommandCase
{
    const char* action;
    bool editing, simulating, held, order;
    bool In(Mode mode) const
    {
        switch (mode) {
        case Mode::Editing:
            return editing;
        case Mode::Simulating:
            return simulating;
        case Mode::Held:
            return held;
        case Mode::Order:
            return order;
        }
        return false;
    }
};
const CommandCase kCommands[] = {
    {"Copy", true, false, false, false},  {"Cut", true, false, false, false},
    {"Paste", true, false, false, false}, {"Undo", true, false, false, false},
    {"Redo", false, false, false, false}, {"Delete selected   Del", true, false, false, false},
};

class FBDTabEditCommands : public Simulation
{
protected:
    void SetUp() override
    {
        store().clear();
        Simulation::SetUp();
        // The built-in blocks (the AND) come with their library.
        ASSERT_FALSE(zm_embedded_fbd::ClassIds().empty());
        zm_ide::RegisterProgramFBDEditors();
        QGuiApplication::clipboard()->clear();
    }

    // The AND and a counting block, with a breakpoint on the AND when asked.
    void openTab(bool breakpoint)
    {
        buildAnd();
        if (breakpoint)
            addBreakpointOnAnd();
        ASSERT_NO_FATAL_FAILURE(openView(2));
    }
    void openView(long blockCount)
    {
        view = zm_fbd_tab_test::TabViewWith(core, program, 1200, 900);
        tab = zm_fbd_tab_test::FBDTabOf(view.get(), program);
        ASSERT_TRUE(tab);
        ASSERT_EQ(blocks()->GetCount(), blockCount);
    }

    void TearDown() override
    {
        zm_fbd_tab_test::CloseTabView(view);
        Simulation::TearDown();
    }

    ZMDiagramMainWidget* diagram() const { return tab->Diagram(); }
    ZMDiagramWidget* widget() const { return diagram()->GetDiagramWidget(); }
    CZMFBDsList* blocks() const { return diagram()->GetFBDsList(); }
    QAction* action(const char* caption) const { return tab->Action(QString::fromLatin1(caption)); }
    QToolButton* startButton() const
    {
        return tab->DebugPanel()->findChild<QToolButton*>(QStringLiteral("tbStartDebug"));
    }
    bool heldNow() const
    {
        return tab->DebugSettings()->GetRunState() == CZMDebugRunState::HeldAtBreakpoint;
    }
    void selectBlock(long index)
    {
        auto* item = blocks()->Get(index)->GetGraphicsItem(diagram()->GetDiagramGUID());
        ASSERT_TRUE(item);
        item->setSelected(true);
    }
    // The AND copied and deleted (a step to undo, a record to paste), the counting block
    // selected.
    void prepareEditing()
    {
        ASSERT_NO_FATAL_FAILURE(selectBlock(0));
        diagram()->OnEditorCopy();
        ASSERT_TRUE(diagram()->IsPaste());
        widget()->DeleteSelected(false);
        ASSERT_EQ(blocks()->GetCount(), 1);
        ASSERT_NO_FATAL_FAILURE(selectBlock(0));
    }
    // The debugging mode with the panel's start pressed.
    void startRun()
    {
        action("Debugging mode  F9")->trigger();
        ASSERT_TRUE(tab->IsDebugging());
        tab->DebugPanel()->OnUpdateTimer();
        startButton()->click();
    }
    // The simulation started and stepping, or held at the AND's breakpoint.
    void simulate(bool breakpoint)
    {
        ASSERT_NO_FATAL_FAILURE(startRun());
        if (breakpoint)
            ASSERT_TRUE(waitUntil([this] { return heldNow(); }, 20000));
        else
            ASSERT_TRUE(waitUntil([] { return CountingBlock::executes >= 2; }, 20000));
    }
    void stopDebugging()
    {
        action("Debugging mode  F9")->trigger();
        EXPECT_TRUE(waitUntil([this] { return !diagram()->IsDebug(); }));
    }
    // --- Real mouse gestures on the diagram's viewport; the cursor follows, as they read it.
    QGraphicsView* canvas() const { return widget()->findChild<QGraphicsView*>(); }
    QWidget* viewport() const { return canvas()->viewport(); }
    QPoint at(QPointF scene) const { return canvas()->mapFromScene(scene); }
    ZMDiagramFBDItem* blockItem(long i) const
    {
        return dynamic_cast<ZMDiagramFBDItem*>(
            blocks()->Get(i)->GetGraphicsItem(diagram()->GetDiagramGUID()));
    }
    QPointF pinPoint(long b, CZMDirection side, long i) const
    {
        return blockItem(b)->pos() + blockItem(b)->GetCLinkPoint(side, i);
    }
    QPointF bodyCentre(long b) const
    {
        return blockItem(b)->mapRectToScene(blockItem(b)->GetBodyRect()).center();
    }
    QPointF cellCentre(int x, int y) const
    {
        return widget()->GetGrid()->GetCellRect(x, y).center();
    }
    void moveTo(QPointF scene, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
    {
        const QPoint p = at(scene);
        QCursor::setPos(viewport()->mapToGlobal(p));
        QMouseEvent event(QEvent::MouseMove, p, viewport()->mapToGlobal(p), Qt::NoButton, buttons,
                          modifiers);
        QApplication::sendEvent(viewport(), &event);
    }
    void release(QPointF scene, Qt::KeyboardModifiers modifiers)
    {
        QCursor::setPos(viewport()->mapToGlobal(at(scene)));
        QTest::mouseRelease(viewport(), Qt::LeftButton, modifiers, at(scene));
    }
    // A Ctrl-drag with the left button from one scene point to another.
    void ctrlDrag(QPointF from, QPointF to)
    {
        QCursor::setPos(viewport()->mapToGlobal(at(from)));
        QTest::mousePress(viewport(), Qt::LeftButton, Qt::ControlModifier, at(from));
        moveTo(from + QPointF(1, 1), Qt::LeftButton, Qt::ControlModifier);
        moveTo((from + to) / 2, Qt::LeftButton, Qt::ControlModifier);
        moveTo(to, Qt::LeftButton, Qt::ControlModifier);
        release(to, Qt::ControlModifier);
    }
    // A block of the AND's class dragged from the palette and dropped at a scene point.
    void dropNewAnd(QPointF scene)
    {
        Zm::CZMFBDSettings settings;
        settings.class_id = kAndClass;
        QCursor::setPos(viewport()->mapToGlobal(at(scene)));
        widget()->AddDragElement(blocks(), QVariant::fromValue(settings), {});
        moveTo(scene, Qt::NoButton, Qt::NoModifier);
        release(scene, Qt::NoModifier);
    }
    CZMEntry* counterInput() const { return blocks()->Get(1)->GetEntry(tdIN, 1); }
    std::pair<int, int> cellOfCounter() const
    {
        Zm::CZMFBDSettings r;
        blocks()->Get(1)->GetFBDSettings(r);
        return {r.index_x, r.index_y};
    }

    void expectCommandsOf(Mode mode)
    {
        tab->UpdateActions();
        for (const CommandCase& c : kCommands)
            EXPECT_EQ(action(c.action)->isEnabled(), c.In(mode)) << c.action;
    }

    std::unique_ptr<ZMMainTabViewWidget> view;
    ZMProgramFBDEditorWidget* tab = nullptr;
};

TEST_F(FBDTabEditCommands, EditingCommandsFollowTheMode)
{
    ASSERT_NO_FATAL_FAILURE(openTab(false));
    ASSERT_NO_FATAL_FAILURE(prepareEditing());
    {
        SCOPED_TRACE("editing");
        expectCommandsOf(Mode::Editing);
    }
    {
        SCOPED_TRACE("simulating");
        ASSERT_NO_FATAL_FAILURE(startRun());
        ASSERT_TRUE(waitUntil([] { return CountingBlock::executes >= 2; }));
        expectCommandsOf(Mode::Simulating);
        stopDebugging();
    }
    {
        SCOPED_TRACE("order of recalculation");
        ASSERT_NO_FATAL_FAILURE(selectBlock(0));
        tab->OnOrderOfRecalculation(true);
        ASSERT_EQ(diagram()->GetDiagramMode(), zmfdmRecalcIndexes);
        expectCommandsOf(Mode::Order);
        tab->OnOrderOfRecalculation(false);
    }
    // Back in the editing mode, with the selection and the clipboard as they were.
    expectCommandsOf(Mode::Editing);
}

TEST_F(FBDTabEditCommands, UndoAndRedoKeysWorkFromTheDiagramWithTheFocus)
{
    ASSERT_NO_FATAL_FAILURE(openTab(false));
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get(), 20000));
    auto* canvas = widget()->findChild<QGraphicsView*>();
    ASSERT_TRUE(canvas);
    canvas->setFocus();
    ASSERT_TRUE(QApplication::focusWidget() && tab->isAncestorOf(QApplication::focusWidget()));
    // An edit through the diagram: the AND deleted.
    ASSERT_NO_FATAL_FAILURE(selectBlock(0));
    widget()->DeleteSelected(false);
    ASSERT_EQ(blocks()->GetCount(), 1);
    const struct
    {
        const char* action;
        Qt::Key key;
        long blocks;
    } presses[] = {
        {"Undo", Qt::Key_Z, 2},
        {"Redo", Qt::Key_Y, 1},
        {"Undo", Qt::Key_Z, 2},
    };
    for (const auto& press : presses) {
        tab->UpdateActions();
        ASSERT_TRUE(action(press.action)->isEnabled()) << press.action;
        QTest::keyClick(QApplication::focusWidget(), press.key, Qt::ControlModifier);
        EXPECT_EQ(blocks()->GetCount(), press.blocks) << press.action;
    }
}

TEST_F(FBDTabEditCommands, WhileHeldAtABreakpointClipboardCommandsChangeNothingAndReturn)
{
    ASSERT_NO_FATAL_FAILURE(openTab(true));
    ASSERT_NO_FATAL_FAILURE(selectBlock(1));
    diagram()->OnEditorCopy();
    ASSERT_TRUE(diagram()->IsPaste());
    ASSERT_NO_FATAL_FAILURE(startRun());
    ASSERT_TRUE(waitUntil([this] { return heldNow(); }));
    ASSERT_TRUE(zm_fbd_simulation::IsStepHeld());
    ASSERT_NO_FATAL_FAILURE(selectBlock(1));
    expectCommandsOf(Mode::Held);
    {
        Watchdog watchdog("a clipboard command while held at a breakpoint");
        // The tool bar's commands and the diagram's keys, as the user gives them.
        for (const char* caption : {"Paste", "Cut", "Copy"})
            action(caption)->trigger();
        diagram()->OnEditorCut();
        EXPECT_FALSE(diagram()->OnEditorPaste());
        widget()->setFocus();
        QTest::keyClick(widget(), Qt::Key_X, Qt::ControlModifier);
        QTest::keyClick(widget(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(widget(), Qt::Key_Delete);
        widget()->DeleteSelected(false);
        // Beneath the commands: the held step keeps the block list locked, and a block joined
        // to it on the GUI thread is refused at once instead of waiting for the list.
        Zm::CZMFBDSettings record;
        blocks()->Get(1)->GetFBDSettings(record);
        int error = 0;
        EXPECT_EQ(blocks()->CreateFBD(record, false, true, error), nullptr);
        EXPECT_EQ(error, int(kFBDListBusy));
    }
    EXPECT_EQ(blocks()->GetCount(), 2);
    EXPECT_EQ(widget()->GetEditMode(), 0);
    EXPECT_TRUE(heldNow());

    // Continued, the step runs on over both blocks.
    tab->DebugPanel()->OnUpdateTimer();
    startButton()->click();
    EXPECT_TRUE(waitUntil([] { return CountingBlock::executes >= 1; }));
    stopDebugging();
    EXPECT_EQ(blocks()->GetCount(), 2);
    // Back in the editing mode the clipboard pastes again.
    EXPECT_TRUE(diagram()->OnEditorPaste());
    EXPECT_EQ(widget()->GetEditMode(), 4);
}

// While the simulation steps or holds at a breakpoint the mouse edits nothing either: a Ctrl-drag
// from the AND's output onto the counter's free input links nothing, a Ctrl-drag of the counter
// leaves it in its cell, a block dropped from the palette is not placed, and no undo step is
// left behind. A gesture that waited for the held step would hang: the watchdog ends the test.
class FBDTabMouseWhileSimulated : public FBDTabEditCommands,
                                  public ::testing::WithParamInterface<bool>
{
};

TEST_P(FBDTabMouseWhileSimulated, EditsNothing)
{
    const bool breakpoint = GetParam();
    ASSERT_NO_FATAL_FAILURE(openTab(breakpoint));
    const QPointF output = pinPoint(0, tdOUT, 0), input = pinPoint(1, tdIN, 1);
    const QPointF counter = bodyCentre(1);
    ASSERT_NO_FATAL_FAILURE(simulate(breakpoint));
    {
        Watchdog watchdog("a mouse edit while the simulation runs or holds");
        ASSERT_NO_FATAL_FAILURE(selectBlock(0));
        ctrlDrag(output, input);
        ASSERT_NO_FATAL_FAILURE(selectBlock(1));
        ctrlDrag(counter, cellCentre(5, 4));
        dropNewAnd(cellCentre(6, 4));
    }
    EXPECT_FALSE(counterInput()->IsLink());
    EXPECT_EQ(cellOfCounter(), std::make_pair(2, 4));
    EXPECT_EQ(blocks()->GetCount(), 2);
    EXPECT_EQ(widget()->GetEditMode(), 0);
    stopDebugging();
    EXPECT_FALSE(widget()->CanUndo());
    EXPECT_FALSE(counterInput()->IsLink());
    EXPECT_EQ(cellOfCounter(), std::make_pair(2, 4));
}

INSTANTIATE_TEST_SUITE_P(RunningOrHeld, FBDTabMouseWhileSimulated, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "HeldAtABreakpoint" : "Simulating";
                         });

// A block of the fire-alarm library's zone kind: its tag chooses the zone's device dialog.
class ZoneBlock final : public CZMExecuteFBDBase
{
public:
    static fbd_draw_info Info() { return {"ZONE", fbd_draw_info::Pins(1, 1), {}}; }
    static std::string Comment(unsigned) { return "A fire zone."; }
    void Init(IZMFBD& fbd) override { fbd.ClearFBDParams(); }
    fbd_draw_info GetDrawInfo(IZMFBD&) override { return Info(); }
    Zm::uint32_t Execute(IZMFBD&, CZMWorkingThreadMode, Zm::uint32_t&, QVariant*) override
    {
        return 0;
    }
};
constexpr Zm::uint32_t kZoneClass = 9913;
const ZMFBDEmbeddedRegistration zoneRegistration{
    kZoneClass, [] { return static_cast<IZMExecuteFBD*>(new ZoneBlock); }, ZoneBlock::Info,
    ZoneBlock::Comment};

// The tab in a main window beside the project tree, as the engineer has them, over the AND, the
// counter, a zone block and the program's input variable "Level". The zone's device dialog is
// counted and cancelled in place of the engineer.
class FBDTabPinsWhileSimulated : public FBDTabMouseWhileSimulated
{
protected:
    void SetUp() override
    {
        FBDTabMouseWhileSimulated::SetUp();
        // Pins take their pop-ups once a project is loaded.
        zm_ide::Settings::instance()->SetLoadState(zm_ide::Loaded);
        zm_ide::RegisterFireAlarmBlockDialogs();
        zm_ide::SetFireAlarmBlockDialogRunner([this](QDialog&) {
            ++deviceDialogs;
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        zm_ide::SetFireAlarmBlockDialogRunner({});
        zm_fbd_tab_test::CloseTabView(view);
        window.reset();
        ZMProjectsTreeWidgetContainer::releaseInstance();
        FBDTabMouseWhileSimulated::TearDown();
    }

    void openInWindow()
    {
        buildAnd();
        if (GetParam())
            addBreakpointOnAnd();
        auto* zone = addBlock("ZONE", 6, 4, {pin("EN", tdIN)}, {pin("Q", tdOUT)}, kZoneClass);
        Zm::CZMFBDSettings record;
        zone->GetFBDSettings(record);
        record.special_params = "Zone";
        zone->SetFBDSettings(record);
        auto* level = add<ZMCoreProgramFBDElement_Variable>(ZMElementType::Program_FBD_Variable);
        level->SetName(QStringLiteral("Level"));
        level->GetSettings().setVariableName(QStringLiteral("Level"));
        level->GetSettings().setDirection(tdIN);
        level->GetSettings().setDimension(dtBOOL);
        ASSERT_NO_FATAL_FAILURE(openView(3));
        window = std::make_unique<QMainWindow>();
        auto* split = new QSplitter(window.get());
        tree = new ZMProjectsTreeWidget(split);
        split->addWidget(view.get());
        window->setCentralWidget(split);
        window->statusBar();
        window->resize(1700, 950);
        split->setSizes({400, 1300});
        tree->SetCore(&core);
        window->show();
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 20000));
        tree->TreeView()->expandAll();
    }

    // What the window system hands the diagram's viewport while the tree's drag moves over
    // point and is let go there; whether the drop was taken.
    bool dropOnDiagram(const QMimeData* data, QPoint point)
    {
        QDragEnterEvent enter(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &drop);
        return drop.isAccepted();
    }
    // The row named pressed in the real tree view and dragged until the tree starts its drag,
    // which is carried to the diagram and let go over the scene point; whether it was taken.
    bool dragFromTreeOnto(const QString& name, QPointF scene)
    {
        const QModelIndex row = zm_ide_test::findRow(tree->Model(), name);
        EXPECT_TRUE(row.isValid()) << "no tree row " << name.toStdString();
        tree->TreeView()->scrollTo(row);
        QWidget* rows = tree->TreeView()->viewport();
        const QPoint press = tree->TreeView()->visualRect(row).center();
        bool started = false, taken = false;
        const QMetaObject::Connection drag = QObject::connect(
            tree, &ZMProjectsTreeWidget::onWantDropElement, tree,
            [&](QWidget* sender, ZMCoreBaseElement* dragged) {
                started = true;
                const std::unique_ptr<QMimeData> data(zm_ide::TreeDragData(sender, dragged));
                taken = data && dropOnDiagram(data.get(), at(scene));
            });
        QTest::mousePress(rows, Qt::LeftButton, Qt::NoModifier, press);
        for (int step = 1; step <= 10 && !started; ++step) {
            const QPoint p = press + QPoint(4 * step, 0);
            QMouseEvent move(QEvent::MouseMove, p, rows->mapToGlobal(p), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(rows, &move);
        }
        QTest::mouseRelease(rows, Qt::LeftButton, Qt::NoModifier, press + QPoint(40, 0));
        QObject::disconnect(drag);
        EXPECT_TRUE(started) << "the tree started no drag of " << name.toStdString();
        return taken;
    }
    QString statusText() const { return window->statusBar()->currentMessage(); }
    // Double-clicks the scene point; the texts of the menu that opened there, closed at once
    // (a menu runs its own loop until it closes), or nothing.
    QStringList doubleClickMenu(QPointF scene)
    {
        QStringList menu;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&menu] {
            if (auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : open->actions())
                    menu << a->text();
                open->close();
            }
        });
        closer.start(10);
        QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, at(scene));
        return menu;
    }
    bool popUpOpen() const
    {
        return widget()->PinEditors().VariableEditor() || widget()->PinEditors().ConstantEditor();
    }
    CZMEntry* counterOutput() const { return blocks()->Get(1)->GetEntry(tdOUT, 0); }

    std::unique_ptr<QMainWindow> window;
    ZMProjectsTreeWidget* tree = nullptr;
    int deviceDialogs = 0;
};

// The project's variable dropped from the tree onto the counter's free input binds nothing
// while the simulation steps or holds, and the status bar says why; once the simulation is
// stopped, the same drag binds it.
TEST_P(FBDTabPinsWhileSimulated, AVariableFromTheTreeIsRefusedWithTheReason)
{
    ASSERT_NO_FATAL_FAILURE(openInWindow());
    const QPointF input = pinPoint(1, tdIN, 1);
    const long registers = diagram()->GetRegistersList()->GetCount();
    ASSERT_NO_FATAL_FAILURE(simulate(GetParam()));
    {
        Watchdog watchdog("a variable drop while the simulation runs or holds");
        EXPECT_FALSE(dragFromTreeOnto(QStringLiteral("Level"), input));
    }
    EXPECT_FALSE(counterInput()->IsLink());
    EXPECT_EQ(diagram()->GetRegistersList()->GetCount(), registers);
    EXPECT_TRUE(statusText().contains(QStringLiteral("simulation runs or holds")))
        << statusText().toStdString();
    stopDebugging();
    EXPECT_FALSE(widget()->CanUndo());
    EXPECT_TRUE(dragFromTreeOnto(QStringLiteral("Level"), input));
    EXPECT_TRUE(counterInput()->IsLink());
    EXPECT_EQ(diagram()->GetRegistersList()->GetCount(), registers + 1);
}

// A pin's double click opens nothing to edit it while the simulation steps or holds: neither
// the menu of a free input (variable or constant) nor the variable pop-up of an output; once
// stopped, both open again.
TEST_P(FBDTabPinsWhileSimulated, PinsOpenNoPopUp)
{
    ASSERT_NO_FATAL_FAILURE(openInWindow());
    const QPointF input = pinPoint(1, tdIN, 1), output = pinPoint(1, tdOUT, 0);
    ASSERT_NO_FATAL_FAILURE(simulate(GetParam()));
    {
        Watchdog watchdog("a pin's double click while the simulation runs or holds");
        EXPECT_EQ(doubleClickMenu(input), QStringList());
        EXPECT_EQ(doubleClickMenu(output), QStringList());
        EXPECT_FALSE(popUpOpen());
    }
    EXPECT_FALSE(counterInput()->IsLink());
    EXPECT_FALSE(counterOutput()->IsLink());
    stopDebugging();
    EXPECT_FALSE(widget()->CanUndo());
    EXPECT_EQ(doubleClickMenu(input), QStringList({"Set Variable", "Set Constant"}));
    EXPECT_EQ(doubleClickMenu(output), QStringList());
    EXPECT_NE(widget()->PinEditors().VariableEditor(), nullptr);
}

// A double click on the zone block opens no device dialog while the simulation steps or holds;
// once stopped, it does.
TEST_P(FBDTabPinsWhileSimulated, TheFireAlarmBlockOpensNoDeviceDialog)
{
    ASSERT_NO_FATAL_FAILURE(openInWindow());
    const QPointF zone = bodyCentre(2);
    ASSERT_NO_FATAL_FAILURE(simulate(GetParam()));
    {
        Watchdog watchdog("a block's double click while the simulation runs or holds");
        QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, at(zone));
    }
    EXPECT_EQ(deviceDialogs, 0);
    stopDebugging();
    EXPECT_FALSE(widget()->CanUndo());
    QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, at(zone));
    EXPECT_EQ(deviceDialogs, 1);
}

INSTANTIATE_TEST_SUITE_P(RunningOrHeld, FBDTabPinsWhileSimulated, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "HeldAtABreakpoint" : "Simulating";
                         });

// The same tab and tree while the diagram is edited.
class FBDTabTreeDrops : public FBDTabPinsWhileSimulated
{
protected:
    ZMCoreProgramFBDElement_Variable* variable(ZMCoreBaseElement* owner, const char* name,
                                               CZMDirection direction)
    {
        auto* v =
            addNew<ZMCoreProgramFBDElement_Variable>(owner, ZMElementType::Program_FBD_Variable);
        v->SetName(QLatin1String(name));
        v->GetSettings().setVariableName(QLatin1String(name));
        v->GetSettings().setDirection(direction);
        v->GetSettings().setDimension(dtBOOL);
        return v;
    }
};

// A variable dragged from the project tree onto a pin binds it through a new register when its
// direction is the pin's side: an output variable on an output pin as an input one on an input
// pin. Where it cannot be bound, the drop is not taken and the status bar says why: a variable
// of another program, one of the other direction, a project variable, a pin a link from another
// block holds.
TEST_P(FBDTabTreeDrops, AVariableFromTheTreeBindsAPinOfItsSideOrIsRefusedWithTheReason)
{
    variable(program, "Alarm", tdOUT);
    ZMCoreBaseElement* other =
        addNew<ZMCoreProgramFBDElement>(skeleton.programs, ZMElementType::Program_FBD);
    other->SetName(QStringLiteral("Other"));
    variable(other, "Elsewhere", tdIN);
    addNew<ZMCoreVariableElement>(skeleton.variables, ZMElementType::Channel)
        ->SetName(QStringLiteral("Pressure"));
    ASSERT_NO_FATAL_FAILURE(openInWindow());
    tree->TreeView()->expandAll();
    // The AND's output linked to the counter's second input.
    ASSERT_NO_FATAL_FAILURE(selectBlock(0));
    ctrlDrag(pinPoint(0, tdOUT, 0), pinPoint(1, tdIN, 1));
    ASSERT_EQ(counterInput()->GetEntryLinkType(), CZMLinkType::FBDOut);
    widget()->UnselectAll(false);

    const struct
    {
        const char* name;
        long block;
        CZMDirection side;
        long pin;
        const char* told; // empty: bound
    } cases[] = {
        {"Alarm", 1, tdIN, 0,
         "The output variable \"Alarm\" is bound to an output pin, not to an input."},
        {"Level", 1, tdOUT, 0,
         "The input variable \"Level\" is bound to an input pin, not to an output."},
        {"Elsewhere", 1, tdIN, 0,
         "The variable \"Elsewhere\" belongs to another program: bind it on the diagram of that "
         "program."},
        {"Level", 1, tdIN, 1,
         "The pin is linked to another block: delete that link to bind the variable \"Level\" "
         "to it."},
        {"Pressure", 1, tdIN, 0,
         "\"Pressure\" is no variable of this program: only the program's own variables bind to "
         "a block's pins. Link \"Pressure\" to one of them and drop that one."},
        {"Alarm", 1, tdOUT, 0, ""},
        {"Level", 1, tdIN, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " on block " << c.block << " pin " << c.pin);
        window->statusBar()->clearMessage();
        CZMEntry* pin = blocks()->Get(c.block)->GetEntry(c.side, c.pin);
        const CZMLinkType before = pin->GetEntryLinkType();
        const long registers = diagram()->GetRegistersList()->GetCount();
        const bool taken =
            dragFromTreeOnto(QLatin1String(c.name), pinPoint(c.block, c.side, c.pin));
        EXPECT_EQ(taken, !*c.told);
        EXPECT_EQ(statusText().toStdString(), std::string(c.told));
        if (*c.told) {
            EXPECT_EQ(pin->GetEntryLinkType(), before);
            EXPECT_EQ(diagram()->GetRegistersList()->GetCount(), registers);
            continue;
        }
        EXPECT_EQ(pin->GetEntryLinkType(),
                  c.side == tdIN ? CZMLinkType::RegisterIn : CZMLinkType::RegisterOut);
        ASSERT_EQ(diagram()->GetRegistersList()->GetCount(), registers + 1);
        Zm::CZMRegisterSettings made;
        diagram()->GetRegistersList()->Get(registers)->GetRegisterSettings(made);
        EXPECT_EQ(made.title, c.name);
        EXPECT_EQ(made.direction, c.side);
    }
}

INSTANTIATE_TEST_SUITE_P(Editing, FBDTabTreeDrops, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool>&) { return "Diagram"; });

// The engineer's case: in the debugging mode the panel lies under the diagram, over the
// counter's input; a Ctrl-drag from the AND's output released there over the panel joins
// nothing and leaves no undo step.
TEST_F(FBDTabEditCommands, ALinkReleasedOverTheDebuggingPanelJoinsNothing)
{
    ASSERT_NO_FATAL_FAILURE(openTab(false));
    action("Debugging mode  F9")->trigger();
    ASSERT_TRUE(tab->IsDebugging());
    auto* splitter = tab->findChild<QSplitter*>(QStringLiteral("splitter_2"));
    ASSERT_TRUE(splitter);
    const QPointF output = pinPoint(0, tdOUT, 0), input = pinPoint(1, tdIN, 1);
    const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
    // The diagram cut between the two pins: the chrome around the viewport stays as it is.
    const int chrome = diagram()->height() - viewport()->height();
    const int cut = (at(output).y() + at(input).y()) / 2;
    splitter->setSizes({chrome + cut, total - chrome - cut});
    QApplication::processEvents();
    ASSERT_LT(at(output).y(), viewport()->height());
    ASSERT_GE(at(input).y(), viewport()->height());
    const QPoint overPanel = viewport()->mapToGlobal(at(input));
    ASSERT_TRUE(tab->DebugPanel()->rect().contains(tab->DebugPanel()->mapFromGlobal(overPanel)));
    ASSERT_NO_FATAL_FAILURE(selectBlock(0));
    ctrlDrag(output, input);
    EXPECT_FALSE(counterInput()->IsLink()) << "linked to a pin under the debugging panel";
    EXPECT_EQ(widget()->GetEditMode(), 0);
    stopDebugging();
    EXPECT_FALSE(widget()->CanUndo());
}

// The tab alone in a main window with a status bar, active, the diagram's view with the focus.
class FBDTabInWindow : public FBDTabEditCommands
{
protected:
    void SetUp() override
    {
        FBDTabEditCommands::SetUp();
        // Pins take their pop-ups once a project is loaded.
        zm_ide::Settings::instance()->SetLoadState(zm_ide::Loaded);
    }
    void TearDown() override
    {
        zm_fbd_tab_test::CloseTabView(view);
        window.reset();
        FBDTabEditCommands::TearDown();
    }
    // The AND and countingBlocks counters, with a breakpoint on the AND when asked.
    void openInWindow(bool breakpoint, int countingBlocks = 1)
    {
        buildAnd(countingBlocks);
        if (breakpoint)
            addBreakpointOnAnd();
        ASSERT_NO_FATAL_FAILURE(openView(1 + countingBlocks));
        window = std::make_unique<QMainWindow>();
        window->setCentralWidget(view.get());
        window->statusBar();
        window->resize(1300, 950);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 20000));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 20000));
        canvas()->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), canvas());
    }
    QString statusText() const { return window->statusBar()->currentMessage(); }
    // The lines of the debugging panel's messages log, once the panel has taken its messages.
    QStringList logLines() const
    {
        tab->DebugPanel()->OnUpdateTimer();
        return tab->DebugPanel()
            ->findChild<QPlainTextEdit*>(QStringLiteral("pleEdit"))
            ->toPlainText()
            .split('\n', Qt::SkipEmptyParts);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    }
    // A drag with the left button and these keys held, which lingers about its start (every move
    // asks the diagram again) before it goes to its end.
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers)
    {
        QCursor::setPos(viewport()->mapToGlobal(at(from)));
        QTest::mousePress(viewport(), Qt::LeftButton, modifiers, at(from));
        for (const QPointF step : {QPointF(1, 1), QPointF(2, 1), QPointF(1, 2), QPointF(6, 6)})
            moveTo(from + step, Qt::LeftButton, modifiers);
        moveTo((from + to) / 2, Qt::LeftButton, modifiers);
        moveTo(to, Qt::LeftButton, modifiers);
        release(to, modifiers);
    }

    // A quick hand: the press, then at once at first (off what was pressed), then to the end.
    void quickDrag(QPointF from, QPointF first, QPointF to, Qt::KeyboardModifiers modifiers)
    {
        QCursor::setPos(viewport()->mapToGlobal(at(from)));
        QTest::mousePress(viewport(), Qt::LeftButton, modifiers, at(from));
        moveTo(first, Qt::LeftButton, modifiers);
        moveTo(to, Qt::LeftButton, modifiers);
        moveTo(to + QPointF(1, 0), Qt::LeftButton, modifiers);
        release(to + QPointF(1, 0), modifiers);
    }
    // A point between from and to that lies on no block.
    QPointF offTheBlocks(QPointF from, QPointF to) const
    {
        const QPointF mid = (from + to) / 2;
        for (long b = 0; b < blocks()->GetCount(); ++b)
            EXPECT_FALSE(blockItem(b)->sceneBoundingRect().contains(mid)) << "on block " << b;
        return mid;
    }

    std::unique_ptr<QMainWindow> window;
};

QString refusal(const char* what)
{
    return QStringLiteral("%1 is refused while the simulation runs or holds at a breakpoint: leave "
                          "the debugging mode (F9) to edit the diagram.")
        .arg(QLatin1String(what));
}

class FBDTabRefusalsWhileSimulated : public FBDTabInWindow,
                                     public ::testing::WithParamInterface<bool>
{
};

// Each edit the simulation refuses, by the mouse and by the keys, says why in the status bar and
// once in the messages log (a drag asks with every move), and changes nothing; the greyed
// commands' tips say why, and say only their names again once the simulation is stopped.
TEST_P(FBDTabRefusalsWhileSimulated, EachRefusedEditSaysWhyOnce)
{
    ASSERT_NO_FATAL_FAILURE(openInWindow(GetParam(), 2));
    // A step to undo (the second counter deleted) and a block on the clipboard.
    ASSERT_NO_FATAL_FAILURE(selectBlock(2));
    widget()->DeleteSelected(false);
    ASSERT_EQ(blocks()->GetCount(), 2);
    ASSERT_NO_FATAL_FAILURE(selectBlock(1));
    diagram()->OnEditorCopy();
    const int steps = widget()->UndoStack()->count();
    ASSERT_NO_FATAL_FAILURE(simulate(GetParam()));
    const QPointF output = pinPoint(0, tdOUT, 0), input = pinPoint(1, tdIN, 1);
    const QPointF counter = bodyCentre(1);
    const struct
    {
        const char* what;
        std::function<void()> gesture;
    } edits[] = {
        {"Drawing a link",
         [&] {
             selectBlock(0);
             drag(output, input, Qt::ControlModifier);
         }},
        {"Moving",
         [&] {
             selectBlock(1);
             drag(counter, cellCentre(5, 4), Qt::ControlModifier);
         }},
        {"Editing a pin",
         [&] { QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, at(input)); }},
        {"Editing a block",
         [&] { QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, at(counter)); }},
        {"Delete", [&] { key(Qt::Key_Delete); }},
        {"Cut", [&] { key(Qt::Key_X, Qt::ControlModifier); }},
        {"Copy", [&] { key(Qt::Key_C, Qt::ControlModifier); }},
        {"Paste", [&] { key(Qt::Key_V, Qt::ControlModifier); }},
        {"Undo", [&] { key(Qt::Key_Z, Qt::ControlModifier); }},
        {"Redo", [&] { key(Qt::Key_Y, Qt::ControlModifier); }},
    };
    {
        Watchdog watchdog("a refused edit while the simulation runs or holds");
        for (const auto& edit : edits) {
            SCOPED_TRACE(edit.what);
            const QStringList before = logLines();
            window->statusBar()->clearMessage();
            canvas()->setFocus();
            edit.gesture();
            EXPECT_EQ(statusText(), refusal(edit.what));
            EXPECT_EQ(logLines().mid(before.size()), QStringList{refusal(edit.what)});
        }
        tab->UpdateActions();
        for (const char* caption : {"Cut", "Copy", "Paste", "Undo", "Redo"})
            EXPECT_EQ(action(caption)->toolTip(), refusal(caption));
        EXPECT_EQ(action("Delete selected   Del")->toolTip(), refusal("Delete selected"));
    }
    EXPECT_EQ(blocks()->GetCount(), 2);
    EXPECT_FALSE(counterInput()->IsLink());
    EXPECT_EQ(cellOfCounter(), std::make_pair(2, 4));
    EXPECT_EQ(widget()->GetEditMode(), 0);
    stopDebugging();
    EXPECT_EQ(widget()->UndoStack()->count(), steps);
    EXPECT_EQ(blocks()->GetCount(), 2);
    tab->UpdateActions();
    EXPECT_EQ(action("Cut")->toolTip(), "Cut");
    EXPECT_EQ(action("Delete selected   Del")->toolTip(), "Delete selected   Del");
}

// A quick Ctrl-drag on a block not selected, whose first move is already off it, is refused
// with the reason as a lingering one is.
TEST_P(FBDTabRefusalsWhileSimulated, AQuickCtrlDragIsRefusedWithTheReason)
{
    ASSERT_NO_FATAL_FAILURE(openInWindow(GetParam()));
    ASSERT_NO_FATAL_FAILURE(simulate(GetParam()));
    const QPointF output = pinPoint(0, tdOUT, 0), input = pinPoint(1, tdIN, 1);
    const QPointF toCell = cellCentre(5, 4);
    Watchdog watchdog("a quick refused drag while the simulation runs or holds");
    for (const auto& [what, from, to] : {std::make_tuple("Drawing a link", output, input),
                                         std::make_tuple("Moving", bodyCentre(1), toCell)}) {
        SCOPED_TRACE(what);
        widget()->UnselectAll(false);
        window->statusBar()->clearMessage();
        quickDrag(from, offTheBlocks(from, to), to, Qt::ControlModifier);
        EXPECT_EQ(statusText(), refusal(what));
    }
    EXPECT_FALSE(counterInput()->IsLink());
    EXPECT_EQ(cellOfCounter(), std::make_pair(2, 4));
    EXPECT_EQ(widget()->GetEditMode(), 0);
    stopDebugging();
}

INSTANTIATE_TEST_SUITE_P(RunningOrHeld, FBDTabRefusalsWhileSimulated, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "HeldAtABreakpoint" : "Simulating";
                         });

// A drag without Ctrl from a pin draws no link, and the status bar says how one is drawn; a drag
// from a block's body moves nothing, and says how a block is moved. Done as it says, the link is
// drawn.
// The bookmark, comment and breakpoint buttons are the theme's menu buttons: a click on the
// button itself runs it, the arrow opens its menu.
TEST_F(FBDTabInWindow, TheMenuButtonsOfTheToolBarAreTheThemesMenuButtons)
{
    ASSERT_NO_FATAL_FAILURE(openInWindow(false));
    for (const char* tip : {"Add Bookmark", "Add Comment", "Add Breakpoint"}) {
        SCOPED_TRACE(tip);
        ZMMenuToolButton* found = nullptr;
        for (QToolButton* button : tab->findChildren<QToolButton*>())
            if (button->toolTip() == tip)
                found = qobject_cast<ZMMenuToolButton*>(button);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->popupMode(), QToolButton::MenuButtonPopup);
        EXPECT_TRUE(found->menu());
    }
}

TEST_F(FBDTabInWindow, APlainDragFromAPinSaysHowToDrawALink)
{
    ASSERT_NO_FATAL_FAILURE(openInWindow(false));
    const QPointF output = pinPoint(0, tdOUT, 0), input = pinPoint(1, tdIN, 1);
    drag(output, input, Qt::NoModifier);
    EXPECT_FALSE(counterInput()->IsLink());
    EXPECT_EQ(statusText(),
              "A drag without Ctrl draws no link. To draw one, click the block to select it, "
              "then hold Ctrl and drag from its pin to the pin it is to be linked to.");
    window->statusBar()->clearMessage();
    drag(bodyCentre(1), cellCentre(5, 4), Qt::NoModifier);
    EXPECT_EQ(statusText(), "A drag without Ctrl moves nothing. To move a block or a register, "
                            "hold Ctrl and drag it by its body.");
    EXPECT_EQ(cellOfCounter(), std::make_pair(2, 4));

    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, at(bodyCentre(0)));
    ASSERT_TRUE(blockItem(0)->isSelected());
    drag(output, input, Qt::ControlModifier);
    ASSERT_TRUE(counterInput()->IsLink());
    EXPECT_EQ(counterInput()->GetLinkToEntry(), blocks()->Get(0)->GetEntry(tdOUT, 0));
}

// A Ctrl-drag does what its press began, on a block not selected and with a first move already
// off the pin or the body pressed: from a pin it draws the link, from the body it moves the
// block, its link with it.
TEST_F(FBDTabInWindow, AQuickCtrlDragDoesWhatItsPressBegan)
{
    ASSERT_NO_FATAL_FAILURE(openInWindow(false));
    const QPointF output = pinPoint(0, tdOUT, 0), input = pinPoint(1, tdIN, 1);
    widget()->UnselectAll(false);
    quickDrag(output, offTheBlocks(output, input), input, Qt::ControlModifier);
    ASSERT_TRUE(counterInput()->IsLink());
    EXPECT_EQ(counterInput()->GetLinkToEntry(), blocks()->Get(0)->GetEntry(tdOUT, 0));

    widget()->UnselectAll(false);
    const QPointF body = bodyCentre(1), toCell = cellCentre(5, 4);
    quickDrag(body, offTheBlocks(body, toCell), toCell, Qt::ControlModifier);
    EXPECT_EQ(cellOfCounter(), std::make_pair(5, 4));
    EXPECT_TRUE(counterInput()->IsLink());

    // The register Q, by its body, as the blocks.
    widget()->UnselectAll(false);
    auto* q = dynamic_cast<ZMDiagramRegisterItem*>(
        diagram()->GetRegistersList()->Get(2)->GetGraphicsItem(diagram()->GetDiagramGUID()));
    ASSERT_TRUE(q);
    const QPointF qBody = q->mapRectToScene(q->GetBodyRect()).center();
    const QPointF qCell = cellCentre(7, 1);
    quickDrag(qBody, qBody + QPointF(0, q->sceneBoundingRect().height()), qCell,
              Qt::ControlModifier);
    Zm::CZMRegisterSettings moved;
    diagram()->GetRegistersList()->Get(2)->GetRegisterSettings(moved);
    EXPECT_EQ(std::make_pair(moved.index_x, moved.index_y), std::make_pair(7, 1));
    EXPECT_EQ(widget()->GetEditMode(), 0);
    EXPECT_EQ(statusText(), QString());
}

// A paste waits for its click, and the status bar says so: a wheel turn zooming or scrolling the
// diagram and a click on "Scale 100%" keep its ghosts, the click then places the copy; Escape
// cancels it. The hint goes with the paste.
TEST_F(FBDTabInWindow, APasteWaitsForItsClickThroughZoomAndScroll)
{
    ASSERT_NO_FATAL_FAILURE(openInWindow(false));
    const QString hint = "Click where the pasted elements are to go; Escape cancels the paste.";
    ASSERT_NO_FATAL_FAILURE(selectBlock(0));
    diagram()->OnEditorCopy();
    QWindow* hand = window->windowHandle();
    const auto inWindow = [this](QPoint p) { return viewport()->mapTo(window.get(), p); };
    const auto wheel = [this](Qt::KeyboardModifiers modifiers) {
        const QPoint p(viewport()->width() / 2, viewport()->height() / 2);
        QWheelEvent event(p, viewport()->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport(), &event);
    };
    const auto paste = [&] {
        QTest::mouseMove(hand, inWindow(at(cellCentre(6, 2))));
        canvas()->setFocus();
        key(Qt::Key_V, Qt::ControlModifier);
        ASSERT_FALSE(widget()->PasteItems().isEmpty());
        EXPECT_EQ(statusText(), hint);
    };
    ASSERT_NO_FATAL_FAILURE(paste());
    wheel(Qt::NoModifier);
    wheel(Qt::ControlModifier);
    QToolButton* scale100 = nullptr;
    for (QToolButton* button : tab->findChildren<QToolButton*>())
        if (button->defaultAction() && button->defaultAction()->text() == "Scale 100%")
            scale100 = button;
    ASSERT_TRUE(scale100);
    QTest::mouseClick(hand, Qt::LeftButton, Qt::NoModifier,
                      scale100->mapTo(window.get(), scale100->rect().center()));
    EXPECT_FALSE(widget()->PasteItems().isEmpty()) << "the ghosts went";
    EXPECT_EQ(statusText(), hint);
    // The zoom and the scroll took the view elsewhere: the copy goes to the cell in its middle.
    QPointF middle = canvas()->mapToScene(viewport()->rect().center());
    bool inside = false;
    const QPoint cell = widget()->GetGrid()->GetIndexXY(&middle, &inside);
    ASSERT_TRUE(inside);
    const QPoint target = at(cellCentre(cell.x(), cell.y()));
    QTest::mouseMove(hand, inWindow(target + QPoint(2, 0)));
    QTest::mouseMove(hand, inWindow(target));
    QTest::mouseClick(hand, Qt::LeftButton, Qt::NoModifier, inWindow(target));
    ASSERT_EQ(blocks()->GetCount(), 3);
    Zm::CZMFBDSettings copy;
    blocks()->Get(2)->GetFBDSettings(copy);
    EXPECT_EQ(copy.class_id, kAndClass);
    EXPECT_EQ(std::make_pair(copy.index_x, copy.index_y), std::make_pair(cell.x(), cell.y()));
    EXPECT_EQ(statusText(), QString());

    ASSERT_NO_FATAL_FAILURE(paste());
    key(Qt::Key_Escape);
    EXPECT_TRUE(widget()->PasteItems().isEmpty());
    EXPECT_EQ(statusText(), QString());
    EXPECT_EQ(blocks()->GetCount(), 3);
}

// A block of a class that computes nothing, placed from the palette, is named in the status bar
// with what that means; a block that computes is placed without a word.
TEST_F(FBDTabInWindow, APlacedBlockThatComputesNothingIsNamed)
{
    ASSERT_NO_FATAL_FAILURE(openInWindow(false));
    const auto place = [this](Zm::uint32_t classId, QPointF scene) {
        QCursor::setPos(viewport()->mapToGlobal(at(scene)));
        tab->DoBeginFBDDrag(0, classId, QStringLiteral("Embedded"));
        moveTo(scene, Qt::NoButton, Qt::NoModifier);
        release(scene, Qt::NoModifier);
    };
    place(kAndClass, cellCentre(6, 4));
    ASSERT_EQ(blocks()->GetCount(), 3);
    EXPECT_EQ(statusText(), QString());
    place(512, cellCentre(6, 7));
    ASSERT_EQ(blocks()->GetCount(), 4);
    EXPECT_EQ(statusText(),
              "The block \"CMPE\" (class 512) computes nothing: its outputs never change, and at "
              "run time the 0 they hold is written to what they are linked to. Use a block that "
              "computes instead.");
}

// The FBD palette docked beside the tab, its placing requests going to the tab as in the main
// window; the hand works through the window, so that the diagram's grab of the mouse holds.
class FBDPaletteInWindow : public FBDTabInWindow
{
protected:
    ZMProgramFBDBlocksContainerTreeWidget* dockPalette()
    {
        auto* dock = new QDockWidget(QStringLiteral("FBD blocks"), window.get());
        auto* palette = new ZMProgramFBDBlocksContainerWidget(dock);
        dock->setWidget(palette);
        window->addDockWidget(Qt::RightDockWidgetArea, dock);
        palette->SetCore(&core);
        QObject::connect(palette, &ZMProgramFBDBlocksContainerWidget::onBeginBlockMove, view.get(),
                         &ZMMainTabViewWidget::OnProgramFBD_BeginFBDDrag);
        dock->show();
        QApplication::processEvents();
        return palette->Tree();
    }
    QPoint inWindow(QWidget* widget, QPoint p) const { return widget->mapTo(window.get(), p); }
    QWindow* hand() const { return window->windowHandle(); }
    Zm::uint32_t classOf(long block) const
    {
        Zm::CZMFBDSettings s;
        blocks()->Get(block)->GetFBDSettings(s);
        return s.class_id;
    }
};

// A quick hand presses a block and is a row or two further on by the first move the palette
// sees: the block pressed is placed where the button is let go. A hand that shakes less than the
// start-drag distance and lets go places nothing.
TEST_F(FBDPaletteInWindow, ADragPlacesTheBlockPressedFromTheStartDistanceOn)
{
    ASSERT_NO_FATAL_FAILURE(openInWindow(false));
    ZMProgramFBDBlocksContainerTreeWidget* tree = dockPalette();
    QTreeWidgetItem* logic = tree->topLevelItem(0);
    ASSERT_EQ(logic->text(0), "Logic Functions");
    logic->setExpanded(true);
    QApplication::processEvents();
    const struct
    {
        const char* name;
        int pressed;
        double rowsDown; // the first move, in row heights below the press
        int across;
        bool places;
        int cellY; // the cell (6, cellY) where the button is let go
    } cases[] = {
        {"the first move a row down", 1, 1.0, 0, true, 1},
        {"the first move two rows down and across", 2, 2.0, 40, true, 4},
        {"a shake less than the start distance", 1, 0.0, 1, false, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* entry = static_cast<ZMFBDTreeWidgetItem*>(logic->child(c.pressed));
        const QRect row = tree->visualItemRect(entry);
        ASSERT_TRUE(tree->viewport()->rect().contains(row));
        const QPoint from = row.center();
        const QPoint jump = from + QPoint(c.across, qRound(c.rowsDown * row.height()));
        if (c.places) {
            ASSERT_NE(tree->itemAt(jump), entry) << "the jump lands on another row";
        }
        const long before = blocks()->GetCount();
        const QPoint target = at(cellCentre(6, c.cellY));
        QTest::mousePress(hand(), Qt::LeftButton, Qt::NoModifier, inWindow(tree->viewport(), from));
        QTest::mouseMove(hand(), inWindow(tree->viewport(), jump));
        QTest::mouseMove(hand(), inWindow(tree->viewport(), jump + QPoint(0, c.places ? 2 : 0)));
        const QPoint end =
            c.places ? inWindow(viewport(), target) : inWindow(tree->viewport(), jump);
        if (c.places) {
            QTest::mouseMove(hand(), inWindow(viewport(), target + QPoint(3, 3)));
            QTest::mouseMove(hand(), end);
        }
        QTest::mouseRelease(hand(), Qt::LeftButton, Qt::NoModifier, end);
        QApplication::processEvents();
        EXPECT_EQ(widget()->GetEditMode(), 0);
        if (!c.places) {
            EXPECT_EQ(blocks()->GetCount(), before);
            continue;
        }
        ASSERT_EQ(blocks()->GetCount(), before + 1);
        EXPECT_EQ(classOf(before), entry->Config().ClassID) << entry->text(0).toStdString();
        Zm::CZMFBDSettings placed;
        blocks()->Get(before)->GetFBDSettings(placed);
        EXPECT_EQ(std::make_pair(placed.index_x, placed.index_y), std::make_pair(6, c.cellY));
    }
}

} // namespace
