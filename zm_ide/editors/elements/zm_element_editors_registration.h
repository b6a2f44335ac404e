#pragma once

// Registers the editors of the general project elements (workstation, variables and system
// variables, filters, resource libraries, users and users groups, the diagnostics node).
//
// Thread: GUI thread.

namespace zm_ide {

void RegisterGeneralElementEditors();

} // namespace zm_ide
