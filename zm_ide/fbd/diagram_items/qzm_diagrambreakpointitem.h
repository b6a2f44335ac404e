#pragma once

// The item of a breakpoint of an FBD diagram: a round mark in the icon area of the cell of the
// block it watches, filled as it is enabled, selected or disabled, with a "!" while the
// simulation is held on it. Hovering shows a summary of the breakpoint.

#include "zm_ide/fbd/diagram_items/qzm_diagram_annotationitem.h"
#include "fbd/model/qzm_fs_breakpoints.h"

#include <QPixmap>

class ZMDiagramBreakpointItem : public ZMDiagramAnnotationItem<CZMBreakpoint, false>
{
public:
    ZMDiagramBreakpointItem(const QPixmap& pixmap, IZMDiagramGraphicsView* view, IDiagramGrid* grid,
                            CZMBreakpoint* breakpoint, const GraphicsItemDrawState& state);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    // Repaints only on a change.
    void SetTriggered(bool triggered);
    bool IsChecked() const { return m_bTriggered; }
    // The HTML summary; empty when the target is no block.
    QString getToolTipStr() const;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    QPixmap m_Pixmap;
    bool m_bTriggered = false;
};
