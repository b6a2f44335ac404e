#pragma once

// The main window's side of the FBD editor's commands: it asks the user what a command needs (a
// comment's text, a bookmark's number, a breakpoint's settings, a confirmation) and then calls
// the operation of the FBD editor in the current tab through the main tab view. Comments and
// breakpoints are stepped through in list order; enabling, disabling and toggling act on every
// selected breakpoint; the deletions ask first and a Cancel leaves the diagram untouched.
//
// Thread: GUI thread only. Dialogs and message boxes live for one command.

#include <QString>

class QWidget;
class ZMMainTabViewWidget;

namespace zm_ide {

// Runs the command when its name is one of the "program_fbd_" commands; false for any other name
// (nothing done).
bool ExecuteProgramFBDCommand(QWidget* parent, ZMMainTabViewWidget* view, const QString& name);

} // namespace zm_ide
