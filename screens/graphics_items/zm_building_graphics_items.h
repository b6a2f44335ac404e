#pragma once

// The editor's items of the building elements (1501 to 1518): wall, L, X and T connectors,
// rectangular room, windows 1 and 2, doors 1 to 6, stairs 1 to 4 and corners. Each is the
// drop-target item over its settings class and paints through its routine of
// zm_building_painting.h, which the runtime's item of the same element calls too. A hidden or
// fully transparent wall stays faintly visible (1 %) here; the others draw at their opacity itself.
//
// Ownership, thread, errors: as the item bases (zm_screen_base_graphics_rect_item.h).

#include "screens/base/zm_screen_drops_graphics_rect_item.h"
#include "screens/graphics_items/zm_building_painting.h"

class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

template <class S, void (*Draw)(QPainter*, const S&, const ZMItemPaintFrame&), bool kFaint>
class ZMBuildingGraphicsItem : public ZMScreenDropsGraphicsRectItem<S>
{
public:
    ZMBuildingGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenDropsGraphicsRectItem<S>(nullptr, type, parent)
    {
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        static const S defaults;
        const S* held = this->getSettings();
        const ZMItemPaintFrame frame{this->boundingRect(), this->getFlipVertically(),
                                     this->getFlipHorizontally()};
        this->m_opacity = zm_building_paint::Paint<S, Draw>(painter, held ? *held : defaults, frame,
                                                            kFaint ? 0.01 : 0.0);
    }
};

#define ZM_BUILDING_ITEM(Name, Settings, Draw, faint)                                              \
    class Name : public ZMBuildingGraphicsItem<Settings, &zm_building_paint::Draw, faint>          \
    {                                                                                              \
    public:                                                                                        \
        using ZMBuildingGraphicsItem::ZMBuildingGraphicsItem;                                      \
    }

ZM_BUILDING_ITEM(ZMWallGraphicsItem, ZMBuildingElementsSettings_Wall, DrawWall, true);
ZM_BUILDING_ITEM(ZMLConnectorGraphicsItem, ZMBuildingElementsSettings_RectangularRoom,
                 DrawLConnector, false);
ZM_BUILDING_ITEM(ZMXConnectorGraphicsItem, ZMBuildingElementsSettings_RectangularRoom,
                 DrawXConnector, false);
ZM_BUILDING_ITEM(ZMTConnectorGraphicsItem, ZMBuildingElementsSettings_RectangularRoom,
                 DrawTConnector, false);
ZM_BUILDING_ITEM(ZMRectangularRoomGraphicsItem, ZMBuildingElementsSettings_RectangularRoom,
                 DrawRectangularRoom, false);
ZM_BUILDING_ITEM(ZMWindow1GraphicsItem, ZMBuildingElementsSettings_Window_1, DrawWindow1, false);
ZM_BUILDING_ITEM(ZMWindow2GraphicsItem, ZMBuildingElementsSettings_Window_2, DrawWindow2, false);
ZM_BUILDING_ITEM(ZMCornersGraphicsItem, ZMBuildingElementsSettings_RectangularRoom, DrawCorners,
                 false);
ZM_BUILDING_ITEM(ZMDoor1GraphicsItem, ZMBuildingElementsSettings_Door_3, DrawDoor1, false);
ZM_BUILDING_ITEM(ZMDoor2GraphicsItem, ZMBuildingElementsSettings_Door_3, DrawDoor2, false);
ZM_BUILDING_ITEM(ZMDoor3GraphicsItem, ZMBuildingElementsSettings_Door_3, DrawDoor3, false);
ZM_BUILDING_ITEM(ZMDoor4GraphicsItem, ZMBuildingElementsSettings_Door_6, DrawDoor4, false);
ZM_BUILDING_ITEM(ZMDoor5GraphicsItem, ZMBuildingElementsSettings_Door_6, DrawDoor5, false);
ZM_BUILDING_ITEM(ZMDoor6GraphicsItem, ZMBuildingElementsSettings_Door_6, DrawDoor6, false);
ZM_BUILDING_ITEM(ZMStairs1GraphicsItem, ZMBuildingElementsSettings_Stairs_3, DrawStairs1, false);
ZM_BUILDING_ITEM(ZMStairs2GraphicsItem, ZMBuildingElementsSettings_Stairs_3, DrawStairs2, false);
ZM_BUILDING_ITEM(ZMStairs3GraphicsItem, ZMBuildingElementsSettings_Stairs_3, DrawStairs3, false);
ZM_BUILDING_ITEM(ZMStairs4GraphicsItem, ZMBuildingElementsSettings_Stairs_4, DrawStairs4, false);

#undef ZM_BUILDING_ITEM
