#pragma once

// Included into CZM_STInterpretator_Code::RunTier's body (zm_st_intrpr_tier_run.cpp), where it
// stands: the general operations typed at load by their operands' kinds (TypeTierGeneral), each
// with the effects of the general handler it stands for, without reading the operand's kind at
// run time. Labels of one function: laid out as that function's body, which clang-format cannot
// see.
// clang-format off

// A literal into a register (kTierMove), into A0 (kTierLoad), into A0 and pushed (kTierLoad).
literalMove:
    registers_[t->reg] = t->x.number.value;
    registerTypes_[t->reg] = t->x.number.type;
    ZM_ST_COUNT_INSTRUCTION();
    ZM_ST_ON();
literalLoad:
    registers_[0] = t->x.number.value;
    registerTypes_[0] = t->x.number.type;
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    ZM_ST_ON();
literalPush:
    registers_[0] = t->x.number.value;
    registerTypes_[0] = t->x.number.type;
    PushValue(t->x.number.value, t->x.number.type);
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    ZM_ST_ON();
// The stack's top taken into a register (kTierMove), and into A0 and a variable of an integer
// type, converted as the execution form stores it (kTierLoad).
popMove:
    if (stack_.empty())
        goto handOver;
    {
        const ZM_StackValue top{stack_.back().value, stack_.back().type};
        stack_.pop_back();
        registers_[t->reg] = top.value;
        registerTypes_[t->reg] = top.type;
    }
    ZM_ST_COUNT_INSTRUCTION();
    ZM_ST_ON();
popWhole:
    if (stack_.empty())
        goto handOver;
    {
        const ZM_StackValue top{stack_.back().value, stack_.back().type};
        stack_.pop_back();
        registers_[0] = top.value;
        registerTypes_[0] = top.type;
        base[t->to] = TierConverted(t->toType, top.value, top.type, false);
        dirty[t->to] = 1;
    }
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    ZM_ST_ON();
// A register compared with a variable of an integer type (kTierBinary), the BOOL in A0, with
// its conditional jump.
#define ZM_ST_TIER_COMPARE_SLOT_RUN(name, op)                                                      \
    compareSlot_##name : {                                                                         \
        const bool holds = registers_[t->x.reg] op static_cast<double>(base[t->y.slot]);           \
        ZM_ST_TIER_COMPARED(holds)                                                                 \
    }
    ZM_ST_TIER_COMPARE_POP_ALL(ZM_ST_TIER_COMPARE_SLOT_RUN)
#undef ZM_ST_TIER_COMPARE_SLOT_RUN
// clang-format on
