#include "zm_ide/dialogs/zm_export_checks.h"

#include "core/base/izm_events_holder.h"
#include "core/base/zm_core_base_element.h"
#include "core/link_fields/zm_events_link_types.h"

#include <QCoreApplication>

namespace {

const ZMCoreBaseElement* screenOf(const ZMCoreBaseElement& element)
{
    const ZMCoreBaseElement* e = element.GetParent();
    while (e && e->GetType() != ZMElementType::Screen)
        e = e->GetParent();
    return e;
}

// Whether the action's "Screen" parameter names a screen (holds a link).
bool hasTarget(const ZMEvent& action)
{
    for (const ZMEvent_sp& parameter : action.GetEvents()) {
        if (parameter->GetEventAction() == ZMEventAction::OpenScreen && parameter->IsLinks())
            return true;
    }
    return false;
}

} // namespace

// An "Open Screen" action finds the screen it opens through the link of its "Screen" row; without
// one the runtime has nothing to open, and the click does nothing at all. The line leads to the
// element's screen, where the element's Events tab takes the screen dragged from the tree.
void ZMExportChecks::openScreenTargets(ZMCoreBaseElement& element)
{
    auto* holder = dynamic_cast<IZMEventsHolder*>(&element);
    const ZMCoreBaseElement* screen = screenOf(element);
    if (!holder || !screen)
        return;
    for (const ZMEvent_sp& trigger : holder->EventsContainer()->GetEvents()) {
        for (const ZMEvent_sp& action : trigger->GetEvents()) {
            if (action->GetEventNodeType() != ZMEventNodeType::Event ||
                action->GetEventAction() != ZMEventAction::OpenScreen || hasTarget(*action))
                continue;
            warning(QCoreApplication::translate(
                        "ZMExportToRTMDialog",
                        "WARNING: The element \"%1\" on the screen \"%2\" has an \"Open Screen\" "
                        "action under \"%3\" without a screen: a click opens nothing. Open the "
                        "screen (double-click this line), select the element and drag the screen "
                        "from the project tree onto the action's \"Screen\" row on its Events "
                        "tab.")
                        .arg(element.GetName(), QuotedPath(*screen), trigger->GetEventName()),
                    *screen);
        }
    }
}
