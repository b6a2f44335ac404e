#pragma once

// The mathematical functions that programs call with EXEC: the arguments come from the value
// stack, the result goes to register A0.

#include "zm_common/values/zm_types.h"

#include <QString>

namespace zm_st_interpretator {

// What the built-in functions see of the interpreter.
class CZM_STInterpretator_Interface
{
public:
    virtual Zm::uint32_t GetValueFromRegister(char reg, char& type, double& value) = 0;
    virtual Zm::uint32_t SetValueToRegister(char reg, char type, double value) = 0;
    virtual Zm::uint32_t StackPop(char& type, double& value) = 0;
    virtual Zm::uint32_t StackPush(char type, double value) = 0;

protected:
    ~CZM_STInterpretator_Interface() = default;
};

class ZMBuildInFunctions
{
public:
    // Runs the function of that name (compared without regard to case): 0, 13 for a name that is
    // no function here, 11 when the stack holds fewer arguments than it takes (the stack is then
    // left as it was).
    static Zm::uint32_t DoBildInFunctions(CZM_STInterpretator_Interface* in, QString& name);
    // The function's number in the table, -1 for a name that is none; Run runs it by number.
    static int Index(const QString& name);
    static Zm::uint32_t Run(CZM_STInterpretator_Interface* in, int index);
    // The function of one argument of that number, which Run applies to the stack's top, and
    // whether its result is a DINT rather than of the argument's type; null for one of two.
    using OneArgument = double (*)(double);
    static OneArgument Function(int index, bool& wholeResult);
};

} // namespace zm_st_interpretator
