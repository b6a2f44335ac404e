#pragma once

// Internal to the event sources compiled into zm_core: the node and attribute names of stored
// events, and the walk that reads an events tree back, shared by the project-file reader (Load)
// and the reader of the events tab's edited tree (UpdateProperties). Not for use outside zm_core.

#include "core/link_fields/zm_events_link_types.h"
#include "core/link_fields/zm_link_fields_p.h"

#include <functional>
#include <string>

namespace zm_events_detail {

using ptree = boost::property_tree::ptree;

// Node keys.
inline constexpr char kEventsNode[] = "events";
inline constexpr char kEventNode[] = "event";
inline constexpr char kParameterNode[] = "parameter";

// Attribute names of events (the others are shared with link storage, zm_link_fields_p.h).
inline constexpr char kEventCategory[] = "event_category";
inline constexpr char kEventId[] = "event_id";
inline constexpr char kAction[] = "action";
inline constexpr char kEventNumber[] = "event_number";

// An int-sized enumeration as it is written: its plain decimal number.
template <typename Enum> std::string numberText(Enum value)
{
    return std::to_string(static_cast<int>(value));
}

// An int-sized attribute; the fallback when it is missing or no whole decimal number.
int intAttribute(const ptree& node, const char* key, int fallback);

// Calls read(trigger, event node) for every "event" child of every "events" child of node that
// names a trigger of the container (event_category 1, a non-zero event_id the container offers);
// other nodes are skipped with everything below them, an "event" child among them handed to
// refused when one is given.
void forEachStoredTrigger(const ZMEventsContainer& container, const ptree& node,
                          const std::function<void(ZMEvent&, const ptree&)>& read,
                          const std::function<void(const ptree&)>& refused = nullptr);

// How the two readers differ for a parameter.
struct ParameterReading
{
    // Defaults of a parameter's direction and action.
    CZMDirection direction;
    ZMEventAction action;
    // Gives the new parameter node its link field from its stored node.
    std::function<void(ZMEvent& parameter, const ptree& node)> links;
};

// Replaces the trigger's children by the action-level "event" children of its stored node and
// their "parameter" children. Nodes of a wrong kind or without a non-zero event_id are skipped
// with everything below them; missing or unreadable attributes take their defaults.
void readTriggerChildren(ZMEvent& trigger, const ptree& event, const ParameterReading& reading);

} // namespace zm_events_detail
