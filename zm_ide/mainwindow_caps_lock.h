#pragma once

// The Caps Lock state for the main window's status bar, read from the X server's keyboard
// indicators. Kept apart so that the X headers' macros reach no other source.
//
// Thread: GUI thread. Errors: none; without a display connection the answer is "on", so the
// indicator warns rather than stays silent when the state cannot be known.

namespace zm_ide {

bool CapsLockIndicatorOn();

} // namespace zm_ide
