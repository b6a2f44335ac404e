#pragma once

// The screen items an operator works to change the process (the buttons, the fire-alarm family's
// button among them, the toggle switch, the check box, the radio button, the slider), in one table:
// what the item is called, the row that shows the state or value its gesture changes, and the
// triggers whose actions carry the gesture. One rule follows from it for every such item, in the
// screen editor's mark, in the export's check and in the runtime:
//   - an item only shows when its shown row takes a link and no action of its gesture names an
//     element: the link gives the row its value again at the next cycle, and the gesture
//     reaches nothing (a slider, whose position reaches an element only through a "Pass Value"
//     action under "Change Position", has its own test: ZMProgressBarSettings_Slider::OnlyShows);
//   - the values an item's operator's actions (under "Pressing the Mouse", "Releasing the Mouse",
//     "Double Clicking the Mouse", "Switch On", "Switch Off", "Change Position") pass cannot take
//     effect where the project sets the element itself (zm_outside_write::ProjectRefusal: an
//     input tag, a variable an input register feeds ...). The pass-value dialog is one of these
//     actions, on any item;
//   - the commands a fire-alarm device's command window stores (a second table: the control
//     panel, the detectors, the controller, the annunciators, the zone) cannot take effect where
//     the project sets the element that takes them itself.
// The runtime refuses and tells such a gesture when it is made (the refusal of the values through
// ZMScreenRuntimeItemServices::OperatorMayChange; the only-showing item by its tool tip, as the
// slider does; a command in the command window and its record).
//
// Thread: GUI thread; the settings are read as they stand (the caller holds their lock where
// another thread writes them). Errors: none.

#include "core/link_fields/zm_events_link_types.h"

#include <QString>

class ZMCoreBaseElement;

namespace zm_operated {

// Whether settings of the item kind S only show (above); false for a class outside the table.
template <class S> bool OnlyShows(const S& settings);
// The runtime's word to the operator on an item of kind S that only shows, as its tool tip and
// at once at a press.
template <class S> QString OnlyShowsText();

// The id of the element that the command window of the fire-alarm device item stores the
// operator's commands into; 0 for an item without commands (the addressable light annunciator)
// and for an item of any other kind.
long CommandsTarget(ZMCoreBaseElement& item);

// The engineer's word on the screen item element item when its gesture cannot take effect:
// "The switch "Pump" shows ... Select the switch and ..." (the screen editor's mark), with ' on
// the screen "<screenName>"' after the item's name where one is given (the export's check); empty
// when it can, and for an item no operator works.
QString NoEffectWarning(ZMCoreBaseElement& item, const QString& screenName = QString());

} // namespace zm_operated
