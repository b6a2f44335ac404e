/*
 * Widget through which the screen canvas is seen: it turns mouse, wheel, scroll and visibility
 * events into signals carrying scene coordinates, paints the background and applies the zoom. The
 * press, double-click, release and move handlers hand the event to QGraphicsView, so to the items,
 * and emit nothing while an item edits its points or mouse handling is disabled. The wheel does
 * not scale the view itself: it moves the scale slider, and the transform changes in the OnZoomAt
 * overloads or in ScaleContent. setElement supplies the scene rectangle that fitting, painting and
 * the mouse signals all use.
 */
#include "zm_ide/editors/screen/zm_screen_editor_graphics_view.h"

#include "core/elements/zm_core_screen_element.h"
#include "screens/base/izm_node_editable_graphics_item.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QContextMenuEvent>
#include <QGraphicsItem>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

namespace {

// Looked up again at each use, so a changed setting counts from the next event or repaint.
const zm_ide::ProgramSettings& options()
{
    return zm_ide::Settings::instance()->m_ProgramSettings;
}

// Each side is at least 1: a 0 x 600 screen gives 1 x 600. A 0 x 0 rectangle would be null, and
// QGraphicsView would then fall back to the scene's own rectangle.
QRectF screenRect(ZMCoreScreenElement* screen)
{
    const QSize size = screen->GetSettings().getSize();
    return QRectF(0, 0, size.width() >= 1 ? size.width() : 1,
                  size.height() >= 1 ? size.height() : 1);
}

bool control(Qt::KeyboardModifiers modifiers)
{
    return modifiers.testFlag(Qt::ControlModifier);
}

} // namespace

ZMScreenEditorGraphicsView::ZMScreenEditorGraphicsView(QWidget* parent) : QGraphicsView(parent)
{
    init();
}

ZMScreenEditorGraphicsView::ZMScreenEditorGraphicsView(QGraphicsScene* scene, QWidget* parent)
    : QGraphicsView(scene, parent)
{
    init();
}

void ZMScreenEditorGraphicsView::init()
{
    setStyleSheet(QStringLiteral("QFrame { border: 0px; } QToolTip { font-size: 11px; }"));
}

// The size is read here once; with null the previous scene rectangle stays and drawBackground
// stops painting.
void ZMScreenEditorGraphicsView::setElement(ZMCoreScreenElement* screen)
{
    m_pElement = screen;
    if (screen)
        setSceneRect(screenRect(screen));
}

void ZMScreenEditorGraphicsView::zoomIn(QPoint pos, int step)
{
    ZM_ASSERT(m_pScaleSlider);
    // Point and flag go in before setValue, so that whatever reacts to the new value already finds
    // them.
    m_pScaleSlider->m_ZoomPoint = pos;
    m_pScaleSlider->m_ZoomAtPoint = true;
    m_pScaleSlider->setValue(m_pScaleSlider->value() + step);
}

void ZMScreenEditorGraphicsView::zoomOut(QPoint pos, int step)
{
    ZM_ASSERT(m_pScaleSlider);
    m_pScaleSlider->m_ZoomPoint = pos;
    m_pScaleSlider->m_ZoomAtPoint = true;
    m_pScaleSlider->setValue(m_pScaleSlider->value() - step);
}

void ZMScreenEditorGraphicsView::SetCurrentScale(int, double factor, Zm::bool_t atPoint, QPoint pos)
{
    if (atPoint)
        OnZoomAt(pos, factor);
    else
        OnZoomAt(factor);
}

// The factor is absolute, since setTransform replaces the old transform: 2.0 applied twice is
// still 2.0. The anchor, not the point passed in, decides what stays still: the scene point under
// the mouse cursor.
void ZMScreenEditorGraphicsView::OnZoomAt(QPoint, double factor)
{
    const ViewportAnchor anchor = transformationAnchor();
    setTransformationAnchor(AnchorUnderMouse);
    setTransform(QTransform::fromScale(factor, factor));
    setTransformationAnchor(anchor);
}

