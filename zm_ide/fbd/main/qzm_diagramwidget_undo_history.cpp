/*
 * Steps are pairs of record snapshots taken through the keeper and kept on a QUndoStack made at
 * first use. Record runs a change between two snapshots and pushes the finished step, while Open
 * pushes its step first and leaves the second snapshot to the next step or to the step's own undo.
 * Undo and redo both end in Restore, during which Open does nothing and Record only runs the
 * change.
 */
#include "zm_ide/fbd/main/qzm_diagramwidget_undo_history.h"

#include <QUndoStack>

ZMDiagramUndoHistory::ZMDiagramUndoHistory(IZMDiagramRecordsKeeper* keeper, QObject* stackParent)
    : m_pKeeper(keeper), m_pStackParent(stackParent)
{
}

ZMDiagramUndoHistory::~ZMDiagramUndoHistory()
{
    if (m_pStack)
        m_pStack->disconnect();
}

QUndoStack* ZMDiagramUndoHistory::Stack()
{
    if (!m_pStack)
        m_pStack = new QUndoStack(m_pStackParent);
    return m_pStack;
}

void ZMDiagramUndoHistory::ClosePending()
{
    if (m_pPendingStep)
        m_pPendingStep->Close();
    m_pPendingStep = nullptr;
}

void ZMDiagramUndoHistory::Clear()
{
    // The stack owns the pending step and clear() deletes it, so the pointer has to go first.
    m_pPendingStep = nullptr;
    if (!m_pStack)
        return;
    // An emptied history knows no saved state: the diagram it left is not the one saved.
    m_bClearing = true;
    // clear() leaves the stack in the clean state, hence the resetClean() after it.
    m_pStack->clear();
    m_pStack->resetClean();
    m_bClearing = false;
}

void ZMDiagramUndoHistory::Open(const QString& action)
{
    if (m_bRestoring)
        return;
    // The earlier step must take its closing records before the new one begins, or it would
    // swallow the new change.
    ClosePending();
    if (m_fStepBegins)
        m_fStepBegins();
    auto* step = new ZMDiagramUndoCommand(this, action, m_pKeeper->TakeRecords(), {}, true);
    // push() calls redo() at once, which the command's first-time flag turns into nothing.
    Stack()->push(step);
    m_pPendingStep = step;
}

bool ZMDiagramUndoHistory::Record(const QString& text, const std::function<bool()>& change)
{
    if (m_bRestoring)
        return change();
    ClosePending();
    if (m_fStepBegins)
        m_fStepBegins();
    ZMDiagramUndoRecords before = m_pKeeper->TakeRecords();
    // The old value is put back afterwards, so a Record nested in another does not end the outer
    // one's recording state.
    const bool outer = m_bRecording;
    m_bRecording = true;
    const bool changed = change();
    m_bRecording = outer;
    if (!changed)
        return false;
    ZMDiagramUndoRecords after = m_pKeeper->TakeRecords();
    if (after != before)
        Stack()->push(new ZMDiagramUndoCommand(this, text, std::move(before), std::move(after)));
    return true;
}

bool ZMDiagramUndoHistory::CanUndo() const
{
    return m_pStack && m_pStack->canUndo();
}

bool ZMDiagramUndoHistory::CanRedo() const
{
    return m_pStack && m_pStack->canRedo();
}

void ZMDiagramUndoHistory::Undo()
{
    // Steps that changed nothing are passed over: a closed one the stack drops without running
    // it, an open one finds out in its undo.
    do {
        if (!CanUndo())
            return;
        // Read before undo(), which deletes an obsolete command. With a real step A below an empty
        // closed step B, the first pass drops B and loops, and the second undoes A and stops.
        m_bUndoneStepEmpty = m_pStack->command(m_pStack->index() - 1)->isObsolete();
        m_pStack->undo();
    } while (m_bUndoneStepEmpty);
}

void ZMDiagramUndoHistory::Redo()
{
    if (CanRedo())
        m_pStack->redo();
}

void ZMDiagramUndoHistory::Restore(const ZMDiagramUndoRecords& records)
{
    m_bRestoring = true;
    m_pKeeper->ApplyRecords(records);
    m_bRestoring = false;
}

ZMDiagramUndoCommand::ZMDiagramUndoCommand(ZMDiagramUndoHistory* history, const QString& text,
                                           ZMDiagramUndoRecords before, ZMDiagramUndoRecords after,
                                           bool open)
    : QUndoCommand(text), m_pHistory(history), m_Before(std::move(before)),
      m_After(std::move(after)), m_bOpen(open)
{
}

bool ZMDiagramUndoCommand::Close()
{
    if (m_bOpen) {
        m_bOpen = false;
        if (m_pHistory->m_pPendingStep == this)
            m_pHistory->m_pPendingStep = nullptr;
        // Taken while the change still stands: once undo restores m_Before, the state redo needs
        // would be gone.
        m_After = m_pHistory->m_pKeeper->TakeRecords();
        // A step without change is dropped by the stack once undone.
        setObsolete(m_After == m_Before);
    }
    return !isObsolete();
}

void ZMDiagramUndoCommand::undo()
{
    m_pHistory->m_bUndoneStepEmpty = !Close();
    if (!m_pHistory->m_bUndoneStepEmpty)
        m_pHistory->Restore(m_Before);
}

void ZMDiagramUndoCommand::redo()
{
    // Pushed after the change was made (or before it, open): only later redos apply the records.
    if (m_bDone) {
        m_bDone = false;
        return;
    }
    m_pHistory->Restore(m_After);
}
