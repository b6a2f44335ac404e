/*
 * Builds a screen's editor tab and carries its commands to the canvas, the variables panel, the
 * screen element and one undo history that they share. Clipboard, deletion, undo and stacking
 * slots first switch the actions off through ProcessActions, then do the work; OnUpdateTimer later
 * works out afresh what is allowed. Stacking order is the order of the screen's children, so those
 * commands turn a selection into child indexes and move one child. SetCore must run before the
 * canvas and panel have a project and a screen to show. After ReleaseAll, the timer, property
 * updates and repaints do nothing.
 */
#include "zm_ide/editors/screen/zm_screen_editor_widget.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_screen_element_variable.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editor_base/zm_screen_delimeter_control_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_scene.h"
#include "zm_ide/editors/screen/zm_screen_editor_palette.h"
#include "zm_ide/editors/screen/zm_screen_editor_screen_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_variables_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget_undo_redo.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widget_controls/zm_treeview.h"

#include <QAction>
#include <QGraphicsItem>
#include <QHBoxLayout>
#include <QIcon>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Positions in m_lActions, which addAction fills in call order, so this list must match the order
// of the calls in buildToolBar. The eight alignments take 6 to 13, which puts TopZ at 14 and
// AfterNearestZ at 17. The context menu keeps its own constants for the same positions, so a new
// or moved action means changing both.
enum ActionIndex
{
    Paste,
    Copy,
    Cut,
    Undo,
    Redo,
    Delete,
    FirstAlignment,
    TopZ = FirstAlignment + 8,
    BottomZ,
    BeforeNearestZ,
    AfterNearestZ
};

// A null element gives false, since dynamic_cast of a null pointer is null.
bool isItemElement(const ZMCoreBaseElement* element)
{
    return dynamic_cast<const ZMScreenBaseGraphicsItemElement*>(element) != nullptr;
}

// Expects a graphics item that implements the interface; null or a foreign item trips the
// assertion. The holder itself may be null, for an item that belongs to no element, so callers
// test the result.
ZMCoreBaseElement* holderOf(QGraphicsItem* graphics)
{
    auto* item = dynamic_cast<IZMScreenBaseGraphicsItemInterface*>(graphics);
    ZM_ASSERT(item);
    return item->getHolder();
}

// The lowest and the highest index among the screen's children whose graphics items' bounding
// rectangles meet that of the child at current; -1 for both when none does.
std::pair<int, int> overlappingIndexes(const ZMCoreScreenElement* screen, int current)
{
    // The caller must pass a valid index, because at() does not accept one out of range. A child
    // that is no item, or has no graphics item yet, ends in {-1, -1}, the same answer as
    // overlapping nothing.
    const ChildElements_sp_t& children = screen->GetChildren();
    auto* selected = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(children.at(current).data());
    QGraphicsItem* item = selected ? selected->GetGraphicsItem() : nullptr;
    if (!item)
        return {-1, -1};
    // The scene can report graphics that are not children of the screen, so the hits are matched
    // against the child list below instead of being used directly.
    const QList<QGraphicsItem*> colliding = item->collidingItems(Qt::IntersectsItemBoundingRect);
    int lowest = -1;
    int highest = -1;
    for (int i = 0; i < children.size(); ++i) {
        auto* other = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(children.at(i).data());
        if (i == current || !other || !colliding.contains(other->GetGraphicsItem()))
            continue;
        // Children are walked in ascending order, so the first hit fixes the lowest index and the
        // last one to overwrite highest wins. Hits at 1, 4 and 5 give {1, 5}.
        if (lowest < 0)
            lowest = i;
        highest = i;
    }
    return {lowest, highest};
}

// The project tree is not rebuilding its model.
bool idle()
{
    // This writes to the shared counter: a count that has dropped below zero is put back to 0 here
    // and then reads as idle.
    if (g_progectTreeUpdateCount < 0)
        g_progectTreeUpdateCount = 0;
    return g_progectTreeUpdateCount == 0;
}

} // namespace

