/*
 * Expands the same kind list that declares the item classes, registering each.
 */
#include "screens/graphics_items/zm_electrical_graphics_items.h"

#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/graphics_items/zm_graphics_item_registration_p.h"

namespace {

ZM_ELECTRICAL_KINDS(ZM_REGISTER_KIND_ITEM)

} // namespace
