#pragma once

// Included into CZM_STInterpretator_Code::RunTier's body (zm_st_intrpr_tier_run.cpp), where it
// stands: the handlers of whole numbers compared (FuseTierWholeCompares), each with the effects
// of the integer step and the comparison it stands for on A0, the flag and the value stack.
// Labels of one function: laid out as that function's body, which clang-format cannot see.
// clang-format off

// The integer step's value as the step computes it (a division by a slot of 0 hands over before
// any effect), then whether it lies in the range of whole numbers for which the comparison holds
// on its double (TierWholeRange): A0 and the flag the comparison's BOOL.
#define ZM_ST_TIER_WHOLE_COMPARED(code, ySlot)                                                     \
    Zm::int64_t result = 0;                                                                        \
    if (!WholeOperation<code, !ySlot>(base[t->x.slot], ySlot ? base[t->y.slot] : t->y.integer,     \
                                      result, t->x.type, t->resultType))                           \
        goto handOver;                                                                             \
    const bool compared = (static_cast<Zm::uint64_t>(result - t->secondStep.literal) <=            \
                           static_cast<Zm::uint64_t>(t->x.integer)) !=                             \
                          (t->secondStep.resultType != 0);
#define ZM_ST_TIER_WHOLE_COMPARE_HOLDS(code, ySlot)                                                \
    ZM_ST_TIER_WHOLE_COMPARED(code, ySlot)                                                         \
    const bool holds = compared;                                                                   \
    registers_[0] = TierBool(holds);                                                             \
    registerTypes_[0] = static_cast<char>(kTypBool);                                               \
    flag_ = holds;                                                                                 \
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
#define ZM_ST_TIER_WHOLE_COMPARE_FORM(name, code, ySlot, yName)                                    \
    wholeCompare_##name##_##yName##_on : {                                                         \
        ZM_ST_TIER_WHOLE_COMPARE_HOLDS(code, ySlot)                                                \
        ZM_ST_ON();                                                                                \
    }                                                                                              \
    wholeCompare_##name##_##yName##_push : {                                                       \
        ZM_ST_TIER_WHOLE_COMPARE_HOLDS(code, ySlot)                                                \
        PushValue(registers_[0], registerTypes_[0]);                                               \
        ZM_ST_ON();                                                                                \
    }                                                                                              \
    wholeCompare_##name##_##yName##_temp : {                                                       \
        ZM_ST_TIER_WHOLE_COMPARED(code, ySlot)                                                     \
        base[t->dst] = compared ? 1 : 0;                                                           \
        ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                        \
        ZM_ST_ON();                                                                                \
    }                                                                                              \
    wholeCompare_##name##_##yName##_hand : {                                                       \
        ZM_ST_TIER_WHOLE_COMPARE_HOLDS(code, ySlot)                                                \
        base[t->argumentTo] = holds ? 1 : 0;                                                       \
        ZM_ST_INTO_CALL();                                                                         \
    }
#define ZM_ST_TIER_WHOLE_COMPARE_RUN(name, code)                                                   \
    ZM_ST_TIER_WHOLE_COMPARE_FORM(name, code, true, slot)                                          \
    ZM_ST_TIER_WHOLE_COMPARE_FORM(name, code, false, literal)
    ZM_ST_TIER_WHOLE_COMPARE_ALL(ZM_ST_TIER_WHOLE_COMPARE_RUN)
// A whole comparison taken by AND with the BOOL of a slot (not 0, negated where
// secondStep.xType says): the logic step's value into A0 and the flag, stored or with its jump.
#define ZM_ST_TIER_WHOLE_LOGIC_HOLDS(code, ySlot)                                                  \
    ZM_ST_TIER_WHOLE_COMPARED(code, ySlot)                                                         \
    const bool holds =                                                                             \
        ((base[t->secondStep.x] != 0) != (t->secondStep.xType != 0)) && compared;                  \
    registers_[0] = TierBool(holds);                                                             \
    registerTypes_[0] = static_cast<char>(kTypBool);                                               \
    flag_ = holds;                                                                                 \
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
#define ZM_ST_TIER_WHOLE_LOGIC_FORM(name, code, ySlot, yName)                                      \
    wholeLogic_##name##_##yName##_store : {                                                        \
        ZM_ST_TIER_WHOLE_LOGIC_HOLDS(code, ySlot)                                                  \
        base[t->to] = TierConverted(t->toType, registers_[0], registerTypes_[0], false);           \
        dirty[t->to] = 1;                                                                          \
        ZM_ST_ON();                                                                                \
    }                                                                                              \
    wholeLogic_##name##_##yName##_branch : {                                                       \
        ZM_ST_TIER_WHOLE_LOGIC_HOLDS(code, ySlot)                                                  \
        ZM_ST_BRANCH(holds == (t->branch == kBranchIfTrue));                                       \
    }
