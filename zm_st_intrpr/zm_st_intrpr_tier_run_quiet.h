#pragma once

// Included into CZM_STInterpretator_Code::RunTier's body (zm_st_intrpr_tier_run.cpp), behind the
// other handlers, so that their code keeps its places: the integer steps and the fused pairs of
// the second's x the first's value, stored with A0 left as it was where the operations behind
// write it before anything reads it (QuietTierStores). Each has the effects of its loud form but
// the write of A0, which is dead.
// Labels of one function: laid out as that function's body, which clang-format cannot see.
// clang-format off

#define ZM_ST_TIER_QUIET_STORE()                                                                   \
    base[t->to] = WholeOfType(result, t->toType);                                                  \
    dirty[t->to] = 1;                                                                              \
    ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                            \
    ZM_ST_BRANCH(t->branch == kBranchAlways);
#define ZM_ST_TIER_INTEGER_QUIET_RUN(code, xSlot, ySlot)                                           \
    integer_##code##_##xSlot##_##ySlot##_quiet:                                                    \
    {                                                                                              \
        ZM_ST_TIER_INTEGER_RESULT(code, xSlot, ySlot)                                              \
        ZM_ST_TIER_QUIET_STORE()                                                                   \
    }
#define ZM_ST_TIER_CHAINED_X_QUIET_RUN(first, second, ySlot)                                       \
    chainedX_##first##_##second##_##ySlot##_quiet:                                                 \
    {                                                                                              \
        ZM_ST_TIER_FUSED_RESULT(first, second, ySlot, firstResult, base[s.y])                      \
        ZM_ST_TIER_QUIET_STORE()                                                                   \
    }
ZM_ST_TIER_INTEGER_ALL(ZM_ST_TIER_INTEGER_QUIET_RUN)
ZM_ST_TIER_FUSED_ALL(ZM_ST_TIER_CHAINED_X_QUIET_RUN)
#undef ZM_ST_TIER_CHAINED_X_QUIET_RUN
#undef ZM_ST_TIER_INTEGER_QUIET_RUN
#undef ZM_ST_TIER_QUIET_STORE
// clang-format on
