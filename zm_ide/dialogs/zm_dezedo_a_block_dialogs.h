#pragma once

// The FBD editor's way into the fire-alarm configuration dialogs. When a block of the fire-alarm
// library is placed (or a placed one is double-clicked), the editor hands the block's
// special-parameter tag and its stored data (through the diagram's block dialogs, which
// RegisterFireAlarmBlockDialogs installs) to RunFireAlarmBlockDialog, which opens the tag's
// dialog modally and, on OK, gives back the ids for the block's special id list and, for the
// annunciator blocks, the annunciator number. The dialogs link nothing to the block. A block
// being placed is bound to a panel, loop, device, zone or annunciator that exists; for a placed
// block the device and zone dialogs may also make a new device or zone, which is one step the
// caller may keep for undo, and offer "Delete the previous one", which removes the element the
// block was bound to (not undoable; never an element the block is bound to now).
//
//   tag                                                   dialog
//   "PPKP"                                                ZMPPKPConfigDialog
//   "Shleif"                                              ZMShleifConfigDialog
//   "Zone"                                                ZMZoneConfigDialog
//   "LightDetector", "VoiceDetector", "CombinedDetector"  ZMNotifierConfigDialog
//   "LightDetectorS"                                      ZMNotifierChoiceDialog
//   "Button"                                              ZMButtonChoiceDialog
//   "Fumo", "Manual", "Launch", "Combi", "Themal",
//   "KDRN-01" to "KDRN-05", "KDRN-06/24", "KDRN-06/220V"  ZMIPConfigDialog
//
// Ownership: the dialog lives for the call; the step goes to the caller.
// Thread: GUI thread; the call runs a modal dialog.
// Errors: false (and the block's data untouched) on Cancel or for a tag of no fire-alarm block;
// a step a cancelled dialog left is undone.

#include "zm_ide/fbd/main/zm_diagram_block_dialogs.h"

#include <functional>
#include <string>

class QDialog;
class QString;
class QWidget;

namespace zm_ide {

bool IsFireAlarmBlockTag(const QString& tag);
// Whether tag is that of an annunciator block on a controller output (1 to 4).
bool IsAnnunciatorBlockTag(const std::string& tag);

// Runs the tag's dialog under parent; true with data filled when accepted.
bool RunFireAlarmBlockDialog(const QString& tag, QWidget* parent, FireAlarmBlockData& data);

// Replaces how the dialog is run (tests answer it); empty restores exec().
void SetFireAlarmBlockDialogRunner(std::function<int(QDialog&)> runner);

// Gives the FBD diagram these dialogs (zm_ide/fbd/main/zm_diagram_block_dialogs.h); called once at
// start by RegisterFireAlarmDialogs.
void RegisterFireAlarmBlockDialogs();

} // namespace zm_ide
