/*
 * Resolves the default screen colour through the theme that ColorTheme() reports at each call.
 */
#include "core/settings/zm_screen_settings.h"

QColor ZMScreenSettings::DefaultScreenColor()
{
    return ThemeScreenColor(ColorTheme());
}
