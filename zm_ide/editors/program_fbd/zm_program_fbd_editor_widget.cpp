/*
 * Builds the FBD program tab around one diagram and keeps the toolbar in step with it. Clipboard,
 * undo and redo go straight to the diagram, while deletion, selecting all and most annotation
 * actions leave as command names through onWantExecuteCommand; the Do methods then act on the
 * diagram. OnUpdateTimer derives the enabled states from the diagram's mode, selection and
 * history. The recalculation order mode, mirrored in m_bOrder, disables editing and ends when the
 * tab is hidden or released, or when the selection is no longer blocks only. SetCore must follow
 * construction, as it gives the diagram its core and element.
 */
#include "zm_ide/editors/program_fbd/zm_program_fbd_editor_widget.h"

#include "core/elements/zm_core_program_fbd_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/dialogs/zm_edit_value_dialogs.h"
#include "zm_ide/fbd/main/qzm_diagramwidget.h"
#include "zm_ide/fbd/main/zm_diagram_main_widget.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_comments.h"
#include "zm_ide/property_editors/zm_menu_tool_button.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/editors/program_fbd/zm_fbd_debug_widget.h"

#include <QAction>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

// A reference to the shared settings, so the data coding set in OnSetEncoding is seen by later
// readers.
zm_ide::ProgramSettings& programSettings()
{
    return zm_ide::Settings::instance()->m_ProgramSettings;
}

} // namespace

// The element must be an FBD program: the cast yields null for any other type and the assert stops
// there.
ZMProgramFBDEditorWidget::ZMProgramFBDEditorWidget(ZMCoreBaseElement* element, QWidget* parent)
    : ZMAbstractEditor(element, parent), m_pElement(dynamic_cast<ZMCoreProgramFBDElement*>(element))
{
    ZM_ASSERT(m_pElement);
    setObjectName(QStringLiteral("ZMProgramFBDEditorWidget"));
    UseUpdateTimer();
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pToolBar = new QToolBar(tr("Edit"), this);
    m_pToolBar->setObjectName(QStringLiteral("Program_fbd_toolbar"));
    layout->addWidget(m_pToolBar);
    m_pDiagram = new ZMDiagramMainWidget(this);
    m_pDiagram->setObjectName(QStringLiteral("widgetEditorFBD"));
    // The diagram asks for a new recalculation index through this callback. On cancel it returns
    // false and leaves chosen untouched. Capturing this is fine for the diagram's lifetime, as the
    // diagram is a child of the tab.
    m_pDiagram->SetRecalcPositionAsker([this](long index, long count, long& chosen) {
        ZMEnterIndexDialog dialog(index, count, this);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        chosen = long(dialog.m_Index);
        return true;
    });
    // The stretch of 1 gives the diagram all the spare height, while the toolbar keeps its own.
    layout->addWidget(m_pDiagram, 1);
    // Needs m_pDiagram, which its connections use as the receiver, and fills m_lEncoding, which
    // initEncodingButtons reads below.
    buildToolBar();
    auto* selectAll = new QAction(this);
    selectAll->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_A));
    // Only from this tab: the project tree's Ctrl+A is its own.
    selectAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The class name is needed because the tab's own addAction(caption, icon) hides the one of
    // QWidget.
    QWidget::addAction(selectAll);
    connect(selectAll, &QAction::triggered, this, &ZMProgramFBDEditorWidget::OnSelectAll);
    initEncodingButtons();
    buildDebugging();
    buildVariablesPanels();
}

ZMProgramFBDEditorWidget::~ZMProgramFBDEditorWidget() = default;

// Creates a toolbar action as a child of the tab. Its caption is also its key: Action() finds it
// later by comparing the text, so two actions should not share a caption.
QAction* ZMProgramFBDEditorWidget::addAction(const QString& caption, const char* icon)
{
    auto* action = new QAction(icon ? QIcon(QString::fromLatin1(icon)) : QIcon(), caption, this);
    action->setToolTip(caption);
    m_pToolBar->addAction(action);
    return action;
}

