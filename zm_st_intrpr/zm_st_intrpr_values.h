#pragma once

// What the instructions compute on typed values: conversions into a variable's type and the
// two-operand operators. The word-by-word executor and the decoded executor both use these, so
// a value comes out alike whichever of them ran the instruction.

#include "zm_st_intrpr/zm_st_intrpr_tokens.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace zm_st_interpretator {

inline constexpr double kRealMax = 3.402823466e+38;

// The value truncated toward zero to 64 bits; NaN and values out of range give the smallest.
ZM_ST_INLINE Zm::int64_t TruncateTo64(double value)
{
#if defined(__x86_64__)
    // The processor's truncation gives the smallest value for NaN and out of range itself.
    return _mm_cvttsd_si64(_mm_set_sd(value));
#else
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        return std::numeric_limits<Zm::int64_t>::min();
    return static_cast<Zm::int64_t>(value);
#endif
}

// The low bits of value that an integer type holds, read in its signedness (SINT to UDINT; any
// other type as UDINT). Without a switch: its jump table was an indirect jump in every integer
// step of a type other than DINT.
ZM_ST_INLINE Zm::int64_t WrapWhole(Zm::int64_t value, Zm::uint8_t type)
{
    static_assert(kTypUSInt == kTypSInt + 1 && kTypInt == kTypSInt + 2 &&
                      kTypUInt == kTypSInt + 3 && kTypDInt == kTypSInt + 4,
                  "SINT to DINT in this order, the signed ones at even distances");
    const auto index = static_cast<Zm::uint8_t>(type - kTypSInt);
    if (index > 4)
        return static_cast<Zm::uint32_t>(value);
    // The bits above the type's width shifted out, then back in with the sign or with zeros.
    static constexpr unsigned char kSpareBits[] = {56, 56, 48, 48, 32};
    const unsigned spare = kSpareBits[index];
    const Zm::uint64_t high = static_cast<Zm::uint64_t>(value) << spare;
    const auto asSigned = static_cast<Zm::int64_t>(high) >> spare;
    const auto asUnsigned = static_cast<Zm::int64_t>(high >> spare);
    return (index & 1) ? asUnsigned : asSigned;
}

ZM_ST_INLINE double WrapInteger(Zm::int64_t value, Zm::uint8_t type)
{
    return static_cast<double>(WrapWhole(value, type));
}

// A whole number as a variable of an integer type (BOOL to UDINT) holds it.
ZM_ST_INLINE Zm::int64_t WholeOfType(Zm::int64_t value, Zm::uint8_t type)
{
    // The common type first, ahead of the table of the others.
    if (!ZM_ST_RARE(type != kTypDInt))
        return static_cast<Zm::int32_t>(value);
    if (type == kTypBool)
        return value != 0;
    return WrapWhole(value, type);
}

// The operators an integer step computes on whole numbers, in the order of the steps' handlers:
// ADD to LE, the boolean OR, XOR and AND, the bit operators BOR, BXOR and BAND, the shifts SHL
// to ROR, then ADD to MOD giving UDINT, which have steps of their own so that the signed ones
// stay as lean as they were (an operator's code with kWholeUnsigned).
inline constexpr Zm::uint8_t kWholeUnsigned = 0x80;
enum WholeUnsignedCode : Zm::uint8_t
{
    kOpAddU = kOpAdd | kWholeUnsigned,
    kOpSubU,
    kOpMulU,
    kOpDivU,
    kOpModU
};
inline constexpr int kWholeCodes = (kOpLe - kOpAdd + 1) + 3 + 3 + 4 + (kOpMod - kOpAdd + 1);

// The code of a step's handler: the operator's, marked unsigned for ADD to MOD giving UDINT.
inline constexpr Zm::uint8_t WholeStepCode(Zm::uint8_t code, Zm::uint8_t type)
{
    return code >= kOpAdd && code <= kOpMod && type == kTypUDInt
               ? static_cast<Zm::uint8_t>(code | kWholeUnsigned)
               : code;
}

