#pragma once

// Included into CZM_STInterpretator_Code::RunTier's body (zm_st_intrpr_tier_run.cpp), behind the
// other handlers, so that their code keeps its places: two variables swapped through references
// by a third (FuseTierReferenceSwaps). Labels of one function: laid out as that function's body,
// which clang-format cannot see.
// clang-format off

// The six operations' effects in their order, on whole numbers of the one type they share: t
// the value a refers to, a's variable b's value, b's variable t's value, A0 t's value. Either
// reference naming nothing hands over here, before any of them. On to the operation behind the
// six, found by position as ZM_ST_ON finds it.
refSwap : {
    const Zm::int64_t at = base[t->x.slot];
    const Zm::int64_t bt = base[t->y.slot];
    if (at == kTierNoReference || bt == kTierNoReference)
        goto handOver;
    base[t->to] = slots[at];
    dirty[t->to] = 1;
    slots[at] = slots[bt];
    written[at] |= kTierWrittenThrough;
    const Zm::int64_t held = base[t->to];
    slots[bt] = held;
    written[bt] |= kTierWrittenThrough;
    registers_[0] = static_cast<double>(held);
    registerTypes_[0] = static_cast<char>(t->toType);
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    t += kTierSwapLength;
    goto * t->label;
}
// clang-format on