// Creates the actions whose states OnUpdateTimer later sets. Two orders matter: the encoding
// actions follow the stored coding number, and the three menu buttons at the end are addressed by
// position in enableAnnotations.
void ZMProgramFBDEditorWidget::buildToolBar()
{
    using Self = ZMProgramFBDEditorWidget;
    // The clipboard and the undo history are the diagram's; the timer enables them.
    ZMDiagramMainWidget* host = m_pDiagram;
    connect(addAction(tr("Paste"), ":/ScreenEditor/Paste.png"), &QAction::triggered, host,
            &ZMDiagramMainWidget::OnEditorPaste);
    connect(addAction(tr("Copy"), ":/ScreenEditor/Copy.png"), &QAction::triggered, host,
            &ZMDiagramMainWidget::OnEditorCopy);
    connect(addAction(tr("Cut"), ":/ScreenEditor/Cut.png"), &QAction::triggered, host,
            &ZMDiagramMainWidget::OnEditorCut);
    m_pToolBar->addSeparator();
    QAction* undo = addAction(tr("Undo"), ":/Icons/editUndo.png");
    undo->setEnabled(false);
    connect(undo, &QAction::triggered, host, &ZMDiagramMainWidget::OnEditorUndo);
    QAction* redo = addAction(tr("Redo"), ":/Icons/editRedo.png");
    redo->setEnabled(false);
    connect(redo, &QAction::triggered, host, &ZMDiagramMainWidget::OnEditorRedo);
    // On the tab itself: the keys reach them from the diagram with the focus, and only from this
    // tab when several are open.
    for (const auto& [action, key] : {std::pair{undo, Qt::Key_Z}, std::pair{redo, Qt::Key_Y}}) {
        action->setShortcut(QKeySequence(Qt::CTRL + key));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QWidget::addAction(action);
    }
    m_pToolBar->addSeparator();
    // The caption with its spaces and "Del" is repeated in OnUpdateTimer to find this action, so
    // both places must change together.
    QAction* remove = addAction(tr("Delete selected   Del"), ":/ScreenEditor/Delete.png");
    remove->setShortcut(QKeySequence(Qt::Key_Delete));
    // Only from this tab: Delete typed in the project tree or a dock never deletes the diagram's
    // selection.
    remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QWidget::addAction(remove);
    connect(remove, &QAction::triggered, this, &Self::OnDeleteSelected);
    m_pToolBar->addSeparator();
    m_pToolBar->addSeparator();
    // The position in m_lEncoding is the number stored in the settings: DEC is 0, HEX is 1 and BIN
    // is 2. Reordering would change the meaning of stored values.
    for (const char* coding : {"DEC", "HEX", "BIN"}) {
        QAction* action = addAction(QString::fromLatin1(coding), nullptr);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, &Self::OnSetEncoding);
        m_lEncoding.append(action);
    }
    m_pToolBar->addSeparator();
    m_pToolBar->addSeparator();
    m_pScaleSlider = new ZMScaleSlider(Qt::Horizontal, this);
    m_pScaleSlider->setFixedWidth(70);
    m_pScaleSlider->setRange(10, 200);
    // Set before valueChanged is connected, so building the toolbar does not trigger a rescale.
    m_pScaleSlider->setValue(100);
    m_pScaleSlider->setToolTip(tr("Scale"));
    m_pToolBar->addWidget(m_pScaleSlider);
    m_pDiagram->SetZMScaleSlider(m_pScaleSlider);
    connect(m_pScaleSlider, &QSlider::valueChanged, this, &Self::OnScaleSliderValueChanged);
    const bool light = programSettings().GetThemeInTheProgram() == 1;
    connect(addAction(tr("Scale 100%"),
                      light ? ":/ScreenEditor/scale100_b.png" : ":/ScreenEditor/scale100_w.png"),
            &QAction::triggered, this, &Self::DoScale100);
    m_pToolBar->addSeparator();
    m_pToolBar->addSeparator();
    m_pOrder = addAction(tr("The order of recalculation"), ":/FBDEditor/replace_indexes.png");
    m_pOrder->setCheckable(true);
    // Connected to triggered, which only the user's action emits. The setChecked calls elsewhere
    // in the tab therefore do not run the slot again.
    connect(m_pOrder, &QAction::triggered, this, &Self::OnOrderOfRecalculation);
    m_pToolBar->addSeparator();
    m_pToolBar->addSeparator();
    // Must stay the first addMenuButton call. Entries with a null command become the numbered
    // bookmark items, counted from 1 in list order.
    addMenuButton(tr("Add Bookmark"), ":/FBDEditor/bookmarkAdd.png", "program_fbd_add_bookmark",
                  tr("Bookmarks Actions"),
                  {{"Bookmark 1", ":/FBDEditor/bookmark1.png", nullptr},
                   {"Bookmark 2", ":/FBDEditor/bookmark2.png", nullptr},
                   {"Bookmark 3", ":/FBDEditor/bookmark3.png", nullptr},
                   {"Bookmark 4", ":/FBDEditor/bookmark4.png", nullptr},
                   {"Bookmark 5", ":/FBDEditor/bookmark5.png", nullptr},
                   {"Bookmark 6", ":/FBDEditor/bookmark6.png", nullptr},
                   {"Bookmark 7", ":/FBDEditor/bookmark7.png", nullptr},
                   {"Bookmark 8", ":/FBDEditor/bookmark8.png", nullptr},
                   {"Bookmark 9", ":/FBDEditor/bookmark9.png", nullptr},
                   {"Delete All Bookmarks", ":/FBDEditor/bookmarkDeleteAll.png",
                    "program_fbd_delete_all_bookmarks"}});
    addMenuButton(
        tr("Add Comment"), ":/FBDEditor/AddComment.svg", "program_fbd_add_comment",
        tr("Comments Actions"),
        {{"Edit Comment", ":/FBDEditor/EditComment.svg", "program_fbd_edit_comment"},
         {"Next Comment", ":/FBDEditor/GoToNextComment.svg", "program_fbd_next_comment"},
         {"Previous Comment", ":/FBDEditor/GoToPreviousComment.svg", "program_fbd_prev_comment"}});
    addMenuButton(
        tr("Add Breakpoint"), ":/FBDEditor/AddBreakpoint.svg", "program_fbd_add_breakpoint",
        tr("Breakpoints Actions"),
        {{"Edit Breakpoint", ":/FBDEditor/EditBreakpoint.svg", "program_fbd_edit_breakpoint"},
         {"Next Breakpoint", ":/FBDEditor/GoToNextBreakpoint.svg", "program_fbd_next_breakpoint"},
         {"Previous Breakpoint", ":/FBDEditor/GoToPreviousBreakpoint.svg",
          "program_fbd_prev_breakpoint"},
         {"Enable Selected Breakpoints", ":/FBDEditor/Breakpoint.svg",
          "program_fbd_enable_breakpoints"},
         {"Disable Selected Breakpoints", ":/FBDEditor/DisableBreakpoint.svg",
          "program_fbd_disable_breakpoints"},
         {"Disable/Enable All Breakpoints", ":/FBDEditor/EnableDisableAllBreakpoints.svg",
          "program_fbd_en_di_breakpoints"},
         {"Delete All Breakpoints", ":/FBDEditor/ClearBreakpoints.svg",
          "program_fbd_delete_all_breakpoints"}});
}

