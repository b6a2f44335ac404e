// The events tree in the project file: the "events" node and its reading back.

#include "core/link_fields/zm_events_link_types.h"

#include "core/base/zm_core_ide_services.h"
#include "core/link_fields/zm_events_link_types_p.h"
#include "core/settings/zm_settings_field_table.h"
#include "zm_common/values/zm_text_characters.h"

#include <QCoreApplication>

using namespace zm_link_detail;

namespace zm_events_detail {

namespace {

// An event_id that names a trigger: present, readable and not Undefined.
bool readEventId(const ptree& node, ZMEventID& id)
{
    // The id is written even when the result is false, so callers use it only after a true result.
    // Any number other than Undefined passes here; whether a trigger with that id exists is
    // decided later by the container's GetNode.
    id = static_cast<ZMEventID>(intAttribute(node, kEventId, 0));
    return id != ZMEventID::Undefined;
}

bool isCategory(const ptree& node, ZMEventNodeType type)
{
    // A missing category reads as 0, so it matches only if the wanted type itself has the number
    // 0.
    return intAttribute(node, kEventCategory, 0) == static_cast<int>(type);
}

// The actions of an event and the roles of its parameters (14 and 15 are none).
constexpr NumberedChoice kActions{kAction,
                                  NumberRange(static_cast<int>(ZMEventAction::Undefined),
                                              static_cast<int>(ZMEventAction::SoundOff)) |
                                      NumberRange(static_cast<int>(ZMEventAction::PassType),
                                                  static_cast<int>(ZMEventAction::ChangePosition))};

// How a warning names an event node being read: its kind and its stored title.
std::function<QString()> eventNamed(const ptree& node, const char* kind)
{
    // The node is captured by reference and the text is put together only when the function is
    // called, so the function must not outlive the node it names.
    return [&node, kind] {
        return QCoreApplication::translate("QObject", "the event %1 \"%2\"")
            .arg(QCoreApplication::translate("QObject", kind),
                 zm_settings::QuotedStoredText(attributeText(node, kTitle)));
    };
}

// Builds one parameter from its stored node. The caller's reading supplies what may differ between
// callers: the fallback direction and action, and the function that fills in the links. The
// fallback dimension is dtDINT for every caller.
ZMEvent_sp readParameter(const ptree& node, ZMEventID id, const ParameterReading& reading)
{
    const std::string title = attributeText(node, kTitle);
    // Kept as an optional so that an absent subname differs from an empty one: only an absent one
    // is replaced by the title at the end.
    const auto subname = attribute(node, kSubname);
    bool linkable = false;
    if (const auto text = attribute(node, kLinkable))
        parseFlag(*text, linkable);
    // Read in the order they are stored, so that what is told comes in that order.
    const auto named = eventNamed(node, QT_TRANSLATE_NOOP("QObject", "parameter"));
    const auto direction = static_cast<CZMDirection>(
        readChoice(node, kDirections, static_cast<int>(reading.direction), named));
    const auto dimension =
        static_cast<CZMDataDimension>(readChoice(node, kDimensions, dtDINT, named));
    const auto action = static_cast<ZMEventAction>(
        readChoice(node, kActions, static_cast<int>(reading.action), named));
    auto parameter = ZMEvent_sp::create(
        fromUtf8(title), ZMEventNodeType::Parameter, id, fromUtf8(attributeText(node, kValue)),
        fromUtf8(attributeText(node, kEditor)), linkable, direction, dimension, action);
    // Must follow the creation, because the links function may ask the parameter whether it is
    // linkable, as the one in ZMEvent::Load does. The parameter's subname is not set yet at this
    // point.
    reading.links(*parameter, node);
    parameter->SetEventSubName(fromUtf8(subname ? *subname : title));
    return parameter;
}

} // namespace

int intAttribute(const ptree& node, const char* key, int fallback)
{
    // Starting from the fallback covers the missing attribute: parseInt32 is then not called and
    // the value goes back unchanged.
    int value = fallback;
    if (const auto text = attribute(node, key))
        parseInt32(*text, value);
    return value;
}

// Matches the stored trigger entries to the container's own triggers and hands each entry to
// exactly one of the two functions; without a refused function, unmatched entries are passed over.
// Triggers are never created here, and one without a stored entry is not visited. If two entries
// carry the same id, read runs twice on the same trigger.
void forEachStoredTrigger(const ZMEventsContainer& container, const ptree& node,
                          const std::function<void(ZMEvent&, const ptree&)>& read,
                          const std::function<void(const ptree&)>& refused)
{
    for (const auto& events : node) {
        if (events.first != kEventsNode)
            continue;
        for (const auto& event : events.second) {
            if (event.first != kEventNode)
                continue;
            ZMEventID id = ZMEventID::Undefined;
            ZMEvent* trigger = nullptr;
            // The category is tested first, and the container is asked only for a usable id. If
            // any of the three steps fails, trigger stays null and the entry counts as refused.
            if (isCategory(event.second, ZMEventNodeType::Event_Category) &&
                readEventId(event.second, id))
                trigger = container.GetNode(ZMEventNodeType::Event_Category, id);
            // The trigger keeps its own name: the stored title was translated for another user.
            if (trigger)
                read(*trigger, event.second);
            else if (refused)
                refused(event.second);
        }
    }
}

// Rebuilds the two levels below a trigger, its actions and their parameters, in the order of the
// stored nodes. The reading applies only to the parameters; the actions have fixed defaults.
void readTriggerChildren(ZMEvent& trigger, const ptree& event, const ParameterReading& reading)
{
    ZMEvents_t& children = trigger.GetEvents();
    // The old children go before anything is read, so an entry without usable children leaves the
    // trigger empty, and when a trigger is stored twice the later entry's actions are the ones
    // that remain.
    children.clear();
    for (const auto& child : event) {
        ZMEventID id = ZMEventID::Undefined;
        if (child.first != kEventNode || !readEventId(child.second, id))
            continue;
        const int category = intAttribute(child.second, kEventCategory, 0);
        const bool isTriggerParameter =
            category == static_cast<int>(ZMEventNodeType::Event_Parameter);
        // After this check the category is one of exactly two kinds, which is what makes the cast
        // to ZMEventNodeType below meaningful.
        if (!isTriggerParameter && category != static_cast<int>(ZMEventNodeType::Event))
            continue;

        // Only the trigger parameter keeps a value of its own; an action's value is not stored.
        const QString value = isTriggerParameter
                                  ? fromUtf8(attribute(child.second, kValue).value_or("0"))
                                  : QStringLiteral("0");
        const QString editor =
            isTriggerParameter ? fromUtf8(attributeText(child.second, kEditor)) : QString();
        // Not linkable, tdOUT and dtDINT are fixed for this level: ZMEvent::Save writes these
        // three only for parameters, so there is nothing to read back.
        auto node = ZMEvent_sp::create(fromUtf8(attributeText(child.second, kTitle)),
                                       static_cast<ZMEventNodeType>(category), id, value, editor,
                                       false, tdOUT, dtDINT, ZMEventAction::Undefined);
        node->SetEventAction(static_cast<ZMEventAction>(
            readChoice(child.second, kActions, 0,
                       eventNamed(child.second, QT_TRANSLATE_NOOP("QObject", "action")))));
        // The list entry and node refer to the same event, so the parameters appended below still
        // reach the trigger's tree.
        children.append(node);

        for (const auto& parameter : child.second) {
            ZMEventID parameterId = ZMEventID::Undefined;
            if (parameter.first != kParameterNode ||
                !isCategory(parameter.second, ZMEventNodeType::Parameter) ||
                !readEventId(parameter.second, parameterId))
                continue;
            node->GetEvents().append(readParameter(parameter.second, parameterId, reading));
        }
    }
}

} // namespace zm_events_detail

