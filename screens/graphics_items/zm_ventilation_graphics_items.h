#pragma once

// The editor's items of the ventilation duct elements (ids 1700 to 1715, listed in
// screens/base/zm_screen_element_kinds.h): boxes, grids and shutters in the X, Y and Z
// projections, the transitions of both kinds and the YZ element. Each is the drop-target item
// over its settings class and paints through the routine of zm_ventilation_painting.h that the
// runtime's item of the same element calls too. The paint keeps the opacity it drew with (0 for a
// hidden element); an item without a holder draws its settings class's defaults.
//
// Ownership, thread, errors: as the item bases (zm_screen_base_graphics_rect_item.h).

#include "screens/base/zm_screen_drops_graphics_rect_item.h"
#include "screens/base/zm_screen_element_kinds.h"
#include "screens/graphics_items/zm_ventilation_painting.h"

class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

template <class S, double (*Routine)(QPainter*, const S&, const ZMItemPaintFrame&)>
class ZMVentilationGraphicsItem : public ZMScreenDropsGraphicsRectItem<S>
{
public:
    ZMVentilationGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenDropsGraphicsRectItem<S>(nullptr, type, parent)
    {
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        // Built once: a default settings object costs a link GUID per field.
        static const S defaults;
        const S* held = this->getSettings();
        const ZMItemPaintFrame frame{this->boundingRect(), this->getFlipVertically(),
                                     this->getFlipHorizontally()};
        this->m_opacity = Routine(painter, held ? *held : defaults, frame);
    }
};

#define ZM_VENTILATION_ITEM(id, name, picture, Settings, Name, width, height, kShape)              \
    class Name : public ZMVentilationGraphicsItem<                                                 \
                     Settings,                                                                     \
                     &zm_ventilation_paint::Paint<zm_ventilation_paint::Shape::kShape, Settings>>  \
    {                                                                                              \
    public:                                                                                        \
        using ZMVentilationGraphicsItem::ZMVentilationGraphicsItem;                                \
    };

ZM_VENTILATION_DUCT_KINDS(ZM_VENTILATION_ITEM)

#undef ZM_VENTILATION_ITEM

// The YZ element (1715): one slanted face with its own border style.
class ZMyzElemGraphicsItem
    : public ZMVentilationGraphicsItem<ZMVentilationSettings_XYZelem,
                                       &zm_ventilation_paint::PaintSlantedElement>
{
public:
    using ZMVentilationGraphicsItem::ZMVentilationGraphicsItem;
};
