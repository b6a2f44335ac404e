#pragma once

// The screen editor's mark on an operator's item whose gesture cannot take effect
// (zm_operated::NoEffectWarning): a small amber warning sign in the item's top right corner,
// clear of the grab dots of a selection where the item is big enough, whatever the item's own
// opacity. The pointer over the sign, without Shift or Ctrl, has the warning as its tool tip.
// Each paint looks again, so the sign comes and goes with the links and actions that decide it.
//
// Ownership: a member of the item. Thread: GUI thread. Errors: none.

#include <QRectF>
#include <QString>

class QGraphicsItem;
class QGraphicsSceneHoverEvent;
class QPainter;
class ZMCoreBaseElement;

class ZMReachMark
{
public:
    // Looks at holder (none: no sign) and draws the sign on an item of bounds when it is needed.
    void Paint(QPainter* painter, ZMCoreBaseElement* holder, const QRectF& bounds);
    // The sign's text as the last paint found it; empty when that paint drew no sign.
    const QString& Warning() const { return m_sWarning; }
    // Where the sign is drawn on an item of bounds, in the item's coordinates.
    static QRectF Rect(const QRectF& bounds);
    // The warning as item's tool tip while the pointer is on the sign.
    void Hover(QGraphicsItem& item, const QGraphicsSceneHoverEvent& event) const;

private:
    QString m_sWarning;
};

// An item of Base that carries the mark: the pointer over the sign shows the warning. The item
// paints the mark through PaintReachMark from its own paint.
template <class Base> class ZMReachMarked : public Base
{
public:
    using Base::Base;

    // The sign's text as the last paint found it; empty when that paint drew no sign.
    const QString& ReachWarning() const { return m_Mark.Warning(); }

protected:
    void PaintReachMark(QPainter* painter, ZMCoreBaseElement* holder, const QRectF& bounds)
    {
        m_Mark.Paint(painter, holder, bounds);
    }
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override
    {
        Base::hoverEnterEvent(event);
        m_Mark.Hover(*this, *event);
    }
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override
    {
        Base::hoverMoveEvent(event);
        m_Mark.Hover(*this, *event);
    }

private:
    ZMReachMark m_Mark;
};