// Adds a button with a drop-down menu whose items sit in a small toolbar. A click on the button
// emits its own command, and each item emits its command or, without one, goes to a bookmark. The
// lambdas keep the bare character pointers, so the commands have to be string literals or
// otherwise outlive the tab.
QToolButton* ZMProgramFBDEditorWidget::addMenuButton(const QString& toolTip, const char* icon,
                                                     const char* command, const QString& title,
                                                     std::initializer_list<MenuEntry> entries)
{
    auto* button = new ZMMenuToolButton(this);
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setToolTip(toolTip);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    connect(button, &QToolButton::clicked, this, [this, command] { emitCommand(command); });
    auto* menu = new QMenu(QString(), button);
    auto* inner = new QToolBar(title, menu);
    for (const MenuEntry& entry : entries) {
        const QString caption = tr(entry.caption);
        auto* action = new QAction(QIcon(QString::fromLatin1(entry.icon)), caption, this);
        action->setToolTip(caption);
        inner->addAction(action);
        if (entry.command) {
            // Copies the pointer out of the entry, because the entry list is gone by the time the
            // item is clicked.
            const char* name = entry.command;
            connect(action, &QAction::triggered, this, [this, name] { emitCommand(name); });
            continue;
        }
        // Counted before the append, so the first bookmark item gets 1 and the ninth gets 9. The
        // lambda keeps this number by value.
        const int n = m_lBookmarks.size() + 1;
        connect(action, &QAction::triggered, this, [this, n] {
            // The diagram widget is fetched at the click and not at construction, and a null one
            // makes the click do nothing.
            if (ZMDiagramWidget* widget = m_pDiagram->GetDiagramWidget())
                widget->SetBookmarkSelectedAndMoveToCenter(n);
        });
        m_lBookmarks.append(action);
    }
    // A menu takes actions and not widgets, so the inner toolbar is wrapped in a widget action.
    auto* holder = new QWidgetAction(menu);
    holder->setDefaultWidget(inner);
    menu->addAction(holder);
    // True only for the bookmarks menu: its items are already listed, but no button has been
    // registered yet. The append to m_lAddButtons below must therefore stay after this test.
    if (!m_lBookmarks.isEmpty() && m_lAddButtons.isEmpty())
        menu->addSeparator();
    button->setMenu(menu);
    auto* placed = new QWidgetAction(this);
    placed->setDefaultWidget(button);
    m_pToolBar->addAction(placed);
    m_lAddButtons.append(button);
    // Kept beside the button, so that enableAnnotations can switch both together.
    m_lAddButtonActions.append(placed);
    return button;
}

