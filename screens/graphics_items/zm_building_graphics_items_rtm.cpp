/*
 * Expands the list of building kinds once, with file-local names, to register the runtime's items.
 */
#include "screens/graphics_items/zm_building_graphics_items_rtm.h"

#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/graphics_items/zm_graphics_item_registration_p.h"

namespace {

ZM_BUILDING_KINDS(ZM_REGISTER_KIND_ITEM)

} // namespace
