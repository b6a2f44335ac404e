#pragma once

// A refusal said beside the field that refused it, where no status bar is there to say it (a
// dialog, a table in a window of its own): a small note in the tool tip's colours just below the
// field, held by the field's window. A tool tip would go at the next focus change or click, so an
// edit ended by Tab, by a click elsewhere or by a cell editor closing was refused without a word;
// the note stays while the keyboard moves on, until it has been shown for a while, its window
// hides, or the next note takes its place.
//
// Thread: GUI thread only.
// Errors: none; an empty text or a field without a window shows nothing.

#include <QString>

class QWidget;

namespace zm_kit {

// Shows why below field, in field's window.
void ShowRefusalNote(QWidget* field, const QString& why);
// The text of the note shown now; empty when none is shown.
QString ShownRefusalNote();

} // namespace zm_kit
