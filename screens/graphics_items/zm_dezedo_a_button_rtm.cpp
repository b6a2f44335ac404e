#include "screens/graphics_items/zm_dezedo_a_button_rtm.h"

#include "screens/graphics_items/zm_graphics_item_registration_p.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "core/link_fields/zm_events_button_rule_rtm.h"
#include "screens/base/zm_screen_runtime_item_services.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/graphics_items/zm_buttons_painting.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPointer>

namespace {

using ButtonSettings = ZMPushButtonSettings_CustomizableButtonDezedo;

// The trigger's "Right Button" value: "true" in any case, or the number 1.
bool rightButtonText(const QString& text)
{
    const QString t = text.trimmed();
    return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t.toDouble() == 1.0;
}

} // namespace

ZMCustomizableButtonGraphicsItemDezedo::ZMCustomizableButtonGraphicsItemDezedo(
    int type, QString& libraryName, QGraphicsItem* parent)
    : Base(nullptr, type, parent, libraryName)
{
}

void ZMCustomizableButtonGraphicsItemDezedo::paint(QPainter* painter,
                                                   const QStyleOptionGraphicsItem*, QWidget*)
{
    m_Face = boundingRect();
    const ZMItemPaintFrame frame{boundingRect(), getFlipVertically(), getFlipHorizontally()};
    const bool held = settingsElement() != nullptr;
    paintSettings([&](const ButtonSettings& s) {
        if (held) {
            if (!m_bInitialised && s.GetTwoState() && s.GetDownOnStart())
                m_bDown = true;
            m_bInitialised = true;
        }
        return zm_buttons_paint::PaintCustomizableButtonDezedo(painter, s, frame,
                                                               {m_bDown, m_bHovered});
    });
}

ZMCustomizableButtonGraphicsItemDezedo::Behaviour
ZMCustomizableButtonGraphicsItemDezedo::behaviour()
{
    Behaviour b;
    Element* element = settingsElement();
    if (!element)
        return b;
    const auto lock = element->SettingsReadLock();
    const ButtonSettings& s = element->GetSettings();
    b.held = true;
    b.twoState = s.GetTwoState();
    b.downOnStart = s.GetDownOnStart();
    b.disabled = s.GetDisabled();
    b.trackMouse = s.GetTrackMouse();
    b.group = s.GetUpGroup();
    return b;
}

bool ZMCustomizableButtonGraphicsItemDezedo::IsTwoState()
{
    return behaviour().twoState;
}

bool ZMCustomizableButtonGraphicsItemDezedo::requiredButton(ZMEventID trigger,
                                                            Qt::MouseButton button)
{
    bool right = false;
    ZMEventsContainer* events = GetEventsContainer();
    if (const ZMEvent* node =
            events ? events->GetNode(ZMEventNodeType::Event_Category, trigger) : nullptr)
        for (const ZMEvent_sp& parameter : node->GetEvents())
            if (parameter && parameter->GetEventAction() == ZMEventAction::RightButton) {
                right = rightButtonText(parameter->GetEventValue());
                break;
            }
    return button == (right ? Qt::RightButton : Qt::LeftButton);
}

bool ZMCustomizableButtonGraphicsItemDezedo::mayChange(std::initializer_list<ZMEventID> triggers)
{
    ZMEventsContainer* events = GetEventsContainer();
    if (!events)
        return true;
    // One click, one check: each target refused is told once.
    QList<long> targets;
    for (ZMEventID trigger : triggers)
        targets += zm_events::OperatedTargets(*events, trigger);
    return ZMScreenRuntimeItemServices::OperatorMayChange(getHolder(), targets);
}

bool ZMCustomizableButtonGraphicsItemDezedo::onFace(QGraphicsSceneMouseEvent* event) const
{
    return ZMScreenItemServices::ProjectRunning() && m_Face.contains(event->pos());
}

void ZMCustomizableButtonGraphicsItemDezedo::setDown(bool down, bool intoSettings)
{
    m_bDown = down;
    if (intoSettings)
        if (Element* element = settingsElement()) {
            const auto lock = element->SettingsWriteLock();
            element->GetSettings().setDown(down);
        }
    update();
}

void ZMCustomizableButtonGraphicsItemDezedo::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!onFace(event)) {
        Base::mouseReleaseEvent(event);
        return;
    }
    const Behaviour b = behaviour();
    if (!requiredButton(ZMEventID::MousePress, event->button()) || b.disabled || b.twoState)
        return;
    // Nothing of it drawn: the press goes to the items beneath and holds nothing down.
    if (invisible()) {
        event->ignore();
        return;
    }
    // A press whose values cannot take effect is refused and told before the button goes down,
    // so that the programs reading its pressed state do not take it for pressed either; its
    // release ends it with nothing run.
    event->accept();
    m_eHeld = event->button();
    if (!mayChange({ZMEventID::MousePress, ZMEventID::MouseRelease})) {
        m_bRefused = true;
        return;
    }
    setDown(true, true);
    Base::mousePressEvent(event);
    event->accept(); // the release must come back to this button, wherever it happens
}

