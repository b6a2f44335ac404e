#pragma once

// ZMScreenClickableGraphicsRectItem<S>: the runtime's base of every rectangle-drawn screen item,
// one instance per settings class S. It reaches the settings through its holder element
// (ZMScreenSettingsGraphicsItemElement<S>, which owns them) and turns the operator's input on
// the live screen into the element's events: presses, releases and double clicks of the left
// and right buttons, hovering in and out, and, for items whose control has a state or a
// position, SwitchEvent and ChangePositionEvent. It shows the settings' tooltip while the pointer
// is over the item (followed by the base's note while its values are not current), and lets every
// input pass to the items beneath while the last paint drew nothing of the item (opacity 0 or
// below: visibility off or a transparency of 100 or more).
//
// Events are raised, and tooltips set, only while the project runs
// (ZMScreenItemServices::ProjectRunning); the actions are run by the event runner of
// ZMScreenRuntimeItemServices. What the operator does on the item is raised with the item's
// element as its origin; a switch raised without a button and a position announced by the item
// itself are not the operator's and carry none.
// A press whose actions ask for it gets a release at once, delivered through the item's own
// (possibly overridden) release handler; an element with any event link takes the whole press,
// so that its release reaches it too.
//
// Painting: paintSettings runs one paint under the element's settings read lock (the binding
// writes linked fields on the worker thread under the write lock) and keeps the opacity the
// paint returns; in the runtime it shows the numbers of values that are not current marked. An
// item without a holder of this kind paints the class's defaults.
//
// Ownership: as the item bases; the item keeps no copy of its settings.
// Thread: GUI thread only.
// Errors: none; an item without a matching holder raises nothing.

#include "core/base/zm_core_settings_item_element.h"
#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "screens/base/zm_screen_item_services.h"
#include "screens/base/zm_screen_runtime_item_services.h"

#include <QFocusEvent>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>

#include <utility>

namespace zm_clickable {

// "#comma#", "#dash#" and "#semicolon#" back to ",", "-" and ";", in that order, letter case
// counting.
QString TooltipText(QString stored);
// The value text of a position change: the general format with 6 significant digits.
QString PositionText(double value);

} // namespace zm_clickable

