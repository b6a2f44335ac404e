#pragma once

#include <QString>

#include <cstdint>

// What to write instead of something this dialect does not have, told after the refusal's own
// message (": ..."): the types it has, the built-in functions it offers for the same need, the
// largest constant.

namespace qzm {

// After An unrecognized keyword "<word>" for a type name: the types there are, and what stands
// for a type of another dialect (a WORD is a UINT).
QString TypeNameHelp(const QString& word);

// After Undefined Identifier "<name>" for a name called like a function: the built-in function
// for the same need where there is one, else the built-in functions there are.
QString UnknownFunctionHelp(const QString& name);

// After "Too much the constants": the largest whole-number constant, and how to write a larger one.
QString ConstantTooLargeHelp(uint64_t largest);
// ... for a literal of more characters, or binary digits, than one may have.
QString ConstantTooLongHelp(int characters);
QString BinaryConstantTooLongHelp(int digits);

// After "PROGRAM" expected but "<word>" found before the program: what may stand there, and, for
// TYPE, how to do without type declarations.
QString BeforeProgramHelp(const QString& word);

} // namespace qzm
