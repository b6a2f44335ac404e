#pragma once

// The runtime's items of the ring scale (1000), the analog gauge (1001) and the
// linear gauge (1002): the clickable item
// over the settings class, painting through the element's routine of zm_gauges_painting.h (the
// editor's item calls it too) under the element's settings read lock, so the gauge follows its
// linked current value cycle by cycle.
//
// Ownership, thread, errors: as the clickable item template.

#include "screens/base/zm_screen_clickable_graphics_rect_item.h"
#include "screens/graphics_items/zm_gauges_painting.h"
#include "screens/graphics_items_settings/zm_instrumentation_settings.h"

class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

template <class S, double (*Routine)(QPainter*, const S&, const ZMItemPaintFrame&)>
class ZMRuntimeGaugeGraphicsItem : public ZMScreenClickableGraphicsRectItem<S>
{
public:
    ZMRuntimeGaugeGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenClickableGraphicsRectItem<S>(nullptr, type, parent)
    {
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const ZMItemPaintFrame frame{this->boundingRect()};
        this->paintSettings([&](const S& s) { return Routine(painter, s, frame); });
    }
};

class ZMRingScaleGraphicsItem
    : public ZMRuntimeGaugeGraphicsItem<ZMInstrumentationSettings_RingScale,
                                        &zm_gauges_paint::PaintRingScale>
{
public:
    using ZMRuntimeGaugeGraphicsItem::ZMRuntimeGaugeGraphicsItem;
};

class ZMAnalogGaugeGraphicsItem
    : public ZMRuntimeGaugeGraphicsItem<ZMInstrumentationSettings_AnalogGauge,
                                        &zm_gauges_paint::PaintAnalogGauge>
{
public:
    using ZMRuntimeGaugeGraphicsItem::ZMRuntimeGaugeGraphicsItem;
};

class ZMLinearAnalogGaugeGraphicsItem
    : public ZMRuntimeGaugeGraphicsItem<ZMInstrumentationSettings_LinearAnalogGauge,
                                        &zm_gauges_paint::PaintLinearAnalogGauge>
{
public:
    using ZMRuntimeGaugeGraphicsItem::ZMRuntimeGaugeGraphicsItem;
};
