/*
 * Gives the shared rows model what is particular to the events tab: header texts, shortened
 * titles, which values can be edited, and the signals sent once a value is stored.
 */
#include "zm_ide/widgets/zm_element_properties_events_model.h"

#include <QColor>

ZMElementEventsModel::ZMElementEventsModel(Rows& rows, QObject* parent)
    : ZMElementRowsModel(rows, parent)
{
}

QVariant ZMElementEventsModel::headerData(int section, Qt::Orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return tr("Property");
    if (section == 1)
        return tr("Value");
    return QVariant();
}

QString ZMElementEventsModel::titleText(const ZMElementEventsModelItem& row) const
{
    // The number after "#" tells actions of one kind apart; the tree shows the kind.
    const QString title = QString::fromStdString(row.GetTitle());
    // Without a "#" indexOf gives -1, and left(-1) returns the whole title.
    return title.left(title.indexOf(QLatin1Char('#')));
}

bool ZMElementEventsModel::valueEditable(const ZMElementEventsModelItem& row) const
{
    return row.GetEventCategory() != ZMEventNodeType::Event_Category;
}

QVariant ZMElementEventsModel::titleForeground(const ZMElementEventsModelItem& row) const
{
    if (row.GetEventCategory() == ZMEventNodeType::Event_Category && !row.HasChildren())
        return QColor(Qt::gray);
    return QVariant();
}

void ZMElementEventsModel::valueStored(ZMElementEventsModelItem* row)
{
    // The row's own signal goes out first, so directly connected receivers of onValuesChanged run
    // after those of onValueChanged.
    emit onValueChanged(row);
    emit onValuesChanged();
}
