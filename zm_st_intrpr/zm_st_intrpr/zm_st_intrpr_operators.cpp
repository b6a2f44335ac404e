// The two-operand operators: a source operand and a register, the result into that register.

#include "zm_st_intrpr/zm_st_intrpr/zm_st_intrpr_execute.h"

#include <algorithm>
#include <cmath>

namespace zm_st_interpretator {

namespace {

// Register and operand types travel as char while the type codes are Zm::uint8_t, so the cast
// comes before the comparison.
bool IsRealType(char type)
{
    const Zm::uint8_t t = static_cast<Zm::uint8_t>(type);
    return t == kTypReal || t == kTypLReal;
}

// Relies on the integer type codes standing in one unbroken run from SINT to UDINT. BOOL lies
// below that run, so a BOOL alone is no integer here.
bool IsIntegerType(Zm::uint8_t type)
{
    return type >= kTypSInt && type <= kTypUDInt;
}

// The low 32 bits of the value truncated to 64 bits, read as signed.
Zm::int32_t Int32Of(double value)
{
    return static_cast<Zm::int32_t>(TruncateTo64(value));
}

// Keeps the bit pattern, so 2147483648 becomes -2147483648. The callers compute in unsigned
// numbers first, because signed overflow is undefined in C++.
Zm::int32_t Wrap32(Zm::uint32_t value)
{
    return static_cast<Zm::int32_t>(value);
}

} // namespace

// Reads the source operand, then the register, in the order they stand in the code. The register
// is both the second operand and the place of the result, so destination is handed back for the
// caller's WriteRegister. The caller's failure code is returned when the source has to be BOOL and
// is not, or when the second token is no register; errors from scanning or reading pass through
// unchanged.
Zm::uint32_t CZM_STInterpretator_Execute::ReadOperands(Zm::uint32_t failure, double& a, char& typeA,
                                                       double& b, char& typeB,
                                                       Zm::uint8_t& destination,
                                                       bool firstMustBeBool)
{
    const Token* first = nullptr;
    if (const Zm::uint32_t r = Scan(first))
        return r;
    if (const Zm::uint32_t r = SourceValue(*first, failure, a, typeA))
        return r;
    if (firstMustBeBool && static_cast<Zm::uint8_t>(typeA) != kTypBool)
        return failure;
    const Token* second = nullptr;
    if (const Zm::uint32_t r = Scan(second))
        return r;
    if (!IsRegister(second->code))
        return failure;
    destination = second->code;
    return ReadRegister(destination, typeB, b);
}

// Computes source op register: with 10 as source and 3 in the register, SUB leaves 7 there. One
// real operand makes the whole calculation real with an LREAL result; otherwise it is done in 32
// bits with a DINT result.
Zm::uint32_t CZM_STInterpretator_Execute::DoArithmetic(Zm::uint8_t op)
{
    double a = 0.0, b = 0.0;
    char typeA = 0, typeB = 0;
    Zm::uint8_t reg = 0;
    if (const Zm::uint32_t r = ReadOperands(44, a, typeA, b, typeB, reg))
        return r;
    // Tested before the types are looked at, so a real division by zero ends with this error
    // instead of giving infinity, and a real MOD by zero reports it rather than 45.
    if ((op == kOpDiv || op == kOpMod) && b == 0.0)
        return kErrDivZero;
    const Zm::uint8_t dest = reg;
    if (IsRealType(typeA) || IsRealType(typeB)) {
        const char lreal = static_cast<char>(kTypLReal);
        switch (op) {
        case kOpAdd:
            return WriteRegister(dest, lreal, a + b);
        case kOpSub:
            return WriteRegister(dest, lreal, a - b);
        case kOpMul:
            return WriteRegister(dest, lreal, a * b);
        case kOpDiv:
            return WriteRegister(dest, lreal, a / b);
        default:
            return 45; // MOD of real values
        }
    }
    const Zm::int32_t x = Int32Of(a);
    const Zm::int32_t y = Int32Of(b);
    const Zm::uint32_t ux = static_cast<Zm::uint32_t>(x);
    const Zm::uint32_t uy = static_cast<Zm::uint32_t>(y);
    Zm::int32_t result = 0;
    switch (op) {
    case kOpAdd:
        // The unsigned sum wraps around modulo 2^32: 2147483647 + 1 gives -2147483648.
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
        // The quotient 2147483648 does not fit in 32 bits, and C++ leaves both / and % undefined
        // for this pair. DIV therefore gives the wrapped value INT32_MIN and MOD gives 0.
        if (x == INT32_MIN && y == -1)
            result = op == kOpDiv ? INT32_MIN : 0;
        else
            result = op == kOpDiv ? x / y : x % y;
        break;
    default:
        return 44;
    }
    return WriteRegister(dest, static_cast<char>(kTypDInt), result);
}

// Compares the operands as doubles whatever their types, with the source on the left: GT holds
// when the source is greater than the register. With a NaN on either side only NE holds. The BOOL
// result replaces the register's value and type, so the compared number is gone from it
// afterwards.
Zm::uint32_t CZM_STInterpretator_Execute::DoCompare(Zm::uint8_t op)
{
    double a = 0.0, b = 0.0;
    char typeA = 0, typeB = 0;
    Zm::uint8_t reg = 0;
    if (const Zm::uint32_t r = ReadOperands(46, a, typeA, b, typeB, reg))
        return r;
    bool holds = false;
    switch (op) {
    case kOpNe:
        holds = a != b;
        break;
    case kOpEq:
        holds = a == b;
        break;
    case kOpGt:
        holds = a > b;
        break;
    case kOpGe:
        holds = a >= b;
        break;
    case kOpLt:
        holds = a < b;
        break;
    case kOpLe:
        holds = a <= b;
        break;
    default:
        return 46;
    }
    return WriteRegister(reg, static_cast<char>(kTypBool), holds ? 1.0 : 0.0);
}

Zm::uint32_t CZM_STInterpretator_Execute::DoBoolean(Zm::uint8_t op)
{
    double a = 0.0, b = 0.0;
    char typeA = 0, typeB = 0;
    Zm::uint8_t reg = 0;
    if (const Zm::uint32_t r = ReadOperands(47, a, typeA, b, typeB, reg, true))
        return r;
    // ReadOperands has checked only the source; the register must be BOOL too, and both cases
    // report 47.
    if (static_cast<Zm::uint8_t>(typeB) != kTypBool)
        return 47;
    const bool x = a != 0.0;
    const bool y = b != 0.0;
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
    return WriteRegister(reg, static_cast<char>(kTypBool), result ? 1.0 : 0.0);
}

// Combines the operands as 64-bit integers and gives the result the type with the higher code, so
// SINT with DINT yields DINT. Only that resulting type has to be an integer: BOOL with INT is
// accepted as INT, while two BOOLs are refused with the operator's own code (50, 51 or 52).
Zm::uint32_t CZM_STInterpretator_Execute::DoBits(Zm::uint8_t op)
{
    double a = 0.0, b = 0.0;
    char typeA = 0, typeB = 0;
    Zm::uint8_t reg = 0;
    if (const Zm::uint32_t r = ReadOperands(49, a, typeA, b, typeB, reg))
        return r;
    const Zm::uint8_t type =
        std::max(static_cast<Zm::uint8_t>(typeA), static_cast<Zm::uint8_t>(typeB));
    const Zm::int64_t x = TruncateTo64(a);
    const Zm::int64_t y = TruncateTo64(b);
    Zm::int64_t result = 0;
    switch (op) {
    case kOpBOr:
        if (!IsIntegerType(type))
            return 50;
        result = x | y;
        break;
    case kOpBXor:
        if (!IsIntegerType(type))
            return 51;
        result = x ^ y;
        break;
    case kOpBAnd:
        if (!IsIntegerType(type))
            return 52;
        result = x & y;
        break;
    default:
        return 49;
    }
    // A negative operand is sign-extended to 64 bits, so the result can lie outside its type: SINT
    // -1 BOR UINT 1 is still -1 at this point. It has to be wrapped before it is stored.
    return WriteRegister(reg, static_cast<char>(type), WrapInteger(result, type));
}

// Shifts or rotates the source by the count held in the register, which then receives the result
// in place of the count. The source must be an integer; its type selects the signed or unsigned
// calculation.
Zm::uint32_t CZM_STInterpretator_Execute::DoShift(Zm::uint8_t op)
{
    double a = 0.0, b = 0.0;
    char typeA = 0, typeB = 0;
    Zm::uint8_t reg = 0;
    if (const Zm::uint32_t r = ReadOperands(54, a, typeA, b, typeB, reg))
        return r;
    // Needs SHL, SHR, ROL and ROR to have consecutive codes. After this test the default branches
    // below can only mean ROR.
    if (op < kOpShl || op > kOpRor)
        return 54;
    const Zm::uint8_t type = static_cast<Zm::uint8_t>(typeA);
    if (!IsIntegerType(type))
        return (op == kOpShl || op == kOpShr) ? 55 : 58;
    const int width = type <= kTypUSInt ? 8 : type <= kTypUInt ? 16 : 32;
    const double wrapped = WrapInteger(TruncateTo64(a), type);
    // Converting a double outside the 32-bit range is undefined in C++, so such a count, or NaN,
    // becomes INT32_MIN. Its low five bits are 0, which means no shift.
    const Zm::int32_t count32 =
        (b > -2147483649.0 && b < 2147483648.0) ? static_cast<Zm::int32_t>(b) : INT32_MIN;
    // Only the low five bits count, as a C++ shift of a 32-bit number by 32 or more is undefined:
    // 33 shifts by 1, and -1 shifts by 31.
    const unsigned n = static_cast<Zm::uint32_t>(count32) & 31u;
    const unsigned back = static_cast<unsigned>(width - static_cast<int>(n)) & 31u;
    double result = 0.0;
    if (type == kTypUDInt) {
        // A UDINT above 2147483647 does not fit the signed branch. Unsigned, SHR also fills with
        // zeros from the left.
        const Zm::uint32_t x = static_cast<Zm::uint32_t>(wrapped);
        Zm::uint32_t r = 0;
        switch (op) {
        case kOpShl:
            r = x << n;
            break;
        case kOpShr:
            r = x >> n;
            break;
        case kOpRol:
            // For 0x80000001 and n = 1, back is 31: 2 | 1 gives 3. With n = 0 the mask makes back
            // 0 as well, and x | x leaves the value unchanged.
            r = (x << n) | (x >> back);
            break;
        default:
            r = (x >> n) | (x << back);
        }
        result = r;
    } else {
        const Zm::int32_t x = static_cast<Zm::int32_t>(wrapped);
        const Zm::uint32_t ux = static_cast<Zm::uint32_t>(x);
        Zm::int32_t r = 0;
        switch (op) {
        case kOpShl:
            r = Wrap32(ux << n);
            break;
        case kOpShr:
            // x is signed, so the sign is copied in from the left: -8 shifted by 1 gives -4.
            r = x >> n;
            break;
        case kOpRol:
            r = Wrap32((ux << n) | static_cast<Zm::uint32_t>(x >> back));
            break;
        default:
            r = Wrap32(static_cast<Zm::uint32_t>(x >> n) | (ux << back));
        }
        result = r;
    }
    // The count's type takes part as well: a SINT shifted by a DINT count gives a DINT.
    const char resultType = static_cast<char>(std::max(type, static_cast<Zm::uint8_t>(typeB)));
    return WriteRegister(reg, resultType, result);
}

Zm::uint32_t CZM_STInterpretator_Execute::DoPow()
{
    double a = 0.0, b = 0.0;
    char typeA = 0, typeB = 0;
    Zm::uint8_t reg = 0;
    if (const Zm::uint32_t r = ReadOperands(62, a, typeA, b, typeB, reg))
        return r;
    // The source is the base and the register the exponent. The result is LREAL even for integers:
    // 2 and 10 give 1024 as LREAL. A negative base with a fractional exponent gives NaN, not an
    // error code.
    return WriteRegister(reg, static_cast<char>(kTypLReal), std::pow(a, b));
}

} // namespace zm_st_interpretator
