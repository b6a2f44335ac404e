#pragma once

// The runtime's items of the lines: vertical (100), horizontal (101) and diagonal (102) straight
// lines, and the broken line (103), broken line with a contour band (104), broken line with marks
// (105) and curved line (106). Each is the clickable item over its settings class and paints
// through the shared line painting (zm_lines_painting.h), one paint under the element's settings
// read lock. The point lines draw their stored points (per cent of the rectangle) stretched to the
// rectangle, without point editing; input is taken over the whole rectangle, not only on the drawn
// line.
//
// Ownership, thread, errors: as the clickable item template.

#include "screens/base/zm_screen_clickable_graphics_rect_item.h"
#include "screens/graphics_items/zm_lines_painting.h"
#include "screens/graphics_items_settings/zm_lines_settings.h"

#include <QPolygonF>

class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

template <class S>
class ZMRuntimeStraightLineGraphicsItem : public ZMScreenClickableGraphicsRectItem<S>
{
public:
    ZMRuntimeStraightLineGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenClickableGraphicsRectItem<S>(nullptr, type, parent)
    {
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const ZMItemPaintFrame frame{this->boundingRect(), this->getFlipVertically(),
                                     this->getFlipHorizontally()};
        this->paintSettings(
            [&](const S& s) { return zm_lines_paint::PaintStraightLine(painter, s, frame); });
    }
};

#define ZM_RUNTIME_STRAIGHT_LINE_ITEM(Name, Settings)                                              \
    class Name : public ZMRuntimeStraightLineGraphicsItem<Settings>                                \
    {                                                                                              \
    public:                                                                                        \
        using ZMRuntimeStraightLineGraphicsItem::ZMRuntimeStraightLineGraphicsItem;                \
    }

ZM_RUNTIME_STRAIGHT_LINE_ITEM(ZMVerticalLineGraphicsItem, ZMLinesSettings_VerticalLine);
ZM_RUNTIME_STRAIGHT_LINE_ITEM(ZMHorizontalLineGraphicsItem, ZMLinesSettings_HorizontallLine);
ZM_RUNTIME_STRAIGHT_LINE_ITEM(ZMDiagonalLineGraphicsItem, ZMLinesSettings_DiagonalLine);

#undef ZM_RUNTIME_STRAIGHT_LINE_ITEM

// A line through the stored points, drawn by Draw over the shown points.
template <class S, void (*Draw)(QPainter*, const S&, const QPolygonF&)>
class ZMRuntimePointLineGraphicsItem : public ZMScreenClickableGraphicsRectItem<S>
{
public:
    ZMRuntimePointLineGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenClickableGraphicsRectItem<S>(nullptr, type, parent)
    {
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    // The points in item coordinates as the last paint drew them (before mirroring).
    const QPolygonF& drawnPoints() const { return m_DrawnPoints; }

private:
    QPolygonF m_DrawnPoints;
};

#define ZM_RUNTIME_POINT_LINE_ITEM(Name, Settings, Draw)                                           \
    class Name : public ZMRuntimePointLineGraphicsItem<Settings, &zm_lines_paint::Draw>            \
    {                                                                                              \
    public:                                                                                        \
        using ZMRuntimePointLineGraphicsItem::ZMRuntimePointLineGraphicsItem;                      \
    }

ZM_RUNTIME_POINT_LINE_ITEM(ZMBrokenLineGraphicsItem, ZMLinesSettings_BrokenLine, DrawBrokenLine);
ZM_RUNTIME_POINT_LINE_ITEM(ZMBrokenLineWCGraphicsItem, ZMLinesSettings_BrokenLineWC,
                           DrawBrokenLineWC);
ZM_RUNTIME_POINT_LINE_ITEM(ZMBrokenLineWLGraphicsItem, ZMLinesSettings_BrokenLineWL,
                           DrawBrokenLineWL);
ZM_RUNTIME_POINT_LINE_ITEM(ZMCurvedLineGraphicsItem, ZMLinesSettings_CurvedLine, DrawCurvedLine);

#undef ZM_RUNTIME_POINT_LINE_ITEM
