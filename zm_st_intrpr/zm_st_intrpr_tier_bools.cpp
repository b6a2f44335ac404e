// BOOL logic in typed steps: the compiler's sequences of a variable's test, a comparison's BOOL,
// NOT, AND, OR and XOR, each read at load into one step whose operands and ends are known.

#include "zm_st_intrpr/zm_st_intrpr_tier_passes.h"

#include <initializer_list>

namespace zm_st_interpretator {

namespace code {

namespace {

// The operations of a sequence in the order they run, each the only way into the next; what
// the first takes over of the others is Absorb's.
class BoolChain
{
public:
    BoolChain(Tier& tier, const std::vector<Zm::int32_t>& leadingInto)
        : tier_(tier), leadingInto_(leadingInto)
    {
    }
    // The operation behind t when t is the only way into it and neither hands numbers to a call.
    const TierOp* Behind(const TierOp& t) const
    {
        const TierOp* next = t.nextOp;
        if (t.branch != kNoBranch || !next || next == tier_.ops.data() || !Plain(*next))
            return nullptr;
        const auto at = static_cast<std::size_t>(next - tier_.ops.data());
        return leadingInto_[at] == static_cast<Zm::int32_t>(&t - tier_.ops.data()) ? next : nullptr;
    }
    static bool Plain(const TierOp& t) { return t.pendingBefore == 0 && t.argumentTo < 0; }

private:
    Tier& tier_;
    const std::vector<Zm::int32_t>& leadingInto_;
};

bool IsTstOfA0(const TierOp* t)
{
    return t && t->entry == kTierTst && t->reg == 0;
}

bool IsComparison(Zm::uint8_t code)
{
    return code >= kOpNe && code <= kOpLe;
}

bool IsLogic(Zm::uint8_t code)
{
    return code >= kOpOr && code <= kOpAnd;
}

// first takes over the ways on of last, and the instructions of the operations from first's next
// to last.
void Absorb(TierOp& first, const TierOp& last, Zm::uint8_t count)
{
    first.count = count;
    first.next = last.next;
    first.nextOp = last.nextOp;
    first.target = last.target;
    first.targetOp = last.targetOp;
    first.branch = last.branch;
    first.back = last.back;
    first.edgeOp = last.edgeOp;
    first.targetJumps = last.targetJumps;
}

unsigned CountOf(std::initializer_list<const TierOp*> ops)
{
    unsigned count = 0;
    for (const TierOp* op : ops)
        count += op->count;
    return count;
}

// The TST behind a NOT of A0 that is behind t, or null.
const TierOp* Negated(const TierOp& t, const BoolChain& chain)
{
    const TierOp* negation = chain.Behind(t);
    if (!negation || negation->entry != kTierUnary || negation->code != kOpNot ||
        negation->reg != 0)
        return nullptr;
    const TierOp* tst = chain.Behind(*negation);
    return IsTstOfA0(tst) ? tst : nullptr;
}

// The push of A0 behind t, or null.
const TierOp* PushBehind(const TierOp& t, const BoolChain& chain)
{
    const TierOp* push = chain.Behind(t);
    return push && push->entry == kTierPushRegister && push->x.reg == 0 ? push : nullptr;
}

// The comparison that holds where code does not: exact for EQ and NE, and for the others where
// no operand can be NaN.
Zm::uint8_t OppositeComparison(Zm::uint8_t code)
{
    switch (code) {
    case kOpNe:
        return kOpEq;
    case kOpEq:
        return kOpNe;
    case kOpGt:
        return kOpLe;
    case kOpGe:
        return kOpLt;
    case kOpLt:
        return kOpGe;
    default:
        return kOpGt;
    }
}

// A variable of an integer type pushed twice, compared with a literal into A0, tested, and the
// variable's value taken back into A0: the flag holds whether it equals the literal, A0 holds it.
bool FuseBoolTest(TierOp& t, const BoolChain& chain)
{
    if (t.entry != kTierLoadSlot || !t.push || t.to >= 0 || !Var::IsIntegral(t.x.type))
        return false;
    const TierOp* eq = chain.Behind(t);
    if (!eq || eq->entry != kTierBinary || eq->code != kOpEq || eq->x.kind != kSrcRegister ||
        eq->x.reg != 0 || eq->y.kind != kSrcNumber || eq->to >= 0 || eq->push)
        return false;
    const TierOp* tst = chain.Behind(*eq);
    const TierOp* back = IsTstOfA0(tst) ? chain.Behind(*tst) : nullptr;
    if (!back || back->x.kind != kSrcPop)
        return false;
    const Zm::int32_t slot = t.x.slot;
    const Zm::uint8_t type = t.x.type;
    const double literal = eq->y.number.value;
    if (back->entry == kTierMove && back->destination == kDstRegister && back->reg == 0 &&
        back->to < 0) {
        const TierOp* jump = chain.Behind(*back);
        const bool conditional = jump && jump->entry == kTierJump &&
                                 (jump->branch == kBranchIfFalse || jump->branch == kBranchIfTrue);
        const TierOp* tested = type == kTypBool ? Negated(*back, chain) : nullptr;
        if (tested) {
            const TierOp* push = PushBehind(*tested, chain);
            Absorb(t, push ? *push : *tested,
                   static_cast<Zm::uint8_t>(CountOf({&t, eq, tst, back}) + 2 +
                                            (push ? push->count : 0)));
            t.push = push != nullptr;
            t.entry = kTierBoolNotTest;
        } else {
            const TierOp& last = conditional ? *jump : *back;
            Absorb(t, last,
                   static_cast<Zm::uint8_t>(CountOf({&t, eq, tst, back}) + (conditional ? 1 : 0)));
            t.entry = conditional ? kTierBoolTestBranch : kTierBoolTest;
        }
    } else if (back->entry == kTierLoad) {
        t.push = back->push;
        t.to = back->to;
        t.toType = back->toType;
        Absorb(t, *back, static_cast<Zm::uint8_t>(CountOf({&t, eq, tst, back})));
        t.entry = kTierBoolTestLoad;
    } else {
        return false;
    }
    t.x.slot = slot;
    t.x.type = type;
    t.y = TierSource();
    t.y.kind = kSrcNumber;
    t.y.number.value = literal;
    return true;
}

// NOT of A0 with its TST behind.
bool FuseNotTest(TierOp& t, const BoolChain& chain)
{
    if (t.entry != kTierUnary || t.code != kOpNot || t.reg != 0)
        return false;
    const TierOp* tst = chain.Behind(t);
    if (!IsTstOfA0(tst))
        return false;
    Absorb(t, *tst, static_cast<Zm::uint8_t>(CountOf({&t, tst})));
    t.entry = kTierNotTest;
    return true;
}

// AND, OR or XOR of the stack's top and A0 into A0, tested: on, stored into a variable, or with
// the conditional jump behind; the operator's own form with the jump and store in it as well.
bool FuseLogic(TierOp& t, const BoolChain& chain)
{
    if (!IsLogic(t.code))
        return false;
    if (t.entry == kTierBinaryPop && t.y.reg == 0 && t.x.kind == kSrcPop) {
        const bool conditional = t.branch == kBranchIfFalse || t.branch == kBranchIfTrue;
        if (conditional && t.to < 0) {
            t.entry = static_cast<Zm::uint16_t>(TierLogicHandler(t.code, kTierLogicBranch));
            return true;
        }
        return false;
    }
    if (t.entry != kTierOperator || t.x.kind != kSrcPop || t.reg != 0)
        return false;
    const TierOp* tst = chain.Behind(t);
    if (!IsTstOfA0(tst))
        return false;
    const TierOp* behind = chain.Behind(*tst);
    const bool store = behind && behind->entry == kTierStoreSlot && behind->x.reg == 0;
    const bool conditional = behind && behind->entry == kTierJump &&
                             (behind->branch == kBranchIfFalse || behind->branch == kBranchIfTrue);
    const TierOp& last = store || conditional ? *behind : *tst;
    const unsigned count = CountOf({&t, tst}) + (&last == tst ? 0 : last.count);
    const Zm::int32_t to = store ? behind->to : -1;
    const Zm::uint8_t toType = store ? behind->toType : 0;
    Absorb(t, last, static_cast<Zm::uint8_t>(count));
    t.to = to;
    t.toType = toType;
    t.entry = static_cast<Zm::uint16_t>(TierLogicHandler(t.code, store         ? kTierLogicStore
                                                                 : conditional ? kTierLogicBranch
                                                                               : kTierLogicOn));
    return true;
}

// A comparison of the stack's top, a variable of an integer type or a register with a literal
// into A0, tested; its value pushed when a push of A0 is behind the test.
bool FuseCompareTest(TierOp& t, const BoolChain& chain)
{
    if (t.entry != kTierBinary || !IsComparison(t.code) || t.y.kind != kSrcNumber || t.to >= 0 ||
        t.branch != kNoBranch || t.push)
        return false;
    TierCompareOperand x = kTierComparePop;
    if (t.x.kind == kSrcSlot && Var::IsIntegral(t.x.type))
        x = kTierCompareSlot;
    else if (t.x.kind == kSrcRegister)
        x = kTierCompareRegister;
    else if (t.x.kind != kSrcPop)
        return false;
    const TierOp* tst = chain.Behind(t);
    if (!IsTstOfA0(tst))
        return false;
    const TierOp* negated = Negated(*tst, chain);
    unsigned count = CountOf({&t, tst});
    if (negated && (t.code == kOpEq || t.code == kOpNe || x == kTierCompareSlot)) {
        t.code = OppositeComparison(t.code);
        tst = negated;
        count += 2;
    }
    const TierOp* push = PushBehind(*tst, chain);
    const TierOp& last = push ? *push : *tst;
    Absorb(t, last, static_cast<Zm::uint8_t>(count + (push ? push->count : 0)));
    t.push = push != nullptr;
    t.entry = static_cast<Zm::uint16_t>(TierCompareTestHandler(t.code, x));
    return true;
}

// A BOOL variable's value or negation pushed by t, for a logic step two on to take from its slot.
bool PushesBoolVariable(const TierOp& t)
{
    return t.push && t.x.type == kTypBool &&
           (t.entry == kTierBoolNotTest || (t.entry == kTierBoolTestLoad && t.to < 0));
}

// The second operand of a logic step behind t (a whole variable's comparison with a literal, or
// a BOOL variable's test or negation, none of which hands over) as TierVarLogicHandler's, or -1.
int VarLogicSecond(const TierOp& t)
{
    if (t.push || t.branch != kNoBranch)
        return -1;
    if (t.entry >= kTierCompareTestFirst && t.entry <= kTierCompareTestLast &&
        (t.entry - kTierCompareTestFirst) % kTierCompareOperands == kTierCompareSlot)
        return t.code - kOpNe;
    const bool tested = t.entry == kTierBoolTest && t.y.number.value == 1.0;
    return (tested || t.entry == kTierBoolNotTest) && t.x.type == kTypBool ? 6 : -1;
}

// A BOOL variable pushed, the second operand, then the logic step stored or with its jump, as one.
bool FuseVarLogic(TierOp& t, const BoolChain& chain)
{
    if (!PushesBoolVariable(t))
        return false;
    const TierOp* second = chain.Behind(t);
    const int kind = second ? VarLogicSecond(*second) : -1;
    const TierOp* logic = kind >= 0 ? chain.Behind(*second) : nullptr;
    if (!logic || logic->entry < kTierLogicFirst || logic->entry > kTierLogicLast)
        return false;
    const int end = (logic->entry - kTierLogicFirst) % kTierLogicEnds;
    if (end == kTierLogicOn)
        return false;
    TierSource y;
    y.kind = kSrcSlot;
    y.slot = second->x.slot;
    y.type = second->x.type;
    y.reg = second->entry == kTierBoolNotTest ? 1 : 0;
    y.number.value = kind < 6 ? second->y.number.value : 0.0;
    t.x.reg = t.entry == kTierBoolNotTest ? 1 : 0;
    t.y = y;
    t.push = false;
    t.to = logic->to;
    t.toType = logic->toType;
    Absorb(t, *logic, static_cast<Zm::uint8_t>(CountOf({&t, second, logic})));
    t.entry =
        static_cast<Zm::uint16_t>(TierVarLogicHandler(logic->code, kind, end == kTierLogicBranch));
    return true;
}

} // namespace

void FuseTierBools(Tier& tier)
{
    const std::vector<Zm::int32_t> leadingInto = TierLeadingInto(tier);
    const BoolChain chain(tier, leadingInto);
    for (std::size_t k = 1; k < tier.ops.size(); ++k) {
        TierOp& t = tier.ops[k];
        if (!BoolChain::Plain(t))
            continue;
        if (!FuseBoolTest(t, chain) && !FuseNotTest(t, chain) && !FuseLogic(t, chain))
            FuseCompareTest(t, chain);
    }
    // The steps just made, read again with only those that run leading into the next.
    const std::vector<bool> runs = TierOpsThatRun(tier);
    const std::vector<Zm::int32_t> leadingFused = TierLeadingInto(tier, &runs);
    const BoolChain fused(tier, leadingFused);
    for (std::size_t k = 1; k < tier.ops.size(); ++k)
        if (runs[k] && BoolChain::Plain(tier.ops[k]))
            FuseVarLogic(tier.ops[k], fused);
}

} // namespace code

} // namespace zm_st_interpretator
