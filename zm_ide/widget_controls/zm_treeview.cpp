/*
 * Keeps the expanded rows, the selection and the scroll position of a tree over a reset of its
 * model, and passes mouse and selection events on as signals. OnSaveState walks the tree and
 * stores the target pointer of each expanded or selected node; setModel ties OnRestoreState to
 * modelReset, where a second walk finds the nodes again by those pointers. Indexes could not
 * serve, as a reset invalidates them. The save therefore has to come before the reset, and
 * painting is off from one to the other.
 */
#include "zm_ide/widget_controls/zm_treeview.h"

#include "zm_common/process/zm_assert.h"
#include "zm_ide/widget_controls/zm_tree_view_node.h"

#include <QCoreApplication>
#include <QScrollBar>

int g_progectTreeUpdateCount = 0;

ZMTreeView::ZMTreeView(QWidget* parent) : QTreeView(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // A negative delay would turn off opening a node by dragging over it; 0 opens it without a
    // wait.
    setAutoExpandDelay(0);
    setAnimated(false);
    // Move events arrive also with no button down, so onMouseMoveEvent does too.
    setMouseTracking(true);
    connect(this, &QTreeView::clicked, this, &ZMTreeView::OnTreeViewClicked);
}

void* ZMTreeView::key(const QModelIndex& index)
{
    // The cast from void* holds only if the model stored the pointer as a ZMTreeViewNode*; a node
    // with several bases could otherwise be read at a wrong address. An invalid index has a null
    // pointer and gives a null key.
    auto* node = static_cast<const ZMTreeViewNode*>(index.internalPointer());
    return node ? node->getTarget() : nullptr;
}

namespace {

// Whether index has children, read from the model first where it has not read them yet.
bool fetchedChildren(const QModelIndex& index, QAbstractItemModel* model)
{
    if (!model->hasChildren(index))
        return false;
    if (model->canFetchMore(index))
        model->fetchMore(index);
    return true;
}

} // namespace

// An invalid index stands for the root: it is not visited itself, but its children are, at depth +
// 1.
void ZMTreeView::iterateTreeView(const QModelIndex& index, QAbstractItemModel* model,
                                 const std::function<void(const QModelIndex&, int)>& visit,
                                 int depth)
{
    if (!model)
        return;
    if (index.isValid())
        visit(index, depth);
    if (!fetchedChildren(index, model))
        return;
    // Counted after the fetch, which may add rows, and only once, so visit must not add or remove
    // rows here.
    const int rows = model->rowCount(index);
    const int columns = model->columnCount(index);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            iterateTreeView(model->index(row, column, index), model, visit, depth + 1);
    }
}

// The first match in pre-order ends the walk, so levels that come after it are not fetched.
QModelIndex ZMTreeView::iterateTreeView(const QModelIndex& index, QAbstractItemModel* model,
                                        ZMElementType type)
{
    if (!model)
        return QModelIndex();
    if (index.isValid()) {
        auto* node = static_cast<const ZMTreeViewNode*>(index.internalPointer());
        if (node && node->getElementType() == type)
            return index;
    }
    if (!fetchedChildren(index, model))
        return QModelIndex();
    const int rows = model->rowCount(index);
    const int columns = model->columnCount(index);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QModelIndex found =
                iterateTreeView(model->index(row, column, index), model, type);
            if (found.isValid())
                return found;
        }
    }
    return QModelIndex();
}

void ZMTreeView::OnSaveState()
{
    // A second save before the restore keeps the first one's state and leaves the counter alone:
    // two saves and one restore take it from 0 to 1 and back to 0.
    if (m_bSaved)
        return;
    m_bSaved = true;
    ++g_progectTreeUpdateCount;
    setUpdatesEnabled(false);
    m_lExpanded.clear();
    m_lSelected.clear();
    m_iVertical = verticalScrollBar()->value();
    m_iHorizontal = horizontalScrollBar()->value();
    iterateTreeView(
        rootIndex(), model(),
        [this](const QModelIndex& index, int) {
            void* target = key(index);
            if (!target)
                return;
            if (isExpanded(index))
                m_lExpanded.append(target);
            if (selectionModel() && selectionModel()->isSelected(index))
                m_lSelected.append(target);
        },
        0);
}

