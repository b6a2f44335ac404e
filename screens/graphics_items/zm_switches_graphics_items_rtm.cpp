#include "screens/graphics_items/zm_switches_graphics_items_rtm.h"

#include "core/base/zm_core_rtm_command_container.h"
#include "core/link_fields/zm_events_button_rule_rtm.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/graphics_items/zm_graphics_item_registration_p.h"
#include "screens/graphics_items/zm_switches_graphics_items_p.h"
#include "screens/graphics_items_settings/zm_operated_items.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolTip>

namespace {

// The button the trigger wants: the right one when its "Right Button" parameter is set.
Qt::MouseButton wantedButton(ZMEventsContainer* events, ZMEventID trigger)
{
    const ZMEvent* node =
        events ? events->GetNode(ZMEventNodeType::Event_Category, trigger) : nullptr;
    if (!node)
        return Qt::LeftButton;
    for (const ZMEvent_sp& parameter : node->GetEvents()) {
        if (parameter && parameter->GetEventAction() == ZMEventAction::RightButton) {
            const QString value = parameter->GetEventValue().trimmed();
            return value == QLatin1String("true") || value == QLatin1String("1") ? Qt::RightButton
                                                                                 : Qt::LeftButton;
        }
    }
    return Qt::LeftButton;
}

// The layout and the clamped value a paint shows, stored when they differ.
template <class Element> void storeShown(Element* element, const QRectF& rect)
{
    if (!element)
        return;
    {
        const auto lock = element->SettingsReadLock();
        if (!zm_switches_items::ShownDiffers(element->GetSettings(), rect))
            return;
    }
    const auto lock = element->SettingsWriteLock();
    zm_switches_items::StoreShown(element->GetSettings(), rect);
}

// How long the state announced at the start of a run holds against the binding.
constexpr int kStartHoldMs = 100;

QString onlyShowsText()
{
    return QCoreApplication::translate(
        "ZMSliderGraphicsItem",
        "This slider only shows its value: no \"Change Position\" action passes its position "
        "on, so it cannot be set here.");
}

// A slider that cannot be operated: its track, where PaintSlider draws it, washed grey up to the
// handle and beyond it; the handle and its number stay as they are, legible.
template <class S> void washTrack(QPainter* painter, const S& s, const QRectF& rect, double opacity)
{
    const QRectF r = rect.normalized();
    const double radius = s.Radius();
    const double t = s.BorderThickness();
    const double q = zm_progress_paint::Fraction(s.ValueType(), s.CurrentValue(), s.MinValue(),
                                                 s.MaxValue(), s.ClippingPercent());
    QRectF track, handle;
    if (r.height() > r.width()) {
        track = QRectF(r.center().x() - 5 - t, r.y(), 2 * t + 10, r.height());
        handle = QRectF(r.center().x() - radius, q * (r.height() - 2 * radius) + r.y(), 2 * radius,
                        2 * radius);
    } else {
        track = QRectF(r.x(), r.center().y() - 5 - t, r.width(), 2 * t + 10);
        handle = QRectF(q * (r.width() - 2 * radius) + r.x(), r.center().y() - radius, 2 * radius,
                        2 * radius);
    }
    QPainterPath wash;
    wash.addRoundedRect(track, t + 5, t + 5);
    QPainterPath knob;
    knob.addRoundedRect(handle, radius / 2, radius / 2);
    painter->save();
    painter->setClipRect(r);
    painter->setOpacity(opacity);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(wash.subtracted(knob), QColor(128, 128, 128, 200));
    painter->restore();
}

} // namespace

#define ZM_SWITCH_TEMPLATE                                                                         \
    template <class S, double (*Routine)(QPainter*, const S&, const ZMItemPaintFrame&, bool)>
#define ZM_SWITCH ZMRuntimeSwitchGraphicsItem<S, Routine>

ZM_SWITCH_TEMPLATE ZMItemPaintFrame ZM_SWITCH::frame()
{
    return {this->boundingRect(), this->getFlipVertically(), this->getFlipHorizontally()};
}