ZMScreenEditorWidget::ZMScreenEditorWidget(ZMCoreBaseElement* element, QWidget* parent)
    : ZMAbstractEditor(element, parent)
{
    setObjectName(QStringLiteral("ZMScreenEditorWidget"));
    // The base class takes any element, but everything here needs a screen, so the typed pointer
    // is taken once and checked before it is used.
    m_pElement = dynamic_cast<ZMCoreScreenElement*>(element);
    ZM_ASSERT(m_pElement);
    // Created before the canvas and the panel, which are both handed this same object further
    // down, so that their steps land in one history.
    m_pUndoRedo = new ZMScreenEditorWidgetUndoRedo();

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* toolRow = new QHBoxLayout();
    toolRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto* body = new QHBoxLayout();
    body->setObjectName(QStringLiteral("horizontalLayout"));
    layout->addLayout(toolRow);
    layout->addLayout(body, 1);

    // The strip left of the panel folds and unfolds it with a click.
    m_pPanelStrip = new ZMScreenDelimeterControlWidget(this);
    m_pPanelStrip->setObjectName(QStringLiteral("widgetDelimeterControl"));
    m_pPanelStrip->setFixedWidth(20);
    m_pPanelStrip->setCollapsed(true);
    body->addWidget(m_pPanelStrip);
    // The lambda is needed because DoSetVisibleVariablesPanel has a second, defaulted parameter,
    // and a connection to a member function does not apply default arguments.
    connect(m_pPanelStrip, &ZMScreenDelimeterControlWidget::toggled, this,
            [this](Zm::bool_t show) { DoSetVisibleVariablesPanel(show); });
    m_pSplitter = new QSplitter(Qt::Horizontal, this);
    m_pSplitter->setObjectName(QStringLiteral("splitter"));
    // Dragging the handle cannot squeeze either side to nothing, so the panel keeps at least its
    // minimum width while it is shown.
    m_pSplitter->setChildrenCollapsible(false);
    // The screen's variables are shown here; the panel stays hidden until it is asked for.
    m_pVariablesPanel = new ZMScreenEditorVariablesWidget(m_pSplitter);
    m_pVariablesPanel->setObjectName(QStringLiteral("widgetVariablesPanel"));
    m_pVariablesPanel->setMinimumWidth(100);
    m_pCanvas = new ZMScreenEditorScreenWidget(m_pSplitter);
    m_pCanvas->setObjectName(QStringLiteral("widgetScreen"));
    // The panel has to stay at index 0: the stretch factors below and the sizes().value(0) calls
    // that store its width rely on it.
    m_pSplitter->addWidget(m_pVariablesPanel);
    m_pSplitter->addWidget(m_pCanvas);
    // Extra room goes to the canvas when the tab is resized, while the panel tends to keep its
    // width.
    m_pSplitter->setStretchFactor(0, 0);
    m_pSplitter->setStretchFactor(1, 1);
    body->addWidget(m_pSplitter);
    connect(m_pSplitter, &QSplitter::splitterMoved, this, &ZMScreenEditorWidget::OnSplitterMoved);
    m_pVariablesPanel->hide();

    m_pCanvas->setUndoRedo(m_pUndoRedo);
    m_pVariablesPanel->setUndoRedo(m_pUndoRedo);
    connectVariablesPanel();
    using Canvas = ZMScreenEditorScreenWidget;
    connect(m_pCanvas, &Canvas::onScreenScrollContents, this,
            &ZMAbstractEditor::onScreenScrollContents);
    connect(m_pCanvas, &Canvas::onSelectAll, this, &ZMScreenEditorWidget::OnSelectAll);
    connect(m_pCanvas, &Canvas::onSelectAllInVariablesPanel, this,
            &ZMScreenEditorWidget::OnSelectAllInVariablesPanel);
    connect(m_pCanvas, &Canvas::onUnselectAll, this, &ZMScreenEditorWidget::OnUnselectAll);
    connect(m_pCanvas, &Canvas::onWantContextMenu, this, &ZMScreenEditorWidget::OnWantContextMenu);

    m_pToolBar = new QToolBar(tr("Edit"), this);
    m_pToolBar->setObjectName(QStringLiteral("Screen_toolbar"));
    toolRow->addWidget(m_pToolBar);
    // Needs the tool bar and the canvas to exist, since it fills the one and connects actions and
    // the zoom slider to the other.
    buildToolBar();
    // Comes after buildToolBar because OnUpdateTimer indexes m_lActions by fixed positions and
    // needs all 18 actions in place.
    UseUpdateTimer();
}

