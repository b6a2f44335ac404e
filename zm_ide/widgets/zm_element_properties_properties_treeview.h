#pragma once

// The tree view of the property sheet's properties tab: the shared behaviour of the sheet's views
// (zm_element_properties_rows_treeview.h) over the property rows. Its menu also offers
// "Configure Connection", a double-click on a row's link strip asks for the link's converter, and
// a screen's sheet takes the variables of any screen.
//
// Ownership: the sheet's form owns the view; the model and the rows belong to the sheet.
// Thread: GUI thread only. Errors: see the shared view.

#include "zm_ide/widgets/zm_element_properties_rows_treeview.h"

class ZMElementPropertiesModelItem;

class ZMElementPropertiesTreeView : public ZMElementRowsTreeView
{
    Q_OBJECT

public:
    explicit ZMElementPropertiesTreeView(QWidget* parent = nullptr);

    // The row of an index, or null.
    ZMElementPropertiesModelItem* RowAt(const QModelIndex& index) const;

signals:
    void onAddLink(ZMElementPropertiesModelItem* row, long id, long farId,
                   ZMCoreBaseElement* farElement);
    void onDeleteLink(ZMElementPropertiesModelItem* row);
    void onConfigureLink(ZMElementPropertiesModelItem* row, QRect rect);
    void onBeginDragLink(ZMElementPropertiesModelItem* row, QString subName);

protected:
    IZMElementPropertiesModelItem* linkRow(const QModelIndex& index) const override;
    bool tabStop(const QModelIndex& index) const override;
    void emitAddLink(IZMElementPropertiesModelItem* row, long id, long farId,
                     ZMCoreBaseElement* farElement) override;
    void emitDeleteLink(IZMElementPropertiesModelItem* row) override;
    void emitConfigureLink(IZMElementPropertiesModelItem* row, QRect rect) override;
    void emitBeginDragLink(IZMElementPropertiesModelItem* row, const QString& subName) override;
};
