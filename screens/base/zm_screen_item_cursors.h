#pragma once

// The cursors of the screen item bases, built from the program's cursor images. The images are
// loaded once per process; the arrows are turned to follow the item's axes.
//
// Ownership: values. Thread: GUI thread only (pixmaps). Errors: a missing image gives an empty
// cursor picture. Turned arrows are kept per arrow and angle.

#include <QCursor>

namespace zm_screen_cursors {

QCursor HandPointing();
QCursor HandGrabbing();

enum class Arrow
{
    Horizontal, // left and right edges
    Vertical,   // top and bottom edges
    Diagonal    // corners, from top-left to bottom-right before turning
};
// The arrow turned by angle degrees and fitted into its box (24 x 24 for edges, 20 x 20 for
// corners), with its hot spot in the middle.
QCursor TurnedArrow(Arrow arrow, double angle);

} // namespace zm_screen_cursors