void ZMTreeView::OnRestoreState()
{
    // Expanding everything makes a lazily filled model read every level before the visit.
    expandAll();
    // Closes everything again, so that only the recorded nodes end up open.
    collapseAll();
    iterateTreeView(
        rootIndex(), model(),
        [this](const QModelIndex& index, int) {
            void* target = key(index);
            if (!target)
                return;
            if (m_lExpanded.contains(target))
                expand(index);
            if (m_lSelected.contains(target) && selectionModel())
                selectionModel()->select(index,
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        },
        0);
    // Set after the rows are expanded, because a scroll bar limits its value to a range that
    // depends on the rows shown.
    horizontalScrollBar()->setValue(m_iHorizontal);
    verticalScrollBar()->setValue(m_iVertical);
    // Runs pending events while painting is still off; slots called from here find m_bSaved as the
    // save left it.
    QCoreApplication::processEvents();
    setUpdatesEnabled(true);
    m_bSaved = false;
    // A reset can come without a save before it; the test keeps the counter from falling below 0.
    if (g_progectTreeUpdateCount > 0)
        --g_progectTreeUpdateCount;
}

void ZMTreeView::DoubleClickOnFirstScreen()
{
    ZM_ASSERT(model() && "zm_ide/widget_controls/zm_treeview: no model");
    const QModelIndex screen = iterateTreeView(rootIndex(), model(), ZMElementType::Screen);
    if (!screen.isValid())
        return;
    // Opens the ancestors only; the screen's own row stays as it is.
    for (QModelIndex up = screen.parent(); up.isValid(); up = up.parent())
        expand(up);
    // Select without Clear adds to what is already selected.
    selectionModel()->select(screen, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    emit onDoubleClickOnFirstScreen(screen);
}

void ZMTreeView::setModel(QAbstractItemModel* newModel)
{
    // Done before the base call, after which model() no longer returns the old model.
    if (!newModel && model())
        disconnect(model(), &QAbstractItemModel::modelReset, this, &ZMTreeView::OnRestoreState);
    QTreeView::setModel(newModel);
    if (model()) {
        // Setting the same model again would otherwise connect twice and restore twice per reset.
        // Connecting after the base call lets the view's own reset handling run before the
        // restore.
        disconnect(model(), &QAbstractItemModel::modelReset, this, &ZMTreeView::OnRestoreState);
        connect(model(), &QAbstractItemModel::modelReset, this, &ZMTreeView::OnRestoreState);
    }
}

void ZMTreeView::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so slots of the signal see the selection the press has made.
    QTreeView::mousePressEvent(event);
    emit onMousePressEvent(event);
}

void ZMTreeView::mouseMoveEvent(QMouseEvent* event)
{
    // The pane asks first whether the move starts a drag of the pressed row: when it does, the
    // rows the pointer crossed keep their selection, and the view leaves the pressed state whose
    // release went to the drag (in it, the next click on an expand arrow did nothing).
    m_bPressTakenByDrag = false;
    // The answer comes back during this emit through PressTakenByDrag(), so the slot has to be
    // connected directly.
    emit onMouseMoveEvent(event);
    if (m_bPressTakenByDrag) {
        setState(NoState);
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

void ZMTreeView::PressTakenByDrag()
{
    // Counts only within that emit, as the next move clears it first.
    m_bPressTakenByDrag = true;
}

void ZMTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    emit onMouseDoubleClickEvent(event);
}

void ZMTreeView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    // Selections made by code arrive here too, so a restore can also send this signal.
    emit onSelectionChanged(selected, deselected);
}
