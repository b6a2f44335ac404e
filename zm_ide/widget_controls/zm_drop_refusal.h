#pragma once

// Where a refused drop says why: the status bar of the main window the target lies in, for a
// while after the drag has left, so the engineer can read it after letting go.
//
// Thread: GUI thread only.
// Errors: none; a target outside a main window shows nothing.

class QString;
class QWidget;

namespace zm_drops {

// Shows why in the status bar of target's main window (an empty text shows nothing).
void ShowRefusal(QWidget* target, const QString& why);
// Clears the status bar of target's main window while it still shows the refusal last shown,
// whichever target showed it.
void ClearRefusal(QWidget* target);

} // namespace zm_drops
