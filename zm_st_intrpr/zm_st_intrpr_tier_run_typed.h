#pragma once

// Included into CZM_STInterpretator_Code::RunTier's body (zm_st_intrpr_tier_run.cpp), where it
// stands: the handlers of the general operations' typed shapes: LREAL and whole variables moved,
// stored and returned, and the operators of a register, a reference or an LREAL variable with a
// real. Labels of one function: laid out as that function's body, which clang-format cannot see.
// clang-format off

// The general operations' shapes on LREAL slots (ShapeTierOperations), with their effects: the
// slot's bits are the double as the variable holds it, which LREAL's conversion keeps.
loadReal : {
    const Zm::int64_t bits = base[t->x.slot];
    registers_[0] = DoubleOfSlot(bits);
    registerTypes_[0] = static_cast<char>(kTypLReal);
    if (t->push)
        PushValue(registers_[0], registerTypes_[0]);
    if (t->to >= 0) {
        base[t->to] = t->toType == kTypLReal ? bits
                                             : TierConverted(t->toType, registers_[0],
                                                             static_cast<char>(kTypLReal), true);
        dirty[t->to] = 1;
    }
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    goto follow;
}
copyReal:
    registers_[0] = DoubleOfSlot(base[t->x.slot]);
    registerTypes_[0] = static_cast<char>(kTypLReal);
    base[t->to] = base[t->x.slot];
    dirty[t->to] = 1;
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    ZM_ST_BRANCH(t->branch == kBranchAlways);
moveReal:
    registers_[t->reg] = DoubleOfSlot(base[t->x.slot]);
    registerTypes_[t->reg] = static_cast<char>(kTypLReal);
    ZM_ST_COUNT_INSTRUCTION();
    ZM_ST_ON();
storeReal:
    base[t->to] = SlotOfDouble(registers_[t->x.reg]);
    dirty[t->to] = 1;
    ZM_ST_COUNT_INSTRUCTION();
    ZM_ST_ON();
returnReal:
    registers_[t->reg] = DoubleOfSlot(base[t->x.slot]);
    registerTypes_[t->reg] = static_cast<char>(kTypLReal);
    ZM_ST_COUNT_INSTRUCTION();
    if (top == frames) {
        ZM_ST_ON();
    }
    ZM_ST_COUNT_INSTRUCTION();
    goto back;
copyReturnReal:
    ZM_ST_TIER_COPY_RETURN(DoubleOfSlot, kTypLReal, back)
popReal:
    if (stack_.empty())
        goto handOver;
    {
        const ZM_StackValue popped = stack_.back();
        stack_.pop_back();
        registers_[0] = popped.value;
        registerTypes_[0] = popped.type;
        base[t->to] = SlotOfDouble(popped.value);
        dirty[t->to] = 1;
    }
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    ZM_ST_ON();
operationReal:
    // ADD, SUB or MUL of the stack's top and a register: on the doubles into an LREAL where a
    // real takes part, as the operators compute it; the general operation otherwise.
    if (stack_.empty())
        goto handOver;
    {
        const ZM_StackValue& popped = stack_.back();
        if (!operators::IsReal(popped.type) && !operators::IsReal(registerTypes_[t->reg]))
            goto operation;
        const double a = popped.value;
        const double b = registers_[t->reg];
        const double result = t->code == kOpAdd ? a + b : t->code == kOpSub ? a - b : a * b;
        stack_.pop_back();
        registers_[t->reg] = result;
        registerTypes_[t->reg] = static_cast<char>(kTypLReal);
    }
    ZM_ST_COUNT_INSTRUCTION();
    ZM_ST_ON();
// A register, or an LREAL read through a reference, and a real (an LREAL slot or a literal) as
// the operators compute them where a real takes part: on the doubles, into A0 as an LREAL (and
// stored into an LREAL), or compared with the conditional jump behind.
#define ZM_ST_REAL_A0_Arithmetic(op, x, y)                                                         \
    {                                                                                              \
        const double result = (x)op(y);                                                            \
        registers_[0] = result;                                                                    \
        registerTypes_[0] = static_cast<char>(kTypLReal);                                          \
        if (t->to >= 0) {                                                                          \
            base[t->to] = SlotOfDouble(result);                                                    \
            dirty[t->to] = 1;                                                                      \
        }                                                                                          \
        ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                        \
        ZM_ST_ON();                                                                                \
    }
#define ZM_ST_REAL_A0_Division(op, x, y)                                                           \
    {                                                                                              \
        const double divisor = y;                                                                  \
        if (divisor == 0.0)                                                                        \
            goto handOver;                                                                         \
        ZM_ST_REAL_A0_Arithmetic(op, x, divisor)                                                   \
    }
#define ZM_ST_REAL_A0_Comparison(op, x, y)                                                         \
    {                                                                                              \
        const bool holds = (x)op(y);                                                               \
        registers_[0] = TierBool(holds);                                                         \
        registerTypes_[0] = static_cast<char>(kTypBool);                                           \
        ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                        \
        flag_ = holds;                                                                             \
        ZM_ST_BRANCH(holds == (t->branch == kBranchIfTrue));                                       \
    }
#define ZM_ST_REAL_A0_X registers_[t->x.reg]
#define ZM_ST_REAL_A0_SLOT DoubleOfSlot(base[t->y.slot])
#define ZM_ST_REAL_A0_LITERAL t->y.number.value
#define ZM_ST_TIER_REAL_A0_RUN(name, op, kind)                                                     \
    realA0_##name##_slot : ZM_ST_REAL_A0_##kind(op, ZM_ST_REAL_A0_X, ZM_ST_REAL_A0_SLOT)           \
                               realA0_##name##_literal                                             \
        : ZM_ST_REAL_A0_##kind(op, ZM_ST_REAL_A0_X, ZM_ST_REAL_A0_LITERAL)
    ZM_ST_TIER_REAL_A0_ALL(ZM_ST_TIER_REAL_A0_RUN)
