/*
 * Input on the diagram's view is turned into signals carrying scene coordinates, for others to act
 * on. Mouse handlers pass the event to QGraphicsView first, so the items react before the signal
 * goes out, and the items in turn call methods here that forward their own requests as signals.
 * Double-click requests are held back until Qt has finished delivering the event. Wheel zooming
 * only moves the host's slider, while the zoomAt methods set the view's transform. The background,
 * border and grid are painted here as well, from the host's colours and the scene's grid.
 */
#include "zm_ide/fbd/main/qzm_diagramwidget_view.h"

#include "zm_ide/fbd/diagram_items/qzm_diagram_basegraphicsitem.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_scene.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include "zm_common/process/zm_assert.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionGraphicsItem>
#include <QVector>
#include <QWheelEvent>

namespace {

const QCursor& handCursor()
{
    // Built on first call, not at program start, because a QPixmap needs the GUI application to
    // exist. The two numbers are the hot spot inside the picture.
    static const QCursor cursor(QPixmap(QStringLiteral(":/Cursors/hand.png")), 15, 4);
    return cursor;
}

const QCursor& grabbingCursor()
{
    static const QCursor cursor(QPixmap(QStringLiteral(":/Cursors/hand_grabbing.png")), 16, 6);
    return cursor;
}

} // namespace

ZMDiagramGraphicsView::ZMDiagramGraphicsView(IZMDiagramHost* diagram, const QString& DiagramGUID,
                                             QGraphicsScene* scene, QWidget* parent)
    : QGraphicsView(scene, parent), m_DiagramGUID(DiagramGUID), m_pDiagram(diagram)
{
}

QPointF ZMDiagramGraphicsView::scenePoint(const QPointF& viewportPos) const
{
    // mapToScene takes whole pixels, so the position is rounded first: 10.6 becomes 11.
    return mapToScene(viewportPos.toPoint());
}

QRectF ZMDiagramGraphicsView::diagramRect() const
{
    const QRectF r = sceneRect();
    // Five units are taken off each side, so a scene of 1000 by 800 at the origin gives 990 by 790
    // at (5, 5).
    return {r.x() + 5, r.y() + 5, r.width() - 10, r.height() - 10};
}

double ZMDiagramGraphicsView::getCurrentZoom() const
{
    // For a uniform scale this is the scale factor itself, so a transform scaled by 1.5 gives 1.5.
    return QStyleOptionGraphicsItem::levelOfDetailFromTransform(transform());
}

void ZMDiagramGraphicsView::beginElementMove(QGraphicsItem* item, QPointF offset)
{
    // There is no mouse event to read here, so the position comes from the global cursor.
    const QPointF p = mapToScene(viewport()->mapFromGlobal(QCursor::pos()));
    emit OnBeginElementMoveEvent(item, Qt::LeftButton, p, diagramRect(), offset);
}

void ZMDiagramGraphicsView::beginFBDLinkMove(QGraphicsItem* item, QPointF pos,
                                             CZMDirection direction, long fbdIndex, long entryIndex)
{
    emit OnBeginFBDLinkMoveEvent(item, Qt::LeftButton, pos, diagramRect(), direction, fbdIndex,
                                 entryIndex);
}

void ZMDiagramGraphicsView::elementDoubleClick(QGraphicsItem* item, QPointF pos)
{
    afterDoubleClick([this, item, pos] { emit OnElementDoubleClick(item, pos); });
}

void ZMDiagramGraphicsView::entryFBDDoubleClick(QGraphicsItem* item, QPointF pos,
                                                CZMDirection direction, long fbdIndex,
                                                long entryIndex)
{
    // The arguments are captured by value because the action may run after this call has returned.
    // sceneRect() is read only when it runs.
    afterDoubleClick([=] {
        emit OnEntryFBDDoubleClick(item, pos, sceneRect(), direction, fbdIndex, entryIndex);
    });
}

void ZMDiagramGraphicsView::entryFBDDragClick(QGraphicsItem* item, QPointF pos,
                                              CZMDirection direction, long fbdIndex,
                                              long entryIndex, QString name)
{
    // Sent at once, without the delay the double clicks get.
    emit OnEntryFBDDragClick(item, pos, sceneRect(), direction, fbdIndex, entryIndex, name);
}

