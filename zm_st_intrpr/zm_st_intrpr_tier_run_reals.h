/*
 * Runs arithmetic on doubles by direct jumps: a handler reads its operands from the slots at base,
 * computes a double and leaves through one of several ends. A value inside an expression goes to a
 * temporary slot without touching A0, while the last value goes to A0 and from there to a variable
 * or a jump. A pair writes the first value to its temporary before it reads the second's other
 * operand, then passes it on in firstValue. Ends with rarer combinations share realEnd, which
 * takes the value in realValue. Whole-number steps inside a real expression leave an integer in
 * their slot.
 */
#pragma once

// Included into CZM_STInterpretator_Code::RunTier's body (zm_st_intrpr_tier_run.cpp), where it
// stands: the handlers of real steps: one step with each of its ends, and two as one. Labels of one
// function: laid out as that function's body, which clang-format cannot see.
// clang-format off

// A real step into its temporary, or the last one with its expression's end: the value in
// A0, then its push, test, store and jump.
#define ZM_ST_TIER_REAL_A0()                                                                       \
    do {                                                                                           \
        registers_[0] = result;                                                                    \
        registerTypes_[0] = static_cast<char>(t->resultType);                                      \
    } while (false)
// The compute text is pasted in and must leave a double named result; each handler's braces keep
// that name to itself. The _temp end adds nothing to the instruction count. The _store end never
// sets flag_ and jumps only on kBranchAlways, so a conditional jump needs _branch or _any. Neither
// _store nor _branch looks at argumentTo, push or test, so an operation that uses one of these has
// to go through _any. There the value is copied to realValue, as result ends with its block.
#define ZM_ST_TIER_REAL_RUN(name, compute)                                                         \
    real_##name##_temp:                                                                            \
    {                                                                                              \
        compute base[t->dst] = SlotOfDouble(result);                                               \
        ZM_ST_ON();                                                                                \
    }                                                                                              \
    real_##name##_store:                                                                           \
    {                                                                                              \
        compute ZM_ST_TIER_REAL_A0();                                                              \
        base[t->to] = TierConverted(t->toType, result, static_cast<char>(t->resultType), false);   \
        dirty[t->to] = 1;                                                                          \
        ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                        \
        ZM_ST_BRANCH(t->branch == kBranchAlways);                                                  \
    }                                                                                              \
    real_##name##_branch:                                                                          \
    {                                                                                              \
        compute ZM_ST_TIER_REAL_A0();                                                              \
        ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                        \
        flag_ = result != 0.0;                                                                     \
        ZM_ST_BRANCH(flag_ == (t->branch == kBranchIfTrue));                                       \
    }                                                                                              \
    real_##name##_any:                                                                             \
    {                                                                                              \
        compute realValue = result;                                                                \
        goto realEnd;                                                                              \
    }
    // Each entry of the list becomes four labels here. Every handler ends in a jump, so control
    // does not run from one into the next and their order carries no meaning.
    ZM_ST_TIER_REAL_ALL(ZM_ST_TIER_REAL_RUN)
// A real pair: the first step, then the second on the first's value as it is computed.
#define ZM_ST_TIER_REAL_PAIR_RESULT(compute, second)                                               \
    double firstValue = 0.0;                                                                       \
    {                                                                                              \
        compute firstValue = result;                                                               \
    }                                                                                              \
    base[t->dst] = SlotOfDouble(firstValue);                                                       \
    const TierSecond& s = t->secondStep;                                                           \
    const double other = TierRealSlot(s.xType, base[s.x]);                                         \
    double result = 0.0;                                                                           \
    second
#define ZM_ST_TIER_REAL_PAIR_RUN(first, compute, chain, second)                                    \
    realPair_##first##_##chain##_temp:                                                             \
    {                                                                                              \
        ZM_ST_TIER_REAL_PAIR_RESULT(compute, second)                                               \
        base[s.dst] = SlotOfDouble(result);                                                        \
        ZM_ST_ON();                                                                                \
    }                                                                                              \
    realPair_##first##_##chain##_store:                                                            \
    {                                                                                              \
        ZM_ST_TIER_REAL_PAIR_RESULT(compute, second)                                               \
        ZM_ST_TIER_REAL_A0();                                                                      \
        base[t->to] = TierConverted(t->toType, result, static_cast<char>(t->resultType), false);   \
        dirty[t->to] = 1;                                                                          \
        ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                        \
        ZM_ST_BRANCH(t->branch == kBranchAlways);                                                  \
    }
    ZM_ST_TIER_REAL_PAIR_ALL(ZM_ST_TIER_REAL_PAIR_RUN)
realEnd : {
    // The _any handlers arrive with realValue set and t still on their step. The type is read once
    // for A0, the push and the conversion alike.
    const char realType = static_cast<char>(t->resultType);
    registers_[0] = realValue;
    registerTypes_[0] = realType;
    // An LREAL handed to the call ahead goes into its argument's slot.
    if (t->argumentTo >= 0)
        base[t->argumentTo] = SlotOfDouble(realValue);
    else if (t->push)
        PushValue(realValue, realType);
    // Sets the flag without jumping, for a step whose test is wanted whether or not a jump
    // follows.
    if (t->test)
        flag_ = realValue != 0.0;
    // A negative slot number means that there is no variable to store into; argumentTo above
    // follows the same rule.
    if (t->to >= 0) {
        // Only the variable gets the converted value. A0 and a pushed value keep the unconverted
        // double.
        base[t->to] = TierConverted(t->toType, realValue, realType, false);
        // The mark goes with a write to a variable; temporaries and the argument's slot are
        // written without one.
        dirty[t->to] = 1;
    }
    // Has to come before t moves, as the count belongs to the step just finished.
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    if (t->branch == kNoBranch) {
        t = t->nextOp;
    } else if (t->branch == kBranchAlways) {
        ZM_ST_TO_TARGET();
    } else {
        // Set here again because t->test may be off for a step that still jumps on its value.
        flag_ = realValue != 0.0;
        // With realValue 0.0 the flag is false: kBranchIfTrue gives false == true and does not
        // jump, while the opposite condition gives false == false and jumps. A NaN differs from
        // 0.0 and so counts as true; -0.0 counts as false.
        ZM_ST_BRANCH(flag_ == (t->branch == kBranchIfTrue));
    }
    // Needed by the arm without a jump, which only moves t to nextOp and has not yet gone to its
    // handler.
    ZM_ST_NEXT();
}
// A whole step inside a real expression, on its slots' whole numbers (zm_st_intrpr_tier_mixed.h).
#define ZM_ST_TIER_REAL_WHOLE_RUN(name, compute)                                                   \
    realWhole_##name:                                                                              \
    {                                                                                              \
        const auto wx = static_cast<Zm::uint32_t>(base[t->x.slot]);                                \
        const auto wy = static_cast<Zm::uint32_t>(base[t->y.slot]);                                \
        compute base[t->dst] = whole;                                                              \
        ZM_ST_ON();                                                                                \
    }
    // The compute text works on wx and wy and leaves its answer in whole. The operands are cut to
    // 32 unsigned bits, so a slot holding -1 is seen as 4294967295. The answer goes into the slot
    // as an integer, not as a double's bits, so the step that reads this temporary must take it as
    // a whole number.
    ZM_ST_TIER_REAL_WHOLE_ALL(ZM_ST_TIER_REAL_WHOLE_RUN)
#undef ZM_ST_TIER_REAL_WHOLE_RUN
// clang-format on
