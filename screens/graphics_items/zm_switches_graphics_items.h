#pragma once

// The editor's items of the toggle switch (2901), check box (2903), radio button (2904), progress
// bar (2905), slider (2906), round slider (2907) and timer (600): the drop-target item over the
// settings class, painting through the element's routine of zm_switches_painting.h or
// zm_progressbar_painting.h, which the runtime's item of the same element calls too. In the
// editor a control shows its settings' state ("down"); presses only select, move and resize it.
// A paint with a holder stores the layout the item's shape gives and, for the progress family,
// the current value clamped into its range, into the element's settings. A switch or a slider
// whose gesture cannot take effect also carries a warning sign (zm_reach_mark.h).
//
// Ownership, thread, errors: as the item bases (zm_screen_base_graphics_rect_item.h).

#include "screens/base/zm_screen_drops_graphics_rect_item.h"
#include "screens/graphics_items/zm_progressbar_painting.h"
#include "screens/graphics_items/zm_reach_mark.h"
#include "screens/graphics_items/zm_switches_painting.h"
#include "screens/graphics_items_settings/zm_progressbar_settings.h"
#include "screens/graphics_items_settings/zm_switches_settings.h"
#include "screens/graphics_items_settings/zm_timer_settings.h"

class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

// A control with an on/off state: Routine draws the settings' "down". One whose switching
// cannot take effect carries the warning sign (zm_reach_mark.h).
template <class S, double (*Routine)(QPainter*, const S&, const ZMItemPaintFrame&, bool)>
class ZMEditorSwitchGraphicsItem : public ZMReachMarked<ZMScreenDropsGraphicsRectItem<S>>
{
public:
    ZMEditorSwitchGraphicsItem(int type, QGraphicsItem* parent)
        : ZMReachMarked<ZMScreenDropsGraphicsRectItem<S>>(nullptr, type, parent)
    {
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

// A control without a state of its own: the progress family and the timer.
template <class S, double (*Routine)(QPainter*, const S&, const ZMItemPaintFrame&)>
class ZMEditorIndicatorGraphicsItem : public ZMScreenDropsGraphicsRectItem<S>
{
public:
    ZMEditorIndicatorGraphicsItem(int type, QGraphicsItem* parent)
        : ZMScreenDropsGraphicsRectItem<S>(nullptr, type, parent)
    {
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

#define ZM_EDITOR_SWITCH_ITEM(Name, Settings, Routine)                                             \
    class Name : public ZMEditorSwitchGraphicsItem<Settings, &zm_switches_paint::Routine>          \
    {                                                                                              \
    public:                                                                                        \
        using ZMEditorSwitchGraphicsItem::ZMEditorSwitchGraphicsItem;                              \
    }

#define ZM_EDITOR_INDICATOR_ITEM(Name, Settings, Routine)                                          \
    class Name : public ZMEditorIndicatorGraphicsItem<Settings, &zm_progress_paint::Routine>       \
    {                                                                                              \
    public:                                                                                        \
        using ZMEditorIndicatorGraphicsItem::ZMEditorIndicatorGraphicsItem;                        \
    }

ZM_EDITOR_SWITCH_ITEM(ZMSwitch1GraphicsItem, ZMSwitchesSettings_Switch1, PaintSwitch);
ZM_EDITOR_SWITCH_ITEM(ZMCheckBoxGraphicsItem, ZMSwitchesSettings_CheckBox, PaintCheckBox);
ZM_EDITOR_SWITCH_ITEM(ZMRadioButtonGraphicsItem, ZMSwitchesSettings_RadioButton, PaintRadioButton);
ZM_EDITOR_INDICATOR_ITEM(ZMProgressBarGraphicsItem, ZMProgressBarSettings, PaintProgressBar);
ZM_EDITOR_INDICATOR_ITEM(ZMRoundSliderGraphicsItem, ZMProgressBarSettings_RoundSlider,
                         PaintRoundSlider);
ZM_EDITOR_INDICATOR_ITEM(ZMTimerGraphicsItem, ZMTimerSettings, PaintTimer);

#undef ZM_EDITOR_SWITCH_ITEM
#undef ZM_EDITOR_INDICATOR_ITEM

// The slider, marked where the engineer looks when it only shows
// (ZMProgressBarSettings_Slider::OnlyShows) or its position goes where it cannot take effect
// (zm_operated::NoEffectWarning): the warning sign of zm_reach_mark.h, with the reason and the
// remedy as its tool tip, in the words the export's check gives.
class ZMSliderGraphicsItem
    : public ZMReachMarked<ZMEditorIndicatorGraphicsItem<ZMProgressBarSettings_Slider,
                                                         &zm_progress_paint::PaintSlider>>
{
public:
    using ZMReachMarked::ZMReachMarked;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Where the sign is drawn, in the item's coordinates.
    QRectF ReachMarkRect() const { return ZMReachMark::Rect(boundingRect()); }
};
