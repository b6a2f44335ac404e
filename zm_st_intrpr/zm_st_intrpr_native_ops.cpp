// The operations a native region covers, decoded from their handlers' numbers.

#include "zm_st_intrpr/zm_st_intrpr_native_ops.h"

#include "zm_st_intrpr/zm_st_intrpr_tier_passes.h"

namespace zm_st_interpretator {

namespace native {

using namespace code;

namespace {

// The operator of each integer step's handler index (WholeCodeIndex).
struct WholeCodes
{
    Zm::uint8_t code[kWholeCodes] = {};
    WholeCodes()
    {
        for (int c = 0; c < 256; ++c) {
            const auto step = static_cast<Zm::uint8_t>(c);
            const auto plain = static_cast<Zm::uint8_t>(step & ~kWholeUnsigned);
            const bool isUnsigned = (step & kWholeUnsigned) != 0;
            if (isUnsigned ? (plain >= kOpAdd && plain <= kOpMod) : IsWholeCode(step))
                code[WholeCodeIndex(step)] = step;
        }
    }
};

// The operators covered: signed and unsigned arithmetic, comparisons, the BOOL and bit logic,
// SHL and SHR.
bool Covered(Zm::uint8_t step)
{
    const auto code = static_cast<Zm::uint8_t>(step & ~kWholeUnsigned);
    return (code >= kOpAdd && code <= kOpLe) || (code >= kOpOr && code <= kOpAnd) ||
           (code >= kOpBOr && code <= kOpBAnd) || code == kOpShl || code == kOpShr;
}

// The fused forms' handler index into (first, second, ySlot, store).
void DecodePair(int index, bool slotsFirst, Decoded& d, bool& store)
{
    store = index % 2 != 0;
    d.ySlot = (index / 2) % 2 == 0;
    const int pair = index / 4;
    d.first = slotsFirst ? kTierSlotsFirstCodes[pair / kTierFusedSecondCount]
                         : kTierFusedFirstCodes[pair / kTierFusedSecondCount];
    d.second = kTierFusedSecondCodes[pair % kTierFusedSecondCount];
}

// A slot's type that holds a whole number, and a store into which of a whole number is
// WholeOfType's.
bool Whole(Zm::uint8_t type)
{
    return type >= kTypBool && type <= kTypUDInt;
}

// An operator of the whole number the operation before it left beside A0 (FuseTierWholeA0),
// which the run function keeps and a region does not.
bool ReadsWholeA0(const TierOp* op)
{
    if (!op)
        return false;
    const int e = op->entry;
    return (e >= kTierWholeFirst && e <= kTierWholeLast && (e - kTierWholeFirst) % 2 != 0) ||
           (e >= kTierWholeStoreFirst && e <= kTierWholeStoreLast);
}

} // namespace

Decoded Decode(const TierOp& op)
{
    static const WholeCodes kCodes;
    Decoded d;
    const int e = op.entry;
    bool store = false;
    // A copy's call reads none of the numbers handed to it: they are in the callee's slots.
    if (e == kTierInlineCallQuiet || e == kTierInlineCallReferencesQuiet) {
        d.kind = Kind::kInlineCall;
        d.quiet = true;
        return d;
    }
    // A0 the first number handed, as a whole number's double or a real's bits.
    if (e == kTierInlineCall && op.pendingBefore > 0 &&
        (Whole(op.pendingTypes[0]) || IsTierReal(op.pendingTypes[0]))) {
        d.kind = Kind::kInlineCall;
        d.real = IsTierReal(op.pendingTypes[0]);
        return d;
    }
    if (e == kTierPushRealCall) {
        d.kind = Kind::kRealInto;
        return d;
    }
    // An LREAL's slot is handed as it is, a whole variable's too.
    if (e == kTierLoadSlotCall || e == kTierLoadLiteralCall ||
        (e == kTierLoadRealCall && op.x.type == kTypLReal)) {
        d.kind = Kind::kHand;
        return d;
    }
    if ((e == kTierCallHandedQuiet || e == kTierCallReferencesQuiet) && op.function &&
        op.calleeEntryOp && !op.pushReturn) {
        d.kind = Kind::kCall;
        return d;
    }
    if (e == kTierBoolTestHand && Whole(op.x.type)) {
        d.kind = Kind::kBoolTest;
        d.end = End::kCall;
        return d;
    }
    if (e == kTierAddressHand) {
        d.kind = Kind::kAddressHand;
        return d;
    }
    if (e == kTierAddressOnHand) {
        d.kind = Kind::kAddressOnHand;
        return d;
    }
    // The arguments handed so far wait in the callee's slots; a hand-over here pushes them, as
    // it would from the handler.
    const bool handing = e >= kTierIntegerFirst && e <= kTierIntegerLast &&
                         (e - kTierIntegerFirst) % kTierIntegerEnds == kTierEndCall;
    if (op.pendingBefore > 0 && !handing)
        return d;
    if (e == kTierInlineRet && !op.pushReturn) {
        d.kind = Kind::kInlineReturn;
        d.quiet = true;
        return d;
    }
    if ((e == kTierInlineReturnSlot || e == kTierInlineReturnReal) && !op.pushReturn &&
        op.reg < 2 && (Whole(op.x.type) || e == kTierInlineReturnReal)) {
        d.kind = Kind::kInlineReturn;
        d.real = e == kTierInlineReturnReal;
        return d;
    }
    // RESULT := v of a whole variable with the return behind it.
    if (((e == kTierInlineCopyReturn && Whole(op.x.type)) || e == kTierInlineCopyReturnReal) &&
        !op.pushReturn && op.reg == 0) {
        d.kind = Kind::kInlineReturn;
        d.copied = true;
        d.real = e == kTierInlineCopyReturnReal;
        return d;
    }
    if ((e == kTierReturnSlot && op.reg < 2 && Whole(op.x.type)) || e == kTierRet) {
        d.kind = Kind::kReturn;
        return d;
    }
    // RESULT := A0 of a DINT, then the function's own return.
    if (e == kTierStoreReturn && op.toType == kTypDInt) {
        d.kind = Kind::kReturn;
        d.fromA0 = true;
        return d;
    }
    // RESULT := v of a whole variable, then the function's own return.
    if (e == kTierCopyReturn && Whole(op.x.type)) {
        d.kind = Kind::kReturn;
        d.copied = true;
        return d;
    }
    if (e == kTierBinaryPopAdd && op.y.reg == 0 &&
        (op.to < 0 || op.toType == kTypDInt || op.toType == kTypLReal) &&
        (op.code == kOpAdd || op.code == kOpSub || op.code == kOpMul) &&
        (op.branch == kNoBranch || op.branch == kBranchAlways)) {
        d.kind = Kind::kPopArithmetic;
        return d;
    }
    if (e >= kTierRefCompareFirst && e <= kTierRefCompareLast && Whole(op.x.type) &&
        Whole(op.y.type) && (op.branch == kBranchIfTrue || op.branch == kBranchIfFalse)) {
        d.kind = Kind::kRefCompare;
        d.compare = e - kTierRefCompareFirst;
        return d;
    }
    if (e == kTierRefSwap && Whole(op.toType)) {
        d.kind = Kind::kRefSwap;
        return d;
    }
    // Of A0 and of whole variables through references; the compiler's BOOL comparisons (the
    // stack's top against A0, A0 against a variable).
    if ((e == kTierRefLoad || e == kTierRefLoadPush) && op.reg == 0 &&
        (Whole(op.x.type) || op.x.type == kTypLReal)) {
        d.kind = Kind::kRefLoad;
        return d;
    }
    if (e == kTierRefStore && op.reg == 0 &&
        (op.x.type == kTypBool || op.x.type == kTypDInt || op.x.type == kTypLReal)) {
        d.kind = Kind::kRefStore;
        return d;
    }
    if (e >= kTierWholeFirst && e <= kTierWholeLast && (e - kTierWholeFirst) % 2 == 0 &&
        op.reg == 0 && Whole(op.x.type) && !ReadsWholeA0(Resolved(op.nextOp))) {
        d.first = kTierWholeCodes[(e - kTierWholeFirst) / 2];
        d.kind = Covered(d.first) ? Kind::kRefWhole : Kind::kNone;
        return d;
    }
    if (e == kTierLiteralMove && op.reg == 0) {
        d.kind = Kind::kLiteralMove;
        return d;
    }
    if (e == kTierPopMove && op.reg == 0) {
        d.kind = Kind::kPopMove;
        return d;
    }
    const bool jumps = op.branch == kBranchIfTrue || op.branch == kBranchIfFalse;
    if (e >= kTierComparePopFirst && e <= kTierComparePopLast && op.y.reg == 0 && jumps) {
        d.kind = Kind::kComparePop;
        d.compare = e - kTierComparePopFirst;
        return d;
    }
    if (e >= kTierCompareSlotFirst && e <= kTierCompareSlotLast && op.x.reg == 0 &&
        Whole(op.y.type) && jumps) {
        d.kind = Kind::kCompareSlot;
        d.compare = e - kTierCompareSlotFirst;
        return d;
    }
    if (e == kTierStoreReturned) {
        d.kind = Kind::kStoreReturned;
        return d;
    }
    if (e == kTierLoadReal && (op.to < 0 || op.toType == kTypLReal) &&
        (op.branch == kNoBranch || op.branch == kBranchAlways)) {
        d.kind = Kind::kLoadReal;
        return d;
    }
    if (e == kTierOperationReal && op.reg == 0 &&
        (op.code == kOpAdd || op.code == kOpSub || op.code == kOpMul)) {
        d.kind = Kind::kOperationReal;
        return d;
    }
    if (e >= kTierWholeSlotFirst && e <= kTierWholeSlotLast) {
        d.kind = Kind::kWholeSlot;
        return d;
    }
    if (e == kTierLoadSlot && Whole(op.x.type) && (op.to < 0 || op.toType == op.x.type) &&
        (op.branch == kNoBranch || op.branch == kBranchAlways)) {
        d.kind = Kind::kLoadSlot;
        return d;
    }
    if (e == kTierLiteralPush) {
        d.kind = Kind::kLiteralPush;
        return d;
    }
    if (e == kTierForCheck && op.x.kind == kSrcSlot && Whole(op.x.type) && op.code >= kOpNe &&
        op.code <= kOpLe && jumps) {
        d.kind = Kind::kForCheck;
        d.compare = op.code - kOpNe;
        return d;
    }
    if (e >= kTierRealFirst && e < kTierRealFirst + kTierRealDiv * kTierRealEnds &&
        (e - kTierRealFirst) % kTierRealEnds == kTierRealEndAny && op.push && !op.test &&
        op.argumentTo < 0 && op.to < 0 && op.branch == kNoBranch && op.x.kind == kSrcSlot &&
        op.y.kind == kSrcSlot && op.x.type == kTypLReal && op.y.type == kTypLReal) {
        static constexpr Zm::uint8_t kCodes[] = {kOpAdd, kOpSub, kOpMul};
        d.first = kCodes[(e - kTierRealFirst) / kTierRealEnds];
        d.kind = Kind::kRealPush;
        return d;
    }
    if (e == kTierStoreReal && op.x.reg < 2) {
        d.kind = Kind::kRealInto;
        return d;
    }
    if (const Decoded real = DecodeReal(op); real.kind != Kind::kNone)
        return real;
    if (e == kTierLabel) {
        d.kind = Kind::kLabel;
    } else if (e == kTierEdge) {
        d.kind = Kind::kEdge;
    } else if (e == kTierJump) {
        d.kind = Kind::kJump;
    } else if (e == kTierTst) {
        d.kind = op.reg < 3 ? Kind::kTst : Kind::kNone;
    } else if (e == kTierCopySlot) {
        d.kind = Kind::kCopySlot;
    } else if (e == kTierStoreLiteral) {
        d.kind = Kind::kStoreLiteral;
    } else if (e == kTierForStepUpOne || e == kTierForStepUpOneKept ||
               e == kTierForStepUpOneKeptQuiet) {
        d.kind = Kind::kForStepUpOne;
        d.kept = e != kTierForStepUpOne;
        d.quiet = e == kTierForStepUpOneKeptQuiet;
    } else if (e >= kTierIntegerFirst && e <= kTierIntegerLast) {
        const int i = e - kTierIntegerFirst;
        const int end = i % kTierIntegerEnds;
        const int combo = (i / kTierIntegerEnds) % 4;
        d.first = kCodes.code[i / (kTierIntegerEnds * 4)];
        d.xSlot = (combo & 2) == 0;
        d.ySlot = (combo & 1) == 0;
        static const End kEnds[] = {End::kTemp, End::kStore, End::kBranch};
        if (end == kTierEndAny && !op.push)
            d.end = End::kAny;
        else if (end == kTierEndCase && op.cases && op.caseSize > 0 && op.caseSize <= kCasesMost)
            d.end = End::kCase;
        else if (end <= kTierEndBranch)
            d.end = kEnds[end];
        else if (end == kTierEndCall)
            d.end = End::kCall;
        else if (end == kTierEndRotate && Whole(op.toType))
            d.end = End::kRotate;
        else
            return d;
        d.kind = Kind::kInteger;
    } else if (e >= kTierIntegerQuietFirst && e <= kTierIntegerQuietLast) {
        const int i = e - kTierIntegerQuietFirst;
        d.first = kCodes.code[i / 4];
        d.xSlot = (i % 4 & 2) == 0;
        d.ySlot = (i % 4 & 1) == 0;
        d.end = End::kQuiet;
        d.kind = Kind::kInteger;
    } else if (e >= kTierFusedFirst && e <= kTierFusedLast) {
        DecodePair(e - kTierFusedFirst, false, d, store);
        d.end = store ? End::kStore : End::kTemp;
        d.kind = Kind::kPair;
    } else if (e >= kTierChainedXFirst && e <= kTierChainedXLast) {
        DecodePair(e - kTierChainedXFirst, false, d, store);
        d.secondX = Operand::kFirst;
        d.end = store ? End::kStore : End::kTemp;
        d.kind = Kind::kPair;
    } else if (e >= kTierChainedXQuietFirst && e <= kTierChainedXQuietLast) {
        DecodePair((e - kTierChainedXQuietFirst) * 2 + 1, false, d, store);
        d.secondX = Operand::kFirst;
        d.end = End::kQuiet;
        d.kind = Kind::kPair;
    } else if (e >= kTierChainedYFirst && e <= kTierChainedYLast) {
        const int i = e - kTierChainedYFirst;
        DecodePair(i / 2 * 4 + i % 2, false, d, store);
        d.secondY = Operand::kFirst;
        d.end = store ? End::kStore : End::kTemp;
        d.kind = Kind::kPair;
    } else if (e >= kTierCarriedFirst && e <= kTierCarriedLast) {
        DecodePair((e - kTierCarriedFirst) * 2 + 1, false, d, store);
        d.secondX = Operand::kCarried;
        d.end = End::kStore;
        d.kind = Kind::kPair;
    } else if (e >= kTierCarriedYFirst && e <= kTierCarriedYLast) {
        DecodePair((e - kTierCarriedYFirst) * 4 + 1, false, d, store);
        d.secondX = Operand::kCarried;
        d.secondY = Operand::kFirst;
        d.end = End::kStore;
        d.kind = Kind::kPair;
    } else if (e >= kTierSlotsPairFirst && e <= kTierSlotsPairLast) {
        DecodePair(e - kTierSlotsPairFirst, true, d, store);
        d.firstYSlot = true;
        d.secondX = Operand::kFirst;
        d.end = store ? End::kStore : End::kTemp;
        d.kind = Kind::kPair;
    } else if (e >= kTierTestedFirst && e <= kTierTestedLast) {
        static constexpr Zm::uint8_t kTested[] = {kOpAdd, kOpSub,  kOpMul, kOpDiv,
                                                  kOpMod, kOpBAnd, kOpShl, kOpShr};
        d.first = kTested[e - kTierTestedFirst];
        d.ySlot = false;
        d.kind = Kind::kTested;
    } else if (e == kTierCaseSlot && op.cases && op.caseSize > 0 && op.caseSize <= kCasesMost) {
        d.kind = Kind::kCaseSlot;
    } else if (e == kTierCaseSum && op.caseSize > 0 && op.caseSize <= kTierCaseSumsMost) {
        d.kind = Kind::kCaseSum;
    } else if (e == kTierDrop ||
               (e == kTierDropStep && op.nextOp && op.nextOp->entry == kTierForStepUpOne)) {
        d.kind = Kind::kDrop;
    } else if (e >= kTierChoiceFirst && e <= kTierChoiceLast) {
        DecodePair((e - kTierChoiceFirst) * 2 + 1, false, d, store);
        d.kind = Kind::kChoice;
    } else if (e >= kTierVarLogicFirst && e <= kTierVarLogicLast) {
        const int i = e - kTierVarLogicFirst;
        d.end = i % 2 != 0 ? End::kBranch : End::kStore;
        d.logic = static_cast<Zm::uint8_t>(kOpOr + i / 2 / kTierVarLogicSeconds);
        d.compare = i / 2 % kTierVarLogicSeconds;
        // A stored BOOL is converted as a general store converts A0: as it is into an integer
        // type, not covered into a real.
        if (d.end == End::kBranch || Whole(op.toType))
            d.kind = Kind::kVarLogic;
    } else if (e >= kTierLogicFirst && e <= kTierLogicLast) {
        const int i = e - kTierLogicFirst;
        static const End kEnds[] = {End::kOn, End::kStore, End::kBranch};
        d.logic = static_cast<Zm::uint8_t>(kOpOr + i / kTierLogicEnds);
        d.end = kEnds[i % kTierLogicEnds];
        if (d.end != End::kStore || Whole(op.toType))
            d.kind = Kind::kLogic;
    } else if (e >= kTierCompareTestFirst && e <= kTierCompareTestLast) {
        const int i = e - kTierCompareTestFirst;
        d.compare = i / kTierCompareOperands;
        // Of a whole variable's slot, read as its double: the stack's top and the registers are
        // left to the tier.
        const int operand = i % kTierCompareOperands;
        if ((operand == kTierCompareSlot && Whole(op.x.type)) ||
            (operand == kTierCompareRegister && op.x.reg == 0)) {
            d.end = op.push ? End::kPush : End::kOn;
            d.xSlot = operand == kTierCompareSlot;
            d.kind = Kind::kCompareTest;
        }
    } else if (e == kTierStoreSlot && op.x.reg == 0 && op.toType == kTypBool) {
        d.kind = Kind::kStoreBool;
    } else if (e == kTierNotTest || e == kTierBoolNotTest) {
        d.end = e == kTierBoolNotTest && op.push ? End::kPush : End::kOn;
        d.first = e == kTierBoolNotTest ? kOpNot : 0;
        d.kind = Kind::kNotTest;
    } else if (e >= kTierBoolTest && e <= kTierBoolTestLoad) {
        d.end = e == kTierBoolTest ? End::kOn : e == kTierBoolTestBranch ? End::kBranch : End::kAny;
        if (Whole(op.x.type) && (d.end != End::kAny || op.to < 0 || Whole(op.toType)))
            d.kind = Kind::kBoolTest;
    } else if (e >= kTierWholeCompareFirst && e <= kTierWholeCompareLast) {
        const int i = e - kTierWholeCompareFirst;
        const int end = i % kTierWholeCompareEnds;
        d.first = static_cast<Zm::uint8_t>(kOpAdd + i / kTierWholeCompareEnds / 2);
        d.ySlot = i / kTierWholeCompareEnds % 2 == 0;
        d.end = end == kTierWholeCompareOn     ? End::kOn
                : end == kTierWholeComparePush ? End::kPush
                                               : End::kTemp;
        // The form handing its BOOL to a call writes it into the argument's slot too.
        if (end == kTierWholeCompareHand)
            d.end = End::kCall;
        d.kind = Kind::kWholeCompare;
    } else if (e >= kTierWholeLogicFirst && e <= kTierWholeLogicLast) {
        const int i = e - kTierWholeLogicFirst;
        d.first = static_cast<Zm::uint8_t>(kOpAdd + i / 4);
        d.ySlot = i / 2 % 2 == 0;
        d.end = i % 2 != 0 ? End::kBranch : End::kStore;
        if (d.end == End::kBranch || Whole(op.toType))
            d.kind = Kind::kWholeLogic;
    }
    const bool paired = d.kind == Kind::kPair || d.kind == Kind::kChoice;
    if ((paired || d.kind == Kind::kInteger || d.kind == Kind::kTested) &&
        (!Covered(d.first) || (paired && !Covered(d.second))))
        d.kind = Kind::kNone;
    return d;
}

// Of the operations that read A0 or the flag, a conditional jump, TST, the logic of the stack's
// top and A0 and NOT of A0 are taken to read every part: each comes behind a push or a step of
// its own the tier does not split, whose code writes them all.
Effects EffectsOf(const TierOp& op, const Decoded& d)
{
    constexpr std::uint8_t kValue = kPartA0 | kPartType;
    constexpr std::uint8_t kBool = kPartsAll;
    switch (d.kind) {
    case Kind::kLabel:
    case Kind::kHand:
    case Kind::kStoreReturned:
        return {0, 0};
    case Kind::kJump:
        if (op.branch == kBranchAlways)
            return {0, 0};
        break;
    case Kind::kCopySlot:
    case Kind::kStoreLiteral:
        return {0, kValue};
    case Kind::kInteger:
        if (d.end == End::kStore || d.end == End::kRotate)
            return {0, kValue};
        if (d.end == End::kBranch)
            return {0, kBool};
        if (d.end == End::kAny) {
            const bool tested = op.test || (op.branch != kNoBranch && op.branch != kBranchAlways);
            return {0, tested ? kBool : kValue};
        }
        if (d.end == End::kTemp || d.end == End::kQuiet || d.end == End::kCall)
            return {0, 0};
        break;
    case Kind::kPair:
        return {0, d.end == End::kStore ? kValue : std::uint8_t{0}};
    case Kind::kTested:
    case Kind::kChoice:
    case Kind::kCaseSum:
    case Kind::kWholeLogic:
    case Kind::kVarLogic:
    case Kind::kBoolTest:
        return {0, kBool};
    case Kind::kCompareTest:
        return {d.xSlot ? std::uint8_t{0} : std::uint8_t{kPartA0}, kBool};
    case Kind::kWholeCompare:
        return {0, d.end == End::kTemp ? std::uint8_t{0} : kBool};
    case Kind::kNotTest:
        if (d.first == kOpNot)
            return {0, kBool};
        break;
    case Kind::kStoreBool:
        return {kPartA0, 0};
    case Kind::kInlineReturn:
        return {0, op.reg == 0 && !d.quiet ? kValue : std::uint8_t{0}};
    case Kind::kRefLoad:
    case Kind::kRefWhole:
        return {0, kValue};
    case Kind::kRefStore:
        return {kValue, 0};
    case Kind::kLiteralMove:
    case Kind::kPopMove:
        return {0, kValue};
    // The comparisons read A0's value alone, and write every part before their jump.
    case Kind::kComparePop:
    case Kind::kCompareSlot:
        return {kPartA0, kBool};
    // A return of a body copied for a call made in the region writes A0 as the copy's return
    // does, or (of none) leaves it alone; the place handed, the comparison of two references
    // and the swap through them read none of the three, and write them as their code does.
    case Kind::kReturn:
        if (d.fromA0)
            return {kValue, kValue};
        return {0, op.entry != kTierRet && (op.reg == 0 || d.copied) ? kValue : std::uint8_t{0}};
    case Kind::kPopArithmetic:
        return {kValue, kValue};
    case Kind::kAddressHand:
        return {0, 0};
    case Kind::kRefCompare:
        return {0, kBool};
    case Kind::kRefSwap:
        return {0, kValue};
    case Kind::kRealPair:
        return {0, d.end == End::kTemp ? std::uint8_t{0} : kValue};
    case Kind::kRealTyped:
        return {0, d.end == End::kTemp ? std::uint8_t{0} : d.end == End::kBranch ? kBool : kValue};
    case Kind::kCopyFloat:
        return {0, d.quiet ? std::uint8_t{0} : kValue};
    case Kind::kRealChain:
        return {0, kValue};
    case Kind::kRealWhole:
        return {0, 0};
    case Kind::kRealA0:
        return {d.xKind == kRealA0Register ? std::uint8_t{kPartA0} : std::uint8_t{0},
                d.end == End::kBranch ? kBool : kValue};
    case Kind::kMoveReal:
    case Kind::kLoadReal:
    case Kind::kWholeSlot:
        return {0, kValue};
    case Kind::kOperationReal:
        return {kValue, kValue};
    case Kind::kLoadSlot:
    case Kind::kLiteralPush:
        return {0, kValue};
    case Kind::kForCheck:
        return {0, kBool};
    case Kind::kAddressOnHand:
        return {0, 0};
    case Kind::kRealPush:
        return {0, kValue};
    case Kind::kRealInto:
        return {op.entry == kTierPushRealCall || op.x.reg == 0 ? std::uint8_t{kPartA0}
                                                               : std::uint8_t{0},
                0};
    // A call made in the region hands over in its code (as deep as calls may go, no pass
    // left): every part, as the default has it.
    case Kind::kCall:
    default:
        break;
    }
    return {};
}

std::unordered_map<Place, std::uint8_t, PlaceHash>
LiveParts(const std::vector<Place>& places,
          const std::unordered_map<Place, std::vector<Place>, PlaceHash>& ways,
          const std::unordered_set<Place, PlaceHash>& leaving)
{
    std::unordered_map<Place, std::uint8_t, PlaceHash> in;
    std::unordered_map<Place, std::uint8_t, PlaceHash> out;
    for (bool changed = true; changed;) {
        changed = false;
        for (auto at = places.rbegin(); at != places.rend(); ++at) {
            std::uint8_t after = 0;
            const auto found = ways.find(*at);
            if (found != ways.end())
                for (const Place& next : found->second)
                    after |= in[next];
            const Effects effects = EffectsOf(*at->op, Decode(*at->op));
            const std::uint8_t before =
                leaving.count(*at)
                    ? std::uint8_t{kPartsAll}
                    : static_cast<std::uint8_t>(effects.reads | (after & ~effects.writes));
            if (before != in[*at] || after != out[*at]) {
                in[*at] = before;
                out[*at] = after;
                changed = true;
            }
        }
    }
    return out;
}

const TierOp* Resolved(const TierOp* op)
{
    for (int i = 0; i < 64 && op && op->entry == kTierLabel && op->nextOp; ++i)
        op = op->nextOp;
    return op;
}

} // namespace native

} // namespace zm_st_interpretator
