#pragma once

// The opening of a fire-alarm detector's screen when its Modbus register reports an alarm state:
// what the Modbus TCP interpreter asks of the screens (zm_rtm::DriverServices), the detector
// symbol's remembered state and the opening of the screen that holds it. The main window
// installs them at start.
//
// Thread: installed on the GUI thread; the hooks run on the worker thread, the screen opening
// waiting for the GUI thread.

namespace zm_rtm {

void InstallFireAlarmScreens();

} // namespace zm_rtm
