// Real chains in the register tier (zm_st_intrpr_tier_reals_chain.h): the steps of a real
// expression laid out by LayTierReal, read back into one operation and its links.

#include "zm_st_intrpr/zm_st_intrpr_tier_reals_chain.h"

#include "zm_st_intrpr/zm_st_intrpr_tier_passes.h"

#include <utility>
#include <vector>

namespace zm_st_interpretator {

namespace code {

namespace {

// The TierRealCode of a real step of ADD to DIV with the end and two slots as its operands, -1
// for any other step.
int RealStepCode(const TierOp& t, TierRealEnd end)
{
    const int real = t.entry - kTierRealFirst;
    if (t.entry < kTierRealFirst || t.entry > kTierRealLast ||
        real / kTierRealEnds > kTierRealDiv || real % kTierRealEnds != end ||
        t.x.kind != kSrcSlot || t.y.kind != kSrcSlot)
        return -1;
    return real / kTierRealEnds;
}

bool IsWholeStep(const TierOp& t)
{
    return t.entry >= kTierRealWholeFirst && t.entry <= kTierRealWholeLast;
}

// A variable's or a literal's slot, which lie behind the frame's temporaries.
bool IsLeaf(const TierSource& source)
{
    return source.kind == kSrcSlot && source.slot >= kTierVarBase;
}

TierRealLinkOp LinkOpOf(int code, bool valueIsX)
{
    static constexpr TierRealLinkOp kOps[][2] = {{kTierLinkAdd, kTierLinkAdd},
                                                 {kTierLinkSub, kTierLinkSubFrom},
                                                 {kTierLinkMul, kTierLinkMul},
                                                 {kTierLinkDiv, kTierLinkDivFrom}};
    return kOps[code][valueIsX ? 0 : 1];
}

// The link of step t of the code, which takes the chain's value from the temporary temp (holding
// the whole number of a whole step where whole, the double of a real one otherwise) as one
// operand and a leaf as the other; false where it takes them otherwise.
bool LinkOf(const TierOp& t, int code, Zm::int32_t temp, bool whole, TierRealLink& link)
{
    const bool valueIsX = t.x.slot == temp;
    const TierSource& value = valueIsX ? t.x : t.y;
    const TierSource& other = valueIsX ? t.y : t.x;
    const TierRealKind valueKind = whole ? kTierRealKindWhole : kTierRealKindDouble;
    if (value.slot != temp || !IsLeaf(other) || TierRealKindOf(value.type) != valueKind)
        return false;
    link.slot = other.slot;
    link.kind = TierRealKindOf(other.type);
    link.op = LinkOpOf(code, valueIsX);
    link.step = TierRealLinkStep(link.op, link.kind);
    return true;
}

// The links of the chain starting at the operation first (an expression's first step) up to its
// store, and that store's step; nullptr where its steps are no such chain.
const TierOp* ChainOf(const Tier& tier, const TierOp& first, std::vector<TierRealLink>& links)
{
    const bool whole = IsWholeStep(first);
    const int code = RealStepCode(first, kTierRealEndTemp);
    if ((!whole && code < 0) || !IsLeaf(first.x) || !IsLeaf(first.y))
        return nullptr;
    links.clear();
    if (!whole) {
        TierRealLink link;
        link.slot = first.y.slot;
        link.kind = TierRealKindOf(first.y.type);
        link.op = LinkOpOf(code, true);
        link.step = TierRealLinkStep(link.op, link.kind);
        links.push_back(link);
    }
    bool valueWhole = whole;
    for (const TierOp* at = &first; at->nextOp && at->nextOp != tier.ops.data();) {
        const TierOp& step = *at->nextOp;
        if (step.restart != first.restart)
            return nullptr;
        TierRealLink link;
        const int temp = RealStepCode(step, kTierRealEndTemp);
        const int store = RealStepCode(step, kTierRealEndStore);
        if ((temp < 0 && store < 0) ||
            !LinkOf(step, temp >= 0 ? temp : store, at->dst, valueWhole, link))
            return nullptr;
        links.push_back(link);
        if (temp < 0)
            return IsTierReal(step.toType) ? &step : nullptr;
        at = &step;
        valueWhole = false;
    }
    return nullptr;
}

} // namespace

void FuseTierRealChains(Tier& tier)
{
    std::vector<std::pair<std::size_t, std::size_t>> chains; // the operation, its first link
    std::vector<TierRealLink> links;
    for (std::size_t k = 1; k < tier.ops.size(); ++k) {
        TierOp& t = tier.ops[k];
        if (static_cast<std::size_t>(t.restart) != k)
            continue;
        const TierOp* last = ChainOf(tier, t, links);
        // Two real steps are a real pair already (FuseTierRealPairs).
        if (!last || links.size() < (IsWholeStep(t) ? 1u : 3u))
            continue;
        TierRealLink store;
        store.op = kTierLinkStore;
        store.step = TierRealLinkStep(kTierLinkStore, kTierRealKindDouble);
        links.push_back(store);
        chains.emplace_back(k, tier.realLinks.size());
        tier.realLinks.insert(tier.realLinks.end(), links.begin(), links.end());
        Zm::uint8_t count = t.count;
        for (const TierOp* step = t.nextOp; step != last->nextOp; step = step->nextOp)
            count = static_cast<Zm::uint8_t>(count + step->count);
        const TierOp end = *last;
        t.entry = static_cast<Zm::uint16_t>(IsWholeStep(t)
                                                ? TierRealChainWholeHandler(t.code)
                                                : TierRealChainHandler(TierRealKindOf(t.x.type)));
        t.resultType = end.resultType;
        t.to = end.to;
        t.toType = end.toType;
        t.count = count;
        t.branch = end.branch;
        t.nextOp = end.nextOp;
        t.targetOp = end.targetOp;
        t.edgeOp = end.edgeOp;
        t.back = end.back;
    }
    for (const auto& chain : chains)
        tier.ops[chain.first].links = tier.realLinks.data() + chain.second;
}

bool IsTierRealChain(int entry)
{
    return entry >= kTierRealChainFirst && entry <= kTierRealChainLast;
}

bool RealChainWritesA0(const TierOp& t)
{
    // A whole division hands over on a divisor of 0 alone (the least DINT by -1 gives a number),
    // which a literal's low 32 bits rule out.
    if (t.entry >= TierRealChainWholeHandler(kOpDiv) &&
        !(t.y.literal && static_cast<Zm::uint32_t>(t.y.integer) != 0))
        return false;
    for (const TierRealLink* link = t.links;; ++link) {
        if (link->op == kTierLinkStore)
            return true;
        if (link->op == kTierLinkDiv || link->op == kTierLinkDivFrom)
            return false;
    }
}

} // namespace code

} // namespace zm_st_interpretator