void ZMScreenEditorGraphicsView::OnZoomAt(double factor)
{
    // Taken before the transform changes: in an 800 x 600 viewport, the scene point at pixel (400,
    // 300) is centred again afterwards.
    const QPointF centre = mapToScene(viewport()->width() / 2, viewport()->height() / 2);
    const ViewportAnchor anchor = transformationAnchor();
    setTransformationAnchor(AnchorViewCenter);
    setTransform(QTransform::fromScale(factor, factor));
    centerOn(centre);
    setTransformationAnchor(anchor);
}

void ZMScreenEditorGraphicsView::ScaleContent()
{
    if (m_bScaleContent)
        fitInView(sceneRect(), Qt::KeepAspectRatio);
}

// Switching on fits the screen at once; switching off leaves the last fitted scale until the next
// zoom.
void ZMScreenEditorGraphicsView::setScaleContent(Zm::bool_t scale)
{
    if (m_bScaleContent == scale)
        return;
    m_bScaleContent = scale;
    ScaleContent();
}

void ZMScreenEditorGraphicsView::selectAll()
{
    if (!scene())
        return;
    for (QGraphicsItem* item : scene()->items())
        if (item->flags().testFlag(QGraphicsItem::ItemIsSelectable))
            item->setSelected(true);
}

void ZMScreenEditorGraphicsView::unselectAll()
{
    if (!scene())
        return;
    // selectedItems returns a copy, so items leaving the selection do not disturb the loop.
    for (QGraphicsItem* item : scene()->selectedItems())
        item->setSelected(false);
}

void ZMScreenEditorGraphicsView::wantContextMenu(QGraphicsItem* item, QPoint screenPos,
                                                 QPointF scenePos)
{
    emit onWantContextMenu(item, screenPos, scenePos);
}

// While an item edits its points it holds the mouse grab, and its grips reach beyond its shape:
// a press there belongs to the item, not to the canvas (no unselecting, no canvas tool).
bool ZMScreenEditorGraphicsView::ownMouseHandlingOff() const
{
    if (m_bDisableMouseEvents)
        return true;
    QGraphicsItem* grabber = scene() ? scene()->mouseGrabberItem() : nullptr;
    // The cast of a null grabber is null, so without a scene or a grab the answer is false.
    const auto* editable = dynamic_cast<const IZMNodeEditableGraphicsItem*>(grabber);
    return editable && editable->isEditMode();
}

// Decided before the delivery: every press while an item edits its points is the item's, the
// one that ends the editing (away from the points) too. It is no press on the screen (the sheet
// keeps showing the item) and starts no rubber band, which would select what a dragged point
// passes over.
void ZMScreenEditorGraphicsView::mousePressEvent(QMouseEvent* event)
{
    if (ownMouseHandlingOff()) {
        const DragMode mode = dragMode();
        setDragMode(NoDrag);
        QGraphicsView::mousePressEvent(event);
        // QGraphicsView starts a rubber band only at the press, so the mode can return before the
        // first move.
        setDragMode(mode);
        return;
    }
    QGraphicsView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->localPos().toPoint();
    if (itemAt(pos))
        return;
    unselectAll();
    emit onMousePressEvent(Qt::LeftButton, scenePoint(pos), sceneRect(),
                           control(event->modifiers()));
}

void ZMScreenEditorGraphicsView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Read before the delivery, because the double click may itself end the item's editing and
    // would then be taken for one on the canvas.
    const bool off = ownMouseHandlingOff();
    QGraphicsView::mouseDoubleClickEvent(event);
    if (off || event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->localPos().toPoint();
    if (itemAt(pos))
        return;
    unselectAll();
    emit onMouseDoubleClickEvent(Qt::LeftButton, scenePoint(pos), sceneRect(),
                                 control(event->modifiers()));
}