using namespace zm_events_detail;

namespace {

// A stored trigger entry the container does not hold (another kind's trigger, no or an
// unreadable trigger id, no trigger category): the actions under it are lost, so the load says
// so, naming the element whose node holds it.
void warnLeftOut(const ptree& node, const ptree& event)
{
    constexpr int kShownCharacters = 64;
    const auto text = [&event](const char* key) {
        return Zm::LeftCharacters(fromUtf8(attributeText(event, key)), kShownCharacters);
    };
    // The four texts go into one arg call, which fills all places in a single pass. With chained
    // calls, a stored title containing "%3" would itself be taken as a place to fill.
    ZMCoreIDEServices::ShowMessage(
        ZMCoreMessageKind::Warning,
        QCoreApplication::translate("QObject",
                                    "%1: the stored event \"%2\" (category \"%3\", id \"%4\") "
                                    "is none of the element's events; it is not loaded, and the "
                                    "next save leaves it out.")
            .arg(zm_settings::StoredPlace(node), text(kTitle), text(kEventCategory),
                 text(kEventId)));
}

} // namespace

// The result is true even when entries were refused; those are reported only through the warning.
// The verb travels down to each trigger, where it decides whether link GUIDs are restored.
bool ZMEventsContainer::Load(const ptree& node, const std::string& verb)
{
    forEachStoredTrigger(
        *this, node, [&verb](ZMEvent& trigger, const ptree& event) { trigger.Load(event, verb); },
        [&node](const ptree& event) { warnLeftOut(node, event); });
    return true;
}

void ZMEventsContainer::Save(ptree& node, const std::string& verb) const
{
    if (!IsEvents())
        return;
    // add_child appends another node even if one with this key is present, so saving twice into
    // the same node would leave two event lists, and forEachStoredTrigger walks both.
    ptree& events = node.add_child(kEventsNode, ptree());
    for (const ZMEvent_sp& trigger : m_lEvents)
        trigger->Save(events, verb);
}