inline constexpr bool IsWholeCode(Zm::uint8_t code)
{
    return (code >= kOpAdd && code <= kOpLe) || (code >= kOpOr && code <= kOpAnd) ||
           (code >= kOpBOr && code <= kOpBAnd) || (code >= kOpShl && code <= kOpRor);
}

inline constexpr int WholeCodeIndex(Zm::uint8_t code)
{
    constexpr int kBoolean = kOpLe - kOpAdd + 1;
    return (code & kWholeUnsigned) ? kBoolean + 10 + ((code & ~kWholeUnsigned) - kOpAdd)
           : code <= kOpLe         ? code - kOpAdd
           : code <= kOpAnd        ? kBoolean + (code - kOpOr)
           : code <= kOpBAnd       ? kBoolean + 3 + (code - kOpBOr)
                                   : kBoolean + 6 + (code - kOpShl);
}

// SHL, SHR, ROL or ROR (code) of x, a whole number of type aType (SINT to UDINT) already reduced
// to it, by count. SHL and SHR move x's bits on 32 (read as unsigned for UDINT, else as signed,
// so that a narrow x is not wrapped back into its type); a count outside 0 to 31 moves every bit
// out, SHR of a negative x leaving copies of its sign in all of them. ROL and ROR turn the bits
// of aType's own width by the count modulo that width (a negative count turns the other way),
// the result read as aType. The count is never taken modulo 32 for the shifts: by 32 or more a
// UDINT shifted by the processor would come back unchanged.
ZM_ST_INLINE Zm::int64_t ShiftWhole(Zm::uint8_t code, Zm::int64_t x, Zm::int64_t count,
                                    Zm::uint8_t aType)
{
    if (code == kOpShl || code == kOpShr) {
        if (ZM_ST_RARE(static_cast<Zm::uint64_t>(count) > 31u))
            return code == kOpShr && x < 0 ? -1 : 0;
        const auto n = static_cast<unsigned>(count);
        if (aType == kTypUDInt) {
            const auto u = static_cast<Zm::uint32_t>(x);
            return code == kOpShl ? static_cast<Zm::uint32_t>(u << n) : u >> n;
        }
        const auto s = static_cast<Zm::int32_t>(x);
        return code == kOpShl ? static_cast<Zm::int32_t>(static_cast<Zm::uint32_t>(s) << n)
                              : s >> n;
    }
    const unsigned width = aType <= kTypUSInt ? 8u : aType <= kTypUInt ? 16u : 32u;
    const auto turns = static_cast<unsigned>(static_cast<Zm::uint64_t>(count) & (width - 1));
    const unsigned left = code == kOpRol ? turns : (width - turns) & (width - 1);
    const Zm::uint64_t bits = static_cast<Zm::uint64_t>(x) & ((Zm::uint64_t(1) << width) - 1);
    return WrapWhole(static_cast<Zm::int64_t>((bits << left) | (bits >> (width - left))), aType);
}