ZM_SWITCH_TEMPLATE bool ZM_SWITCH::settle(const S& s, bool running, bool& announce, bool older)
{
    bool write = false;
    if (!m_bInitialized) {
        m_bInitialized = true;
        m_bDown = s.GetSwitchOnAtStart() || s.GetDown();
        write = !s.GetDisabled();
    }
    if (!running) {
        m_bStartRaised = false;
        m_bStartWaits = false;
        return write;
    }
    if (!m_bStartRaised && !s.GetSwitchOnAtStart()) {
        // A start state taken from a "down" this station cannot vouch for is not announced: its
        // actions would pass it on as if it were current. Meanwhile the switch shows that "down"
        // (marked), and announces the one it holds once it is current (the trust's change
        // repaints the item).
        if (this->ValueShown() != zm_unreliable_look::Shown::Current) {
            m_bStartWaits = true;
            m_bDown = s.GetDown();
            return write;
        }
        if (m_bStartWaits)
            m_bDown = s.GetDown();
    }
    if (!m_bStartRaised) {
        m_bStartRaised = true;
        m_bStartWaits = false;
        m_bStartDown = m_bDown;
        m_bHolding = true;
        announce = true;
        QTimer::singleShot(kStartHoldMs, Qt::PreciseTimer, this, [this] {
            m_bHolding = false;
            this->update();
        });
        return true;
    }
    if (m_bHolding) {
        m_bDown = m_bStartDown;
        return s.GetDown() != m_bDown;
    }
    // A value read back before the device took the item's own switch would undo it.
    if (!older)
        m_bDown = s.GetDown();
    return write;
}

ZM_SWITCH_TEMPLATE void ZM_SWITCH::paint(QPainter* painter, const QStyleOptionGraphicsItem*,
                                         QWidget*)
{
    auto* element = this->settingsElement();
    bool write = false;
    bool announce = false;
    if (element) {
        const bool older = m_OwnWrites.Now(*this) == ZMOwnWrites::Look::Waiting;
        const auto lock = element->SettingsReadLock();
        write =
            settle(element->GetSettings(), ZMScreenItemServices::ProjectRunning(), announce, older);
    }
    const ZMItemPaintFrame f = frame();
    this->paintSettings([&](const S& s) { return Routine(painter, s, f, m_bDown); });
    storeShown(element, f.rect);
    if (write)
        writeDown();
    if (announce)
        raiseOwn(Qt::NoButton, m_bDown, nullptr);
}

ZM_SWITCH_TEMPLATE void ZM_SWITCH::raiseStart(ZMScreenSettingsGraphicsItemElement<S>* element)
{
    if (m_bStartRaised)
        return;
    bool write = false;
    bool announce = false;
    const bool older = m_OwnWrites.Now(*this) == ZMOwnWrites::Look::Waiting;
    {
        const auto lock = element->SettingsReadLock();
        write = settle(element->GetSettings(), true, announce, older);
    }
    if (write)
        writeDown();
    if (announce)
        raiseOwn(Qt::NoButton, m_bDown, nullptr);
}

ZM_SWITCH_TEMPLATE void ZM_SWITCH::writeDown()
{
    if (auto* element = this->settingsElement()) {
        const auto lock = element->SettingsWriteLock();
        element->GetSettings().SetDown(m_bDown);
    }
}

ZM_SWITCH_TEMPLATE bool ZM_SWITCH::onHitArea(const S& s, QPointF point)
{
    if constexpr (std::is_base_of_v<zm_switch_parts::Caption, S>)
        return zm_switches_paint::IndicatorSquare(s.GetSize(), frame()).contains(point);
    else
        return this->boundingRect().normalized().contains(point);
}

ZM_SWITCH_TEMPLATE void ZM_SWITCH::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    auto* element = this->settingsElement();
    if (!element || !ZMScreenItemServices::ProjectRunning() || this->invisible()) {
        event->ignore();
        return;
    }
    bool usable = false;
    {
        const auto lock = element->SettingsReadLock();
        const S& s = element->GetSettings();
        usable = !s.GetDisabled() && onHitArea(s, event->pos());
    }
    // The check box and radio button take the button their release wants.
    const ZMEventID trigger = std::is_same_v<S, ZMSwitchesSettings_Switch1>
                                  ? ZMEventID::MousePress
                                  : ZMEventID::MouseRelease;
    const Qt::MouseButton button = event->button();
    ZMEventsContainer* events = this->GetEventsContainer();
    // The toggle switch's press follows its own event's button, its switching the release's: a
    // press of the release's button is taken too, or its release, which switches, never comes.
    const bool presses = button == wantedButton(events, trigger);
    if (!usable || (!presses && button != wantedButton(events, ZMEventID::MouseRelease))) {
        event->ignore();
        return;
    }
    if (presses)
        ZMScreenClickableGraphicsRectItem<S>::mousePressEvent(event);
    event->accept(); // the release must come back to this item
}

