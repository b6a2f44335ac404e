/*
 * Paints the runtime's point lines: stored points are stretched to the rectangle, mirrored if
 * asked and passed to the drawing function fixed as a template argument.
 */
#include "screens/graphics_items/zm_lines_graphics_items_rtm.h"

#include "screens/graphics_items/zm_graphics_item_registration_p.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/graphics_items/zm_point_geometry.h"

#include <QPainter>

template <class S, void (*Draw)(QPainter*, const S&, const QPolygonF&)>
void ZMRuntimePointLineGraphicsItem<S, Draw>::paint(QPainter* painter,
                                                    const QStyleOptionGraphicsItem*, QWidget*)
{
    // The points stretch over the element's rectangle, as the editor draws them; the bounding
    // rectangle would reach half the outline's width beyond it and shift the line off the
    // editor's picture.
    const QRectF r = this->rect();
    // A vertical flip mirrors about the vertical axis, so it swaps left and right.
    const bool leftRight = this->getFlipVertically();
    const bool topBottom = this->getFlipHorizontally();
    this->paintSettings([&](const S& s) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        // A transparency of 30 gives 0.7. A hidden line is still drawn, at opacity 0, so
        // drawnPoints stays current.
        const double opacity = s.Visibility() ? (100.0 - s.Transparency()) / 100.0 : 0.0;
        painter->setOpacity(opacity);
        // Kept before mirroring, as drawnPoints promises; only the copy passed to Draw is
        // mirrored.
        m_DrawnPoints = zm_point_editing::ToDrawn(s.m_Polygon, r);
        Draw(painter, s, zm_point_editing::Mirrored(m_DrawnPoints, r, leftRight, topBottom));
        painter->restore();
        return opacity;
    });
}

// Each pair of settings class and drawing function used by the header's classes needs its
// instantiation here, because paint is defined only in this file.
template class ZMRuntimePointLineGraphicsItem<ZMLinesSettings_BrokenLine,
                                              &zm_lines_paint::DrawBrokenLine>;
template class ZMRuntimePointLineGraphicsItem<ZMLinesSettings_BrokenLineWC,
                                              &zm_lines_paint::DrawBrokenLineWC>;
template class ZMRuntimePointLineGraphicsItem<ZMLinesSettings_BrokenLineWL,
                                              &zm_lines_paint::DrawBrokenLineWL>;
template class ZMRuntimePointLineGraphicsItem<ZMLinesSettings_CurvedLine,
                                              &zm_lines_paint::DrawCurvedLine>;

namespace {

ZM_LINE_KINDS(ZM_REGISTER_KIND_ITEM)

} // namespace
