/*
 * Classifies type codes, names them, gives their value ranges and picks the common type of two
 * operands. The codes are compared as ordered numbers, so the predicates, the name lookups and the
 * widening of integers rest on the order in which the codes are declared. No state is kept between
 * calls. A caller that gets false from CombineTypes can pass the same pair to
 * IncompatibleTypesMessage for the text.
 */
#include "stcmp/qzm_convert.h"

#include "stcmp/qzm_messages.h"

#include <algorithm>
#include <limits>

namespace qzm {

bool IsTypBoolean(TypeCode type)
{
    return type == kTypBool;
}

bool IsTypOrdinal(TypeCode type)
{
    return type == kTypNone || (type >= kTypSInt && type <= kTypUDInt);
}

bool IsTypDigit(TypeCode type)
{
    return type == kTypNone || (type >= kTypSInt && type <= kTypLReal);
}

QString TypToStr(TypeCode type)
{
    if (type < kTypBool || type > kTypArray)
        return {};
    return QString::fromLatin1(TypsTable[type - 1].name);
}

QString TypToShortStr(TypeCode type)
{
    // The marks stand in the order of the type codes, beginning with kTypBool; a mark out of place
    // would name the wrong type.
    static const char* const names[] = {"BL", "SB", "UB", "SI", "UI", "SD",
                                        "UD", "SR", "LR", "PS", "PA"};
    if (type < kTypBool || type > kTypArray)
        return {};
    return QString::fromLatin1(names[type - 1]);
}

bool CombineTypes(TypeCode soFar, TypeCode next, bool integerOnly, TypeCode& result)
{
    const bool nextIsFloat = next == kTypReal || next == kTypLReal;
    switch (soFar) {
    case kTypBool:
        if (next != kTypBool)
            return false;
        result = kTypBool;
        return true;
    case kTypSInt:
    case kTypUSInt:
    case kTypInt:
    case kTypUInt:
    case kTypDInt:
    case kTypUDInt:
        if (next == kTypBool || next == kTypString || next == kTypArray ||
            (integerOnly && nextIsFloat))
            return false;
        // The larger code wins, so INT with REAL gives REAL. A kTypNone operand is 0 and leaves
        // soFar as it is.
        result = std::max(soFar, next);
        return true;
    case kTypReal:
        if (next == kTypString || next == kTypArray)
            return false;
        result = next == kTypLReal ? kTypLReal : kTypReal;
        return true;
    case kTypLReal:
        if (next == kTypBool || next == kTypString || next == kTypArray)
            return false;
        result = kTypLReal;
        return true;
    case kTypString:
        if (next != kTypString)
            return false;
        result = kTypString;
        return true;
    // An ARRAY is refused with every next type, even another ARRAY or kTypNone.
    case kTypArray:
        return false;
    default:
        // Nothing known yet: the new type is taken as it is.
        result = next;
        return true;
    }
}

QString IncompatibleTypesMessage(TypeCode soFar, TypeCode next)
{
    return QString::fromLatin1(MSG_INCOMPATIBLE_TYPES) + ": \"" + TypToStr(soFar) + "\" " +
           MSG_AND + " \"" + TypToStr(next) + "\"";
}

Range TypeRange(TypeCode type)
{
    switch (type) {
    case kTypSInt:
        return {-128, 127};
    case kTypUSInt:
        return {0, 255};
    case kTypInt:
        return {-32768, 32767};
    case kTypUInt:
        return {0, 65535};
    case kTypDInt:
        // A double holds 32-bit bounds exactly, so these limits are not rounded.
        return {-2147483648.0, 2147483647.0};
    case kTypUDInt:
        return {0, 4294967295.0};
    case kTypReal:
        // The low limit is the negated maximum, since min() of a floating type is its smallest
        // positive normal value.
        return {-double(std::numeric_limits<float>::max()),
                double(std::numeric_limits<float>::max())};
    default:
        return {-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    }
}

} // namespace qzm
