#pragma once

// The clock of the ages that decide whether something still holds: a device's value still
// current, a write still worth waiting for, a serving station's cycle not stood still, the values
// a screen shows still read by a running cycle, a block's delay run. It reads CLOCK_BOOTTIME, which
// is steady as the monotonic clock is (setting the wall clock does not move it) and also counts the
// time the machine was suspended, which the monotonic clock (std::chrono::steady_clock,
// QElapsedTimer) leaves out: on that clock a value read before an hour's sleep was as young after
// the wake as before it, and looked current until the next poll failed. Timers that only schedule
// work (a poll's period, an exchange's time-out handed to poll(), a QTimer) stay on the monotonic
// clock.
//
// A test installs a reading of its own (SetReading) and steps it as a suspend steps the
// machine's: this clock jumps, the monotonic one does not. Every age of the list above reads
// through here unless its own seam is set (ZMValuePathDriverInterpetator::SetSteadyClock,
// ZMNetR5SrvInterpetator::SetClock, zm_embedded_fbd::SetClock).
// Thread: any; the reading is swapped atomically (set it while nothing measures with it).
// Errors: none; a kernel without CLOCK_BOOTTIME gives the monotonic clock.

#include <chrono>
#include <cstdint>

struct ZMBootClock
{
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ZMBootClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept;
    // now() in milliseconds since the clock's start.
    static std::int64_t NowMs() noexcept;

    // Nanoseconds since an arbitrary start, in place of the system's; null restores it.
    using Reading = std::int64_t (*)();
    static void SetReading(Reading reading) noexcept;
    // The system's clock, in nanoseconds, whatever reading is installed.
    static std::int64_t SystemReading() noexcept;
};
