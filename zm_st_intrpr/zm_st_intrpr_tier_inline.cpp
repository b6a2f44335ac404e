// Calls of leaf functions laid into their callers: each call site gets its own copy of the
// callee's operations, entered and left without a frame record (InlineTierLeafCalls).

#include "zm_st_intrpr/zm_st_intrpr_tier_passes.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <vector>

namespace zm_st_interpretator {

namespace code {

namespace {

// Operations copied of one function at most, over all its calls: a few statements called from
// a few places are what pays. An operation is some 400 bytes, which the run reads as it goes:
// `Order` of eight operations copied for 19 calls took 1.14 of the time it took uncopied.
constexpr std::size_t kInlinedMost = 32;

// The pointers of an operation to those it may go on to, including the places it hands over at.
constexpr const TierOp* TierOp::*kWays[] = {
    &TierOp::nextOp,       &TierOp::targetOp, &TierOp::startNextOp, &TierOp::startTargetOp,
    &TierOp::rotateNextOp, &TierOp::edgeOp,   &TierOp::restartOp,   &TierOp::secondOp};

// The calls whose arguments are all handed into the callee's slots, and their inlined forms.
struct InlinedCall
{
    Zm::uint16_t call;
    Zm::uint16_t inlined;
};
constexpr InlinedCall kInlinedCalls[] = {
    {kTierCallHanded, kTierInlineCall},
    {kTierCallHandedQuiet, kTierInlineCallQuiet},
    {kTierCallReferences, kTierInlineCallReferences},
    {kTierCallReferencesQuiet, kTierInlineCallReferencesQuiet}};

// The returns, and their forms in a copy, which go back to the call site with no frame to drop.
constexpr InlinedCall kInlinedReturns[] = {{kTierRet, kTierInlineRet},
                                           {kTierReturnSlot, kTierInlineReturnSlot},
                                           {kTierCopyReturn, kTierInlineCopyReturn},
                                           {kTierStoreReturn, kTierInlineStoreReturn},
                                           {kTierReturnReal, kTierInlineReturnReal},
                                           {kTierCopyReturnReal, kTierInlineCopyReturnReal}};

Zm::uint16_t InlinedFormOf(const InlinedCall* first, const InlinedCall* last, int entry)
{
    const auto* found =
        std::find_if(first, last, [entry](const InlinedCall& c) { return c.call == entry; });
    return found == last ? static_cast<Zm::uint16_t>(kTierHandOver) : found->inlined;
}

Zm::uint16_t InlinedReturnOf(int entry)
{
    return InlinedFormOf(std::begin(kInlinedReturns), std::end(kInlinedReturns), entry);
}

// An operation that a copy run without a frame record of its own keeps the effects of: none
// that calls, makes or looks up a reference among the calls (the frame record names the call's
// local set), jumps through a CASE's table (whose entries lead into the callee's own body) or
// returns from the main body. A hand-over from the copy first makes the frame record the call
// would have made, so an operation that may hand over is one of them.
bool CopiedAlike(const TierOp& t)
{
    if (t.function || t.pendingBefore != 0 || t.argumentTo >= 0 || t.cases || t.caseSize != 0)
        return false;
    switch (t.entry) {
    case kTierCall:
    case kTierCallHanded:
    case kTierCallHandedQuiet:
    case kTierCallStacked:
    case kTierCallStackedQuiet:
    case kTierCallReferences:
    case kTierCallReferencesQuiet:
    case kTierAddress:
    case kTierAddressOn:
    case kTierAddressPush:
    case kTierAddressOnPush:
    case kTierAddressHand:
    case kTierAddressOnHand:
    case kTierBind:
    case kTierBindPop:
    case kTierMoveReturn:
    case kTierEnd:
    case kTierCase:
    case kTierCaseSlot:
        return false;
    default:
        return true;
    }
}

// The operations a call's body may run, by place: from its first along every way on, and the
// place behind each that goes on by position; empty where one of them is no CopiedAlike or
// there are too many. The hand-over sink stays the one of the tier.
std::vector<std::size_t> LeafBodyOf(const Tier& tier, const TierOp* entry)
{
    const TierOp* const ops = tier.ops.data();
    const std::size_t size = tier.ops.size();
    std::vector<std::size_t> body;
    std::vector<std::size_t> open{static_cast<std::size_t>(entry - ops)};
    while (!open.empty()) {
        const std::size_t p = open.back();
        open.pop_back();
        if (p == 0 || p >= size || std::find(body.begin(), body.end(), p) != body.end())
            continue;
        const TierOp& t = ops[p];
        if (!CopiedAlike(t) || body.size() == kInlinedMost)
            return {};
        body.push_back(p);
        if (InlinedReturnOf(t.entry) != kTierHandOver)
            continue;
        if (t.entry != kTierLabel)
            open.push_back(p + 1);
        for (const auto way : kWays)
            if (t.*way)
                open.push_back(static_cast<std::size_t>(t.*way - ops));
    }
    std::sort(body.begin(), body.end());
    return body;
}

} // namespace

void InlineTierLeafCalls(Tier& tier)
{
    struct Plan
    {
        std::size_t call;
        std::vector<std::size_t> body;
    };
    std::vector<Plan> plans;
    std::size_t added = 0;
    // Of each function, the operations its calls' copies would take.
    std::vector<std::size_t> copied(tier.functions.size(), 0);
    for (std::size_t k = 1; k < tier.ops.size(); ++k) {
        const TierOp& call = tier.ops[k];
        if (!call.function || !call.calleeEntryOp ||
            InlinedFormOf(std::begin(kInlinedCalls), std::end(kInlinedCalls), call.entry) ==
                kTierHandOver)
            continue;
        std::vector<std::size_t> body = LeafBodyOf(tier, call.calleeEntryOp);
        if (body.empty())
            continue;
        copied[static_cast<std::size_t>(call.function - tier.functions.data())] += body.size();
        plans.push_back({k, std::move(body)});
    }
    plans.erase(
        std::remove_if(plans.begin(), plans.end(),
                       [&](const Plan& plan) {
                           const TierFunction* f = tier.ops[plan.call].function;
                           return copied[static_cast<std::size_t>(f - tier.functions.data())] >
                                  kInlinedMost;
                       }),
        plans.end());
    for (const Plan& plan : plans)
        added += plan.body.size();
    if (plans.empty())
        return;
    const TierOp* const old = tier.ops.data();
    const std::size_t size = tier.ops.size();
    std::vector<TierOp> laid;
    laid.reserve(size + added);
    laid = tier.ops;
    const auto moved = [&](const TierOp* p) -> const TierOp* {
        return p ? laid.data() + (p - old) : nullptr;
    };
    for (TierOp& t : laid)
        for (const auto way :
             {&TierOp::nextOp, &TierOp::targetOp, &TierOp::startNextOp, &TierOp::startTargetOp,
              &TierOp::calleeEntryOp, &TierOp::returnOp, &TierOp::pendingCall,
              &TierOp::rotateNextOp, &TierOp::edgeOp, &TierOp::restartOp, &TierOp::secondOp})
            t.*way = moved(t.*way);
    for (const Plan& plan : plans) {
        // The copy lies in one block, in the order of the places it copies, so that an
        // operation going on to the place behind it finds the copy of that place there.
        std::map<std::size_t, std::size_t> copyOf;
        for (const std::size_t p : plan.body)
            copyOf[p] = laid.size() + copyOf.size();
        const TierOp& call = laid[plan.call];
        for (const std::size_t p : plan.body) {
            TierOp t = laid[p];
            for (const auto way : kWays) {
                if (!(t.*way))
                    continue;
                const auto found = copyOf.find(static_cast<std::size_t>(t.*way - laid.data()));
                if (found != copyOf.end())
                    t.*way = laid.data() + found->second;
            }
            const Zm::uint16_t back = InlinedReturnOf(t.entry);
            if (back != kTierHandOver) {
                t.entry = back;
                t.returnOp = call.returnOp;
                t.frameAt = call.frameAt;
                t.after = call.after;
                t.pushReturn = call.pushReturn;
            }
            laid.push_back(t);
        }
        TierOp& site = laid[plan.call];
        site.targetOp =
            laid.data() + copyOf.at(static_cast<std::size_t>(site.calleeEntryOp - laid.data()));
        site.entry = InlinedFormOf(std::begin(kInlinedCalls), std::end(kInlinedCalls), site.entry);
    }
    for (TierCaseEntry& entry : tier.caseEntries)
        entry.toOp = moved(entry.toOp);
    for (TierFunction& f : tier.functions) {
        f.entryOp = moved(f.entryOp);
        f.bodyOp = moved(f.bodyOp);
    }
    tier.entryOp = moved(tier.entryOp);
    tier.ops.swap(laid);
}

} // namespace code

} // namespace zm_st_interpretator
