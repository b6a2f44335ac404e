// The register tier laid out in the order it runs: CASE jump tables, FOR loops that keep their
// bound, and the operations placed behind the ones that lead into them.

#include "zm_st_intrpr/zm_st_intrpr_tier_passes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace zm_st_interpretator {

namespace code {

namespace {

// Every way an operation may go on in the tier, as far as its fields name one (the places where
// it hands the run over aside).
void TierWaysOf(const TierOp& t, std::vector<const TierOp*>& ways)
{
    ways.assign({t.nextOp, t.targetOp, t.startNextOp, t.startTargetOp, t.rotateNextOp});
    if (t.function)
        ways.insert(ways.end(), {t.calleeEntryOp, t.function->bodyOp, t.returnOp});
    if (t.cases)
        for (Zm::int32_t i = 0; i < t.caseSize; ++i)
            ways.push_back(t.cases[i].toOp);
}

// An operation that leaves R0 and the value stack as they are.
bool KeepsR0AndStack(const TierOp& t)
{
    switch (t.entry) {
    case kTierLabel:
    case kTierJump:
    case kTierTst:
    case kTierEdge:
    case kTierCopySlot:
    case kTierCopyReal:
    case kTierCopyFloat:
    case kTierCopyFloatQuiet:
    case kTierStoreReal:
    case kTierStoreLiteral:
    case kTierForCheck: // writes the stack's top into R0 again
        return true;
    case kTierLoadSlot:
    case kTierLoadReal:
        return !t.push;
    case kTierUnary:
        return t.reg == 0;
    default:
        break;
    }
    if (IsIntegerStep(t)) {
        const int end = (t.entry - kTierIntegerFirst) % kTierIntegerEnds;
        return end == kTierEndTemp || end == kTierEndStore || end == kTierEndBranch ||
               end == kTierEndRotate;
    }
    if (t.entry >= kTierRealFirst && t.entry <= kTierRealLast)
        return (t.entry - kTierRealFirst) % kTierRealEnds != kTierRealEndAny;
    if (IsTierRealChain(t.entry))
        return true;
    if (t.entry >= kTierRealWholeFirst && t.entry <= kTierRealWholeLast)
        return true;
    if (t.entry >= kTierRealA0First && t.entry <= kTierSlotRealLast)
        return true;
    return IsTierFused(t.entry) || IsTierCarried(t.entry) || IsTierUnsigned(t.entry) ||
           IsTierSlotsPair(t.entry) ||
           (t.entry >= kTierRealPairFirst && t.entry <= kTierRealPairLast);
}

} // namespace

void LayTierLoops(Tier& tier)
{
    constexpr std::size_t kBodyMost = 256;
    const TierOp* const ops = tier.ops.data();
    const std::size_t size = tier.ops.size();
    const std::vector<bool> runs = TierOpsThatRun(tier);
    std::vector<const TierOp*> ways;
    for (std::size_t k = 1; k < size; ++k) {
        TierOp& step = tier.ops[k];
        if (step.entry != kTierForStepUpOne)
            continue;
        // The body: what the step leads into, up to the step itself and the loop's way out; an
        // operation that hands over ends the tier's run there.
        std::vector<bool> inLoop(size, false);
        inLoop[k] = true;
        std::size_t body = 0;
        bool keeps = true;
        std::vector<const TierOp*> open{step.startNextOp};
        while (keeps && !open.empty()) {
            const TierOp* t = open.back();
            open.pop_back();
            const auto at = static_cast<std::size_t>(t - ops);
            if (t == step.startTargetOp || inLoop[at] || t->entry == kTierHandOver)
                continue;
            if (!KeepsR0AndStack(*t) || ++body > kBodyMost) {
                keeps = false;
                break;
            }
            inLoop[at] = true;
            TierWaysOf(*t, ways);
            open.insert(open.end(), ways.begin(), ways.end());
        }
        keeps = keeps && !inLoop[static_cast<std::size_t>(tier.entry)];
        for (const TierFunction& f : tier.functions)
            keeps = keeps && !inLoop[static_cast<std::size_t>(f.entryOp - ops)] &&
                    !inLoop[static_cast<std::size_t>(f.bodyOp - ops)];
        // An operation that hands over goes on in the execution form, whatever its ways name.
        for (std::size_t p = 1; keeps && p < size; ++p) {
            const Zm::uint16_t entry = tier.ops[p].entry;
            if (!runs[p] || inLoop[p] || entry == kTierForCheck || entry == kTierHandOver)
                continue;
            TierWaysOf(tier.ops[p], ways);
            for (const TierOp* way : ways)
                keeps = keeps && !inLoop[static_cast<std::size_t>(way - ops)];
        }
        if (keeps)
            step.entry = WritesA0Ahead(step.startNextOp) ? kTierForStepUpOneKeptQuiet
                                                         : kTierForStepUpOneKept;
    }
}

namespace {

// A jump that a way into it may pass over: unconditional, forward (a pass of the budget is no
// concern of it) and handing no numbers to a call.
bool IsPassableJump(const TierOp* t)
{
    return t && t->entry == kTierJump && t->branch == kBranchAlways && !t->back &&
           t->pendingBefore == 0;
}

// The way past the jumps it lands on, and the IL instructions they stand for; a few at most,
// which also ends a cycle of them.
const TierOp* PastJumps(const TierOp* way, unsigned& jumps)
{
    for (int hops = 0; hops < 8 && IsPassableJump(way); ++hops) {
        jumps += way->count + way->targetJumps;
        way = way->targetOp;
    }
    return way;
}

} // namespace

void ThreadTierJumps(Tier& tier)
{
    for (TierOp& t : tier.ops) {
        // A rotation's back way is its own; a call's target names its function.
        if (t.branch == kNoBranch || t.back || t.rotateTo >= 0 || t.function)
            continue;
        unsigned jumps = t.targetJumps;
        const TierOp* const way = PastJumps(t.targetOp, jumps);
        if (jumps > 255)
            continue;
        t.targetOp = way;
        t.targetJumps = static_cast<Zm::uint8_t>(jumps);
    }
    for (TierCaseEntry& entry : tier.caseEntries) {
        unsigned jumps = 0;
        entry.toOp = PastJumps(entry.toOp, jumps);
        entry.count += jumps;
    }
}

void ThreadTierJumpsBack(Tier& tier)
{
    for (TierOp& t : tier.ops) {
        if (t.branch == kNoBranch || t.back || t.rotateTo >= 0 || t.function || !t.targetOp ||
            t.pendingBefore != 0)
            continue;
        const TierOp& jump = *t.targetOp;
        if (jump.entry != kTierJump || jump.branch != kBranchAlways || !jump.back ||
            jump.pendingBefore != 0)
            continue;
        const unsigned jumps = t.targetJumps + jump.count + jump.targetJumps;
        if (jumps > 255)
            continue;
        t.targetOp = jump.targetOp;
        t.edgeOp = jump.edgeOp;
        t.back = true;
        t.targetJumps = static_cast<Zm::uint8_t>(jumps);
    }
}

void FuseTierCaseSelectors(Tier& tier)
{
    for (TierOp& t : tier.ops) {
        if (IsIntegerStep(t) && (t.entry - kTierIntegerFirst) % kTierIntegerEnds == kTierEndPush &&
            t.pendingBefore == 0 && t.branch == kNoBranch && t.to < 0 &&
            t.nextOp->entry == kTierCase) {
            const TierOp& head = *t.nextOp;
            t.entry = static_cast<Zm::uint16_t>(t.entry - kTierEndPush + kTierEndCase);
            t.caseFirst = head.caseFirst;
            t.caseSize = head.caseSize;
            t.caseLow = head.caseLow;
            t.cases = head.cases;
            continue;
        }
        if (t.entry != kTierLoadSlot || !t.push || t.to >= 0 || t.branch != kNoBranch ||
            t.pendingBefore != 0 || t.nextOp->entry != kTierCase)
            continue;
        const TierOp& head = *t.nextOp;
        t.entry = kTierCaseSlot;
        t.caseFirst = head.caseFirst;
        t.caseSize = head.caseSize;
        t.caseLow = head.caseLow;
        t.y.integer = static_cast<Zm::int64_t>(head.caseLow);
        t.cases = head.cases;
    }
}

void ShapeTierDrops(Tier& tier)
{
    for (TierOp& t : tier.ops)
        if (t.entry == kTierDrop && t.nextOp->entry == kTierForStepUpOne)
            t.entry = kTierDropStep;
}

void LayTierInOrder(Tier& tier)
{
    const std::size_t size = tier.ops.size();
    const TierOp* const old = tier.ops.data();
    const auto indexOf = [old](const TierOp* t) { return static_cast<std::size_t>(t - old); };
    std::vector<bool> placed(size, false);
    std::vector<std::size_t> order;
    order.reserve(size);
    const auto place = [&](const TierOp* t) {
        for (std::size_t k = indexOf(t); !placed[k]; k = indexOf(tier.ops[k].nextOp)) {
            placed[k] = true;
            order.push_back(k);
        }
    };
    place(old);
    place(old + tier.entry);
    for (const TierFunction& f : tier.functions) {
        place(f.entryOp);
        place(f.bodyOp);
    }
    for (std::size_t k = 1; k < size; ++k)
        place(old + k);
    // Each operation's place, and the labels behind those whose way on is placed elsewhere.
    std::vector<std::size_t> placeOf(size, 0);
    std::vector<std::size_t> labels; // the operation each label leads to, by place
    std::vector<bool> isLabel;
    for (std::size_t i = 0; i < order.size(); ++i) {
        placeOf[order[i]] = isLabel.size();
        isLabel.push_back(false);
        labels.push_back(order[i]);
        const std::size_t next = indexOf(tier.ops[order[i]].nextOp);
        if (i + 1 == order.size() || order[i + 1] != next) {
            isLabel.push_back(true);
            labels.push_back(next);
        }
    }
    std::vector<TierOp> laid(isLabel.size());
    const auto moved = [&](const TierOp* t) -> const TierOp* {
        return t ? laid.data() + placeOf[indexOf(t)] : nullptr;
    };
    for (std::size_t p = 0; p < laid.size(); ++p) {
        TierOp& t = laid[p];
        const std::size_t k = labels[p];
        if (isLabel[p]) {
            t.entry = kTierLabel;
            t.nextOp = moved(old + k);
            t.index = static_cast<Zm::int32_t>(k);
            continue;
        }
        t = tier.ops[k];
        t.index = static_cast<Zm::int32_t>(k);
        for (const TierOp** way :
             {&t.nextOp, &t.targetOp, &t.startNextOp, &t.startTargetOp, &t.calleeEntryOp,
              &t.returnOp, &t.pendingCall, &t.rotateNextOp, &t.edgeOp, &t.restartOp, &t.secondOp})
            *way = moved(*way);
    }
    for (TierCaseEntry& entry : tier.caseEntries)
        entry.toOp = moved(entry.toOp);
    for (TierFunction& f : tier.functions) {
        f.entryOp = moved(f.entryOp);
        f.bodyOp = moved(f.bodyOp);
    }
    tier.entryOp = moved(old + tier.entry);
    tier.ops.swap(laid);
}

namespace {

// A CASE's tests as the compiler writes them: a check of the selector on the value stack
// against a whole-number label (kTierForCheck of a literal), with its conditional jump, the
// jumps on to the next test, and labels between them.
enum class CaseStep
{
    kTest,
    kJump,
    kLabel,
    kNone
};

constexpr Zm::int32_t kCaseStepsMost = 256; // of a walk through the tests
constexpr double kCaseSpanMost = 1024.0;    // of a jump table; sparser labels keep their tests

CaseStep CaseStepAt(const Tier& tier, Zm::int32_t k)
{
    if (k <= 0 || k >= static_cast<Zm::int32_t>(tier.ops.size()))
        return CaseStep::kNone;
    const TierOp& t = tier.ops[k];
    // A jump back (into a loop's edge) takes a pass of the budget: the table leaves it alone.
    const auto forward = [&](Zm::int32_t to) {
        return to > 0 && to < static_cast<Zm::int32_t>(tier.ops.size()) &&
               tier.ops[to].entry != kTierEdge;
    };
    const double label = t.x.number.value;
    if (t.entry == kTierForCheck && t.x.kind == kSrcNumber && label >= -2147483648.0 &&
        label <= 2147483647.0 && label == static_cast<double>(static_cast<Zm::int32_t>(label)) &&
        (t.branch == kBranchIfFalse || t.branch == kBranchIfTrue) && forward(t.target) &&
        forward(t.next))
        return CaseStep::kTest;
    if (t.entry == kTierJump && t.branch == kBranchAlways && forward(t.target))
        return CaseStep::kJump;
    if (t.entry == kTierLabel && forward(t.next))
        return CaseStep::kLabel;
    return CaseStep::kNone;
}

// The labels the tests from head compare with, smallest and largest; false when the walk finds
// more steps than a table is worth or fewer than two tests.
bool CaseLabelRange(const Tier& tier, Zm::int32_t head, double& low, double& high)
{
    std::vector<Zm::int32_t> pending{head};
    std::vector<Zm::int32_t> seen;
    int tests = 0;
    while (!pending.empty()) {
        const Zm::int32_t k = pending.back();
        pending.pop_back();
        if (std::find(seen.begin(), seen.end(), k) != seen.end())
            continue;
        if (static_cast<Zm::int32_t>(seen.size()) == kCaseStepsMost)
            return false;
        seen.push_back(k);
        const TierOp& t = tier.ops[k];
        switch (CaseStepAt(tier, k)) {
        case CaseStep::kTest:
            low = tests == 0 ? t.x.number.value : std::min(low, t.x.number.value);
            high = tests == 0 ? t.x.number.value : std::max(high, t.x.number.value);
            ++tests;
            pending.push_back(t.target);
            pending.push_back(t.next);
            break;
        case CaseStep::kJump:
            pending.push_back(t.target);
            break;
        case CaseStep::kLabel:
            pending.push_back(t.next);
            break;
        case CaseStep::kNone:
            break;
        }
    }
    return tests >= 2;
}

// Where the tests from head lead the selector value, as their handlers would run them.
TierCaseEntry RunCaseTests(const Tier& tier, Zm::int32_t head, double selector)
{
    TierCaseEntry entry;
    Zm::int32_t k = head;
    for (Zm::int32_t steps = 0; steps < kCaseStepsMost; ++steps) {
        const TierOp& t = tier.ops[k];
        const CaseStep step = CaseStepAt(tier, k);
        if (step == CaseStep::kNone)
            break;
        if (step == CaseStep::kTest) {
            entry.holds = ComparisonHolds(t.code, selector, t.x.number.value);
            entry.count += t.count;
            k = entry.holds == (t.branch == kBranchIfTrue) ? t.target : t.next;
        } else if (step == CaseStep::kJump) {
            ++entry.count;
            k = t.target;
        } else {
            k = t.next;
        }
    }
    entry.to = k;
    return entry;
}

} // namespace

void LayTierCases(Tier& tier)
{
    const auto size = static_cast<Zm::int32_t>(tier.ops.size());
    for (Zm::int32_t k = 1; k < size; ++k) {
        double low = 0.0;
        double high = 0.0;
        if (CaseStepAt(tier, k) != CaseStep::kTest || !CaseLabelRange(tier, k, low, high) ||
            high - low > kCaseSpanMost)
            continue;
        TierOp& t = tier.ops[k];
        t.caseFirst = static_cast<Zm::int32_t>(tier.caseEntries.size());
        // One value below the smallest label and one above the largest stand for all beyond.
        t.caseLow = low - 1.0;
        t.caseSize = static_cast<Zm::int32_t>(high - low) + 3;
        for (Zm::int32_t i = 0; i < t.caseSize; ++i)
            tier.caseEntries.push_back(RunCaseTests(tier, k, t.caseLow + i));
    }
    for (TierOp& t : tier.ops)
        if (t.caseFirst >= 0)
            t.entry = kTierCase;
}

} // namespace code

} // namespace zm_st_interpretator