ZM_SWITCH_TEMPLATE void ZM_SWITCH::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    auto* element = this->settingsElement();
    if (!element || !ZMScreenItemServices::ProjectRunning()) {
        ZMScreenClickableGraphicsRectItem<S>::mouseReleaseEvent(event);
        return;
    }
    bool usable = false;
    bool onlyShows = false;
    int group = 0;
    QList<long> targets; // what switching passes values to
    {
        const auto lock = element->SettingsReadLock();
        const S& s = element->GetSettings();
        usable = !s.GetDisabled() && onHitArea(s, event->pos());
        onlyShows = zm_operated::OnlyShows(s);
        group = s.GetUpGroup();
        const bool on = group == 0 ? !m_bDown : true;
        if (group == 0 || !m_bDown)
            targets = zm_events::OperatedTargets(*s.GetEventsContainer(),
                                                 on ? ZMEventID::SwitchOn : ZMEventID::SwitchOff);
    }
    // Switched on in a group, it switches the others off: their values belong to the click.
    if (group != 0 && !m_bDown)
        for (const QPointer<QObject>& other : othersOn())
            targets += static_cast<ZM_SWITCH*>(other.data())->GroupSetUpTargets(group);
    const Qt::MouseButton button = event->button();
    if (!usable || button != wantedButton(this->GetEventsContainer(), ZMEventID::MouseRelease)) {
        event->ignore();
        return;
    }
    // A switch that only shows its state stays as it is and says so where the operator looks,
    // as a slider that only shows does.
    if (onlyShows) {
        event->accept();
        QToolTip::showText(event->screenPos(), zm_operated::OnlyShowsText<S>(), event->widget());
        return;
    }
    // A switch the operator may not switch, or whose values cannot take effect, stays as it is;
    // the check tells why.
    if (!ZMScreenRuntimeItemServices::OperatorMayChange(this->getHolder(), targets)) {
        event->accept();
        return;
    }
    raiseStart(element);
    // The operator's switching takes the place of a start announcement still waiting.
    m_bStartRaised = true;
    m_bStartWaits = false;
    if (group == 0 || !m_bDown) {
        m_bDown = group == 0 ? !m_bDown : true;
        writeDown();
        // The toggle switch switches the others off before announcing itself; the check box and
        // the radio button announce themselves first.
        constexpr bool kOthersFirst = std::is_same_v<S, ZMSwitchesSettings_Switch1>;
        if (kOthersFirst && group != 0)
            updateGroup(group);
        this->update();
        raiseOwn(button, m_bDown, this->getHolder());
        if (!kOthersFirst && group != 0)
            updateGroup(group);
    } else {
        writeDown();
    }
    ZMScreenClickableGraphicsRectItem<S>::mouseReleaseEvent(event);
}

ZM_SWITCH_TEMPLATE void ZM_SWITCH::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    ZMScreenClickableGraphicsRectItem<S>::hoverEnterEvent(event);
    auto* element = this->settingsElement();
    if (!element || !ZMScreenItemServices::ProjectRunning() || this->invisible())
        return;
    {
        const auto lock = element->SettingsReadLock();
        if (!zm_operated::OnlyShows(element->GetSettings()))
            return;
    }
    const QString why = zm_operated::OnlyShowsText<S>();
    const QString shown = this->toolTip();
    if (!shown.contains(why))
        this->setToolTip(shown.isEmpty() ? why : why + QLatin1Char('\n') + shown);
}

