#pragma once

// Included into CZM_STInterpretator_Code::RunTier's body (zm_st_intrpr_tier_run.cpp), where it
// stands: the handlers of references (their places made, bound, read and written through) and of
// calls (into frames of handed or stacked arguments, with room grown) and their returns. Labels of
// one function: laid out as that function's body, which clang-format cannot see.
// clang-format off

// A call as deep as calls may go: the execution form ends the run at it.
#define ZM_ST_TIER_TOO_DEEP() ZM_ST_RARE(static_cast<std::size_t>(top - frames) >= kCallDepthBound)
address:
addressPush:
    // The reference to a variable of the frame in use: the main body's names the global set.
    registers_[t->reg] = MakeReference(top == frames ? tier.globalSerial : top[-1].serial,
                                       static_cast<std::size_t>(t->x.integer));
    registerTypes_[t->reg] = static_cast<char>(t->x.type);
    if (t->entry == kTierAddressPush)
        PushValue(registers_[0], registerTypes_[0]);
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    ZM_ST_ON();
addressOn:
addressOnPush:
    if (base[t->x.slot] == kTierNoReference)
        goto handOver;
    registers_[t->reg] = TierReferenceOf(tier, frames, top, slots, base[t->x.slot]);
    registerTypes_[t->reg] = static_cast<char>(t->x.type);
    if (t->entry == kTierAddressOnPush)
        PushValue(registers_[0], registerTypes_[0]);
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    ZM_ST_ON();
// A reference argument of the call ahead, as the place of its variable in the callee's slot; A0
// is left to the call (or to a hand-over before it).
addressHand:
    base[t->argumentTo] = (base - slots) + t->x.slot;
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    ZM_ST_ON();
addressOnHand : {
    const Zm::int64_t at = base[t->x.slot];
    if (at == kTierNoReference)
        goto handOver;
    base[t->argumentTo] = at;
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    ZM_ST_ON();
}
bindPop : {
    if (stack_.empty())
        goto handOver;
    const ZM_StackValue popped = stack_.back();
    const Zm::int64_t at = TierSlotOfReference(tier, frames, top, slots, popped.value, t->x.type);
    if (at == kTierNoReference)
        goto handOver;
    registers_[0] = popped.value;
    registerTypes_[0] = popped.type;
    stack_.pop_back();
    base[t->x.slot] = at;
    dirty[t->x.slot] = kTierWritten;
    ZM_ST_COUNT_INSTRUCTIONS(2);
    ZM_ST_ON();
}
bind : {
    // A reference the tier does not hold (one into a set it has no frame of, or to a variable
    // of another kind) is left to the execution form.
    const Zm::int64_t at =
        TierSlotOfReference(tier, frames, top, slots, registers_[t->reg], t->x.type);
    if (at == kTierNoReference)
        goto handOver;
    base[t->x.slot] = at;
    dirty[t->x.slot] = kTierWritten;
    ZM_ST_COUNT_INSTRUCTION();
    ZM_ST_ON();
}
refLoad:
refLoadPush : {
    const Zm::int64_t at = base[t->x.slot];
    if (at == kTierNoReference)
        goto handOver;
    // The variable referred to has the reference's type.
    registers_[t->reg] = IsTierReal(t->x.type)
                             ? ConvertedValue(DoubleOfSlot(slots[at]), static_cast<char>(t->x.type))
                             : static_cast<double>(slots[at]);
    registerTypes_[t->reg] = static_cast<char>(t->x.type);
    if (t->entry == kTierRefLoadPush)
        PushValue(registers_[0], registerTypes_[0]);
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    ZM_ST_ON();
}
// A read through a reference pushed and one into A0 compared, as the three operations would: the
// value stack as it was, A0 and the flag the comparison's BOOL. A reference that names nothing
// hands over at the first read, which the execution form then runs again.
#define ZM_ST_TIER_REF_READ(at, type)                                                              \
    (IsTierReal(type) ? ConvertedValue(DoubleOfSlot(slots[at]), static_cast<char>(type))           \
                      : static_cast<double>(slots[at]))
#define ZM_ST_TIER_REF_COMPARE_RUN(name, op)                                                       \
    refCompare_##name : {                                                                          \
        const Zm::int64_t at = base[t->x.slot];                                                    \
        const Zm::int64_t bt = base[t->y.slot];                                                    \
        if (at == kTierNoReference || bt == kTierNoReference)                                      \
            goto handOver;                                                                         \
        const bool holds = ZM_ST_TIER_REF_READ(at, t->x.type) op ZM_ST_TIER_REF_READ(bt, t->y.type); \
        ZM_ST_TIER_COMPARED(holds)                                                                 \
    }
    ZM_ST_TIER_COMPARE_POP_ALL(ZM_ST_TIER_REF_COMPARE_RUN)
