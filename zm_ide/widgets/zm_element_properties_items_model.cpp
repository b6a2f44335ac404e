/*
 * Adapts the shared rows model to the items tab: header texts, titles, which values can be edited,
 * and two signals once a value is stored.
 */
#include "zm_ide/widgets/zm_element_properties_items_model.h"

ZMElementItemsModel::ZMElementItemsModel(Rows& rows, QObject* parent)
    : ZMElementRowsModel(rows, parent)
{
}

QVariant ZMElementItemsModel::headerData(int section, Qt::Orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return tr("Property");
    if (section == 1)
        return tr("Value");
    return QVariant();
}

QString ZMElementItemsModel::titleText(const ZMElementItemsModelItem& row) const
{
    // Titles are shown whole here, while the events tab cuts them at "#".
    return QString::fromStdString(row.GetTitle());
}

bool ZMElementItemsModel::valueEditable(const ZMElementItemsModelItem& row) const
{
    return row.GetItemNodeType() == ZMItemNodeType::Item_Property;
}

void ZMElementItemsModel::valueStored(ZMElementItemsModelItem* row)
{
    emit onValueChanged(row);
    emit onValuesChanged();
}