// Searches all descendants of the tab, menu items included, and returns the first match or null.
// OnUpdateTimer and enableAnnotations use the result directly, so the captions they pass must
// equal the ones the actions were built with, through the same tr().
QAction* ZMProgramFBDEditorWidget::Action(const QString& caption) const
{
    for (QAction* action : findChildren<QAction*>())
        if (action->text() == caption)
            return action;
    return nullptr;
}

void ZMProgramFBDEditorWidget::emitCommand(const char* command)
{
    emit onWantExecuteCommand(QString::fromLatin1(command));
}

void ZMProgramFBDEditorWidget::SetCore(ZMCore* core)
{
    ZMAbstractEditor::SetCore(core);
    // The variables side is set up before the diagram receives the program, and the debugging side
    // after it.
    setCoreVariables();
    m_pDiagram->SetCore(core);
    m_pDiagram->SetElement(m_pElement);
    setCoreDebugging();
}

ZMCoreBaseElement* ZMProgramFBDEditorWidget::GetEditorElement() const
{
    return m_pElement;
}

// Ends the debugging run and the order mode first, while the diagram is still there to leave them,
// and only then releases the diagram, the variables side and the debug panel.
void ZMProgramFBDEditorWidget::ReleaseAll()
{
    ZMAbstractEditor::ReleaseAll();
    ResetDebugMode();
    OnOrderOfRecalculation(false);
    m_pDiagram->ReleaseAll();
    releaseVariables();
    m_pDebugPanel->ReleaseAll();
}

