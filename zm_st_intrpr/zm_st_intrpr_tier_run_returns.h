#pragma once

// The effects of the returns that store the function's value first (FuseTierReturns), for the
// run's handlers of a call's own return and of a return inside a copy of a leaf's body
// (InlineTierLeafCalls), each ending at its way back: A0 the value as the return reads it.

// A variable copied into the one the function returns; A0 its value as valueOf reads the slot.
#define ZM_ST_TIER_COPY_RETURN(valueOf, a0Type, way)                                               \
    {                                                                                              \
        const Zm::int64_t copied = base[t->x.slot];                                                \
        base[t->to] = copied;                                                                      \
        dirty[t->to] = 1;                                                                          \
        registers_[0] = valueOf(copied);                                                           \
        registerTypes_[0] = static_cast<char>(a0Type);                                             \
        ZM_ST_COUNT_INSTRUCTIONS(t->count + 2);                                                    \
        goto way;                                                                                  \
    }
// A0 stored into the variable the function returns, converted as the store converts it.
#define ZM_ST_TIER_STORE_RETURN(way)                                                               \
    {                                                                                              \
        const Zm::int64_t stored =                                                                 \
            TierConverted(t->toType, registers_[0], registerTypes_[0], false);                     \
        base[t->to] = stored;                                                                      \
        dirty[t->to] = 1;                                                                          \
        registers_[0] = static_cast<double>(stored);                                               \
        registerTypes_[0] = static_cast<char>(t->toType);                                          \
        ZM_ST_COUNT_INSTRUCTIONS(t->count + 2);                                                    \
        goto way;                                                                                  \
    }
