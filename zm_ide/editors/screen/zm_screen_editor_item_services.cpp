/*
 * Passes two captureless readers to static setters; the settings singleton is looked up inside the
 * readers, so this function does not touch the settings itself.
 */
#include "zm_ide/editors/screen/zm_screen_editor_item_services.h"

#include "screens/base/zm_screen_multi_select_graphics_item.h"
#include "screens/base/zm_screen_select_dot.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

namespace zm_ide {

void InstallScreenItemColors()
{
    ZMScreenSelectDot::SetColorSource(
        [] { return Settings::instance()->GetScreenGrabbersColor(); });
    ZMScreenMultiselectGraphicsItem::SetLineColorSource(
        [] { return Settings::instance()->GetGrabbersLineColor(); });
}

} // namespace zm_ide
