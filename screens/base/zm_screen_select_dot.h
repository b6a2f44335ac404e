#pragma once

// A grab dot: the small square handle on an edge or corner of a selected screen item or of the
// multiple-selection frame. It highlights itself while the pointer is over it and tells its owner
// through isMouseInDot() which handle the pointer is on; the owner does the resizing, with the
// mouse events the dot hands on to it.
//
// The whole 20 x 20 area reacts, though its centre sits on the owner's edge: owners must not set
// ItemContainsChildrenInShape or ItemClipsChildrenToShape, which would hide the part outside
// their shape from the pointer.
//
// Ownership: created as a child item of its owner, which places, shows, hides and deletes it.
// Thread: GUI thread only.
// Errors: none reported.

#include <QColor>
#include <QGraphicsRectItem>
#include <QObject>
#include <QPointF>

#include <array>
#include <functional>

// The eight grab dots of an item or of the multiple-selection frame, in the order their owners
// keep them.
enum ZMScreenDotIndex
{
    DotTop,
    DotBottom,
    DotLeft,
    DotRight,
    DotTopLeft,
    DotTopRight,
    DotBottomLeft,
    DotBottomRight,
    DotCount
};

class ZMScreenSelectDot;

// The resize direction (ZMResizeDirection) of the first of an owner's eight dots, kept in the
// order above, that the pointer is on, testing corners before edges so that at a corner the
// corner wins; ZMResizeDirection::Move when it is on none.
int ZMPressedDotDirection(const std::array<ZMScreenSelectDot*, DotCount>& dots);

class ZMScreenSelectDot : public QObject, public QGraphicsRectItem
{
    Q_OBJECT
    Q_PROPERTY(QPointF previousPosition READ previousPosition WRITE setPreviousPosition NOTIFY
                   onPreviousPositionChanged)

public:
    // Bit of the flag word: the dot takes presses and drags itself, reporting each step by onMove
    // and the end by onMouseRelease. Without it the dot hands its mouse events to its owner.
    static constexpr unsigned int DragsItself = 1;

    explicit ZMScreenSelectDot(QGraphicsItem* parentItem = nullptr, QObject* parent = nullptr);
    ZMScreenSelectDot(QPointF pos, QGraphicsItem* parentItem = nullptr, QObject* parent = nullptr);

    void setDotFlags(unsigned int flags) { m_uFlags = flags; }
    bool isMouseInDot() const { return m_bMouseIn; }
    QPointF previousPosition() const { return m_PreviousPosition; }
    void setPreviousPosition(QPointF pos);

    // The colour of a dot the pointer is not over, read at every hover leave and construction.
    // The development environment installs its settings' grab dot colour; blue without one.
    using ColorSource = std::function<QColor()>;
    static void SetColorSource(ColorSource source);
    static QColor GrabberColor();

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void onPreviousPositionChanged();
    void onMouseRelease();
    void onMove(QGraphicsItem* signalOwner, double dx, double dy);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void init(QGraphicsItem* parentItem);

    unsigned int m_uFlags = 0;
    QPointF m_PreviousPosition;
    bool m_bMouseIn = false;
};
