#pragma once

// The process-wide state through which a simulation step held at a breakpoint is resumed or
// ended, and the mutex held while the breakpoints of one block or register are evaluated.
//
// A step that meets a firing breakpoint records it, clears resume and waits until the debug
// controls set resume (to go on) or resume and stop (to end the run). The flags are written under
// the record's mutex and the waiter is notified after that, so a notification cannot fall
// between the waiter's test and its wait. Thread: the FBD debug thread waits, the GUI thread
// releases.

#include <condition_variable>
#include <mutex>
#include <vector>

class CZMBreakpoint;

namespace qzm::breakpoint_lock {

struct CZMStopByBreakpoint
{
    std::condition_variable condition;
    std::mutex mutex;
    int code = 0;                        // set to 0 when a step stops
    CZMBreakpoint* breakpoint = nullptr; // the breakpoint that holds the step
    bool resume = true;
    bool stop = false;
};

// Held while the breakpoints of one block or register are evaluated, so that the editor does not
// change them meanwhile.
extern std::mutex BreakpointCS;
extern CZMStopByBreakpoint StopByBreakpointSettings;

// Whether the run must end (read under the record's mutex).
bool IsStopped();
// A new run: neither resume nor stop.
void ResetForRun();
// The step's side of a hold: records the breakpoint, clears resume, releases cs (which holds
// BreakpointCS) and waits until resume is set; takes cs again before the record's mutex is
// released. Returns the stop flag.
bool HoldAtBreakpoint(CZMBreakpoint* breakpoint, std::unique_lock<std::mutex>& cs);
// The breakpoint a check of one block's or register's breakpoints goes on with: the first of now
// (their list as it is, read under BreakpointCS) that the check has not met yet, which joins
// checked; null when none is left. A hold lets the editor delete and add breakpoints, so the
// check reads the list again at every turn: one deleted meanwhile is never reached, one added
// meanwhile is.
CZMBreakpoint* NextUnchecked(const std::vector<CZMBreakpoint*>& now,
                             std::vector<CZMBreakpoint*>& checked);
// The debug controls' side: clears the held breakpoint, sets resume (and stop when the run must
// end) and wakes the held step. Returns the breakpoint that held it, or null.
CZMBreakpoint* Release(bool stop);

} // namespace qzm::breakpoint_lock
