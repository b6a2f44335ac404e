#pragma once

// The interface that every group-table model implements beside QAbstractItemModel (tables of
// driver tags, generators and dictionary rows). Code outside the editors reaches it from the
// model by dynamic_cast and records edits it made to the model's rows as undo steps.
//
// Ownership: implemented by the model itself; never deleted through. The records are copied.
// Thread: GUI thread.
// Errors: none; AddUndo cannot fail.

struct ZMDriverUndo;

class IZMGeneralGroupModel
{
public:
    // Pushes one undo step made of copies of both records, without carrying it out: redoing the
    // step hands redo to the model's redo, undoing it hands undo to the model's undo.
    virtual void AddUndo(const ZMDriverUndo& redo, const ZMDriverUndo& undo) = 0;

protected:
    ~IZMGeneralGroupModel() = default;
};
