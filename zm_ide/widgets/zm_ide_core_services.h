#pragma once

// Wiring of the project model's services to the development environment (ZMCoreIDEServices): the
// property sheet holder, the icons of the palettes (the project tree's pictures come with its
// window), the program's resource pictures and the box in which the model's messages come up (a
// value read at its range's end, a refused edit, a failed undo); also the model's other hooks
// into the environment:
// how screen variables repaint their variables-panel items, the colour theme that new screens
// take their background from, and what the panels do when an editor's table changed an element
// in place (zm_ide/editor_base/izm_editor_panels.h). Editors register themselves with
// zm_ide::RegisterEditor (zm_ide/editor_base/zm_abstract_editor.h).
//
// Ownership: the icon adapter is a process-wide object of this library; the registry keeps plain
// pointers to it and to the sheet holder.
// Thread: GUI thread, once at start after the application object exists.
// Errors: none.

namespace zm_ide {

// colorTheme: the theme the program runs with, from the program options (1 the light theme, any
// other value the dark one).
void InstallCoreServices(int colorTheme);

} // namespace zm_ide
