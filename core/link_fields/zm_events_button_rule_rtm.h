#pragma once

// The mouse button an element's event answers at run time, for the items that decide by it
// before they raise the event (a latching button changes its state only for the button of the
// event it is about to run), and the elements an event's values go to (an operator's two-state
// item waits for its own write).
//
// Thread: GUI thread, as the dispatch of operator input. Errors: none.

#include "core/link_fields/zm_events_link_types.h"

#include <QList>
#include <Qt>

namespace zm_events {

// Whether the trigger of id in events answers button: the right one when the trigger's "Right
// Button" parameter is true, the left one otherwise (and when events lacks the trigger).
bool ButtonFits(const ZMEventsContainer& events, ZMEventID id, Qt::MouseButton button);
// The ids of the elements the "Pass Value" actions of the trigger of id in events write to, in
// the order they run; none when events lacks the trigger.
QList<long> PassValueTargets(const ZMEventsContainer& events, ZMEventID id);
// What the operator's trigger of id in events acts on, for the check of the operator's right
// before an item shows a click: the elements its "Pass Value" actions write to and the programs
// its "Call Program" actions call, in the order they run.
QList<long> OperatedTargets(const ZMEventsContainer& events, ZMEventID id);
// The ids of the elements the "Change Position" trigger's "Pass Value" and "Change Position"
// actions write to, in the order they run.
QList<long> PositionTargets(const ZMEventsContainer& events);

} // namespace zm_events