#undef ZM_ST_TIER_REF_COMPARE_RUN
#undef ZM_ST_TIER_REF_READ
refStore : {
    const Zm::int64_t at = base[t->x.slot];
    if (at == kTierNoReference)
        goto handOver;
    slots[at] = TierConverted(t->x.type, registers_[t->reg], registerTypes_[t->reg], false);
    written[at] |= kTierWrittenThrough;
    ZM_ST_COUNT_INSTRUCTION();
    ZM_ST_ON();
}
drop:
    if (stack_.empty())
        goto handOver;
    stack_.pop_back();
    ZM_ST_COUNT_INSTRUCTION();
    ZM_ST_ON();
dropStep:
    if (stack_.empty())
        goto handOver;
    stack_.pop_back();
    ZM_ST_COUNT_INSTRUCTION();
    t = t->nextOp;
    goto forStepUpOne;
pushRegister:
    PushValue(registers_[t->x.reg], registerTypes_[t->x.reg]);
    ZM_ST_COUNT_INSTRUCTION();
    ZM_ST_ON();
// A call's value stored into a variable of its type: the whole number its return read into A0,
// read again from the callee's slot rather than converted back from A0's double, which is on
// the way of a value carried from call to call (`r := Mix(r, -1, 3)`).
storeReturned:
    base[t->to] = base[t->y.slot];
    dirty[t->to] = 1;
    ZM_ST_COUNT_INSTRUCTION();
    ZM_ST_ON();
call:
    // With no pass left, or calls as deep as they may go, the hand-over pushes the pending
    // arguments as the execution form expects them, and that stops at the call.
    if (ZM_ST_TIER_TOO_DEEP() || NoPassLeft(budgetLeft))
        goto handOver;
