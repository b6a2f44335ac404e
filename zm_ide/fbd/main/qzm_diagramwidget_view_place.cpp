/*
 * Turns the view's centre into fractions of the scene rectangle, or into a grid cell with a
 * per-mille place in it, and turns either form back into a scene point; KeepAnchor has to run
 * before the layout pass and AnchorPoint after it.
 */
#include "zm_ide/fbd/main/qzm_diagramwidget_view_place.h"

#include "zm_ide/fbd/grid/qzm_diagramgrid.h"

QPointF ZMDiagramViewPlace::CentreOf(const ZMPageParams& params, const QRectF& r)
{
    return {r.x() + params.center_x * r.width(), r.y() + params.center_y * r.height()};
}

void ZMDiagramViewPlace::Keep(QPointF p, const QRectF& r, double zoom)
{
    m_Params.center_x = r.width() >= 0 ? (p.x() - r.x()) / r.width() : 0;
    m_Params.center_y = r.height() >= 0 ? (p.y() - r.y()) / r.height() : 0;
    m_Params.zoom = zoom;
}

void ZMDiagramViewPlace::KeepAnchor(ZMDiagramGrid& grid, QPointF c)
{
    bool inX = false, inY = false;
    m_Anchor.cellX = Zm::int64_t(grid.GetIndexX(c.x() + 5, &inX));
    m_Anchor.cellY = Zm::int64_t(grid.GetIndexY(c.y() + 5, &inY));
    m_Anchor.valid = inX && inY;
    if (!m_Anchor.valid)
        return;
    const auto x = std::size_t(m_Anchor.cellX), y = std::size_t(m_Anchor.cellY);
    // With a cell starting at 100 and 40 wide, a centre at 130 gives 750; if the pass moves the
    // cell to 120 and widens it to 60, AnchorPoint answers 165.
    m_Anchor.dxPermille = (c.x() - grid.GetX(x)) / grid.GetWidthX(x) * 1000;
    m_Anchor.dyPermille = (c.y() - grid.GetY(y)) / grid.GetWidthY(y) * 1000;
}

bool ZMDiagramViewPlace::AnchorPoint(ZMDiagramGrid& grid, QPointF& point) const
{
    if (!m_Anchor.valid)
        return false;
    const auto x = std::size_t(m_Anchor.cellX), y = std::size_t(m_Anchor.cellY);
    point = QPointF(grid.GetX(x) + m_Anchor.dxPermille * grid.GetWidthX(x) / 1000,
                    grid.GetY(y) + m_Anchor.dyPermille * grid.GetWidthY(y) / 1000);
    return true;
}
