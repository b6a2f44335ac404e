#pragma once

// The label that shows a pin's or a register's current value next to its link point while the
// program is simulated; values of elements listed in the debug panel are bold and in their own
// colour. The value is read afresh at every paint. A double click hands the label's parameters
// to the view.
//
// Ownership: the pin, register and view are not owned. Thread: GUI thread. Errors: none.

#include <QGraphicsItem>

#include "zm_common/values/zm_types.h"

class CZMEntry;
class CZMRegister;
class IZMDiagramGraphicsView;

struct ZMDiagramValueItemParams
{
    long& tabIndex;
    int kind = 5;     // 5 a block pin, 4 a register
    int linkType = 0; // the register's link type; 0 for a pin
    int side = 0;     // 0 label left of its anchor, 1 right of it
    long element = 0; // the block's or register's position in its list
    long pin = 0;     // the pin's position on its side
};

class ZMDiagramValueItem : public QGraphicsItem
{
public:
    ZMDiagramValueItem(IZMDiagramGraphicsView* view, QPointF& anchor, CZMEntry* pin,
                       const ZMDiagramValueItemParams& params);
    ZMDiagramValueItem(IZMDiagramGraphicsView* view, QPointF& anchor, CZMRegister* reg,
                       const ZMDiagramValueItemParams& params);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    // Places the label by its anchor and its text's width; returns its rectangle.
    QRectF calcPos();
    QString text() const;
    const ZMDiagramValueItemParams& params() const { return m_Params; }

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    bool listed() const;
    QFont font() const;

    IZMDiagramGraphicsView* m_pView;
    QPointF m_Anchor;
    CZMEntry* m_pEntry = nullptr;
    CZMRegister* m_pRegister = nullptr;
    ZMDiagramValueItemParams m_Params;
};