callWithRoom : {
    const TierFunction& f = *t->function;
    // The callee's frame starts where the caller's ends, and holds the numbers handed to it.
    Zm::int64_t* const frame = base + t->frameAt;
    if (ZM_ST_RARE(slotsEnd - frame < f.reach))
        goto grow;
    Zm::uint8_t* const changed = dirty + t->frameAt;
    top->call = t;
    top->returnOp = t->returnOp;
    top->callerBase = base;
    top->callerDirty = dirty;
    top->serial = nextSerial_++;
    ++top;
    ZM_ST_COUNT_INSTRUCTION();
    const Zm::int32_t vars = f.vars;
    // A frame whose variables all start as whole numbers hands them all over; only the others
    // must know which were written.
    if (!f.exact)
        for (Zm::int32_t i = 0; i < vars; ++i)
            changed[kTierVarBase + i] = 0;
    const std::size_t count = static_cast<std::size_t>(f.argumentCount);
    const std::size_t given = t->pendingBefore;
    const TierLocal* const locals = f.localData + f.localCount;
    if (given == count && count != 0) {
        // Every argument handed over as a whole number, already in its slot (the common case
        // of calls with variables and integer expressions): the stack stays as it is, and A0
        // holds the first argument, as the body's argument stores leave it.
        for (const TierLocal* local = f.localData; local != locals; ++local)
            frame[local->slot] = local->initial;
        registers_[0] = TierHandedValue(base[t->pendingSlots[0]], t->pendingTypes[0]);
        registerTypes_[0] = static_cast<char>(t->pendingTypes[0]);
        if (!t->argumentsAsHanded) {
            for (std::size_t i = 0; i < given; ++i) {
                const Zm::int32_t place = f.argumentData[i];
                // A real is handed only as its argument takes it.
                if (!IsTierReal(t->pendingTypes[given - 1 - i]))
                    frame[place] = TierArgument(frame[place], f.argumentTypeData[i]);
                changed[place] = 1;
            }
        }
        ZM_ST_COUNT_INSTRUCTIONS(2 * count);
        base = frame;
        dirty = changed;
        t = t->calleeEntryOp;
        ZM_ST_NEXT();
    }
    const std::size_t stacked = stack_.size();
    if (count == 0 || stacked + given < count) {
        // The body's own argument stores take what there is.
        for (std::size_t i = 0; i < given; ++i)
            PushValue(TierHandedValue(base[t->pendingSlots[i]], t->pendingTypes[i]),
                      static_cast<char>(t->pendingTypes[i]));
        if (given > 0) {
            registers_[0] = stack_.back().value;
            registerTypes_[0] = stack_.back().type;
        }
        for (Zm::int32_t i = 0; i < vars; ++i)
            frame[kTierVarBase + i] = f.initialData[i];
        for (const TierLocal* local = f.localData + f.firstConstant; local != locals; ++local)
            frame[local->slot] = local->initial;
        t = f.bodyOp;
    } else {
        // The arguments fill their slots, the others start as declared.
        for (const TierLocal* local = f.localData; local != locals; ++local)
            frame[local->slot] = local->initial;
        // The body's argument stores: the values from the top down, A0 left with the last.
        const ZM_StackValue* stackTop = stack_.data() + stacked;
        for (std::size_t i = 0; i < given; ++i) {
            const Zm::int32_t place = f.argumentData[i];
            if (!IsTierReal(t->pendingTypes[given - 1 - i]))
                frame[place] = TierArgument(frame[place], f.argumentTypeData[i]);
            changed[place] = 1;
        }
        for (std::size_t i = given; i < count; ++i) {
            const ZM_StackValue& value = *--stackTop;
            const Zm::int32_t place = f.argumentData[i];
            const Zm::uint8_t type = f.argumentTypeData[i];
            const double converted = ConvertedValue(value.value, static_cast<char>(type));
            frame[place] =
                IsTierReal(type) ? SlotOfDouble(converted) : static_cast<Zm::int64_t>(converted);
            changed[place] = 1;
        }
        registers_[0] = stackTop->value;
        registerTypes_[0] = stackTop->type;
        stack_.resize(stacked + given - count);
        ZM_ST_COUNT_INSTRUCTIONS(2 * count);
        t = t->calleeEntryOp;
    }
    base = frame;
    dirty = changed;
    ZM_ST_NEXT();
}
grow : {
    // More room for the frames and their slots: the caller's base and those of the frames kept
    // move with the slots.
    const auto baseAt = static_cast<std::size_t>(base - slots);
    const auto depth = static_cast<std::size_t>(top - frames);
    std::vector<std::size_t> callers(depth);
    for (std::size_t d = 0; d < depth; ++d)
        callers[d] = static_cast<std::size_t>(frames[d].callerBase - slots);
    const std::size_t needed = baseAt + static_cast<std::size_t>(t->frameAt + t->function->reach);
    tier.slots.resize(std::max(tier.slots.size(), 2 * needed));
    tier.dirty.resize(tier.slots.size());
    tier.frames.resize(std::max(tier.frames.size(), TierFramesFor(tier.slots.size())));
    slots = tier.slots.data();
    written = tier.dirty.data();
    frames = tier.frames.data();
    for (std::size_t d = 0; d < depth; ++d) {
        frames[d].callerBase = slots + callers[d];
        frames[d].callerDirty = written + callers[d];
    }
    top = frames + depth;
    slotsEnd = slots + tier.slots.size();
    base = slots + baseAt;
    dirty = written + baseAt;
    switch (t->entry) {
    case kTierCallHanded:
    case kTierInlineCall:
        goto callHandedRoom;
    case kTierCallHandedQuiet:
    case kTierInlineCallQuiet:
        goto callHandedQuietRoom;
    case kTierCallStacked:
        goto callStackedRoom;
    case kTierCallStackedQuiet:
        goto callStackedQuietRoom;
    case kTierCallReferences:
    case kTierInlineCallReferences:
        goto callReferencesRoom;
    case kTierCallReferencesQuiet:
    case kTierInlineCallReferencesQuiet:
        goto callReferencesQuietRoom;
    default:
        goto callWithRoom;
    }
}
// The calls of the common shapes (LayTierCalls): the frame set up from the call's own fields,
// the arguments handed over already in their slots or taken off the value stack as DINTs, A0
// left with the first argument (as the body's argument stores leave it) unless the function's
// first operation writes it anyway.
#define ZM_ST_TIER_CALL_FRAME(frame)                                                               \
    top->call = t;                                                                                 \
    top->returnOp = t->returnOp;                                                                   \
    top->callerBase = base;                                                                        \
    top->callerDirty = dirty;                                                                      \
    top->serial = nextSerial_++;                                                                   \
    ++top;                                                                                         \
    for (const TierLocal* local = t->locals; local != t->localsEnd; ++local)                       \
        frame[local->slot] = local->initial;                                                       \
    ZM_ST_COUNT_INSTRUCTION();                                                                     \
    ZM_ST_COUNT_INSTRUCTIONS(2 * t->argumentCount);
