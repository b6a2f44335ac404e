#include "screens/graphics_items/zm_buttons_graphics_items_rtm.h"

#include "screens/graphics_items/zm_graphics_item_registration_p.h"

#include "core/link_fields/zm_events_button_rule_rtm.h"
#include "screens/graphics_items_settings/zm_operated_items.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

#include <type_traits>

#define ZM_BUTTON_TEMPLATE                                                                         \
    template <class S, double (*Routine)(QPainter*, const S&, const ZMItemPaintFrame&,             \
                                         const zm_buttons_paint::ButtonState&)>
#define ZM_BUTTON ZMRuntimeButtonGraphicsItem<S, Routine>

ZM_BUTTON_TEMPLATE void ZM_BUTTON::adopt(const S& s, ZMOwnWrites::Look own)
{
    const bool current = this->ValueShown() == zm_unreliable_look::Shown::Current;
    const bool bound = s.m_Down.IsLinks_IN();
    if (!m_bStarted) {
        m_bStarted = true;
        m_bLinkedDown = s.GetDown();
        m_bLinkedCurrent = current;
        // The press state is the button's own: a "Button pressed" stored with no link to feed it
        // says nothing of it, and the button starts as its kind says.
        m_state.down = bound ? m_bLinkedDown : s.GetTwoState() && s.GetDownOnStart();
    }
    // A bound button shows its variable: the click shows nothing of its own, since its write may
    // land where the variable never reads. A value read while the button's own write was still
    // on its way to the device is older than what the operator asked for last: it redraws
    // nothing, neither while the write waits nor at the first look after it was taken or given
    // up (the binding may have brought it in just before). Unbound, the "Button pressed" value
    // counts when it changes; between changes the operator's presses do. A press made while
    // that value was not current may never have reached the device: once the value is current
    // again, the button shows it. A write the device refused never reached it: the button shows
    // what the device holds, changed or not.
    const bool cameBack = bound && current && !m_bLinkedCurrent;
    const bool refused = own == ZMOwnWrites::Look::Refused;
    m_bLinkedCurrent = current;
    if (refused && !bound) {
        // No value of the device's to show: the click that never reached it is undone.
        m_bLinkedDown = s.GetDown();
        if (!m_bPressing)
            m_state.down = m_bBeforeClick;
    } else if (s.GetDown() != m_bLinkedDown || cameBack || refused || bound) {
        m_bLinkedDown = s.GetDown();
        if (!m_bPressing && own != ZMOwnWrites::Look::Waiting)
            m_state.down = m_bLinkedDown;
    }
    m_iGroup = s.GetTwoState() ? s.GetUpGroup() : 0;
}

ZM_BUTTON_TEMPLATE void ZM_BUTTON::paint(QPainter* painter, const QStyleOptionGraphicsItem*,
                                         QWidget*)
{
    const ZMItemPaintFrame frame{this->boundingRect(), this->getFlipVertically(),
                                 this->getFlipHorizontally()};
    const bool held = this->settingsElement() != nullptr;
    const ZMOwnWrites::Look own = held ? m_OwnWrites.Now(*this) : ZMOwnWrites::Look::Settled;
    if (!ZMScreenItemServices::ProjectRunning())
        m_state.hovered = false; // a stop under the pointer leaves no lit button
    this->paintSettings([&](const S& s) {
        if (held)
            adopt(s, own);
        return Routine(painter, s, frame, m_state);
    });
}

