#pragma once

// The cell editors, painting and tooltips of the generator group table (columns as
// ZMDriverGeneratorGroupModel): amplitude 0 to the largest float with two decimals, period 1 to
// 10000000 ms, frequency 0.0001 Hz upward with four decimals, phase 0 to 100000, all in decimal
// whatever the data coding; "Borders" needs the analog format with processing on, the border
// dictionary borders on as well (shown as its number).
//
// Ownership, thread, errors: as ZMDriverTableGroupDelegate.

#include "zm_ide/editors/driver_groups/zm_driver_table_group_editor_delegate.h"

class ZMDriverGeneratorGroupDelegate : public ZMDriverTableGroupDelegate
{
    Q_OBJECT

public:
    explicit ZMDriverGeneratorGroupDelegate(QObject* parent = nullptr);
};
