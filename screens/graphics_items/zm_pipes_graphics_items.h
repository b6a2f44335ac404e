#pragma once

// The editor's items of the pipes: vertical (700), horizontal (701) and corner pipe (702). Each
// is the drop-target item over its settings class, recorded and composed as a whole through its
// routine of zm_pipes_painting.h, which the runtime's item of the same element calls too; a
// hidden or fully transparent pipe stays faintly visible (1 %) here.
//
// Ownership, thread, errors: as the item bases (zm_screen_base_graphics_rect_item.h).

#include "screens/graphics_items/zm_devices_graphics_items.h"
#include "screens/graphics_items/zm_pipes_painting.h"

#define ZM_PIPE_ITEM(Name, Settings, Draw)                                                         \
    class Name : public ZMRecordedGraphicsItem<Settings, &zm_pipes_paint::Draw>                    \
    {                                                                                              \
    public:                                                                                        \
        using ZMRecordedGraphicsItem::ZMRecordedGraphicsItem;                                      \
    }

ZM_PIPE_ITEM(ZMVerticalPipeGraphicsItem, ZMPipesSettings_VerticalPipe, DrawVerticalPipe);
ZM_PIPE_ITEM(ZMHorizontalPipeGraphicsItem, ZMPipesSettings_HorizontalPipe, DrawHorizontalPipe);
ZM_PIPE_ITEM(ZMCornerPipeGraphicsItem, ZMPipesSettings_CornerPipe, DrawCornerPipe);

#undef ZM_PIPE_ITEM