#define ZM_ST_TIER_CALL_INTO(frame)                                                                \
    dirty += t->frameAt;                                                                           \
    base = frame;                                                                                  \
    t = t->calleeEntryOp;                                                                          \
    ZM_ST_NEXT();
#define ZM_ST_TIER_CALL_HANDED(name, quiet)                                                        \
    name:                                                                                          \
    if (ZM_ST_TIER_TOO_DEEP() || NoPassLeft(budgetLeft))                                           \
        goto handOver;                                                                             \
    name##Room:                                                                                    \
    {                                                                                              \
        Zm::int64_t* const frame = base + t->frameAt;                                              \
        if (ZM_ST_RARE(slotsEnd - frame < t->reach))                                               \
            goto grow;                                                                             \
        ZM_ST_TIER_CALL_FRAME(frame)                                                               \
        if constexpr (!(quiet)) {                                                                  \
            registers_[0] = TierHandedValue(base[t->pendingSlots[0]], t->pendingTypes[0]);         \
            registerTypes_[0] = static_cast<char>(t->pendingTypes[0]);                             \
        }                                                                                          \
        ZM_ST_TIER_CALL_INTO(frame)                                                                \
    }
#define ZM_ST_TIER_CALL_STACKED(name, quiet)                                                       \
    name:                                                                                          \
    if (ZM_ST_TIER_TOO_DEEP() || NoPassLeft(budgetLeft))                                           \
        goto handOver;                                                                             \
    name##Room:                                                                                    \
    {                                                                                              \
        const auto count = static_cast<std::size_t>(t->argumentCount);                             \
        const std::size_t stacked = stack_.size();                                                 \
        if (ZM_ST_RARE(stacked < count))                                                           \
            goto callWithRoom;                                                                     \
        Zm::int64_t* const frame = base + t->frameAt;                                              \
        if (ZM_ST_RARE(slotsEnd - frame < t->reach))                                               \
            goto grow;                                                                             \
        ZM_ST_TIER_CALL_FRAME(frame)                                                               \
        /* The body's argument stores: the values from the top down, converted into DINT. */       \
        const ZM_StackValue* stackTop = stack_.data() + stacked;                                   \
        for (std::size_t i = 0; i < count; ++i)                                                    \
            frame[t->argumentSlots[i]] =                                                           \
                static_cast<Zm::int32_t>(TruncateTo64((--stackTop)->value));                       \
        if constexpr (!(quiet)) {                                                                  \
            registers_[0] = stackTop->value;                                                       \
            registerTypes_[0] = stackTop->type;                                                    \
        }                                                                                          \
        stack_.resize(stacked - count);                                                            \
        ZM_ST_TIER_CALL_INTO(frame)                                                                \
    }
// A call of references handed over (FuseTierReferenceCalls): their places already in the
// callee's slots, A0 left with the first argument's reference as the bindings leave it.
#define ZM_ST_TIER_CALL_REFERENCES(name, quiet)                                                    \
    name:                                                                                          \
    if (ZM_ST_TIER_TOO_DEEP() || NoPassLeft(budgetLeft))                                           \
        goto handOver;                                                                             \
    name##Room:                                                                                    \
    {                                                                                              \
        Zm::int64_t* const frame = base + t->frameAt;                                              \
        if (ZM_ST_RARE(slotsEnd - frame < t->reach))                                               \
            goto grow;                                                                             \
        if constexpr (!(quiet)) {                                                                  \
            registers_[0] = TierReferenceOf(tier, frames, top, slots, base[t->pendingSlots[0]]);   \
            registerTypes_[0] = static_cast<char>(t->pendingTypes[0]);                             \
        }                                                                                          \
        ZM_ST_TIER_CALL_FRAME(frame)                                                               \
        ZM_ST_TIER_CALL_INTO(frame)                                                                \
    }
    ZM_ST_TIER_CALL_HANDED(callHanded, false)
    ZM_ST_TIER_CALL_HANDED(callHandedQuiet, true)
    ZM_ST_TIER_CALL_STACKED(callStacked, false)
    ZM_ST_TIER_CALL_STACKED(callStackedQuiet, true)
    ZM_ST_TIER_CALL_REFERENCES(callReferences, false)
    ZM_ST_TIER_CALL_REFERENCES(callReferencesQuiet, true)
#undef ZM_ST_TIER_CALL_REFERENCES
#undef ZM_ST_TIER_CALL_STACKED
#undef ZM_ST_TIER_CALL_HANDED
#undef ZM_ST_TIER_CALL_INTO
#undef ZM_ST_TIER_CALL_FRAME
#undef ZM_ST_TIER_TOO_DEEP
// clang-format on
