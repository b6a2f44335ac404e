#pragma once

// The undo history of one group table: two stacks of commands, the edits that can be undone
// (newest on top) and the edits that were undone and can be redone. A command carries the two
// records of one edit (ZMDriverUndo: the state after it, the state before it) and the table
// model that applies them through its IZMGeneralGroupModel.
//
// A command is applied only when its model says the record still fits its rows as a whole
// (IZMGeneralGroupModel::CanApply); otherwise the command stays where it is, nothing changes and
// the caller learns that the step was refused.
//
// Ownership: each stack owns the commands it holds and releases them when cleared, when it holds
// more than kLimit (the oldest go) and when it is destroyed; a command is always on exactly one
// stack, or with the history for the moment of its undo or redo. Commands never own their model.
// Thread: GUI thread. Each stack guards its vector with its own (non-recursive) mutex, held while
// a command runs, so applying a record must not touch that stack: the models record nothing
// while they apply one.
// Errors: a command without a model, or with a model that is no group table, is a programming
// error (asserted).

#include "core/base/zm_driver_undo.h"
#include "zm_ide/editor_base/zm_saved_state_mark.h"

#include <QMutex>
#include <QObject>
#include <QVector>

#include <optional>

class QAbstractItemModel;

class ZMGeneralGroupUndoRedoCommand : public QObject
{
    Q_OBJECT

public:
    explicit ZMGeneralGroupUndoRedoCommand(QObject* parent = nullptr);
    ~ZMGeneralGroupUndoRedoCommand() override;

    virtual void undo() = 0;
    virtual void redo() = 0;
    // Whether undo or redo can be applied as a whole now.
    virtual bool canUndo() const { return true; }
    virtual bool canRedo() const { return true; }
    // Destroys the command; the only way commands are freed.
    void release();
};

class ZMGeneralGroupUndoRedoCommand2 : public ZMGeneralGroupUndoRedoCommand
{
    Q_OBJECT

public:
    ZMGeneralGroupUndoRedoCommand2(QAbstractItemModel* model, const ZMDriverUndo& redoRecord,
                                   const ZMDriverUndo& undoRecord, QObject* parent = nullptr);

    void undo() override;
    void redo() override;
    bool canUndo() const override;
    bool canRedo() const override;

    const ZMDriverUndo& redoRecord() const { return m_Redo; }
    const ZMDriverUndo& undoRecord() const { return m_Undo; }

private:
    QAbstractItemModel* m_model;
    ZMDriverUndo m_Redo;
    ZMDriverUndo m_Undo;
};

class ZMGeneralGroupUndoRedoStack : public QObject
{
    Q_OBJECT

public:
    static constexpr int kLimit = 500;

    ZMGeneralGroupUndoRedoStack() = default;
    ~ZMGeneralGroupUndoRedoStack() override;

    // Puts a command on top; beyond kLimit the oldest are released.
    void push(ZMGeneralGroupUndoRedoCommand* command);
    // Takes the top command off, runs its undo (redo) under the busy cursor and hands it over;
    // null when the stack is empty or, with *refused set, when the command cannot be applied now
    // (it then stays on top).
    ZMGeneralGroupUndoRedoCommand* undo(bool* refused = nullptr);
    ZMGeneralGroupUndoRedoCommand* redo(bool* refused = nullptr);
    void clear();
    int count() const { return m_Commands.size(); }
    // The top command, or null; for the history's own checks and tests.
    ZMGeneralGroupUndoRedoCommand* top() const;

private:
    ZMGeneralGroupUndoRedoCommand* take(bool forUndo, bool* refused);

    QMutex m_Mutex;
    QVector<ZMGeneralGroupUndoRedoCommand*> m_Commands;
};

class ZMGeneralGroupUndoRedo : public QObject
{
    Q_OBJECT

public:
    explicit ZMGeneralGroupUndoRedo(QObject* parent = nullptr);
    ~ZMGeneralGroupUndoRedo() override;

    // Records a new edit; every edit that could have been redone is released.
    void addUndo(ZMGeneralGroupUndoRedoCommand* command);
    // One step back or forward; false when the step at hand was refused (nothing changed), true
    // otherwise (also when there was no step).
    bool undo();
    bool redo();
    bool isUndo() const { return m_Undo.count() > 0; }
    bool isRedo() const { return m_Redo.count() > 0; }
    void clear();
    // Before an edit begins to change the table (and to mark the project); addUndo then comes
    // once it is marked. An undo or redo is marked by its caller, which says so with Marked. An
    // undo or redo back to the project as saved, with nothing else changed, leaves it
    // unmodified.
    void BeginChange();
    void Marked();

    const ZMGeneralGroupUndoRedoStack& undoStack() const { return m_Undo; }
    const ZMGeneralGroupUndoRedoStack& redoStack() const { return m_Redo; }

private:
    ZMGeneralGroupUndoRedoStack m_Undo;
    ZMGeneralGroupUndoRedoStack m_Redo;
    ZMSavedStateMark m_Saved;
    // The last undo or redo carried out, until it is marked.
    std::optional<ZMSavedStateMark::Move> m_Made;
};
