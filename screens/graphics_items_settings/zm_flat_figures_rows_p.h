#pragma once

// Rows of the flat figures' parts that other families reuse with the parts themselves (the
// process devices draw their outline as the figures do). Included by the families' .cpp files.

#include "screens/graphics_items_settings/zm_flat_figures_settings.h"
#include "screens/graphics_items_settings/zm_screen_item_settings_p.h"

namespace zm_item_rows {

// The "Border" group of a figure: linkable colour (black), thickness and style, in stored order.
template <class S> Rows<S> FigureBorderRows(double thickness)
{
    using F = ZMSettingsField<S>;
    using P = zm_item_parts::Border;
    const char* const g = QT_TRANSLATE_NOOP("QObject", "Border");
    return {
        F::Link("border_color", Of<S>(&P::m_BorderColor), QColor(Qt::black),
                QT_TRANSLATE_NOOP("QObject", "Border | Color"))
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Color")),
        F::Double("border_thickness", Of<S>(&P::m_dBorderThickness), thickness)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Thickness"), "uint"),
        F::Int("border_style", Of<S>(&P::m_iBorderStyle), 0)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Style"), "border_style"),
    };
}

} // namespace zm_item_rows
