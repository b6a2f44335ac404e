// The runtime's dispatch of operator input on screen elements: the trigger of an input runs its
// actions in list order, each as one request on the runtime command bus.

#include "core/link_fields/zm_events_link_types.h"
#include "core/link_fields/zm_events_button_rule_rtm.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_rtm_command_container.h"
#include "zm_common/values/qzm_data.h"

#include <QGraphicsSceneMouseEvent>
#include <QtDebug>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <limits>

namespace {

using A = ZMEventAction;

// Passed as the dispatch text by switchEvent when no mouse button caused the switch; ShowMessage
// compares against it to stay silent.
const QLatin1String kNoButton("no_button");

// The first node of code under nodes, depth first in list order, each node before its children.
ZMEvent* findParameter(const ZMEvents_t& nodes, ZMEventAction code)
{
    // The result is a bare pointer into the tree, owned by the shared pointers there, so it is
    // good only as long as the node stays in the tree. If a code occurs twice, the earlier node
    // hides the later one.
    for (const ZMEvent_sp& node : nodes) {
        if (!node)
            continue;
        if (node->GetEventAction() == code)
            return node.data();
        if (ZMEvent* inner = findParameter(node->GetEvents(), code))
            return inner;
    }
    return nullptr;
}

// A parameter's text read as a number: "FALSE"/"TRUE" anywhere (any case) give 0/1, otherwise
// the number at the start of the text as strtod reads it, 0 when there is none.
CZMData numberOf(const QString& text)
{
    // Starts at 0, which is what the "FALSE" branch returns. That word is tested first, so a text
    // with both words gives 0. Otherwise "12.5 mm" gives 12.5 and "normal" gives 0, with no error
    // reported in either case.
    CZMData value(dtLREAL, zmdtValue, 0.0);
    const std::string upper = text.toUpper().toStdString();
    if (upper.find("FALSE") != std::string::npos)
        return value;
    if (upper.find("TRUE") != std::string::npos) {
        value.init_from_double(1.0);
        return value;
    }
    value.init_from_double(upper.empty() ? 0.0 : std::strtod(upper.c_str(), nullptr));
    return value;
}

// Only the int, double and bool versions below are defined, so using another type fails when
// linking.
template <typename T> T convert(const QString& text);
template <> int convert<int>(const QString& text)
{
    return numberOf(text).to_int32();
}
template <> double convert<double>(const QString& text)
{
    return numberOf(text).to_double();
}
template <> bool convert<bool>(const QString& text)
{
    // Only exactly 1 counts as true: "TRUE" and "1" do, while "2" does not.
    return numberOf(text).to_byte() == 1;
}

// Writes a number in plain decimal, so that numberOf can read it back on the next run. A 32-bit
// int fits a double exactly, so the detour loses nothing.
QString decimalInt(int value)
{
    return QString::fromStdString(
        CZMData(dtDINT, zmdtValue, static_cast<double>(value)).toString(zmdcDec, false, false));
}

// Value-initialised, hence 0, 0.0 or false. A caller can tell this from a stored zero only through
// the found flag.
template <typename T> T missing()
{
    return T();
}

// The number-th action (a child with children) under the triggers of id, counted as the
// dispatch counts them.
ZMEvent_sp findAction(const ZMEvents_t& events, ZMEventID id, int number)
{
    for (const ZMEvent_sp& trigger : events) {
        if (!trigger || trigger->GetEventID() != id)
            continue;
        // Counting starts again for each trigger of the id, so the first one with enough actions
        // supplies the result. With a childless Right Button node, then CallProgram and PassValue,
        // number 1 is PassValue. A negative number matches nothing.
        int n = 0;
        for (const ZMEvent_sp& child : trigger->GetEvents()) {
            if (!child || child->GetEvents().isEmpty())
                continue;
            if (n++ == number)
                return child;
        }
    }
    return {};
}

ZMEvent* parameterOf(const ZMEvent_sp& action, ZMEventAction code, bool* found)
{
    // The search covers what lies below the action, never the action node itself. That matters
    // because the main parameter has the same code as its action. A null action counts as not
    // found, and found itself may be null.
    ZMEvent* parameter = action ? findParameter(action->GetEvents(), code) : nullptr;
    if (found)
        *found = parameter != nullptr;
    return parameter;
}

// The element a link record names, or null (logged) for a record no runtime project holds.
ZMCoreBaseElement* targetOf(const LinkRecord& record)
{
    // Negative ids are refused before the registry is asked, and Contains comes before Get, so
    // only a registered id is looked up.
    if (record.external_id >= 0 && ZMCoreIDContainer::isInstance()) {
        ZMCoreIDContainer* registry = ZMCoreIDContainer::instance();
        if (registry->Contains(record.external_id))
            return registry->Get(record.external_id);
    }
    qWarning().noquote() << QStringLiteral("event action: no element with id")
                         << record.external_id;
    return nullptr;
}

// What one action reads of its own parameters.
struct ActionParameters
{
    // A reference to the action's live list: the struct must not outlive it, and a value written
    // by set is seen by the next get.
    const ZMEvents_t& parameters;
    int number;

