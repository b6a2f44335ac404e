/*
 * Keeps the run state behind a readers-writer lock and, under the mutex of the shared
 * StopByBreakpointSettings, tells whether a step is held or was abandoned.
 */
#include "zm_ide/fbd/simulation/zm_program_fbd_editor_debug_settings.h"

#include "fbd/model/qzm_stop_breakpoint_settings.h"

#include <mutex>

namespace bl = qzm::breakpoint_lock;

void ZMProgramFBDEditorDebugSettings::SetRunState(CZMDebugRunState state)
{
    std::unique_lock lock(m_Lock);
    m_State = state;
}

CZMDebugRunState ZMProgramFBDEditorDebugSettings::GetRunState() const
{
    std::shared_lock lock(m_Lock);
    return m_State;
}

namespace zm_fbd_simulation {

bool IsStepHeld()
{
    std::lock_guard guard(bl::StopByBreakpointSettings.mutex);
    // Once resume is set the step no longer counts as held, even while breakpoint is still
    // non-null.
    return bl::StopByBreakpointSettings.breakpoint != nullptr &&
           !bl::StopByBreakpointSettings.resume;
}

CZMBreakpoint* ReleaseHeldStep(bool abandon)
{
    return bl::Release(abandon);
}

bool TakeAbandon()
{
    // Reading and clearing under one lock hands each stop request to a single caller.
    std::lock_guard guard(bl::StopByBreakpointSettings.mutex);
    const bool abandon = bl::StopByBreakpointSettings.stop;
    bl::StopByBreakpointSettings.stop = false;
    return abandon;
}

} // namespace zm_fbd_simulation
