#pragma once

// What the editor's and the runtime's items of the switches, progress bar, sliders and timer
// share: what a paint stores back into the element's settings. Their ids and item classes are
// listed in screens/base/zm_screen_element_kinds.h.

#include "screens/graphics_items/zm_progressbar_painting.h"
#include "screens/graphics_items/zm_switches_painting.h"
#include "screens/graphics_items_settings/zm_progressbar_settings.h"
#include "screens/graphics_items_settings/zm_switches_settings.h"

#include <type_traits>

namespace zm_switches_items {

template <class S>
constexpr bool kStoresShown = std::is_same_v<S, ZMSwitchesSettings_Switch1> ||
                              std::is_base_of_v<zm_progress_parts::Indicator, S>;

// Whether a paint in rect would change what it stores: the switch's and the progress family's
// layout from the shape, the progress family's current value clamped into its range.
template <class S> bool ShownDiffers(const S& s, const QRectF& rect)
{
    if constexpr (!kStoresShown<S>) {
        return false;
    } else {
        bool differs = zm_switches_paint::ChosenLayout(rect, s.GetLayout()) != s.GetLayout();
        if constexpr (std::is_base_of_v<zm_progress_parts::Indicator, S>)
            differs = differs || zm_progress_paint::ClampedValue(s.CurrentValue(), s.MinValue(),
                                                                 s.MaxValue()) != s.CurrentValue();
        return differs;
    }
}

template <class S> void StoreShown(S& s, const QRectF& rect)
{
    if constexpr (kStoresShown<S>) {
        s.SetLayout(zm_switches_paint::ChosenLayout(rect, s.GetLayout()));
        if constexpr (std::is_base_of_v<zm_progress_parts::Indicator, S>)
            s.setCurrentValue(
                zm_progress_paint::ClampedValue(s.CurrentValue(), s.MinValue(), s.MaxValue()));
    }
}

// Stores what a paint shows only when it differs: a paint that changes nothing writes nothing,
// so a reader on another thread (the export's worker, which reads the project while its modal
// dialog lets the editor paint) meets no write.
template <class S> void StoreShownWhenDiffers(S& s, const QRectF& rect)
{
    if (ShownDiffers(s, rect))
        StoreShown(s, rect);
}

} // namespace zm_switches_items