ZM_BUTTON_TEMPLATE typename ZM_BUTTON::Behaviour ZM_BUTTON::behaviour(Qt::MouseButton button)
{
    Behaviour b;
    auto* element = this->settingsElement();
    if (!element)
        return b;
    // The registry is read before the settings are locked, never under their lock.
    const ZMOwnWrites::Look own = m_OwnWrites.Now(*this);
    const auto lock = element->SettingsReadLock();
    const S& s = element->GetSettings();
    adopt(s, own);
    b.twoState = s.GetTwoState();
    b.bound = s.m_Down.IsLinks_IN();
    b.onlyShows = zm_operated::OnlyShows(s);
    b.disabled = s.GetDisabled();
    b.group = m_iGroup;
    // A bound button's own write still on its way: the next click goes on from what it asked.
    b.from = b.bound && own == ZMOwnWrites::Look::Waiting ? m_bAskedDown : m_state.down;
    const ZMItemPaintFrame frame{this->boundingRect(), this->getFlipVertically(),
                                 this->getFlipHorizontally()};
    b.hitArea = zm_buttons_paint::HitArea(s, frame, m_state);
    const ZMEventsContainer* events = element->GetSettings().GetEventsContainer();
    b.pressFits = zm_events::ButtonFits(*events, ZMEventID::MousePress, button);
    b.releaseFits = zm_events::ButtonFits(*events, ZMEventID::MouseRelease, button);
    b.pressTargets = zm_events::OperatedTargets(*events, ZMEventID::MousePress);
    b.releaseTargets = zm_events::OperatedTargets(*events, ZMEventID::MouseRelease);
    return b;
}

ZM_BUTTON_TEMPLATE bool ZM_BUTTON::takesPress(const Behaviour& b, QPointF pos) const
{
    if (!ZMScreenItemServices::ProjectRunning() || this->invisible() || b.disabled ||
        !b.hitArea.contains(pos))
        return false;
    if (!b.twoState)
        return b.pressFits;
    return goesDown(b) ? b.pressFits : b.releaseFits;
}

ZM_BUTTON_TEMPLATE void ZM_BUTTON::releaseGroupOthers()
{
    QGraphicsScene* scene = this->scene();
    if (!scene || m_iGroup == 0)
        return;
    // Only buttons of this very class make a group with it.
    for (QGraphicsItem* other : scene->items()) {
        auto* button = dynamic_cast<ZM_BUTTON*>(other);
        if (button && button != this && button->buttonGroup() == m_iGroup)
            button->releaseFromGroup();
    }
}

ZM_BUTTON_TEMPLATE void ZM_BUTTON::releaseFromGroup()
{
    if (!m_state.down)
        return;
    m_state.down = false;
    this->update();
}

ZM_BUTTON_TEMPLATE void ZM_BUTTON::SetDefaultButtonsPressState()
{
    auto* element = this->settingsElement();
    if (!element)
        return;
    // The push and SVG buttons come up; the others take their start state.
    constexpr bool keepsStart =
        !std::is_same_v<S, ZMPushButtonSettings> && !std::is_same_v<S, ZMSVGsButtonSettings>;
    bool down = false;
    if (keepsStart) {
        const auto lock = element->SettingsReadLock();
        const S& s = element->GetSettings();
        down = s.GetTwoState() && s.GetDownOnStart();
    }
    m_state.down = down;
    m_bPressing = m_bLatching = false;
    m_OwnWrites.Forget();
    this->update();
}

ZM_BUTTON_TEMPLATE void ZM_BUTTON::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    const Behaviour b = behaviour(event->button());
    if (!takesPress(b, event->pos()) || m_bPressing || m_bLatching) {
        // Beside the button, or not the button's: the items beneath may take it.
        event->ignore();
        return;
    }
    if (b.onlyShows) {
        // It shows its variable and acts on nothing: said where the operator looks, as a
        // slider that only shows says it.
        event->accept();
        QToolTip::showText(event->screenPos(), zm_operated::OnlyShowsText<S>(), event->widget());
        return;
    }
    m_eHeld = event->button();
    if (b.twoState) {
        // A two-state button changes at the release; the press runs nothing.
        m_bLatching = true;
        event->accept();
        return;
    }
    QList<long> targets = b.pressTargets;
    targets += b.releaseTargets;
    if (!ZMScreenRuntimeItemServices::OperatorMayChange(this->getHolder(), targets)) {
        // Refused and told: the button stays up, and its release finds nothing to end.
        event->accept();
        return;
    }
    m_bPressing = true;
    m_state.down = true;
    this->update();
    ZMScreenClickableGraphicsRectItem<S>::mousePressEvent(event);
    event->accept(); // the release must come back to this button
}

