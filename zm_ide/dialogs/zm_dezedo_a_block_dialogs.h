#pragma once

// The FBD editor's way into the fire-alarm configuration dialogs. When a block of the fire-alarm
// library is placed (or a placed one is double-clicked), the editor hands the block's
// special-parameter tag and its stored data to RunFireAlarmBlockDialog, which opens the tag's
// dialog modally and, on OK, gives back the ids for the block's special id list and, for the
// annunciator blocks, the annunciator number. The dialogs link nothing to the block; what a
// dialog adds to the project (a new panel's driver, registers and dictionaries, a new device's or
// zone's registers) is one step the caller may keep for undo.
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

#include <QStringList>

#include <functional>
#include <memory>

class IZMScreenUndoStep;
class QDialog;
class QString;
class QWidget;

namespace zm_ide {

struct FireAlarmBlockData
{
    // In: the block's stored list (empty for a block being placed); out: the dialog's list.
    QStringList ids;
    // Out: the annunciator blocks' output number (1 to 4), 0 for the others.
    int notifierNumber = 0;
    // Out: what the dialog added to the project, null when nothing.
    std::unique_ptr<IZMScreenUndoStep> added;
};

bool IsFireAlarmBlockTag(const QString& tag);

// Runs the tag's dialog under parent; true with data filled when accepted.
bool RunFireAlarmBlockDialog(const QString& tag, QWidget* parent, FireAlarmBlockData& data);

// Replaces how the dialog is run (tests answer it); empty restores exec().
void SetFireAlarmBlockDialogRunner(std::function<int(QDialog&)> runner);

} // namespace zm_ide
