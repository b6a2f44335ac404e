#pragma once

// The mouse button an element's event answers at run time, for the items that decide by it
// before they raise the event (a latching button changes its state only for the button of the
// event it is about to run).
//
// Thread: GUI thread, as the dispatch of operator input. Errors: none.

#include "core/link_fields/zm_events_link_types.h"

#include <Qt>

namespace zm_events {

// Whether the trigger of id in events answers button: the right one when the trigger's "Right
// Button" parameter is true, the left one otherwise (and when events lacks the trigger).
bool ButtonFits(const ZMEventsContainer& events, ZMEventID id, Qt::MouseButton button);

} // namespace zm_events