// Unlike a press, a release is announced over items too: first the canvas signal, then the item's.
// The item is looked up between them, so it is the one there after the first signal's direct
// receivers have run.
void ZMScreenEditorGraphicsView::mouseReleaseEvent(QMouseEvent* event)
{
    QGraphicsView::mouseReleaseEvent(event);
    if (ownMouseHandlingOff() || event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->localPos().toPoint();
    const bool ctrl = control(event->modifiers());
    emit onMouseReleaseEvent(Qt::LeftButton, scenePoint(pos), sceneRect(), ctrl);
    if (QGraphicsItem* item = itemAt(pos))
        emit onItemMouseReleaseEvent(item, Qt::LeftButton, scenePoint(pos), sceneRect(), ctrl);
}

void ZMScreenEditorGraphicsView::mouseMoveEvent(QMouseEvent* event)
{
    QGraphicsView::mouseMoveEvent(event);
    if (ownMouseHandlingOff())
        return;
    // Sent with no button held too, if mouse tracking is on; buttons() is passed because button()
    // is empty during a move.
    emit onMouseMoveEvent(event->buttons(), scenePoint(event->localPos().toPoint()), sceneRect(),
                          control(event->modifiers()));
}

ZMScreenEditorGraphicsView::MouseScheme ZMScreenEditorGraphicsView::mouseScheme()
{
    // Any stored value other than Notebook counts as Desktop.
    return options().GetMouseKeysScheme() == Notebook ? Notebook : Desktop;
}

// Notebook zooms with Ctrl and scrolls without it; Desktop is the reverse.
bool ZMScreenEditorGraphicsView::wheelZooms(bool ctrl)
{
    return mouseScheme() == Notebook ? ctrl : !ctrl;
}

// With the invert flag off, a delta of 120 zooms in under Desktop and out under Notebook; the flag
// swaps both.
bool ZMScreenEditorGraphicsView::wheelZoomsIn(int delta)
{
    // The two schemes read the invert flag in opposite senses.
    const bool awayZoomsIn = (mouseScheme() == Notebook) == options().GetInvertMouseWheel();
    return awayZoomsIn ? delta > 0 : delta < 0;
}

void ZMScreenEditorGraphicsView::wheelEvent(QWheelEvent* event)
{
    const QPoint point(int(event->position().x()), int(event->position().y()));
    const bool ctrl = control(event->modifiers());
    // Without a slider the wheel goes to QGraphicsView even where the scheme would zoom.
    if (wheelZooms(ctrl) && m_pScaleSlider) {
        if (wheelZoomsIn(event->angleDelta().y()))
            zoomIn(point, kWheelStep);
        else
            zoomOut(point, kWheelStep);
        event->accept();
        if (mouseScheme() == Desktop)
            QGraphicsView::wheelEvent(event);
    } else {
        QGraphicsView::wheelEvent(event);
    }
    // Mapped last, so the scene point reflects any scroll or zoom this event has already caused.
    emit onMouseWheelEvent(mapToScene(point), sceneRect(), ctrl);
}

// The base class is not called, so items get no context menu event from this view. An existing
// selection is kept even when the click hits another item; the item is null over empty canvas.
void ZMScreenEditorGraphicsView::contextMenuEvent(QContextMenuEvent* event)
{
    const QPointF scenePos = mapToScene(event->pos());
    QGraphicsItem* item = scene() ? scene()->itemAt(scenePos, QTransform()) : nullptr;
    if (item && scene()->selectedItems().isEmpty()) {
        unselectAll();
        item->setSelected(true);
    }
    wantContextMenu(item, event->globalPos(), scenePos);
}

void ZMScreenEditorGraphicsView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // After the base call, so that the fit uses the new viewport size.
    ScaleContent();
}

void ZMScreenEditorGraphicsView::showEvent(QShowEvent* event)
{
    QGraphicsView::showEvent(event);
    emit onShow();
}

void ZMScreenEditorGraphicsView::hideEvent(QHideEvent* event)
{
    QGraphicsView::hideEvent(event);
    emit onHide();
}

void ZMScreenEditorGraphicsView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    emit onScrollContents(dx, dy);
}

void ZMScreenEditorGraphicsView::drawBackground(QPainter* painter, const QRectF& rect)
{
    if (!m_pElement)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    path.addRect(rect);
    painter->setBrush(QBrush(options().GetScreenSurroundColor()));
    painter->setPen(QPen(options().GetScreenOutlineColor()));
    painter->drawPath(path);
    // Painted over the surround, which has just filled the whole exposed area; the other order
    // would hide the screen's colour.
    painter->fillRect(sceneRect(), QBrush(m_pElement->GetSettings().getColor()));
    painter->restore();
}