ZM_SWITCH_TEMPLATE void ZM_SWITCH::updateGroup(int group)
{
    QGraphicsScene* scene = this->scene();
    if (!scene || !m_bDown)
        return;
    // Collected first: a switched-off member's actions may close the screen and its items.
    const QList<QPointer<QObject>> others = othersOn();
    for (const QPointer<QObject>& other : others)
        if (other)
            static_cast<ZM_SWITCH*>(other.data())->GroupSetUp(group, this->getHolder());
}

ZM_SWITCH_TEMPLATE QList<QPointer<QObject>> ZM_SWITCH::othersOn() const
{
    QList<QPointer<QObject>> others;
    if (QGraphicsScene* scene = this->scene())
        for (QGraphicsItem* item : scene->items()) {
            auto* other = dynamic_cast<ZM_SWITCH*>(item);
            if (other && other != this && other->IsDown())
                others << other;
        }
    return others;
}

ZM_SWITCH_TEMPLATE QList<long> ZM_SWITCH::GroupSetUpTargets(int group)
{
    auto* element = this->settingsElement();
    if (!element || !m_bDown)
        return {};
    const auto lock = element->SettingsReadLock();
    const S& s = element->GetSettings();
    if (s.GetUpGroup() != group)
        return {};
    return zm_events::OperatedTargets(*s.GetEventsContainer(), ZMEventID::SwitchOff);
}

ZM_SWITCH_TEMPLATE void ZM_SWITCH::GroupSetUp(int group, ZMCoreBaseElement* origin)
{
    auto* element = this->settingsElement();
    if (!element || !m_bDown)
        return;
    {
        const auto lock = element->SettingsReadLock();
        if (element->GetSettings().GetUpGroup() != group)
            return;
    }
    m_bDown = false;
    writeDown();
    this->update();
    raiseOwn(Qt::NoButton, false, origin);
}

ZM_SWITCH_TEMPLATE void ZM_SWITCH::raiseOwn(Qt::MouseButton button, bool on,
                                            ZMCoreBaseElement* origin)
{
    if (auto* element = this->settingsElement()) {
        const auto lock = element->SettingsReadLock();
        m_OwnWrites.Ask(
            zm_events::PassValueTargets(*element->GetSettings().GetEventsContainer(),
                                        on ? ZMEventID::SwitchOn : ZMEventID::SwitchOff));
    }
    this->RaiseSwitch(button, on, origin);
}

ZM_SWITCH_TEMPLATE void ZM_SWITCH::SetDefaultButtonsPressState()
{
    auto* element = this->settingsElement();
    if (!element)
        return;
    {
        const auto lock = element->SettingsReadLock();
        m_bDown = element->GetSettings().GetSwitchOnAtStart();
    }
    m_bHolding = false;
    m_OwnWrites.Forget();
    this->update();
    this->SwitchEvent(Qt::NoButton, m_bDown);
}

#undef ZM_SWITCH
#undef ZM_SWITCH_TEMPLATE

template class ZMRuntimeSwitchGraphicsItem<ZMSwitchesSettings_Switch1,
                                           &zm_switches_paint::PaintSwitch>;
template class ZMRuntimeSwitchGraphicsItem<ZMSwitchesSettings_CheckBox,
                                           &zm_switches_paint::PaintCheckBox>;
template class ZMRuntimeSwitchGraphicsItem<ZMSwitchesSettings_RadioButton,
                                           &zm_switches_paint::PaintRadioButton>;

// --- Sliders.

#define ZM_SLIDER_TEMPLATE                                                                         \
    template <class S, double (*Routine)(QPainter*, const S&, const ZMItemPaintFrame&, int),       \
              int (*ValueAtPoint)(const S&, const QRectF&, QPointF)>
#define ZM_SLIDER ZMRuntimeSliderGraphicsItem<S, Routine, ValueAtPoint>

