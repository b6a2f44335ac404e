// Whole numbers compared: an integer step's value compared with a literal (`i MOD 13 < 7`,
// `a + b > c`), the step and the comparison read at load into one step that keeps the value
// off the value stack and compares it as a whole number.

#include "zm_st_intrpr/zm_st_intrpr_tier_passes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zm_st_interpretator {

namespace code {

namespace {

// The operation behind t where t is the only way into it and neither hands numbers to a call.
const TierOp* Behind(const Tier& tier, const std::vector<Zm::int32_t>& leadingInto, const TierOp& t)
{
    const TierOp* next = t.nextOp;
    if (t.branch != kNoBranch || !next || next == tier.ops.data() || next->pendingBefore != 0 ||
        next->argumentTo >= 0)
        return nullptr;
    const auto at = static_cast<std::size_t>(next - tier.ops.data());
    return leadingInto[at] == static_cast<Zm::int32_t>(&t - tier.ops.data()) ? next : nullptr;
}

// The signed ADD to MOD of a slot and a slot or literal that t computes on 32 bits, its value
// in A0 and pushed (an integer step) or in A0 alone (a DINT variable and a literal): its
// operator, or 0.
Zm::uint8_t WholeValueCode(const TierOp& t, bool& ySlot, bool& pushed)
{
    if (t.entry >= kTierWholeSlotFirst && t.entry <= kTierWholeSlotLast) {
        ySlot = false;
        pushed = false;
        return static_cast<Zm::uint8_t>(kOpAdd + (t.entry - kTierWholeSlotFirst));
    }
    if (t.entry < kTierIntegerFirst || t.entry > kTierIntegerLast)
        return 0;
    const int at = t.entry - kTierIntegerFirst;
    const int form = at / kTierIntegerEnds % 4; // x a slot (0, 1) or not, y a slot (0, 2) or not
    const int code = at / kTierIntegerEnds / 4;
    if (at % kTierIntegerEnds != kTierEndPush || form > 1 || code > kOpMod - kOpAdd)
        return 0;
    ySlot = form == 0;
    pushed = true;
    return static_cast<Zm::uint8_t>(kOpAdd + code);
}

// Of the comparison behind a whole value (pushed, or in A0): its end, the push of its BOOL or not.
bool ComparisonBehind(const TierOp& c, bool pushed, TierWholeCompareEnd& end)
{
    if (c.entry < kTierCompareTestFirst || c.entry > kTierCompareTestLast || c.branch != kNoBranch)
        return false;
    const int operand = (c.entry - kTierCompareTestFirst) % kTierCompareOperands;
    end = c.push ? kTierWholeComparePush : kTierWholeCompareOn;
    return pushed ? operand == kTierComparePop : operand == kTierCompareRegister && c.x.reg == 0;
}

// The whole numbers of 32 bits whose doubles compare with literal (not NaN) as code has it: those
// from low to low + span, or those outside them.
struct WholeRange
{
    Zm::int64_t low = 0;
    Zm::int64_t span = 0;
    bool outside = false;
};

WholeRange TierWholeRange(Zm::uint8_t code, double literal)
{
    // Just beyond the values of 32 bits at each end: a bound there holds for none beyond it.
    constexpr double kBelow = static_cast<double>(INT32_MIN) - 1.0;
    constexpr double kAbove = static_cast<double>(INT32_MAX) + 1.0;
    double low = kBelow;
    double high = kAbove;
    bool outside = code == kOpNe;
    if (code == kOpEq || code == kOpNe) {
        if (literal == std::floor(literal))
            low = high = std::fmin(std::fmax(literal, kBelow), kAbove);
        else
            low = kAbove, high = kBelow;
    } else if (code == kOpLt) {
        high = std::ceil(literal) - 1.0;
    } else if (code == kOpLe) {
        high = std::floor(literal);
    } else if (code == kOpGt) {
        low = std::floor(literal) + 1.0;
    } else {
        low = std::ceil(literal);
    }
    low = std::fmin(std::fmax(low, kBelow), kAbove);
    high = std::fmin(std::fmax(high, kBelow), kAbove);
    if (low > high) {
        low = kBelow;
        high = kAbove;
        outside = !outside;
    }
    WholeRange range;
    range.low = static_cast<Zm::int64_t>(low);
    range.span = static_cast<Zm::int64_t>(high) - range.low;
    range.outside = outside;
    return range;
}

bool FuseWholeCompare(TierOp& t, const Tier& tier, const std::vector<Zm::int32_t>& leadingInto)
{
    if (t.pendingBefore != 0 || t.argumentTo >= 0)
        return false;
    bool ySlot = false;
    bool pushed = false;
    const Zm::uint8_t code = WholeValueCode(t, ySlot, pushed);
    const TierOp* c = code != 0 ? Behind(tier, leadingInto, t) : nullptr;
    TierWholeCompareEnd end = kTierWholeCompareOn;
    // A literal is never NaN in the code (the range would be all or none of the numbers).
    if (!c || !ComparisonBehind(*c, pushed, end) || std::isnan(c->y.number.value))
        return false;
    const WholeRange range = TierWholeRange(c->code, c->y.number.value);
    t.x.integer = range.span;
    t.secondStep.literal = range.low;
    t.secondStep.resultType = range.outside ? 1 : 0;
    t.count = static_cast<Zm::uint8_t>(t.count + c->count);
    t.next = c->next;
    t.nextOp = c->nextOp;
    t.target = c->target;
    t.targetOp = c->targetOp;
    t.branch = c->branch;
    t.back = c->back;
    t.edgeOp = c->edgeOp;
    t.targetJumps = c->targetJumps;
    t.push = false;
    t.to = -1;
    t.entry = static_cast<Zm::uint16_t>(TierWholeCompareHandler(code, ySlot, end));
    return true;
}

// The temporary a whole comparison leaves its BOOL in for the logic step behind: the last, which
// no step behind it reads (each is the first of its expression, whose operands are variables
// and literals).
inline constexpr Zm::int32_t kWholeLogicTemp = kTierVarBase - 1;

// A whole comparison into A0 alone, of TierWholeCompareHandler's: its operator and y's kind.
bool IsWholeCompareOn(const TierOp& t, Zm::uint8_t& code, bool& ySlot)
{
    if (t.entry < kTierWholeCompareFirst || t.entry > kTierWholeCompareLast ||
        (t.entry - kTierWholeCompareFirst) % kTierWholeCompareEnds != kTierWholeCompareOn)
        return false;
    const int form = (t.entry - kTierWholeCompareFirst) / kTierWholeCompareEnds;
    code = static_cast<Zm::uint8_t>(kOpAdd + form / 2);
    ySlot = form % 2 == 0;
    return true;
}

// AND of the stack's top and A0 stored or with its jump (FuseTierBools' logic step).
bool IsLogicTaking(const TierOp& l)
{
    if (l.entry < kTierLogicFirst || l.entry > kTierLogicLast || l.code != kOpAnd)
        return false;
    return (l.entry - kTierLogicFirst) % kTierLogicEnds != kTierLogicOn;
}

// c, a whole comparison into A0, with the logic step l behind it taking the BOOL of the slot
// first (negated where negated says) in place of the stack's top, as one into c.
void FuseWholeLogic(TierOp& c, const TierOp& l, Zm::int32_t first, bool negated)
{
    Zm::uint8_t code = 0;
    bool ySlot = false;
    IsWholeCompareOn(c, code, ySlot);
    const bool branch = (l.entry - kTierLogicFirst) % kTierLogicEnds == kTierLogicBranch;
    c.secondStep.x = first;
    c.secondStep.xType = negated ? 1 : 0;
    c.count = static_cast<Zm::uint8_t>(c.count + l.count);
    c.next = l.next;
    c.nextOp = l.nextOp;
    c.target = l.target;
    c.targetOp = l.targetOp;
    c.branch = l.branch;
    c.back = l.back;
    c.edgeOp = l.edgeOp;
    c.targetJumps = l.targetJumps;
    c.to = l.to;
    c.toType = l.toType;
    c.entry = static_cast<Zm::uint16_t>(TierWholeLogicHandler(code, ySlot, branch));
}

// The first operand of a logic step pushed by t, then a whole comparison into A0, then the logic
// step: a BOOL variable's value or negation pushed, which the step reads from the variable's slot
// (t takes the comparison's place: nothing before the comparison has an effect, so a hand-over
// there runs the three again); or a whole comparison's BOOL pushed, which goes into a temporary
// instead, where the comparison behind cannot hand over (the stack would lack the BOOL).
bool FuseFirstOperand(TierOp& t, Tier& tier, const std::vector<Zm::int32_t>& leadingInto)
{
    const bool variable = t.push && t.x.type == kTypBool && t.to < 0 &&
                          (t.entry == kTierBoolNotTest || t.entry == kTierBoolTestLoad);
    const int end = (t.entry - kTierWholeCompareFirst) % kTierWholeCompareEnds;
    const bool whole = t.entry >= kTierWholeCompareFirst && t.entry <= kTierWholeCompareLast &&
                       end == kTierWholeComparePush;
    if ((!variable && !whole) || t.pendingBefore != 0 || t.argumentTo >= 0)
        return false;
    const TierOp* c = Behind(tier, leadingInto, t);
    Zm::uint8_t code = 0;
    bool ySlot = false;
    if (!c || !IsWholeCompareOn(*c, code, ySlot))
        return false;
    const TierOp* l = Behind(tier, leadingInto, *c);
    if (!l || !IsLogicTaking(*l))
        return false;
    if (variable) {
        TierOp fused = *c;
        fused.index = t.index;
        fused.pendingBefore = t.pendingBefore;
        fused.argumentTo = t.argumentTo;
        FuseWholeLogic(fused, *l, t.x.slot, t.entry == kTierBoolNotTest);
        fused.count = static_cast<Zm::uint8_t>(fused.count + t.count);
        fused.label = t.label;
        t = fused;
        return true;
    }
    const bool fails = ySlot && (code == kOpDiv || code == kOpMod);
    if (fails || c->x.slot == kWholeLogicTemp || (ySlot && c->y.slot == kWholeLogicTemp))
        return false;
    t.dst = kWholeLogicTemp;
    t.entry = static_cast<Zm::uint16_t>(t.entry - kTierWholeComparePush + kTierWholeCompareTemp);
    FuseWholeLogic(tier.ops[static_cast<std::size_t>(c - tier.ops.data())], *l, kWholeLogicTemp,
                   false);
    return true;
}

// Of an integer step: its operator's index (WholeCodeIndex), whether x and y are slots, its end.
struct IntegerForm
{
    int codeIndex = -1;
    bool xSlot = false;
    bool ySlot = false;
    int end = -1;
};

IntegerForm IntegerFormOf(const TierOp& t)
{
    IntegerForm form;
    if (t.entry < kTierIntegerFirst || t.entry > kTierIntegerLast)
        return form;
    const int at = t.entry - kTierIntegerFirst;
    const int kinds = at / kTierIntegerEnds % 4;
    form.codeIndex = at / kTierIntegerEnds / 4;
    form.xSlot = kinds < 2;
    form.ySlot = kinds % 2 == 0;
    form.end = at % kTierIntegerEnds;
    return form;
}

// The whole numbers for which `value code literal` holds on whole numbers as the integer steps
// compare them, for values well within 40 bits (every step's value is within 33).
WholeRange TierLiteralRange(Zm::uint8_t code, Zm::int64_t literal)
{
    constexpr Zm::int64_t kLeast = -(Zm::int64_t(1) << 40);
    constexpr Zm::int64_t kMost = Zm::int64_t(1) << 40;
    const Zm::int64_t bound = std::min(std::max(literal, kLeast), kMost);
    Zm::int64_t low = kLeast;
    Zm::int64_t high = kMost;
    bool outside = code == kOpNe;
    if (code == kOpEq || code == kOpNe)
        low = high = bound;
    else if (code == kOpGt)
        low = bound + 1;
    else if (code == kOpGe)
        low = bound;
    else if (code == kOpLt)
        high = bound - 1;
    else
        high = bound;
    if (low > high) {
        low = kLeast;
        high = kMost;
        outside = !outside;
    }
    WholeRange range;
    range.low = low;
    range.span = high - low;
    range.outside = outside;
    return range;
}

// t, an integer step of a slot and a literal into its temporary, with the comparison of that
// temporary with a literal behind it ending in its conditional jump, as one (a hand-over goes on
// at t, before either has had an effect).
bool FuseTested(TierOp& t, const Tier& tier, const std::vector<Zm::int32_t>& leadingInto)
{
    const IntegerForm first = IntegerFormOf(t);
    if (first.end != kTierEndTemp || !first.xSlot || first.ySlot || t.pendingBefore != 0 ||
        t.argumentTo >= 0)
        return false;
    int index = -1;
    for (int i = 0; i < kTierFusedFirstCount; ++i)
        if (WholeCodeIndex(kTierFusedFirstCodes[i]) == first.codeIndex)
            index = i;
    const TierOp* c = index >= 0 ? Behind(tier, leadingInto, t) : nullptr;
    const IntegerForm second = c ? IntegerFormOf(*c) : IntegerForm{};
    const int compare = second.codeIndex - WholeCodeIndex(kOpNe);
    if (!c || second.end != kTierEndBranch || !second.xSlot || second.ySlot || compare < 0 ||
        compare > kOpLe - kOpNe || c->x.slot != t.dst)
        return false;
    const WholeRange range =
        TierLiteralRange(static_cast<Zm::uint8_t>(kOpNe + compare), c->y.integer);
    t.x.integer = range.span;
    t.secondStep.literal = range.low;
    t.secondStep.resultType = range.outside ? 1 : 0;
    t.count = c->count;
    t.next = c->next;
    t.nextOp = c->nextOp;
    t.target = c->target;
    t.targetOp = c->targetOp;
    t.branch = c->branch;
    t.back = c->back;
    t.edgeOp = c->edgeOp;
    t.targetJumps = c->targetJumps;
    t.entry = static_cast<Zm::uint16_t>(kTierTestedFirst + index);
    return true;
}

// Where a way of a choice goes on past its store, the labels and forward jumps it lands on,
// their IL instructions added to count; null where it goes back or hands numbers to a call.
const TierOp* ChoiceWayOn(const TierOp& w, unsigned& count)
{
    if (w.pendingBefore != 0 || w.argumentTo >= 0 || w.back ||
        (w.branch != kNoBranch && w.branch != kBranchAlways))
        return nullptr;
    const TierOp* on = w.nextOp;
    count += w.count;
    if (w.branch == kBranchAlways) {
        count += w.targetJumps;
        on = w.targetOp;
    }
    for (int hops = 0; on && hops < 8; ++hops) {
        if (on->entry == kTierLabel) {
            on = on->nextOp;
        } else if (on->entry == kTierJump && on->branch == kBranchAlways && !on->back &&
                   on->pendingBefore == 0) {
            count += on->count + on->targetJumps;
            on = on->targetOp;
        } else {
            break;
        }
    }
    return on;
}

// Of a choice's ways: p a chained pair stored (its second's x the first's value, its y a
// variable or a literal, no division), w its first step alone stored into the same variable
// (the same operator, operands and types); their choice handler, or -1.
int ChoiceHandler(const TierOp& p, const TierOp& w)
{
    const int chained = p.entry - kTierChainedXFirst;
    if (p.entry < kTierChainedXFirst || p.entry > kTierChainedXLast || chained % 2 != 1)
        return -1;
    const int first = chained / 4 / kTierFusedSecondCount;
    const int second = chained / 4 % kTierFusedSecondCount;
    const bool ySlot = chained / 2 % 2 == 0;
    const IntegerForm single = IntegerFormOf(w);
    if (kTierFusedSecondCodes[second] == kOpDiv || single.end != kTierEndStore || !single.xSlot ||
        single.ySlot || single.codeIndex != WholeCodeIndex(kTierFusedFirstCodes[first]) ||
        w.x.slot != p.x.slot || w.y.integer != p.y.integer || w.x.type != p.x.type ||
        w.resultType != p.resultType || w.x.slot < kTierVarBase ||
        (ySlot && p.secondStep.y < kTierVarBase) || w.to != p.to || w.toType != p.toType)
        return -1;
    return kTierChoiceFirst + chained / 2;
}

} // namespace

void FuseTierChoices(Tier& tier)
{
    const int bitTest = static_cast<int>(
        std::find(std::begin(kTierFusedFirstCodes), std::end(kTierFusedFirstCodes), kOpBAnd) -
        std::begin(kTierFusedFirstCodes));
    for (TierOp& t : tier.ops) {
        if (t.entry != kTierTestedFirst + bitTest || t.back || !t.targetOp || !t.nextOp)
            continue;
        // The pair is the way the jump takes, or the way on.
        const bool pairTaken = ChoiceHandler(*t.targetOp, *t.nextOp) >= 0;
        const TierOp& p = pairTaken ? *t.targetOp : *t.nextOp;
        const TierOp& w = pairTaken ? *t.nextOp : *t.targetOp;
        const int handler = ChoiceHandler(p, w);
        unsigned takenCount = t.targetJumps;
        unsigned onCount = 0;
        const TierOp* const after = handler >= 0 ? ChoiceWayOn(*t.targetOp, takenCount) : nullptr;
        if (!after || after != ChoiceWayOn(*t.nextOp, onCount) || takenCount > 255 || onCount > 255)
            continue;
        t.secondOp = &p;
        t.restartOp = &w;
        t.rotateNextOp = after;
        t.pushReturn = pairTaken;
        t.to = p.to;
        t.toType = p.toType;
        t.stepCount = static_cast<Zm::uint8_t>(takenCount);
        t.startCount = static_cast<Zm::uint8_t>(onCount);
        t.entry = static_cast<Zm::uint16_t>(handler);
    }
}

void FuseTierCaseSums(Tier& tier)
{
    const std::vector<bool> runs = TierOpsThatRun(tier);
    const std::vector<Zm::int32_t> leadingInto = TierLeadingInto(tier, &runs);
    TierOp* const ops = tier.ops.data();
    for (TierOp& s : tier.ops) {
        const IntegerForm step = IntegerFormOf(s);
        if (step.end != kTierEndCase || s.caseSize < 1 || s.caseSize > kTierCaseSumsMost ||
            s.pendingBefore != 0 || s.argumentTo >= 0 || !s.nextOp || !s.cases)
            continue;
        TierOp& head = *const_cast<TierOp*>(s.nextOp);
        if (head.entry != kTierCase || leadingInto[&head - ops] != &s - ops)
            continue;
        // Every entry's way: a signed ADD or SUB of the variable and a literal stored into it,
        // then on to one drop of the selector.
        Zm::int32_t variable = -1;
        const TierOp* drop = nullptr;
        Zm::int32_t addends[kTierCaseSumsMost] = {};
        unsigned counts[kTierCaseSumsMost] = {};
        unsigned holds = 0;
        bool sums = true;
        for (Zm::int32_t i = 0; i < s.caseSize && sums; ++i) {
            const TierCaseEntry& entry = s.cases[i];
            const TierOp* w = entry.toOp;
            const IntegerForm way = w ? IntegerFormOf(*w) : IntegerForm{};
            unsigned count = s.count + entry.count;
            const TierOp* on = way.end == kTierEndStore ? ChoiceWayOn(*w, count) : nullptr;
            sums = on && on->entry == kTierDrop && (!drop || on == drop) &&
                   (way.codeIndex == WholeCodeIndex(kOpAdd) ||
                    way.codeIndex == WholeCodeIndex(kOpSub)) &&
                   way.xSlot && !way.ySlot && w->x.slot == w->to && w->to >= kTierVarBase &&
                   (variable < 0 || w->to == variable) && w->toType == kTypDInt &&
                   w->resultType == kTypDInt && count <= 255;
            if (!sums)
                break;
            variable = w->to;
            drop = on;
            const auto literal = static_cast<Zm::uint32_t>(static_cast<Zm::int32_t>(w->y.integer));
            addends[i] = static_cast<Zm::int32_t>(
                way.codeIndex == WholeCodeIndex(kOpAdd) ? literal : 0u - literal);
            counts[i] = count;
            holds |= entry.holds ? 1u << i : 0u;
        }
        // On behind the drop, past the labels and forward jumps there.
        unsigned dropCount = 0;
        const TierOp* after = sums && drop ? ChoiceWayOn(*drop, dropCount) : nullptr;
        for (Zm::int32_t i = 0; i < s.caseSize && after; ++i)
            if (counts[i] + dropCount > 255)
                after = nullptr;
        if (!after)
            continue;
        // The selector into the first temporary, which no expression reads before writing it.
        s.entry = static_cast<Zm::uint16_t>(s.entry - kTierEndCase + kTierEndTemp);
        s.dst = 0;
        head.entry = kTierCaseSum;
        head.x = TierSource();
        head.x.kind = kSrcSlot;
        head.x.slot = s.dst;
        head.y = TierSource();
        head.y.integer = static_cast<Zm::int64_t>(s.caseLow);
        head.caseSize = s.caseSize;
        head.valueType = s.valueType;
        head.to = variable;
        head.toType = kTypDInt;
        for (Zm::int32_t i = 0; i < s.caseSize; ++i) {
            head.pendingSlots[i] = addends[i];
            head.pendingTypes[i] = static_cast<Zm::uint8_t>(counts[i] + dropCount);
        }
        head.referencesHanded = static_cast<Zm::uint8_t>(holds);
        head.branch = kNoBranch;
        head.nextOp = after;
        head.next = static_cast<Zm::int32_t>(after - ops);
    }
}

void FuseTierWholeCompares(Tier& tier)
{
    std::vector<bool> runs = TierOpsThatRun(tier);
    std::vector<Zm::int32_t> leadingInto = TierLeadingInto(tier, &runs);
    for (std::size_t k = 1; k < tier.ops.size(); ++k)
        if (runs[k])
            FuseWholeCompare(tier.ops[k], tier, leadingInto);
    runs = TierOpsThatRun(tier);
    leadingInto = TierLeadingInto(tier, &runs);
    for (std::size_t k = 1; k < tier.ops.size(); ++k)
        if (runs[k])
            FuseFirstOperand(tier.ops[k], tier, leadingInto);
    runs = TierOpsThatRun(tier);
    leadingInto = TierLeadingInto(tier, &runs);
    for (std::size_t k = 1; k < tier.ops.size(); ++k)
        if (runs[k])
            FuseTested(tier.ops[k], tier, leadingInto);
}

} // namespace code

} // namespace zm_st_interpretator
