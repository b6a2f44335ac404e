#pragma once

// The item model of the property sheet's events tab: events, their actions and parameters. An
// action's title shows without its number ("Pass Value#1" as "Pass Value"), an event without
// actions is grey, and every value cell but an event's is editable.
//
// Ownership: owns its nodes; the rows belong to the sheet. Thread: GUI thread only.
// Errors: none.

#include "zm_ide/widgets/zm_element_properties_rows_model.h"
#include "zm_ide/widgets/zm_element_properties_types_events.h"

using EventsNodeInfo = ZMElementRowsNodeInfo<ZMElementEventsModelItem>;

class ZMElementEventsModel : public ZMElementRowsModel<ZMElementEventsModelItem>
{
    Q_OBJECT

public:
    ZMElementEventsModel(Rows& rows, QObject* parent);

    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    void onValueChanged(ZMElementEventsModelItem* pItem);
    void onValuesChanged();

public slots:
    void OnUpdateModel(Zm::bool_t saveState = true) { UpdateModel(saveState); }
    void OnSaveModel() { SaveModel(); }

protected:
    QString titleText(const ZMElementEventsModelItem& row) const override;
    bool valueEditable(const ZMElementEventsModelItem& row) const override;
    QVariant titleForeground(const ZMElementEventsModelItem& row) const override;
    void valueStored(ZMElementEventsModelItem* row) override;
};