    template <typename T> T get(ZMEventAction code) const
    {
        const ZMEvent* parameter = findParameter(parameters, code);
        return parameter ? convert<T>(parameter->GetEventValue()) : missing<T>();
    }
    QString text(ZMEventAction code) const
    {
        const ZMEvent* parameter = findParameter(parameters, code);
        return parameter ? parameter->GetEventValue() : QString();
    }
    // Const although it changes text: only the list reference belongs to this struct, and the
    // nodes behind the shared pointers stay writable. Without a parameter of that code nothing is
    // written.
    void set(ZMEventAction code, int value) const
    {
        if (ZMEvent* parameter = findParameter(parameters, code))
            parameter->SetEventValue(decimalInt(value));
    }
};

// The counter's next value: one up, back to the minimum beyond the maximum. The largest 32-bit
// value has no next either: the count goes back to the minimum there too, without an overflow.
int nextCount(int minimum, int maximum, int current)
{
    // An empty or reversed range means no upper limit: with minimum 5, maximum 5 and current 7 the
    // next value is 8.
    if (minimum >= maximum)
        return current == std::numeric_limits<int>::max() ? minimum : current + 1;
    // Clamping first brings a stray start value into range. For 1 to 100, a current 99 gives 100,
    // 100 gives 1, 250 also gives 1, and 0 is raised to 1 and gives 2. The addition cannot
    // overflow, as the clamped value is below the maximum there.
    const int clamped = qBound(minimum, current, maximum);
    return clamped >= maximum ? minimum : clamped + 1;
}

// Called once per link record whose element exists. The result passed in is the running one of
// this action; cases without an answer of their own hand it back unchanged, so they do not wipe
// out what an earlier link reported.
bool runLinked(ZMEventAction code, ZMCoreBaseElement* target, const ActionParameters& p,
               const QString& message, const QString& text, bool result)
{
    ZMCoreRTMCommandContainer* bus = ZMCoreRTMCommandContainer::instance();
    switch (code) {
    case A::PassValue: {
        const int passType = p.get<int>(A::PassType);
        bus->PassValue(target, p.number, p.get<double>(A::Value), passType, message,
                       p.get<bool>(A::MessageLog));
        // Pass type 1 makes the result true; other types leave it as it was.
        return passType == 1 ? true : result;
    }
    case A::CallProgram:
        bus->CallProgram(target, p.number, message);
        return result;
    case A::OpenScreen:
        bus->OpenScreen(target, p.number, message, p.text(A::ScreenTitle));
        return result;
    case A::CloseScreen:
        bus->CloseScreen(target, p.number, message);
        return result;
    case A::ScreenLayer: {
        const int layer = p.get<int>(A::LayerNumber);
        // Layer 0 sends no request, and neither does a layer text without a leading number, since
        // that reads as 0.
        if (layer != 0)
            bus->ScreenLayer(target, p.number, layer, p.get<int>(A::LayerAction), message);
        return result;
    }
    case A::Counter: {
        // The text of CounterStart doubles as the current count: it is read here and overwritten
        // with the next value, so the following dispatch goes on from there. The target itself
        // receives no request.
        const int next = nextCount(p.get<int>(A::CounterMinimum), p.get<int>(A::CounterMaximum),
                                   p.get<int>(A::CounterStart));
        p.set(A::CounterStart, next);
        return true;
    }
    case A::ChangePosition: {
        bus->ChangePosition(target, p.number, text.toDouble(), message);
        return result;
    }
    default:
        return result;
    }
}

// Handles a main parameter without link records. Actions that need a target, such as CallProgram
// or Counter, fall to the default and do nothing until they are linked.
bool runUnlinked(ZMEventAction code, const ActionParameters& p, const QString& message,
                 const QString& text, bool result)
{
    ZMCoreRTMCommandContainer* bus = ZMCoreRTMCommandContainer::instance();
    switch (code) {
    case A::ExitProgram: {
        const bool question = p.get<bool>(A::Question);
        bus->ExitProgram(p.number, message, question);
        return question;
    }
    case A::ShowMessage: {
        // A switch change without a mouse button shows no message and reports false.
        if (text == kNoButton)
            return false;
        ZMCoreCategoriesContainer* categories = ZMCoreCategoriesContainer::instance();
        // The priority must be looked up with the id returned by GetValidId, not with the stored
        // text, so that id and priority describe the same category.
        const QString id = categories->GetValidId(p.text(A::Category));
        const bool box = p.get<bool>(A::MessageBox);
        bus->ShowMessage(p.number, message, id, categories->GetPriority(id),
                         p.get<bool>(A::MessageLog), box);
        // The answer tells whether a message box was asked for, so a message without one reports
        // false.
        return box;
    }
    case A::ChangeUser:
        bus->ChangeUser(p.number, message);
        return true;
    case A::ChangePassword:
        bus->ChangePassword(p.number, message);
        return true;
    case A::SoundOn:
        bus->SoundOn(p.number, message, p.text(A::SoundFile), p.get<int>(A::SoundLoop),
                     p.get<int>(A::Category));
        return false;
    case A::SoundOff:
        bus->SoundOff(p.number, message);
        return false;
    case A::ChangeName:
        bus->ChangeFIO();
        return false;
    default:
        return result;
    }
}

// Separates actions from codes that only name parameters, such as PassType. A new action needs a
// line here besides its case in runLinked or runUnlinked; otherwise DoEvents drops it before
// reaching them.
bool isRunnable(ZMEventAction code)
{
    switch (code) {
    case A::PassValue:
    case A::CallProgram:
    case A::OpenScreen:
    case A::CloseScreen:
    case A::ScreenLayer:
    case A::ExitProgram:
    case A::ShowMessage:
    case A::ChangeUser:
    case A::ChangePassword:
    case A::SoundOn:
    case A::SoundOff:
    case A::Counter:
    case A::ChangeName:
    case A::ChangePosition:
        return true;
    default:
        return false;
    }
}

} // namespace

