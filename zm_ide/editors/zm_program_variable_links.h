#pragma once

// What the ST and FBD program tabs share in serving their variables panels: removing a program
// variable's links at both ends, and finding a variable of a program by name without regard to
// letter case (the names the programs compile against are case-blind).
//
// Removing record i: the far end (found by the record's external id) drops its half, with the
// command that matches the record's link type; then the record goes and the variable is
// repainted. One record: the far end shows its properties. All records (index -1), removed last
// first: the one far end shows its properties, or, with several, the property sheet is reset.
// Either way the change container repaints and the project is marked modified; an index outside
// the list, or -1 on a variable without links, changes nothing.
//
// Thread: GUI thread only. Errors: false when nothing was removed.

#include "zm_common/zm_types.h"

#include <QString>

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

} // namespace zm_program_variables
