// The events tree in the property-sheet description, from which the events tab is filled, and the
// edited tree that the tab hands back.

#include "core/link_fields/zm_events_link_types.h"

#include "core/link_fields/zm_events_link_types_p.h"

using namespace zm_link_detail;
using namespace zm_events_detail;

namespace {

void describeParameter(ptree& action, const ZMEvent& parameter)
{
    ptree& row = action.add_child(kParameterNode, ptree());
    setAttribute(row, kTitle, toUtf8(parameter.GetEventName()));
    setAttribute(row, kSubname, toUtf8(parameter.GetEventSubName()));
    setAttribute(row, kEventCategory, numberText(parameter.GetEventNodeType()));
    setAttribute(row, kEventId, numberText(parameter.GetEventID()));
    setAttribute(row, kAction, numberText(parameter.GetEventAction()));
    setAttribute(row, kValue, toUtf8(parameter.GetEventValue()));
    setAttribute(row, kEditor, toUtf8(parameter.GetEventEditor()));
    setAttribute(row, kLinkable, flagText(parameter.IsLinkable()));
    setAttribute(row, kDirection, numberText(parameter.GetEventDirection()));
    setAttribute(row, kDimension, numberText(parameter.GetEventDimension()));
    // Every parameter, linkable or not, so the tab can hand each field's GUID back.
    setAttribute(row, kLinkGuid, toUtf8(parameter.GetLinks().GetLinkGUID()));
    if (parameter.GetLinks().IsLinks())
        parameter.GetLinks().ToPropertyTree(row, std::string());
}

// The tab's links as a single-mode field: each "link" child added in turn, so a later different
// one replaces an earlier one and that one's far end is asked to drop its half. The event flag and
// the far-end GUID are the tab's business and are not taken over.
void readEditedLinks(ZMLinkBase& links, const ptree& node)
{
    for (const auto& child : node) {
        if (child.first != kLinkNode)
            continue;
        const LinkRecord r = readLinkNode(child.second, {ZMLinkType::event_link, dtDINT}, false);
        links.AddLink(r.self_id, r.external_id, r.link_type, r.direction, r.dimension, false,
                      r.subname, r.params, QString(), false);
    }
}

} // namespace

ptree& ZMEventsContainer::GetProperties(ptree& node) const
{
    ptree& events = node.add_child(kEventsNode, ptree());
    for (const ZMEvent_sp& trigger : m_lEvents)
        trigger->GetProperties(events);
    return node;
}

void ZMEventsContainer::UpdateProperties(const ptree& node)
{
    forEachStoredTrigger(
        *this, node, [](ZMEvent& trigger, const ptree& event) { trigger.UpdateProperties(event); });
}

void ZMEvent::GetProperties(ptree& events) const
{
    ptree& trigger = events.add_child(kEventNode, ptree());
    setAttribute(trigger, kTitle, toUtf8(m_sName));
    setAttribute(trigger, kEventCategory, numberText(m_eNodeType));
    setAttribute(trigger, kEventId, numberText(m_eID));

    for (const ZMEvent_sp& child : m_lEvents) {
        ptree& action = trigger.add_child(kEventNode, ptree());
        setAttribute(action, kTitle, toUtf8(child->GetEventName()));
        setAttribute(action, kEventCategory, numberText(child->GetEventNodeType()));
        setAttribute(action, kEventId, numberText(child->GetEventID()));
        setAttribute(action, kAction, numberText(child->GetEventAction()));
        setAttribute(action, kValue, toUtf8(child->GetEventValue()));
        setAttribute(action, kEditor, toUtf8(child->GetEventEditor()));
        for (const ZMEvent_sp& parameter : child->GetEvents())
            describeParameter(action, *parameter);
    }
}

void ZMEvent::UpdateProperties(const ptree& event)
{
    const ParameterReading reading{m_eDirection, m_eAction,
                                   [](ZMEvent& parameter, const ptree& node) {
                                       ZMLinkBase links(ZMLinkBase::single);
                                       const std::string guid = attributeText(node, kLinkGuid);
                                       if (!guid.empty())
                                           links.SetLinkGUID(fromUtf8(guid));
                                       readEditedLinks(links, node);
                                       parameter.UpdateLink(links);
                                   }};
    readTriggerChildren(*this, event, reading);
}
