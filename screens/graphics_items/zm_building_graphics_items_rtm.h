#pragma once

// The runtime's items of the building elements drawn so far: wall (1501), doors 1 to 6 (1508 to
// 1513) and stairs 4 (1517). Each is the clickable item over its settings class and paints
// through its routine of zm_building_painting.h (the editor's items call the same routines), one
// paint under the element's settings read lock; a hidden item draws nothing.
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
        : ZMScreenClickableGraphicsRectItem<S>(nullptr, type, 100, 100, parent, QString())
    {
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const ZMItemPaintFrame frame{this->boundingRect(), this->getFlipVertically(),
                                     this->getFlipHorizontally()};
        this->paintSettings([&](const S& s) {
            return zm_building_paint::Paint<S, Draw>(painter, s, frame, 0.0);
        });
    }
};

#define ZM_RUNTIME_BUILDING_ITEM(Name, Settings, Draw)                                             \
    class Name : public ZMRuntimeBuildingGraphicsItem<Settings, &zm_building_paint::Draw>          \
    {                                                                                              \
    public:                                                                                        \
        using ZMRuntimeBuildingGraphicsItem::ZMRuntimeBuildingGraphicsItem;                        \
    }

ZM_RUNTIME_BUILDING_ITEM(ZMWallGraphicsItem, ZMBuildingElementsSettings_Wall, DrawWall);
ZM_RUNTIME_BUILDING_ITEM(ZMDoor1GraphicsItem, ZMBuildingElementsSettings_Door_3, DrawDoor1);
ZM_RUNTIME_BUILDING_ITEM(ZMDoor2GraphicsItem, ZMBuildingElementsSettings_Door_3, DrawDoor2);
ZM_RUNTIME_BUILDING_ITEM(ZMDoor3GraphicsItem, ZMBuildingElementsSettings_Door_3, DrawDoor3);
ZM_RUNTIME_BUILDING_ITEM(ZMDoor4GraphicsItem, ZMBuildingElementsSettings_Door_6, DrawDoor4);
ZM_RUNTIME_BUILDING_ITEM(ZMDoor5GraphicsItem, ZMBuildingElementsSettings_Door_6, DrawDoor5);
ZM_RUNTIME_BUILDING_ITEM(ZMDoor6GraphicsItem, ZMBuildingElementsSettings_Door_6, DrawDoor6);
ZM_RUNTIME_BUILDING_ITEM(ZMStairs4GraphicsItem, ZMBuildingElementsSettings_Stairs_4, DrawStairs4);

#undef ZM_RUNTIME_BUILDING_ITEM
