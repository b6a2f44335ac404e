#pragma once

// Included into CZM_STInterpretator_Code::RunTier's body (zm_st_intrpr_tier_run.cpp), where it
// stands: the handlers of integer steps: one step with each of its ends, two fused as one, values
// carried and chained between pairs, and the pairs of UDINT steps.
// Labels of one function: laid out as that function's body, which clang-format cannot see.
// clang-format off

// An integer step into its temporary, or the last one with its expression's end: the value
// in A0, then its push, test, store and jump; the common ends have handlers of their own.
#define ZM_ST_TIER_INTEGER_RESULT(code, xSlot, ySlot)                                              \
    Zm::int64_t result = 0;                                                                        \
    if (!WholeOperation<code, !ySlot>(xSlot ? base[t->x.slot] : t->x.integer,                      \
                                      ySlot ? base[t->y.slot] : t->y.integer, result, t->x.type,   \
                                      t->resultType))                                              \
        goto handOver;                                                                             \
    [[maybe_unused]] const char kResultType = static_cast<char>(WholeStepType<code>(t->resultType));
#define ZM_ST_TIER_INTEGER_A0()                                                                    \
    do {                                                                                           \
        registers_[0] = static_cast<double>(result);                                               \
        registerTypes_[0] = kResultType;                                                           \
    } while (false)
#define ZM_ST_TIER_INTEGER_RUN(code, xSlot, ySlot)                                                 \
    integer_##code##_##xSlot##_##ySlot##_temp:                                                     \
    {                                                                                              \
        ZM_ST_TIER_INTEGER_RESULT(code, xSlot, ySlot)                                              \
        base[t->dst] = result;                                                                     \
        ZM_ST_ON();                                                                                \
    }                                                                                              \
    integer_##code##_##xSlot##_##ySlot##_store:                                                    \
    {                                                                                              \
        ZM_ST_TIER_INTEGER_RESULT(code, xSlot, ySlot)                                              \
        ZM_ST_TIER_INTEGER_A0();                                                                   \
        base[t->to] = WholeOfType(result, t->toType);                                              \
        dirty[t->to] = 1;                                                                          \
        ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                        \
        ZM_ST_BRANCH(t->branch == kBranchAlways);                                                  \
    }                                                                                              \
    integer_##code##_##xSlot##_##ySlot##_branch:                                                   \
    {                                                                                              \
        ZM_ST_TIER_INTEGER_RESULT(code, xSlot, ySlot)                                              \
        ZM_ST_TIER_INTEGER_A0();                                                                   \
        ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                        \
        flag_ = result != 0;                                                                       \
        ZM_ST_BRANCH(flag_ == (t->branch == kBranchIfTrue));                                       \
    }                                                                                              \
    integer_##code##_##xSlot##_##ySlot##_push:                                                     \
    {                                                                                              \
        ZM_ST_TIER_INTEGER_RESULT(code, xSlot, ySlot)                                              \
        const double pushed = static_cast<double>(result);                                         \
        registers_[0] = pushed;                                                                    \
        registerTypes_[0] = kResultType;                                                           \
        PushValue(pushed, kResultType);                                                            \
        ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                        \
        ZM_ST_ON();                                                                                \
    }                                                                                              \
    integer_##code##_##xSlot##_##ySlot##_any:                                                      \
    {                                                                                              \
        ZM_ST_TIER_INTEGER_RESULT(code, xSlot, ySlot)                                              \
        value = result;                                                                            \
        type = kResultType;                                                                        \
        goto integerEnd;                                                                           \
    }                                                                                              \
    integer_##code##_##xSlot##_##ySlot##_call:                                                     \
    {                                                                                              \
        ZM_ST_TIER_INTEGER_RESULT(code, xSlot, ySlot)                                              \
        ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                        \
        base[t->argumentTo] = result;                                                              \
        ZM_ST_INTO_CALL();                                                                         \
    }                                                                                              \
    integer_##code##_##xSlot##_##ySlot##_rotate:                                                   \
    {                                                                                              \
        ZM_ST_TIER_INTEGER_RESULT(code, xSlot, ySlot)                                              \
        const Zm::int64_t stored = WholeOfType(result, t->toType);                                 \
        base[t->to] = stored;                                                                      \
        base[t->rotateTo] = base[t->rotateFrom];                                                   \
        base[t->rotateFrom] = stored;                                                              \
        registers_[0] = static_cast<double>(stored);                                               \
        registerTypes_[0] = static_cast<char>(t->toType);                                          \
        dirty[t->to] = 1;                                                                          \
        dirty[t->rotateTo] = 1;                                                                    \
        dirty[t->rotateFrom] = 1;                                                                  \
        ZM_ST_COUNT_INSTRUCTIONS(t->count + t->rotateCount);                                       \
        ZM_ST_GO_BACK_OR(rotateNextOp);                                                            \
        ZM_ST_NEXT();                                                                              \
    }                                                                                              \
    integer_##code##_##xSlot##_##ySlot##_case:                                                     \
    {                                                                                              \
        ZM_ST_TIER_INTEGER_RESULT(code, xSlot, ySlot)                                              \
        const double pushed = static_cast<double>(result);                                         \
        PushValue(pushed, kResultType);                                                            \
        registers_[1] = pushed;                                                                    \
        registerTypes_[1] = kResultType;                                                           \
        ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                        \
        caseAbove = result - static_cast<Zm::int64_t>(t->caseLow);                                 \
        goto caseWhole;                                                                            \
    }
    ZM_ST_TIER_INTEGER_ALL(ZM_ST_TIER_INTEGER_RUN)
