#pragma once

// Included into CZM_STInterpretator_Code::RunTier's body (zm_st_intrpr_tier_run.cpp), where it
// stands: the handlers of the real chains (zm_st_intrpr_tier_reals_chain.h). A division by zero
// hands over at the expression's start, which the chain's operation is, before anything is
// stored. Labels of one function: laid out as that function's body, which clang-format cannot
// see.
// clang-format off

// The links walked from the value first, inside the handler with the value in a register, one
// jump a link on its operator and its operand's kind, then the value as the last step's typed
// store leaves it: in A0, then in the variable, then the jump behind it.
#define ZM_ST_TIER_LINK_CASE(op, kind, compute)                                                    \
    case TierRealLinkStep(op, kTierRealKind##kind): {                                              \
        const double operand = ZM_ST_TIER_READ_##kind(bits);                                       \
        compute                                                                                    \
    }
#define ZM_ST_TIER_LINK_CASES(op, compute)                                                         \
    ZM_ST_TIER_LINK_CASE(op, Double, compute)                                                      \
    ZM_ST_TIER_LINK_CASE(op, Float, compute)                                                       \
    ZM_ST_TIER_LINK_CASE(op, Whole, compute)
#define ZM_ST_TIER_READ_Double(s) ZM_ST_TIER_READ_D(s)
#define ZM_ST_TIER_READ_Float(s) ZM_ST_TIER_READ_F(s)
#define ZM_ST_TIER_READ_Whole(s) ZM_ST_TIER_READ_W(s)
#define ZM_ST_TIER_CHAIN_WALK(first)                                                               \
    double chained = first;                                                                        \
    for (const TierRealLink* link = t->links;; ++link) {                                           \
        const Zm::int64_t bits = base[link->slot];                                                 \
        switch (link->step) {                                                                      \
        ZM_ST_TIER_LINK_CASES(kTierLinkAdd, chained = chained + operand; continue;)                \
        ZM_ST_TIER_LINK_CASES(kTierLinkSub, chained = chained - operand; continue;)                \
        ZM_ST_TIER_LINK_CASES(kTierLinkSubFrom, chained = operand - chained; continue;)            \
        ZM_ST_TIER_LINK_CASES(kTierLinkMul, chained = chained * operand; continue;)                \
        ZM_ST_TIER_LINK_CASES(kTierLinkDiv, if (operand == 0.0) break;                             \
                              chained = chained / operand; continue;)                              \
        ZM_ST_TIER_LINK_CASES(kTierLinkDivFrom, if (chained == 0.0) break;                         \
                              chained = operand / chained; continue;)                              \
        default:                                                                                   \
            registers_[0] = chained;                                                               \
            registerTypes_[0] = static_cast<char>(t->resultType);                                  \
            base[t->to] = SlotOfDouble(t->toType == kTypLReal ? chained : TierFloat(chained));     \
            dirty[t->to] = 1;                                                                      \
            ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                    \
            ZM_ST_BRANCH(t->branch == kBranchAlways);                                              \
        }                                                                                          \
        t = t->restartOp;                                                                          \
        goto handOver;                                                                             \
    }
#define ZM_ST_TIER_CHAIN_FIRST_RUN(kind)                                                           \
    chainFirst_##kind:                                                                             \
    {                                                                                              \
        ZM_ST_TIER_CHAIN_WALK(ZM_ST_TIER_READ_##kind(base[t->x.slot]))                             \
    }
    ZM_ST_TIER_CHAIN_FIRST_RUN(D)
    ZM_ST_TIER_CHAIN_FIRST_RUN(F)
    ZM_ST_TIER_CHAIN_FIRST_RUN(W)
// The whole step's number as a real step reads its temporary, a DINT.
#define ZM_ST_TIER_CHAIN_WHOLE_RUN(name, compute)                                                  \
    chainWhole_##name:                                                                             \
    {                                                                                              \
        const auto wx = static_cast<Zm::uint32_t>(base[t->x.slot]);                                \
        const auto wy = static_cast<Zm::uint32_t>(base[t->y.slot]);                                \
        compute ZM_ST_TIER_CHAIN_WALK(static_cast<double>(whole))                                  \
    }
    ZM_ST_TIER_REAL_WHOLE_ALL(ZM_ST_TIER_CHAIN_WHOLE_RUN)
#undef ZM_ST_TIER_CHAIN_WALK
#undef ZM_ST_TIER_LINK_CASES
#undef ZM_ST_TIER_LINK_CASE
#undef ZM_ST_TIER_READ_Double
#undef ZM_ST_TIER_READ_Float
#undef ZM_ST_TIER_READ_Whole
#undef ZM_ST_TIER_CHAIN_WHOLE_RUN
#undef ZM_ST_TIER_CHAIN_FIRST_RUN
// clang-format on
