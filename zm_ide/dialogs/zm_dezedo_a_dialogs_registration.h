#pragma once

// Gives the fire-alarm library's elements their configuration dialogs: placing a control panel
// (library ids 1 to 5) runs ZMPPKPConfigDialog, placing a detector (6 to 10) or a KDRN controller
// (11 to 17) runs ZMIPConfigDialog, placing an annunciator (18 to 20) ZMNotifierConfigDialog and
// placing a fire zone (21) ZMZoneConfigDialog. Called once at start, after the screen library has
// registered the elements; the families without a dialog yet still count as cancelled.

namespace zm_ide {

void RegisterFireAlarmDialogs();

} // namespace zm_ide
