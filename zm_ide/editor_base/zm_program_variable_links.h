#pragma once

// What the ST and FBD program tabs share in serving their variables panels: removing a program
// variable's links at both ends, and finding a variable of a program by name without regard to
// letter case (the names the programs compile against are case-blind), and the FBD diagram's
// questions about the program's variables, which the variables panels answer.
//
// Removing record i: the far end (found by the record's external id) drops its half, with the
// command that matches the record's link type; then the record goes and the variable is
// repainted. One record: the far end shows its properties. All records (index -1), removed last
// first: the one far end shows its properties, or, with several, the property sheet is reset.
// Either way the change container repaints and the project is marked modified; an index outside
// the list, or -1 on a variable without links, changes nothing.
//
// Thread: GUI thread only. Errors: false when nothing was removed.

#include "zm_common/values/zm_types.h"

#include "core/link_fields/zm_link_fields.h"
#include "zm_common/values/qzm_data.h"

#include <QString>
#include <QStringList>

class QWidget;
class WaitCursor;
class ZMCore;
class ZMCoreBaseElement;
class ZMProgramFBDVariableSettings;
class ZMProgramSTVariableSettings;
template <class Settings> class ZMCoreProgramVariableElement;

namespace zm_program_variables {

// Instantiated for the ST and the FBD variable settings.
template <class Settings>
bool DeleteVariableLinks(ZMCore* core, ZMCoreProgramVariableElement<Settings>* variable,
                         Zm::int32_t index);

// The first child of program that is an FBD program variable whose name equals name without
// regard to case, other than except; null when there is none.
ZMCoreProgramVariableElement<ZMProgramFBDVariableSettings>*
FindFBDVariable(ZMCoreBaseElement* program, const QString& name,
                const ZMCoreBaseElement* except = nullptr);

// The names of the program's FBD variables of the direction, in child order.
QStringList FBDVariableNames(ZMCoreBaseElement* program, CZMDirection direction);
// The data type and the initial value of the first FBD variable of either direction whose name
// is name (exactly); for a name no variable bears, those of a freshly made variable.
CZMDataDimension FBDVariableDimension(ZMCoreBaseElement* program, const QString& name);
QString FBDVariableInitialValue(ZMCoreBaseElement* program, const QString& name);

// The attributes of the variable dialog's record text (a "record" element with "name",
// "dimension", "direction" and "init_v"); false for a text without a "record" element.
struct VariableRecord
{
    QString name;
    CZMDataDimension dimension = CZMDataDimension(0);
    CZMDirection direction = CZMDirection(0);
    QString initialValue;
};
bool ReadVariableRecord(const QString& text, VariableRecord& out);

// What both tabs tell and ask about their variables, captioned with the program title, the busy
// cursor ended while the box is open: a name already taken ("Sorry, but variable with that name
// ... already exists!"), and the question before variables go (true for "Yes"; the cursor comes
// back then).
void ShowDuplicateName(QWidget* parent, const QString& name, WaitCursor& cursor);
bool ConfirmDeletion(QWidget* parent, WaitCursor& cursor);

} // namespace zm_program_variables
