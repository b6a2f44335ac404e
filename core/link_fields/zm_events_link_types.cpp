// The events tree: nodes, containers per kind, the link operations over a tree and its tooltips.

#include "core/link_fields/zm_events_link_types.h"

#include <QCoreApplication>

#include <utility>

namespace {

// Ties a trigger id to its untranslated source text. The text points at a string literal, which
// lives as long as the program, so a Trigger can be copied into lists freely.
struct Trigger
{
    ZMEventID id;
    const char* text;
};

// Display texts, translated in the context QObject when a container is built.
const Trigger kMousePress{ZMEventID::MousePress,
                          QT_TRANSLATE_NOOP("QObject", "Pressing the Mouse")};
const Trigger kMouseRelease{ZMEventID::MouseRelease,
                            QT_TRANSLATE_NOOP("QObject", "Releasing the Mouse")};
const Trigger kMouseDoubleClick{ZMEventID::MouseDoubleClick,
                                QT_TRANSLATE_NOOP("QObject", "Double Clicking the Mouse")};
const Trigger kMouseEnter{ZMEventID::MouseEnter, QT_TRANSLATE_NOOP("QObject", "Mouse Enter")};
const Trigger kMouseLeave{ZMEventID::MouseLeave, QT_TRANSLATE_NOOP("QObject", "Mouse Leave")};
const Trigger kSwitchOn{ZMEventID::SwitchOn, QT_TRANSLATE_NOOP("QObject", "Switch On")};
const Trigger kSwitchOff{ZMEventID::SwitchOff, QT_TRANSLATE_NOOP("QObject", "Switch Off")};
const Trigger kTimeout{ZMEventID::Timeout, QT_TRANSLATE_NOOP("QObject", "Timeout")};
const Trigger kChangePosition{ZMEventID::ChangePosition,
                              QT_TRANSLATE_NOOP("QObject", "Change Position")};

// The order of the returned list becomes the order of the container's triggers, and so the order
// in which its searches, removals and tooltip lines go through them.
QList<Trigger> triggersOf(ZMContainerEventsType kind)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a kind is added.
    switch (kind) {
    case ZMContainerEventsType::Mouse:
        return {kMousePress, kMouseRelease, kMouseDoubleClick, kMouseEnter, kMouseLeave};
    case ZMContainerEventsType::Switch:
        return {kSwitchOn,         kSwitchOff,  kMousePress, kMouseRelease,
                kMouseDoubleClick, kMouseEnter, kMouseLeave};
    case ZMContainerEventsType::Timer:
        return {kTimeout};
    case ZMContainerEventsType::Widget:
        return {kMousePress, kMouseRelease, kMouseDoubleClick};
    case ZMContainerEventsType::Slider:
        return {kChangePosition,   kMousePress, kMouseRelease,
                kMouseDoubleClick, kMouseEnter, kMouseLeave};
    }
    return {}; // a kind read from damaged data
}

// Two blanks and the outgoing links of one parameter, without the captions.
QString toolTipLine(const ZMLinkBase& field)
{
    QString text = field.GetLinksToolTip(false, tdOUT);
    text.remove(ZMLinkBase::GetOutgoingCommunicationsStr(), Qt::CaseSensitive);
    text.remove(ZMLinkBase::GetIncomingCommunicationsStr(), Qt::CaseSensitive);
    return QLatin1String("  ") + text;
}

} // namespace

// --- ZMEvent

ZMEvent::ZMEvent(const QString& name, ZMEventNodeType type, ZMEventID id, const QString& value,
                 const QString& editor, bool linkable, CZMDirection direction,
                 CZMDataDimension dimension, ZMEventAction action)
    : m_sName(name), m_sSubName(name), m_eNodeType(type), m_eID(id), m_sValue(value),
      m_sEditor(editor), m_bLinkable(linkable), m_eDirection(direction), m_eDimension(dimension),
      m_eAction(action), m_Links(ZMLinkBase::single)
{
}

