#pragma once

// What the ST and FBD programs of a running project answer to the driver interpreters: whether a
// program runs on call, and whether it ran since the last question. A driver whose register is
// linked to a variable of a program that runs on call passes the variable's value on whenever the
// variable is marked changed, even when the value is the same.
//
// Thread: the worker thread asks; a call command's run on the GUI thread sets the flag.

#include "zm_common/values/zm_types.h"

class IZMCoreProgramElement
{
public:
    // Whether the program ran since the last call of this; clears the flag.
    virtual bool GetFlagExecuted() = 0;
    // 0 runs in stage 4 of every cycle, 1 only on call.
    virtual Zm::uint32_t GetExecutionMethod() = 0;

protected:
    ~IZMCoreProgramElement() = default;
};
