/*
 * Keeps the edit history of a group table as two stacks of commands, each holding one record for
 * undo and one for redo. A new step goes on the undo stack and empties the redo stack; undoing or
 * redoing applies the top command through the model and moves it to the other stack. The history
 * also reports its steps to a saved-state mark, in two phases for undo and redo: the move is
 * remembered first and passed on by Marked().
 */
#include "zm_ide/editors/driver_groups/zm_general_group_editor_widget_undo_redo.h"

#include "core/base/izm_general_group_model.h"
#include "core/base/zm_core_change_container.h"
#include "zm_common/process/zm_assert.h"
#include "kit/zm_wait_cursor.h"

#include <QAbstractItemModel>
#include <QMutexLocker>

namespace {

// The cast goes sideways, so the model's class must derive from both QAbstractItemModel and the
// group interface.
IZMGeneralGroupModel* groupModel(QAbstractItemModel* model)
{
    ZM_ASSERT(model);
    auto* imodel = dynamic_cast<IZMGeneralGroupModel*>(model);
    ZM_ASSERT(imodel);
    return imodel;
}

} // namespace

// --- Commands

ZMGeneralGroupUndoRedoCommand::ZMGeneralGroupUndoRedoCommand(QObject* parent) : QObject(parent) {}

ZMGeneralGroupUndoRedoCommand::~ZMGeneralGroupUndoRedoCommand() = default;

// Commands must be created with new, and no pointer to one may be used after this call.
void ZMGeneralGroupUndoRedoCommand::release()
{
    delete this;
}

ZMGeneralGroupUndoRedoCommand2::ZMGeneralGroupUndoRedoCommand2(QAbstractItemModel* model,
                                                               const ZMDriverUndo& redoRecord,
                                                               const ZMDriverUndo& undoRecord,
                                                               QObject* parent)
    : ZMGeneralGroupUndoRedoCommand(parent), m_model(model), m_Redo(redoRecord), m_Undo(undoRecord)
{
}

void ZMGeneralGroupUndoRedoCommand2::undo()
{
    groupModel(m_model)->undo(m_Undo);
}

void ZMGeneralGroupUndoRedoCommand2::redo()
{
    groupModel(m_model)->redo(m_Redo);
}

// The flag tells the model which direction the record is for: true for undo, false for redo.
bool ZMGeneralGroupUndoRedoCommand2::canUndo() const
{
    return groupModel(m_model)->CanApply(m_Undo, true);
}

bool ZMGeneralGroupUndoRedoCommand2::canRedo() const
{
    return groupModel(m_model)->CanApply(m_Redo, false);
}

// --- Stack

ZMGeneralGroupUndoRedoStack::~ZMGeneralGroupUndoRedoStack()
{
    clear();
}

// The stack takes ownership; beyond kLimit the oldest commands are deleted first.
void ZMGeneralGroupUndoRedoStack::push(ZMGeneralGroupUndoRedoCommand* command)
{
    QMutexLocker lock(&m_Mutex);
    m_Commands.append(command);
    while (m_Commands.size() > kLimit)
        m_Commands.takeFirst()->release();
}

// On success the caller owns the returned command. Null means either an empty stack or a refusal,
// and only refused tells them apart.
ZMGeneralGroupUndoRedoCommand* ZMGeneralGroupUndoRedoStack::take(bool forUndo, bool* refused)
{
    if (refused)
        *refused = false;
    if (m_Commands.isEmpty())
        return nullptr;
    WaitCursor cursor;
    QMutexLocker lock(&m_Mutex);
    ZMGeneralGroupUndoRedoCommand* command = m_Commands.last();
    // A refused command stays on top, so the same step can be tried again later.
    if (!(forUndo ? command->canUndo() : command->canRedo())) {
        if (refused)
            *refused = true;
        return nullptr;
    }
    m_Commands.removeLast();
    if (forUndo)
        command->undo();
    else
        command->redo();
    return command;
}

ZMGeneralGroupUndoRedoCommand* ZMGeneralGroupUndoRedoStack::undo(bool* refused)
{
    return take(true, refused);
}

ZMGeneralGroupUndoRedoCommand* ZMGeneralGroupUndoRedoStack::redo(bool* refused)
{
    return take(false, refused);
}

void ZMGeneralGroupUndoRedoStack::clear()
{
    QMutexLocker lock(&m_Mutex);
    while (!m_Commands.isEmpty())
        m_Commands.takeLast()->release();
}

ZMGeneralGroupUndoRedoCommand* ZMGeneralGroupUndoRedoStack::top() const
{
    return m_Commands.isEmpty() ? nullptr : m_Commands.last();
}

// --- History

ZMGeneralGroupUndoRedo::ZMGeneralGroupUndoRedo(QObject* parent) : QObject(parent) {}

ZMGeneralGroupUndoRedo::~ZMGeneralGroupUndoRedo()
{
    clear();
}

namespace {

ZMCore* project()
{
    return ZMCoreChangeContainer::instance()->m_pZMCore;
}

} // namespace

void ZMGeneralGroupUndoRedo::addUndo(ZMGeneralGroupUndoRedoCommand* command)
{
    m_Undo.push(command);
    m_Redo.clear();
    m_Saved.Made(project(), ZMSavedStateMark::Move::Step);
}

// Returns false only on refusal; an empty history gives true.
bool ZMGeneralGroupUndoRedo::undo()
{
    BeginChange();
    bool refused = false;
    if (ZMGeneralGroupUndoRedoCommand* command = m_Undo.undo(&refused)) {
        m_Redo.push(command);
        m_Made = ZMSavedStateMark::Move::Undo;
    }
    return !refused;
}

bool ZMGeneralGroupUndoRedo::redo()
{
    BeginChange();
    bool refused = false;
    if (ZMGeneralGroupUndoRedoCommand* command = m_Redo.redo(&refused)) {
        m_Undo.push(command);
        m_Made = ZMSavedStateMark::Move::Redo;
    }
    return !refused;
}

// Dropping the pending move as well keeps a later Marked() from reporting a step that is gone.
void ZMGeneralGroupUndoRedo::clear()
{
    m_Undo.clear();
    m_Redo.clear();
    m_Saved.Forget();
    m_Made.reset();
}

void ZMGeneralGroupUndoRedo::BeginChange()
{
    m_Saved.Begin(project());
}

void ZMGeneralGroupUndoRedo::Marked()
{
    if (m_Made)
        m_Saved.Made(project(), *m_Made);
    m_Made.reset();
}
