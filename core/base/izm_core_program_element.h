#pragma once

// What the ST and FBD programs of a running project answer to the driver interpreters: whether a
// program runs on call, and whether it ran since the last question. A driver whose register is
// linked to a variable of a program that runs on call passes the variable's value on whenever the
// variable is marked changed, even when the value is the same.
//
// Thread: the worker thread asks; a call command's run on the GUI thread sets the flag. The run's
// trouble is read from any thread (the GUI thread's tooltips).

#include "zm_common/values/zm_types.h"

// What of the program's own doing keeps its outputs from being current: its last run stopped at
// its budget or failed, or it does not run at all (no interpreter, its code refused).
enum class ZMProgramTrouble
{
    None,
    BudgetSpent,
    RunFailed,
    NotRunning
};

class IZMCoreProgramElement
{
public:
    // Whether the program ran since the last call of this; clears the flag.
    virtual bool GetFlagExecuted() = 0;
    // 0 runs in stage 4 of every cycle, 1 only on call.
    virtual Zm::uint32_t GetExecutionMethod() = 0;
    // The trouble of the program's last run, for the operator's tooltips; any thread, no lock.
    virtual ZMProgramTrouble RunTrouble() const = 0;

protected:
    ~IZMCoreProgramElement() = default;
};
