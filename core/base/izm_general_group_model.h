#pragma once

// The interfaces that every group-table model implements beside QAbstractItemModel (tables of
// driver registers, tags and generators, and of dictionary rows). The editors that host a table
// and code outside the editors reach them from the model by dynamic_cast.
//
// IZMGeneralGroupModel: what a host asks of a table besides its cells: the settings key of the
// header layout, re-reading the rows, the right-click bulk edit, the undo history, suspending the
// per-cell change handling during bulk work, and hidden rows. IZMDataCoding: the number base in
// which a table (and its delegate) shows integer cells: 0 decimal, 1 hexadecimal, 2 binary.
//
// Undo steps are pairs of records (ZMDriverUndo): AddUndo pushes one step made of copies of both
// without carrying it out; redoing it hands the first record to redo, undoing it the second to
// undo. A model applies a record only when CanApply says the whole record still fits its rows, so
// that a step is applied completely or not at all.
//
// Ownership: implemented by the model itself; never deleted through. Records are copied.
// Thread: GUI thread.
// Errors: none reported through these operations; a model reports refusals to the user itself.

#include "zm_common/values/qzm_data.h"
#include "zm_common/values/zm_types.h"

#include <QList>
#include <QModelIndex>
#include <QPair>
#include <QString>

class QWidget;
class ZMCoreBaseElement;
struct ZMDriverUndo;

class IZMGeneralGroupModel
{
public:
    // Pushes one undo step made of copies of both records, without carrying it out.
    virtual void AddUndo(const ZMDriverUndo& redo, const ZMDriverUndo& undo) = 0;
    // Before an edit that ends in AddUndo begins to change the table, so that an undo back to
    // the project as saved can leave it unmodified.
    virtual void BeginChange() {}

    // The operations below answer neutrally (nothing to undo, nothing hidden, nothing done) for a
    // table that has no use for them.
    // The settings key under which hosts keep the table's header layout.
    virtual QString GetSaveName() { return QString(); }
    // Re-reads the rows from their source (a model reset); the number of rows.
    virtual Zm::int32_t Refresh(ZMCoreBaseElement*) { return 0; }
    // A right-click on cells of one column: the column decides the dialog or the immediate edit.
    // parent owns the dialogs; choices are the entries of the column's list editor, each with
    // whether it may be chosen.
    virtual void onTableRightClick(QWidget*, QList<QModelIndex>, QList<QPair<QString, bool>>) {}
    virtual bool isUndo() { return false; }
    virtual bool isRedo() { return false; }
    // One step forward or back when there is one, then layoutChanged().
    virtual void onDoRedu() {}
    virtual void onDoUndo() {}
    // Apply one record to the rows; called by the undo history only. They record nothing.
    virtual void undo(const ZMDriverUndo&) {}
    virtual void redo(const ZMDriverUndo&) {}
    // Whether the record still fits the rows as a whole (forUndo: it is an undo record), so that
    // a step is applied completely or not at all.
    virtual bool CanApply(const ZMDriverUndo&, bool) { return true; }
    virtual void ClearUndoRedo() {}
    virtual bool isDeleteEnabled(QList<QModelIndex>&) { return true; }
    // Switch the per-cell change handling off and on (bulk edits, pastes).
    virtual void StopUpdate() {}
    virtual void Update() {}
    virtual Zm::bool_t IsHiddenRow(Zm::int32_t) { return false; }

protected:
    ~IZMGeneralGroupModel() = default;
};

class IZMDataCoding
{
public:
    virtual CZMDataCoding DataCoding() const = 0;
    virtual void setDataCoding(CZMDataCoding coding) = 0;

protected:
    ~IZMDataCoding() = default;
};