// An operator of IsWholeCode on whole numbers of integer types (BOOL to UDINT) as
// operators::Arithmetic, Compare, Bits and Shift compute it on their doubles, given a's type and
// the type of the result (WholeOperationType): arithmetic on the low 32 bits, wrapping, read as
// unsigned in the unsigned steps (kWholeUnsigned); comparisons of the values themselves, which are
// whole numbers that a double holds exactly; OR, XOR and AND of BOOLs; the bit operators wrapped
// into the result's type; the shifts and rotations of a wrapped into its own type as ShiftWhole
// computes them. False for a division by zero, which the
// word executor reports. LiteralDivisor: b is a literal neither 0 nor, in a signed step, -1,
// which the division then need not test for.
template <Zm::uint8_t Step, bool LiteralDivisor = false>
ZM_ST_INLINE bool WholeOperation(Zm::int64_t a, Zm::int64_t b, Zm::int64_t& result,
                                 Zm::uint8_t aType = kTypDInt, Zm::uint8_t type = kTypDInt)
{
    constexpr Zm::uint8_t Code = Step & ~kWholeUnsigned;
    constexpr bool asUnsigned = (Step & kWholeUnsigned) != 0;
    if constexpr (Code >= kOpAdd && Code <= kOpMod) {
        const Zm::int32_t x = static_cast<Zm::int32_t>(a);
        const Zm::int32_t y = static_cast<Zm::int32_t>(b);
        const Zm::uint32_t ux = static_cast<Zm::uint32_t>(x);
        const Zm::uint32_t uy = static_cast<Zm::uint32_t>(y);
        Zm::uint32_t low = 0;
        if constexpr (Code == kOpAdd) {
            low = ux + uy;
        } else if constexpr (Code == kOpSub) {
            low = ux - uy;
        } else if constexpr (Code == kOpMul) {
            low = ux * uy;
        } else {
            if (!LiteralDivisor && ZM_ST_RARE(y == 0))
                return false;
            if constexpr (asUnsigned)
                low = Code == kOpDiv ? ux / uy : ux % uy;
            else if (!LiteralDivisor && ZM_ST_RARE(x == INT32_MIN && y == -1))
                low = Code == kOpDiv ? static_cast<Zm::uint32_t>(INT32_MIN) : 0;
            else
                low = static_cast<Zm::uint32_t>(Code == kOpDiv ? x / y : x % y);
        }
        result = asUnsigned ? static_cast<Zm::int64_t>(low)
                            : static_cast<Zm::int64_t>(static_cast<Zm::int32_t>(low));
    } else if constexpr (Code == kOpNe) {
        result = a != b;
    } else if constexpr (Code == kOpEq) {
        result = a == b;
    } else if constexpr (Code == kOpGt) {
        result = a > b;
    } else if constexpr (Code == kOpGe) {
        result = a >= b;
    } else if constexpr (Code == kOpLt) {
        result = a < b;
    } else if constexpr (Code == kOpLe) {
        result = a <= b;
    } else if constexpr (Code == kOpOr) {
        result = a != 0 || b != 0;
    } else if constexpr (Code == kOpXor) {
        result = (a != 0) != (b != 0);
    } else if constexpr (Code == kOpAnd) {
        result = a != 0 && b != 0;
    } else if constexpr (Code >= kOpBOr && Code <= kOpBAnd) {
        const Zm::int64_t bits = Code == kOpBOr ? (a | b) : Code == kOpBXor ? (a ^ b) : (a & b);
        result = WrapWhole(bits, type);
    } else {
        static_assert(Code >= kOpShl && Code <= kOpRor, "an operator of IsWholeCode");
        result = ShiftWhole(Code, WrapWhole(a, aType), b, aType);
    }
    return true;
}

// Brings value into the range of type: 0 or 10 for a type that is no number type.
ZM_ST_INLINE Zm::uint32_t ConvertDim(double value, double& result, char type)
{
    // The common cases first: DINT and LREAL.
    if (static_cast<Zm::uint8_t>(type) == kTypDInt) {
        result = static_cast<Zm::int32_t>(TruncateTo64(value));
        return kOk;
    }
    if (static_cast<Zm::uint8_t>(type) == kTypLReal) {
        result = value;
        return kOk;
    }
    switch (static_cast<Zm::uint8_t>(type)) {
    case kTypBool:
        result = value == 0.0 ? 0.0 : 1.0;
        return kOk;
    case kTypSInt:
    case kTypUSInt:
    case kTypInt:
    case kTypUInt:
    case kTypDInt:
    case kTypUDInt:
        result = WrapInteger(TruncateTo64(value), static_cast<Zm::uint8_t>(type));
        return kOk;
    case kTypReal:
        if (value < -kRealMax)
            result = -kRealMax;
        else if (value > kRealMax)
            result = kRealMax;
        else
            result = static_cast<double>(static_cast<float>(value));
        return kOk;
    case kTypLReal:
        result = value;
        return kOk;
    default:
        return kErrConvert;
    }
}

