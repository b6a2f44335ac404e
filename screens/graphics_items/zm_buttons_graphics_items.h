#pragma once

// The editor's items of the push button (300), the button with images (301), the button with
// SVG images (302) and the customizable buttons (303, 304 with SVG pictures). Each is the
// drop-target item over its settings class and paints through its element's routine of
// zm_buttons_painting.h, which the runtime's item of the same element calls too. In the editor a
// button is never pressed nor hovered: every paint with a holder shows it pressed exactly when it
// is a two-state button that is down on start, and presses and releases select, move and resize it
// as every editor item.
//
// Ownership, thread, errors: as the item bases (zm_screen_base_graphics_rect_item.h).

#include "screens/base/zm_screen_drops_graphics_rect_item.h"
#include "screens/graphics_items/zm_buttons_painting.h"
#include "screens/graphics_items/zm_reach_mark.h"
#include "screens/graphics_items_settings/zm_buttons_settings.h"

class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

template <class S, double (*Routine)(QPainter*, const S&, const ZMItemPaintFrame&,
                                     const zm_buttons_paint::ButtonState&)>
class ZMEditorButtonGraphicsItem : public ZMReachMarked<ZMScreenDropsGraphicsRectItem<S>>
{
public:
    ZMEditorButtonGraphicsItem(int type, QGraphicsItem* parent)
        : ZMReachMarked<ZMScreenDropsGraphicsRectItem<S>>(nullptr, type, parent)
    {
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // The state the last paint showed; an item without a holder keeps the earlier one.
    bool shownDown() const { return m_state.down; }

private:
    zm_buttons_paint::ButtonState m_state;
};

using ZMPushButtonGraphicsItemBase =
    ZMEditorButtonGraphicsItem<ZMPushButtonSettings, &zm_buttons_paint::PaintPushButton>;
using ZMImagesButtonGraphicsItemBase =
    ZMEditorButtonGraphicsItem<ZMImagesButtonSettings, &zm_buttons_paint::PaintImagesButton>;
using ZMSVGsButtonGraphicsItemBase =
    ZMEditorButtonGraphicsItem<ZMSVGsButtonSettings, &zm_buttons_paint::PaintSvgsButton>;
using ZMCustomizableButtonGraphicsItemBase =
    ZMEditorButtonGraphicsItem<ZMPushButtonSettings_CustomizableButton,
                               &zm_buttons_paint::PaintCustomizableButton>;
using ZMCustomizableButtonSVGGraphicsItemBase =
    ZMEditorButtonGraphicsItem<ZMPushButtonSettings_CustomizableButton_SVG,
                               &zm_buttons_paint::PaintCustomizableSvgButton>;

class ZMPushButtonGraphicsItem : public ZMPushButtonGraphicsItemBase
{
public:
    using ZMPushButtonGraphicsItemBase::ZMPushButtonGraphicsItemBase;
};

class ZMImagesButtonGraphicsItem : public ZMImagesButtonGraphicsItemBase
{
public:
    using ZMImagesButtonGraphicsItemBase::ZMImagesButtonGraphicsItemBase;
};

class ZMSVGsButtonGraphicsItem : public ZMSVGsButtonGraphicsItemBase
{
public:
    using ZMSVGsButtonGraphicsItemBase::ZMSVGsButtonGraphicsItemBase;
};

class ZMCustomizableButtonGraphicsItem : public ZMCustomizableButtonGraphicsItemBase
{
public:
    using ZMCustomizableButtonGraphicsItemBase::ZMCustomizableButtonGraphicsItemBase;
};

class ZMCustomizableButtonSVGGraphicsItem : public ZMCustomizableButtonSVGGraphicsItemBase
{
public:
    using ZMCustomizableButtonSVGGraphicsItemBase::ZMCustomizableButtonSVGGraphicsItemBase;
};
