#pragma once

// The Caps Lock state for the main windows' status bars (both programs), read from the X
// server's keyboard LEDs over one connection kept for the process. Kept apart so that the X
// headers' macros reach no other source.
//
// Thread: GUI thread. Errors: none; without a display connection the answer is "on", so the
// indicator warns rather than stays silent when the state cannot be known.

#include <QString>

namespace zm_kit {

bool CapsLockIndicatorOn();
// The status bar's text: "CAPS" when on, four blanks otherwise.
QString CapsLockText();

} // namespace zm_kit
