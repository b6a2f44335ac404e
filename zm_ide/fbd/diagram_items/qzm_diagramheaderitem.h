#pragma once

// The item of a header of an FBD diagram: the header's text in a band at the top of its cell,
// in the "Header" font.

#include "zm_ide/fbd/diagram_items/qzm_diagram_annotationitem.h"
#include "fbd/model/qzm_fs_headers.h"

class ZMDiagramHeaderItem : public ZMDiagramAnnotationItem<CZMHeader, true>
{
public:
    ZMDiagramHeaderItem(IZMDiagramGraphicsView* view, IDiagramGrid* grid, CZMHeader* header,
                        const GraphicsItemDrawState& state);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    QString text() const;
};
