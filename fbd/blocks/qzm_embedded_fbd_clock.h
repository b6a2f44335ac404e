#pragma once

// The clock of the built-in blocks that measure time (delays, call periods): monotonic, in 64-bit
// microseconds, so that neither a clock set back nor a long run can disturb a measured time. It
// counts the time the machine slept (ZMBootClock): a delay that began before a suspend has run
// for the sleep too when the station wakes. Tests install a clock of their own.
//
// Thread: any; the clock is swapped atomically.

#include "zm_common/values/zm_types.h"

namespace zm_embedded_fbd {

using Clock = Zm::int64_t (*)();

// Microseconds of the installed clock (by default ZMBootClock's).
Zm::int64_t MonotonicUsec();
inline Zm::int64_t MonotonicMsec()
{
    return MonotonicUsec() / 1000;
}
// Installs a clock; null restores the system's.
void SetClock(Clock clock);

} // namespace zm_embedded_fbd
