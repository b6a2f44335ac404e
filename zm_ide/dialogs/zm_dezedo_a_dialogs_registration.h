#pragma once

// Gives the fire-alarm library's elements their configuration dialogs: placing a control panel
// (library ids 1 to 5) runs ZMPPKPConfigDialog. Called once at start, after the screen library
// has registered the elements; the families without a dialog yet still count as cancelled.

namespace zm_ide {

void RegisterFireAlarmDialogs();

} // namespace zm_ide
