#pragma once

// Included into CZM_STInterpretator_Code::RunTier's body (zm_st_intrpr_tier_run.cpp), where it
// stands: the calls of leaf functions laid into their callers (InlineTierLeafCalls) and the
// returns of their copies. Labels of one function: laid out as that function's body, which
// clang-format cannot see.
// clang-format off

// The call's effects as its handler (quiet, of handed numbers or references) has them, without
// the frame record: the copy of the body calls nothing, so no other frame comes above it, and
// the hand-over makes the record where the copy hands the run over (inlined). A call as deep as
// calls may go, or one without room, runs as the call it stands for.
#define ZM_ST_TIER_INLINE_CALL(name, call, references, quiet)                                      \
    name : {                                                                                       \
        Zm::int64_t* const frame = base + t->frameAt;                                              \
        if (ZM_ST_RARE(static_cast<std::size_t>(top - frames) >= kCallDepthBound ||                \
                       slotsEnd - frame < t->reach))                                               \
            goto call;                                                                             \
        if (NoPassLeft(budgetLeft))                                                                \
            goto handOver;                                                                         \
        if constexpr (!(quiet)) {                                                                  \
            if constexpr (references)                                                              \
                registers_[0] =                                                                    \
                    TierReferenceOf(tier, frames, top, slots, base[t->pendingSlots[0]]);           \
            else                                                                                   \
                registers_[0] = TierHandedValue(base[t->pendingSlots[0]], t->pendingTypes[0]);     \
            registerTypes_[0] = static_cast<char>(t->pendingTypes[0]);                             \
        }                                                                                          \
        ++nextSerial_; /* the serial the call's local set takes */                                 \
        for (const TierLocal* local = t->locals; local != t->localsEnd; ++local)                   \
            frame[local->slot] = local->initial;                                                   \
        ZM_ST_COUNT_INSTRUCTION();                                                                 \
        ZM_ST_COUNT_INSTRUCTIONS(2 * t->argumentCount);                                            \
        inlined = t;                                                                               \
        base = frame;                                                                              \
        dirty += t->frameAt;                                                                       \
        t = t->targetOp;                                                                           \
        ZM_ST_NEXT();                                                                              \
    }
    ZM_ST_TIER_INLINE_CALL(inlineCall, callHanded, false, false)
    ZM_ST_TIER_INLINE_CALL(inlineCallQuiet, callHandedQuiet, false, true)
    ZM_ST_TIER_INLINE_CALL(inlineCallReferences, callReferences, true, false)
    ZM_ST_TIER_INLINE_CALL(inlineCallReferencesQuiet, callReferencesQuiet, true, true)
#undef ZM_ST_TIER_INLINE_CALL
// The returns of a copy: each with its own form's effects, then back to the call's way on.
inlineRet:
    ZM_ST_COUNT_INSTRUCTION();
    goto inlineBack;
inlineReturnSlot:
    registers_[t->reg] = static_cast<double>(base[t->x.slot]);
    registerTypes_[t->reg] = static_cast<char>(t->x.type);
    ZM_ST_COUNT_INSTRUCTIONS(2);
    goto inlineBack;
inlineReturnReal:
    registers_[t->reg] = DoubleOfSlot(base[t->x.slot]);
    registerTypes_[t->reg] = static_cast<char>(kTypLReal);
    ZM_ST_COUNT_INSTRUCTIONS(2);
    goto inlineBack;
inlineCopyReturn:
    ZM_ST_TIER_COPY_RETURN(static_cast<double>, t->x.type, inlineBack)
inlineCopyReturnReal:
    ZM_ST_TIER_COPY_RETURN(DoubleOfSlot, kTypLReal, inlineBack)
inlineStoreReturn:
    ZM_ST_TIER_STORE_RETURN(inlineBack)
inlineBack:
    cursor_ = t->after;
    base -= t->frameAt;
    dirty -= t->frameAt;
    inlined = nullptr;
    if (t->pushReturn) {
        PushValue(registers_[0], registerTypes_[0]);
        ZM_ST_COUNT_INSTRUCTION();
    }
    t = t->returnOp;
    ZM_ST_NEXT();
// clang-format on
