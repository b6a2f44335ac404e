/*
 * Shows the project in one tree view and turns mouse and key input into selection, property
 * display, editing and drags. SetCore() switches between the not-loaded label and a tree with a
 * fresh model and delegate. The event filter sees a press before the tree does, so
 * OnSelectionChanged() knows that the left button is down and leaves the property sheet to
 * followPress() at the release. If the press turns into a drag, OnMouseMoveEvent() cancels that
 * pending display. A rebuild takes two steps, OnAboutChanged() to save the tree's state and
 * OnChanged() to reload.
 */
#include "zm_ide/widgets/zm_projects_tree_widget.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_base_element.h"
#include "screens/base/zm_replaced_selection_models.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/screen/zm_screen_editor_palette.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widget_controls/zm_treeview.h"
#include "zm_ide/widgets/zm_projects_tree_delegate.h"
#include "zm_ide/widgets/zm_projects_tree_model.h"
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"
#include "zm_ide/widgets/zm_tree_deletion_history.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr char kButtonStyle[] = "QToolButton { border-width: 0px; padding: 0px; }"
                                "QToolButton:hover { padding-left: 1px; padding-top: 1px; }"
                                "QToolButton:pressed { padding-left: 1px; padding-top: 1px; }";

QToolButton* makeButton(QWidget* parent, const char* name, const char* icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(20, 20);
    button->setIcon(QIcon(QLatin1String(icon)));
    button->setAutoRaise(true);
    button->setStyleSheet(QLatin1String(kButtonStyle));
    return button;
}

} // namespace

ZMProjectsTreeWidget::ZMProjectsTreeWidget(QWidget* parent) : QFrame(parent)
{
    // Comes first: everything after it uses the widgets made here. The form starts with the tree
    // hidden and the label shown, as SetCore(nullptr) leaves it.
    buildForm();
    setFrameStyle(QFrame::StyledPanel);
    m_pTreeView->hide();
    m_pTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    setAcceptDrops(true);
    m_pSplitFrame->hide();
    m_pNotLoaded->show();
    m_pTreeView->setStyleSheet(QStringLiteral("QToolTip { font-size: 11px; }"));
    // buildForm() has set the _w pictures; theme 1 replaces them with the other pair.
    if (zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram() == 1) {
        m_pCloseButton->setIcon(QIcon(QStringLiteral(":/Tree_split/cross.png")));
        m_pSplitButton->setIcon(QIcon(QStringLiteral(":/Tree_split/split.png")));
    }
    connect(m_pTreeView, &ZMTreeView::onSelectionChanged, this,
            &ZMProjectsTreeWidget::OnSelectionChanged);
    connect(m_pTreeView, &ZMTreeView::onMouseDoubleClickEvent, this,
            &ZMProjectsTreeWidget::OnMouseDoubleClickEvent);
    connect(m_pTreeView, &ZMTreeView::onMousePressEvent, this,
            &ZMProjectsTreeWidget::OnMousePressEvent);
    connect(m_pTreeView, &ZMTreeView::onMouseMoveEvent, this,
            &ZMProjectsTreeWidget::OnMouseMoveEvent);
    connect(m_pTreeView, &ZMTreeView::onDoubleClickOnFirstScreen, this,
            &ZMProjectsTreeWidget::OnDoubleClickOnFirstScreen);
    connect(m_pTreeView, &QWidget::customContextMenuRequested, this,
            &ZMProjectsTreeWidget::OnCustomContextMenu);
    // Mouse and tool tip events go to the viewport, key events to the tree view itself, so the
    // filter is needed on both.
    m_pTreeView->viewport()->installEventFilter(this);
    m_pTreeView->installEventFilter(this);
    connect(m_pSplitButton, &QToolButton::clicked, this, [this] { emit onWantSplit(); });
    connect(m_pCloseButton, &QToolButton::clicked, this, [this] { emit onWantClose(); });
    buildUndoActions();
}

ZMProjectsTreeWidget::~ZMProjectsTreeWidget() = default;