template <class S> class ZMScreenClickableGraphicsRectItem : public ZMScreenBaseGraphicsRectItem
{
public:
    using Settings = S;
    using Element = ZMScreenSettingsGraphicsItemElement<S>;

    // At the row's default size, or at one of its own (the base's two forms).
    ZMScreenClickableGraphicsRectItem(ZMCoreBaseElement* parent, int typeId,
                                      QGraphicsItem* parentItem = nullptr,
                                      const QString& libraryName = QString())
        : ZMScreenBaseGraphicsRectItem(parent, typeId, parentItem, libraryName)
    {
        setAcceptedMouseButtons(kClickButtons);
    }
    ZMScreenClickableGraphicsRectItem(ZMCoreBaseElement* parent, int typeId, double defaultWidth,
                                      double defaultHeight, QGraphicsItem* parentItem = nullptr,
                                      const QString& text = QString())
        : ZMScreenBaseGraphicsRectItem(parent, typeId, defaultWidth, defaultHeight, parentItem,
                                       text)
    {
        setAcceptedMouseButtons(kClickButtons);
    }

    // The holder as this settings kind's element; null without one or with another kind.
    Element* settingsElement() { return dynamic_cast<Element*>(getHolder()); }

    int GetLayerIndex() override
    {
        Element* element = settingsElement();
        if (!element)
            return 0;
        const auto lock = element->SettingsReadLock();
        return element->GetSettings().Layer();
    }
    void ResetLayerIndex() override
    {
        if (Element* element = settingsElement()) {
            const auto lock = element->SettingsWriteLock();
            element->GetSettings().setLayer(0);
        }
    }
    ZMEventsContainer* GetEventsContainer() override
    {
        Element* element = settingsElement();
        return element ? element->GetSettings().GetEventsContainer() : nullptr;
    }

    // Raise "Switch On" or "Switch Off", and "Change Position" with the value, for the button
    // (Qt::NoButton for a change made without the mouse); they work on invisible items too. A
    // switch with a button and every position change are the operator's.
    virtual void SwitchEvent(Qt::MouseButton button, bool on)
    {
        RaiseSwitch(button, on, button == Qt::NoButton ? nullptr : getHolder());
    }
    virtual void ChangePositionEvent(Qt::MouseButton button, double value)
    {
        RaisePosition(button, value, getHolder());
    }
    // The same with the origin given: the element of the item the operator acted on (which may
    // be another item whose input switched this one), or null when it is not the operator's.
    void RaiseSwitch(Qt::MouseButton button, bool on, ZMCoreBaseElement* origin)
    {
        if (raise(on ? ZMEventID::SwitchOn : ZMEventID::SwitchOff, button,
                  button == Qt::NoButton ? QStringLiteral("no_button") : QString(), origin))
            clearTooltip();
    }
    // gesture: the operator's press the change belongs to, when one press makes several.
    void RaisePosition(Qt::MouseButton button, double value, ZMCoreBaseElement* origin,
                       Zm::uint64_t gesture = 0)
    {
        if (raise(ZMEventID::ChangePosition, button, zm_clickable::PositionText(value), origin,
                  gesture))
            clearTooltip();
    }

    // The opacity of the last paint; 100 until the first.
    double paintedOpacity() const { return m_dOpacity; }

protected:
    // One paint under the settings read lock: paint(settings) returns the opacity it painted
    // with, which the item keeps. In the runtime the numbers it draws of its values show how the
    // values stand (zm_unreliable_look.h).
    template <class Paint> void paintSettings(Paint&& paint)
    {
        const zm_unreliable_look::ShownValues shown(ValueShown());
        if (Element* element = settingsElement()) {
            const auto lock = element->SettingsReadLock();
            m_dOpacity = paint(static_cast<const S&>(element->GetSettings()));
            return;
        }
        // Built once: a default settings object costs a link GUID per field.
        static const S defaults;
        m_dOpacity = paint(defaults);
    }
    // Nothing is drawn at an opacity of 0 or below (a transparency of 100 or more).
    bool invisible() const { return !(m_dOpacity > 0.0); }
#if defined(ZM_RTM)
    bool PaintedInvisible() const override
    {
        return invisible();
    }
#endif

    void mousePressEvent(QGraphicsSceneMouseEvent* event) override
    {
        if (ignoredInvisible(event))
            return;
        ZMScreenBaseGraphicsRectItem::mousePressEvent(event);
        raisePress(event);
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override
    {
        if (ignoredInvisible(event))
            return;
        ZMScreenBaseGraphicsRectItem::mouseReleaseEvent(event);
        raiseRelease(event);
    }
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override
    {
        if (ignoredInvisible(event))
            return;
        // The toolkit's default hands the second click to mousePressEvent first.
        ZMScreenBaseGraphicsRectItem::mouseDoubleClickEvent(event);
        raise(ZMEventID::MouseDoubleClick, event->button(), QString(), getHolder());
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override
    {
        if (ignoredInvisible(event))
            return;
        ZMScreenBaseGraphicsRectItem::mouseMoveEvent(event);
    }
    void wheelEvent(QGraphicsSceneWheelEvent* event) override
    {
        if (ignoredInvisible(event))
            return;
        QGraphicsRectItem::wheelEvent(event);
    }
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override
    {
        if (ignoredInvisible(event))
            return;
        event->accept();
        QGraphicsRectItem::hoverEnterEvent(event);
        if (!raise(ZMEventID::MouseEnter, Qt::NoButton, QString(), getHolder()))
            return;
        m_bEntered = true;
        QString text;
        if (Element* element = settingsElement()) {
            const auto lock = element->SettingsReadLock();
            text = element->GetSettings().Tooltip();
        }
        text = zm_clickable::TooltipText(text);
        // While the values are not current, the operator learns it wherever the pointer rests.
        const QString& trust = ValueTrustToolTip();
        if (!trust.isEmpty())
            text = text.isEmpty() ? trust : text + QLatin1Char('\n') + trust;
        if (toolTip() != text)
            setToolTip(text);
    }
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override
    {
        // Every "Mouse Enter" raised gets its "Mouse Leave", though the item went out of sight.
        if (!std::exchange(m_bEntered, false) && ignoredInvisible(event))
            return;
        event->accept();
        QGraphicsRectItem::hoverLeaveEvent(event);
        if (raise(ZMEventID::MouseLeave, Qt::NoButton, QString(), getHolder()))
            clearTooltip();
    }
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override
    {
        if (!ignoredInvisible(event))
            QGraphicsRectItem::hoverMoveEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        if (!ignoredInvisible(event))
            QGraphicsRectItem::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        if (!ignoredInvisible(event))
            QGraphicsRectItem::focusOutEvent(event);
    }
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override
    {
        if (!ignoredInvisible(event))
            QGraphicsRectItem::contextMenuEvent(event);
    }

    // The press's events after the base's handling: "Pressing the Mouse", a release at once when
    // an action asks for it, and the whole press taken when the element has event links.
    void raisePress(QGraphicsSceneMouseEvent* event)
    {
        ZMEventsContainer* events = runningEvents();
        if (!events)
            return;
        const bool links = events->IsLinks();
        if (ZMScreenRuntimeItemServices::RunEvent(
                *events, {ZMEventID::MousePress, event->button(), {}, getHolder()}))
            ZMScreenRuntimeItemServices::DeliverReleaseAtOnce(
                *event, [this](QGraphicsSceneMouseEvent* release) { mouseReleaseEvent(release); });
        if (links)
            event->accept();
    }
    void raiseRelease(QGraphicsSceneMouseEvent* event)
    {
        ZMEventsContainer* events = runningEvents();
        if (!events)
            return;
        const bool links = events->IsLinks();
        ZMScreenRuntimeItemServices::RunEvent(
            *events, {ZMEventID::MouseRelease, event->button(), {}, getHolder()});
        if (links)
            event->accept();
    }
    void clearTooltip()
    {
        const QString& rest = ValueTrustToolTip();
        if (toolTip() != rest)
            setToolTip(rest);
    }

    double m_dOpacity = 100.0;

private:
    // The buttons whose presses the item's events and actions answer.
    static constexpr Qt::MouseButtons kClickButtons{Qt::LeftButton | Qt::RightButton};
    // "Mouse Enter" was raised and its "Mouse Leave" not yet.
    bool m_bEntered = false;

    template <class Event> bool ignoredInvisible(Event* event)
    {
        if (!invisible())
            return false;
        event->ignore();
        return true;
    }
    // The element's events while the project runs; null otherwise or without a holder.
    ZMEventsContainer* runningEvents()
    {
        if (!ZMScreenItemServices::ProjectRunning())
            return nullptr;
        return GetEventsContainer();
    }
    // Runs the trigger's actions; false when nothing could run (not running, no holder).
    bool raise(ZMEventID trigger, Qt::MouseButton button, const QString& value,
               ZMCoreBaseElement* origin, Zm::uint64_t gesture = 0)
    {
        ZMEventsContainer* events = runningEvents();
        if (!events)
            return false;
        ZMScreenRuntimeItemServices::RunEvent(
            *events, {trigger, button, value, origin, gesture, getHolder()});
        return true;
    }
};