integerEnd : {
    const double result = static_cast<double>(value);
    registers_[0] = result;
    registerTypes_[0] = type;
    if (t->push)
        PushValue(result, type);
    if (t->test)
        flag_ = value != 0;
    if (t->to >= 0) {
        base[t->to] = WholeOfType(value, t->toType);
        dirty[t->to] = 1;
    }
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    if (t->branch == kNoBranch) {
        t = t->nextOp;
    } else if (t->branch == kBranchAlways) {
        ZM_ST_TO_TARGET();
    } else {
        flag_ = value != 0;
        ZM_ST_BRANCH(flag_ == (t->branch == kBranchIfTrue));
    }
    ZM_ST_NEXT();
}
// A fused pair: the first step into its temporary, then the second with its operands; a
// failure of the second (a division by zero) hands over at its own operation, the first's
// temporary written as its own operation would have left it.
#define ZM_ST_TIER_FUSED_RESULT(first, second, ySlot, secondX, secondY)                            \
    Zm::int64_t firstResult = 0;                                                                   \
    if (!WholeOperation<first, true>(base[t->x.slot], t->y.integer, firstResult, t->x.type,        \
                                     t->resultType))                                               \
        goto handOver;                                                                             \
    base[t->dst] = firstResult;                                                                    \
    const TierSecond& s = t->secondStep;                                                           \
    Zm::int64_t result = 0;                                                                        \
    if (!WholeOperation<second, !ySlot>(secondX, ySlot ? secondY : s.literal, result, s.xType,     \
                                        s.resultType)) {                                           \
        t = t->secondOp;                                                                           \
        goto handOver;                                                                             \
    }
#define ZM_ST_TIER_FUSED_STORE(second)                                                             \
    registers_[0] = static_cast<double>(result);                                                   \
    registerTypes_[0] = static_cast<char>(WholeStepType<second>(s.resultType));                    \
    base[t->to] = WholeOfType(result, t->toType);                                                  \
    dirty[t->to] = 1;                                                                              \
    ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                            \
    ZM_ST_BRANCH(t->branch == kBranchAlways);
// The value of a fused pair into its temporary is also kept in carried, where the carried form
// of the fused pair behind it takes it. Each as F(first, second, ySlot) with the names of its
// handlers and its second's x and y.
// clang-format off
#define ZM_ST_TIER_FUSED_FORM(name, first, second, ySlot, secondX, secondY)                        \
    name##_##first##_##second##_##ySlot##_temp:                                                    \
    {                                                                                              \
        ZM_ST_TIER_FUSED_RESULT(first, second, ySlot, secondX, secondY)                            \
        base[s.dst] = result;                                                                      \
        carried = result;                                                                          \
        ZM_ST_ON();                                                                                \
    }                                                                                              \
    name##_##first##_##second##_##ySlot##_store:                                                   \
    {                                                                                              \
        ZM_ST_TIER_FUSED_RESULT(first, second, ySlot, secondX, secondY)                            \
        ZM_ST_TIER_FUSED_STORE(second)                                                             \
    }
// clang-format on
#define ZM_ST_TIER_FUSED_RUN(first, second, ySlot)                                                 \
    ZM_ST_TIER_FUSED_FORM(fused, first, second, ySlot, base[s.x], base[s.y])
#define ZM_ST_TIER_CHAINED_X_RUN(first, second, ySlot)                                             \
    ZM_ST_TIER_FUSED_FORM(chainedX, first, second, ySlot, firstResult, base[s.y])
#define ZM_ST_TIER_CHAINED_Y_RUN(first, second, ySlot)                                             \
    ZM_ST_TIER_FUSED_FORM(chainedY, first, second, ySlot, base[s.x], firstResult)
#define ZM_ST_TIER_CARRIED_RUN(first, second, ySlot)                                               \
    carried_##first##_##second##_##ySlot:                                                          \
    {                                                                                              \
        ZM_ST_TIER_FUSED_RESULT(first, second, ySlot, carried, base[s.y])                          \
        ZM_ST_TIER_FUSED_STORE(second)                                                             \
    }
