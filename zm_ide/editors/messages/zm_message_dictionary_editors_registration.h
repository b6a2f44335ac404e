#pragma once

// Makes the message dictionary editors the editors of the dictionary elements and installs the
// dialogs of their group edits. Called once at start-up. Thread: GUI thread.

namespace zm_ide {

void RegisterMessageDictionaryEditors();

} // namespace zm_ide