void ZMProgramFBDEditorWidget::showEvent(QShowEvent* event)
{
    ZMAbstractEditor::showEvent(event);
    if (IsReleased())
        return;
    // hideEvent leaves the order mode without touching the button, so its check mark is brought
    // back in line with the diagram here. The blocker keeps this from looking like a change by the
    // user.
    const QSignalBlocker blocker(m_pOrder);
    m_pOrder->setChecked(m_pDiagram->GetDiagramMode() == zmfdmRecalcIndexes);
}

void ZMProgramFBDEditorWidget::hideEvent(QHideEvent* event)
{
    ZMAbstractEditor::hideEvent(event);
    // Switching to another tab ends a debugging run.
    ResetDebugMode();
    // Returns at once when the mode is already off, so an ordinary tab switch causes no extra
    // repaint or signal.
    OnOrderOfRecalculation(false);
}

// Without a diagram widget the answer is false, which also disables the order button.
bool ZMProgramFBDEditorWidget::blocksOnlySelected() const
{
    const ZMDiagramWidget* widget = m_pDiagram->GetDiagramWidget();
    return widget && widget->IsSelected(qzm::tsfFBDsOnly);
}

// Polls the diagram on each tick instead of following its signals, so a button can lag behind the
// selection by up to one tick.
void ZMProgramFBDEditorWidget::OnUpdateTimer()
{
    if (IsReleased())
        return;
    const bool blocksOnly = blocksOnlySelected();
    // The order mode lasts only while nothing but blocks is selected. The check mark is cleared
    // separately, because the slot does not touch the button.
    if (m_pDiagram->GetDiagramMode() == zmfdmRecalcIndexes && !blocksOnly) {
        OnOrderOfRecalculation(false);
        m_pOrder->setChecked(false);
    }
    m_pOrder->setEnabled(blocksOnly);
    // Read again after the possible switch above, so the editing buttons come back in the same
    // tick.
    const bool order = m_pDiagram->GetDiagramMode() == zmfdmRecalcIndexes;
    const ZMDiagramWidget* widget = m_pDiagram->GetDiagramWidget();
    const bool any = widget && widget->IsSelected(qzm::tsfAny);
    Action(tr("Delete selected   Del"))->setEnabled(!order && any);
    Action(tr("Copy"))->setEnabled(!order && any);
    Action(tr("Cut"))->setEnabled(!order && any);
    Action(tr("Paste"))->setEnabled(!order && m_pDiagram->IsPaste());
    Action(tr("Undo"))->setEnabled(!order && m_pDiagram->CanEditorUndo());
    Action(tr("Redo"))->setEnabled(!order && m_pDiagram->CanEditorRedo());
    for (QAction* coding : m_lEncoding)
        coding->setEnabled(!order);
    // An empty list in the order mode disables all bookmark items without a separate branch.
    const QList<int> used = order ? QList<int>() : m_pDiagram->GetUsingBookmarkNumbers();
    // Bookmark numbers start at 1 and list positions at 0: with bookmarks 2 and 5 in use, the
    // items at positions 1 and 4 are enabled.
    for (int n = 1; n <= m_lBookmarks.size(); ++n)
        m_lBookmarks[n - 1]->setEnabled(used.contains(n));
    Action(tr("Delete All Bookmarks"))->setEnabled(!used.isEmpty());
    enableAnnotations(!order);
    updateDebugActions();
}

