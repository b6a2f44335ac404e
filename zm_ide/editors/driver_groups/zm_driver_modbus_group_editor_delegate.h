#pragma once

// The cell editors, painting and tooltips of the Modbus register group table (columns as
// ZMDriverModbusGroupModel). An input register or discrete input offers no direction editor, and
// choosing one of those types makes the row an input; coils and discrete inputs offer no format;
// an input offers no start flag, value or write mode; "Borders" needs the analog format with
// processing on, its dictionary borders on as well. The "Value" cell's editor takes what the
// register's format holds: a 16-bit word in the table's coding, a 32-bit word (0 to 4294967295)
// in that coding, a real number a float holds for the analog format, 0 or 1 for a bit register;
// a text it cannot take is refused with the reason and the stored value kept.
//
// Ownership, thread, errors: as ZMDriverTableGroupDelegate.

#include "zm_ide/editors/driver_groups/zm_driver_table_group_editor_delegate.h"

class ZMDriverModbusGroupDelegate : public ZMDriverTableGroupDelegate
{
    Q_OBJECT

public:
    explicit ZMDriverModbusGroupDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

protected:
    void afterWrite(QAbstractItemModel* model, const QModelIndex& index) const override;
    // The direction editor's output entries are enabled, in the theme's text colour.
    void prepareEditor(QWidget* editor, const QModelIndex& index) const override;
};