ZM_BUTTON_TEMPLATE void ZM_BUTTON::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_bToggling || event->button() != m_eHeld)
        return;
    if (m_bPressing) {
        m_bPressing = false;
        m_state.down = false;
        this->update();
        ZMScreenClickableGraphicsRectItem<S>::mouseReleaseEvent(event);
        return;
    }
    if (!m_bLatching)
        return;
    m_bLatching = false;
    // A click is a press and a release over the button: a release beside it changes nothing.
    const Behaviour b = behaviour(event->button());
    if (b.twoState && takesPress(b, event->pos()))
        toggle(event, b);
}

ZM_BUTTON_TEMPLATE void ZM_BUTTON::toggle(QGraphicsSceneMouseEvent* event, const Behaviour& b)
{
    const bool down = goesDown(b);
    const QList<long>& targets = down ? b.pressTargets : b.releaseTargets;
    // A click that cannot take effect changes nothing: the check tells the operator why.
    if (!ZMScreenRuntimeItemServices::OperatorMayChange(this->getHolder(), targets))
        return;
    // A bound button shows its variable: the click leaves the look to it.
    const bool shows = !b.bound;
    m_bAskedDown = down;
    if (!down) {
        m_bBeforeClick = m_state.down;
        if (shows) {
            m_state.down = false;
            this->update();
        }
        m_OwnWrites.Ask(targets);
        this->raiseRelease(event);
        return;
    }
    m_bBeforeClick = m_state.down;
    if (shows) {
        m_state.down = true;
        this->update();
    }
    // Before the actions run: they may close the screen, and this button with it. A latched
    // button clicked again releases its group too: two of them may both start down.
    if (shows)
        releaseGroupOthers();
    const QPointer<QObject> alive(this);
    m_bToggling = true;
    m_OwnWrites.Ask(targets);
    this->raisePress(event);
    if (alive)
        m_bToggling = false;
}

ZM_BUTTON_TEMPLATE bool ZM_BUTTON::tracksPointer()
{
    auto* element = this->settingsElement();
    if (!element || !ZMScreenItemServices::ProjectRunning())
        return false;
    const auto lock = element->SettingsReadLock();
    const S& s = element->GetSettings();
    return s.GetTrackMouse() && !s.GetDisabled();
}

ZM_BUTTON_TEMPLATE void ZM_BUTTON::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    ZMScreenClickableGraphicsRectItem<S>::hoverEnterEvent(event);
    if (ZMScreenItemServices::ProjectRunning() && !this->invisible()) {
        bool onlyShows = false;
        if (auto* element = this->settingsElement()) {
            const auto lock = element->SettingsReadLock();
            onlyShows = zm_operated::OnlyShows(element->GetSettings());
        }
        const QString why = zm_operated::OnlyShowsText<S>();
        const QString shown = this->toolTip();
        if (onlyShows && !shown.contains(why))
            this->setToolTip(shown.isEmpty() ? why : why + QLatin1Char('\n') + shown);
    }
    // Only a running project's button answers the pointer: a stopped one takes no click.
    if (!this->invisible() && !m_state.hovered && tracksPointer()) {
        m_state.hovered = true;
        this->update();
    }
}

ZM_BUTTON_TEMPLATE void ZM_BUTTON::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    ZMScreenClickableGraphicsRectItem<S>::hoverLeaveEvent(event);
    if (m_state.hovered) {
        m_state.hovered = false;
        this->update();
    }
}

#undef ZM_BUTTON
#undef ZM_BUTTON_TEMPLATE

template class ZMRuntimeButtonGraphicsItem<ZMPushButtonSettings,
                                           &zm_buttons_paint::PaintPushButton>;
template class ZMRuntimeButtonGraphicsItem<ZMImagesButtonSettings,
                                           &zm_buttons_paint::PaintImagesButton>;
template class ZMRuntimeButtonGraphicsItem<ZMSVGsButtonSettings,
                                           &zm_buttons_paint::PaintSvgsButton>;
template class ZMRuntimeButtonGraphicsItem<ZMPushButtonSettings_CustomizableButton,
                                           &zm_buttons_paint::PaintCustomizableButton>;
template class ZMRuntimeButtonGraphicsItem<ZMPushButtonSettings_CustomizableButton_SVG,
                                           &zm_buttons_paint::PaintCustomizableSvgButton>;

namespace {

ZM_BUTTON_KINDS(ZM_REGISTER_KIND_ITEM)

} // namespace
