/*
 * Registers the editor's gauge items by expanding their list with the registration macro.
 */
#include "screens/graphics_items/zm_gauges_graphics_items.h"

#include "screens/graphics_items/zm_buttons_and_gauges_graphics_items_ids_p.h"
#include "screens/graphics_items/zm_graphics_item_registration_p.h"

namespace {

ZM_GAUGES_GRAPHICS_ITEMS(ZM_REGISTER_GRAPHICS_ITEM)

} // namespace
