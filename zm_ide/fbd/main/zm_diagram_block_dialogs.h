#pragma once

// The configuration dialogs of the blocks that are bound to a project element when they are
// placed or double-clicked (the fire-alarm library's), which the diagram opens without knowing
// them: the dialogs' library installs its own (zm_ide::RegisterFireAlarmBlockDialogs). The
// diagram hands a block's special-parameter tag and its stored data to the dialog, which on OK
// gives back the ids for the block's special id list and, for the annunciator blocks, the
// annunciator number.
//
// Ownership: the installed dialogs are a plain pointer to an object of the installing library;
// the undo step a dialog made goes to the caller.
// Thread: GUI thread; a run is a modal dialog.
// Errors: none; without installed dialogs no block has one.

#include <QStringList>

#include <memory>

class IZMScreenUndoStep;
class QString;
class QWidget;

namespace zm_ide {

struct FireAlarmBlockData
{
    // In: false for a block being placed, true for a placed block that was double-clicked.
    bool placed = false;
    // In: the placed block's stored list; out: the dialog's list.
    QStringList ids;
    // Out: the annunciator blocks' output number (1 to 4), 0 for the others.
    int notifierNumber = 0;
    // Out: what the dialog added to the project, null when nothing.
    std::unique_ptr<IZMScreenUndoStep> added;
};

class IZMDiagramBlockDialogs
{
public:
    // Whether a block of the tag has a dialog.
    virtual bool HasDialog(const QString& tag) const = 0;
    // Runs the tag's dialog under parent; true with data filled when accepted.
    virtual bool Run(const QString& tag, QWidget* parent, FireAlarmBlockData& data) const = 0;

protected:
    ~IZMDiagramBlockDialogs() = default;
};

// null: none.
void SetDiagramBlockDialogs(const IZMDiagramBlockDialogs* dialogs);
// What the installed dialogs answer; false without them.
bool HasDiagramBlockDialog(const QString& tag);
bool RunDiagramBlockDialog(const QString& tag, QWidget* parent, FireAlarmBlockData& data);

} // namespace zm_ide