// Replaces the actions of this trigger with the stored ones. The reading's function captures the
// verb and the flag by reference, which holds because it is used only during this call.
bool ZMEvent::Load(const ptree& event, const std::string& verb)
{
    const bool restoreGuid = verb == kRestoreGuid;
    // The defaults are the values every trigger carries.
    const ParameterReading reading{tdOUT, ZMEventAction::Undefined,
                                   [&](ZMEvent& parameter, const ptree& node) {
                                       // A new link field starts with a random GUID of its own.
                                       // That one stays unless the verb asks for restoring, the
                                       // parameter is linkable and a non-empty GUID is stored.
                                       // Single mode affects later AddLink calls, not the loading
                                       // below.
                                       ZMLinkBase links(ZMLinkBase::single);
                                       if (restoreGuid && parameter.IsLinkable()) {
                                           const std::string guid = attributeText(node, kGuid);
                                           if (!guid.empty())
                                               links.SetLinkGUID(fromUtf8(guid));
                                       }
                                       // Every stored link comes back, even several: the file is
                                       // what was saved.
                                       links.LoadLink(node, verb);
                                       // Set for every parameter, linkable or not, so the
                                       // parameter's field takes its mode, GUID and records from
                                       // the one built here.
                                       parameter.SetLink(links);
                                   }};
    readTriggerChildren(*this, event, reading);
    return true;
}

void ZMEvent::Save(ptree& events, const std::string& verb) const
{
    // A trigger without actions leaves no entry, so a later load does not visit it and cannot
    // empty it.
    if (m_lEvents.isEmpty())
        return;
    ptree& trigger = events.add_child(kEventNode, ptree());
    setAttribute(trigger, kTitle, toUtf8(m_sName));
    setAttribute(trigger, kEventCategory, numberText(m_eNodeType));
    setAttribute(trigger, kEventId, numberText(m_eID));

    // Numbers the children from 1 within each trigger: three actions get 1, 2 and 3, and the next
    // trigger starts at 1 again. readTriggerChildren does not read this number; it goes by the
    // order of the nodes, so that order must be kept.
    int counter = 1;
    for (const ZMEvent_sp& child : m_lEvents) {
        ptree& action = trigger.add_child(kEventNode, ptree());
        setAttribute(action, kTitle, toUtf8(child->GetEventName()));
        setAttribute(action, kEventCategory, numberText(child->GetEventNodeType()));
        setAttribute(action, kEventId, numberText(child->GetEventID()));
        setAttribute(action, kAction, numberText(child->GetEventAction()));
        setAttribute(action, kEventNumber, std::to_string(counter++));
        // Matches the reading side, which gives any other kind of child the value "0" and an empty
        // editor whatever is stored.
        if (child->GetEventNodeType() == ZMEventNodeType::Event_Parameter) {
            setAttribute(action, kValue, toUtf8(child->GetEventValue()));
            setAttribute(action, kEditor, toUtf8(child->GetEventEditor()));
        }

        for (const ZMEvent_sp& parameter : child->GetEvents()) {
            ptree& stored = action.add_child(kParameterNode, ptree());
            setAttribute(stored, kTitle, toUtf8(parameter->GetEventName()));
            setAttribute(stored, kSubname, toUtf8(parameter->GetEventSubName()));
            setAttribute(stored, kEventCategory, numberText(parameter->GetEventNodeType()));
            setAttribute(stored, kEventId, numberText(parameter->GetEventID()));
            setAttribute(stored, kAction, numberText(parameter->GetEventAction()));
            // An empty value or editor is left out of the node, unlike the fields of a trigger
            // parameter above, which are written unconditionally.
            if (!parameter->GetEventValue().isEmpty())
                setAttribute(stored, kValue, toUtf8(parameter->GetEventValue()));
            if (!parameter->GetEventEditor().isEmpty())
                setAttribute(stored, kEditor, toUtf8(parameter->GetEventEditor()));
            setAttribute(stored, kLinkable, flagText(parameter->IsLinkable()));
            setAttribute(stored, kDirection, numberText(parameter->GetEventDirection()));
            setAttribute(stored, kDimension, numberText(parameter->GetEventDimension()));
            // This is the parameter's own link GUID, under the same linkable condition that
            // ZMEvent::Load applies. After a save with another verb the key is absent, and the
            // loaded parameter keeps the new random GUID of its link field.
            if (verb == kSaveGuid && parameter->IsLinkable())
                setAttribute(stored, kGuid, toUtf8(parameter->GetLinks().GetLinkGUID()));
            // Runs for parameters that are not linkable too, as loading reads their links in the
            // same way. The verb is passed on because SaveLink uses it to decide about the far
            // field's GUID.
            parameter->GetLinks().SaveLink(stored, verb);
        }
    }
}
