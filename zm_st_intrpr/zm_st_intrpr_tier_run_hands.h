#pragma once

// Included into CZM_STInterpretator_Code::RunTier's body (zm_st_intrpr_tier_run.cpp), behind the
// other handlers, so that their code keeps its places: a BOOL variable handed to the call ahead
// (HandTierValueArguments). Labels of one function: laid out as that function's body, which
// clang-format cannot see.
// clang-format off

// The variable's test as boolTestLoad makes it (A0 its value and type, the flag whether it
// equals the literal), its value into its argument's slot of the callee's frame instead of the
// value stack, then on into the call.
boolTestHand : {
    ZM_ST_TIER_BOOL_TEST()
    base[t->argumentTo] = base[t->x.slot];
    ZM_ST_INTO_CALL();
}
#undef ZM_ST_TIER_BOOL_TEST
// clang-format on
