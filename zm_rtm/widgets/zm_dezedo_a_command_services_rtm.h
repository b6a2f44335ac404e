#pragma once

// What the fire-alarm command window asks of the runtime (ZMFireAlarmCommandServices): the
// current operator's right on a screen and their name, from the users container, and the event
// log, whose records carry the name of the operator who gave the command. Loading the screen
// area's library installs them; unloading removes them.
//
// Thread: GUI thread.

namespace zm_rtm {

void InstallFireAlarmCommandServices();
void RemoveFireAlarmCommandServices();

} // namespace zm_rtm