// The bookmark and comment buttons follow the mode; the breakpoint button and its menu keep
// their states outside the editing mode. In the editing mode the go-to and edit commands need
// exactly one selected object that has a neighbour that way, the enabling commands at least one
// selected breakpoint.
void ZMProgramFBDEditorWidget::enableAnnotations(bool editing)
{
    // Positions 0 and 1 are the bookmark and comment buttons, in the order buildToolBar adds them;
    // the breakpoint button at 2 is left out on purpose of the mode switch.
    for (int i = 0; i < 2; ++i) {
        m_lAddButtons[i]->setEnabled(editing);
        m_lAddButtonActions[i]->setEnabled(editing);
    }
    if (!editing)
        return;
    // Limits the selection queries below to this tab's diagram.
    const QString view = GetDiagramGUID();
    const auto rules = [this](const ZMSelectedInfo& info, const char* edit, const char* next,
                              const char* prev) {
        // The tuple holds the number selected and whether the selected one is the first or the
        // last. For example (1, false, true) enables the edit and previous commands but not the
        // next one, and a count of 2 disables all three.
        const auto [count, first, last] = info;
        Action(tr(edit))->setEnabled(count == 1);
        Action(tr(next))->setEnabled(count == 1 && !last);
        Action(tr(prev))->setEnabled(count == 1 && !first);
        return count;
    };
    CZMCommentsList* comments = GetCommentsList();
    // A missing list is treated as nothing selected, which turns the three commands off.
    rules(comments ? comments->GetSelectedInfo(view) : ZMSelectedInfo(0, false, false),
          "Edit Comment", "Next Comment", "Previous Comment");
    CZMBreakpointsList* breakpoints = GetBreakpointsList();
    const long selected =
        rules(breakpoints ? breakpoints->GetSelectedInfo(view) : ZMSelectedInfo(0, false, false),
              "Edit Breakpoint", "Next Breakpoint", "Previous Breakpoint");
    for (const char* caption : {"Enable Selected Breakpoints", "Disable Selected Breakpoints",
                                "Disable/Enable All Breakpoints"})
        Action(tr(caption))->setEnabled(selected > 0);
    // Depends on the list's total count and not on the selection, so it works with nothing
    // selected.
    Action(tr("Delete All Breakpoints"))->setEnabled(breakpoints && breakpoints->GetCount() > 0);
}

// Switches the diagram between editing and the recalculation order and disables the variables
// panels meanwhile. A call with the current state returns early, which lets hideEvent, ReleaseAll
// and the timer ask for false at any time.
void ZMProgramFBDEditorWidget::OnOrderOfRecalculation(bool on)
{
    if (on == m_bOrder)
        return;
    // Stored before the signal is emitted, so a receiver that calls back with the same value
    // returns at once.
    m_bOrder = on;
    m_pDiagram->SetDiagramMode(on ? zmfdmRecalcIndexes : zmfdmEdit);
    setVariablesPanelsDisabled(on);
    m_pDiagram->DoRepaintDiagram();
    emit onSetFBDRecalcIndexesMode(on);
}

// Makes the three checkable actions behave as a group by checking only the one whose position
// equals the stored coding. A stored value outside 0 to 2 leaves all of them unchecked.
void ZMProgramFBDEditorWidget::initEncodingButtons()
{
    const int coding = programSettings().GetFBDDataCoding();
    for (int i = 0; i < m_lEncoding.size(); ++i) {
        const QSignalBlocker blocker(m_lEncoding[i]);
        m_lEncoding[i]->setChecked(i == coding);
    }
}

void ZMProgramFBDEditorWidget::OnSetEncoding()
{
    const int old = programSettings().GetFBDDataCoding();
    // The clicked action gives the new coding. Called without a signal, sender() is null, the
    // index is -1 and the stored coding stays.
    const int index = m_lEncoding.indexOf(qobject_cast<QAction*>(sender()));
    if (index >= 0)
        programSettings().SetFBDDataCoding(index);
    // Qt has already toggled the clicked action, so a click on the active coding would leave it
    // unchecked; this restores the check marks from the settings.
    initEncodingButtons();
    // With DEC active, a click on HEX stores 1 and recalculates the diagram, while another click
    // on DEC changes nothing and skips the recalculation.
    if (programSettings().GetFBDDataCoding() != old)
        m_pDiagram->DoRecalcDiagram();
}

