#pragma once

// One registration with the graphics item factory per entry of a family's X-macro id list:
// X(id, item class, ...), the further columns (settings class, routine) left to the list's other
// users. Used at namespace scope in the .cpp of each program's items, after the item classes.

#include "screens/base/zm_screen_graphics_item_factory.h"

#define ZM_REGISTER_GRAPHICS_ITEM(id, Item, ...)                                                   \
    const ZMScreenGraphicsItemRegistration kRegistration##Item(                                    \
        {id}, ZMScreenGraphicsItemFactory::ConstructFromId<Item>());
