/*
 * Keeps three replaceable process-wide handlers and answers the items' questions through them,
 * falling back to a harmless default when one is empty. The setters replace a handler, and the
 * next call already uses the new one. Two text helpers and the made-up mouse release stand apart
 * from the handlers.
 */
#include "screens/base/zm_screen_runtime_item_services.h"

#include <QGraphicsSceneMouseEvent>

namespace {

struct Handlers
{
    ZMScreenRuntimeItemServices::CurrentUserSource user;
    ZMScreenRuntimeItemServices::EventRunner events;
    ZMScreenRuntimeItemServices::ChangeCheck changes;
};

Handlers& handlers()
{
    static Handlers all;
    return all;
}

} // namespace

void ZMScreenRuntimeItemServices::SetCurrentUserSource(CurrentUserSource source)
{
    handlers().user = std::move(source);
}

void ZMScreenRuntimeItemServices::SetEventRunner(EventRunner runner)
{
    handlers().events = std::move(runner);
}

void ZMScreenRuntimeItemServices::SetChangeCheck(ChangeCheck check)
{
    handlers().changes = std::move(check);
}

// An empty target list is settled first, so the check is never called without targets.
bool ZMScreenRuntimeItemServices::OperatorMayChange(ZMCoreBaseElement* origin,
                                                    const QList<long>& targets)
{
    const ChangeCheck& check = handlers().changes;
    return targets.isEmpty() || !check || check(origin, targets);
}

QString ZMScreenRuntimeItemServices::CurrentUserText()
{
    const CurrentUserSource& source = handlers().user;
    return source ? source() : QString();
}

// False can mean either that no runner is installed or that the actions ask for no immediate
// release.
bool ZMScreenRuntimeItemServices::RunEvent(ZMEventsContainer& container,
                                           const ZMScreenItemEvent& event)
{
    const EventRunner& runner = handlers().events;
    return runner && runner(container, event);
}

// The clickable template's text helpers live here, beside the services it calls.
#include "screens/base/zm_screen_clickable_graphics_rect_item.h"

namespace zm_clickable {

// Turns the stored marks back into characters: "A#comma#B" becomes "A,B".
QString TooltipText(QString stored)
{
    stored.replace(QLatin1String("#comma#"), QLatin1String(","));
    stored.replace(QLatin1String("#dash#"), QLatin1String("-"));
    stored.replace(QLatin1String("#semicolon#"), QLatin1String(";"));
    return stored;
}

// Six significant digits: 12.5 gives "12.5", 1234567 gives "1.23457e+06".
QString PositionText(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace zm_clickable

// The event lives on the stack, so deliver must not keep the pointer.
void ZMScreenRuntimeItemServices::DeliverReleaseAtOnce(
    const QGraphicsSceneMouseEvent& press,
    const std::function<void(QGraphicsSceneMouseEvent*)>& deliver)
{
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setWidget(press.widget());
    release.setPos(press.pos());
    release.setScenePos(press.scenePos());
    release.setScreenPos(press.screenPos());
    release.setButton(press.button());
    release.setButtons(press.buttons() & ~press.button()); // as Qt gives a release
    release.setModifiers(press.modifiers());
    deliver(&release);
}