void ZMProgramFBDEditorWidget::OnScaleSliderValueChanged(int value)
{
    // The scale is exponential, so equal slider steps multiply the size equally: 50 gives 0.5, 100
    // gives 1, 150 gives 2 and 200 gives 4.
    const double factor = std::pow(2.0, (value - 100) / 50.0);
    m_pDiagram->SetCurrentScale(value, factor, m_pScaleSlider->m_ZoomAtPoint,
                                m_pScaleSlider->m_ZoomPoint);
    m_pScaleSlider->m_LastValue = value;
    // The zoom point counts for one change only. Without this reset, the next plain move of the
    // slider would zoom around the old point.
    m_pScaleSlider->m_ZoomAtPoint = false;
}

// Goes through the slider, so the handle and the diagram stay in step; at 100 already,
// valueChanged is not emitted and nothing happens.
void ZMProgramFBDEditorWidget::DoScale100()
{
    m_pScaleSlider->setValue(100);
}

// Only asks for the deletion by command name; DoDeleteSelected does the work on the diagram.
// OnSelectAll and DoSelectAll are paired the same way.
void ZMProgramFBDEditorWidget::OnDeleteSelected()
{
    emit onWantExecuteCommand(QStringLiteral("program_fbd_delete_selected"));
}

void ZMProgramFBDEditorWidget::OnSelectAll()
{
    emit onWantExecuteCommand(QStringLiteral("program_fbd_select_all"));
}

// --- Forwarded to the diagram.

QString ZMProgramFBDEditorWidget::GetDiagramGUID()
{
    return m_pDiagram->GetDiagramGUID();
}

CZMCommentsList* ZMProgramFBDEditorWidget::GetCommentsList()
{
    return m_pDiagram->GetCommentsList();
}

CZMBreakpointsList* ZMProgramFBDEditorWidget::GetBreakpointsList()
{
    return m_pDiagram->GetBreakpointsList();
}

void ZMProgramFBDEditorWidget::SetItemSelectedAndMoveToCenter(IZMGraphicsElement* element)
{
    // GetDiagramWidget can return null, so this method and the Do methods below that use it then
    // do nothing.
    if (ZMDiagramWidget* widget = m_pDiagram->GetDiagramWidget())
        widget->SetItemSelectedAndMoveToCenter(element);
}

// Placing new objects: zm_program_fbd_editor_widget_placing.cpp.
void ZMProgramFBDEditorWidget::DoDeleteSelected()
{
    if (ZMDiagramWidget* widget = m_pDiagram->GetDiagramWidget())
        widget->DeleteSelected(false);
}

void ZMProgramFBDEditorWidget::DoDeleteAllBreakpointsOnDiagram()
{
    if (ZMDiagramWidget* widget = m_pDiagram->GetDiagramWidget())
        widget->DeleteAllBreakpoints();
}

void ZMProgramFBDEditorWidget::DoDeleteAllBookmarks()
{
    if (ZMDiagramWidget* widget = m_pDiagram->GetDiagramWidget())
        widget->DoDeleteAllBookmarks();
}

void ZMProgramFBDEditorWidget::DoPressEscape()
{
    if (ZMDiagramWidget* widget = m_pDiagram->GetDiagramWidget())
        widget->doPressEscape();
}

void ZMProgramFBDEditorWidget::DoSelectAll()
{
    if (ZMDiagramWidget* widget = m_pDiagram->GetDiagramWidget())
        widget->SelectAll();
}

// Only repaints; a change of the data coding goes through DoRecalcDiagram instead.
void ZMProgramFBDEditorWidget::DoUpdateDiagram()
{
    m_pDiagram->DoRepaintDiagram();
}

QList<int> ZMProgramFBDEditorWidget::GetAvailableBookmarkNumbers()
{
    return m_pDiagram->GetAvailableBookmarkNumbers();
}
