#pragma once

// The runtime's item of the ring scale (1000): the clickable item over its settings class,
// painting through the routine of zm_gauges_painting.h (the editor's item calls it too) under the
// element's settings read lock, so the ring follows its linked current value cycle by cycle.
//
// Ownership, thread, errors: as the clickable item template.

#include "screens/base/zm_screen_clickable_graphics_rect_item.h"
#include "screens/graphics_items/zm_gauges_painting.h"
#include "screens/graphics_items_settings/zm_instrumentation_settings.h"

class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

class ZMRingScaleGraphicsItem
    : public ZMScreenClickableGraphicsRectItem<ZMInstrumentationSettings_RingScale>
{
public:
    ZMRingScaleGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenClickableGraphicsRectItem(nullptr, type, 200, 200, parent, QString())
    {
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const ZMItemPaintFrame frame{boundingRect(), false, false};
        paintSettings([&](const ZMInstrumentationSettings_RingScale& s) {
            return zm_gauges_paint::PaintRingScale(painter, s, frame);
        });
    }
};
