#include "screens/graphics_items/zm_gauges_graphics_items_rtm.h"

#include "screens/base/zm_screen_graphics_item_factory.h"

namespace {

using Factory = ZMScreenGraphicsItemFactory;
const ZMScreenGraphicsItemRegistration
    kRingScale({1000}, Factory::ConstructFromId<ZMRingScaleGraphicsItem>());
const ZMScreenGraphicsItemRegistration
    kAnalogGauge({1001}, Factory::ConstructFromId<ZMAnalogGaugeGraphicsItem>());
const ZMScreenGraphicsItemRegistration
    kLinearGauge({1002}, Factory::ConstructFromId<ZMLinearAnalogGaugeGraphicsItem>());

} // namespace