void ZMProjectsTreeWidget::buildForm()
{
    setObjectName(QStringLiteral("ZMProjectsTreeWidget"));
    resize(280, 514);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* title = new QHBoxLayout;
    m_pNotLoaded = new QLabel(this);
    m_pNotLoaded->setObjectName(QStringLiteral("lbProjectNotLoaded"));
    m_pNotLoaded->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    title->addWidget(m_pNotLoaded);
    m_pSplitFrame = new QFrame(this);
    m_pSplitFrame->setObjectName(QStringLiteral("frSplit"));
    m_pSplitFrame->setMinimumSize(50, 0);
    m_pSplitFrame->setFrameShape(QFrame::NoFrame);
    auto* buttons = new QHBoxLayout(m_pSplitFrame);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    m_pSplitButton = makeButton(m_pSplitFrame, "tbSplit", ":/Tree_split/split_w.png");
    m_pCloseButton = makeButton(m_pSplitFrame, "tbCloseUp", ":/Tree_split/cross_w.png");
    buttons->addWidget(m_pSplitButton);
    buttons->addWidget(m_pCloseButton);
    title->addWidget(m_pSplitFrame);
    outer->addLayout(title);
    m_pTreeView = new ZMTreeView(this);
    m_pTreeView->setObjectName(QStringLiteral("tvProjectTree"));
    m_pTreeView->setFrameShape(QFrame::StyledPanel);
    // Of the view's own triggers only the edit key starts renaming, which leaves clicks free for
    // selection, drags and editing.
    m_pTreeView->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_pTreeView->setIconSize(QSize(22, 22));
    m_pTreeView->setRootIsDecorated(true);
    // A double click is used to edit the element through OnMouseDoubleClickEvent(), so it must not
    // also fold or unfold the row.
    m_pTreeView->setExpandsOnDoubleClick(false);
    m_pTreeView->header()->hide();
    outer->addWidget(m_pTreeView);
    retranslate();
}

void ZMProjectsTreeWidget::retranslate()
{
    m_pNotLoaded->setText(tr("Project not loaded"));
    m_pSplitButton->setToolTip(tr("Add panel"));
    m_pCloseButton->setToolTip(tr("Close panel"));
}

// A null core is accepted only after a project was set, since there must be a model to drop.
void ZMProjectsTreeWidget::SetCore(ZMCore* core)
{
    m_pCore = core;
    m_pDeletions->SetCore(core);
    if (core) {
        m_pNotLoaded->hide();
        m_pSplitFrame->show();
        m_pProjectsTreeModel = new ZMProjectTreeModel(core, this, this);
        m_pTreeView->setModel(m_pProjectsTreeModel);
        // A model for every project opened, none between two: the old selection models go.
        ZMDropReplacedSelectionModels(m_pTreeView);
        m_pDelegate = new ZMProjectTreeDelegate(m_pProjectsTreeModel, this);
        m_pTreeView->setItemDelegateForColumn(0, m_pDelegate);
        m_pTreeView->show();
        connect(m_pProjectsTreeModel, &ZMProjectTreeModel::onElementNameChanged, this,
                &ZMProjectsTreeWidget::OnModelElementNameChanged);
        return;
    }
    m_pTreeView->hide();
    ZM_ASSERT(m_pProjectsTreeModel && "ZMProjectsTreeWidget::SetCore: no model to drop");
    // The view owns neither model nor delegate, so both are detached before they are deleted; the
    // delegate, made with the model, goes first.
    m_pTreeView->setModel(nullptr);
    m_pTreeView->setItemDelegateForColumn(0, nullptr);
    delete m_pDelegate;
    m_pDelegate = nullptr;
    delete m_pProjectsTreeModel;
    m_pProjectsTreeModel = nullptr;
    m_pSplitFrame->hide();
    m_pNotLoaded->show();
}

// The last view cannot be closed: with a count of 1 its button is hidden, with 2 or more each view
// shows it.
void ZMProjectsTreeWidget::UpdateIcons(int count)
{
    m_pCloseButton->setVisible(count != 1);
}

void ZMProjectsTreeWidget::SaveState()
{
    m_pTreeView->OnSaveState();
}

void ZMProjectsTreeWidget::UpdateModel()
{
    ZM_ASSERT(m_pProjectsTreeModel && "ZMProjectsTreeWidget::UpdateModel: no model");
    m_pProjectsTreeModel->UpdateModel();
}

void ZMProjectsTreeWidget::DoubleClickOnFirstScreen()
{
    m_pTreeView->DoubleClickOnFirstScreen();
}

// Saves the state while the tree still has its old rows, so it has to come before OnChanged().
void ZMProjectsTreeWidget::OnAboutChanged()
{
    if (m_pProjectsTreeModel)
        m_pTreeView->OnSaveState();
}

void ZMProjectsTreeWidget::OnChanged()
{
    if (m_pProjectsTreeModel)
        UpdateModel();
}

// The object is ignored and the whole viewport is repainted; update() only schedules the painting,
// so several calls in a row end in one.
void ZMProjectsTreeWidget::OnRepaint(QVariant)
{
    m_pTreeView->viewport()->update();
}

void ZMProjectsTreeWidget::OnRepaint()
{
    OnRepaint(QVariant());
}