// The trigger id and the number go unused, because the action is already at hand; GetParameter0
// uses them to find it first.
template <typename T>
T ZMEventsContainer::GetParameter1(const ZMEvent_sp& action, ZMEventID, ZMEventAction code,
                                   bool* found, int)
{
    const ZMEvent* parameter = parameterOf(action, code, found);
    return parameter ? convert<T>(parameter->GetEventValue()) : missing<T>();
}

template <typename T>
T ZMEventsContainer::GetParameter0(const ZMEvents_t& events, ZMEventID id, ZMEventAction code,
                                   bool* found, int number)
{
    return GetParameter1<T>(findAction(events, id, number), id, code, found, number);
}

QString ZMEventsContainer::GetStrParameter1(const ZMEvent_sp& action, ZMEventID, ZMEventAction code,
                                            bool* found, int)
{
    const ZMEvent* parameter = parameterOf(action, code, found);
    return parameter ? parameter->GetEventValue() : QString();
}

QString ZMEventsContainer::GetStrParameter0(const ZMEvents_t& events, ZMEventID id,
                                            ZMEventAction code, bool* found, int number)
{
    return GetStrParameter1(findAction(events, id, number), id, code, found, number);
}

QString ZMEventsContainer::GetStrParameter(ZMEventID id, ZMEventAction code, int number) const
{
    return GetStrParameter0(m_lEvents, id, code, nullptr, number);
}

template <typename T>
void ZMEventsContainer::SetParameter1(const ZMEvent_sp& action, ZMEventID, ZMEventAction code,
                                      bool* found, int, T value)
{
    ZMEvent* parameter = parameterOf(action, code, found);
    // Whatever T is, the value is cut to an int before it is stored as text.
    if (parameter)
        parameter->SetEventValue(decimalInt(static_cast<int>(value)));
}

template <typename T>
void ZMEventsContainer::SetParameter0(ZMEvents_t& events, ZMEventID id, ZMEventAction code,
                                      bool* found, int number, T value)
{
    SetParameter1<T>(findAction(events, id, number), id, code, found, number, value);
}

