#pragma once

// The type ids of the fire-alarm symbols and resource elements and the item classes that draw them.
// Both programs have their own item classes of these names (the editor's in
// zm_resources_graphics_items.h, the runtime's in zm_resources_graphics_items_rtm.h), so each
// registers its own from this one list: X(first id, last id, item class). Every item is made
// from the factory's arguments: the symbols take the picture and size of their type row, the
// resources the content the factory unpacked.

#define ZM_RESOURCES_GRAPHICS_ITEMS(X)                                                             \
    X(2500, 2516, ZMDetector1GraphicsItem)                                                         \
    X(2900, 2900, ZMImageFromFileGraphicsItem)                                                     \
    X(3000, 3000, ZMImageGraphicsItem)                                                             \
    X(3001, 3001, ZMSVGGraphicsItem)                                                               \
    X(3002, 3002, ZMVideoGraphicsItem)                                                             \
    X(3003, 3003, ZMResourcesTextGraphicsItem)

// The ids first to last of one row, for the registration.
#define ZM_RESOURCES_ID_RANGE(first, last)                                                         \
    [] {                                                                                           \
        std::vector<int> ids;                                                                      \
        for (int id = first; id <= last; ++id)                                                     \
            ids.push_back(id);                                                                     \
        return ids;                                                                                \
    }()

#define ZM_REGISTER_RESOURCES_GRAPHICS_ITEM(first, last, Item)                                     \
    const ZMScreenGraphicsItemRegistration kRegistration##Item(                                    \
        ZM_RESOURCES_ID_RANGE(first, last),                                                        \
        [](const ZMScreenGraphicsItemArgs& a) -> IZMScreenBaseGraphicsItemInterface* {             \
            return new Item(a);                                                                    \
        });
