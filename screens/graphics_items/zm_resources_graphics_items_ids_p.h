#pragma once

// The item classes of the resource elements, made by dragging a library resource onto a screen.
// Both programs have their own item classes of these names (the editor's in
// zm_resources_graphics_items.h, the runtime's in zm_resources_graphics_items_rtm.h), so each
// registers its own from this one list: X(type id, item class). Every item is made from the
// factory's arguments, the resources from the content the factory unpacked; the fire-alarm
// symbols and the image from file, made the same way from the picture and size of their type
// row, are registered from their kind lists (screens/base/zm_screen_element_kinds.h).

#include "screens/base/zm_screen_element_kinds.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_screen_graphics_item_factory.h"

#define ZM_RESOURCES_GRAPHICS_ITEMS(X)                                                             \
    X(ZMScreenElementTypeIds::BitmapImage, ZMImageGraphicsItem)                                    \
    X(ZMScreenElementTypeIds::VectorImage, ZMSVGGraphicsItem)                                      \
    X(ZMScreenElementTypeIds::VideoClip, ZMVideoGraphicsItem)                                      \
    X(ZMScreenElementTypeIds::Text, ZMResourcesTextGraphicsItem)

// The creator of an item class made from the factory's arguments.
#define ZM_CONSTRUCT_FROM_ARGS(Item)                                                               \
    [](const ZMScreenGraphicsItemArgs& a) -> IZMScreenBaseGraphicsItemInterface* {                 \
        return new Item(a);                                                                        \
    }

#define ZM_REGISTER_RESOURCES_GRAPHICS_ITEM(id, Item)                                              \
    const ZMScreenGraphicsItemRegistration kRegistration##Item({id}, ZM_CONSTRUCT_FROM_ARGS(Item));

// One registration per line of a kind list whose items are made from the factory's arguments.
#define ZM_REGISTER_KIND_ITEM_FROM_ARGS(id, name, picture, Settings, Item, ...)                    \
    const ZMScreenGraphicsItemRegistration kItemOfKind##id({id}, ZM_CONSTRUCT_FROM_ARGS(Item));
