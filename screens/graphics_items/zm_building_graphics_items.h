#pragma once

// The editor's items of the building elements drawn so far: wall (1501), doors 1 to 6 (1508 to
// 1513) and stairs 4 (1517). Each is the drop-target item over its settings class and paints
// through its routine of zm_building_painting.h, which the runtime's item of the same element
// calls too. A hidden or fully transparent wall stays faintly visible (1 %) here; the doors and
// stairs draw at their opacity itself.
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
        : ZMScreenDropsGraphicsRectItem<S>(nullptr, type, 100, 100, parent, QString())
    {
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        static const S defaults;
        const S* held = this->getSettings();
        const ZMItemPaintFrame frame{this->boundingRect(), this->getFlipVertically(),
                                     this->getFlipHorizontally()};
        this->m_opacity = zm_building_paint::Paint<S, Draw>(painter, held ? *held : defaults,
                                                            frame, kFaint ? 0.01 : 0.0);
    }
};

#define ZM_BUILDING_ITEM(Name, Settings, Draw, faint)                                              \
    class Name : public ZMBuildingGraphicsItem<Settings, &zm_building_paint::Draw, faint>          \
    {                                                                                              \
    public:                                                                                        \
        using ZMBuildingGraphicsItem::ZMBuildingGraphicsItem;                                      \
    }

ZM_BUILDING_ITEM(ZMWallGraphicsItem, ZMBuildingElementsSettings_Wall, DrawWall, true);
ZM_BUILDING_ITEM(ZMDoor1GraphicsItem, ZMBuildingElementsSettings_Door_3, DrawDoor1, false);
ZM_BUILDING_ITEM(ZMDoor2GraphicsItem, ZMBuildingElementsSettings_Door_3, DrawDoor2, false);
ZM_BUILDING_ITEM(ZMDoor3GraphicsItem, ZMBuildingElementsSettings_Door_3, DrawDoor3, false);
ZM_BUILDING_ITEM(ZMDoor4GraphicsItem, ZMBuildingElementsSettings_Door_6, DrawDoor4, false);
ZM_BUILDING_ITEM(ZMDoor5GraphicsItem, ZMBuildingElementsSettings_Door_6, DrawDoor5, false);
ZM_BUILDING_ITEM(ZMDoor6GraphicsItem, ZMBuildingElementsSettings_Door_6, DrawDoor6, false);
ZM_BUILDING_ITEM(ZMStairs4GraphicsItem, ZMBuildingElementsSettings_Stairs_4, DrawStairs4, false);

#undef ZM_BUILDING_ITEM
