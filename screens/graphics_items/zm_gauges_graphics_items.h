#pragma once

// The editor's item of the ring scale (1000): the drop-target item over its settings class,
// painting through the routine of zm_gauges_painting.h that the runtime's item calls too.
//
// Ownership, thread, errors: as the item bases (zm_screen_base_graphics_rect_item.h).

#include "screens/base/zm_screen_drops_graphics_rect_item.h"
#include "screens/graphics_items/zm_gauges_painting.h"
#include "screens/graphics_items_settings/zm_instrumentation_settings.h"

class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

class ZMRingScaleGraphicsItem
    : public ZMScreenDropsGraphicsRectItem<ZMInstrumentationSettings_RingScale>
{
public:
    ZMRingScaleGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenDropsGraphicsRectItem(nullptr, type, 200, 200, parent, QString())
    {
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};
