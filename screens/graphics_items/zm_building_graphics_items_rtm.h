#pragma once

// The runtime's items of the building elements (1501 to 1518): wall, L, X and T connectors,
// rectangular room, windows 1 and 2, doors 1 to 6, stairs 1 to 4 and corners. Each is the
// clickable item over its settings class and paints through its routine of
// zm_building_painting.h (the editor's items call the same routines), one paint under the
// element's settings read lock; a hidden item draws nothing.
//
// Ownership, thread, errors: as the clickable item template.

#include "screens/base/zm_screen_clickable_graphics_rect_item.h"
#include "screens/graphics_items/zm_building_painting.h"

class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

template <class S, void (*Draw)(QPainter*, const S&, const ZMItemPaintFrame&)>
class ZMRuntimeBuildingGraphicsItem : public ZMScreenClickableGraphicsRectItem<S>
{
public:
    ZMRuntimeBuildingGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenClickableGraphicsRectItem<S>(nullptr, type, parent)
    {
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const ZMItemPaintFrame frame{this->boundingRect(), this->getFlipVertically(),
                                     this->getFlipHorizontally()};
        this->paintSettings(
            [&](const S& s) { return zm_building_paint::Paint<S, Draw>(painter, s, frame, 0.0); });
    }
};

#define ZM_RUNTIME_BUILDING_ITEM(Name, Settings, Draw)                                             \
    class Name : public ZMRuntimeBuildingGraphicsItem<Settings, &zm_building_paint::Draw>          \
    {                                                                                              \
    public:                                                                                        \
        using ZMRuntimeBuildingGraphicsItem::ZMRuntimeBuildingGraphicsItem;                        \
    }

ZM_RUNTIME_BUILDING_ITEM(ZMWallGraphicsItem, ZMBuildingElementsSettings_Wall, DrawWall);
ZM_RUNTIME_BUILDING_ITEM(ZMLConnectorGraphicsItem, ZMBuildingElementsSettings_RectangularRoom,
                         DrawLConnector);
ZM_RUNTIME_BUILDING_ITEM(ZMXConnectorGraphicsItem, ZMBuildingElementsSettings_RectangularRoom,
                         DrawXConnector);
ZM_RUNTIME_BUILDING_ITEM(ZMTConnectorGraphicsItem, ZMBuildingElementsSettings_RectangularRoom,
                         DrawTConnector);
ZM_RUNTIME_BUILDING_ITEM(ZMRectangularRoomGraphicsItem, ZMBuildingElementsSettings_RectangularRoom,
                         DrawRectangularRoom);
ZM_RUNTIME_BUILDING_ITEM(ZMWindow1GraphicsItem, ZMBuildingElementsSettings_Window_1, DrawWindow1);
ZM_RUNTIME_BUILDING_ITEM(ZMWindow2GraphicsItem, ZMBuildingElementsSettings_Window_2, DrawWindow2);
ZM_RUNTIME_BUILDING_ITEM(ZMCornersGraphicsItem, ZMBuildingElementsSettings_RectangularRoom,
                         DrawCorners);
ZM_RUNTIME_BUILDING_ITEM(ZMDoor1GraphicsItem, ZMBuildingElementsSettings_Door_3, DrawDoor1);
ZM_RUNTIME_BUILDING_ITEM(ZMDoor2GraphicsItem, ZMBuildingElementsSettings_Door_3, DrawDoor2);
ZM_RUNTIME_BUILDING_ITEM(ZMDoor3GraphicsItem, ZMBuildingElementsSettings_Door_3, DrawDoor3);
ZM_RUNTIME_BUILDING_ITEM(ZMDoor4GraphicsItem, ZMBuildingElementsSettings_Door_6, DrawDoor4);
ZM_RUNTIME_BUILDING_ITEM(ZMDoor5GraphicsItem, ZMBuildingElementsSettings_Door_6, DrawDoor5);
ZM_RUNTIME_BUILDING_ITEM(ZMDoor6GraphicsItem, ZMBuildingElementsSettings_Door_6, DrawDoor6);
ZM_RUNTIME_BUILDING_ITEM(ZMStairs1GraphicsItem, ZMBuildingElementsSettings_Stairs_3, DrawStairs1);
ZM_RUNTIME_BUILDING_ITEM(ZMStairs2GraphicsItem, ZMBuildingElementsSettings_Stairs_3, DrawStairs2);
ZM_RUNTIME_BUILDING_ITEM(ZMStairs3GraphicsItem, ZMBuildingElementsSettings_Stairs_3, DrawStairs3);
ZM_RUNTIME_BUILDING_ITEM(ZMStairs4GraphicsItem, ZMBuildingElementsSettings_Stairs_4, DrawStairs4);

#undef ZM_RUNTIME_BUILDING_ITEM
