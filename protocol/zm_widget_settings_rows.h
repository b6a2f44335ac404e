#pragma once

// What the settings of the two widget elements (the event log and the trend chart) share in
// their field tables: a part's member named as the settings class's own, and the four rows every
// screen element ends with (transparency, visibility, tooltip, layer). Include from .cpp files
// only: it brings in the field table.

#include "core/settings/zm_settings_field_table.h"
#include "screens/graphics_items_settings/zm_screen_item_settings.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace zm_widget_rows {

// A member of one of S's parts as a member of S, so that its row belongs to S's table (and its
// link field to S's registry).
template <class S, class Part, class T> constexpr T S::*Of(T Part::*member)
{
    return static_cast<T S::*>(member);
}

template <class S> std::vector<ZMSettingsField<S>> CommonRows()
{
    using F = ZMSettingsField<S>;
    using P = zm_item_parts::Common;
    return {
        F::Link("transparency", Of<S>(&P::m_Transparency), 0,
                QT_TRANSLATE_NOOP("QObject", "Transparency"))
            .SheetRoot(QT_TRANSLATE_NOOP("QObject", "Transparency"), "percent"),
        F::Link("visibility", Of<S>(&P::m_Visibility), true,
                QT_TRANSLATE_NOOP("QObject", "Visibility"))
            .SheetRoot(QT_TRANSLATE_NOOP("QObject", "Visibility"), "bool"),
        F::Link("tooltip", Of<S>(&P::m_Tooltip), QString(), QT_TRANSLATE_NOOP("QObject", "Tooltip"))
            .SheetRoot(QT_TRANSLATE_NOOP("QObject", "Tooltip"), "text"),
        F::Int("layer", Of<S>(&P::m_iLayer), 0)
            .SheetRoot(QT_TRANSLATE_NOOP("QObject", "Layer"), "layer"),
    };
}

} // namespace zm_widget_rows