// The screen's history pointer is cleared only while it still points to this tab's stack, so a
// history set by someone else stays. Testing m_bReleased first keeps the element from being
// touched at all after a release.
ZMScreenEditorWidget::~ZMScreenEditorWidget()
{
    // A released tab may outlive its screen; the canvas let go of it then.
    if (!m_bReleased && m_pElement->getUndoRedo() == m_pUndoRedo)
        m_pElement->setUndoRedo(nullptr);
    delete m_pUndoRedo;
}

// Makes an action owned by the tab, puts it on the tool bar and appends it to m_lActions, where
// its position becomes its ActionIndex. Call it only for editing actions and in the enum's order.
// An empty key sequence gives an action without a shortcut.
QAction* ZMScreenEditorWidget::addAction(const QString& text, const char* icon,
                                         const QKeySequence& keys)
{
    auto* action = new QAction(QIcon(QString::fromLatin1(icon)), text, this);
    if (!keys.isEmpty()) {
        // Also on the tab itself, so that the key reaches it from the canvas with the focus, and
        // only from this tab when several are open.
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Qualified because this class's own addAction hides the one of QWidget.
        QWidget::addAction(action);
    }
    m_pToolBar->addAction(action);
    m_lActions << action;
    return action;
}

void ZMScreenEditorWidget::buildToolBar()
{
    using Self = ZMScreenEditorWidget;
    using Canvas = ZMScreenEditorScreenWidget;
    // From here on the order of the addAction calls is the order of ActionIndex; separators do not
    // count, as they never enter m_lActions.
    connect(addAction(tr("Paste"), ":/ScreenEditor/Paste.png", QKeySequence::Paste),
            &QAction::triggered, this, &Self::OnPaste);
    connect(addAction(tr("Copy"), ":/ScreenEditor/Copy.png", QKeySequence::Copy),
            &QAction::triggered, this, &Self::OnCopy);
    connect(addAction(tr("Cut"), ":/ScreenEditor/Cut.png", QKeySequence::Cut), &QAction::triggered,
            this, &Self::OnCut);
    m_pToolBar->addSeparator();
    QAction* undo =
        addAction(tr("Undo"), ":/Icons/editUndo.png", QKeySequence(Qt::CTRL + Qt::Key_Z));
    QAction* redo =
        addAction(tr("Redo"), ":/Icons/editRedo.png", QKeySequence(Qt::CTRL + Qt::Key_Y));
    connect(undo, &QAction::triggered, this, &Self::OnUndo);
    connect(redo, &QAction::triggered, this, &Self::OnRedo);
    m_pToolBar->addSeparator();
    // The lambda drops the checked flag that triggered carries, which does not fit the slot's
    // string parameter, and passes an empty message.
    connect(
        addAction(tr("Delete selected"), ":/ScreenEditor/Delete.png", QKeySequence(Qt::Key_Delete)),
        &QAction::triggered, this, [this] { OnDeleteSelected(QString()); });
    m_pToolBar->addSeparator();
    m_pToolBar->addSeparator();
    // QT_TR_NOOP only marks the texts for translation; tr() in the loop looks them up when the
    // tool bar is built. The rows fill FirstAlignment up to TopZ, so adding or removing one shifts
    // the stacking commands and the enum must follow.
    const struct
    {
        const char* text;
        const char* icon;
        void (Canvas::*slot)();
    } alignments[] = {
        {QT_TR_NOOP("Left Alligment"), ":/ScreenEditor/ALeft.png", &Canvas::OnAlignLeft},
        {QT_TR_NOOP("Top Alligment"), ":/ScreenEditor/ATop.png", &Canvas::OnAlignTop},
        {QT_TR_NOOP("Right Alligment"), ":/ScreenEditor/ARight.png", &Canvas::OnAlignRight},
        {QT_TR_NOOP("Bottom Alligment"), ":/ScreenEditor/ABottom.png", &Canvas::OnAlignBottom},
        {QT_TR_NOOP("Center Alignment Horizontally"), ":/ScreenEditor/AHCenter.png",
         &Canvas::OnAlignHCenter},
        {QT_TR_NOOP("Center Alignment Vertically"), ":/ScreenEditor/AVCenter.png",
         &Canvas::OnAlignVCenter},
        {QT_TR_NOOP("Width Alignment"), ":/ScreenEditor/AWidth.png", &Canvas::OnAlignWidth},
        {QT_TR_NOOP("Height Alignment"), ":/ScreenEditor/AHeight.png", &Canvas::OnAlignHeight},
    };
    // The alignments connect straight to the canvas's slots, so they do not pass through
    // ProcessActions as the other editing commands do.
    for (const auto& a : alignments)
        connect(addAction(tr(a.text), a.icon, QKeySequence()), &QAction::triggered, m_pCanvas,
                a.slot);
    m_pToolBar->addSeparator();
    m_pToolBar->addSeparator();
    connect(addAction(tr("Move to the top"), ":/ScreenEditor/TopZ.png", QKeySequence()),
            &QAction::triggered, this, &Self::OnTopZ);
    connect(addAction(tr("Move to the bottom"), ":/ScreenEditor/BottomZ.png", QKeySequence()),
            &QAction::triggered, this, &Self::OnBottomZ);
    connect(addAction(tr("Move to the nearest one by Z"), ":/ScreenEditor/Before_nearestZ.png",
                      QKeySequence()),
            &QAction::triggered, this, &Self::OnBeforeNearestZ);
    connect(addAction(tr("Move over the nearest one by Z"), ":/ScreenEditor/After_nearestZ.png",
                      QKeySequence()),
            &QAction::triggered, this, &Self::OnAfterNearestZ);
    m_pToolBar->addSeparator();
    m_pToolBar->addSeparator();

    m_pScaleSlider = new ZMScaleSlider(Qt::Horizontal, this);
    m_pScaleSlider->setMinimumWidth(70);
    m_pScaleSlider->setMaximumWidth(70);
    // The middle value for zooming is 100, not the centre of the range: OnScaleSliderValueChanged
    // turns 100 into a factor of 1.
    m_pScaleSlider->setRange(10, 200);
    // Set before valueChanged is connected, so building the tool bar does not call
    // OnScaleSliderValueChanged.
    m_pScaleSlider->setValue(100);
    m_pScaleSlider->setToolTip(tr("Scale"));
    m_pToolBar->addWidget(m_pScaleSlider);
    m_pCanvas->SetZMScaleSlider(m_pScaleSlider);
    connect(m_pScaleSlider, &QSlider::valueChanged, this, &Self::OnScaleSliderValueChanged);
    const bool light = zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram() == 1;
    // Made without addAction on purpose of position: it stays out of m_lActions, so ProcessActions
    // and the timer leave it enabled.
    m_pScale100 = new QAction(QIcon(light ? QStringLiteral(":/ScreenEditor/scale100_b.png")
                                          : QStringLiteral(":/ScreenEditor/scale100_w.png")),
                              tr("Scale 100%"), this);
    m_pToolBar->addAction(m_pScale100);
    connect(m_pScale100, &QAction::triggered, this, &Self::DoScale100);
    m_pToolBar->addSeparator();
    m_pToolBar->addSeparator();
}

