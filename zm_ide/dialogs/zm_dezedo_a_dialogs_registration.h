#pragma once

// Gives the fire-alarm library's elements their configuration dialogs: placing a control panel
// (library ids 1 to 5) runs ZMPPKPConfigDialog, placing a detector (6 to 10) or a KDRN controller
// (11 to 17) runs ZMIPConfigDialog, placing an annunciator (18 to 20) ZMNotifierConfigDialog and
// placing a fire zone (21) ZMZoneConfigDialog, and placing a light annunciator (22) or a
// customizable button (23) their name dialogs ZMNotifierChoiceDialog and ZMButtonChoiceDialog;
// and gives the FBD diagram the fire-alarm blocks' dialogs. Called once at start, after the screen
// library has registered the elements.

namespace zm_ide {

void RegisterFireAlarmDialogs();

} // namespace zm_ide
