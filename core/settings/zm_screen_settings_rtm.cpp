#include "core/settings/zm_screen_settings.h"

namespace {

// The dark theme's screen colour; the runtime has no colour theme of its own for screens.
constexpr int kRuntimeTheme = 0;

} // namespace

QColor ZMScreenSettings::DefaultScreenColor()
{
    return ThemeScreenColor(kRuntimeTheme);
}