// --- The editor base.

void ZMScreenEditorWidget::SetCore(ZMCore* core)
{
    // Also run again by Repaint with the same project, so every step here has to bear repetition.
    // The canvas and the panel each get the project first and the screen after it.
    ZM_ASSERT(core);
    ZMAbstractEditor::SetCore(core);
    m_pUndoRedo->setCore(core);
    m_pCanvas->setCore(core);
    m_pCanvas->setElement(m_pElement, {}, QPointF(0, 0));
    m_pVariablesPanel->setCore(core);
    m_pVariablesPanel->setElement(m_pElement);
}

ZMCoreBaseElement* ZMScreenEditorWidget::GetEditorElement() const
{
    return m_pElement;
}

void ZMScreenEditorWidget::ReleaseAll()
{
    ZMAbstractEditor::ReleaseAll();
    m_bReleased = true;
    KillTimer();
    // A hidden widget has size 0 in a splitter, so storing it then would overwrite the kept width
    // with 0.
    if (m_pVariablesPanel->isVisible())
        m_pElement->GetSettings().setVariablesPanelWidth(
            Zm::uint32_t(m_pSplitter->sizes().value(0)));
    m_pCanvas->ReleaseAll();
    m_pVariablesPanel->ReleaseAll();
}

void ZMScreenEditorWidget::UpdateProperties()
{
    if (!m_bReleased)
        m_pCanvas->updateProperties();
}

