#include "zm_ide/widgets/zm_element_properties_model_rules.h"

#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_screen_element_variable.h"

#include <QGraphicsItem>
#include <QLatin1String>

namespace zm_ide {

void AfterPropertyRowEdited(ZMCoreBaseElement* element, const QString& name, const QString& value)
{
    if (name != QLatin1String("set_as_start") || value != QLatin1String("true"))
        return;
    if (auto* screen = dynamic_cast<ZMCoreScreenElement*>(element))
        screen->ClearOtherStartScreens();
}

void InstallScreenVariableRepaint()
{
    ZMCoreScreenElement_Variable::SetHandlerRepaint(
        [](QGraphicsItem* handler) { handler->update(); });
}

} // namespace zm_ide