// The template bodies live in this source file, so other sources can link only against the types
// instantiated here: int, double and bool for reading, int for writing.
template int ZMEventsContainer::GetParameter0<int>(const ZMEvents_t&, ZMEventID, ZMEventAction,
                                                   bool*, int);
template double ZMEventsContainer::GetParameter0<double>(const ZMEvents_t&, ZMEventID,
                                                         ZMEventAction, bool*, int);
template bool ZMEventsContainer::GetParameter0<bool>(const ZMEvents_t&, ZMEventID, ZMEventAction,
                                                     bool*, int);
template int ZMEventsContainer::GetParameter1<int>(const ZMEvent_sp&, ZMEventID, ZMEventAction,
                                                   bool*, int);
template double ZMEventsContainer::GetParameter1<double>(const ZMEvent_sp&, ZMEventID,
                                                         ZMEventAction, bool*, int);
template bool ZMEventsContainer::GetParameter1<bool>(const ZMEvent_sp&, ZMEventID, ZMEventAction,
                                                     bool*, int);
template void ZMEventsContainer::SetParameter0<int>(ZMEvents_t&, ZMEventID, ZMEventAction, bool*,
                                                    int, int);
template void ZMEventsContainer::SetParameter1<int>(const ZMEvent_sp&, ZMEventID, ZMEventAction,
                                                    bool*, int, int);

// The runtime has none of the editor's verbs: every trigger passes them on to its fields, which
// change nothing.
bool ZMEventsContainer::UpdateLink(QVariant verb, QVariant argument)
{
    bool result = false;
    for (const ZMEvent_sp& trigger : m_lEvents)
        if (trigger)
            result = trigger->UpdateLink(verb, argument) || result;
    return result;
}

bool ZMEventsContainer::DoEvents(ZMEventID, ZMEventAction action, ZMEvents_t& parameters,
                                 int number, const QString& text)
{
    if (!isRunnable(action))
        return false;
    // Binds to the caller's list rather than copying it, which lets the Counter action store its
    // new count in the tree.
    const ActionParameters p{parameters, number};
    bool result = false;
    for (const ZMEvent_sp& parameter : parameters) {
        // Only parameters with the action's own code start anything. For PassValue that is
        // "Connection"; "Pass Type", "Value" and "Message Log" are merely read through p.
        if (!parameter || parameter->GetEventAction() != action)
            continue;
        const QString message = parameter->GetEventValue();
        const QList<LinkRecord> records = parameter->GetLinks().GetLinkRecords();
        // What counts is whether records exist, not whether their elements do: if every linked
        // element is missing, the action does nothing and does not fall back to runUnlinked.
        if (records.isEmpty()) {
            result = runUnlinked(action, p, message, text, result);
            continue;
        }
        for (const LinkRecord& record : records) {
            ZMCoreBaseElement* target = targetOf(record);
            if (target)
                result = runLinked(action, target, p, message, text, result);
        }
    }
    return result;
}

bool ZMEventsContainer::Dispatch(ZMEventID id, const QString& text)
{
    bool result = false;
    // Copies of the pointers: an action never changes the tree's shape, only parameter texts.
    const ZMEvents_t triggers = m_lEvents;
    for (const ZMEvent_sp& trigger : triggers) {
        if (!trigger || trigger->GetEventID() != id)
            continue;
        // The number is handed to the bus with each request and starts at 0 for each trigger.
        // Childless nodes such as the Right Button selector do not take one.
        int n = 0;
        const ZMEvents_t children = trigger->GetEvents();
        for (const ZMEvent_sp& child : children) {
            if (!child || child->GetEvents().isEmpty())
                continue;
            if (child->GetEventAction() == A::Undefined) {
                qWarning().noquote() << QStringLiteral("event action without a code skipped");
                continue;
            }
            // DoEvents stands left of the "or" on purpose of evaluation: the other way round, the
            // first action to report true would keep all later ones from running.
            result = DoEvents(id, child->GetEventAction(), child->GetEvents(), n, text) || result;
            ++n;
        }
    }
    return result;
}

bool ZMEventsContainer::ButtonFits(ZMEventID id, Qt::MouseButton button) const
{
    return zm_events::ButtonFits(*this, id, button);
}

