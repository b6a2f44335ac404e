/*
 * Connects the line items to the shared drawing functions of zm_lines_paint, which the runtime
 * items use as well. Straight lines hand over their whole paint, while the point lines give their
 * base class default points and override drawShape, which receives the points ready to stroke.
 */
#include "screens/graphics_items/zm_lines_graphics_items.h"

#include "screens/graphics_items/zm_graphics_item_registration_p.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/graphics_items/zm_lines_painting.h"

#include <QPainter>
#include <QPainterPath>

template <class S>
void ZMStraightLineGraphicsItem<S>::paint(QPainter* painter, const QStyleOptionGraphicsItem*,
                                          QWidget*)
{
    // One default object per settings class stands in while the item holds no settings.
    static const S defaults;
    const S* held = this->getSettings();
    this->m_opacity = zm_lines_paint::PaintStraightLine(
        painter, held ? *held : defaults,
        {this->boundingRect(), this->getFlipVertically(), this->getFlipHorizontally()});
}

// The template's paint is defined only in this file, so a straight line over another settings
// class needs its own instantiation here to link.
template class ZMStraightLineGraphicsItem<ZMLinesSettings_VerticalLine>;
template class ZMStraightLineGraphicsItem<ZMLinesSettings_HorizontallLine>;
template class ZMStraightLineGraphicsItem<ZMLinesSettings_DiagonalLine>;

namespace {
const QPolygonF kBrokenDefaults({QPointF(0, 0), QPointF(100, 0), QPointF(100, 100)});
const QPolygonF kCurveDefaults({QPointF(0, 0), QPointF(90, 10), QPointF(100, 100)});
} // namespace

ZMBrokenLineGraphicsItem::ZMBrokenLineGraphicsItem(int type, QGraphicsItem* parent)
    : ZMPointEditableGraphicsItem(type, parent, kBrokenDefaults, 2)
{
}

// The drawing function sets pen and brush without restoring them and leaves opacity and
// antialiasing as it finds them.
void ZMBrokenLineGraphicsItem::drawShape(QPainter* painter, const ZMLinesSettings_BrokenLine& s,
                                         const QPolygonF& shown, const QRectF&)
{
    zm_lines_paint::DrawBrokenLine(painter, s, shown);
}

ZMBrokenLineWCGraphicsItem::ZMBrokenLineWCGraphicsItem(int type, QGraphicsItem* parent)
    : ZMPointEditableGraphicsItem(type, parent, kBrokenDefaults, 2)
{
}

// A solid band is stroked first and the line over it: thickness 4 with a border of 2 gives a band
// 4 + 2 * 2 = 8 wide.
void ZMBrokenLineWCGraphicsItem::drawShape(QPainter* painter, const ZMLinesSettings_BrokenLineWC& s,
                                           const QPolygonF& shown, const QRectF&)
{
    zm_lines_paint::DrawBrokenLineWC(painter, s, shown);
}

ZMBrokenLineWLGraphicsItem::ZMBrokenLineWLGraphicsItem(int type, QGraphicsItem* parent)
    : ZMPointEditableGraphicsItem(type, parent, kBrokenDefaults, 2)
{
}

QPainterPath ZMBrokenLineWLGraphicsItem::GetLabelsPath(const QPointF& c, int style, double r)
{
    return zm_lines_paint::LabelsPath(c, style, r);
}

// Passes no area or mark limit, so the defaults apply; painting passes the visible area instead.
QPolygonF ZMBrokenLineWLGraphicsItem::LabelCentres(const QPolygonF& points, double spacing)
{
    return zm_lines_paint::LabelCentres(points, spacing);
}

void ZMBrokenLineWLGraphicsItem::drawShape(QPainter* painter, const ZMLinesSettings_BrokenLineWL& s,
                                           const QPolygonF& shown, const QRectF&)
{
    zm_lines_paint::DrawBrokenLineWL(painter, s, shown);
}

ZMCurvedLineGraphicsItem::ZMCurvedLineGraphicsItem(int type, QGraphicsItem* parent)
    : ZMPointEditableGraphicsItem(type, parent, kCurveDefaults, 3)
{
}

// Quadratic pieces at both ends and cubic ones between; fewer than three points give a plain
// polyline.
QPainterPath ZMCurvedLineGraphicsItem::CurvePath(const QPolygonF& p)
{
    return zm_lines_paint::CurvedLinePath(p);
}

void ZMCurvedLineGraphicsItem::drawShape(QPainter* painter, const ZMLinesSettings_CurvedLine& s,
                                         const QPolygonF& shown, const QRectF&)
{
    zm_lines_paint::DrawCurvedLine(painter, s, shown);
}

namespace {

ZM_LINE_KINDS(ZM_REGISTER_KIND_ITEM)

} // namespace
