#pragma once

// The graphics items of the flat figures: rectangle (200), rounded rectangle (201), triangle
// (202), rhomb (203), panel (204), contour (205), ellipse (206) and container (207), polygon (208),
// closed curve (209) and arrow (210). Each is the drop-target item over its settings class; it
// paints through its element's routine of zm_flat_figures_painting.h, which the runtime's item
// of the same element calls too. Rotation is the base item's transformation and not part of the
// paint.
//
// An item keeps no copy of its settings: every paint reads them through the holder, and an item
// without a holder paints with its settings class's defaults.
//
// Ownership, thread, errors: as the item bases (zm_screen_base_graphics_rect_item.h).

#include "screens/base/zm_screen_drops_graphics_rect_item.h"
#include "screens/graphics_items/zm_flat_figures_painting.h"
#include "screens/graphics_items/zm_point_editable_graphics_item.h"
#include "screens/graphics_items_settings/zm_flat_figures_settings.h"

#include <QPainterPath>

class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

// The shared paint of the flat figures; one instance per settings class.
template <class S> class ZMFlatFigureGraphicsItem : public ZMScreenDropsGraphicsRectItem<S>
{
public:
    ZMFlatFigureGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenDropsGraphicsRectItem<S>(nullptr, type, parent)
    {
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    // The settings this paint reads: the holder's, or the class's defaults without a holder.
    const S& paintSettings();
    // The element's painting routine; the rectangle's by default.
    virtual double paintFigure(QPainter* painter, const S& settings, const ZMItemPaintFrame& frame);
};

#define ZM_FLAT_FIGURE_ITEM(Name, Settings)                                                        \
    class Name : public ZMFlatFigureGraphicsItem<Settings>                                         \
    {                                                                                              \
    public:                                                                                        \
        using ZMFlatFigureGraphicsItem<Settings>::ZMFlatFigureGraphicsItem;                        \
                                                                                                   \
    protected:                                                                                     \
        double paintFigure(QPainter* painter, const Settings& settings,                            \
                           const ZMItemPaintFrame& frame) override;                                \
    }

using ZMRectangleGraphicsItem = ZMFlatFigureGraphicsItem<ZMFlatFiguresSettings>;
ZM_FLAT_FIGURE_ITEM(ZMRoundedRectangleGraphicsItem, ZMFlatFiguresSettings_Radius);
ZM_FLAT_FIGURE_ITEM(ZMTriangleGraphicsItem, ZMFlatFiguresSettings);
ZM_FLAT_FIGURE_ITEM(ZMRhombGraphicsItem, ZMFlatFiguresSettings);
ZM_FLAT_FIGURE_ITEM(ZMEllipseGraphicsItem, ZMFlatFiguresSettings_Ellipse);
ZM_FLAT_FIGURE_ITEM(ZMContainerGraphicsItem, ZMFlatFiguresSettings_Container);

// The contour draws its outline only; the panel its bevelled plate.
ZM_FLAT_FIGURE_ITEM(ZMContourGraphicsItem, ZMFlatFiguresSettings_Contour);
ZM_FLAT_FIGURE_ITEM(ZMPanelGraphicsItem, ZMFlatFiguresSettings_Panel);

// Polygon (208) and closed curve (209): the points are edited on the canvas.
class ZMPolygonGraphicsItem : public ZMPointEditableGraphicsItem<ZMFlatFiguresSettings_Polygon>
{
public:
    ZMPolygonGraphicsItem(int type, QGraphicsItem* parent);

protected:
    void drawShape(QPainter* painter, const ZMFlatFiguresSettings_Polygon& s,
                   const QPolygonF& shown, const QRectF& r) override;
};

class ZMClosedCurveGraphicsItem
    : public ZMPointEditableGraphicsItem<ZMFlatFiguresSettings_ClosedLine>
{
public:
    ZMClosedCurveGraphicsItem(int type, QGraphicsItem* parent);
    // The smooth closed curve through the points, one cubic piece between each two neighbours.
    static QPainterPath CurvePath(const QPolygonF& points);

protected:
    void drawShape(QPainter* painter, const ZMFlatFiguresSettings_ClosedLine& s,
                   const QPolygonF& shown, const QRectF& r) override;
};

// Arrow (210): a block arrow pointing right, shaft over the left two thirds, head over the right.
class ZMArrowGraphicsItem : public ZMScreenDropsGraphicsRectItem<ZMFlatFiguresSettings_Arrow>
{
public:
    ZMArrowGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenDropsGraphicsRectItem(nullptr, type, parent)
    {
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    // The outline of the last paint turned by the item's rotation about its top-left corner.
    QPainterPath rotatePath();

private:
    QPainterPath m_arrowPath;
};

#undef ZM_FLAT_FIGURE_ITEM
