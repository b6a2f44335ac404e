#pragma once

// The runtime's items of the ventilation duct elements (ids 1700 to 1715, listed in
// screens/base/zm_screen_element_kinds.h). Each is the clickable item over its settings class and
// paints through the routine of zm_ventilation_painting.h that the editor's item of the same
// element calls too, one paint under the element's settings read lock, so it follows its linked
// fields cycle by cycle. A hidden or fully transparent item paints with opacity 0 and so takes no
// input.
//
// Ownership, thread, errors: as the clickable item template.

#include "screens/base/zm_screen_clickable_graphics_rect_item.h"
#include "screens/base/zm_screen_element_kinds.h"
#include "screens/graphics_items/zm_ventilation_painting.h"

class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

template <class S, double (*Routine)(QPainter*, const S&, const ZMItemPaintFrame&)>
class ZMRuntimeVentilationGraphicsItem : public ZMScreenClickableGraphicsRectItem<S>
{
public:
    ZMRuntimeVentilationGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenClickableGraphicsRectItem<S>(nullptr, type, parent)
    {
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const ZMItemPaintFrame frame{this->boundingRect(), this->getFlipVertically(),
                                     this->getFlipHorizontally()};
        this->paintSettings([&](const S& s) { return Routine(painter, s, frame); });
    }
};

#define ZM_RUNTIME_VENTILATION_ITEM(id, name, picture, Settings, Name, width, height, kShape)      \
    class Name : public ZMRuntimeVentilationGraphicsItem<                                          \
                     Settings,                                                                     \
                     &zm_ventilation_paint::Paint<zm_ventilation_paint::Shape::kShape, Settings>>  \
    {                                                                                              \
    public:                                                                                        \
        using ZMRuntimeVentilationGraphicsItem::ZMRuntimeVentilationGraphicsItem;                  \
    };

ZM_VENTILATION_DUCT_KINDS(ZM_RUNTIME_VENTILATION_ITEM)

#undef ZM_RUNTIME_VENTILATION_ITEM

// The YZ element (1715): one slanted face with its own border style.
class ZMyzElemGraphicsItem
    : public ZMRuntimeVentilationGraphicsItem<ZMVentilationSettings_XYZelem,
                                              &zm_ventilation_paint::PaintSlantedElement>
{
public:
    using ZMRuntimeVentilationGraphicsItem::ZMRuntimeVentilationGraphicsItem;
};
