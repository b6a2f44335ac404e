/*
 * Keeps the warning as one cached text: Paint asks for it and stores it, and Hover only reads it,
 * so the tool tip is as fresh as the last paint. Both take the sign's place from Rect, so the
 * pointer answers where the sign was drawn as long as the bounds are the same.
 */
#include "screens/graphics_items/zm_reach_mark.h"

#include "screens/graphics_items_settings/zm_operated_items.h"

#include <QGraphicsItem>
#include <QGraphicsSceneHoverEvent>
#include <QPainter>
#include <QPainterPath>

void ZMReachMark::Paint(QPainter* painter, ZMCoreBaseElement* holder, const QRectF& bounds)
{
    m_sWarning = holder ? zm_operated::NoEffectWarning(*holder) : QString();
    if (m_sWarning.isEmpty())
        return;
    // A warning sign: an amber triangle with a dark "!".
    const QRectF r = Rect(bounds);
    const QColor ink(90, 60, 0);
    QPainterPath triangle;
    triangle.moveTo(r.center().x(), r.top());
    triangle.lineTo(r.bottomRight());
    triangle.lineTo(r.bottomLeft());
    triangle.closeSubpath();
    painter->save();
    painter->setOpacity(1.0);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(ink, 1.0));
    painter->setBrush(QColor(255, 190, 0));
    painter->drawPath(triangle);
    const double stroke = qMax(1.5, r.width() / 8);
    painter->setPen(QPen(ink, stroke, Qt::SolidLine, Qt::RoundCap));
    const double x = r.center().x();
    painter->drawLine(QPointF(x, r.top() + r.height() * 0.38),
                      QPointF(x, r.top() + r.height() * 0.66));
    painter->drawPoint(QPointF(x, r.top() + r.height() * 0.82));
    painter->restore();
}

QRectF ZMReachMark::Rect(const QRectF& bounds)
{
    const QRectF r = bounds.normalized();
    const double shorter = qMin(r.width(), r.height());
    // A third of the shorter side, held within 8..16. A 90 x 30 item gets a sign of 10 and, as 30
    // >= 10 + 20, an inset of 10; at 90 x 24 the sign is 8 and sits right in the corner.
    const double side = qBound(8.0, shorter / 3, 16.0);
    // The grab dots reach 10 into the corners.
    const double inset = shorter >= side + 20 ? 10 : 0;
    return QRectF(r.right() - inset - side, r.top() + inset, side, side);
}

void ZMReachMark::Hover(QGraphicsItem& item, const QGraphicsSceneHoverEvent& event) const
{
    if (event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))
        return;
    // Off the sign, or without a warning, whatever tool tip the item has is cleared, so one set
    // elsewhere does not survive the next hover.
    if (!m_sWarning.isEmpty() && Rect(item.boundingRect()).contains(event.pos()))
        item.setToolTip(m_sWarning);
    else if (!item.toolTip().isEmpty())
        item.setToolTip(QString());
}
