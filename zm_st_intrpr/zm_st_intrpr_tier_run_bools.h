#pragma once

// Included into CZM_STInterpretator_Code::RunTier's body (zm_st_intrpr_tier_run.cpp), where it
// stands: the handlers of BOOL logic's typed steps (FuseTierBools), each with the effects of the
// sequence it stands for on A0, the flag and the value stack. Labels of one function: laid out as
// that function's body, which clang-format cannot see.
// clang-format off

// A variable's test: A0 holds its value as its type has it, the flag whether it equals the
// literal (a BOOL holding 2 tests false, as the comparison gives), the stack as it was. Undefined
// in zm_st_intrpr_tier_run_hands.h, whose handler makes it too.
#define ZM_ST_TIER_BOOL_TEST()                                                                     \
    const double tested = static_cast<double>(base[t->x.slot]);                                    \
    registers_[0] = tested;                                                                        \
    registerTypes_[0] = static_cast<char>(t->x.type);                                              \
    flag_ = tested == t->y.number.value;                                                           \
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
boolTest : {
    ZM_ST_TIER_BOOL_TEST()
    ZM_ST_ON();
}
boolTestBranch : {
    ZM_ST_TIER_BOOL_TEST()
    ZM_ST_BRANCH(flag_ == (t->branch == kBranchIfTrue));
}
boolTestLoad : {
    ZM_ST_TIER_BOOL_TEST()
    if (t->push)
        PushValue(tested, registerTypes_[0]);
    if (t->to >= 0) {
        base[t->to] = TierConverted(t->toType, tested, registerTypes_[0], false);
        dirty[t->to] = 1;
    }
    goto follow;
}
boolNotTest : {
    const bool zero = base[t->x.slot] == 0;
    registers_[0] = TierBool(zero);
    registerTypes_[0] = static_cast<char>(kTypBool);
    flag_ = zero;
    if (t->push)
        PushValue(registers_[0], registerTypes_[0]);
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    ZM_ST_ON();
}
notTest : {
    double& value = registers_[0];
    if (registerTypes_[0] != static_cast<char>(kTypBool))
        goto handOver;
    value = value == 0.0 ? 1.0 : 0.0;
    flag_ = value != 0.0;
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    ZM_ST_ON();
}
// AND, OR and XOR of two BOOLs: the stack's top and A0, each of type BOOL (otherwise the
// execution form reports the operands), into A0 as 1 or 0, tested.
#define ZM_ST_TIER_LOGIC_HOLDS(op)                                                                 \
    if (stack_.empty() || stack_.back().type != static_cast<char>(kTypBool) ||                     \
        registerTypes_[0] != static_cast<char>(kTypBool))                                          \
        goto handOver;                                                                             \
    const bool holds = (stack_.back().value != 0.0) op (registers_[0] != 0.0);                     \
    stack_.pop_back();                                                                             \
    registers_[0] = TierBool(holds);                                                             \
    flag_ = holds;                                                                                 \
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
#define ZM_ST_TIER_LOGIC_RUN(name, op)                                                             \
    logic_##name##_on : {                                                                          \
        ZM_ST_TIER_LOGIC_HOLDS(op)                                                                 \
        ZM_ST_ON();                                                                                \
    }                                                                                              \
    logic_##name##_store : {                                                                       \
        ZM_ST_TIER_LOGIC_HOLDS(op)                                                                 \
        base[t->to] = TierConverted(t->toType, registers_[0], registerTypes_[0], false);           \
        dirty[t->to] = 1;                                                                          \
        ZM_ST_ON();                                                                                \
    }                                                                                              \
    logic_##name##_branch : {                                                                      \
        ZM_ST_TIER_LOGIC_HOLDS(op)                                                                 \
        ZM_ST_BRANCH(holds == (t->branch == kBranchIfTrue));                                       \
    }
    ZM_ST_TIER_LOGIC_ALL(ZM_ST_TIER_LOGIC_RUN)
#undef ZM_ST_TIER_LOGIC_RUN
#undef ZM_ST_TIER_LOGIC_HOLDS
// A comparison of the stack's top, a whole variable or a register with a literal into A0 as a
// BOOL, tested, and pushed where the push of A0 is behind.
#define ZM_ST_TIER_COMPARE_TEST_END(holds)                                                         \
    registers_[0] = TierBool(holds);                                                           \
    registerTypes_[0] = static_cast<char>(kTypBool);                                               \
    flag_ = (holds);                                                                               \
    if (t->push)                                                                                   \
        PushValue(registers_[0], registerTypes_[0]);                                               \
    ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                            \
    ZM_ST_ON();