void ZMDiagramGraphicsView::entryRegisterDoubleClick(QGraphicsItem* item, QPointF pos,
                                                     CZMLinkType linkType, CZMDirection direction,
                                                     long groupIndex)
{
    afterDoubleClick([=] {
        emit OnEntryRegisterDoubleClick(item, pos, sceneRect(), linkType, direction, groupIndex);
    });
}

void ZMDiagramGraphicsView::entryValueDoubleClick(QGraphicsItem* item,
                                                  ZMDiagramValueItemParams& params)
{
    // The parameters are the caller's own object, so the signal goes out during the call and is
    // not put off.
    emit OnEntryValueDoubleClick(item, params);
}

void ZMDiagramGraphicsView::wantContextMenu(QGraphicsItem* item, QPoint screenPos, QPointF scenePos)
{
    emit OnWantContextMenu(item, screenPos, scenePos);
}

void ZMDiagramGraphicsView::recalcBoxClick(QGraphicsItem* item, QPointF)
{
    emit OnRecalcBoxClick(item);
}

void ZMDiagramGraphicsView::unselectAllElements()
{
    if (!scene())
        return;
    // selectedItems() returns a separate list, so changing the selection does not disturb the
    // loop.
    for (QGraphicsItem* item : scene()->selectedItems())
        item->setSelected(false);
}

void ZMDiagramGraphicsView::mousePressEvent(QMouseEvent* event)
{
    QGraphicsView::mousePressEvent(event);
    // Set after the base handler, which may change the cursor itself.
    viewport()->setCursor(grabbingCursor());
    // While the host recalculates indexes in either direction the press is not reported, though
    // the items have already received it.
    if (!m_pDiagram->IsRecalcIndexesF() && !m_pDiagram->IsRecalcIndexesR())
        emit OnMousePressEvent(event->button(), scenePoint(event->localPos()), diagramRect(),
                               event->modifiers() & Qt::ControlModifier);
}

void ZMDiagramGraphicsView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // While this is set, afterDoubleClick queues its actions. A slot that removes items would
    // otherwise do so while Qt is still inside one of their handlers.
    m_bDeliveringDoubleClick = true;
    QGraphicsView::mouseDoubleClickEvent(event);
    m_bDeliveringDoubleClick = false;
    std::vector<std::function<void()>> actions;
    // The queue is emptied into a local list before anything runs, so an action that leads to
    // another double click cannot change the list being walked. With the flag already down,
    // requests made by these actions run immediately.
    actions.swap(m_AfterDoubleClick);
    for (const auto& action : actions)
        action();
}

void ZMDiagramGraphicsView::afterDoubleClick(std::function<void()> action)
{
    if (m_bDeliveringDoubleClick)
        m_AfterDoubleClick.push_back(std::move(action));
    else
        action();
}

void ZMDiagramGraphicsView::mouseReleaseEvent(QMouseEvent* event)
{
    QGraphicsView::mouseReleaseEvent(event);
    viewport()->setCursor(handCursor());
    // The same check as for the press, made afresh at the time of release.
    if (!m_pDiagram->IsRecalcIndexesF() && !m_pDiagram->IsRecalcIndexesR())
        emit OnMouseReleaseEvent(event->button(), scenePoint(event->localPos()), diagramRect(),
                                 event->modifiers() & Qt::ControlModifier);
}

void ZMDiagramGraphicsView::mouseMoveEvent(QMouseEvent* event)
{
    QGraphicsView::mouseMoveEvent(event);
    // Moves are reported even during a recalculation of indexes. buttons() holds the buttons kept
    // down, so it is empty for plain hovering.
    emit OnMouseMoveEvent(event->buttons(), scenePoint(event->localPos()), diagramRect(),
                          event->modifiers() & Qt::ControlModifier);
}

