/*
 * Gives the measuring blocks their time from the installed clock, or from the boot clock when none
 * is installed.
 */
#include "fbd/blocks/qzm_embedded_fbd_clock.h"

#include "zm_common/process/zm_boot_clock.h"

#include <atomic>
#include <chrono>

namespace zm_embedded_fbd {

namespace {

Zm::int64_t bootUsec()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               ZMBootClock::now().time_since_epoch())
        .count();
}

std::atomic<Clock> installed{nullptr};

} // namespace

Zm::int64_t MonotonicUsec()
{
    // Loaded once, so the null test and the call see the same pointer even if SetClock runs
    // between them.
    const Clock clock = installed.load();
    return clock ? clock() : bootUsec();
}

void SetClock(Clock clock)
{
    installed.store(clock);
}

} // namespace zm_embedded_fbd
