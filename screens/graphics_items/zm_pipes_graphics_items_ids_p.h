#pragma once

// The type id of every pipe item and the item class that draws it. Both programs have their own
// item classes of these names (the editor's in zm_pipes_graphics_items.h, the runtime's in
// zm_pipes_graphics_items_rtm.h), so each registers its own from this one list: X(id, item class).

#define ZM_PIPES_GRAPHICS_ITEMS(X)                                                                 \
    X(700, ZMVerticalPipeGraphicsItem)                                                             \
    X(701, ZMHorizontalPipeGraphicsItem)                                                           \
    X(702, ZMCornerPipeGraphicsItem)
