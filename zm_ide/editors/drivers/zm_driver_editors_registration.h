#pragma once

// Makes the data-source editor pages the editors of their elements' editor keys.
//
// Thread: GUI thread, once at start (again is harmless: a key's creator is replaced).

namespace zm_ide {

void RegisterDriverEditors();

} // namespace zm_ide
