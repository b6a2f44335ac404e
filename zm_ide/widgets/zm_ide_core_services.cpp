#include "zm_ide/widgets/zm_ide_core_services.h"

#include "core/base/zm_core_ide_services.h"
#include "core/settings/zm_screen_settings.h"
#include "zm_ide/widget_controls/zm_icons_view_container.h"
#include "zm_ide/widgets/zm_element_properties_model_rules.h"
#include "zm_ide/widgets/zm_element_properties_widget_container.h"

#include <QPixmap>

namespace {

// The model sees images; the environment keeps pixmaps.
class ElementIcons : public IZMCoreElementIcons
{
public:
    // The project tree's pictures of element kinds come with the project tree window; until
    // then an element has none, as without the environment.
    QImage GetProjectTreeIcon(ZMCoreBaseElement*, ZMElementType) override { return QImage(); }
    QString GetPaletteName(int subtype, const QString& position, bool* found) override
    {
        return ZMIconsViewContainer::instance()->GetName(subtype, position, found);
    }
    QImage GetPaletteIcon(int subtype, const QString& position, bool* found) override
    {
        return ZMIconsViewContainer::instance()->GetPixmap(subtype, position, found).toImage();
    }
    QImage GetResourceIcon(const QString& path) override { return QPixmap(path).toImage(); }
};

} // namespace

namespace zm_ide {

void InstallCoreServices(int colorTheme)
{
    static ElementIcons icons;
    ZMCoreIDEServices* services = ZMCoreIDEServices::instance();
    services->SetPropertiesWidget(ZMElementPropertiesWidgetContainer::instance());
    services->SetElementIcons(&icons);
    InstallScreenVariableRepaint();
    ZMScreenSettings::SetColorTheme(colorTheme);
}

} // namespace zm_ide
