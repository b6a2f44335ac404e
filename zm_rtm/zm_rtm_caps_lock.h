#pragma once

namespace zm_rtm {
// Whether the Caps Lock indicator of the core keyboard is on, read from the X display named by
// the environment (opened and closed again on each call); without a display it counts as on.
bool CapsLockOn();
} // namespace zm_rtm