// The same of the variable a reference names, which has the reference's type; one that names
// nothing hands over before anything changed.
#define ZM_ST_REF_REAL_READ(name, kind)                                                            \
    refReal_##name##_##kind : if (base[t->x.slot] == kTierNoReference) goto handOver;
#define ZM_ST_REF_REAL_X DoubleOfSlot(slots[base[t->x.slot]])
#define ZM_ST_TIER_REF_REAL_RUN(name, op, kind)                                                    \
    ZM_ST_REF_REAL_READ(name, slot)                                                                \
    ZM_ST_REAL_A0_##kind(op, ZM_ST_REF_REAL_X, ZM_ST_REAL_A0_SLOT)                                 \
        ZM_ST_REF_REAL_READ(name, literal)                                                         \
            ZM_ST_REAL_A0_##kind(op, ZM_ST_REF_REAL_X, ZM_ST_REAL_A0_LITERAL)
    ZM_ST_TIER_REAL_A0_ALL(ZM_ST_TIER_REF_REAL_RUN)
// The same of an LREAL variable, whose slot holds its double.
#define ZM_ST_SLOT_REAL_X DoubleOfSlot(base[t->x.slot])
#define ZM_ST_TIER_SLOT_REAL_RUN(name, op, kind)                                                   \
    slotReal_##name##_slot : ZM_ST_REAL_A0_##kind(op, ZM_ST_SLOT_REAL_X, ZM_ST_REAL_A0_SLOT)       \
                                 slotReal_##name##_literal                                         \
        : ZM_ST_REAL_A0_##kind(op, ZM_ST_SLOT_REAL_X, ZM_ST_REAL_A0_LITERAL)
    ZM_ST_TIER_REAL_A0_ALL(ZM_ST_TIER_SLOT_REAL_RUN)
#undef ZM_ST_TIER_SLOT_REAL_RUN
#undef ZM_ST_SLOT_REAL_X
#undef ZM_ST_TIER_REF_REAL_RUN
#undef ZM_ST_REF_REAL_X
#undef ZM_ST_REF_REAL_READ
#undef ZM_ST_REAL_A0_LITERAL
#undef ZM_ST_REAL_A0_SLOT
#undef ZM_ST_REAL_A0_X
#undef ZM_ST_TIER_REAL_A0_RUN
#undef ZM_ST_REAL_A0_Comparison
#undef ZM_ST_REAL_A0_Division
#undef ZM_ST_REAL_A0_Arithmetic
moveSlot:
    registers_[t->reg] = static_cast<double>(base[t->x.slot]);
    registerTypes_[t->reg] = static_cast<char>(t->x.type);
    ZM_ST_COUNT_INSTRUCTION();
    ZM_ST_ON();
storeSlot:
    base[t->to] = TierConverted(t->toType, registers_[t->x.reg], registerTypes_[t->x.reg], false);
    dirty[t->to] = 1;
    ZM_ST_COUNT_INSTRUCTION();
    ZM_ST_ON();
storeLiteral:
    base[t->to] = t->x.integer;
    dirty[t->to] = 1;
    registers_[0] = t->x.number.value;
    registerTypes_[0] = static_cast<char>(t->x.number.type);
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    ZM_ST_BRANCH(t->branch == kBranchAlways);
// A DINT variable and a signed literal as the operators compute two whole numbers: on 32 bits,
// wrapping, into A0 as a DINT (the divisor neither 0 nor -1, fixed at layout).
#define ZM_ST_TIER_WHOLE_SLOT(name, compute)                                                       \
    wholeSlot_##name:                                                                              \
    {                                                                                              \
        const auto x = static_cast<Zm::int32_t>(base[t->x.slot]);                                  \
        const auto y = static_cast<Zm::int32_t>(t->y.integer);                                     \
        const auto ux = static_cast<Zm::uint32_t>(x);                                              \
        const auto uy = static_cast<Zm::uint32_t>(y);                                              \
        (void)ux;                                                                                  \
        (void)uy;                                                                                  \
        registers_[0] = static_cast<double>(compute);                                              \
        registerTypes_[0] = static_cast<char>(kTypDInt);                                           \
        ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                        \
        ZM_ST_ON();                                                                                \
    }
    ZM_ST_TIER_WHOLE_SLOT(add, operators::Wrap32(ux + uy))
    ZM_ST_TIER_WHOLE_SLOT(sub, operators::Wrap32(ux - uy))
    ZM_ST_TIER_WHOLE_SLOT(mul, operators::Wrap32(ux * uy))
    ZM_ST_TIER_WHOLE_SLOT(div, x / y)
    ZM_ST_TIER_WHOLE_SLOT(mod, x % y)
#undef ZM_ST_TIER_WHOLE_SLOT
// The stack's top compared with a register, as the operators compare any two numbers: on the
// doubles, into A0 as a BOOL, with the conditional jump behind.
#define ZM_ST_TIER_COMPARE_POP_RUN(name, op)                                                       \
    comparePop_##name : if (stack_.empty()) goto handOver;                                         \
    {                                                                                              \
        const bool holds = stack_.back().value op registers_[t->y.reg];                            \
        stack_.pop_back();                                                                         \
        ZM_ST_TIER_COMPARED(holds)                                                                 \
    }
    ZM_ST_TIER_COMPARE_POP_ALL(ZM_ST_TIER_COMPARE_POP_RUN)
#undef ZM_ST_TIER_COMPARE_POP_RUN
// clang-format on
