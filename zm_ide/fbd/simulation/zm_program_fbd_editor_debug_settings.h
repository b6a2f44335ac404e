#pragma once

// The run state of one FBD program's local simulation, shared by the program editor (its debug
// panel's Start and Pause), the simulation thread (a step reads it; a firing breakpoint sets it
// to held) and the diagram host. Also the controls of a step held at a breakpoint: releasing it
// to go on or to end the step, and whether it is held at all.
//
// Ownership: the program editor owns the settings; the diagram host and the panel borrow them.
// Thread: any; the state is guarded by a readers-writer lock (reads shared, writes exclusive),
// the hold by the process-wide breakpoint record's mutex.
// Errors: none.

#include "fbd/model/qzm_fs_debug_host.h"

#include <shared_mutex>

class CZMBreakpoint;

class ZMProgramFBDEditorDebugSettings final : public IZMFBDDebugSettings
{
public:
    ZMProgramFBDEditorDebugSettings() = default;
    ~ZMProgramFBDEditorDebugSettings() = default;
    ZMProgramFBDEditorDebugSettings(const ZMProgramFBDEditorDebugSettings&) = delete;
    ZMProgramFBDEditorDebugSettings& operator=(const ZMProgramFBDEditorDebugSettings&) = delete;

    void SetRunState(CZMDebugRunState state) override;
    CZMDebugRunState GetRunState() const;

private:
    mutable std::shared_mutex m_Lock;
    CZMDebugRunState m_State = CZMDebugRunState::Stopped;
};

namespace zm_fbd_simulation {

// Whether a simulation step waits at a breakpoint now.
bool IsStepHeld();
// Lets a held step go on (abandon false) or end without running the rest of the diagram
// (abandon true). Returns the breakpoint that held it (to be shown as no longer triggered), or
// null when none did.
CZMBreakpoint* ReleaseHeldStep(bool abandon);
// Takes the request to end the current step: true once after a release with abandon.
bool TakeAbandon();

} // namespace zm_fbd_simulation
