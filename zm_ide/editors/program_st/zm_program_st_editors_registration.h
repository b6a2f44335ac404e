#pragma once

// Registers the ST program's editor tab with the element editor registry (once at start-up).
//
// Thread: GUI thread only.

namespace zm_ide {

void RegisterProgramSTEditors();

} // namespace zm_ide
