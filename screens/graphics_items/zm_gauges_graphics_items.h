#pragma once

// The editor's items of the ring scale (1000), the analog gauge (1001) and the
// linear gauge (1002): the drop-target item
// over the settings class, painting through the element's routine of zm_gauges_painting.h that
// the runtime's item calls too.
//
// Ownership, thread, errors: as the item bases (zm_screen_base_graphics_rect_item.h).

#include "screens/base/zm_screen_drops_graphics_rect_item.h"
#include "screens/graphics_items/zm_gauges_painting.h"
#include "screens/graphics_items_settings/zm_instrumentation_settings.h"

class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

template <class S, double (*Routine)(QPainter*, const S&, const ZMItemPaintFrame&)>
class ZMEditorGaugeGraphicsItem : public ZMScreenDropsGraphicsRectItem<S>
{
public:
    ZMEditorGaugeGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenDropsGraphicsRectItem<S>(nullptr, type, parent)
    {
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        // Built once: a default settings object costs a link GUID per field.
        static const S defaults;
        const S* held = this->getSettings();
        this->m_opacity = Routine(painter, held ? *held : defaults, {this->boundingRect()});
    }
};

class ZMRingScaleGraphicsItem
    : public ZMEditorGaugeGraphicsItem<ZMInstrumentationSettings_RingScale,
                                       &zm_gauges_paint::PaintRingScale>
{
public:
    using ZMEditorGaugeGraphicsItem::ZMEditorGaugeGraphicsItem;
};

class ZMAnalogGaugeGraphicsItem
    : public ZMEditorGaugeGraphicsItem<ZMInstrumentationSettings_AnalogGauge,
                                       &zm_gauges_paint::PaintAnalogGauge>
{
public:
    using ZMEditorGaugeGraphicsItem::ZMEditorGaugeGraphicsItem;
};

class ZMLinearAnalogGaugeGraphicsItem
    : public ZMEditorGaugeGraphicsItem<ZMInstrumentationSettings_LinearAnalogGauge,
                                       &zm_gauges_paint::PaintLinearAnalogGauge>
{
public:
    using ZMEditorGaugeGraphicsItem::ZMEditorGaugeGraphicsItem;
};
