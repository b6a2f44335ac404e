#include "protocol/zm_graphics_general_widget_item.h"

#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "core/link_fields/zm_events_link_types.h"
#include "screens/base/zm_screen_item_services.h"
#include "screens/base/zm_screen_runtime_item_services.h"

#include <QGraphicsSceneMouseEvent>
#include <QToolButton>

namespace {

// The element's events when the input at event is the element's too: the project runs, the
// widget shows and the input is not on one of its tool buttons; null otherwise.
ZMEventsContainer* liveEvents(const ZMGraphicsGeneralWidgetItem& item,
                              const QGraphicsSceneMouseEvent* event)
{
    IZMGraphicsWidget* shown = item.graphicsWidget();
    if (!ZMScreenItemServices::ProjectRunning() || shown->GetOpacityValue() <= 0.0)
        return nullptr;
    // The item's coordinates are the embedded widget's.
    QWidget* embedded = item.widget();
    if (embedded && qobject_cast<QToolButton*>(embedded->childAt(event->pos().toPoint())))
        return nullptr;
    return shown->GetEventsContainer();
}

} // namespace

void ZMGraphicsGeneralWidgetItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    ZMEventsContainer* events = liveEvents(*this, event);
    ZMScreenBaseGraphicsWidgetItem::mousePressEvent(event);
    if (!events)
        return;
    // An element with event links takes the whole press, so that its release comes here too,
    // whether or not the widget wanted the press.
    const bool links = events->IsLinks();
    if (links)
        event->accept();
    if (!ZMScreenRuntimeItemServices::RunEvent(
            *events, {ZMEventID::MousePress, event->button(), {}, getHolder()}))
        return;
    // An action that takes the pointer away (a dialog) asks for the release at once: the widget
    // would wait for it otherwise.
    ZMScreenRuntimeItemServices::DeliverReleaseAtOnce(
        *event, [this](QGraphicsSceneMouseEvent* release) { mouseReleaseEvent(release); });
}

void ZMGraphicsGeneralWidgetItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    ZMEventsContainer* events = liveEvents(*this, event);
    ZMScreenBaseGraphicsWidgetItem::mouseReleaseEvent(event);
    if (events)
        ZMScreenRuntimeItemServices::RunEvent(
            *events, {ZMEventID::MouseRelease, event->button(), {}, getHolder()});
}

void ZMGraphicsGeneralWidgetItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    ZMEventsContainer* events = liveEvents(*this, event);
    ZMScreenBaseGraphicsWidgetItem::mouseDoubleClickEvent(event);
    if (events)
        ZMScreenRuntimeItemServices::RunEvent(
            *events, {ZMEventID::MouseDoubleClick, event->button(), {}, getHolder()});
}

// The running widget keeps the look its settings give it.
void ZMGraphicsGeneralWidgetItem::dressForTheProgram(QWidget*) {}
