#pragma once

#include "stcmp/qzm_types.h"

#include <QString>

// Type predicates and the rule that combines the type known so far with a new operand's type.
// The rule only checks and chooses a result type; the intermediate code has no conversions.

namespace qzm {

bool IsTypBoolean(TypeCode type);
bool IsTypOrdinal(TypeCode type); // 0 and the six integer types
bool IsTypDigit(TypeCode type);   // 0, the integer types, REAL and LREAL

QString TypToStr(TypeCode type);      // long name, empty for 0 and unknown codes
QString TypToShortStr(TypeCode type); // two-letter mark, empty for 0 and unknown codes

// Combines the type so far with the new type. Returns false for a refused pair; `result` then
// stays untouched. The first argument decides: (0, STRING) gives STRING, (STRING, 0) is refused.
bool CombineTypes(TypeCode soFar, TypeCode next, bool integerOnly, TypeCode& result);

// The refusal text of CombineTypes for the pair.
QString IncompatibleTypesMessage(TypeCode soFar, TypeCode next);

// The values a variable of the type holds (for LREAL and the others, all doubles).
struct Range
{
    double low;
    double high;
};
Range TypeRange(TypeCode type);

} // namespace qzm
