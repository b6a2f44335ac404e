#pragma once

// The table of a read/write driver's tag group: one row per tag, 12 columns ("Name", "W0" to "W3"
// in the data coding, "Direction", "Format", "Message Dictionary", "Archiving", "Processing
// Data", "Borders", "Message Dictionary (Border Crossings)"). A name another tag of the group
// bears is refused. No row is hidden; a child that is not a tag shows empty cells and is passed
// over by every edit. The header layout is kept under "RWGroupModel_1".
//
// Ownership, thread, errors: as ZMDriverTableGroupModel.

#include "zm_ide/editors/driver_groups/zm_driver_table_group_editor_model.h"

class ZMDriverRWGroupModel : public ZMDriverTableGroupModel
{
    Q_OBJECT

public:
    explicit ZMDriverRWGroupModel(QObject* parent = nullptr);
};
