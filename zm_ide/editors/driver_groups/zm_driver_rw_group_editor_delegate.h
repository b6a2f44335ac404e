#pragma once

// The cell editors, painting and tooltips of the read/write tag group table (columns as
// ZMDriverRWGroupModel): the four words in the data coding's base from -2147483647 to
// 2147483647; "Borders" needs the analog format with processing on, its dictionary borders on
// as well.
//
// Ownership, thread, errors: as ZMDriverTableGroupDelegate.

#include "zm_ide/editors/driver_groups/zm_driver_table_group_editor_delegate.h"

class ZMDriverRWGroupDelegate : public ZMDriverTableGroupDelegate
{
    Q_OBJECT

public:
    explicit ZMDriverRWGroupDelegate(QObject* parent = nullptr);
};
