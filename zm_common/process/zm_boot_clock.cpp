/*
 * Gives ages in nanoseconds from an installed reading or, while that is null, from the system's
 * clock.
 */
#include "zm_common/process/zm_boot_clock.h"

#include <atomic>

#include <time.h>

namespace {

std::atomic<ZMBootClock::Reading> installed{nullptr};

} // namespace

std::int64_t ZMBootClock::SystemReading() noexcept
{
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened before multiplying, so the product is 64-bit: 2 s and 5 ns give 2000000005.
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

ZMBootClock::time_point ZMBootClock::now() noexcept
{
    // Loaded once, so a concurrent reset to null cannot fall between the test and the call.
    const Reading reading = installed.load();
    return time_point(duration(reading ? reading() : SystemReading()));
}

std::int64_t ZMBootClock::NowMs() noexcept
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
}

void ZMBootClock::SetReading(Reading reading) noexcept
{
    installed.store(reading);
}
