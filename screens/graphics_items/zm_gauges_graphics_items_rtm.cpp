/*
 * Registers the runtime's gauge items through the gauge kinds macro.
 */
#include "screens/graphics_items/zm_gauges_graphics_items_rtm.h"

#include "screens/graphics_items/zm_graphics_item_registration_p.h"

namespace {

ZM_GAUGE_KINDS(ZM_REGISTER_KIND_ITEM)

} // namespace
