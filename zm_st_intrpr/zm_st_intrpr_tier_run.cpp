// Running the register tier: each handler has the effects of the execution form's operation of
// the same index, on slots instead of variable records; anything else hands the run over.

#include "zm_st_intrpr/zm_st_intrpr_tier.h"
#include "zm_st_intrpr/zm_st_intrpr_tier_mixed.h"
#include "zm_st_intrpr/zm_st_intrpr_tier_reals_chain.h"
#include "zm_st_intrpr/zm_st_intrpr_tier_reals_typed.h"
#include "zm_st_intrpr/zm_st_intrpr_tier_run_values.h"

#include <algorithm>
#include <cstring>

namespace zm_st_interpretator {

using namespace code;

namespace {

// A source's value as the execution form's Fetch reads it; false when it must decide.
ZM_ST_INLINE bool TierFetch(const TierSource& source, const Zm::int64_t* base,
                            const double* registers, const char* types, const ZM_ValueStack& stack,
                            TypedValue& value)
{
    switch (source.kind) {
    case kSrcSlot:
        value.type = static_cast<char>(source.type);
        value.value = IsTierReal(source.type)
                          ? ConvertedValue(DoubleOfSlot(base[source.slot]), value.type)
                          : static_cast<double>(base[source.slot]);
        return true;
    case kSrcNumber:
        value = source.number;
        return true;
    case kSrcRegister:
        value = {registers[source.reg], types[source.reg]};
        return true;
    case kSrcPop:
        if (stack.empty())
            return false;
        value = {stack.back().value, stack.back().type};
        return true;
    default:
        return false;
    }
}

} // namespace

#include "zm_st_intrpr/zm_st_intrpr_tier_run_forms.h"
#include "zm_st_intrpr/zm_st_intrpr_tier_run_returns.h"

// The entries of a CASE's jump table that have a way of their own.
#define ZM_ST_CASE_WAYS(F)                                                                         \
    F(0) F(1) F(2) F(3) F(4) F(5) F(6) F(7) F(8) F(9) F(10) F(11) F(12) F(13) F(14) F(15)

Zm::uint32_t CZM_STInterpretator_Code::RunTier(Zm::int32_t& k)
{
    Tier& tier = *tier_;
    // Only a run from the main body's start, with no calls left from before.
    if (k != tier.entry || top_ || depth_ != 0 || !callStack_.empty() || activeCalls_ != 0)
        return kStepOn;
#define ZM_ST_TIER_LABEL(code, xSlot, ySlot)                                                       \
    &&integer_##code##_##xSlot##_##ySlot##_temp, &&integer_##code##_##xSlot##_##ySlot##_store,     \
        &&integer_##code##_##xSlot##_##ySlot##_branch,                                             \
        &&integer_##code##_##xSlot##_##ySlot##_push, &&integer_##code##_##xSlot##_##ySlot##_any,   \
        &&integer_##code##_##xSlot##_##ySlot##_call,                                               \
        &&integer_##code##_##xSlot##_##ySlot##_rotate,                                             \
        &&integer_##code##_##xSlot##_##ySlot##_case,
#define ZM_ST_TIER_REAL_LABEL(name, compute)                                                       \
    &&real_##name##_temp, &&real_##name##_store, &&real_##name##_branch, &&real_##name##_any,
#define ZM_ST_TIER_FUSED_LABEL(first, second, ySlot)                                               \
    &&fused_##first##_##second##_##ySlot##_temp, &&fused_##first##_##second##_##ySlot##_store,
#define ZM_ST_TIER_UNSIGNED_NAME(first, firstLiteral, second, secondLiteral, chained, end)         \
    unsigned_##first##_##firstLiteral##_##second##_##secondLiteral##_##chained##_##end
#define ZM_ST_TIER_UNSIGNED_LABEL(...)                                                             \
    &&ZM_ST_TIER_UNSIGNED_NAME(__VA_ARGS__, temp), &&ZM_ST_TIER_UNSIGNED_NAME(__VA_ARGS__, store), \
        &&ZM_ST_TIER_UNSIGNED_NAME(__VA_ARGS__, quiet),
#define ZM_ST_TIER_REAL_A0_LABEL(name, op, kind) &&realA0_##name##_slot, &&realA0_##name##_literal,
#define ZM_ST_TIER_REF_REAL_LABEL(name, op, kind)                                                  \
    &&refReal_##name##_slot, &&refReal_##name##_literal,
#define ZM_ST_TIER_SLOT_REAL_LABEL(name, op, kind)                                                 \
    &&slotReal_##name##_slot, &&slotReal_##name##_literal,
#define ZM_ST_TIER_COMPARE_POP_LABEL(name, op) &&comparePop_##name,
#define ZM_ST_TIER_COMPARE_SLOT_LABEL(name, op) &&compareSlot_##name,
#define ZM_ST_TIER_TESTED_LABEL(code) &&tested_##code,
#define ZM_ST_TIER_CHOICE_LABEL(first, second, ySlot) &&choice_##first##_##second##_##ySlot,
#define ZM_ST_TIER_SLOTS_PAIR_LABEL(first, second, ySlot)                                          \
    &&slotsPair_##first##_##second##_##ySlot##_temp,                                               \
        &&slotsPair_##first##_##second##_##ySlot##_store,
#define ZM_ST_TIER_WHOLE_LABEL(code) &&wholeRef_##code, &&wholeA0_##code,
#define ZM_ST_TIER_WHOLE_STORE_LABEL(code) &&wholeStore_##code,
#define ZM_ST_TIER_CARRIED_LABEL(first, second, ySlot) &&carried_##first##_##second##_##ySlot,
#define ZM_ST_TIER_CHAINED_X_LABEL(first, second, ySlot)                                           \
    &&chainedX_##first##_##second##_##ySlot##_temp, &&chainedX_##first##_##second##_##ySlot##_store,
#define ZM_ST_TIER_CHAINED_Y_LABEL(first, second, ySlot)                                           \
    &&chainedY_##first##_##second##_##ySlot##_temp, &&chainedY_##first##_##second##_##ySlot##_store,
#define ZM_ST_TIER_CARRIED_Y_LABEL(first, second, ySlot) &&carriedY_##first##_##second##_##ySlot,
#define ZM_ST_TIER_LOGIC_LABEL(name, op)                                                           \
    &&logic_##name##_on, &&logic_##name##_store, &&logic_##name##_branch,
#define ZM_ST_TIER_COMPARE_TEST_LABEL(name, op)                                                    \
    &&compareTest_##name##_pop, &&compareTest_##name##_slot, &&compareTest_##name##_register,
#define ZM_ST_TIER_REAL_PAIR_LABEL(first, compute, chain, second)                                  \
    &&realPair_##first##_##chain##_temp, &&realPair_##first##_##chain##_store,
#define ZM_ST_TIER_INTEGER_QUIET_LABEL(code, xSlot, ySlot)                                         \
    &&integer_##code##_##xSlot##_##ySlot##_quiet,
#define ZM_ST_TIER_CHAINED_X_QUIET_LABEL(first, second, ySlot)                                     \
    &&chainedX_##first##_##second##_##ySlot##_quiet,
    // clang-format off
    static const void* const kHandlers[] = {
        &&handOver, &&label, &&handOver, &&ret, &&call, &&jump, &&tst, &&move, &&moveReturn,
        &&operation, &&load, &&binary, &&forCheck, &&forStepInteger, &&forStepUp, &&loadSlot,
        &&pushRegister, &&returnSlot, &&binaryPop, &&copySlot, &&loadSlotCall, &&binaryPopAdd,
        &&edge, &&exec, &&caseTable, &&drop, &&copyReturn, &&storeReturn, &&forStepUpOne,
        &&loadRealCall, &&loadLiteralCall,
        &&callHanded, &&callHandedQuiet, &&callStacked, &&callStackedQuiet, &&forStepUpOneKept,
        &&forStepUpOneKeptQuiet, &&address, &&addressOn, &&bind, &&refLoad, &&refStore,
        &&bindPop, &&addressPush, &&addressOnPush, &&refLoadPush, &&addressHand, &&addressOnHand,
        &&callReferences, &&callReferencesQuiet, &&loadReal, &&copyReal, &&moveReal,
        &&storeReal, &&returnReal, &&copyReturnReal, &&popReal, &&operationReal, &&pushRealCall,
        &&moveSlot, &&storeSlot, &&storeLiteral, &&caseSlot, &&dropStep, &&unary, &&copyFloat, &&copyFloatQuiet, &&wholeSlot_add,
        &&wholeSlot_sub, &&wholeSlot_mul, &&wholeSlot_div, &&wholeSlot_mod,
        ZM_ST_TIER_COMPARE_POP_ALL(ZM_ST_TIER_COMPARE_POP_LABEL)
        ZM_ST_TIER_REAL_A0_ALL(ZM_ST_TIER_REAL_A0_LABEL)
        ZM_ST_TIER_REAL_A0_ALL(ZM_ST_TIER_REF_REAL_LABEL)
        ZM_ST_TIER_REAL_A0_ALL(ZM_ST_TIER_SLOT_REAL_LABEL)
        ZM_ST_TIER_WHOLE_ALL(ZM_ST_TIER_WHOLE_LABEL)
        ZM_ST_TIER_WHOLE_ALL(ZM_ST_TIER_WHOLE_STORE_LABEL)
        ZM_ST_TIER_INTEGER_ALL(ZM_ST_TIER_LABEL)
        ZM_ST_TIER_REAL_ALL(ZM_ST_TIER_REAL_LABEL) ZM_ST_TIER_FUSED_ALL(ZM_ST_TIER_FUSED_LABEL)
        ZM_ST_TIER_UNSIGNED_ALL(ZM_ST_TIER_UNSIGNED_LABEL)
        ZM_ST_TIER_REAL_PAIR_ALL(ZM_ST_TIER_REAL_PAIR_LABEL)
        ZM_ST_TIER_FUSED_ALL(ZM_ST_TIER_CARRIED_LABEL)
        ZM_ST_TIER_FUSED_ALL(ZM_ST_TIER_CHAINED_X_LABEL)
        ZM_ST_TIER_FUSED_SLOTS(ZM_ST_TIER_CHAINED_Y_LABEL)
        ZM_ST_TIER_FUSED_SLOTS(ZM_ST_TIER_CARRIED_Y_LABEL)
        ZM_ST_TIER_REAL_WHOLE_ALL(ZM_ST_TIER_REAL_WHOLE_LABEL)
        // BOOL logic (zm_st_intrpr_tier_run_bools.h)
        &&boolTest, &&boolTestBranch, &&boolTestLoad, &&notTest, &&boolNotTest,
        ZM_ST_TIER_LOGIC_ALL(ZM_ST_TIER_LOGIC_LABEL)
        ZM_ST_TIER_COMPARE_POP_ALL(ZM_ST_TIER_COMPARE_TEST_LABEL)
        ZM_ST_TIER_LOGIC_ALL(ZM_ST_TIER_VAR_LOGIC_LABELS)
        // Real steps typed at load (zm_st_intrpr_tier_run_reals_typed.h)
        ZM_ST_TIER_REAL_TYPED_LABELS
        // Whole numbers compared (zm_st_intrpr_tier_run_ints.h)
        ZM_ST_TIER_WHOLE_COMPARE_ALL(ZM_ST_TIER_WHOLE_COMPARE_LABELS)
        ZM_ST_TIER_WHOLE_COMPARE_ALL(ZM_ST_TIER_WHOLE_LOGIC_LABELS)
        // Real chains (zm_st_intrpr_tier_run_reals_chain.h)
        ZM_ST_TIER_REAL_CHAIN_LABELS
        // The general operations typed (zm_st_intrpr_tier_run_general.h)
        &&literalMove, &&literalLoad, &&literalPush, &&popMove, &&popWhole,
        ZM_ST_TIER_COMPARE_POP_ALL(ZM_ST_TIER_COMPARE_SLOT_LABEL)
        // Integer steps with their comparison and jump (zm_st_intrpr_tier_run_ints.h)
        ZM_ST_TIER_TESTED_ALL(ZM_ST_TIER_TESTED_LABEL)
        ZM_ST_TIER_FUSED_ALL(ZM_ST_TIER_CHOICE_LABEL)
        ZM_ST_TIER_SLOTS_PAIRS_ALL(ZM_ST_TIER_SLOTS_PAIR_LABEL) &&storeReturned,
        ZM_ST_TIER_COMPARE_POP_ALL(ZM_ST_TIER_REF_COMPARE_LABEL)
        // Leaf calls laid into their callers (zm_st_intrpr_tier_run_inline.h)
        &&inlineCall, &&inlineCallQuiet, &&inlineCallReferences, &&inlineCallReferencesQuiet,
        &&inlineRet, &&inlineReturnSlot, &&inlineCopyReturn, &&inlineStoreReturn,
        &&inlineReturnReal, &&inlineCopyReturnReal,
        // Stores that leave A0 as it was (zm_st_intrpr_tier_run_quiet.h)
        ZM_ST_TIER_INTEGER_ALL(ZM_ST_TIER_INTEGER_QUIET_LABEL)
        ZM_ST_TIER_FUSED_ALL(ZM_ST_TIER_CHAINED_X_QUIET_LABEL)
        // CASEs of sums (zm_st_intrpr_tier_run_cases.h)
        &&caseSum,
        // Swaps through references (zm_st_intrpr_tier_run_swaps.h)
        &&refSwap,
        // BOOL variables handed to calls (zm_st_intrpr_tier_run_hands.h)
        &&boolTestHand,
        // Loops made into machine code (zm_st_intrpr_native.h)
        &&native};
    // clang-format on
#define ZM_ST_CASE_WAY_LABEL(n) &&caseWay##n,
    static const void* const kCaseWayLabels[] = {ZM_ST_CASE_WAYS(ZM_ST_CASE_WAY_LABEL)};
#undef ZM_ST_CASE_WAY_LABEL
    constexpr Zm::int32_t kCaseWays = sizeof(kCaseWayLabels) / sizeof(kCaseWayLabels[0]);
    const TierCaseEntry* caseEntry = nullptr;
    // A whole selector's distance from a CASE table's low end (an integer step's case end).
    Zm::int64_t caseAbove = 0;
#undef ZM_ST_TIER_CHAINED_X_QUIET_LABEL
#undef ZM_ST_TIER_INTEGER_QUIET_LABEL
#undef ZM_ST_TIER_CARRIED_Y_LABEL
#undef ZM_ST_TIER_CHAINED_Y_LABEL
#undef ZM_ST_TIER_CHAINED_X_LABEL
#undef ZM_ST_TIER_CARRIED_LABEL
#undef ZM_ST_TIER_WHOLE_LABEL
#undef ZM_ST_TIER_REAL_A0_LABEL
#undef ZM_ST_TIER_REF_REAL_LABEL
#undef ZM_ST_TIER_SLOT_REAL_LABEL
#undef ZM_ST_TIER_COMPARE_POP_LABEL
#undef ZM_ST_TIER_COMPARE_SLOT_LABEL
#undef ZM_ST_TIER_TESTED_LABEL
#undef ZM_ST_TIER_CHOICE_LABEL
#undef ZM_ST_TIER_SLOTS_PAIR_LABEL
#undef ZM_ST_TIER_WHOLE_STORE_LABEL
#undef ZM_ST_TIER_REAL_PAIR_LABEL
#undef ZM_ST_TIER_LOGIC_LABEL
#undef ZM_ST_TIER_COMPARE_TEST_LABEL
#undef ZM_ST_TIER_UNSIGNED_LABEL
#undef ZM_ST_TIER_FUSED_LABEL
#undef ZM_ST_TIER_REAL_LABEL
#undef ZM_ST_TIER_LABEL
    static_assert(sizeof(kHandlers) / sizeof(kHandlers[0]) == kTierHandlerCount,
                  "a handler for each tier operation");
    // Each operation jumps to its handler's address itself.
    if (!tier.linked) {
        for (TierOp& op : tier.ops)
            op.label = kHandlers[op.entry];
        if (tier.native)
            for (const TierNativeRegion& region : tier.native->regions)
                tier.ops[static_cast<std::size_t>(region.head - tier.ops.data())].label =
                    kHandlers[kTierNative];
        tier.linked = true;
    }
    for (std::size_t i = 0; i < tier.globals.size(); ++i)
        tier.slots[kTierVarBase + i] = SlotOf(*tier.globals[i]);
    std::copy(tier.mainConstants.begin(), tier.mainConstants.end(),
              tier.slots.begin() + kTierVarBase + static_cast<std::ptrdiff_t>(tier.globals.size()));
    std::memset(tier.dirty.data(), 0, static_cast<std::size_t>(tier.mainSize));
    tier.globalSerial = globals_.serial();
    tier.depth = 0;
    tier.offset = 0;
    // The frame in use and the calls, kept here and given back to the tier at a hand-over: the
    // calls being run are frames up to top.
    Zm::int64_t* slots = tier.slots.data();
    Zm::uint8_t* written = tier.dirty.data();
    TierFrame* frames = tier.frames.data();
    TierFrame* top = frames;
    const Zm::int64_t* slotsEnd = slots + tier.slots.size();
    Zm::int64_t* base = slots;
    Zm::uint8_t* dirty = written;
    const TierOp* t = tier.entryOp;
    // The value and type an integer expression ends with.
    Zm::int64_t value = 0;
    char type = 0;
    // The value a real expression ends with.
    double realValue = 0.0;
    // The value of the last fused pair into its temporary.
    Zm::int64_t carried = 0;
    // The whole number an operator of a whole number and a literal left in A0, which the one
    // behind it takes as it is: through A0's double it would wait for two conversions.
    Zm::int64_t wholeA0 = 0;
    // The run's budget, given back at the hand-over. An operation that would take a pass with
    // none left hands over where the execution form takes up the same instruction.
    Zm::uint32_t budgetLeft = budgetLeft_;
    // The call whose copy of its leaf's body runs, without a frame record (InlineTierLeafCalls).
    const TierOp* inlined = nullptr;
    // What the loops' machine code is handed: the places that hold for the whole run set once.
    TierNativeState nativeState;
    nativeState.registers = registers_;
    nativeState.types = registerTypes_;
    nativeState.flag = &flag_;
    nativeState.serial = &nextSerial_;
    nativeState.cursor = &cursor_;
#define ZM_ST_TAKE_PASS()                                                                          \
    do {                                                                                           \
        if (NoPassLeft(budgetLeft))                                                                \
            goto handOver;                                                                         \
    } while (false)
#define ZM_ST_NEXT()                                                                               \
    do {                                                                                           \
        goto * t->label;                                                                           \
    } while (false)
// On to the operation behind, which is the next place or a label there that leads to it
// (LayTierInOrder): the handler behind finds its operation without waiting for the load of a
// pointer to it, the slowest link of a run of dispatches.
#define ZM_ST_ON()                                                                                 \
    do {                                                                                           \
        ++t;                                                                                       \
        goto * t->label;                                                                           \
    } while (false)
// A conditional jump's two ways each with a dispatch of its own, so that the next handler is
// predicted for each way and known as soon as the condition is.
#define ZM_ST_BRANCH(taken)                                                                        \
    do {                                                                                           \
        if (taken) {                                                                               \
            ZM_ST_TO_TARGET();                                                                     \
            goto * t->label;                                                                       \
        }                                                                                          \
        ZM_ST_ON();                                                                                \
    } while (false)
// The jump to t's target, or to the way on of a rotation: one going back takes a pass, and
// with none left the run is handed over at the loop's edge, the jump's effects all done.
#define ZM_ST_GO_BACK_OR(way)                                                                      \
    do {                                                                                           \
        if (t->back && NoPassLeft(budgetLeft)) {                                                   \
            t = t->edgeOp;                                                                         \
            goto handOver;                                                                         \
        }                                                                                          \
        t = t->way;                                                                                \
    } while (false)
#define ZM_ST_TO_TARGET()                                                                          \
    do {                                                                                           \
        ZM_ST_COUNT_INSTRUCTIONS(t->targetJumps);                                                  \
        ZM_ST_GO_BACK_OR(targetOp);                                                                \
    } while (false)
// On to the operation behind the last number handed to a call, which is mostly the call itself:
// into the handlers of the common calls straight, the operation taken as ZM_ST_ON takes it.
#define ZM_ST_INTO_CALL_HERE()                                                                     \
    if (t->entry == kTierCallHandedQuiet)                                                          \
        goto callHandedQuiet;                                                                      \
    if (t->entry == kTierCallHanded)                                                               \
        goto callHanded;                                                                           \
    goto * t->label;
#define ZM_ST_INTO_CALL()                                                                          \
    do {                                                                                           \
        ++t;                                                                                       \
        ZM_ST_INTO_CALL_HERE()                                                                     \
    } while (false)
#define ZM_ST_FETCH(source, value)                                                                 \
    TierFetch(source, base, registers_, registerTypes_, stack_, value)
// An operator's value into A0 and its store: as it is when the operator's own type gave it.
#define ZM_ST_BINARY_END(result, code)                                                             \
    do {                                                                                           \
        registers_[0] = result.value;                                                              \
        registerTypes_[0] = result.type;                                                           \
        if (t->to >= 0) {                                                                          \
            base[t->to] = TierConverted(t->toType, result.value, result.type,                      \
                                        code >= kOpAdd && code <= kOpLe);                          \
            dirty[t->to] = 1;                                                                      \
        }                                                                                          \
        ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                        \
    } while (false)
    goto * t->label;

label:
    // An operation of the execution form's labels, or one of the tier's own that leads to where
    // the way on of the operation before it goes (LayTierInOrder).
    t = t->nextOp;
    ZM_ST_NEXT();
ret:
    // The main body's own RET ends the run in the execution form.
    if (top == frames)
        goto handOver;
    ZM_ST_COUNT_INSTRUCTION();
    goto back;
jump:
    ZM_ST_COUNT_INSTRUCTION();
    ZM_ST_BRANCH(t->branch == kBranchAlways || (t->branch == kBranchIfFalse) != flag_);
tst:
    ZM_ST_COUNT_INSTRUCTION();
    flag_ = registers_[t->reg] != 0.0;
    ZM_ST_ON();
moveReturn:
move : {
    TypedValue moved{0.0, 0};
    if (!ZM_ST_FETCH(t->x, moved))
        goto handOver;
    if (t->x.kind == kSrcPop)
        stack_.pop_back();
    if (t->to >= 0) {
        base[t->to] = TierConverted(t->toType, moved.value, moved.type, t->x.kind == kSrcSlot);
        dirty[t->to] = 1;
    } else if (t->destination == kDstPush) {
        PushValue(moved.value, moved.type);
    } else if (t->reg < 3) {
        registers_[t->reg] = moved.value;
        registerTypes_[t->reg] = moved.type;
    }
    ZM_ST_COUNT_INSTRUCTION();
    // A function's value and its return; the main body's RET is its own operation.
    if (t->entry != kTierMoveReturn || top == frames) {
        ZM_ST_ON();
    }
    ZM_ST_COUNT_INSTRUCTION();
    goto back;
}
returnSlot:
    registers_[t->reg] = static_cast<double>(base[t->x.slot]);
    registerTypes_[t->reg] = static_cast<char>(t->x.type);
    ZM_ST_COUNT_INSTRUCTION();
    if (top == frames) {
        ZM_ST_ON();
    }
    ZM_ST_COUNT_INSTRUCTION();
back : {
    const TierFrame& frame = *--top;
    const TierOp& callOp = *frame.call;
    cursor_ = callOp.after;
    t = frame.returnOp;
    base = frame.callerBase;
    dirty = frame.callerDirty;
    if (callOp.pushReturn) {
        PushValue(registers_[0], registerTypes_[0]);
        ZM_ST_COUNT_INSTRUCTION();
    }
    ZM_ST_NEXT();
}
// The handlers by family, each file included where its labels stand in the run's function.
#include "zm_st_intrpr/zm_st_intrpr_tier_run_calls.h"
#include "zm_st_intrpr/zm_st_intrpr_tier_run_inline.h"
#include "zm_st_intrpr/zm_st_intrpr_tier_run_typed.h"
operation : {
    TypedValue a{0.0, 0};
    if (!ZM_ST_FETCH(t->x, a))
        goto handOver;
    const TypedValue b{registers_[t->reg], registerTypes_[t->reg]};
    TypedValue result{0.0, 0};
    if (operators::Binary(t->code, a, b, result) != kOk)
        goto handOver;
    if (t->x.kind == kSrcPop)
        stack_.pop_back();
    registers_[t->reg] = result.value;
    registerTypes_[t->reg] = result.type;
    ZM_ST_COUNT_INSTRUCTION();
    ZM_ST_ON();
}
copySlot:
    // A variable into another of its type, through A0, then on or a jump.
    registers_[0] = static_cast<double>(base[t->x.slot]);
    registerTypes_[0] = static_cast<char>(t->x.type);
    base[t->to] = base[t->x.slot];
    dirty[t->to] = 1;
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    ZM_ST_BRANCH(t->branch == kBranchAlways);
// The value of a function stored into the variable its return then reads into A0 (a jump
// between them or not): the return's effects made here, then the return itself.
copyReturn:
    ZM_ST_TIER_COPY_RETURN(static_cast<double>, t->x.type, back)
storeReturn:
    ZM_ST_TIER_STORE_RETURN(back)
loadSlotCall:
    // A variable pushed as an argument of the call ahead, into its slot of the callee's frame;
    // A0 is left to the call (or to a hand-over before it).
    base[t->argumentTo] = base[t->x.slot];
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    ZM_ST_INTO_CALL();
// A real pushed as an argument of the call ahead, as its slot takes it.
loadRealCall:
    base[t->argumentTo] = t->x.type == kTypLReal
                              ? base[t->x.slot]
                              : SlotOfDouble(ConvertedValue(DoubleOfSlot(base[t->x.slot]),
                                                            static_cast<char>(kTypReal)));
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    ZM_ST_INTO_CALL();
pushRealCall:
    base[t->argumentTo] = SlotOfDouble(registers_[0]);
    ZM_ST_COUNT_INSTRUCTION();
    ZM_ST_INTO_CALL();
loadLiteralCall:
    base[t->argumentTo] = t->x.integer;
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    ZM_ST_INTO_CALL();
loadSlot:
    registers_[0] = static_cast<double>(base[t->x.slot]);
    registerTypes_[0] = static_cast<char>(t->x.type);
    if (t->push)
        PushValue(registers_[0], registerTypes_[0]);
    if (t->to >= 0) {
        base[t->to] = t->toType == t->x.type
                          ? base[t->x.slot]
                          : TierConverted(t->toType, registers_[0], registerTypes_[0], true);
        dirty[t->to] = 1;
    }
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    goto follow;
binaryPopAdd:
    // The stack's top and a register added, subtracted or multiplied as operators::Arithmetic
    // does: on the doubles into an LREAL where either is a real, on 32 bits where the operation
    // is signed; otherwise as binaryPop.
    if (stack_.empty())
        goto handOver;
    {
        const ZM_StackValue& top = stack_.back();
        const char bType = registerTypes_[t->y.reg];
        if (operators::IsReal(top.type) || operators::IsReal(bType))
            goto binaryPopReal;
        if (operators::IsUnsignedOperation(top.type, bType))
            goto binaryPop;
        const auto ux = static_cast<Zm::uint32_t>(operators::Int32Of(top.value));
        const auto uy = static_cast<Zm::uint32_t>(operators::Int32Of(registers_[t->y.reg]));
        const Zm::uint8_t code = t->code;
        const Zm::uint32_t sum = code == kOpAdd ? ux + uy : code == kOpSub ? ux - uy : ux * uy;
        stack_.pop_back();
        const TypedValue result{static_cast<double>(operators::Wrap32(sum)),
                                static_cast<char>(kTypDInt)};
        ZM_ST_BINARY_END(result, code);
    }
    goto follow;
binaryPop:
    if (stack_.empty())
        goto handOver;
    {
        const TypedValue a{stack_.back().value, stack_.back().type};
        const TypedValue b{registers_[t->y.reg], registerTypes_[t->y.reg]};
        TypedValue result{0.0, 0};
        const Zm::uint8_t code = t->code;
        if (TierOperate(code, a, b, result) != kOk)
            goto handOver;
        stack_.pop_back();
        ZM_ST_BINARY_END(result, code);
    }
    goto follow;
load : {
    TypedValue loaded{0.0, 0};
    if (!ZM_ST_FETCH(t->x, loaded))
        goto handOver;
    if (t->x.kind == kSrcPop)
        stack_.pop_back();
    registers_[0] = loaded.value;
    registerTypes_[0] = loaded.type;
    if (t->push)
        PushValue(loaded.value, loaded.type);
    if (t->to >= 0) {
        base[t->to] = TierConverted(t->toType, loaded.value, loaded.type, t->x.kind == kSrcSlot);
        dirty[t->to] = 1;
    }
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    goto follow;
}
binary : {
    TypedValue a{0.0, 0};
    TypedValue b{0.0, 0};
    if (!ZM_ST_FETCH(t->x, a) || !ZM_ST_FETCH(t->y, b))
        goto handOver;
    TypedValue result{0.0, 0};
    const Zm::uint8_t code = t->code;
    if (TierOperate(code, a, b, result) != kOk)
        goto handOver;
    if (t->x.kind == kSrcPop)
        stack_.pop_back();
    ZM_ST_BINARY_END(result, code);
    goto follow;
}
follow:
    // The operation after a fused one: its tail's jump, or the one behind it.
    if (t->branch == kNoBranch) {
        t = t->nextOp;
    } else if (t->branch == kBranchAlways) {
        ZM_ST_TO_TARGET();
    } else {
        flag_ = registers_[0] != 0.0;
        ZM_ST_BRANCH(flag_ == (t->branch == kBranchIfTrue));
    }
    ZM_ST_NEXT();
caseTable:
    // The selector's entry, where its tests would lead it; a value between two whole numbers
    // (or NaN) runs the tests.
    if (stack_.empty())
        goto handOver;
    {
        // The fields read one by one, as the push wrote them just before: read whole, the
        // type's byte would be taken with its padding, which the store cannot forward.
        const ZM_StackValue bound{stack_.back().value, stack_.back().type};
        const double last = t->caseLow + static_cast<double>(t->caseSize - 1);
        Zm::int32_t index = 0;
        if (bound.value <= t->caseLow)
            index = 0;
        else if (bound.value >= last)
            index = t->caseSize - 1;
        // A NaN fails every comparison and must not be cast: the tests decide it.
        else if (bound.value > t->caseLow &&
                 bound.value == static_cast<double>(static_cast<Zm::int32_t>(bound.value)))
            index = static_cast<Zm::int32_t>(bound.value - t->caseLow);
        else
            goto forCheck;
        registers_[1] = bound.value;
        registerTypes_[1] = bound.type;
        // The entries of the smallest tables each through a jump of their own: the operation
        // next is then known from the predicted jump, not from the selector's value, so that
        // the handlers behind it need not wait for the selector to be computed and looked up.
        if (index < kCaseWays)
            goto* kCaseWayLabels[index];
        caseEntry = t->cases + index;
        goto caseWay;
    }
caseSlot : {
    // The load's push and the head's R0, then the entry of the variable's whole number, which
    // is never between two of them: the head's effects without reading the stack back.
    const Zm::int64_t selector = base[t->x.slot];
    const auto selectorValue = static_cast<double>(selector);
    const auto selectorType = static_cast<char>(t->x.type);
    PushValue(selectorValue, selectorType);
    registers_[1] = selectorValue;
    registerTypes_[1] = selectorType;
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    const Zm::int64_t above = selector - t->y.integer;
    const Zm::int32_t last = t->caseSize - 1;
    const Zm::int32_t index = above <= 0      ? 0
                              : above >= last ? last
                                              : static_cast<Zm::int32_t>(above);
    if (index < kCaseWays)
        goto* kCaseWayLabels[index];
    caseEntry = t->cases + index;
    goto caseWay;
}
caseWhole : {
    // The entry of an integer step's whole number, pushed as the selector, as caseSlot finds it.
    const Zm::int32_t last = t->caseSize - 1;
    const Zm::int32_t index = caseAbove <= 0      ? 0
                              : caseAbove >= last ? last
                                                  : static_cast<Zm::int32_t>(caseAbove);
    if (index < kCaseWays)
        goto* kCaseWayLabels[index];
    caseEntry = t->cases + index;
    goto caseWay;
}
#define ZM_ST_CASE_WAY(n)                                                                          \
    caseWay##n : caseEntry = t->cases + n;                                                         \
    goto caseWay;
    ZM_ST_CASE_WAYS(ZM_ST_CASE_WAY)
#undef ZM_ST_CASE_WAY
caseWay : {
    const TierCaseEntry& entry = *caseEntry;
    registers_[0] = TierBool(entry.holds);
    registerTypes_[0] = static_cast<char>(kTypBool);
    flag_ = entry.holds;
    ZM_ST_COUNT_INSTRUCTIONS(entry.count);
    t = entry.toOp;
    ZM_ST_NEXT();
}
forCheck : {
    if (stack_.empty())
        goto handOver;
    const TypedValue bound{stack_.back().value, stack_.back().type};
    TypedValue checked{0.0, 0};
    if (!ZM_ST_FETCH(t->x, checked))
        goto handOver;
    TypedValue holds{0.0, 0};
    operators::Compare(t->code, bound, checked, holds);
    registers_[1] = bound.value;
    registerTypes_[1] = bound.type;
    registers_[0] = holds.value;
    registerTypes_[0] = holds.type;
    flag_ = holds.value != 0.0;
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    ZM_ST_BRANCH(flag_ == (t->branch == kBranchIfTrue));
}
// A FOR loop's step: the check at its end, the increment, the check at its start, with the
// two checks' operators given.
#define ZM_ST_TIER_FOR_STEP(endCode, startCode)                                                    \
    do {                                                                                           \
        if (stack_.empty())                                                                        \
            goto handOver;                                                                         \
        Zm::int64_t counter = base[t->x.slot];                                                     \
        const ZM_StackValue bound = stack_.back();                                                 \
        registers_[1] = bound.value;                                                               \
        registerTypes_[1] = bound.type;                                                            \
        registerTypes_[0] = static_cast<char>(kTypBool);                                           \
        ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                        \
        if (ComparisonHolds(endCode, bound.value, static_cast<double>(counter))) {                 \
            registers_[0] = 1.0;                                                                   \
            flag_ = true;                                                                          \
            ZM_ST_TO_TARGET();                                                                     \
            ZM_ST_NEXT();                                                                          \
        }                                                                                          \
        /* The jump back: with no pass left, the execution form runs the step again, the check's   \
         */                                                                                        \
        /* effects the same. */                                                                    \
        ZM_ST_TAKE_PASS();                                                                         \
        const Zm::uint32_t sum =                                                                   \
            static_cast<Zm::uint32_t>(static_cast<Zm::int32_t>(counter)) +                         \
            static_cast<Zm::uint32_t>(static_cast<Zm::int32_t>(t->y.integer));                     \
        counter = WholeOfType(static_cast<Zm::int32_t>(sum), t->x.type);                           \
        base[t->x.slot] = counter;                                                                 \
        dirty[t->x.slot] = 1;                                                                      \
        ZM_ST_COUNT_INSTRUCTIONS(t->stepCount);                                                    \
        flag_ = ComparisonHolds(startCode, bound.value, static_cast<double>(counter));             \
        registers_[0] = TierBool(flag_);                                                           \
        ZM_ST_COUNT_INSTRUCTIONS(t->startCount);                                                   \
        if (flag_) {                                                                               \
            t = t->startNextOp;                                                                    \
            ZM_ST_NEXT();                                                                          \
        }                                                                                          \
        t = t->startTargetOp;                                                                      \
        ZM_ST_NEXT();                                                                              \
    } while (false)
forStepInteger:
    ZM_ST_TIER_FOR_STEP(t->code, t->startCode);
forStepUp:
    ZM_ST_TIER_FOR_STEP(kOpLe, kOpGe);
// A DINT counter by 1 whose bound is of an integer type, a whole number: where the check at the
// end finds the counter below the bound, the one at the start holds after the increment (a DINT
// at its largest is below no such bound but a UDINT, and wraps to its smallest). Other bounds
// take the checks as they are. Kept: the loop's body leaves R0 and the value stack alone and is
// entered only from checks that leave the stack's top in R0 (LayTierLoops), so that R0 holds
// the bound and needs no writing; quiet: the body also writes A0 before anything can read it,
// so that A0 is left to the body on the way into it.
#define ZM_ST_TIER_FOR_STEP_UP_ONE(kept, quiet)                                                    \
    {                                                                                              \
        double bound = 0.0;                                                                        \
        char boundType = 0;                                                                        \
        if constexpr (kept) {                                                                      \
            bound = registers_[1];                                                                 \
            boundType = registerTypes_[1];                                                         \
        } else {                                                                                   \
            if (stack_.empty())                                                                    \
                goto handOver;                                                                     \
            bound = stack_.back().value;                                                           \
            boundType = stack_.back().type;                                                        \
            registers_[1] = bound;                                                                 \
            registerTypes_[1] = boundType;                                                         \
        }                                                                                          \
        const Zm::int32_t slot = t->x.slot;                                                        \
        const Zm::int64_t counter = base[slot];                                                    \
        if constexpr (!(quiet))                                                                    \
            registerTypes_[0] = static_cast<char>(kTypBool);                                       \
        ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                        \
        if (bound <= static_cast<double>(counter)) {                                               \
            if constexpr (quiet)                                                                   \
                registerTypes_[0] = static_cast<char>(kTypBool);                                   \
            registers_[0] = 1.0;                                                                   \
            flag_ = true;                                                                          \
            ZM_ST_TO_TARGET();                                                                     \
            ZM_ST_NEXT();                                                                          \
        }                                                                                          \
        if (NoPassLeft(budgetLeft)) {                                                              \
            if constexpr (quiet)                                                                   \
                registerTypes_[0] = static_cast<char>(kTypBool);                                   \
            goto handOver;                                                                         \
        }                                                                                          \
        const Zm::int64_t stepped =                                                                \
            static_cast<Zm::int32_t>(static_cast<Zm::uint32_t>(counter) + 1u);                     \
        base[slot] = stepped;                                                                      \
        dirty[slot] = 1;                                                                           \
        ZM_ST_COUNT_INSTRUCTIONS(t->stepCount);                                                    \
        ZM_ST_COUNT_INSTRUCTIONS(t->startCount);                                                   \
        flag_ = Var::IsIntegral(static_cast<Zm::uint8_t>(boundType)) ||                            \
                bound >= static_cast<double>(stepped);                                             \
        if (flag_) {                                                                               \
            if constexpr (!(quiet))                                                                \
                registers_[0] = 1.0;                                                               \
            t = t->startNextOp;                                                                    \
            ZM_ST_NEXT();                                                                          \
        }                                                                                          \
        if constexpr (quiet)                                                                       \
            registerTypes_[0] = static_cast<char>(kTypBool);                                       \
        registers_[0] = 0.0;                                                                       \
        t = t->startTargetOp;                                                                      \
        ZM_ST_NEXT();                                                                              \
    }
forStepUpOne:
    ZM_ST_TIER_FOR_STEP_UP_ONE(false, false)
forStepUpOneKept:
    ZM_ST_TIER_FOR_STEP_UP_ONE(true, false)
forStepUpOneKeptQuiet:
    ZM_ST_TIER_FOR_STEP_UP_ONE(true, true)
#undef ZM_ST_TIER_FOR_STEP_UP_ONE
#include "zm_st_intrpr/zm_st_intrpr_tier_run_integers.h"
#include "zm_st_intrpr/zm_st_intrpr_tier_run_reals.h"
edge:
    ZM_ST_TAKE_PASS();
    ZM_ST_ON();
exec:
    // The built-in works on the value stack and A0, which are the tier's as well. One that
    // fails leaves the stack as it was, and the execution form then runs it again to fail.
    if (ZMBuildInFunctions::Run(this, t->target) != kOk)
        goto handOver;
    ZM_ST_COUNT_INSTRUCTION();
    ZM_ST_ON();
// An operator of a whole number and a literal into A0, as the integer steps compute it: of a
// variable read through a reference (whose slot holds the whole number of the reference's
// type), or of the whole number the operation before left in A0.
#define ZM_ST_TIER_WHOLE_END(code, a)                                                              \
    do {                                                                                           \
        Zm::int64_t result = 0;                                                                    \
        if (!WholeOperation<code>(a, t->y.integer, result, t->x.type, t->resultType))              \
            goto handOver;                                                                         \
        wholeA0 = result;                                                                          \
        registers_[0] = static_cast<double>(result);                                               \
        registerTypes_[0] = static_cast<char>(WholeStepType<code>(t->resultType));                 \
        ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                        \
        ZM_ST_ON();                                                                                \
    } while (false)
#define ZM_ST_TIER_WHOLE_RUN(code)                                                                 \
    wholeRef_##code:                                                                               \
    {                                                                                              \
        const Zm::int64_t at = base[t->x.slot];                                                    \
        if (at == kTierNoReference)                                                                \
            goto handOver;                                                                         \
        ZM_ST_TIER_WHOLE_END(code, slots[at]);                                                     \
    }                                                                                              \
    wholeA0_##code : ZM_ST_TIER_WHOLE_END(code, wholeA0);
    ZM_ST_TIER_WHOLE_ALL(ZM_ST_TIER_WHOLE_RUN)
// Such an operator of A0 and the store of its value through a reference: a reference that
// names nothing hands over before the operator, which the execution form then runs again.
#define ZM_ST_TIER_WHOLE_STORE_RUN(code)                                                           \
    wholeStore_##code:                                                                             \
    {                                                                                              \
        const Zm::int64_t at = base[t->x.slot];                                                    \
        if (at == kTierNoReference)                                                                \
            goto handOver;                                                                         \
        Zm::int64_t result = 0;                                                                    \
        if (!WholeOperation<code>(wholeA0, t->y.integer, result, t->x.type, t->resultType))        \
            goto handOver;                                                                         \
        const char type = static_cast<char>(WholeStepType<code>(t->resultType));                   \
        registers_[0] = static_cast<double>(result);                                               \
        registerTypes_[0] = type;                                                                  \
        slots[at] = static_cast<char>(t->toType) == type                                           \
                        ? result                                                                   \
                        : TierConverted(t->toType, registers_[0], type, true);                     \
        written[at] |= kTierWrittenThrough;                                                        \
        ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                        \
        ZM_ST_ON();                                                                                \
    }
    ZM_ST_TIER_WHOLE_ALL(ZM_ST_TIER_WHOLE_STORE_RUN)
#undef ZM_ST_TIER_WHOLE_STORE_RUN
#undef ZM_ST_TIER_WHOLE_RUN
#undef ZM_ST_TIER_WHOLE_END
    // Rarer operations, kept apart from the common ones' code.
unary : {
    double& value = registers_[t->reg];
    const auto type = static_cast<Zm::uint8_t>(registerTypes_[t->reg]);
    if (t->code == kOpNot) {
        if (type != kTypBool)
            goto handOver;
        value = value == 0.0 ? 1.0 : 0.0;
    } else if (t->code == kOpNg) {
        value = -value;
    } else {
        if (type < kTypSInt || type > kTypUDInt)
            goto handOver;
        value = WrapInteger(~TruncateTo64(value), type);
    }
    ZM_ST_COUNT_INSTRUCTION();
    ZM_ST_ON();
}
copyFloat : {
    double copied = 0.0;
    // Converted again as any store converts: a value clamped to the type's range is no float.
    const double stored = TierFloatTwice(DoubleOfSlot(base[t->x.slot]), copied);
    registers_[0] = copied;
    registerTypes_[0] = static_cast<char>(kTypReal);
    base[t->to] = SlotOfDouble(stored);
    dirty[t->to] = 1;
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    ZM_ST_BRANCH(t->branch == kBranchAlways);
}
copyFloatQuiet : {
    // A step behind writes A0 before anything reads it (QuietTierRealCopies).
    double copied = 0.0;
    base[t->to] = SlotOfDouble(TierFloatTwice(DoubleOfSlot(base[t->x.slot]), copied));
    dirty[t->to] = 1;
    ZM_ST_COUNT_INSTRUCTIONS(t->count);
    ZM_ST_ON();
}
#include "zm_st_intrpr/zm_st_intrpr_tier_run_bools.h"
#include "zm_st_intrpr/zm_st_intrpr_tier_run_reals_typed.h"
#include "zm_st_intrpr/zm_st_intrpr_tier_run_reals_chain.h"
#include "zm_st_intrpr/zm_st_intrpr_tier_run_ints.h"
// The general operations typed by their operands, behind the others, so that the others' code
// keeps its places.
#include "zm_st_intrpr/zm_st_intrpr_tier_run_general.h"
#include "zm_st_intrpr/zm_st_intrpr_tier_run_quiet.h"
#include "zm_st_intrpr/zm_st_intrpr_tier_run_cases.h"
#include "zm_st_intrpr/zm_st_intrpr_tier_run_swaps.h"
#include "zm_st_intrpr/zm_st_intrpr_tier_run_hands.h"
native : {
    // A loop's machine code, from its head to the first operation it does not cover, a failure
    // or the budget's end: that operation runs as its own handler, or takes the run over.
    TierNativeState& state = nativeState;
    state.base = base;
    state.dirty = dirty;
    state.stack = stack_.data();
    state.stackSize = stack_.size();
    state.stackCapacity = stack_.capacity();
    state.carried = carried;
    state.at = t;
    state.budget = budgetLeft;
    state.slotsEnd = static_cast<std::size_t>(top - frames) < kCallDepthBound ? slotsEnd : nullptr;
    state.inlined = inlined;
    state.top = top;
    const bool handedOver = RunTierNative(tier, state);
    budgetLeft = state.budget;
    carried = state.carried;
    t = state.at;
    base = state.base;
    dirty = state.dirty;
    inlined = state.inlined;
    top = state.top;
    stack_.SetWritten(state.stackSize);
    if (handedOver)
        goto handOver;
    goto* kHandlers[t->entry];
}
binaryPopReal : {
    // binaryPopAdd where either operand is a real: on the doubles into an LREAL, as
    // operators::Arithmetic computes it.
    const double x = stack_.back().value;
    const double y = registers_[t->y.reg];
    const Zm::uint8_t code = t->code;
    stack_.pop_back();
    const TypedValue result{code == kOpAdd   ? x + y
                            : code == kOpSub ? x - y
                                             : x * y,
                            static_cast<char>(kTypLReal)};
    ZM_ST_BINARY_END(result, code);
    goto follow;
}
handOver:
    // Inside a copy of a leaf's body, the frame record its call would have made comes first.
    if (ZM_ST_RARE(inlined != nullptr)) {
        top->call = inlined;
        top->returnOp = inlined->returnOp;
        top->callerBase = base - inlined->frameAt;
        top->callerDirty = dirty - inlined->frameAt;
        top->serial = nextSerial_ - 1;
        ++top;
    }
    // The numbers handed to the call ahead so far go onto the stack, the last in A0, as the
    // execution form has pushed them.
    if (t->pendingBefore > 0) {
        const TierOp& c = *t->pendingCall;
        for (std::size_t i = 0; i < t->pendingBefore; ++i) {
            const Zm::int64_t handed = base[c.pendingSlots[i]];
            PushValue(((c.referencesHanded >> i) & 1) != 0
                          ? TierReferenceOf(tier, frames, top, slots, handed)
                          : TierHandedValue(handed, c.pendingTypes[i]),
                      static_cast<char>(c.pendingTypes[i]));
        }
        registers_[0] = stack_.back().value;
        registerTypes_[0] = stack_.back().type;
    }
    budgetLeft_ = budgetLeft;
    k = t->index;
    tier.depth = static_cast<std::size_t>(top - frames);
    tier.offset = static_cast<std::size_t>(base - slots);
    TierHandOver();
    return kStepOn;
#undef ZM_ST_TIER_STORE_RETURN
#undef ZM_ST_TIER_COPY_RETURN
#undef ZM_ST_TIER_UNSIGNED_RUN
#undef ZM_ST_TIER_UNSIGNED_RESULT
#undef ZM_ST_TIER_UNSIGNED_NAME
#undef ZM_ST_TIER_CARRIED_Y_RUN
#undef ZM_ST_TIER_CHAINED_Y_RUN
#undef ZM_ST_TIER_CHAINED_X_RUN
#undef ZM_ST_TIER_CARRIED_RUN
#undef ZM_ST_TIER_FUSED_RUN
#undef ZM_ST_TIER_FUSED_FORM
#undef ZM_ST_TIER_FUSED_STORE
#undef ZM_ST_TIER_FUSED_RESULT
#undef ZM_ST_TIER_REAL_PAIR_RUN
#undef ZM_ST_TIER_REAL_PAIR_RESULT
#undef ZM_ST_TIER_REAL_RUN
#undef ZM_ST_TIER_REAL_A0
#undef ZM_ST_TIER_INTEGER_RUN
#undef ZM_ST_TIER_INTEGER_A0
#undef ZM_ST_TIER_INTEGER_RESULT
#undef ZM_ST_TIER_FOR_STEP
#undef ZM_ST_TAKE_PASS
#undef ZM_ST_BINARY_END
#undef ZM_ST_FETCH
#undef ZM_ST_BRANCH
#undef ZM_ST_INTO_CALL
#undef ZM_ST_INTO_CALL_HERE
#undef ZM_ST_TO_TARGET
#undef ZM_ST_GO_BACK_OR
#undef ZM_ST_ON
#undef ZM_ST_NEXT
}

#undef ZM_ST_TIER_UNSIGNED_ALL
#undef ZM_ST_TIER_UNSIGNED_FIRST
#undef ZM_ST_TIER_UNSIGNED_PAIR
#undef ZM_ST_TIER_UNSIGNED_SECONDS
#undef ZM_ST_TIER_UNSIGNED_FIRSTS
#undef ZM_ST_TIER_FUSED_SLOTS
#undef ZM_ST_TIER_FUSED_ALL
#undef ZM_ST_TIER_TESTED_ALL
#undef ZM_ST_TIER_FUSED_WITH
#undef ZM_ST_TIER_FUSED_SLOT_PAIR
#undef ZM_ST_TIER_FUSED_PAIR
#undef ZM_ST_TIER_FUSED_FIRST
#undef ZM_ST_TIER_INTEGER_ALL
#undef ZM_ST_TIER_INTEGER_CODE
#undef ZM_ST_TIER_REAL_PAIR_ALL
#undef ZM_ST_TIER_REAL_PAIR_FIRST
#undef ZM_ST_TIER_REAL_CHAINS
#undef ZM_ST_REAL_DIVIDE_BY
#undef ZM_ST_TIER_REAL_ALL
#undef ZM_ST_TIER_REAL_ARITHMETIC
#undef ZM_ST_REAL_APPLY
#undef ZM_ST_TIER_REAL_ARITHMETIC_WITH
#undef ZM_ST_REAL_DIVIDE
#undef ZM_ST_REAL_COMPARE
#undef ZM_ST_REAL_Y
#undef ZM_ST_REAL_X

} // namespace zm_st_interpretator
