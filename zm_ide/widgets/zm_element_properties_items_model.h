#pragma once

// The item model of the property sheet's items tab: lists, their items and the items'
// properties. Only a property's value cell is editable, and a hidden row shows nothing.
//
// Ownership: owns its nodes; the rows belong to the sheet. Thread: GUI thread only.
// Errors: none.

#include "zm_ide/widgets/zm_element_properties_rows_model.h"
#include "zm_ide/widgets/zm_element_properties_types_items.h"

using ItemsNodeInfo = ZMElementRowsNodeInfo<ZMElementItemsModelItem>;

class ZMElementItemsModel : public ZMElementRowsModel<ZMElementItemsModelItem>
{
    Q_OBJECT

public:
    ZMElementItemsModel(Rows& rows, QObject* parent);

    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    void onValueChanged(ZMElementItemsModelItem* pItem);
    void onValuesChanged();

public slots:
    void OnUpdateModel(Zm::bool_t saveState = true) { UpdateModel(saveState); }
    void OnSaveModel() { SaveModel(); }

protected:
    QString titleText(const ZMElementItemsModelItem& row) const override;
    bool valueEditable(const ZMElementItemsModelItem& row) const override;
    bool hiddenRow(const ZMElementItemsModelItem& row) const override { return row.GetHidden(); }
    void valueStored(ZMElementItemsModelItem* row) override;
};