void ZMEvent::SetLink(ZMLinkBase& link)
{
    m_Links = link;
}

// Adds to what the node's field holds and does not clear it first: a link without records passes
// on its GUID and leaves the loop nothing to do. With records A, B and C, each AddLink displaces
// the one before and C stays.
void ZMEvent::UpdateLink(ZMLinkBase& link)
{
    m_Links.SetLinkGUID(link.GetLinkGUID());
    // A copy: in single mode a replaced link's far end is told, and that may reach back into
    // the source field.
    const QList<LinkRecord> records = link.GetLinkRecords();
    for (const LinkRecord& r : records) {
        m_Links.AddLink(r.self_id, r.external_id, r.link_type, r.direction, r.dimension, r.is_event,
                        r.subname, r.params, QString(), false);
    }
}

// Only link records go; the nodes, their values and the shape of the tree stay. Containers that
// share these nodes see the links vanish too.
void ZMEvent::ClearLinks()
{
    m_Links.Clear();
    // The const view keeps the loop from detaching the list: a plain range-for in a non-const
    // method would copy a QList whose data is shared.
    for (const ZMEvent_sp& child : std::as_const(m_lEvents))
        child->ClearLinks();
}

// Stops at the first field with a record. For a trigger whose only link sits in a parameter of an
// action, the trigger's and the action's own fields answer false and the parameter's true travels
// up through both calls.
bool ZMEvent::IsLinks() const
{
    if (m_Links.IsLinks())
        return true;
    for (const ZMEvent_sp& child : m_lEvents) {
        if (child->IsLinks())
            return true;
    }
    return false;
}

// The walks below visit every node whatever the earlier results: each node has its own work.

bool ZMEvent::RemoveLinks()
{
    // The results are joined with |= because it evaluates its right side even when result is
    // already true; a short-circuiting || would leave the remaining children with their links.
    bool result = m_Links.RemoveLinks();
    for (const ZMEvent_sp& child : std::as_const(m_lEvents))
        result |= child->RemoveLinks();
    return result;
}

// Goes on after a hit, since several parameters may link to the same far element. If the three
// children answer false, true, false, all three have been asked and the result is true.
bool ZMEvent::RemoveLink(long externalId, const QString& fieldName)
{
    bool result = m_Links.RemoveLink(externalId, fieldName);
    for (const ZMEvent_sp& child : std::as_const(m_lEvents))
        result |= child->RemoveLink(externalId, fieldName);
    return result;
}

bool ZMEvent::UpdateLink(QVariant verb, QVariant argument)
{
    bool result = m_Links.UpdateLink(verb, argument);
    for (const ZMEvent_sp& child : std::as_const(m_lEvents))
        result |= child->UpdateLink(verb, argument);
    return result;
}

// The pointer leads into the node itself, so changes through it change the tree, and it is valid
// only while some shared pointer keeps that node alive.
ZMLinkBase* ZMEvent::IsGUID(const QString& guid)
{
    if (ZMLinkBase* field = m_Links.IsGUID(guid))
        return field;
    for (const ZMEvent_sp& child : std::as_const(m_lEvents)) {
        if (ZMLinkBase* field = child->IsGUID(guid))
            return field;
    }
    return nullptr;
}

ZMLinkBase* ZMEvent::IsLink(long selfId, long externalId, const QString& fieldName)
{
    if (ZMLinkBase* field = m_Links.IsLink(selfId, externalId, fieldName))
        return field;
    for (const ZMEvent_sp& child : std::as_const(m_lEvents)) {
        if (ZMLinkBase* field = child->IsLink(selfId, externalId, fieldName))
            return field;
    }
    return nullptr;
}

// --- ZMEventsContainer

