#pragma once

// What a program calls to show the event-log and trend widgets on its screens.

namespace zm_widgets {
// Each program calls it once at start: a program's linker keeps only the libraries the program
// calls, and the registrations of the chart's library (and of the event-log library it uses)
// give the screen factories the items and elements of both widgets.
void LinkScreenWidgets();
} // namespace zm_widgets
