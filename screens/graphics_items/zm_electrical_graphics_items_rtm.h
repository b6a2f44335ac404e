#pragma once

// The runtime's items of the electrical single-line-diagram elements (ids 1600 to 1618, listed
// in screens/base/zm_screen_element_kinds.h). Each is the clickable item over its settings class
// and paints through its element's routine of zm_electrical_painting.h
// (the editor's items call the same routines), one paint under the element's settings read
// lock; the opacity of the last paint decides whether it takes input (none at 0).
//
// Ownership, thread, errors: as the clickable item template.

#include "screens/base/zm_screen_clickable_graphics_rect_item.h"
#include "screens/base/zm_screen_element_kinds.h"
#include "screens/graphics_items/zm_electrical_painting.h"

class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

template <class S, void (*Draw)(QPainter*, const S&, const ZMItemPaintFrame&)>
class ZMRuntimeElectricalSymbolGraphicsItem : public ZMScreenClickableGraphicsRectItem<S>
{
public:
    ZMRuntimeElectricalSymbolGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenClickableGraphicsRectItem<S>(nullptr, type, parent)
    {
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const ZMItemPaintFrame frame{this->boundingRect(), this->getFlipVertically(),
                                     this->getFlipHorizontally()};
        this->paintSettings(
            [&](const S& s) { return zm_electrical_paint::Paint<S, Draw>(painter, s, frame); });
    }
};

#define ZM_RUNTIME_ELECTRICAL_ITEM(id, name, picture, Settings, Name, width, height, Draw)         \
    class Name                                                                                     \
        : public ZMRuntimeElectricalSymbolGraphicsItem<Settings, &zm_electrical_paint::Draw>       \
    {                                                                                              \
    public:                                                                                        \
        using ZMRuntimeElectricalSymbolGraphicsItem::ZMRuntimeElectricalSymbolGraphicsItem;        \
    };

ZM_ELECTRICAL_KINDS(ZM_RUNTIME_ELECTRICAL_ITEM)

#undef ZM_RUNTIME_ELECTRICAL_ITEM
