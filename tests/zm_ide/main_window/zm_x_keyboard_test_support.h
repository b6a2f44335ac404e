#pragma once

// Locks or unlocks Caps Lock on an X display, as pressing the key does, for the tests of the
// status bar's indicator. Kept apart so that the X headers' macros reach no test's Qt code.

namespace zm_ide_test {

// display is a name such as ":5"; false when the display cannot be reached.
bool SetCapsLock(const char* display, bool locked);

} // namespace zm_ide_test
