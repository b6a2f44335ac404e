#pragma once

// One registration with the graphics item factory per line of a family's kind list
// (screens/base/zm_screen_element_kinds.h): X(id, palette name, picture, settings class, item
// class, ...), the item class being the one of the program that compiles the registration. Used at
// namespace scope in the .cpp of each program's items, after the item classes.

#include "screens/base/zm_screen_element_kinds.h"
#include "screens/base/zm_screen_graphics_item_factory.h"

#define ZM_REGISTER_KIND_ITEM(id, name, picture, Settings, Item, ...)                              \
    const ZMScreenGraphicsItemRegistration kItemOfKind##id(                                        \
        {id}, ZMScreenGraphicsItemFactory::ConstructFromId<Item>());

// The same for the fire-alarm library's kinds, registered with the library flag.
#define ZM_REGISTER_LIBRARY_KIND_ITEM(id, name, picture, Settings, Item, ...)                      \
    const ZMScreenGraphicsItemRegistration kLibraryItemOfKind##id(                                 \
        {id}, ZMScreenGraphicsItemFactory::ConstructLibraryItem<Item>(), true);