// What ConvertDim gives into a zeroed result, returned rather than stored: the common types'
// values then stay in registers instead of passing through memory on their way.
ZM_ST_INLINE double ConvertedValue(double value, char type)
{
    if (static_cast<Zm::uint8_t>(type) == kTypDInt)
        return static_cast<Zm::int32_t>(TruncateTo64(value));
    if (static_cast<Zm::uint8_t>(type) == kTypLReal)
        return value;
    double result = 0.0;
    ConvertDim(value, result, type);
    return result;
}

// The comparisons of the FOR checks, of values that are whole numbers, the loops' own first.
ZM_ST_INLINE bool ComparisonHolds(Zm::uint8_t code, double a, double b)
{
    if (code == kOpLe)
        return a <= b;
    if (code == kOpGe)
        return a >= b;
    switch (code) {
    case kOpLt:
        return a < b;
    case kOpGt:
        return a > b;
    case kOpEq:
        return a == b;
    default:
        return a != b;
    }
}

// One operand of an operator as it was read: its value and its type code.
struct TypedValue
{
    double value;
    char type;
};

namespace operators {

ZM_ST_INLINE bool IsReal(char type)
{
    static_assert(kTypLReal == kTypReal + 1, "REAL and LREAL follow each other");
    return static_cast<Zm::uint8_t>(static_cast<Zm::uint8_t>(type) - kTypReal) < 2;
}

inline bool IsInteger(Zm::uint8_t type)
{
    return type >= kTypSInt && type <= kTypUDInt;
}

// The low 32 bits of the value truncated to 64 bits, read as signed.
ZM_ST_INLINE Zm::int32_t Int32Of(double value)
{
    return static_cast<Zm::int32_t>(TruncateTo64(value));
}

ZM_ST_INLINE Zm::int32_t Wrap32(Zm::uint32_t value)
{
    return static_cast<Zm::int32_t>(value);
}

// Integer arithmetic works on the operands' low 32 bits read as unsigned, with a UDINT result,
// when one of them is a UDINT: a UDINT of 2^31 and above then divides, takes its remainder and
// compares as the number it is. Otherwise it is signed with a DINT result, also for two USINTs
// or UINTs, whose values a DINT holds: a smaller one minus a larger one is negative (UINT 100 -
// 250 is -150), as the error of a setpoint must be.
ZM_ST_INLINE bool IsUnsignedOperation(char a, char b)
{
    return static_cast<Zm::uint8_t>(a) == kTypUDInt || static_cast<Zm::uint8_t>(b) == kTypUDInt;
}

// ADD to MOD of whole numbers as unsigned 32-bit values, the result UDINT; 0 or a failure.
inline Zm::uint32_t UnsignedArithmetic(Zm::uint8_t op, Zm::uint32_t x, Zm::uint32_t y,
                                       TypedValue& out)
{
    Zm::uint32_t result = 0;
    switch (op) {
    case kOpAdd:
        result = x + y;
        break;
    case kOpSub:
        result = x - y;
        break;
    case kOpMul:
        result = x * y;
        break;
    case kOpDiv:
    case kOpMod:
        if (y == 0)
            return kErrDivZero;
        result = op == kOpDiv ? x / y : x % y;
        break;
    default:
        return 44;
    }
    out = {static_cast<double>(result), static_cast<char>(kTypUDInt)};
    return kOk;
}

// ADD to MOD: a is the source operand, b the register's value.
ZM_ST_INLINE Zm::uint32_t Arithmetic(Zm::uint8_t op, TypedValue a, TypedValue b, TypedValue& out)
{
    if ((op == kOpDiv || op == kOpMod) && b.value == 0.0)
        return kErrDivZero;
    if (IsReal(a.type) || IsReal(b.type)) {
        out.type = static_cast<char>(kTypLReal);
        switch (op) {
        case kOpAdd:
            out.value = a.value + b.value;
            return kOk;
        case kOpSub:
            out.value = a.value - b.value;
            return kOk;
        case kOpMul:
            out.value = a.value * b.value;
            return kOk;
        case kOpDiv:
            out.value = a.value / b.value;
            return kOk;
        default:
            return 45; // MOD of real values
        }
    }
    const Zm::int32_t x = Int32Of(a.value);
    const Zm::int32_t y = Int32Of(b.value);
    const Zm::uint32_t ux = static_cast<Zm::uint32_t>(x);
    const Zm::uint32_t uy = static_cast<Zm::uint32_t>(y);
    if (IsUnsignedOperation(a.type, b.type))
        return UnsignedArithmetic(op, ux, uy, out);
    Zm::int32_t result = 0;
    switch (op) {
    case kOpAdd:
        result = Wrap32(ux + uy);
        break;
    case kOpSub:
        result = Wrap32(ux - uy);
        break;
    case kOpMul:
        result = Wrap32(ux * uy);
        break;
    case kOpDiv:
    case kOpMod:
        // A divisor whose 32-bit integer is 0 (4294967296, NaN) divides by zero all the same.
        if (y == 0)
            return kErrDivZero;
        if (x == INT32_MIN && y == -1)
            result = op == kOpDiv ? INT32_MIN : 0;
        else
            result = op == kOpDiv ? x / y : x % y;
        break;
    default:
        return 44;
    }
    out = {static_cast<double>(result), static_cast<char>(kTypDInt)};
    return kOk;
}

ZM_ST_INLINE Zm::uint32_t Compare(Zm::uint8_t op, TypedValue a, TypedValue b, TypedValue& out)
{
    bool holds = false;
    // A FOR loop's checks, the most frequent, without the table.
    if (op == kOpLe) {
        out = {a.value <= b.value ? 1.0 : 0.0, static_cast<char>(kTypBool)};
        return kOk;
    }
    if (op == kOpGe) {
        out = {a.value >= b.value ? 1.0 : 0.0, static_cast<char>(kTypBool)};
        return kOk;
    }
    switch (op) {
    case kOpNe:
        holds = a.value != b.value;
        break;
    case kOpEq:
        holds = a.value == b.value;
        break;
    case kOpGt:
        holds = a.value > b.value;
        break;
    case kOpGe:
        holds = a.value >= b.value;
        break;
    case kOpLt:
        holds = a.value < b.value;
        break;
    case kOpLe:
        holds = a.value <= b.value;
        break;
    default:
        return 46;
    }
    out = {holds ? 1.0 : 0.0, static_cast<char>(kTypBool)};
    return kOk;
}

// OR, XOR and AND of two BOOL operands.
ZM_ST_INLINE Zm::uint32_t Boolean(Zm::uint8_t op, TypedValue a, TypedValue b, TypedValue& out)
{
    if (static_cast<Zm::uint8_t>(a.type) != kTypBool ||
        static_cast<Zm::uint8_t>(b.type) != kTypBool)
        return 47;
    const bool x = a.value != 0.0;
    const bool y = b.value != 0.0;
    bool result = false;
    switch (op) {
    case kOpOr:
        result = x || y;
        break;
    case kOpXor:
        result = x != y;
        break;
    case kOpAnd:
        result = x && y;
        break;
    default:
        return 47;
    }
    out = {result ? 1.0 : 0.0, static_cast<char>(kTypBool)};
    return kOk;
}

Zm::uint32_t Bits(Zm::uint8_t op, TypedValue a, TypedValue b, TypedValue& out);
Zm::uint32_t Shift(Zm::uint8_t op, TypedValue a, TypedValue b, TypedValue& out);

inline Zm::uint32_t Power(TypedValue a, TypedValue b, TypedValue& out)
{
    out = {std::pow(a.value, b.value), static_cast<char>(kTypLReal)};
    return kOk;
}

inline bool IsBinary(Zm::uint8_t op)
{
    return (op >= kOpAdd && op <= kOpLe) || (op >= kOpOr && op <= kOpAnd) ||
           (op >= kOpBOr && op <= kOpBAnd) || (op >= kOpShl && op <= kOpPow);
}

// Any two-operand operator by its instruction code.
inline Zm::uint32_t Binary(Zm::uint8_t op, TypedValue a, TypedValue b, TypedValue& out)
{
    switch (op) {
    case kOpAdd:
    case kOpSub:
    case kOpMul:
    case kOpDiv:
    case kOpMod:
        return Arithmetic(op, a, b, out);
    case kOpNe:
    case kOpEq:
    case kOpGt:
    case kOpGe:
    case kOpLt:
    case kOpLe:
        return Compare(op, a, b, out);
    case kOpOr:
    case kOpXor:
    case kOpAnd:
        return Boolean(op, a, b, out);
    case kOpBOr:
    case kOpBXor:
    case kOpBAnd:
        return Bits(op, a, b, out);
    case kOpShl:
    case kOpShr:
    case kOpRol:
    case kOpRor:
        return Shift(op, a, b, out);
    case kOpPow:
        return Power(a, b, out);
    default:
        return kErrNotInstruction;
    }
}

// The code of the failure an operator gives for an operand of the wrong kind.
inline Zm::uint32_t OperandFailure(Zm::uint8_t op)
{
    if (op >= kOpAdd && op <= kOpMod)
        return 44;
    if (op >= kOpNe && op <= kOpLe)
        return 46;
    if (op >= kOpOr && op <= kOpAnd)
        return 47;
    if (op >= kOpBOr && op <= kOpBAnd)
        return 49;
    if (op >= kOpShl && op <= kOpRor)
        return 54;
    return 62;
}

} // namespace operators