bool zm_events::ButtonFits(const ZMEventsContainer& events, ZMEventID id, Qt::MouseButton button)
{
    // Left is the rule unless the selector says otherwise, so a trigger without a Right Button
    // node, or an id without a trigger, answers to the left button. With the selector at "true"
    // only the right button fits.
    bool right = false;
    const ZMEvent* trigger = events.GetNode(ZMEventNodeType::Event_Category, id);
    if (trigger) {
        const ZMEvent* selector = findParameter(trigger->GetEvents(), A::RightButton);
        right = selector && convert<bool>(selector->GetEventValue());
    }
    return button == (right ? Qt::RightButton : Qt::LeftButton);
}

namespace {

// The ids the trigger's actions whose code is one of codes write to, in the order they run.
QList<long> actionTargets(const ZMEventsContainer& events, ZMEventID id,
                          std::initializer_list<ZMEventAction> codes)
{
    // Ids are collected as stored: an element linked twice appears twice, and none is checked
    // against the registry.
    QList<long> targets;
    const ZMEvent* trigger = events.GetNode(ZMEventNodeType::Event_Category, id);
    if (!trigger)
        return targets;
    const auto among = [&codes](ZMEventAction code) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    };
    for (const ZMEvent_sp& action : trigger->GetEvents()) {
        if (!action || !among(action->GetEventAction()))
            continue;
        for (const ZMEvent_sp& parameter : action->GetEvents()) {
            // The same match as in DoEvents, so the list names the links through which the action
            // would run.
            if (!parameter || parameter->GetEventAction() != action->GetEventAction())
                continue;
            for (const LinkRecord& record : parameter->GetLinks().GetLinkRecords())
                targets.append(record.external_id);
        }
    }
    return targets;
}

} // namespace

QList<long> zm_events::PassValueTargets(const ZMEventsContainer& events, ZMEventID id)
{
    return actionTargets(events, id, {A::PassValue});
}

QList<long> zm_events::OperatedTargets(const ZMEventsContainer& events, ZMEventID id)
{
    return actionTargets(events, id, {A::PassValue, A::CallProgram});
}

QList<long> zm_events::PositionTargets(const ZMEventsContainer& events)
{
    // Accepts PassValue too, although GetEventActions offers only ChangePosition for this trigger.
    return actionTargets(events, ZMEventID::ChangePosition, {A::PassValue, A::ChangePosition});
}

void ZMEventsContainer::focusInEvent(QFocusEvent*) {}
void ZMEventsContainer::focusOutEvent(QFocusEvent*) {}
void ZMEventsContainer::hoverMoveEvent(QGraphicsSceneHoverEvent*) {}
void ZMEventsContainer::mouseMoveEvent(QGraphicsSceneMouseEvent*) {}
void ZMEventsContainer::wheelEvent(QGraphicsSceneWheelEvent*) {}

void ZMEventsContainer::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
    Dispatch(ZMEventID::MouseEnter, QString());
}

void ZMEventsContainer::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    Dispatch(ZMEventID::MouseLeave, QString());
}

bool ZMEventsContainer::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!event || !ButtonFits(ZMEventID::MousePress, event->button()))
        return false;
    return Dispatch(ZMEventID::MousePress, QString());
}

// The overload without an event runs the Timeout trigger, not MousePress, and therefore has no
// button to check.
bool ZMEventsContainer::mousePressEvent()
{
    return Dispatch(ZMEventID::Timeout, QString());
}

void ZMEventsContainer::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (event && ButtonFits(ZMEventID::MouseRelease, event->button()))
        Dispatch(ZMEventID::MouseRelease, QString());
}

void ZMEventsContainer::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (event && ButtonFits(ZMEventID::MouseDoubleClick, event->button()))
        Dispatch(ZMEventID::MouseDoubleClick, QString());
}

void ZMEventsContainer::switchEvent(Qt::MouseButton button, bool on)
{
    const ZMEventID id = on ? ZMEventID::SwitchOn : ZMEventID::SwitchOff;
    // Without a button there is nothing to compare with the selector, so the trigger runs either
    // way, marked by the text that keeps ShowMessage quiet.
    if (button == Qt::NoButton) {
        Dispatch(id, kNoButton);
        return;
    }
    if (ButtonFits(id, button))
        Dispatch(id, QString());
}

void ZMEventsContainer::changePositionEvent(Qt::MouseButton button, double value)
{
    // Unlike switchEvent, a change without a mouse button is ignored here and starts no action.
    if (button == Qt::NoButton || !ButtonFits(ZMEventID::ChangePosition, button))
        return;
    // Six significant digits are kept: 1234.5678 is passed on as "1234.57".
    Dispatch(ZMEventID::ChangePosition, QString::number(value, 'g', 6));
}
