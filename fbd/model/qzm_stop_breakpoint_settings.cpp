/*
 * Blocks a simulation step in HoldAtBreakpoint until Release sets resume; ResetForRun clears the
 * stop flag that an ended run leaves behind.
 */
#include "fbd/model/qzm_stop_breakpoint_settings.h"

#include <algorithm>

namespace qzm::breakpoint_lock {

std::mutex BreakpointCS;
CZMStopByBreakpoint StopByBreakpointSettings;

bool IsStopped()
{
    std::lock_guard guard(StopByBreakpointSettings.mutex);
    return StopByBreakpointSettings.stop;
}

void ResetForRun()
{
    std::lock_guard guard(StopByBreakpointSettings.mutex);
    StopByBreakpointSettings.resume = false;
    StopByBreakpointSettings.stop = false;
}

bool HoldAtBreakpoint(CZMBreakpoint* breakpoint, std::unique_lock<std::mutex>& cs)
{
    auto& s = StopByBreakpointSettings;
    std::unique_lock lock(s.mutex);
    s.breakpoint = breakpoint;
    s.code = 0;
    s.resume = false;
    cs.unlock();
    // Gives up the record's mutex while waiting, so that Release can take it; the test sends a
    // spurious wake-up back to waiting.
    s.condition.wait(lock, [&] { return s.resume; });
    cs.lock();
    return s.stop;
}

CZMBreakpoint* NextUnchecked(const std::vector<CZMBreakpoint*>& now,
                             std::vector<CZMBreakpoint*>& checked)
{
    for (CZMBreakpoint* b : now) {
        // Compares addresses only, so a deleted breakpoint may stay in checked. With A and B
        // checked and the list now B, C, the result is C.
        if (std::find(checked.begin(), checked.end(), b) == checked.end()) {
            checked.push_back(b);
            return b;
        }
    }
    return nullptr;
}

// With no step held it returns null, and the next hold clears the resume it set.
CZMBreakpoint* Release(bool stop)
{
    auto& s = StopByBreakpointSettings;
    CZMBreakpoint* held = nullptr;
    {
        std::lock_guard guard(s.mutex);
        held = s.breakpoint;
        s.breakpoint = nullptr;
        s.resume = true;
        s.stop = stop;
    }
    s.condition.notify_one();
    return held;
}

} // namespace qzm::breakpoint_lock
