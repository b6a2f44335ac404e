#include "screens/graphics_items/zm_gauges_graphics_items_rtm.h"

#include "screens/base/zm_screen_graphics_item_factory.h"

namespace {

const ZMScreenGraphicsItemRegistration kRingScale(
    {1000}, ZMScreenGraphicsItemFactory::ConstructFromId<ZMRingScaleGraphicsItem>());

} // namespace
