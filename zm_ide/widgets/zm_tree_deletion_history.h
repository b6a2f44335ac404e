#pragma once

// The undo history of the deletions made in the project tree. A deletion takes an element with
// its subtree out of the project together with every half of a link that an element staying in
// the project holds to one of them; undoing it puts the subtree back at its place under the same
// ids and puts each of those halves back at its place in its field, so the screens, programs and
// tags that used the elements are bound to them again; redoing it deletes once more.
//
// The deleted elements are kept as they were while their step is in the history (their own
// halves of the links stay with them; they are out of the id registry), so what comes back is
// what went.
//
// Ownership: the history keeps the deleted subtrees alive through shared pointers until their
// steps go (Clear, a new deletion after undoing, another project); it borrows the project.
// Thread: GUI thread only.
// Errors: a step that no longer fits the project (its parent has gone, an id has been taken) is
// not carried out: Undo and Redo say why and the history is emptied.

#include "zm_ide/editor_base/zm_saved_state_mark.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class ZMCore;
class ZMCoreBaseElement;

class ZMTreeDeletionHistory
{
public:
    ZMTreeDeletionHistory();
    ~ZMTreeDeletionHistory();
    ZMTreeDeletionHistory(const ZMTreeDeletionHistory&) = delete;
    ZMTreeDeletionHistory& operator=(const ZMTreeDeletionHistory&) = delete;

    // The project whose elements are deleted; another project (or none) empties the history.
    void SetCore(ZMCore* core);

    // Takes element (which has a parent) and its subtree out of the project as one step and
    // empties the redo side.
    void Delete(ZMCoreBaseElement* element);
    // The element the next Undo brings back, the next Redo takes away; null when there is none.
    ZMCoreBaseElement* UndoElement() const;
    ZMCoreBaseElement* RedoElement() const;
    bool CanUndo() const { return !m_lUndo.empty(); }
    bool CanRedo() const { return !m_lRedo.empty(); }
    // False with the reason in failure when the step could not be carried out (the history is
    // then empty); true when it was carried out.
    bool Undo(QString& failure);
    bool Redo(QString& failure);
    void Clear();
    // Around each deletion, undo and redo: before anything of it marks the project, and once
    // it has been marked; an undo or redo back to the project as saved, with nothing else
    // changed, leaves it unmodified.
    void BeginChange() { m_Saved.Begin(m_pCore); }
    void Marked();

private:
    struct Deletion;
    // Takes the step's element out of its parent with the halves held to it from outside.
    void takeOut(Deletion& d);
    // Puts it back with those halves; false with the reason when it no longer fits.
    bool putBack(Deletion& d, QString& failure);

    ZMCore* m_pCore = nullptr;
    ZMSavedStateMark m_Saved;
    // The move of the last Delete, Undo or Redo carried out, until it is marked.
    std::optional<ZMSavedStateMark::Move> m_Made;
    std::vector<std::shared_ptr<Deletion>> m_lUndo;
    std::vector<std::shared_ptr<Deletion>> m_lRedo;
};