void ZMScreenEditorWidget::Repaint()
{
    // Setting the same project again hands the screen to the canvas and the panel once more;
    // without a project there is nothing to show yet.
    if (m_pZMCore && !m_bReleased)
        SetCore(m_pZMCore);
}

void ZMScreenEditorWidget::Init(const QVariant& value)
{
    // The value is handled even when the tab is not visible; the timer starts only for a visible
    // tab and only if it is not running already.
    Update(value);
    if (!IsTimerRunning() && isVisible())
        SetTimer();
}

// A variable of the screen given (its "Edit" in the project tree) is shown selected in the panel.
void ZMScreenEditorWidget::Update(const QVariant& value)
{
    // A value of another type, a null pointer or an element that is no screen variable is ignored
    // without an error, so callers may pass whatever they were opened with.
    if (!value.isValid() || !value.canConvert<ZMCoreBaseElement*>())
        return;
    if (auto* variable =
            dynamic_cast<ZMCoreScreenElement_Variable*>(value.value<ZMCoreBaseElement*>()))
        DoSetVisibleVariablesPanel(true, variable);
}

void ZMScreenEditorWidget::ClearUndoRedo()
{
    m_pCanvas->clearUndoRedo();
}

// --- The screen element's requests.

void ZMScreenEditorWidget::DoBeginGEItemCreate(ZMScreenGraphicsElementSettings* settings)
{
    m_pCanvas->doBeginGEItemCreate(settings);
}

void ZMScreenEditorWidget::DoBeginResourceItemCreate(ZMCoreBaseElement* resource)
{
    m_pCanvas->doBeginResourceItemCreate(resource);
}

void ZMScreenEditorWidget::DoSelectGraphicsItem(ZMCoreBaseElement* element)
{
    auto* item = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(element);
    ZM_ASSERT(item);
    m_pCanvas->doSelectGraphicsItem(item);
}

void ZMScreenEditorWidget::DoBlockElement(ZMCoreBaseElement* element, bool block)
{
    auto* item = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(element);
    ZM_ASSERT(item);
    m_pCanvas->doBlockGraphicsItem(item, block);
}

// --- Actions.

void ZMScreenEditorWidget::ProcessActions()
{
    // Keeps a second command from being triggered on enabled states that the first one has made
    // stale. OnUpdateTimer switches back on what still applies.
    for (QAction* action : std::as_const(m_lActions))
        action->setEnabled(false);
}

// Besides the timer, UpdateActions and the context menu call this to get the states right at once.
// It must do nothing after a release, when the canvas has let go of its screen.
void ZMScreenEditorWidget::OnUpdateTimer()
{
    if (m_bReleased)
        return;
    const bool free = idle();
    const QList<QGraphicsItem*> selected = m_pCanvas->getSelectedItems();
    m_lActions[Paste]->setEnabled(free && m_pCanvas->isPaste());
    m_lActions[Copy]->setEnabled(free && m_pCanvas->isCopy());
    m_lActions[Cut]->setEnabled(free && m_pCanvas->isCut());
    m_lActions[Undo]->setEnabled(free && m_pUndoRedo->isUndo());
    m_lActions[Redo]->setEnabled(free && m_pUndoRedo->isRedo());
    m_lActions[Delete]->setEnabled(free && !selected.isEmpty());
    for (int i = FirstAlignment; i < TopZ; ++i)
        m_lActions[i]->setEnabled(free && selected.size() >= 2);
    updateZActions(selected, free);
}