ZM_SLIDER_TEMPLATE void ZM_SLIDER::paint(QPainter* painter, const QStyleOptionGraphicsItem*,
                                         QWidget*)
{
    const ZMItemPaintFrame f{this->boundingRect(), this->getFlipVertically(),
                             this->getFlipHorizontally()};
    auto* element = this->settingsElement();
    const bool running = element && ZMScreenItemServices::ProjectRunning();
    if (!running) {
        m_OwnWrites.Forget();
        m_bAsked = false;
    }
    const bool held = ownValueHeld();
    this->paintSettings([&](const S& s) {
        m_iShown = held ? m_iRaised : settingsValue(s);
        const double opacity = Routine(painter, s, f, m_iShown);
        m_bOnlyShows = s.OnlyShows();
        if (m_bOnlyShows)
            washTrack(painter, s, f.rect, opacity);
        return opacity;
    });
    storeShown(element, f.rect);
    if (!running) {
        m_bStartRaised = false;
        return;
    }
    // A value this station cannot vouch for is not announced: the "Change Position" actions
    // would pass it on as if it were current. The announcement waits for the first paint that
    // shows the value current (the trust's change repaints the item).
    if (m_bStartRaised || this->ValueShown() != zm_unreliable_look::Shown::Current)
        return;
    m_bStartRaised = true;
    int shown = 0;
    {
        const auto lock = element->SettingsReadLock();
        shown = settingsValue(element->GetSettings());
    }
    // Once for each button: the event's own button choice decides which one runs. The item
    // announces itself; the operator did nothing.
    this->RaisePosition(Qt::LeftButton, shown, nullptr);
    this->RaisePosition(Qt::RightButton, shown, nullptr);
}

ZM_SLIDER_TEMPLATE void ZM_SLIDER::moveTo(QPointF point, Qt::MouseButton button)
{
    auto* element = this->settingsElement();
    if (!element)
        return;
    const bool held = ownValueHeld();
    int value = 0;
    {
        const auto lock = element->SettingsWriteLock();
        S& s = element->GetSettings();
        value = ValueAtPoint(s, this->boundingRect(), point);
        // While the operator's last value is on its way, it is what the slider shows: a value
        // the binding brought back meanwhile is older, and the pointer coming to it is a change.
        const int shown = held ? m_iRaised : settingsValue(s);
        // The value this press raised last is raised once: when the binding wrote another value
        // back meanwhile (the change refused, or the variable holding something else), the
        // pointer still resting there makes no new change of the operator's, and the slider
        // keeps showing what the variable says.
        if (value == shown || (m_bRaised && value == m_iRaised))
            return;
        if (s.ValueType() == 0)
            s.setCurrentValue(value);
        else
            s.m_Progress.m_Value = value;
    }
    m_bRaised = true;
    m_iRaised = value;
    // The operator's value went out: an announcement still waiting would undo it.
    m_bStartRaised = true;
    m_OwnWrites.Ask(m_lTargets);
    m_bAsked = true;
    this->update();
    // The values of one press are one gesture of the operator's: a refusal is told once.
    this->RaisePosition(button, value, this->getHolder(), m_iGesture);
}

ZM_SLIDER_TEMPLATE bool ZM_SLIDER::ownValueHeld()
{
    if (!m_bAsked)
        return false;
    // The wait's end (taken and read back, given up, or refused) hands the look back to the
    // binding: from then on what the device holds is shown.
    m_bAsked = m_OwnWrites.Now(*this) == ZMOwnWrites::Look::Waiting;
    return m_bAsked;
}

ZM_SLIDER_TEMPLATE int ZM_SLIDER::settingsValue(const S& s)
{
    return s.ValueType() == 0 ? s.CurrentValue() : s.ClippingPercent();
}

ZM_SLIDER_TEMPLATE bool ZM_SLIDER::onlyShows()
{
    auto* element = this->settingsElement();
    if (!element)
        return false;
    const auto lock = element->SettingsReadLock();
    m_bOnlyShows = element->GetSettings().OnlyShows();
    return m_bOnlyShows;
}

