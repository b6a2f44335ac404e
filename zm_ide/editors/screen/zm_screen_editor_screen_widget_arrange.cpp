// The alignments and arrow-key moves of the screen canvas. Both take the scene's selection
// order: the item selected first is the reference, and the change of all items is one
// position undo step.

#include "core/base/zm_core.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_scene.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_view.h"
#include "zm_ide/editors/screen/zm_screen_editor_palette.h"
#include "zm_ide/editors/screen/zm_screen_editor_screen_widget.h"
#include "kit/zm_wait_cursor.h"

#include <QCoreApplication>
#include <QGraphicsItem>

namespace {

// Lines up the selected items with the one selected first, gives them its width or height, or
// nudges them by one unit per arrow key. The slots pass one of these values to alignSelection,
// where valueOf reads the reference and align applies it to the items that differ. Geometry is
// snapshotted by child index before and after a change. Between the snapshots, beginModifying and
// endModifying bracket the loop, so the undo stack gets one step built from the two lists and none
// when they are equal.
enum Alignment
{
    Left,
    Top,
    Right,
    Bottom,
    // HCenter puts the centres on one horizontal line and so compares and changes y; VCenter puts
    // them on one vertical line and works on x.
    HCenter,
    VCenter,
    Width,
    Height
};

IZMScreenBaseGraphicsItemInterface* screenItem(QGraphicsItem* graphics)
{
    // Takes only scene items that implement the screen item interface; a selected item of another
    // class stops at the assertion.
    auto* item = dynamic_cast<IZMScreenBaseGraphicsItemInterface*>(graphics);
    ZM_ASSERT(item);
    return item;
}

// The value the alignment compares, read from the item.
double valueOf(int what, IZMScreenBaseGraphicsItemInterface* item)
{
    // Edges and centres come from the bounds in the scene, which include the rotation, while sizes
    // come from the origin rect. With bounds at x 10 and width 40, Left gives 10, Right 50 and
    // VCenter 30.
    const QRectF r = item->GetGraphicsItem()->sceneBoundingRect();
    switch (what) {
    case Left:
        return r.x();
    case Top:
        return r.y();
    case Right:
        return r.x() + r.width();
    case Bottom:
        return r.y() + r.height();
    case HCenter:
        return r.y() + r.height() / 2;
    case VCenter:
        return r.x() + r.width() / 2;
    case Width:
        return item->getOriginRect().width();
    default:
        return item->getOriginRect().height();
    }
}

// Brings the item's value to reference.
void align(int what, IZMScreenBaseGraphicsItemInterface* item, double reference)
{
    // The distance is measured on the scene bounds but applied to the item's own rect, so the two
    // need not coincide. Bounds starting at 95 with a reference of 50 give -45, and a rect whose
    // left is 100 moves to 55.
    const double d = reference - valueOf(what, item);
    if (what == Width || what == Height) {
        // Sizes take the reference itself, not the distance. setWidth and setHeight keep the left
        // and top edges of the origin rect and shift the opposite one.
        QRectF origin = item->getOriginRect();
        if (what == Width)
            origin.setWidth(reference);
        else
            origin.setHeight(reference);
        item->setOriginRect(origin);
        return;
    }
    QRectF rect = item->getRect();
    // The angle is read before setRect and written back after it, so a move ends with the rotation
    // it began with.
    const double angle = item->getAngle();
    if (what == Left || what == Right || what == VCenter)
        rect.moveLeft(rect.left() + d);
    else
        rect.moveTop(rect.top() + d);
    item->setRect(rect);
    item->setAngle(angle);
}

// Opens the bracket around a change of several items. It must be closed by endModifying with the
// same list, also when nothing changed, or the items stay with undo saving disabled.
void beginModifying(const QList<QGraphicsItem*>& items)
{
    for (QGraphicsItem* graphics : items) {
        IZMScreenBaseGraphicsItemInterface* item = screenItem(graphics);
        item->beginMultiModified();
        item->disableSaveUndo(true);
    }
}

// Undo saving comes back on only after endMultiModified, so whatever that call does to the item
// still records no step of its own.
void endModifying(const QList<QGraphicsItem*>& items)
{
    for (QGraphicsItem* graphics : items) {
        IZMScreenBaseGraphicsItemInterface* item = screenItem(graphics);
        item->endMultiModified();
        item->disableSaveUndo(false);
    }
}

} // namespace

// Fills positions in the order of items, so two snapshots of one selection can be compared entry
// by entry. Earlier contents are dropped.
void GetItemPositionList(const QList<QGraphicsItem*>& items, ZMItemPositionList_t& positions)
{
    positions.clear();
    for (QGraphicsItem* graphics : items) {
        auto* item = dynamic_cast<IZMScreenBaseGraphicsItemInterface*>(graphics);
        ZM_ASSERT(item);
        IZMScreenEditorScreenWidgetInterface* screen = item->getParentScreenInterface();
        ZM_ASSERT(screen);
        ZMItemPosition position;
        // Items are named by their holder's child index instead of a pointer, because setElement
        // builds the graphics items anew and a kept pointer would not outlast that.
        position.itemIndex = screen->IndexOf(item->getHolder());
        ZM_ASSERT(position.itemIndex >= 0);
        position.left = item->getLeft();
        position.top = item->getTop();
        position.width = item->getWidth();
        position.height = item->getHeight();
        position.angle = item->getAngle();
        position.flipHorizontally = item->getFlipHorizontally();
        position.flipVertically = item->getFlipVertically();
        positions << position;
    }
}