void ZMScreenEditorWidget::updateZActions(const QList<QGraphicsItem*>& selected, bool free)
{
    // The const view makes sure the const GetChildren is the one called, as this only reads the
    // list.
    const ChildElements_sp_t& children = std::as_const(*m_pElement).GetChildren();
    if (m_pCanvas->getItems().size() <= 1 || selected.size() != 1 || children.size() <= 1) {
        for (int i = TopZ; i <= AfterNearestZ; ++i)
            m_lActions[i]->setEnabled(false);
        return;
    }
    ZMCoreBaseElement* holder = holderOf(selected.first());
    if (!holder)
        return;
    // Variables may stand before the first item, so the bottom of the drawing is not necessarily
    // index 0. The bound is tested before at() is called.
    int lowest = 0;
    while (lowest < children.size() && !isItemElement(children.at(lowest).data()))
        ++lowest;
    const int index = m_pElement->IndexOf(holder);
    ZM_ASSERT(index >= 0);
    // The run of items from the lowest one ends at the last child or at the first child that is
    // no item (a screen variable, which has no place in the drawing): an element below that end
    // can go up, past it to the end of the list as OnTopZ moves it.
    int runEnd = lowest;
    // With children item A, item B, variable V, lowest is 0 and runEnd stops at 2, the last child.
    // B at index 1 is below 2, so it can still go up; for V, A, B the run ends at 2 and B, already
    // there, cannot.
    while (runEnd < children.size() - 1 && isItemElement(children.at(runEnd).data()))
        ++runEnd;
    m_lActions[BottomZ]->setEnabled(free && index > lowest);
    m_lActions[BeforeNearestZ]->setEnabled(free && index > lowest);
    m_lActions[TopZ]->setEnabled(free && index < runEnd);
    m_lActions[AfterNearestZ]->setEnabled(free && index < runEnd);
}

// Valid only with exactly one selected item and at least two items on the screen; otherwise the
// indexes stay 0 and must not be used. firstIndex is the first item, but lastIndex is the last
// child of any kind: for V, A, B, V they are 1 and 3.
ZMScreenEditorWidget::SelectedInfo_t ZMScreenEditorWidget::GetSelectedInfo() const
{
    SelectedInfo_t info;
    const ChildElements_sp_t& children = std::as_const(*m_pElement).GetChildren();
    int items = 0;
    for (const auto& child : children)
        items += isItemElement(child.data()) ? 1 : 0;
    const QList<QGraphicsItem*> selected = m_pCanvas->getSelectedItems();
    if (selected.size() != 1 || items <= 1)
        return info;
    ZMCoreBaseElement* holder = holderOf(selected.first());
    ZM_ASSERT(holder);
    info.lastIndex = children.size() - 1;
    while (info.firstIndex < children.size() && !isItemElement(children.at(info.firstIndex).data()))
        ++info.firstIndex;
    info.currentIndex = m_pElement->IndexOf(holder);
    ZM_ASSERT(info.currentIndex >= info.firstIndex);
    info.isValid = true;
    return info;
}

void ZMScreenEditorWidget::moveSelected(int target)
{
    const SelectedInfo_t info = GetSelectedInfo();
    // Callers may pass a target that is out of range or equal to the present index; it is dropped
    // here, so no empty step enters the history.
    if (!info.isValid || target == info.currentIndex || target < info.firstIndex ||
        target > info.lastIndex)
        return;
    Zm::int32_t from = info.currentIndex;
    Zm::int32_t to = target;
    m_pElement->UndoItemZPosition(from, to, true);
    // Recorded after the move is done. The pair comes from info and target, so it does not depend
    // on what the call above does with from and to.
    m_pUndoRedo->addUndo(
        new ZMUndoScreenItemZPosition(m_pElement, {qMakePair(info.currentIndex, target)}));
}

void ZMScreenEditorWidget::OnTopZ()
{
    ProcessActions();
    // Without a valid selection lastIndex is 0, but moveSelected reads the selection again and
    // returns, so no check is needed here.
    moveSelected(GetSelectedInfo().lastIndex);
}

void ZMScreenEditorWidget::OnBottomZ()
{
    ProcessActions();
    moveSelected(GetSelectedInfo().firstIndex);
}

// Directly below the lowest element the selected one overlaps when that one lies below it;
// nothing when all it overlaps lie above; one place down when it overlaps nothing.
void ZMScreenEditorWidget::OnBeforeNearestZ()
{
    ProcessActions();
    const SelectedInfo_t info = GetSelectedInfo();
    if (!info.isValid)
        return;
    // An item at 3 that overlaps those at 0 and 2 goes to 0, below both. One that overlaps nothing
    // aims at 2; at the bottom the target falls under firstIndex and moveSelected drops it.
    const int lowest = overlappingIndexes(m_pElement, info.currentIndex).first;
    const int target = lowest < 0 ? info.currentIndex - 1 : lowest;
    if (target < info.currentIndex)
        moveSelected(target);
}

