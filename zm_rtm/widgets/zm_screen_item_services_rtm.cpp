#include "zm_rtm/widgets/zm_screen_item_services_rtm.h"

#include "core/base/zm_core_rtm_command_container.h"
#include "core/link_fields/zm_events_link_types.h"
#include "screens/base/zm_screen_runtime_item_services.h"
#include "zm_rtm/users_dictionaries/zm_users_container.h"

#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>

#include <memory>

namespace {

// One trigger raised by a screen item, run through the element's events container as the
// operator's input of that kind; true when an action asks the item to end the press at once.
// The values its actions pass are the operator's when the item says so (its origin), and never
// those of an outer input that is still being handled (a modal box opened by an action).
bool runItemEvent(ZMEventsContainer& events, const ZMScreenItemEvent& raised)
{
    const ZMCoreRTMCommandContainer::OperatorInput input(raised.origin, raised.gesture,
                                                         raised.source);
    const auto mouse = [&raised](QEvent::Type type) {
        auto event = std::make_unique<QGraphicsSceneMouseEvent>(type);
        event->setButton(raised.button);
        return event;
    };
    switch (raised.trigger) {
    case ZMEventID::MousePress:
        return events.mousePressEvent(mouse(QEvent::GraphicsSceneMousePress).get());
    case ZMEventID::MouseRelease:
        events.mouseReleaseEvent(mouse(QEvent::GraphicsSceneMouseRelease).get());
        return false;
    case ZMEventID::MouseDoubleClick:
        events.mouseDoubleClickEvent(mouse(QEvent::GraphicsSceneMouseDoubleClick).get());
        return false;
    case ZMEventID::MouseEnter: {
        QGraphicsSceneHoverEvent hover(QEvent::GraphicsSceneHoverEnter);
        events.hoverEnterEvent(&hover);
        return false;
    }
    case ZMEventID::MouseLeave: {
        QGraphicsSceneHoverEvent hover(QEvent::GraphicsSceneHoverLeave);
        events.hoverLeaveEvent(&hover);
        return false;
    }
    case ZMEventID::SwitchOn:
    case ZMEventID::SwitchOff:
        events.switchEvent(raised.button, raised.trigger == ZMEventID::SwitchOn);
        return false;
    case ZMEventID::ChangePosition:
        events.changePositionEvent(raised.button, raised.value.toDouble());
        return false;
    case ZMEventID::Timeout:
        return events.mousePressEvent();
    case ZMEventID::Undefined:
        break;
    }
    return false;
}

} // namespace

namespace zm_rtm {

void InstallScreenItemServices()
{
    ZMScreenRuntimeItemServices::SetCurrentUserSource(
        [] { return ZMUsersContainer::instance(ChildElements_sp_t())->GetCurrentFIO(); });
    ZMScreenRuntimeItemServices::SetEventRunner(runItemEvent);
}

void RemoveScreenItemServices()
{
    ZMScreenRuntimeItemServices::SetCurrentUserSource({});
    ZMScreenRuntimeItemServices::SetEventRunner({});
}

} // namespace zm_rtm

namespace {

struct ServicesInstaller
{
    ServicesInstaller() { zm_rtm::InstallScreenItemServices(); }
    ~ServicesInstaller() { zm_rtm::RemoveScreenItemServices(); }
} const servicesInstaller;

} // namespace
