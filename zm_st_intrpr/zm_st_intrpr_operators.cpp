// The two-operand operators: a source operand and a register, the result into that register.

#include "zm_st_intrpr/zm_st_intrpr_execute.h"

namespace zm_st_interpretator {

namespace operators {

Zm::uint32_t Bits(Zm::uint8_t op, TypedValue a, TypedValue b, TypedValue& out)
{
    const Zm::uint8_t type =
        std::max(static_cast<Zm::uint8_t>(a.type), static_cast<Zm::uint8_t>(b.type));
    const Zm::int64_t x = TruncateTo64(a.value);
    const Zm::int64_t y = TruncateTo64(b.value);
    Zm::int64_t result = 0;
    switch (op) {
    case kOpBOr:
        if (!IsInteger(type))
            return 50;
        result = x | y;
        break;
    case kOpBXor:
        if (!IsInteger(type))
            return 51;
        result = x ^ y;
        break;
    case kOpBAnd:
        if (!IsInteger(type))
            return 52;
        result = x & y;
        break;
    default:
        return 49;
    }
    out = {WrapInteger(result, type), static_cast<char>(type)};
    return kOk;
}

Zm::uint32_t Shift(Zm::uint8_t op, TypedValue a, TypedValue b, TypedValue& out)
{
    if (op < kOpShl || op > kOpRor)
        return 54;
    const Zm::uint8_t type = static_cast<Zm::uint8_t>(a.type);
    if (!IsInteger(type))
        return (op == kOpShl || op == kOpShr) ? 55 : 58;
    // The count as the whole number it is: one of 32 or more is not taken modulo 32.
    const double result = static_cast<double>(
        ShiftWhole(op, WrapWhole(TruncateTo64(a.value), type), TruncateTo64(b.value), type));
    out = {result, static_cast<char>(std::max(type, static_cast<Zm::uint8_t>(b.type)))};
    return kOk;
}

} // namespace operators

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

Zm::uint32_t CZM_STInterpretator_Execute::DoOperator(Zm::uint8_t op)
{
    TypedValue a{0.0, 0};
    TypedValue b{0.0, 0};
    Zm::uint8_t reg = 0;
    const bool boolean = op >= kOpOr && op <= kOpAnd;
    if (const Zm::uint32_t r = ReadOperands(operators::OperandFailure(op), a.value, a.type, b.value,
                                            b.type, reg, boolean))
        return r;
    TypedValue result{0.0, 0};
    if (const Zm::uint32_t r = operators::Binary(op, a, b, result))
        return r;
    return WriteRegister(reg, result.type, result.value);
}

} // namespace zm_st_interpretator
