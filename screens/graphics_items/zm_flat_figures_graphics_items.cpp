/*
 * Paints the flat figures on the editor's canvas and registers their item classes. A paint takes
 * the settings from the holder or from shared defaults, packs the bounding rectangle and the two
 * flips into a frame, and hands both to the routine chosen by the virtual paintFigure; the opacity
 * that comes back is kept in m_opacity. The polygon and the closed curve supply only drawShape to
 * their point-editing base. The arrow has a paint of its own because it also keeps the drawn
 * outline for rotatePath.
 */
#include "screens/graphics_items/zm_flat_figures_graphics_items.h"

#include "screens/graphics_items/zm_graphics_item_registration_p.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_screen_graphics_item_factory.h"

#include <QPainter>
#include <QPainterPath>

#include <type_traits>

namespace {

using namespace zm_flat_figures_paint;

ZMItemPaintFrame FrameOf(ZMScreenBaseGraphicsRectItem* item)
{
    return {item->boundingRect(), item->getFlipVertically(), item->getFlipHorizontally()};
}

} // namespace

// With a holder the reference points at the holder's own settings object, so it is meant for the
// paint at hand and not for storing. The defaults are one static per settings class S, shared by
// the items of that class.
template <class S> const S& ZMFlatFigureGraphicsItem<S>::paintSettings()
{
    if (S* settings = this->getSettings())
        return *settings;
    // Built once: a default settings object costs a link GUID per field.
    static const S defaults;
    return defaults;
}

template <class S>
double ZMFlatFigureGraphicsItem<S>::paintFigure(QPainter* painter, const S& settings,
                                                const ZMItemPaintFrame& frame)
{
    // Decided at compile time, so the call to PaintRectangle is compiled for the plain settings
    // class alone. Triangle and rhomb use that class too and replace the rectangle by overriding
    // this method.
    if constexpr (std::is_same_v<S, ZMFlatFiguresSettings>)
        return PaintRectangle(painter, settings, frame);
    else
        return 1.0; // every other settings class has an item of its own
}

template <class S>
void ZMFlatFigureGraphicsItem<S>::paint(QPainter* painter, const QStyleOptionGraphicsItem*,
                                        QWidget*)
{
    this->m_opacity = paintFigure(painter, paintSettings(), FrameOf(this));
}

// Defines the override that ZM_FLAT_FIGURE_ITEM declares in the header. The settings class named
// here must be the one named there, or the definition matches no declaration.
#define ZM_FLAT_FIGURE_PAINT(Name, Settings, Routine)                                              \
    double Name::paintFigure(QPainter* painter, const Settings& settings,                          \
                             const ZMItemPaintFrame& frame)                                        \
    {                                                                                              \
        return Routine(painter, settings, frame);                                                  \
    }

ZM_FLAT_FIGURE_PAINT(ZMRoundedRectangleGraphicsItem, ZMFlatFiguresSettings_Radius,
                     PaintRoundedRectangle)
ZM_FLAT_FIGURE_PAINT(ZMTriangleGraphicsItem, ZMFlatFiguresSettings, PaintTriangle)
ZM_FLAT_FIGURE_PAINT(ZMRhombGraphicsItem, ZMFlatFiguresSettings, PaintRhomb)
ZM_FLAT_FIGURE_PAINT(ZMEllipseGraphicsItem, ZMFlatFiguresSettings_Ellipse, PaintEllipse)
ZM_FLAT_FIGURE_PAINT(ZMContainerGraphicsItem, ZMFlatFiguresSettings_Container, PaintContainer)
ZM_FLAT_FIGURE_PAINT(ZMContourGraphicsItem, ZMFlatFiguresSettings_Contour, PaintContour)
ZM_FLAT_FIGURE_PAINT(ZMPanelGraphicsItem, ZMFlatFiguresSettings_Panel, PaintPanel)

#undef ZM_FLAT_FIGURE_PAINT

ZMPolygonGraphicsItem::ZMPolygonGraphicsItem(int type, QGraphicsItem* parent)
    : ZMPointEditableGraphicsItem(type, parent,
                                  QPolygonF({QPointF(0, 0), QPointF(100, 0), QPointF(100, 100)}), 3)
{
    ReplaceOnlyAnEmptyList();
}

void ZMPolygonGraphicsItem::drawShape(QPainter* painter, const ZMFlatFiguresSettings_Polygon& s,
                                      const QPolygonF& shown, const QRectF& r)
{
    // DrawPolygon expects the left-to-right mirror first and the top-to-bottom one second. The
    // vertical flip is therefore the left-to-right mirror, about a vertical axis; swapping the two
    // would mirror the figure the wrong way.
    DrawPolygon(painter, s, shown, r, getFlipVertically(), getFlipHorizontally());
}

ZMClosedCurveGraphicsItem::ZMClosedCurveGraphicsItem(int type, QGraphicsItem* parent)
    : ZMPointEditableGraphicsItem(type, parent,
                                  QPolygonF({QPointF(0, 0), QPointF(90, 10), QPointF(100, 100)}), 3)
{
}

QPainterPath ZMClosedCurveGraphicsItem::CurvePath(const QPolygonF& p)
{
    return ClosedCurvePath(p);
}

void ZMClosedCurveGraphicsItem::drawShape(QPainter* painter,
                                          const ZMFlatFiguresSettings_ClosedLine& s,
                                          const QPolygonF& shown, const QRectF& r)
{
    DrawClosedCurve(painter, s, shown, r, getFlipVertically(), getFlipHorizontally());
}

void ZMArrowGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // PaintArrow has a fourth argument for the outline, which paintFigure has no place for, hence
    // this separate paint with its own fallback to defaults.
    static const ZMFlatFiguresSettings_Arrow defaults;
    const ZMFlatFiguresSettings_Arrow* held = getSettings();
    m_opacity = PaintArrow(painter, held ? *held : defaults, FrameOf(this), &m_arrowPath);
}

QPainterPath ZMArrowGraphicsItem::rotatePath()
{
    const QPointF corner = rect().topLeft();
    // QTransform applies the last call first: the corner goes to the origin, the path turns, the
    // corner goes back. With the corner at (10, 20) and an angle of 90, the point (30, 20) becomes
    // (20, 0), then (0, 20), then (10, 40).
    return QTransform()
        .translate(corner.x(), corner.y())
        .rotate(getAngle())
        .translate(-corner.x(), -corner.y())
        .map(m_arrowPath);
}

// The template's members are defined in this file, so they are instantiated here for each settings
// class its items use. Triangle and rhomb share the first line with the rectangle.
template class ZMFlatFigureGraphicsItem<ZMFlatFiguresSettings>;
template class ZMFlatFigureGraphicsItem<ZMFlatFiguresSettings_Radius>;
template class ZMFlatFigureGraphicsItem<ZMFlatFiguresSettings_Panel>;
template class ZMFlatFigureGraphicsItem<ZMFlatFiguresSettings_Contour>;
template class ZMFlatFigureGraphicsItem<ZMFlatFiguresSettings_Ellipse>;
template class ZMFlatFigureGraphicsItem<ZMFlatFiguresSettings_Container>;

namespace {

ZM_FLAT_FIGURE_KINDS(ZM_REGISTER_KIND_ITEM)

} // namespace
