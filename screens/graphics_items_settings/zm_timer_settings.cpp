/*
 * Describes the timer's two linkable fields, an interval of 1000 ms and a start flag that is off,
 * in a table built on the first call to Fields() and kept from then on.
 */
#include "screens/graphics_items_settings/zm_timer_settings.h"

#include "screens/base/zm_screen_element_kinds.h"
#include "screens/graphics_items_settings/zm_screen_item_settings_p.h"

// Both arguments must match the base class named in the header.
template class ZMScreenItemSettings<ZMTimerSettings, ZMContainerEventsType::Timer>;

namespace {

ZM_TIMER_KIND(ZM_REGISTER_KIND_ELEMENT)

} // namespace

const ZMSettingsFieldTable<ZMTimerSettings>& ZMTimerSettings::Fields()
{
    using S = ZMTimerSettings;
    using F = ZMSettingsField<S>;
    static const ZMSettingsFieldTable<S> table{
        F::Link("interval", &S::m_Interval, 1000, QT_TRANSLATE_NOOP("QObject", "Interval"))
            .SheetRoot(QT_TRANSLATE_NOOP("QObject", "Interval (ms)"), "uint"),
        F::Link("start", &S::m_Start, false, QT_TRANSLATE_NOOP("QObject", "Start"))
            .SheetRoot(QT_TRANSLATE_NOOP("QObject", "Start"), "bool"),
    };
    return table;
}
