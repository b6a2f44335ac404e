/*
 * Paints the editor's controls through the drawing routine each class template is given as a
 * parameter. With settings at hand, a paint draws them, keeps the returned opacity in the item and
 * then stores what was shown back into the settings; without them it draws a shared default object
 * and stores nothing. Switches and the slider add the reach mark last, so that it lies on top of
 * the control. The template bodies live here, so the instantiations below have to cover every pair
 * of settings and routine in use.
 */
#include "screens/graphics_items/zm_switches_graphics_items.h"

#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/graphics_items/zm_graphics_item_registration_p.h"
#include "screens/graphics_items/zm_switches_graphics_items_p.h"

#include <QCoreApplication>
#include <QGraphicsSceneHoverEvent>
#include <QPainter>
#include <QPainterPath>

template <class S, double (*Routine)(QPainter*, const S&, const ZMItemPaintFrame&, bool)>
void ZMEditorSwitchGraphicsItem<S, Routine>::paint(QPainter* painter,
                                                   const QStyleOptionGraphicsItem*, QWidget*)
{
    const ZMItemPaintFrame frame{this->boundingRect(), this->getFlipVertically(),
                                 this->getFlipHorizontally()};
    if (S* held = this->getSettings()) {
        // The routine takes the settings as const, so writing back is left to the next call, which
        // uses the same rectangle as the paint.
        this->m_opacity = Routine(painter, *held, frame, held->GetDown());
        zm_switches_items::StoreShownWhenDiffers(*held, frame.rect);
        this->PaintReachMark(painter, this->getHolder(), frame.rect);
        return;
    }
    // Built once: a default settings object costs a link GUID per field.
    static const S defaults;
    // Without settings there is no state to read, so the control is drawn as not down.
    this->m_opacity = Routine(painter, defaults, frame, false);
}

template <class S, double (*Routine)(QPainter*, const S&, const ZMItemPaintFrame&)>
void ZMEditorIndicatorGraphicsItem<S, Routine>::paint(QPainter* painter,
                                                      const QStyleOptionGraphicsItem*, QWidget*)
{
    const ZMItemPaintFrame frame{this->boundingRect(), this->getFlipVertically(),
                                 this->getFlipHorizontally()};
    if (S* held = this->getSettings()) {
        this->m_opacity = Routine(painter, *held, frame);
        zm_switches_items::StoreShownWhenDiffers(*held, frame.rect);
        return;
    }
    // One object for each instantiation, built at the first paint without settings and shared by
    // all such items; being const, it cannot pick up one item's layout.
    static const S defaults;
    this->m_opacity = Routine(painter, defaults, frame);
}

void ZMSliderGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
                                 QWidget* widget)
{
    // The base is named explicitly, since a plain call to paint would come back to this method.
    ZMEditorIndicatorGraphicsItem::paint(painter, option, widget);
    // Reached with or without settings, unlike the switch's mark, so a null holder is passed when
    // there are none.
    PaintReachMark(painter, getSettings() ? getHolder() : nullptr, boundingRect());
}

// Other source files see only the declaration of paint; a new control without its line here would
// fail to link.
template class ZMEditorSwitchGraphicsItem<ZMSwitchesSettings_Switch1,
                                          &zm_switches_paint::PaintSwitch>;
template class ZMEditorSwitchGraphicsItem<ZMSwitchesSettings_CheckBox,
                                          &zm_switches_paint::PaintCheckBox>;
template class ZMEditorSwitchGraphicsItem<ZMSwitchesSettings_RadioButton,
                                          &zm_switches_paint::PaintRadioButton>;
template class ZMEditorIndicatorGraphicsItem<ZMProgressBarSettings,
                                             &zm_progress_paint::PaintProgressBar>;
// ZMSliderGraphicsItem derives from this instantiation through ZMReachMarked and calls its paint.
template class ZMEditorIndicatorGraphicsItem<ZMProgressBarSettings_Slider,
                                             &zm_progress_paint::PaintSlider>;
template class ZMEditorIndicatorGraphicsItem<ZMProgressBarSettings_RoundSlider,
                                             &zm_progress_paint::PaintRoundSlider>;
template class ZMEditorIndicatorGraphicsItem<ZMTimerSettings, &zm_progress_paint::PaintTimer>;

namespace {

ZM_TIMER_KIND(ZM_REGISTER_KIND_ITEM)
ZM_SWITCH_KINDS(ZM_REGISTER_KIND_ITEM)
ZM_PROGRESS_KINDS(ZM_REGISTER_KIND_ITEM)

} // namespace
