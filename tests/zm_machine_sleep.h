#pragma once

// The machine suspended and woken, as the clocks see it: ZMBootClock jumps by the time slept,
// the monotonic clock (std::chrono::steady_clock, QElapsedTimer) does not. While the object
// lives ZMBootClock reads the system's clock plus everything slept so far; when it goes, the
// system's clock alone again.

#include "zm_common/process/zm_boot_clock.h"

#include <atomic>
#include <chrono>
#include <cstdint>

class ZMMachineSleep
{
public:
    ZMMachineSleep()
    {
        slept() = 0;
        ZMBootClock::SetReading([] { return ZMBootClock::SystemReading() + slept().load(); });
    }
    ~ZMMachineSleep() { ZMBootClock::SetReading(nullptr); }
    ZMMachineSleep(const ZMMachineSleep&) = delete;
    ZMMachineSleep& operator=(const ZMMachineSleep&) = delete;

    void Sleep(std::chrono::nanoseconds length) { slept() += length.count(); }

private:
    static std::atomic<std::int64_t>& slept()
    {
        static std::atomic<std::int64_t> total{0};
        return total;
    }
};
