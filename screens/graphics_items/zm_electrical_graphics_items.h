#pragma once

// The editor's items of the electrical single-line-diagram elements (ids 1600 to 1618, listed in
// screens/base/zm_screen_element_kinds.h). Each is the drop-target item over its settings class
// and paints through its element's routine of zm_electrical_painting.h,
// which the runtime's item of the same element calls too. The paint keeps the opacity it drew
// with; an item without a holder draws its settings class's defaults.
//
// Ownership, thread, errors: as the item bases (zm_screen_base_graphics_rect_item.h).

#include "screens/base/zm_screen_drops_graphics_rect_item.h"
#include "screens/base/zm_screen_element_kinds.h"
#include "screens/graphics_items/zm_electrical_painting.h"

class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

template <class S, void (*Draw)(QPainter*, const S&, const ZMItemPaintFrame&)>
class ZMElectricalSymbolGraphicsItem : public ZMScreenDropsGraphicsRectItem<S>
{
public:
    ZMElectricalSymbolGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenDropsGraphicsRectItem<S>(nullptr, type, parent)
    {
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        static const S defaults;
        const S* held = this->getSettings();
        const ZMItemPaintFrame frame{this->boundingRect(), this->getFlipVertically(),
                                     this->getFlipHorizontally()};
        this->m_opacity =
            zm_electrical_paint::Paint<S, Draw>(painter, held ? *held : defaults, frame);
    }
};

#define ZM_ELECTRICAL_ITEM(id, name, picture, Settings, Name, width, height, Draw)                 \
    class Name : public ZMElectricalSymbolGraphicsItem<Settings, &zm_electrical_paint::Draw>       \
    {                                                                                              \
    public:                                                                                        \
        using ZMElectricalSymbolGraphicsItem::ZMElectricalSymbolGraphicsItem;                      \
    };

ZM_ELECTRICAL_KINDS(ZM_ELECTRICAL_ITEM)

#undef ZM_ELECTRICAL_ITEM