#define ZM_ST_TIER_WHOLE_LOGIC_RUN(name, code)                                                     \
    ZM_ST_TIER_WHOLE_LOGIC_FORM(name, code, true, slot)                                            \
    ZM_ST_TIER_WHOLE_LOGIC_FORM(name, code, false, literal)
    ZM_ST_TIER_WHOLE_COMPARE_ALL(ZM_ST_TIER_WHOLE_LOGIC_RUN)
#undef ZM_ST_TIER_WHOLE_LOGIC_RUN
#undef ZM_ST_TIER_WHOLE_LOGIC_FORM
#undef ZM_ST_TIER_WHOLE_LOGIC_HOLDS
#undef ZM_ST_TIER_WHOLE_COMPARE_RUN
#undef ZM_ST_TIER_WHOLE_COMPARE_FORM
#undef ZM_ST_TIER_WHOLE_COMPARE_HOLDS
#undef ZM_ST_TIER_WHOLE_COMPARED
// An integer step into its temporary (written as its own operation leaves it), its value then
// compared as the comparison step behind it compares it with its literal (the range of whole
// numbers it holds for, from secondStep.literal to it plus x.integer, or those outside where
// secondStep.resultType says): A0 and the flag the comparison's BOOL, with its conditional jump.
#define ZM_ST_TIER_TESTED_RUN(code)                                                                \
    tested_##code : {                                                                              \
        Zm::int64_t result = 0;                                                                    \
        if (!WholeOperation<code, true>(base[t->x.slot], t->y.integer, result, t->x.type,          \
                                        t->resultType))                                            \
            goto handOver;                                                                         \
        base[t->dst] = result;                                                                     \
        const bool holds = (static_cast<Zm::uint64_t>(result - t->secondStep.literal) <=           \
                            static_cast<Zm::uint64_t>(t->x.integer)) !=                            \
                           (t->secondStep.resultType != 0);                                        \
        registers_[0] = TierBool(holds);                                                         \
        registerTypes_[0] = static_cast<char>(kTypBool);                                           \
        flag_ = holds;                                                                             \
        ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                        \
        ZM_ST_BRANCH(holds == (t->branch == kBranchIfTrue));                                       \
    }
    ZM_ST_TIER_TESTED_ALL(ZM_ST_TIER_TESTED_RUN)
#undef ZM_ST_TIER_TESTED_RUN
// A choice (FuseTierChoices): the bit test, then the single step and the pair's second on its
// value, both computed, and the value of the way the test leads to stored, A0 and the pair's
// temporary as that way leaves them, without a jump on the test; then on where both ways go.
#define ZM_ST_TIER_CHOICE_RUN(first, second, ySlot)                                                \
    choice_##first##_##second##_##ySlot : {                                                        \
        Zm::int64_t tested = 0;                                                                    \
        WholeOperation<kOpBAnd, true>(base[t->x.slot], t->y.integer, tested, t->x.type,            \
                                      t->resultType);                                              \
        base[t->dst] = tested;                                                                     \
        const bool holds = (static_cast<Zm::uint64_t>(tested - t->secondStep.literal) <=           \
                            static_cast<Zm::uint64_t>(t->x.integer)) !=                            \
                           (t->secondStep.resultType != 0);                                        \
        flag_ = holds;                                                                             \
        const bool taken = holds == (t->branch == kBranchIfTrue);                                  \
        const bool paired = taken == t->pushReturn;                                                \
        const TierOp& w = *t->restartOp;                                                           \
        const TierOp& p = *t->secondOp;                                                            \
        const TierSecond& s = p.secondStep;                                                        \
        Zm::int64_t single = 0;                                                                    \
        WholeOperation<first, true>(base[w.x.slot], w.y.integer, single, w.x.type, w.resultType);  \
        Zm::int64_t pair = 0;                                                                      \
        if (!WholeOperation<second, !ySlot>(single, ySlot ? base[s.y] : s.literal, pair, s.xType,  \
                                            s.resultType))                                         \
            goto handOver;                                                                         \
        /* Selected by masks: the compiler would make the choice a jump on the test again. */    \
        const Zm::int64_t mask = -static_cast<Zm::int64_t>(paired);                                \
        const Zm::int64_t value = (pair & mask) | (single & ~mask);                                \
        base[(p.dst & mask) | (t->dst & ~mask)] = (single & mask) | (tested & ~mask);              \
        registers_[0] = static_cast<double>(value);                                                \
        registerTypes_[0] = static_cast<char>(                                                     \
            (WholeStepType<second>(s.resultType) & mask) |                                         \
            (WholeStepType<first>(w.resultType) & ~mask));                                         \
        base[t->to] = WholeOfType(value, t->toType);                                               \
        dirty[t->to] = 1;                                                                          \
        ZM_ST_COUNT_INSTRUCTIONS(t->count + (taken ? t->stepCount : t->startCount));               \
        t = t->rotateNextOp;                                                                       \
        ZM_ST_NEXT();                                                                              \
    }
    ZM_ST_TIER_FUSED_ALL(ZM_ST_TIER_CHOICE_RUN)
#undef ZM_ST_TIER_CHOICE_RUN
// clang-format on