void ZMDiagramGraphicsView::wheelEvent(QWheelEvent* event)
{
    int scheme = m_pDiagram->GetMouseKeysScheme();
    // A scheme above 1 is written back to the host as 0, not just read as 0 for this event.
    if (scheme > 1) {
        m_pDiagram->SetMouseKeysScheme(0);
        scheme = 0;
    }
    const bool control = event->modifiers() & Qt::ControlModifier;
    const int d = event->angleDelta().y();
    const QPoint point(int(event->position().x()), int(event->position().y()));
    const bool inverted = m_pDiagram->IsInvertMouseWheel();
    // Scheme 0 zooms on the plain wheel and scrolls with Ctrl; scheme 1 does the reverse.
    const bool zoom = scheme == 0 ? !control : control;
    if (zoom) {
        // Scheme 1 zooms with the opposite sense.
        const bool up = (scheme == 0) != inverted ? d > 0 : d < 0;
        // With no inversion, scheme 0 zooms in for a positive delta and scheme 1 for a negative
        // one. The host's inversion setting swaps both.
        if (up)
            zoomIn(point, 6);
        else
            zoomOut(point, 6);
        event->accept();
    } else {
        QGraphicsView::wheelEvent(event);
    }
    // Mapped after the zoom or scroll, so that it is the scene point now under the wheel position.
    const QPointF p = mapToScene(point);
    // Marks the following move as one made up for the wheel step, with a middle button nobody
    // pressed. The flag is up only while that signal is delivered.
    m_bReportingWheelStep = true;
    emit OnMouseMoveEvent(Qt::MiddleButton, p, diagramRect(), control);
    m_bReportingWheelStep = false;
    emit OnMouseWheelEvent(p, diagramRect(), control);
}

void ZMDiagramGraphicsView::zoomIn(QPoint point, int level)
{
    ZMScaleSlider* slider = m_pDiagram->GetZMScaleSlider();
    ZM_ASSERT(slider != nullptr);
    // The point and the flag must be set before setValue(), because slots connected to the value
    // run inside that call.
    slider->m_ZoomPoint = point;
    slider->m_ZoomAtPoint = true;
    slider->setValue(slider->value() + level);
}

void ZMDiagramGraphicsView::zoomOut(QPoint point, int level)
{
    ZMScaleSlider* slider = m_pDiagram->GetZMScaleSlider();
    ZM_ASSERT(slider != nullptr);
    slider->m_ZoomPoint = point;
    slider->m_ZoomAtPoint = true;
    slider->setValue(slider->value() - level);
}

void ZMDiagramGraphicsView::zoomAt(const QPoint&, double factor)
{
    // The point argument is ignored: the anchor makes Qt keep the scene point under the mouse in
    // place. The previous anchor is put back afterwards.
    const ViewportAnchor anchor = transformationAnchor();
    setTransformationAnchor(AnchorUnderMouse);
    // This replaces the transform, so the factor is absolute: 2 means double size, not twice the
    // current zoom.
    setTransform(QTransform::fromScale(factor, factor));
    setTransformationAnchor(anchor);
}

void ZMDiagramGraphicsView::zoomAt(double factor)
{
    // The centre must be mapped before the transform changes, as it is a scene point under the old
    // one.
    const QPointF c =
        mapToScene(QPoint((viewport()->width() + 1) / 2, (viewport()->height() + 1) / 2));
    const ViewportAnchor anchor = transformationAnchor();
    setTransformationAnchor(AnchorViewCenter);
    QTransform t;
    // Moving to the centre, scaling and moving back keeps that point fixed. With the centre at 100
    // and a factor of 2, 100 stays at 100 and 110 goes to 120.
    t.translate(c.x(), c.y());
    t.scale(factor, factor);
    t.translate(-c.x(), -c.y());
    setTransform(t);
    setTransformationAnchor(anchor);
}

void ZMDiagramGraphicsView::enterEvent(QEvent* event)
{
    QGraphicsView::enterEvent(event);
    viewport()->setCursor(handCursor());
}

void ZMDiagramGraphicsView::contextMenuEvent(QContextMenuEvent* event)
{
    const QPointF s = mapToScene(event->pos());
    // Only the topmost item counts. If it is a diagram item the event is passed on to the items;
    // otherwise, and with no scene, the selection is cleared and a menu is requested with a null
    // item.
    QGraphicsItem* top = scene() ? scene()->itemAt(s, transform()) : nullptr;
    if (dynamic_cast<ZMDiagramBaseGraphicsItem*>(top)) {
        QGraphicsView::contextMenuEvent(event);
        return;
    }
    unselectAllElements();
    wantContextMenu(nullptr, mapToGlobal(event->pos()), s);
}

void ZMDiagramGraphicsView::showEvent(QShowEvent* event)
{
    QGraphicsView::showEvent(event);
    emit OnShow();
}

