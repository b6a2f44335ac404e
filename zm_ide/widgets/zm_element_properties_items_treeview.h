#pragma once

// The tree view of the property sheet's items tab: the shared behaviour of the sheet's views
// (zm_element_properties_rows_treeview.h) over the item rows. A row's context menu holds its own
// entries (a list's "Add", an item's "Delete"); a double-click on a row's link strip asks for the
// link's converter; a screen variable is taken only by elements of its own screen. The width of
// the name column is kept in the settings store.
//
// Ownership: the sheet's form owns the view; the model and the rows belong to the sheet.
// Thread: GUI thread only. Errors: see the shared view.

#include "zm_ide/widgets/zm_element_properties_rows_treeview.h"

class ZMElementItemsModelItem;

class ZMElementItemsTreeView : public ZMElementRowsTreeView
{
    Q_OBJECT

public:
    explicit ZMElementItemsTreeView(QWidget* parent = nullptr);

    // The row of an index, or null.
    ZMElementItemsModelItem* RowAt(const QModelIndex& index) const;

signals:
    void onAddLink(ZMElementItemsModelItem* item, long selfID, long remoteID,
                   ZMCoreBaseElement* pSource);
    void onDeleteLink(ZMElementItemsModelItem* item);
    void onConfigureLink(ZMElementItemsModelItem* item, QRect screenRect);
    void onBeginDragLink(ZMElementItemsModelItem* item, QString SubName);

protected:
    IZMElementPropertiesModelItem* linkRow(const QModelIndex& index) const override;
    void rowMenuEntries(QMenu& menu, IZMElementPropertiesModelItem* row, QModelIndex& index,
                        const QPoint& pos) override;
    void emitAddLink(IZMElementPropertiesModelItem* row, long id, long farId,
                     ZMCoreBaseElement* farElement) override;
    void emitDeleteLink(IZMElementPropertiesModelItem* row) override;
    void emitConfigureLink(IZMElementPropertiesModelItem* row, QRect rect) override;
    void emitBeginDragLink(IZMElementPropertiesModelItem* row, const QString& subName) override;
};
