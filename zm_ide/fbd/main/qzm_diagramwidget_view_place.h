#pragma once

// Where the diagram's view stands, as plain values: the zoom and the centre kept with the
// program (the centre in fractions of the scene rectangle, so that it survives a scene of
// another size), and across a layout pass that resizes the grid, the anchor: the cell under the
// view's centre and the centre's per-mille place in it, so that the view stays on the same part
// of the diagram. The widget reads the view's centre and zoom, and moves the view to what this
// answers.
//
// Ownership: plain values. Thread: GUI thread. Errors: none; a centre outside the grid keeps no
// anchor.

#include "core/settings/zm_program_fbd_settings.h"

#include <QPointF>
#include <QRectF>

class ZMDiagramGrid;

// The view centre's place across a layout pass: its cell and its per-mille place in it.
struct DiagramAnchor
{
    bool valid = false;
    Zm::int64_t cellX = 0, cellY = 0;
    double dxPermille = 0, dyPermille = 0;
};

class ZMDiagramViewPlace
{
public:
    const ZMPageParams& Params() const { return m_Params; }
    void SetParams(const ZMPageParams& params) { m_Params = params; }
    void SetZoomPercent(int percent) { m_Params.zoom_percent = percent; }

    // The scene point of the parameters' centre in the scene rectangle.
    static QPointF CentreOf(const ZMPageParams& params, const QRectF& sceneRect);
    // The view's centre and zoom become the parameters.
    void Keep(QPointF centre, const QRectF& sceneRect, double zoom);

    // The anchor of the view's centre in the grid as it stands before a layout pass.
    void KeepAnchor(ZMDiagramGrid& grid, QPointF centre);
    const DiagramAnchor& Anchor() const { return m_Anchor; }
    // The scene point of the anchor in the grid after the pass; false when none was kept.
    bool AnchorPoint(ZMDiagramGrid& grid, QPointF& point) const;

private:
    ZMPageParams m_Params;
    DiagramAnchor m_Anchor;
};