void ZMProjectsTreeWidget::OnSelectionChanged(QItemSelection selected, QItemSelection)
{
    // Clearing the selection leaves the last selected element and the property sheet as they are
    // here.
    if (selected.isEmpty() || !m_pProjectsTreeModel)
        return;
    const QModelIndex index = selected.indexes().first();
    // Recorded at once, even when the property sheet has to wait for the release.
    ZMProjectsTreeWidgetContainer::instance()->m_pSelectedElement =
        m_pProjectsTreeModel->Get(index);
    // A press may start a drag onto the sheet, which must still show the drop's target then:
    // a row selected by the press is shown at the release.
    if (m_bLeftHeld)
        m_PendingSheet = index;
    else
        showProperties(index);
}

void ZMProjectsTreeWidget::showProperties(const QModelIndex& index)
{
    ZMCoreBaseElement* element = index.isValid() ? m_pProjectsTreeModel->Get(index) : nullptr;
    // While the model is rebuilt the restore reselects rows; the sheet keeps what it shows.
    if (element && !m_pTreeView->IsStateSaved())
        element->ShowProperties(element->PropertiesFlags());
}

void ZMProjectsTreeWidget::OnMouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    ZM_ASSERT(m_pProjectsTreeModel && "ZMProjectsTreeWidget: double click without model");
    const QModelIndex index = m_pTreeView->indexAt(event->pos());
    OnEditElementAction(index);
}

void ZMProjectsTreeWidget::OnDoubleClickOnFirstScreen(QModelIndex index)
{
    OnEditElementAction(index);
}

// Remembers the press and the row under it: OnMouseMoveEvent() asks for it with Take() and
// followPress() with Pressed().
void ZMProjectsTreeWidget::OnMousePressEvent(QMouseEvent* event)
{
    m_Drag.Press(event, m_pTreeView->indexAt(event->pos()));
}

void ZMProjectsTreeWidget::OnMouseMoveEvent(QMouseEvent* event)
{
    if (!m_pProjectsTreeModel)
        return;
    // Take() gives a valid row only when the move makes a drag of the press; other moves end here.
    const QModelIndex pressed = m_Drag.Take(event);
    if (!pressed.isValid())
        return;
    // The press became a drag: the sheet keeps the element the drag may be dropped on, and the
    // release belongs to the drag.
    m_bLeftHeld = false;
    m_PendingSheet = QPersistentModelIndex();
    m_pTreeView->PressTakenByDrag();
    OnDropElementAction(pressed, event->modifiers());
}

bool ZMProjectsTreeWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps a key that was handled here from reaching the tree view.
    if (watched == m_pTreeView && (followDeleteKey(event) || followClipboardKey(event)))
        return true;
    // followPress() only watches; the press goes on to the tree, whose selection change then finds
    // m_bLeftHeld already set.
    if (watched == m_pTreeView->viewport())
        followPress(event);
    // The link marks' tool tips: the element's links in the direction of the mark under the
    // mouse.
    if (watched == m_pTreeView->viewport() && event->type() == QEvent::ToolTip && m_pDelegate) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The event comes from the viewport, so its position is already in the coordinates
        // indexAt() expects.
        const QString tip = m_pDelegate->getLinkToolTip(
            m_pTreeView, m_pTreeView->indexAt(help->pos()), help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, m_pTreeView->viewport());
        // The event ends here, so the tree does not put up a tool tip of its own.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// Pressing an unselected row sets m_bLeftHeld, the selection change stores the row in
// m_PendingSheet, and the release shows it. The second press of a double click arrives as another
// event type, so its release finds m_bLeftHeld false and does nothing.
void ZMProjectsTreeWidget::followPress(const QEvent* event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (!press && event->type() != QEvent::MouseButtonRelease)
        return;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    if (press && mouse->button() == Qt::LeftButton) {
        m_bLeftHeld = true;
        m_PendingSheet = QPersistentModelIndex();
    } else if (!press && mouse->button() == Qt::LeftButton && m_bLeftHeld) {
        m_bLeftHeld = false;
        QModelIndex pending = std::exchange(m_PendingSheet, QPersistentModelIndex());
        // A click on the row already selected shows it again: the sheet may have been emptied
        // meanwhile (a tab closed), and no selection change would fill it.
        if (!pending.isValid())
            pending = m_Drag.Pressed();
        // A click may also have deselected the row, and then the sheet stays unchanged.
        if (pending.isValid() && m_pTreeView->selectionModel()->isSelected(pending))
            showProperties(pending);
    }
}

void ZMProjectsTreeWidget::OnModelElementNameChanged(ZMCoreBaseElement* pElement)
{
    // The palette's resource lists show the libraries by name.
    ZMScreenGraphicElementsContainerWidgetContainer::instance()->UpdateListOfElements();
    // The panel passes this on and has the other views rebuild, so they show the new name.
    emit onElementNameChanged(pElement);
}

void ZMProjectsTreeWidget::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    // The texts are set once as translated strings, so a change of language has to set them again.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void ZMProjectsTreeWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Sent after the base class has handled the event; the panel passes it on as its own
    // onResize().
    emit onResize();
}