// Directly above the highest element the selected one overlaps when that one lies above it;
// nothing when all it overlaps lie below; one place up when it overlaps nothing.
void ZMScreenEditorWidget::OnAfterNearestZ()
{
    ProcessActions();
    const SelectedInfo_t info = GetSelectedInfo();
    if (!info.isValid)
        return;
    const int highest = overlappingIndexes(m_pElement, info.currentIndex).second;
    const int target = highest < 0 ? info.currentIndex + 1 : highest;
    // The range is tested before Get(target). A target that is a variable is refused, so a single
    // step up never trades places with a child that is not drawn. An item at 1 overlapping 0 and 3
    // goes to 3.
    if (target > info.currentIndex && target <= info.lastIndex &&
        isItemElement(m_pElement->Get(target)))
        moveSelected(target);
}

void ZMScreenEditorWidget::OnScaleSliderValueChanged(int value)
{
    // Each 50 steps double or halve the scale: 150 gives 2, 200 gives 4, 50 gives 0.5 and 10 about
    // 0.29. Dividing by 50.0 keeps the fraction that integer division would lose.
    const double factor = std::pow(2.0, (value - 100) / 50.0);
    m_pCanvas->SetCurrentScale(value, factor, m_pScaleSlider->m_ZoomAtPoint,
                               m_pScaleSlider->m_ZoomPoint);
    m_pScaleSlider->m_LastValue = value;
    // The zoom point holds for one change only; whoever wants to zoom at a point sets it before
    // changing the slider's value.
    m_pScaleSlider->m_ZoomAtPoint = false;
}

void ZMScreenEditorWidget::DoScale100()
{
    // Goes through valueChanged, so slider and canvas stay in step; at 100 already, no signal is
    // sent and nothing happens.
    m_pScaleSlider->setValue(100);
}

// Not every step marks the project itself (a property-sheet edit of the screen does not): a step
// taken back or made again leaves the project changed since the last save.
void ZMScreenEditorWidget::OnUndo()
{
    ProcessActions();
    m_pUndoRedo->undo();
}

void ZMScreenEditorWidget::OnRedo()
{
    ProcessActions();
    m_pUndoRedo->redo();
}

void ZMScreenEditorWidget::OnDeleteSelected(const QString& message)
{
    ProcessActions();
    m_pCanvas->OnDeleteSelected(message);
}

void ZMScreenEditorWidget::OnCopy()
{
    ProcessActions();
    m_pCanvas->OnCopy();
}

void ZMScreenEditorWidget::OnCut()
{
    ProcessActions();
    m_pCanvas->OnCut();
}

void ZMScreenEditorWidget::OnPaste()
{
    ProcessActions();
    m_pCanvas->OnPaste();
}

void ZMScreenEditorWidget::OnSelectAll()
{
    // The other side is cleared first, so the new selection is the last change made.
    m_pVariablesPanel->SelectAll(false);
    m_pCanvas->SelectAll(true);
}

void ZMScreenEditorWidget::OnSelectAllInVariablesPanel()
{
    m_pCanvas->SelectAll(false);
    // The panel may still be hidden, so it is shown before its variables are selected.
    DoSetVisibleVariablesPanel(true);
    m_pVariablesPanel->SelectAll(true);
}

void ZMScreenEditorWidget::OnUnselectAll()
{
    if (ZMCoreBaseElement* owner = GetOwner())
        owner->ShowProperties(QFlags<GetPropertiesFlag>());
}

void ZMScreenEditorWidget::OnSplitterMoved(int, int)
{
    // The width is read from the splitter, not from the signal's arguments, and kept in the
    // screen's settings, so it outlives the tab. value(0) gives 0 for an empty list instead of
    // failing.
    m_pElement->GetSettings().setVariablesPanelWidth(Zm::uint32_t(m_pSplitter->sizes().value(0)));
}

namespace zm_ide {

void RegisterScreenEditors()
{
    // Ties the key to this class, so that code holding only the key can have the tab made without
    // naming its type.
    RegisterEditor<ZMScreenEditorWidget>(kScreenEditorKey);
}

} // namespace zm_ide
