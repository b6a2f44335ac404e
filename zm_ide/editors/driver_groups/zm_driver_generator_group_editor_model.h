#pragma once

// The table of a generator group: one row per signal generator, 10 columns ("Name", "Amplitude"
// (its whole part in the data coding), "Period" (ms), "Frequency" (Hz, four decimals: two views of
// the one stored period), "Phase", "Format", "Processing Data", "Borders", "Message Dictionary
// (Border Crossings)", "Comment"). Sub-groups are hidden rows; a name another generator of the
// group bears is refused, and so are a period below 1 ms, a frequency that is not above 0 and an
// amplitude that is not a finite number. The header layout is kept under "GeneratorGroupModel_1".
//
// Ownership, thread, errors: as ZMDriverTableGroupModel.

#include "zm_ide/editors/driver_groups/zm_driver_table_group_editor_model.h"

class ZMDriverGeneratorGroupModel : public ZMDriverTableGroupModel
{
    Q_OBJECT

public:
    explicit ZMDriverGeneratorGroupModel(QObject* parent = nullptr);
};
