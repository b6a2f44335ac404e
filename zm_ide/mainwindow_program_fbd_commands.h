#pragma once

// The main window's side of the FBD editor's commands that need a dialog of the FBD diagram:
// "program_fbd_add_bookmark" asks for the new bookmark's number and has the editor place it;
// "program_fbd_edit_breakpoint" edits the settings of the one selected breakpoint.
//
// Thread: GUI thread only. Dialogs live for one command.

#include <QString>

class QWidget;
class ZMMainTabViewWidget;

namespace zm_ide {

// Runs the command when it is one of the two; false for any other name (nothing done).
bool ExecuteProgramFBDCommand(QWidget* parent, ZMMainTabViewWidget* view, const QString& name);

} // namespace zm_ide
