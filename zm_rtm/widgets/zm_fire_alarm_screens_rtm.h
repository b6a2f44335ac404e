#pragma once

// The opening of a fire-alarm detector's screen when its Modbus register reports an alarm state:
// what the Modbus TCP interpreter asks of the screens (zm_rtm::DriverServices), the detector
// symbol's remembered state and the opening of the screen that holds it. The main window
// installs them at start.
//
// Thread: installed on the GUI thread; the hooks run on the worker thread, the screen opening
// waiting for the GUI thread.

#include "core/base/zm_core_base_element.h"

namespace zm_rtm {

void InstallFireAlarmScreens();
// Gives every detector symbol on screens back the state a project's opening gives it, none
// remembered, so that a new run starts afresh: a fire that went on over a stop and a start
// opens its screen in the new run as in the first. GUI thread, while no cycle runs.
void ForgetDetectorStates(const ChildElements_sp_t& screens);

} // namespace zm_rtm