ZM_SLIDER_TEMPLATE void ZM_SLIDER::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    if (!this->settingsElement() || !ZMScreenItemServices::ProjectRunning() ||
        (button != Qt::LeftButton && button != Qt::RightButton)) {
        event->ignore();
        return;
    }
    if (onlyShows()) {
        if (this->invisible()) {
            event->ignore();
            return;
        }
        // Taken, so that nothing beneath acts on it, and answered where the operator looks.
        event->accept();
        QToolTip::showText(event->screenPos(), onlyShowsText(), event->widget());
        return;
    }
    // Taken, so that nothing beneath acts on it; a slider the operator may not move, or whose
    // position cannot take effect where it goes, stays where it is: the check tells why, once
    // for the press, and no drag of it follows.
    event->accept();
    QList<long> targets;
    if (auto* element = this->settingsElement()) {
        const auto lock = element->SettingsReadLock();
        targets = zm_events::PositionTargets(*element->GetSettings().GetEventsContainer());
    }
    m_eDragging = Qt::NoButton;
    if (!ZMScreenRuntimeItemServices::OperatorMayChange(this->getHolder(), targets))
        return;
    m_lTargets = targets;
    m_eDragging = button;
    m_bRaised = false;
    m_iGesture = ZMCoreRTMCommandContainer::NewOperatorGesture();
    // Taken also on the handle and beside the track, so that a drag from there follows; only a
    // press on the track off the handle sets a value by itself.
    bool sets = false;
    if (auto* element = this->settingsElement()) {
        const auto lock = element->SettingsReadLock();
        sets = zm_progress_paint::SliderPressSets(element->GetSettings(), this->boundingRect(),
                                                  event->pos());
    }
    m_bPointed = sets;
    if (sets)
        moveTo(event->pos(), button);
}

ZM_SLIDER_TEMPLATE void ZM_SLIDER::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_eDragging == Qt::NoButton || !ZMScreenItemServices::ProjectRunning())
        return;
    m_bPointed = true;
    moveTo(event->pos(), m_eDragging);
}

ZM_SLIDER_TEMPLATE void ZM_SLIDER::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_eDragging == Qt::NoButton || event->button() != m_eDragging)
        return;
    // A click on the handle or beside the track that never moved sets nothing on letting go.
    if (ZMScreenItemServices::ProjectRunning() && m_bPointed)
        moveTo(event->pos(), m_eDragging);
    m_eDragging = Qt::NoButton;
}

ZM_SLIDER_TEMPLATE void ZM_SLIDER::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    ZMScreenClickableGraphicsRectItem<S>::hoverEnterEvent(event);
    if (!ZMScreenItemServices::ProjectRunning() || this->invisible() || !onlyShows())
        return;
    const QString why = onlyShowsText();
    const QString shown = this->toolTip();
    if (!shown.contains(why))
        this->setToolTip(shown.isEmpty() ? why : why + QLatin1Char('\n') + shown);
}

#undef ZM_SLIDER
#undef ZM_SLIDER_TEMPLATE

int zm_switches_items::SliderValue(const ZMProgressBarSettings_Slider& s, const QRectF& rect,
                                   QPointF point)
{
    return zm_progress_paint::SliderValueAt(s, rect, point);
}

template class ZMRuntimeSliderGraphicsItem<ZMProgressBarSettings_Slider,
                                           &zm_progress_paint::PaintSliderAt,
                                           &zm_switches_items::SliderValue>;

// --- The round slider.

void ZMRoundSliderGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const ZMItemPaintFrame f{boundingRect(), getFlipVertically(), getFlipHorizontally()};
    if (!ZMScreenItemServices::ProjectRunning())
        m_bPressed = false;
    paintSettings([&](const ZMProgressBarSettings_RoundSlider& s) {
        zm_progress_paint::RoundSliderShape shape =
            zm_progress_paint::RoundSliderShapeOf(s, f.rect);
        if (m_bPressed) {
            shape.handle = m_Shape.handle;
            shape.text = m_Shape.text;
        }
        m_Shape = shape;
        m_iValueType = s.ValueType();
        m_fMinValue = float(s.MinValue());
        m_fMaxValue = float(s.MaxValue());
        return zm_progress_paint::PaintRoundSliderHeld(painter, s, f, m_Shape.handle, m_Shape.text);
    });
    storeShown(settingsElement(), f.rect);
}

void ZMRoundSliderGraphicsItem::point(QPointF at, bool onHandle)
{
    if (!ZMScreenItemServices::ProjectRunning() || m_Shape.handle.contains(at) != onHandle ||
        !m_Shape.half.contains(at))
        return;
    m_bPressed = true;
    if (zm_progress_paint::RoundSliderPointed(m_Shape, m_iValueType, m_fMinValue, m_fMaxValue, at,
                                              m_Shape.handle, m_Shape.text))
        update();
}

void ZMRoundSliderGraphicsItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    if (!ZMScreenItemServices::ProjectRunning() ||
        (button != Qt::LeftButton && button != Qt::RightButton)) {
        event->ignore();
        return;
    }
    // Accepted on the handle too, so that a drag of it follows.
    event->accept();
    point(event->pos(), false);
}

void ZMRoundSliderGraphicsItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    point(event->pos(), true);
}

// Once the operator lets go, the handle and the text show the value the links write again.
void ZMRoundSliderGraphicsItem::mouseReleaseEvent(QGraphicsSceneMouseEvent*)
{
    if (std::exchange(m_bPressed, false))
        update();
}

// --- The progress bar and the timer.

void ZMProgressBarGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const ZMItemPaintFrame f{boundingRect(), getFlipVertically(), getFlipHorizontally()};
    paintSettings([&](const ZMProgressBarSettings& s) {
        return zm_progress_paint::PaintProgressBar(painter, s, f);
    });
    storeShown(settingsElement(), f.rect);
}

ZMTimerGraphicsItem::ZMTimerGraphicsItem(int type, QGraphicsItem* parent)
    : ZMScreenClickableGraphicsRectItem(nullptr, type, parent)
{
    m_dOpacity = 0;
    m_Period.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_Period, &QTimer::timeout, this, &ZMTimerGraphicsItem::expire);
    // Made during a run (a screen opened meanwhile): the screen gives the element next, and the
    // start stage reaches the item only at the next cycle.
    if (ZMScreenItemServices::ProjectRunning())
        QMetaObject::invokeMethod(this, &ZMTimerGraphicsItem::follow, Qt::QueuedConnection);
}

void ZMTimerGraphicsItem::OnThreadStart(ZMMainThread*, int, int)
{
    QMetaObject::invokeMethod(this, &ZMTimerGraphicsItem::follow, Qt::QueuedConnection);
}

void ZMTimerGraphicsItem::OnThreadStop(ZMMainThread*, int, int)
{
    QMetaObject::invokeMethod(
        this, [this] { m_Period.stop(); }, Qt::QueuedConnection);
}

bool ZMTimerGraphicsItem::ShownStateChanged()
{
    follow();
    return false;
}

void ZMTimerGraphicsItem::ValueTrustShown()
{
    follow();
}

void ZMTimerGraphicsItem::follow()
{
    Element* element = settingsElement();
    int interval = 0;
    bool started = false;
    if (element) {
        const auto lock = element->SettingsReadLock();
        interval = element->GetSettings().Interval();
        started = element->GetSettings().Start();
    }
    // Values this station cannot vouch for run no actions: they would go on as if current.
    const bool current = ValueShown() == zm_unreliable_look::Shown::Current;
    const bool running = ZMScreenItemServices::ProjectRunning() && current && started;
    if (running && interval <= 0 && m_ToldInterval != interval) {
        m_ToldInterval = interval;
        qWarning().noquote() << QObject::tr("Timer \"%1\": an interval of %2 ms raises no "
                                            "\"Timeout\". Give it an interval of 1 ms or more.")
                                    .arg(element->GetName())
                                    .arg(interval);
    }
    if (!running || interval <= 0) {
        m_Period.stop();
        return;
    }
    m_ToldInterval.reset();
    if (m_Period.interval() != interval)
        m_Period.setInterval(interval);
    if (!m_Period.isActive())
        m_Period.start();
}

void ZMTimerGraphicsItem::expire()
{
    // A run that ended without its stop stage (its thread ended it, or was ended) leaves at most
    // this one tick.
    if (!ZMScreenItemServices::ProjectRunning()) {
        m_Period.stop();
        return;
    }
    if (ZMEventsContainer* events = GetEventsContainer())
        ZMScreenRuntimeItemServices::RunEvent(
            *events, {ZMEventID::Timeout, Qt::NoButton, {}, nullptr, 0, getHolder()});
}

namespace {

ZM_TIMER_KIND(ZM_REGISTER_KIND_ITEM)
ZM_SWITCH_KINDS(ZM_REGISTER_KIND_ITEM)
ZM_PROGRESS_KINDS(ZM_REGISTER_KIND_ITEM)

} // namespace
