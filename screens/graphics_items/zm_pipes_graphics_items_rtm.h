#pragma once

// The runtime's items of the pipes: vertical (700), horizontal (701) and corner pipe (702). Each
// is the clickable item over its settings class and paints through its routine of
// zm_pipes_painting.h (the editor's items call the same routines), one paint under the element's
// settings read lock; a hidden pipe draws nothing.
//
// Ownership, thread, errors: as the clickable item template.

#include "screens/graphics_items/zm_devices_graphics_items_rtm.h"
#include "screens/graphics_items/zm_pipes_painting.h"

#define ZM_RUNTIME_PIPE_ITEM(Name, Settings, Draw)                                                 \
    class Name : public ZMRuntimeRecordedGraphicsItem<Settings, &zm_pipes_paint::Draw>             \
    {                                                                                              \
    public:                                                                                        \
        using ZMRuntimeRecordedGraphicsItem::ZMRuntimeRecordedGraphicsItem;                        \
    }

ZM_RUNTIME_PIPE_ITEM(ZMVerticalPipeGraphicsItem, ZMPipesSettings_VerticalPipe, DrawVerticalPipe);
ZM_RUNTIME_PIPE_ITEM(ZMHorizontalPipeGraphicsItem, ZMPipesSettings_HorizontalPipe,
                     DrawHorizontalPipe);
ZM_RUNTIME_PIPE_ITEM(ZMCornerPipeGraphicsItem, ZMPipesSettings_CornerPipe, DrawCornerPipe);

#undef ZM_RUNTIME_PIPE_ITEM
