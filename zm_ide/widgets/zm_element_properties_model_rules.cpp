/*
 * Carries one row edit over to other elements: a screen checked as the start screen becomes the
 * container's context, and the start flags of the others are cleared. A separate hook gives screen
 * variables their repaint.
 */
#include "zm_ide/widgets/zm_element_properties_model_rules.h"

#include "core/base/zm_core_config_container.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_screen_element_variable.h"

#include <QGraphicsItem>
#include <QLatin1String>

namespace zm_ide {

void AfterPropertyRowEdited(ZMCoreBaseElement* element, const QString& name, const QString& value)
{
    if (name != QLatin1String(kScreenSetAsStartKey) || value != QLatin1String("true"))
        return;
    ZMCoreConfigContainer* config = ZMCoreConfigContainer::instance();
    config->InitConfig(element);
    auto* screen = dynamic_cast<ZMCoreScreenElement*>(config->m_pScreen);
    // The cast gives null when the context holds no such screen, and the pointer comparison drops
    // an edited element that is not itself that screen.
    if (!screen || screen != element)
        return;
    // Without an open project (a tool, a test) the screen's own graphic-objects element stands
    // in for the project's.
    if (config->m_pGraphicObjects)
        screen->ClearOtherStartScreens(config->m_pGraphicObjects);
    else
        screen->ClearOtherStartScreens();
}

void InstallScreenVariableRepaint()
{
    // update() schedules a repaint through the event loop, so several changes can share one.
    ZMCoreScreenElement_Variable::SetHandlerRepaint(
        [](QGraphicsItem* handler) { handler->update(); });
}

} // namespace zm_ide
