#pragma once

// The main window's side of the ST editor's go-to, search and replace commands ("program_st_go",
// "program_st_search", "program_st_replace"): it opens the dialog and hands what the engineer
// enters to the editor of the current tab through the main tab view.
//
// Thread: GUI thread only. Dialogs live for one command.

#include <QString>

class QWidget;
class ZMMainTabViewWidget;

namespace zm_ide {

// Runs the command when it is one of the three; false for any other name (nothing done).
bool ExecuteProgramSTCommand(QWidget* parent, ZMMainTabViewWidget* view, const QString& name);

} // namespace zm_ide
