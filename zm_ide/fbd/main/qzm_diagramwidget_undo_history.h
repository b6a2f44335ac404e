#pragma once

// The undo and redo steps of one FBD diagram. Each step keeps the diagram's records before and
// after its change; undoing or redoing it hands one of them to the keeper, which puts the
// diagram back to it. A step is either recorded around a change, or opened just before a
// change whose end nobody announces (the mouse edits): an open step takes its records after
// the change when the next step begins or when it is undone, and is passed over then if the
// change left the diagram as it was.
//
// Ownership: the diagram widget owns the history, the history its QUndoStack (made at first
// use) and the stack its steps; the keeper is the widget. Thread: GUI thread. Errors: none.

#include "zm_ide/fbd/main/qzm_diagramwidget_undo_records.h"

#include <QString>
#include <QUndoCommand>

#include <functional>

class QObject;
class QUndoStack;

// What the history works on: the records of the diagram as it stands, and the diagram put back
// to given records (called while the history is restoring, so no change is recorded then).
class IZMDiagramRecordsKeeper
{
public:
    virtual ~IZMDiagramRecordsKeeper() = default;
    virtual ZMDiagramUndoRecords TakeRecords() = 0;
    virtual void ApplyRecords(const ZMDiagramUndoRecords& records) = 0;
};

class ZMDiagramUndoCommand;

class ZMDiagramUndoHistory
{
public:
    // The stack, when made, is a child of stackParent.
    ZMDiagramUndoHistory(IZMDiagramRecordsKeeper* keeper, QObject* stackParent);
    // The stack outlives the history inside its parent; what it says while it goes (its
    // clearing) reaches no one.
    ~ZMDiagramUndoHistory();
    ZMDiagramUndoHistory(const ZMDiagramUndoHistory&) = delete;
    ZMDiagramUndoHistory& operator=(const ZMDiagramUndoHistory&) = delete;

    QUndoStack* Stack();
    // Runs change between the records before and after it; when it answers true and changed
    // the diagram, the two make one step named text. Returns what change answered.
    bool Record(const QString& text, const std::function<bool()>& change);
    // Opens a step named action with the records of now.
    void Open(const QString& action);
    bool CanUndo() const;
    bool CanRedo() const;
    // Undo passes over the steps that changed nothing.
    void Undo();
    void Redo();
    void Clear();
    // The keeper puts the diagram back to records; nothing is recorded meanwhile.
    void Restore(const ZMDiagramUndoRecords& records);
    bool IsRestoring() const { return m_bRestoring; }
    // Whether a change of the diagram now belongs to a step: one recorded, one open, or an undo
    // or redo putting records back.
    bool InStep() const { return m_bRestoring || m_bRecording || m_pPendingStep; }
    // While Clear runs: the stack's moves then are no user's undo or redo.
    bool IsClearing() const { return m_bClearing; }
    // Called as each step begins, before the stack takes it: where the stack stands then is the
    // diagram before the step.
    void OnStepBegins(std::function<void()> begins) { m_fStepBegins = std::move(begins); }

private:
    friend class ZMDiagramUndoCommand;
    // The open step closes with the records of now.
    void ClosePending();

    IZMDiagramRecordsKeeper* m_pKeeper;
    QObject* m_pStackParent;
    QUndoStack* m_pStack = nullptr;
    ZMDiagramUndoCommand* m_pPendingStep = nullptr;
    bool m_bUndoneStepEmpty = false;
    bool m_bRestoring = false;
    bool m_bRecording = false;
    bool m_bClearing = false;
    std::function<void()> m_fStepBegins;
};

// One step of the history: the records before and after the change. The change is already made
// when the step is pushed, so its first redo does nothing. A step opened before its change
// (open) takes its records after the change when it is closed.
class ZMDiagramUndoCommand : public QUndoCommand
{
public:
    ZMDiagramUndoCommand(ZMDiagramUndoHistory* history, const QString& text,
                         ZMDiagramUndoRecords before, ZMDiagramUndoRecords after,
                         bool open = false);
    void undo() override;
    void redo() override;
    // Takes the records after the change; false when the change left the diagram as it was.
    bool Close();

private:
    ZMDiagramUndoHistory* m_pHistory;
    ZMDiagramUndoRecords m_Before;
    ZMDiagramUndoRecords m_After;
    bool m_bDone = true;
    bool m_bOpen;
};
