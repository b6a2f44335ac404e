#pragma once

// Included into CZM_STInterpretator_Code::RunTier's body (zm_st_intrpr_tier_run.cpp), behind the
// other handlers, so that their code keeps its places: the head of a CASE whose every way adds a
// literal to one DINT variable (FuseTierCaseSums), its selector computed into a temporary by the
// step before it.
// Labels of one function: laid out as that function's body, which clang-format cannot see.
// clang-format off

caseSum : {
    // The entry as caseWhole finds it, then what its way leaves: R0 the selector as the tests
    // take it, the variable's sum stored and in A0, the flag and A0's BOOL of the last test
    // given way to the store's value, the selector pushed and dropped again.
    const Zm::int64_t selector = base[t->x.slot];
    const Zm::int64_t above = selector - t->y.integer;
    const Zm::int32_t last = t->caseSize - 1;
    const Zm::int32_t index = above <= 0      ? 0
                              : above >= last ? last
                                              : static_cast<Zm::int32_t>(above);
    registers_[1] = static_cast<double>(selector);
    registerTypes_[1] = static_cast<char>(t->valueType);
    const auto sum = static_cast<Zm::int32_t>(static_cast<Zm::uint32_t>(base[t->to]) +
                                              static_cast<Zm::uint32_t>(t->pendingSlots[index]));
    base[t->to] = sum;
    dirty[t->to] = 1;
    registers_[0] = static_cast<double>(sum);
    registerTypes_[0] = static_cast<char>(kTypDInt);
    flag_ = ((t->referencesHanded >> index) & 1) != 0;
    ZM_ST_COUNT_INSTRUCTIONS(t->pendingTypes[index]);
    ZM_ST_ON();
}
// clang-format on
