#pragma once

// Registers the editor of every element kind that has an editor tab, once, at start-up, before
// any tab opens. Thread: GUI thread.

namespace zm_ide {

void RegisterAllEditors();

} // namespace zm_ide
