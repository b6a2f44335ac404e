#pragma once

// The cell editors, painting and tooltips of the Modbus register group table (columns as
// ZMDriverModbusGroupModel). An input register or discrete input offers no direction editor, and
// choosing one of those types makes the row an input; coils and discrete inputs offer no format;
// an input offers no start flag, value or write mode; "Borders" needs the analog format with
// processing on, its dictionary borders on as well.
//
// Ownership, thread, errors: as ZMDriverTableGroupDelegate.

#include "zm_ide/editors/driver_groups/zm_driver_table_group_editor_delegate.h"

class ZMDriverModbusGroupDelegate : public ZMDriverTableGroupDelegate
{
    Q_OBJECT

public:
    explicit ZMDriverModbusGroupDelegate(QObject* parent = nullptr);

protected:
    void afterWrite(QAbstractItemModel* model, const QModelIndex& index) const override;
    // The direction editor's output entries are enabled, in the theme's text colour.
    void prepareEditor(QWidget* editor, const QModelIndex& index) const override;
};