void ZMScreenEditorScreenWidget::alignSelection(int what)
{
    WaitCursor busy;
    const QList<QGraphicsItem*> items = m_pScene->SortedSelected();
    // One item has nothing to align to, so at least two are needed.
    if (items.size() < 2)
        return;
    IZMScreenBaseGraphicsItemInterface* first = screenItem(items.first());
    IZMScreenEditorScreenWidgetInterface* screen = first->getParentScreenInterface();
    ZM_ASSERT(screen);
    ZMCoreScreenElement* pScreen = screen->GetScreenElement();
    ZM_ASSERT(pScreen);
    IZMScreenUndoRedo* pUndoRedo = screen->GetUndoRedo();
    ZM_ASSERT(pUndoRedo);
    // Read once before the loop, so later changes cannot shift the target.
    const double reference = valueOf(what, first);
    ZMItemPositionList_t before;
    GetItemPositionList(items, before);
    beginModifying(items);
    bool changed = false;
    for (QGraphicsItem* graphics : items) {
        IZMScreenBaseGraphicsItemInterface* item = screenItem(graphics);
        // The first item equals its own reference and is skipped here, as is any item already in
        // line. With left edges 20, 35 and 20, only the second is changed.
        if (valueOf(what, item) == reference)
            continue;
        align(what, item, reference);
        item->setModified(false, false);
        changed = true;
    }
    // Has to run before the early return below, which would otherwise leave the bracket open.
    endModifying(items);
    if (!changed)
        return;
    ZMItemPositionList_t after;
    GetItemPositionList(items, after);
    if (!before.isEmpty() && !after.isEmpty() && before != after)
        pUndoRedo->addItemPositionUndo(pScreen, before, after);
    m_pView->viewport()->update();
    m_pScene->UpdateMultiSelect();
    if (m_pZMCore)
        m_pZMCore->SetModified(true);
}

void ZMScreenEditorScreenWidget::OnAlignLeft()
{
    alignSelection(Left);
}

void ZMScreenEditorScreenWidget::OnAlignTop()
{
    alignSelection(Top);
}

void ZMScreenEditorScreenWidget::OnAlignRight()
{
    alignSelection(Right);
}

void ZMScreenEditorScreenWidget::OnAlignBottom()
{
    alignSelection(Bottom);
}

void ZMScreenEditorScreenWidget::OnAlignHCenter()
{
    alignSelection(HCenter);
}

void ZMScreenEditorScreenWidget::OnAlignVCenter()
{
    alignSelection(VCenter);
}

void ZMScreenEditorScreenWidget::OnAlignWidth()
{
    alignSelection(Width);
}

void ZMScreenEditorScreenWidget::OnAlignHeight()
{
    alignSelection(Height);
}

// Moves the selection by one scene unit per call; unlike the alignments it also works on a single
// item. The first item only supplies the screen and the undo stack here, since the items move by
// the same step.
void ZMScreenEditorScreenWidget::OnPressPositionKey(Zm::int32_t key)
{
    const QList<QGraphicsItem*> items = m_pScene->SortedSelected();
    if (items.isEmpty())
        return;
    IZMScreenBaseGraphicsItemInterface* first = screenItem(items.first());
    IZMScreenEditorScreenWidgetInterface* screen = first->getParentScreenInterface();
    ZM_ASSERT(screen);
    ZMCoreScreenElement* pScreen = screen->GetScreenElement();
    ZM_ASSERT(pScreen);
    IZMScreenUndoRedo* pUndoRedo = screen->GetUndoRedo();
    ZM_ASSERT(pUndoRedo);
    ZMItemPositionList_t before;
    GetItemPositionList(items, before);
    beginModifying(items);
    for (QGraphicsItem* graphics : items) {
        IZMScreenBaseGraphicsItemInterface* item = screenItem(graphics);
        QRectF rect = item->getRect();
        const double angle = item->getAngle();
        // moveLeft and moveTop keep the size, so an item at left 40 goes to 39 or 41 with its
        // width unchanged. Other keys leave rect as read.
        switch (key) {
        case Qt::Key_Left:
            rect.moveLeft(rect.left() - 1);
            break;
        case Qt::Key_Up:
            rect.moveTop(rect.top() - 1);
            break;
        case Qt::Key_Right:
            rect.moveLeft(rect.left() + 1);
            break;
        case Qt::Key_Down:
            rect.moveTop(rect.top() + 1);
            break;
        default:
            break;
        }
        item->setRect(rect);
        item->setAngle(angle);
        item->setModified(true, false);
        item->showProperties();
    }
    endModifying(items);
    showScreenInPalette();
    // Taken after the bracket is closed, so the step holds the geometry the items finally have.
    ZMItemPositionList_t after;
    GetItemPositionList(items, after);
    if (!before.isEmpty() && !after.isEmpty() && before != after)
        pUndoRedo->addItemPositionUndo(pScreen, before, after);
    m_pView->viewport()->update();
    m_pScene->UpdateMultiSelect();
    if (m_pZMCore)
        m_pZMCore->SetModified(true);
    // Lets the repaint requested above happen before the next key is handled. Pending events may
    // call back into this widget, so this stays the last statement, after the undo step is
    // recorded.
    QCoreApplication::processEvents();
}
