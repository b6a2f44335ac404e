#pragma once

// The multiple-selection frame: a dashed frame around two or more selected screen items with
// eight grab dots of its own. Dragging inside it moves every item, dragging a dot moves the
// matching edges of every item; at the release every item writes its geometry back and the whole
// drag becomes one undo step.
//
// Ownership: created, added and deleted by the editor's scene whenever the selection changes; it
// owns its dots, not the items, which must outlive it.
// Thread: GUI thread only.
// Errors: an item without the item interface is a programming error (ZM_ASSERT).

#include "screens/base/zm_screen_base_graphics_item_undo.h"
#include "screens/base/zm_screen_select_dot.h"

#include <QColor>
#include <QGraphicsItem>
#include <QList>
#include <QObject>

#include <array>
#include <functional>

class IZMScreenBaseGraphicsItemInterface;

class ZMScreenMultiselectGraphicsItem : public QObject, public QGraphicsItem
{
public:
    ZMScreenMultiselectGraphicsItem(double width, double height, QList<QGraphicsItem*>& items,
                                    QGraphicsItem* parent = nullptr);
    ~ZMScreenMultiselectGraphicsItem() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void setPositionGrabbers();
    void showGrabbers();
    void moveThis(const QPointF& pos, QPointF& last);
    void resizeLeft(const QPointF& pos, QPointF& last);
    void resizeTop(const QPointF& pos, QPointF& last);
    void resizeRight(const QPointF& pos, QPointF& last);
    void resizeBottom(const QPointF& pos, QPointF& last);
    void resizeTopLeft(const QPointF& pos, QPointF& last);
    void resizeTopRight(const QPointF& pos, QPointF& last);
    void resizeBottomRight(const QPointF& pos, QPointF& last);
    void resizeBottomLeft(const QPointF& pos, QPointF& last);

    int resizeDirection() const { return m_iResizeDirection; }

    // The frame line colour; the development environment installs its setting, blue without.
    using ColorSource = std::function<QColor()>;
    static void SetLineColorSource(ColorSource source);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    // One resize step of direction code `direction`; see the .cpp for the rules.
    void resizeStep(int direction, const QPointF& pos, QPointF& last);
    IZMScreenBaseGraphicsItemInterface* item(QGraphicsItem* graphicsItem) const;

    double m_dWidth;
    double m_dHeight;
    QList<QGraphicsItem*> m_lItems;
    std::array<ZMScreenSelectDot*, DotCount> m_Dots{};
    bool m_bDragging = false;
    QPointF m_LastScenePosition;
    int m_iResizeDirection = 0;
    // The holders' geometry at the press: the undo step of the whole drag starts from it, since
    // items that write back at every step have changed their holders by the release.
    QList<ZMUndoPositionSettings> m_lPressGeometry;
};