#define ZM_ST_TIER_COMPARE_TEST_RUN(name, op)                                                      \
    compareTest_##name##_pop:                                                                      \
    if (stack_.empty())                                                                            \
        goto handOver;                                                                             \
    {                                                                                              \
        const bool holds = stack_.back().value op t->y.number.value;                               \
        stack_.pop_back();                                                                         \
        ZM_ST_TIER_COMPARE_TEST_END(holds)                                                         \
    }                                                                                              \
    compareTest_##name##_slot:                                                                     \
    {                                                                                              \
        const bool holds = static_cast<double>(base[t->x.slot]) op t->y.number.value;              \
        ZM_ST_TIER_COMPARE_TEST_END(holds)                                                         \
    }                                                                                              \
    compareTest_##name##_register:                                                                 \
    {                                                                                              \
        const bool holds = registers_[t->x.reg] op t->y.number.value;                              \
        ZM_ST_TIER_COMPARE_TEST_END(holds)                                                         \
    }
    ZM_ST_TIER_COMPARE_POP_ALL(ZM_ST_TIER_COMPARE_TEST_RUN)
#undef ZM_ST_TIER_COMPARE_TEST_RUN
#undef ZM_ST_TIER_COMPARE_TEST_END
// A BOOL variable (negated where x.reg says) with a whole variable's comparison with a literal
// or a BOOL variable (negated where y.reg says): the logic step's value into A0, tested, stored
// or with its jump.
#define ZM_ST_TIER_VAR_LOGIC_ENDS(name, second, op, secondHolds)                                   \
    varLogic_##name##_##second##_store : {                                                         \
        ZM_ST_TIER_VAR_LOGIC_HOLDS(op, secondHolds)                                                \
        base[t->to] = TierConverted(t->toType, registers_[0], registerTypes_[0], false);           \
        dirty[t->to] = 1;                                                                          \
        ZM_ST_ON();                                                                                \
    }                                                                                              \
    varLogic_##name##_##second##_branch : {                                                        \
        ZM_ST_TIER_VAR_LOGIC_HOLDS(op, secondHolds)                                                \
        ZM_ST_BRANCH(holds == (t->branch == kBranchIfTrue));                                       \
    }
#define ZM_ST_TIER_VAR_LOGIC_HOLDS(op, secondHolds)                                                \
    const bool holds = ((base[t->x.slot] != 0) != (t->x.reg != 0)) op (secondHolds);               \
    registers_[0] = TierBool(holds);                                                             \
    registerTypes_[0] = static_cast<char>(kTypBool);                                               \
    flag_ = holds;                                                                                 \
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
#define ZM_ST_TIER_VAR_LOGIC_COMPARE(second, compare)                                              \
    (static_cast<double>(base[t->y.slot]) compare t->y.number.value)
#define ZM_ST_TIER_VAR_LOGIC_RUN(name, op)                                                         \
    ZM_ST_TIER_VAR_LOGIC_ENDS(name, ne, op, ZM_ST_TIER_VAR_LOGIC_COMPARE(ne, !=))                  \
    ZM_ST_TIER_VAR_LOGIC_ENDS(name, eq, op, ZM_ST_TIER_VAR_LOGIC_COMPARE(eq, ==))                  \
    ZM_ST_TIER_VAR_LOGIC_ENDS(name, gt, op, ZM_ST_TIER_VAR_LOGIC_COMPARE(gt, >))                   \
    ZM_ST_TIER_VAR_LOGIC_ENDS(name, ge, op, ZM_ST_TIER_VAR_LOGIC_COMPARE(ge, >=))                  \
    ZM_ST_TIER_VAR_LOGIC_ENDS(name, lt, op, ZM_ST_TIER_VAR_LOGIC_COMPARE(lt, <))                   \
    ZM_ST_TIER_VAR_LOGIC_ENDS(name, le, op, ZM_ST_TIER_VAR_LOGIC_COMPARE(le, <=))                  \
    ZM_ST_TIER_VAR_LOGIC_ENDS(name, bool, op, ((base[t->y.slot] != 0) != (t->y.reg != 0)))
    ZM_ST_TIER_LOGIC_ALL(ZM_ST_TIER_VAR_LOGIC_RUN)
#undef ZM_ST_TIER_VAR_LOGIC_RUN
#undef ZM_ST_TIER_VAR_LOGIC_COMPARE
#undef ZM_ST_TIER_VAR_LOGIC_HOLDS
#undef ZM_ST_TIER_VAR_LOGIC_ENDS
// clang-format on
