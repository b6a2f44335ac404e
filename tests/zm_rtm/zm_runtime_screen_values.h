#pragma once

// What the elements of a loaded runtime project hold and what the items of its screens show, for
// the tests that wait for a value: an element found by its name, a variable's or a register's
// number, the trust an item draws its value with, and the number a value text, a slider or a
// gauge holds to draw.
//
// Thread: the GUI thread (the settings are read under their lock, so a running cycle may write
// them meanwhile). Errors: an element that is not there is null.

#include "core/base/zm_core.h"
#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_core_value_links.h"
#include "core/base/zm_value_trust.h"
#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "screens/graphics_items_settings/zm_instrumentation_settings.h"
#include "screens/graphics_items_settings/zm_progressbar_settings.h"
#include "screens/graphics_items_settings/zm_text_settings.h"

#include <QString>

#include <utility>

namespace zm_test {

// The first element of that name in list or below it, depth first.
inline ZMCoreBaseElement* ElementNamed(const ChildElements_sp_t& list, const QString& name)
{
    for (const auto& element : list) {
        if (element->GetName() == name)
            return element.data();
        if (ZMCoreBaseElement* found = ElementNamed(std::as_const(*element).GetChildren(), name))
            return found;
    }
    return nullptr;
}
// The same among the core's screens, then its variables, then its drivers; null without a core.
inline ZMCoreBaseElement* CoreElementNamed(ZMCore* core, const QString& name)
{
    if (!core)
        return nullptr;
    for (ChildElements_sp_t* list : {core->GetScreens(), core->GetVariables(), core->GetDrivers()})
        if (ZMCoreBaseElement* found = ElementNamed(*list, name))
            return found;
    return nullptr;
}

// The number a variable or a register holds now.
inline double NumberOf(ZMCoreBaseElement* element)
{
    CZMData data;
    dynamic_cast<IZMCoreDatableElement*>(element)->getData(data, true);
    return zm_values::ToNumber(data);
}

// The trust the item of element shows; a current one when it has no item.
inline ZMValueTrust LookOf(ZMScreenBaseGraphicsItemElement* element)
{
    auto* item =
        element ? dynamic_cast<ZMScreenBaseGraphicsRectItem*>(element->GetGraphicsItem()) : nullptr;
    return item ? item->ShownValueTrust() : ZMValueTrust();
}

// The number a value text, a slider or a gauge holds to draw: its settings' value, read under
// their lock; -1 for another element or none.
inline double ShownNumber(ZMScreenBaseGraphicsItemElement* element)
{
    if (auto* text =
            dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMTextSettings_HeadingAndValue>*>(
                element)) {
        const auto lock = text->SettingsReadLock();
        return text->GetSettings().Value();
    }
    if (auto* slider =
            dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMProgressBarSettings_Slider>*>(
                element)) {
        const auto lock = slider->SettingsReadLock();
        return slider->GetSettings().CurrentValue();
    }
    if (auto* gauge = dynamic_cast<
            ZMScreenSettingsGraphicsItemElement<ZMInstrumentationSettings_AnalogGauge>*>(element)) {
        const auto lock = gauge->SettingsReadLock();
        return gauge->GetSettings().GetCurrentValue();
    }
    return -1;
}

} // namespace zm_test