void ZMDiagramGraphicsView::hideEvent(QHideEvent* event)
{
    QGraphicsView::hideEvent(event);
    emit OnHide();
}

void ZMDiagramGraphicsView::scrollContentsBy(int dx, int dy)
{
    // Qt calls this whenever a scroll bar value changes, so the signal covers scrolling by wheel,
    // by bar and from code. It follows the base call so that listeners find the view already
    // moved.
    QGraphicsView::scrollContentsBy(dx, dy);
    emit OnScrollContents();
}

void ZMDiagramGraphicsView::drawBackground(QPainter* painter, const QRectF& exposed)
{
    QGraphicsView::drawBackground(painter, exposed);
    auto* diagramScene = dynamic_cast<ZMDiagramGraphicsScene*>(scene());
    // drawGridLines relies on this check, as it casts the scene without testing it.
    ZM_ASSERT(diagramScene != nullptr);
    const QColor colour = m_pDiagram->GetDiagramColor();
    const double b = m_pDiagram->GetGridBorderWidth();
    // Qt draws a pen of width 0 as one pixel at any zoom. The same width also insets the grid
    // lines.
    ZM_ASSERT(b > 0);
    const QRectF D = diagramScene->grid()->GetDiagramRect();
    const QRectF V = mapToScene(viewport()->rect()).boundingRect();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The order matters: the exposed area is filled first, then the bordered diagram, and the grid
    // goes on top.
    painter->fillRect(exposed, colour);
    painter->setPen(
        QPen(m_pDiagram->GetDiagramBorderColor(), b, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(colour);
    painter->drawRect(D);
    if (m_pDiagram->ShowDiagramGrid())
        drawGridLines(painter, D, V, b);
    painter->restore();
}

void ZMDiagramGraphicsView::drawGridLines(QPainter* painter, const QRectF& D, const QRectF& V,
                                          double b)
{
    ZMDiagramGrid* grid = static_cast<ZMDiagramGraphicsScene*>(scene())->grid();
    QVector<QLineF> lines;
    // One axis: the strip around each cell edge that meets the visible part gets a line,
    // scanning from the side nearer to it and stopping once past it.
    const auto scan = [&](bool vertical) {
        // If the middle of the diagram lies at or beyond the middle of the visible part, the low
        // edges are nearer and the scan goes upwards.
        const bool forward =
            vertical ? D.center().x() >= V.center().x() : D.center().y() >= V.center().y();
        // The lines end one border width inside the diagram: a side from 0 to 800 with a border of
        // 2 gives 2 to 798.
        const double lo = (vertical ? D.y() : D.x()) + b;
        const double hi = (vertical ? D.y() + D.height() : D.x() + D.width()) - b;
        bool met = false;
        for (int n = 0; n < int(MAX_CELLS) - (forward ? 1 : 0); ++n) {
            // Were MAX_CELLS 10, the forward scan would visit edges 1 to 9 and the backward one 9
            // down to 0.
            const std::size_t i = forward ? std::size_t(n + 1) : MAX_CELLS - 1 - std::size_t(n);
            const double e = vertical ? grid->GetLeftFromVectorX(i) : grid->GetLeftFromVectorY(i);
            // A rectangle of no width never intersects anything in Qt, so the edge is widened: 100
            // is tested as 99 to 102.
            const QRectF strip =
                vertical ? QRectF(e - 1, lo, 3, hi - lo) : QRectF(lo, e - 1, hi - lo, 3);
            if (!strip.intersects(V)) {
                // Stopping here relies on the edges lying in index order: after the visible run,
                // no later edge can be visible.
                if (met)
                    break;
                continue;
            }
            met = true;
            // Each line is cut to the visible part as well as to the inset diagram.
            if (vertical)
                lines.append(QLineF(e, std::max(lo, V.y()), e, std::min(V.y() + V.height(), hi)));
            else
                lines.append(QLineF(std::max(lo, V.x()), e, std::min(V.x() + V.width(), hi), e));
        }
    };
    scan(true);
    scan(false);
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setPen(
        QPen(m_pDiagram->GetDiagramGridColor(), 0.3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    for (const QLineF& line : qAsConst(lines))
        painter->drawLine(line);
    painter->restore();
}
