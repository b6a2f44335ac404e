#pragma once

// The tree view of the property sheet's events tab: the shared behaviour of the sheet's views
// (zm_element_properties_rows_treeview.h) over the event rows. A row's context menu holds its
// own entries (an event's "Add" submenu of actions; an action's "Delete", "Move Up" and
// "Move Down"); a screen variable is taken only by elements of its own screen; a screen dragged
// from the tree only by the "Screen" row of an "Open Screen", "Close Screen" or "Screen Layer"
// action.
//
// Ownership: the sheet's form owns the view; the model and the rows belong to the sheet.
// Thread: GUI thread only. Errors: see the shared view.

#include "zm_ide/widgets/zm_element_properties_rows_treeview.h"

class ZMElementEventsModelItem;

class ZMElementEventsTreeView : public ZMElementRowsTreeView
{
    Q_OBJECT

public:
    explicit ZMElementEventsTreeView(QWidget* parent = nullptr);

    // The row of an index, or null.
    ZMElementEventsModelItem* RowAt(const QModelIndex& index) const;

signals:
    void onAddLink(ZMElementEventsModelItem* item, long selfID, long remoteID,
                   ZMCoreBaseElement* pSource);
    void onDeleteLink(ZMElementEventsModelItem* item);
    void onBeginDragLink(ZMElementEventsModelItem* item, QString SubName);

protected:
    IZMElementPropertiesModelItem* linkRow(const QModelIndex& index) const override;
    void rowMenuEntries(QMenu& menu, IZMElementPropertiesModelItem* row, QModelIndex& index,
                        const QPoint& pos) override;
    void emitAddLink(IZMElementPropertiesModelItem* row, long id, long farId,
                     ZMCoreBaseElement* farElement) override;
    void emitDeleteLink(IZMElementPropertiesModelItem* row) override;
    void emitBeginDragLink(IZMElementPropertiesModelItem* row, const QString& subName) override;
    bool takesScreen(IZMElementPropertiesModelItem* row) const override;
    bool givesToFarEnd(IZMElementPropertiesModelItem* row) const override;
};
