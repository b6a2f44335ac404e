#pragma once

// Registers the editor classes of every element family with the project model's services, so
// that an editable element opens its tab. The main window calls it once at construction.
//
// Ownership: none; registrations stay until the services are released.
// Thread: GUI thread only.
// Errors: none.

namespace zm_ide {

void RegisterAllEditors();

} // namespace zm_ide
