#pragma once

// Registers the editor of every element kind that has an editor tab; the main window calls it
// once while it is built, before any project is opened.
//
// Thread: GUI thread.

namespace zm_ide {

void RegisterAllEditors();

} // namespace zm_ide