ZMEventsContainer::ZMEventsContainer(ZMContainerEventsType kind)
{
    // The text is translated once, here, and stored as the node's name, so a translator installed
    // later does not rename existing triggers.
    for (const Trigger& trigger : triggersOf(kind)) {
        m_lEvents.append(ZMEvent_sp::create(
            QCoreApplication::translate("QObject", trigger.text), ZMEventNodeType::Event_Category,
            trigger.id, QString(), QString(), false, tdOUT, dtDINT, ZMEventAction::Undefined));
    }
}

// Looks at the top level only and does not descend into actions or parameters. The caller gets a
// borrowed pointer and must not delete it.
ZMEvent* ZMEventsContainer::GetNode(ZMEventNodeType type, ZMEventID id) const
{
    for (const ZMEvent_sp& trigger : m_lEvents) {
        if (trigger->GetEventNodeType() == type && trigger->GetEventID() == id)
            return trigger.data();
    }
    return nullptr;
}

// Asks for children, not links: an action without any link counts, and so does a trigger whose
// only child is its own parameter.
bool ZMEventsContainer::IsEvents() const
{
    for (const ZMEvent_sp& trigger : m_lEvents) {
        if (!trigger->GetEvents().isEmpty())
            return true;
    }
    return false;
}

bool ZMEventsContainer::IsLinks() const
{
    for (const ZMEvent_sp& trigger : m_lEvents) {
        if (trigger->IsLinks())
            return true;
    }
    return false;
}

void ZMEventsContainer::ClearLinks()
{
    for (const ZMEvent_sp& trigger : std::as_const(m_lEvents))
        trigger->ClearLinks();
}

bool ZMEventsContainer::RemoveLinks()
{
    // Starts from false because the container has no link field of its own; only the triggers'
    // subtrees contribute.
    bool result = false;
    for (const ZMEvent_sp& trigger : std::as_const(m_lEvents))
        result |= trigger->RemoveLinks();
    return result;
}

bool ZMEventsContainer::RemoveLink(long externalId, const QString& fieldName)
{
    bool result = false;
    for (const ZMEvent_sp& trigger : std::as_const(m_lEvents))
        result |= trigger->RemoveLink(externalId, fieldName);
    return result;
}

// Searches one trigger's whole subtree before the next trigger, so if two fields carried the same
// GUID, the one under the earlier trigger would be returned.
ZMLinkBase* ZMEventsContainer::IsGUID(const QString& guid)
{
    for (const ZMEvent_sp& trigger : std::as_const(m_lEvents)) {
        if (ZMLinkBase* field = trigger->IsGUID(guid))
            return field;
    }
    return nullptr;
}

ZMLinkBase* ZMEventsContainer::IsLink(long selfId, long externalId, const QString& fieldName)
{
    for (const ZMEvent_sp& trigger : std::as_const(m_lEvents)) {
        if (ZMLinkBase* field = trigger->IsLink(selfId, externalId, fieldName))
            return field;
    }
    return nullptr;
}

// The three tooltip methods each walk one level: triggers here, then actions, then parameters.
// Lines are appended, so what the caller already has in the list stays.
void ZMEventsContainer::GetLinksToolTip(QStringList& lines) const
{
    for (const ZMEvent_sp& trigger : m_lEvents) {
        if (!trigger->GetEvents().isEmpty())
            GetLinksToolTip(trigger->GetEvents(), lines);
    }
}

void ZMEventsContainer::GetLinksToolTip(const ZMEvents_t& actions, QStringList& lines) const
{
    for (const ZMEvent_sp& action : actions) {
        // A trigger's own parameter stands in this list beside the actions; having no children, it
        // is passed over.
        if (!action->GetEvents().isEmpty())
            GetLinksToolTip1(action->GetEvents(), lines);
    }
}

void ZMEventsContainer::GetLinksToolTip1(const ZMEvents_t& parameters, QStringList& lines) const
{
    // Gives one line per linked parameter: an action with three parameters, two of them linked,
    // adds two lines in parameter order.
    for (const ZMEvent_sp& parameter : parameters) {
        if (parameter->IsLinks())
            lines.append(toolTipLine(parameter->GetLinks()));
    }
}
