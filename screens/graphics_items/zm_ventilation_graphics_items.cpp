/*
 * Registers the runtime-independent editor items by expanding the ventilation kinds list through
 * the registration macro.
 */
#include "screens/graphics_items/zm_ventilation_graphics_items.h"

#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/graphics_items/zm_graphics_item_registration_p.h"

namespace {

ZM_VENTILATION_KINDS(ZM_REGISTER_KIND_ITEM)

} // namespace
