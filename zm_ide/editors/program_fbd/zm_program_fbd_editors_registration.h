#pragma once

// Registers the FBD program's editor tab with the element editor registry (once at start-up).
//
// Thread: GUI thread only.

namespace zm_ide {

void RegisterProgramFBDEditors();

} // namespace zm_ide
