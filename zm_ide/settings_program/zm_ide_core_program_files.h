#pragma once

// Wiring of the project model's program files to the development environment: the model reads its
// installed data files from the templates folder of the settings, and a file it cannot open is
// shown in a critical message box captioned with the program title.
//
// Ownership: none; it fills in ZMCoreProgramFiles, which keeps copies.
// Thread: GUI thread, at start once the settings are loaded (again after the program directory
// moves).
// Errors: none. Without a widget application (a headless tool) the failure goes to the log only.

namespace zm_ide {

void InstallCoreProgramFiles();

} // namespace zm_ide