#define ZM_ST_TIER_CARRIED_Y_RUN(first, second, ySlot)                                             \
    carriedY_##first##_##second##_##ySlot:                                                         \
    {                                                                                              \
        ZM_ST_TIER_FUSED_RESULT(first, second, ySlot, carried, firstResult)                        \
        ZM_ST_TIER_FUSED_STORE(second)                                                             \
    }
ZM_ST_TIER_FUSED_ALL(ZM_ST_TIER_FUSED_RUN)
ZM_ST_TIER_FUSED_ALL(ZM_ST_TIER_CARRIED_RUN)
ZM_ST_TIER_FUSED_ALL(ZM_ST_TIER_CHAINED_X_RUN)
ZM_ST_TIER_FUSED_SLOTS(ZM_ST_TIER_CHAINED_Y_RUN)
ZM_ST_TIER_FUSED_SLOTS(ZM_ST_TIER_CARRIED_Y_RUN)
// A pair whose first step is of two slots, which cannot fail, its value the second's x.
#define ZM_ST_TIER_SLOTS_PAIR_RESULT(first, second, ySlot)                                         \
    Zm::int64_t firstResult = 0;                                                                   \
    WholeOperation<first>(base[t->x.slot], base[t->y.slot], firstResult, t->x.type,                \
                          t->resultType);                                                          \
    base[t->dst] = firstResult;                                                                    \
    const TierSecond& s = t->secondStep;                                                           \
    Zm::int64_t result = 0;                                                                        \
    if (!WholeOperation<second, !ySlot>(firstResult, ySlot ? base[s.y] : s.literal, result,        \
                                        s.xType, s.resultType)) {                                  \
        t = t->secondOp;                                                                           \
        goto handOver;                                                                             \
    }
#define ZM_ST_TIER_SLOTS_PAIR_RUN(first, second, ySlot)                                            \
    slotsPair_##first##_##second##_##ySlot##_temp:                                                 \
    {                                                                                              \
        ZM_ST_TIER_SLOTS_PAIR_RESULT(first, second, ySlot)                                         \
        base[s.dst] = result;                                                                      \
        ZM_ST_ON();                                                                                \
    }                                                                                              \
    slotsPair_##first##_##second##_##ySlot##_store:                                                \
    {                                                                                              \
        ZM_ST_TIER_SLOTS_PAIR_RESULT(first, second, ySlot)                                         \
        ZM_ST_TIER_FUSED_STORE(second)                                                             \
    }
ZM_ST_TIER_SLOTS_PAIRS_ALL(ZM_ST_TIER_SLOTS_PAIR_RUN)
#undef ZM_ST_TIER_SLOTS_PAIR_RUN
#undef ZM_ST_TIER_SLOTS_PAIR_RESULT
// An all-UDINT pair: the first step into its temporary, then the second; neither can fail.
#define ZM_ST_TIER_UNSIGNED_RESULT(first, firstLiteral, second, secondLiteral, chained)            \
    const TierSecond& s = t->secondStep;                                                           \
    const Zm::int64_t firstResult =                                                                \
        UnsignedStep<first>(base[t->x.slot], firstLiteral ? t->y.integer : base[t->y.slot]);       \
    base[t->dst] = firstResult;                                                                    \
    const Zm::int64_t result = UnsignedStep<second>(chained ? firstResult : base[s.x],             \
                                                    secondLiteral ? s.literal : base[s.y]);
#define ZM_ST_TIER_UNSIGNED_RUN(...)                                                               \
    ZM_ST_TIER_UNSIGNED_NAME(__VA_ARGS__, temp) :                                                  \
    {                                                                                              \
        ZM_ST_TIER_UNSIGNED_RESULT(__VA_ARGS__)                                                    \
        base[s.dst] = result;                                                                      \
        ZM_ST_ON();                                                                                \
    }                                                                                              \
    ZM_ST_TIER_UNSIGNED_NAME(__VA_ARGS__, store) :                                                 \
    {                                                                                              \
        ZM_ST_TIER_UNSIGNED_RESULT(__VA_ARGS__)                                                    \
        registers_[0] = static_cast<double>(result);                                               \
        registerTypes_[0] = static_cast<char>(kTypUDInt);                                          \
        base[t->to] = result;                                                                      \
        dirty[t->to] = 1;                                                                          \
        ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                        \
        ZM_ST_BRANCH(t->branch == kBranchAlways);                                                  \
    }                                                                                              \
    ZM_ST_TIER_UNSIGNED_NAME(__VA_ARGS__, quiet) :                                                 \
    {                                                                                              \
        ZM_ST_TIER_UNSIGNED_RESULT(__VA_ARGS__)                                                    \
        base[t->to] = result;                                                                      \
        dirty[t->to] = 1;                                                                          \
        ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                        \
        ZM_ST_ON();                                                                                \
    }
ZM_ST_TIER_UNSIGNED_ALL(ZM_ST_TIER_UNSIGNED_RUN)
// clang-format on
