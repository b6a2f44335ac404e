#pragma once

// The runtime's items of the flat figures: rectangle (200), rounded rectangle (201), triangle
// (202), rhomb (203), panel (204), contour (205), ellipse (206), container (207), polygon (208),
// closed curve (209) and arrow (210). Each is the clickable item over its settings class and
// paints through its element's routine of zm_flat_figures_painting.h (the editor's items call
// the same routines), one paint under the element's settings read lock. The polygon and the
// closed curve draw their stored points stretched to the rectangle, without point editing. The
// polygon and the arrow take presses, releases, double clicks and the pointer's coming and going
// only inside the outline they last drew: outside it the event goes on to the item beneath and
// none of the figure's actions run.
//
// Ownership, thread, errors: as the clickable item template.

#include "screens/base/zm_screen_clickable_graphics_rect_item.h"
#include "screens/graphics_items/zm_flat_figures_painting.h"
#include "screens/graphics_items_settings/zm_flat_figures_settings.h"

#include <QPainterPath>
#include <QPolygonF>

class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

// A figure painted by one routine over its settings.
template <class S, double (*Routine)(QPainter*, const S&, const ZMItemPaintFrame&)>
class ZMRuntimeFigureGraphicsItem : public ZMScreenClickableGraphicsRectItem<S>
{
public:
    ZMRuntimeFigureGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenClickableGraphicsRectItem<S>(nullptr, type, parent)
    {
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const ZMItemPaintFrame frame{this->boundingRect(), this->getFlipVertically(),
                                     this->getFlipHorizontally()};
        this->paintSettings([&](const S& s) { return Routine(painter, s, frame); });
    }
};

#define ZM_RUNTIME_FIGURE_ITEM(Name, Settings, Routine)                                            \
    class Name : public ZMRuntimeFigureGraphicsItem<Settings, &zm_flat_figures_paint::Routine>     \
    {                                                                                              \
    public:                                                                                        \
        using ZMRuntimeFigureGraphicsItem::ZMRuntimeFigureGraphicsItem;                            \
    }

ZM_RUNTIME_FIGURE_ITEM(ZMRectangleGraphicsItem, ZMFlatFiguresSettings, PaintRectangle);
ZM_RUNTIME_FIGURE_ITEM(ZMRoundedRectangleGraphicsItem, ZMFlatFiguresSettings_Radius,
                       PaintRoundedRectangle);
ZM_RUNTIME_FIGURE_ITEM(ZMTriangleGraphicsItem, ZMFlatFiguresSettings, PaintTriangle);
ZM_RUNTIME_FIGURE_ITEM(ZMRhombGraphicsItem, ZMFlatFiguresSettings, PaintRhomb);
ZM_RUNTIME_FIGURE_ITEM(ZMPanelGraphicsItem, ZMFlatFiguresSettings_Panel, PaintPanel);
ZM_RUNTIME_FIGURE_ITEM(ZMContourGraphicsItem, ZMFlatFiguresSettings_Contour, PaintContour);
ZM_RUNTIME_FIGURE_ITEM(ZMEllipseGraphicsItem, ZMFlatFiguresSettings_Ellipse, PaintEllipse);
ZM_RUNTIME_FIGURE_ITEM(ZMContainerGraphicsItem, ZMFlatFiguresSettings_Container, PaintContainer);

#undef ZM_RUNTIME_FIGURE_ITEM

// A figure that acts only inside its outline: presses, releases and double clicks outside it,
// or while the figure is not seen, are ignored (the scene offers them to the item beneath), and
// "Mouse Enter" and "Mouse Leave" come as the pointer crosses the outline.
template <class S> class ZMOutlinedGraphicsItem : public ZMScreenClickableGraphicsRectItem<S>
{
public:
    ZMOutlinedGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenClickableGraphicsRectItem<S>(nullptr, type, parent)
    {
    }

protected:
    // Whether a point, given in the item's and in the scene's coordinates, lies inside the
    // outline last drawn; false before the first paint.
    virtual bool inside(const QPointF& itemPos, const QPointF& scenePos) = 0;

    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    template <class Event> bool onOutline(Event* event);
    // False (the event ignored) outside the outline or while invisible.
    template <class Event> bool hit(Event* event);
    void hoverOver(QGraphicsSceneHoverEvent* event, bool over);

    bool m_bPointerOver = false;
};

class ZMPolygonGraphicsItem : public ZMOutlinedGraphicsItem<ZMFlatFiguresSettings_Polygon>
{
public:
    ZMPolygonGraphicsItem(int type, QGraphicsItem* parent);
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    bool inside(const QPointF& itemPos, const QPointF& scenePos) override;

private:
    QPolygonF m_drawPolygon;
    QPainterPath m_outlinePath;
};

class ZMClosedCurveGraphicsItem
    : public ZMScreenClickableGraphicsRectItem<ZMFlatFiguresSettings_ClosedLine>
{
public:
    ZMClosedCurveGraphicsItem(int type, QGraphicsItem* parent);
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QPolygonF m_drawPolyline;
};

// The arrow hit-tests presses, releases and double clicks against its outline, and the pointer
// is over it ("Mouse Enter", then "Mouse Leave") only while inside the outline.
class ZMArrowGraphicsItem : public ZMOutlinedGraphicsItem<ZMFlatFiguresSettings_Arrow>
{
public:
    ZMArrowGraphicsItem(int type, QGraphicsItem* parent);
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    // The outline of the last paint turned by the item's angle (and the turn a running rotation
    // lays over it) about its rectangle's top-left corner: where the arrow lies on the screen.
    // Empty before the first paint.
    QPainterPath rotatePath();

protected:
    bool inside(const QPointF& itemPos, const QPointF& scenePos) override;

private:
    QPainterPath m_arrowPath;
};