// The type of an integer step's value for operands of these types (BOOL to UDINT), as the
// operators give it; 0 where the operator fails on them (the bit operators and shifts on BOOL
// alone, OR, XOR and AND on anything else), which the step then leaves to the operators.
inline Zm::uint8_t WholeOperationType(Zm::uint8_t code, Zm::uint8_t a, Zm::uint8_t b)
{
    if (code >= kOpAdd && code <= kOpMod)
        return operators::IsUnsignedOperation(static_cast<char>(a), static_cast<char>(b))
                   ? kTypUDInt
                   : kTypDInt;
    if (code >= kOpNe && code <= kOpLe)
        return kTypBool;
    if (code >= kOpOr && code <= kOpAnd)
        return a == kTypBool && b == kTypBool ? Zm::uint8_t(kTypBool) : Zm::uint8_t(0);
    if (code >= kOpBOr && code <= kOpBAnd)
        return operators::IsInteger(std::max(a, b)) ? std::max(a, b) : 0;
    if (code >= kOpShl && code <= kOpRor)
        return operators::IsInteger(a) ? std::max(a, b) : 0;
    return 0;
}

// The type of a step's value: known from the step's code but for the bit operators and shifts,
// whose WholeOperationType the step keeps (stored).
inline constexpr Zm::uint8_t WholeStepTypeOf(Zm::uint8_t step, Zm::uint8_t stored)
{
    const int code = step & ~kWholeUnsigned;
    if (code >= kOpAdd && code <= kOpMod)
        return (step & kWholeUnsigned) ? kTypUDInt : kTypDInt;
    if ((code >= kOpNe && code <= kOpLe) || (code >= kOpOr && code <= kOpAnd))
        return kTypBool;
    return stored;
}

template <Zm::uint8_t Step> ZM_ST_INLINE Zm::uint8_t WholeStepType(Zm::uint8_t stored)
{
    if constexpr (WholeStepTypeOf(Step, 0) != 0)
        return WholeStepTypeOf(Step, 0);
    else
        return stored;
}

} // namespace zm_st_interpretator
