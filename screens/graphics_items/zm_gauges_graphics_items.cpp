#include "screens/graphics_items/zm_gauges_graphics_items.h"

#include "screens/base/zm_screen_graphics_item_factory.h"

#include <QPainter>

void ZMRingScaleGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    static const ZMInstrumentationSettings_RingScale defaults;
    const ZMInstrumentationSettings_RingScale* held = getSettings();
    m_opacity = zm_gauges_paint::PaintRingScale(painter, held ? *held : defaults,
                                                {boundingRect(), false, false});
}

namespace {

const ZMScreenGraphicsItemRegistration kRingScale(
    {1000}, ZMScreenGraphicsItemFactory::ConstructFromId<ZMRingScaleGraphicsItem>());

} // namespace
