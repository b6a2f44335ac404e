#pragma once

// The one place where the development environment makes its editors known: every editor family
// registers the creators of its editors under the elements' editor keys (ZMCoreEditableElement).
// The main window calls RegisterAllEditors once, when it is built; registering again replaces
// the creators with equal ones.
//
// Thread: GUI thread.

namespace zm_ide {

void RegisterAllEditors();

} // namespace zm_ide
