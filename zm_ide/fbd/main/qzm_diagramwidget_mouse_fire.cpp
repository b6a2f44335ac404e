// The blocks of the fire-alarm library are bound to a device of the project: dropping one opens
// its tag's device dialog first and places nothing unless it is accepted; a double click on a
// placed one reopens the dialog with the ids the block keeps. The ids the dialog gives back
// become the block's special id list and, for the annunciators, its notifier number. A device
// the dialog made for the block is undone and redone with the diagram's step.

#include "zm_ide/fbd/main/qzm_diagramwidget.h"

#include "core/elements/izm_screen_editor.h"
#include "zm_ide/fbd/main/zm_diagram_block_dialogs.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_view.h"
#include "fbd/model/qzm_fs_fbds.h"

#include <QUndoCommand>
#include <QUndoStack>

namespace {

// The project's part of a diagram step: done already when it is pushed.
class ZMFireAlarmProjectStep final : public QUndoCommand
{
public:
    ZMFireAlarmProjectStep(std::unique_ptr<IZMScreenUndoStep> step, QUndoCommand* parent)
        : QUndoCommand(parent), m_pStep(std::move(step))
    {
    }
    void undo() override { m_pStep->undo(); }
    void redo() override
    {
        if (m_bDone)
            m_bDone = false;
        else
            m_pStep->redo();
    }

private:
    std::unique_ptr<IZMScreenUndoStep> m_pStep;
    bool m_bDone = true;
};

} // namespace

bool ZMDiagramWidget::RunDeviceDialog(CZMFBD* block, zm_ide::FireAlarmBlockData& data)
{
    // The dialog takes the mouse and keyboard the placing or the view held.
    m_pView->setInteractive(true);
    m_pView->viewport()->releaseMouse();
    m_pView->viewport()->releaseKeyboard();
    return zm_ide::RunDiagramBlockDialog(QString::fromStdString(block->GetSpecialParams()), this,
                                         data);
}

void ZMDiagramWidget::RecordChangeWithProject(const QString& text,
                                              std::unique_ptr<IZMScreenUndoStep> added)
{
    if (!added || m_History.IsRestoring()) {
        RecordDiagramChange(text);
        return;
    }
    // The device was made before the diagram changes, so it is undone after the diagram.
    UndoStack()->beginMacro(text);
    UndoStack()->push(new ZMFireAlarmProjectStep(std::move(added), nullptr));
    RecordDiagramChange(text);
    UndoStack()->endMacro();
}
