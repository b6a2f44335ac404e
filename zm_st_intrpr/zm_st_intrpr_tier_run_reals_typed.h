/*
 * Computes real steps whose operand kinds and stored type are fixed by the label jumped to, so
 * nothing about them is tested while running. A handler widens both slots to doubles, computes,
 * and then fills a temporary, stores into a variable or jumps on a comparison. A division checks
 * its divisor before the handler writes anything, and on zero leaves through handOver from the
 * expression's start. The ZM_ST_TIER_READ_ macros for the kinds must be defined before this point.
 */
#pragma once

// Included into CZM_STInterpretator_Code::RunTier's body (zm_st_intrpr_tier_run.cpp), where it
// stands: the handlers of the real steps typed at load (zm_st_intrpr_tier_reals_typed.h), each
// the real step's handler of its end with its operands read by their kinds and its store by the
// type stored into. Labels of one function: laid out as that function's body, which clang-format
// cannot see.
// clang-format off

#define ZM_ST_TIER_REAL_TYPED_OPERANDS(xk, yk)                                                     \
    const double x = ZM_ST_TIER_READ_##xk(base[t->x.slot]);                                        \
    const double y = ZM_ST_TIER_READ_##yk(base[t->y.slot]);
// The value as a real step's store leaves it: in A0, then in the variable (as TierConverted
// gives it for an LREAL and a REAL), then the jump behind it.
#define ZM_ST_TIER_REAL_TYPED_STORE(stored)                                                        \
    registers_[0] = result;                                                                        \
    registerTypes_[0] = static_cast<char>(t->resultType);                                          \
    base[t->to] = SlotOfDouble(stored);                                                            \
    dirty[t->to] = 1;                                                                              \
    ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                            \
    ZM_ST_BRANCH(t->branch == kBranchAlways);
// The divides argument is a constant, so the zero test costs nothing for the other operators. It
// is made on the double, which covers a whole 0 and -0.0 too. Going back to restartOp matters
// because earlier steps may already have run: in (a + b) / c with c = 0, the sum is in its
// temporary, and the expression is taken up again from its start rather than at the division. The
// _temp handlers have counted nothing by then, so no instruction is counted twice.
#define ZM_ST_TIER_REAL_TYPED_COMPUTE(op, divides)                                                 \
    if constexpr (divides) {                                                                       \
        if (y == 0.0) {                                                                            \
            t = t->restartOp;                                                                      \
            goto handOver;                                                                         \
        }                                                                                          \
    }                                                                                              \
    const double result = x op y;
// One entry gives three labels for one pair of kinds. The temporary receives the unrounded double
// even when both operands were read as F, so precision is lost only at a store. With storeF the
// variable's slot still has a double's layout but holds the value rounded to a float, while A0
// keeps the unrounded one: 16777216 + 1 leaves 16777217 in A0 and 16777216 in the variable. A step
// storing into any other type, or ending in a conditional jump, has no arithmetic handler here.
#define ZM_ST_TIER_REAL_TYPED_ARITHMETIC_RUN(name, op, divides, xk, yk)                            \
    realTyped_##name##_##xk##yk##_temp:                                                            \
    {                                                                                              \
        ZM_ST_TIER_REAL_TYPED_OPERANDS(xk, yk)                                                     \
        ZM_ST_TIER_REAL_TYPED_COMPUTE(op, divides)                                                 \
        base[t->dst] = SlotOfDouble(result);                                                       \
        ZM_ST_ON();                                                                                \
    }                                                                                              \
    realTyped_##name##_##xk##yk##_storeL:                                                          \
    {                                                                                              \
        ZM_ST_TIER_REAL_TYPED_OPERANDS(xk, yk)                                                     \
        ZM_ST_TIER_REAL_TYPED_COMPUTE(op, divides)                                                 \
        ZM_ST_TIER_REAL_TYPED_STORE(result)                                                        \
    }                                                                                              \
    realTyped_##name##_##xk##yk##_storeF:                                                          \
    {                                                                                              \
        ZM_ST_TIER_REAL_TYPED_OPERANDS(xk, yk)                                                     \
        ZM_ST_TIER_REAL_TYPED_COMPUTE(op, divides)                                                 \
        ZM_ST_TIER_REAL_TYPED_STORE(TierFloat(result))                                             \
    }
// Both sides are compared as doubles, so a REAL holding 0.1 is not equal to an LREAL holding 0.1.
// For 2.0 < 3.0 the flag becomes true: kBranchIfTrue jumps, and the opposite condition goes on.
// With a NaN on either side every operator but != gives false. The handler does not look at t->to,
// so a comparison whose result is stored cannot use it.
#define ZM_ST_TIER_REAL_TYPED_COMPARE_RUN(name, op, xk, yk)                                        \
    realTyped_##name##_##xk##yk##_branch:                                                          \
    {                                                                                              \
        ZM_ST_TIER_REAL_TYPED_OPERANDS(xk, yk)                                                     \
        const double result = TierBool(x op y);                                                  \
        registers_[0] = result;                                                                    \
        registerTypes_[0] = static_cast<char>(t->resultType);                                      \
        ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                        \
        flag_ = result != 0.0;                                                                     \
        ZM_ST_BRANCH(flag_ == (t->branch == kBranchIfTrue));                                       \
    }
    // The lists supply the operator and the kinds, and for arithmetic also whether it divides.
    // They have to be expanded before the macros are undefined below.
    ZM_ST_TIER_REAL_TYPED_ARITHMETIC(ZM_ST_TIER_REAL_TYPED_ARITHMETIC_RUN)
    ZM_ST_TIER_REAL_TYPED_COMPARISONS(ZM_ST_TIER_REAL_TYPED_COMPARE_RUN)
#undef ZM_ST_TIER_REAL_TYPED_COMPARE_RUN
#undef ZM_ST_TIER_REAL_TYPED_ARITHMETIC_RUN
#undef ZM_ST_TIER_REAL_TYPED_COMPUTE
#undef ZM_ST_TIER_REAL_TYPED_STORE
#undef ZM_ST_TIER_REAL_TYPED_OPERANDS
// clang-format on