void ZMCustomizableButtonGraphicsItemDezedo::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // A momentary button held down comes up at the release of its mouse button, on its face or
    // beside it, and runs its release actions: the programs read its down flag.
    if (m_eHeld != Qt::NoButton && event->button() == m_eHeld) {
        m_eHeld = Qt::NoButton;
        if (m_bRefused) {
            m_bRefused = false;
            return;
        }
        setDown(false, true);
        Base::mouseReleaseEvent(event);
        return;
    }
    if (!onFace(event) || m_bLatching) {
        Base::mouseReleaseEvent(event);
        return;
    }
    const Behaviour b = behaviour();
    if (!requiredButton(ZMEventID::MouseRelease, event->button()) || b.disabled)
        return;
    if (!b.twoState) {
        setDown(false, true);
        Base::mouseReleaseEvent(event);
        return;
    }
    const bool down = b.group != 0 || !m_bDown;
    // A click that cannot take effect changes nothing: the check tells the operator why.
    if (!mayChange({down ? ZMEventID::MousePress : ZMEventID::MouseRelease}))
        return;
    setDown(down, false);
    // The press actions may ask for a release at once; it comes back here and runs the release
    // actions only.
    m_bLatching = true;
    if (m_bDown)
        Base::mousePressEvent(event);
    else
        Base::mouseReleaseEvent(event);
    m_bLatching = false;
    if (b.group != 0)
        UpdateGroup(b.group);
}

// The hover look follows the pointer also while the button is out of sight, so that a button
// shown again looks as the pointer finds it.
void ZMCustomizableButtonGraphicsItemDezedo::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    Base::hoverEnterEvent(event);
    if (!ZMScreenItemServices::ProjectRunning())
        return;
    const Behaviour b = behaviour();
    if (b.held && !b.disabled && b.trackMouse && !m_bHovered) {
        m_bHovered = true;
        update();
    }
}

void ZMCustomizableButtonGraphicsItemDezedo::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    Base::hoverLeaveEvent(event);
    if (!ZMScreenItemServices::ProjectRunning())
        return;
    const Behaviour b = behaviour();
    if (b.held && !b.disabled && b.trackMouse && m_bHovered) {
        m_bHovered = false;
        update();
    }
}

void ZMCustomizableButtonGraphicsItemDezedo::GroupSetUp(int group)
{
    if (m_bDown && behaviour().group == group)
        setDown(false, false);
}

void ZMCustomizableButtonGraphicsItemDezedo::UpdateGroup(int group)
{
    QGraphicsScene* owner = scene();
    if (!m_bDown || !owner)
        return;
    // Collected first: a button that comes up repaints, and nothing here may outlive the scene.
    QList<QPointer<QObject>> others;
    for (QGraphicsItem* item : owner->items()) {
        auto* other = dynamic_cast<ZMCustomizableButtonGraphicsItemDezedo*>(item);
        if (other && other != this && other->IsDown() && other->IsTwoState())
            others << other;
    }
    for (const QPointer<QObject>& other : others)
        if (other)
            static_cast<ZMCustomizableButtonGraphicsItemDezedo*>(other.data())->GroupSetUp(group);
}

void ZMCustomizableButtonGraphicsItemDezedo::SetDefaultButtonsPressState()
{
    const Behaviour b = behaviour();
    if (!b.held)
        return;
    // A momentary button held when the project stopped is up for the next run, in the settings
    // too, so that the programs do not start with it pressed.
    m_eHeld = Qt::NoButton;
    m_bRefused = false;
    setDown(b.twoState && b.downOnStart, true);
}

namespace zm_fire_alarm_rtm {

int ButtonState(ZMCoreBaseElement* element)
{
    auto* button = dynamic_cast<ZMScreenSettingsGraphicsItemElement<ButtonSettings>*>(element);
    if (!button)
        return -1;
    const auto lock = button->SettingsReadLock();
    return button->GetSettings().IsDown() ? 1 : 0;
}

bool StoreNotifierState(ZMCoreBaseElement* element, int value)
{
    auto* notifier =
        dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMNotifierDetectorSettings>*>(element);
    if (!notifier)
        return false;
    const auto lock = notifier->SettingsWriteLock();
    notifier->GetSettings().setValue(value);
    return true;
}

} // namespace zm_fire_alarm_rtm

namespace {

ZM_FIRE_ALARM_BUTTON_KIND(ZM_REGISTER_LIBRARY_KIND_ITEM)

struct ProgramHooks
{
    ProgramHooks()
    {
        ZMCoreProgramFBDElement::SetFireAlarmHooks(&zm_fire_alarm_rtm::ButtonState,
                                                   &zm_fire_alarm_rtm::StoreNotifierState);
    }
    ~ProgramHooks() { ZMCoreProgramFBDElement::SetFireAlarmHooks(nullptr, nullptr); }
} const kProgramHooks;

} // namespace
