/*
 * Expands the shared id list once, tying each listed id to this program's item class.
 */
#include "screens/graphics_items/zm_devices_graphics_items.h"

#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/graphics_items/zm_graphics_item_registration_p.h"
#include "screens/graphics_items/zm_devices_graphics_items_ids_p.h"

namespace {

ZM_DEVICES_GRAPHICS_ITEMS(ZM_REGISTER_GRAPHICS_ITEM)

} // namespace
