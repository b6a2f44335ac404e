// The register tier's calls: the numbers, reals and references handed straight into a callee's
// slots, the frames' reach, and the returns that store and return at once.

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

// A load pushing a real that its call's argument of the given type takes as it is: of a
// variable of that type, or a real literal that the type holds exactly; as the handler that writes
// it into the argument's slot (of a literal, x.integer its bits), kTierHandOver for any other.
Zm::uint16_t TierRealArgument(TierOp& t, Zm::uint8_t argumentType)
{
    if (t.entry != kTierLoad || !t.push || t.test || t.to >= 0 || t.branch != kNoBranch ||
        !IsTierReal(argumentType))
        return kTierHandOver;
    if (t.x.kind == kSrcSlot && t.x.type == argumentType)
        return kTierLoadRealCall;
    // A whole literal is handed as the whole number it is pushed as.
    if (t.x.kind != kSrcNumber || !IsTierReal(static_cast<Zm::uint8_t>(t.x.number.type)))
        return kTierHandOver;
    const double value = t.x.number.value;
    const double taken = ConvertedValue(value, static_cast<char>(argumentType));
    if (std::memcmp(&value, &taken, sizeof value) != 0)
        return kTierHandOver;
    t.x.integer = SlotOfDouble(value);
    t.x.type = static_cast<Zm::uint8_t>(t.x.number.type);
    return kTierLoadLiteralCall;
}

// Whether the whole number an integer step pushes lies in the range of the type it is pushed
// with, as its argument's slot of that type takes it as it is: not so for a shift into a type
// narrower than 32 bits, which moves its operand's bits on 32 (`3172 SHL w` of a UINT w of 8 is
// 812032 as a UINT), nor for a rotation read as a signed x's type beside a wider count (`i ROR w`
// of an INT i of 1 by a UINT w of 1 is -32768 as a UINT), nor for a shift of a signed x into a
// UDINT (`a ROR u` of a DINT a of -16 is -16), which the argument's store then wraps.
bool PushedWithinType(const TierOp& t)
{
    return t.code < kOpShl || t.code > kOpRor || t.valueType == kTypDInt ||
           (t.valueType == kTypUDInt && t.x.type == kTypUDInt);
}

// A load pushing a whole literal (of an integral type, a whole number a DINT slot or a frame's
// whole slot holds exactly) into nothing else, as the handler that writes it into its argument's
// slot: the whole number as a variable of the literal's type would hand it (x.integer), taken as
// its argument takes it by the call as any whole number handed is. kTierHandOver for any other.
Zm::uint16_t TierWholeArgument(TierOp& t)
{
    if (t.entry != kTierLoad || !t.push || t.test || t.to >= 0 || t.branch != kNoBranch ||
        t.x.kind != kSrcNumber)
        return kTierHandOver;
    const auto type = static_cast<Zm::uint8_t>(t.x.number.type);
    const double value = t.x.number.value;
    if (!Var::IsIntegral(type) || value != std::trunc(value) || std::fabs(value) > 4294967295.0)
        return kTierHandOver;
    // A literal folded from a shift may lie outside its own type (`11 SHL 10` is a SINT of
    // 11264): no variable of the type hands that, so the argument's store must wrap it.
    if (ConvertedValue(value, static_cast<char>(type)) != value)
        return kTierHandOver;
    t.x.integer = static_cast<Zm::int64_t>(value);
    t.x.type = type;
    return kTierLoadLiteralCall;
}

// An operation that cannot fail and leaves an LREAL in A0, the value of real arithmetic: of a
// register and a real (TierOperationShape), or a real step's end that is no push.
bool LeavesLRealInA0(const TierOp& t)
{
    const int shape = TierOperationShape(t);
    if ((shape >= kTierRealA0First && shape <= TierRealA0Handler(kTierRealMul, false)) ||
        (shape >= kTierSlotRealFirst && shape <= TierSlotRealHandler(kTierRealMul, false)))
        return true;
    const int real = t.entry - kTierRealFirst;
    return t.entry >= kTierRealFirst && t.entry <= kTierRealLast &&
           real / kTierRealEnds <= kTierRealMul && real % kTierRealEnds == kTierRealEndAny &&
           !t.push && t.resultType == kTypLReal;
}

// A step of real arithmetic that cannot fail pushing its LREAL value: handed to a call, it writes
// the value into the argument's slot instead (realEnd).
bool PushesLRealStep(const TierOp& t)
{
    const int real = t.entry - kTierRealFirst;
    return t.entry >= kTierRealFirst && t.entry <= kTierRealLast &&
           real / kTierRealEnds <= kTierRealMul && real % kTierRealEnds == kTierRealEndAny &&
           t.push && !t.test && t.to < 0 && t.branch == kNoBranch && t.resultType == kTypLReal;
}

// A push of A0 where the only operation leading into it leaves an LREAL there.
bool PushesLRealOfA0(const Tier& tier, const std::vector<Zm::int32_t>& leadingInto, Zm::int32_t at)
{
    const TierOp& t = tier.ops[static_cast<std::size_t>(at)];
    return t.entry == kTierPushRegister && t.x.reg == 0 && leadingInto[at] > 0 &&
           LeavesLRealInA0(tier.ops[static_cast<std::size_t>(leadingInto[at])]);
}

} // namespace

void FuseTierCalls(Tier& tier, const std::function<Zm::int32_t(Zm::int32_t)>& frameSizeOf)
{
    const auto size = static_cast<Zm::int32_t>(tier.ops.size());
    const std::vector<bool> runs = TierIndicesThatRun(tier);
    const std::vector<Zm::int32_t> leadingInto = TierLeadingInto(tier, &runs);
    const auto endOf = [](const TierOp& t) {
        const int integer = t.entry - kTierIntegerFirst;
        return t.entry >= kTierIntegerFirst && t.entry <= kTierIntegerLast
                   ? integer % kTierIntegerEnds
                   : -1;
    };
    for (Zm::int32_t k = 1; k < size; ++k) {
        TierOp& call = tier.ops[k];
        if (call.entry != kTierCall)
            continue;
        call.frameAt = frameSizeOf(k);
        call.pendingAt = k;
        const TierFunction& f = tier.functions[call.target];
        const std::size_t most = std::min<std::size_t>(kTierPendingMost, f.arguments.size());
        std::size_t left = most; // the argument the next number handed fills is most - left
        std::vector<std::pair<TierOp*, bool>> walked; // from the call back, each handing over
        for (Zm::int32_t at = leadingInto[k], steps = 0; at > 0 && left > 0 && steps < 64;
             at = leadingInto[at], ++steps) {
            TierOp& t = tier.ops[at];
            const int end = endOf(t);
            if (end == kTierEndPush) {
                t.entry = static_cast<Zm::uint16_t>(t.entry - kTierEndPush + kTierEndCall);
                --left;
                walked.emplace_back(&t, true);
            } else if (t.entry == kTierLoadSlot && t.push && !t.test && t.to < 0 &&
                       t.branch == kNoBranch) {
                t.entry = kTierLoadSlotCall;
                t.valueType = t.x.type;
                --left;
                walked.emplace_back(&t, true);
            } else if (const Zm::uint16_t real = TierRealArgument(t, f.argumentTypes[most - left]);
                       real != kTierHandOver) {
                t.entry = real;
                t.valueType = t.x.type;
                --left;
                walked.emplace_back(&t, true);
            } else if (const Zm::uint16_t whole = TierWholeArgument(t); whole != kTierHandOver) {
                t.entry = whole;
                t.valueType = t.x.type;
                --left;
                walked.emplace_back(&t, true);
            } else if (f.argumentTypes[most - left] == kTypLReal &&
                       (PushesLRealOfA0(tier, leadingInto, at) || PushesLRealStep(t))) {
                if (t.entry == kTierPushRegister)
                    t.entry = kTierPushRealCall;
                t.valueType = kTypLReal;
                --left;
                walked.emplace_back(&t, true);
            } else if (end == kTierEndTemp) {
                walked.emplace_back(&t, false);
            } else {
                break;
            }
        }
        // The chain is run from its start only, so that each number's place among those handed
        // over, and how many wait at each operation, are known here. The j-th number pushed of
        // n goes where the body's argument stores would put it: into argument n - 1 - j.
        std::size_t given = 0;
        for (const auto& [t, hands] : walked)
            given += hands ? 1 : 0;
        Zm::uint8_t waiting = 0;
        for (auto it = walked.rbegin(); it != walked.rend(); ++it) {
            TierOp& t = *it->first;
            t.pendingBefore = waiting;
            t.pendingAt = k;
            if (!it->second)
                continue;
            t.argumentTo = call.frameAt + f.arguments[given - 1 - waiting];
            call.pendingSlots[waiting] = t.argumentTo;
            call.pendingTypes[waiting] = t.valueType;
            ++waiting;
        }
        // Each argument as its slot holds it already: a real handed as it is, a whole number of
        // the argument's own type, or of a type within DINT's range into a DINT.
        call.pendingBefore = waiting;
        call.argumentsAsHanded = f.exact;
        for (const auto& [t, hands] : walked)
            if (hands && endOf(*t) == kTierEndCall && !PushedWithinType(*t))
                call.argumentsAsHanded = false;
        for (std::size_t j = 0; j < given; ++j) {
            const Zm::uint8_t type = call.pendingTypes[j];
            const Zm::uint8_t argument = f.argumentTypes[given - 1 - j];
            if (!IsTierReal(type) && type != argument &&
                (type == kTypUDInt || argument != kTypDInt))
                call.argumentsAsHanded = false;
        }
    }
}

void LayTierReach(Tier& tier, const std::vector<Zm::int32_t>& unitOf)
{
    tier.mainReach = tier.mainSize;
    for (TierFunction& f : tier.functions)
        f.reach = f.size;
    for (std::size_t k = 1; k < unitOf.size(); ++k) {
        const TierOp& t = tier.ops[k];
        if (t.entry != kTierCall || unitOf[k] < kMainUnit)
            continue;
        const Zm::int32_t own =
            unitOf[k] == kMainUnit ? tier.mainSize : tier.functions[unitOf[k]].size;
        Zm::int32_t& reach =
            unitOf[k] == kMainUnit ? tier.mainReach : tier.functions[unitOf[k]].reach;
        reach = std::max(reach, own + tier.functions[t.target].size);
    }
}

void FuseTierReturns(Tier& tier, const std::vector<Zm::int32_t>& unitOf)
{
    for (std::size_t k = 1; k < unitOf.size(); ++k) {
        TierOp& t = tier.ops[k];
        const bool copy = t.entry == kTierCopySlot && !t.back;
        const bool store = t.entry == kTierMove && t.x.kind == kSrcRegister && t.x.reg == 0 &&
                           t.to >= 0 && Var::IsIntegral(t.toType);
        if (unitOf[k] < 0 || (!copy && !store))
            continue;
        const TierOp* next = copy && t.branch == kBranchAlways ? t.targetOp : t.nextOp;
        Zm::uint8_t jumps = 0;
        if (next->entry == kTierJump && next->branch == kBranchAlways && !next->back) {
            next = next->targetOp;
            jumps = 1;
        }
        if (next->entry != kTierReturnSlot || next->reg != 0 || next->x.slot != t.to)
            continue;
        t.count = static_cast<Zm::uint8_t>((store ? 1 : t.count) + jumps);
        t.entry = copy ? kTierCopyReturn : kTierStoreReturn;
    }
}

namespace {

// Where a function's returns read its value from: the slot and its type, kNoSlot where they
// differ or one returns anything else (A0 as it stands, a real, a value of the general move).
struct TierReturned
{
    static constexpr Zm::int32_t kNone = -2;
    static constexpr Zm::int32_t kNoSlot = -1;
    Zm::int32_t slot = kNone;
    Zm::uint8_t type = 0;

    void Take(Zm::int32_t at, Zm::uint8_t of)
    {
        if (slot == kNone)
            *this = {at, of};
        else if (slot != at || type != of)
            slot = kNoSlot;
    }
};

// A return whose operation in a function's own code always ends the call.
bool ReturnsInAFunction(int entry)
{
    return entry == kTierRet || entry == kTierMoveReturn || entry == kTierReturnSlot ||
           entry == kTierReturnReal || entry == kTierCopyReturn || entry == kTierStoreReturn ||
           entry == kTierCopyReturnReal;
}

// The operations a label, a jump or a way other than an operation's way on leads into, by index
// or by the pointers the jumps were threaded through (past labels, which then run no more): the
// leading operation TierLeadingInto finds among those that run is not their only way in.
std::vector<bool> TierJumpedInto(const Tier& tier)
{
    std::vector<bool> jumped(tier.ops.size(), false);
    const TierOp* const ops = tier.ops.data();
    const auto mark = [&](const TierOp* op) {
        if (op)
            jumped[static_cast<std::size_t>(op - ops)] = true;
    };
    for (const TierOp& t : tier.ops) {
        if (t.entry == kTierLabel) {
            mark(t.nextOp);
            if (t.next > 0 && t.next < static_cast<Zm::int32_t>(tier.ops.size()))
                jumped[static_cast<std::size_t>(t.next)] = true;
        }
        for (const TierOp* way : {t.targetOp, t.startNextOp, t.startTargetOp, t.rotateNextOp,
                                  t.calleeEntryOp, t.edgeOp})
            mark(way);
        if (t.function) {
            mark(t.function->bodyOp);
            mark(t.function->entryOp);
        }
    }
    for (const TierCaseEntry& entry : tier.caseEntries)
        mark(entry.toOp);
    return jumped;
}

bool IsTierCallEntry(int entry)
{
    return entry == kTierCall || (entry >= kTierCallHanded && entry <= kTierCallStackedQuiet) ||
           entry == kTierCallReferences || entry == kTierCallReferencesQuiet;
}

} // namespace

void FuseTierReturnedStores(Tier& tier, const std::vector<Zm::int32_t>& unitOf)
{
    const std::vector<bool> runs = TierOpsThatRun(tier);
    const std::vector<Zm::int32_t> leadingInto = TierLeadingInto(tier, &runs);
    const std::vector<bool> jumped = TierJumpedInto(tier);
    std::vector<TierReturned> returned(tier.functions.size());
    for (std::size_t k = 1; k < unitOf.size(); ++k) {
        const TierOp& t = tier.ops[k];
        Zm::int32_t slot = TierReturned::kNoSlot;
        Zm::uint8_t type = 0;
        switch (t.entry) {
        case kTierReturnSlot:
            if (t.reg == 0) {
                slot = t.x.slot;
                type = t.x.type;
            }
            break;
        case kTierCopyReturn:
            slot = t.to;
            type = t.x.type;
            break;
        case kTierStoreReturn:
            slot = t.to;
            type = t.toType;
            break;
        case kTierRet:
        case kTierMoveReturn:
        case kTierReturnReal:
        case kTierCopyReturnReal:
            break;
        default:
            continue;
        }
        // A return behind another in a function, its only way in, is never reached.
        const Zm::int32_t before = leadingInto[k];
        if (!runs[k] || unitOf[k] == kMainUnit ||
            (before > 0 && !jumped[k] && static_cast<std::size_t>(before) < unitOf.size() &&
             unitOf[static_cast<std::size_t>(before)] >= 0 &&
             ReturnsInAFunction(tier.ops[static_cast<std::size_t>(before)].entry)))
            continue;
        // An operation of several units counts for every function.
        for (std::size_t f = 0; f < returned.size(); ++f)
            if (unitOf[k] == kSharedUnit || unitOf[k] == static_cast<Zm::int32_t>(f))
                returned[f].Take(slot, type);
    }
    const TierOp* const ops = tier.ops.data();
    for (std::size_t k = 1; k < unitOf.size(); ++k) {
        const TierOp& call = tier.ops[k];
        if (!runs[k] || !IsTierCallEntry(call.entry) || call.pushReturn || !call.returnOp ||
            !call.function)
            continue;
        const auto at = static_cast<std::size_t>(call.returnOp - ops);
        TierOp& store = tier.ops[at];
        const TierReturned& value =
            returned[static_cast<std::size_t>(call.function - tier.functions.data())];
        if (store.entry != kTierStoreSlot || store.x.reg != 0 || jumped[at] ||
            leadingInto[at] != static_cast<Zm::int32_t>(k) || value.slot < 0 ||
            value.type != store.toType || !Var::IsIntegral(value.type))
            continue;
        store.entry = kTierStoreReturned;
        store.y.kind = kSrcSlot;
        store.y.slot = call.frameAt + value.slot;
        store.y.type = value.type;
    }
}

void FuseTierReferenceCompares(Tier& tier)
{
    const std::vector<bool> runs = TierOpsThatRun(tier);
    const std::vector<Zm::int32_t> leadingInto = TierLeadingInto(tier, &runs);
    const std::vector<bool> jumped = TierJumpedInto(tier);
    const TierOp* const ops = tier.ops.data();
    const auto onlyInto = [&](const TierOp& t) {
        const auto next = static_cast<std::size_t>(t.nextOp - ops);
        return t.nextOp != ops && !jumped[next] &&
               leadingInto[next] == static_cast<Zm::int32_t>(&t - ops);
    };
    for (std::size_t k = 1; k < tier.ops.size(); ++k) {
        TierOp& t = tier.ops[k];
        if (!runs[k] || t.entry != kTierRefLoadPush || t.reg != 0 || !onlyInto(t))
            continue;
        const TierOp& read = *t.nextOp;
        if (read.entry != kTierRefLoad || read.reg != 0 || !onlyInto(read))
            continue;
        const TierOp& compare = *read.nextOp;
        if (compare.entry < kTierComparePopFirst || compare.entry > kTierComparePopLast ||
            compare.y.kind != kSrcRegister || compare.y.reg != 0)
            continue;
        t.entry = static_cast<Zm::uint16_t>(kTierRefCompareFirst +
                                            (compare.entry - kTierComparePopFirst));
        t.y = read.x;
        t.count = static_cast<Zm::uint8_t>(t.count + read.count + compare.count);
        t.next = compare.next;
        t.nextOp = compare.nextOp;
        t.target = compare.target;
        t.targetOp = compare.targetOp;
        t.branch = compare.branch;
        t.back = compare.back;
        t.edgeOp = compare.edgeOp;
        t.targetJumps = compare.targetJumps;
    }
}

void FuseTierReferences(Tier& tier)
{
    const std::vector<Zm::int32_t> leadingInto = TierLeadingInto(tier);
    const TierOp* const ops = tier.ops.data();
    for (std::size_t k = 1; k < tier.ops.size(); ++k) {
        TierOp& t = tier.ops[k];
        const TierOp& next = *t.nextOp;
        if (t.nextOp == ops ||
            leadingInto[static_cast<std::size_t>(t.nextOp - ops)] != static_cast<Zm::int32_t>(k))
            continue;
        const bool pushesA0 = next.entry == kTierPushRegister && next.x.reg == 0;
        Zm::uint16_t entry = kTierHandOver;
        // MOV $POP #A0, as a load or as a move into the register.
        const bool popsA0 = (t.entry == kTierLoad && !t.push) ||
                            (t.entry == kTierMove && t.destination == kDstRegister && t.reg == 0);
        if (popsA0 && t.x.kind == kSrcPop && t.to < 0 && t.branch == kNoBranch &&
            next.entry == kTierBind && next.reg == 0)
            entry = kTierBindPop;
        else if (t.entry == kTierAddress && t.reg == 0 && pushesA0)
            entry = kTierAddressPush;
        else if (t.entry == kTierAddressOn && t.reg == 0 && pushesA0)
            entry = kTierAddressOnPush;
        else if (t.entry == kTierRefLoad && t.reg == 0 && pushesA0)
            entry = kTierRefLoadPush;
        if (entry == kTierHandOver)
            continue;
        if (entry == kTierBindPop)
            t.x = next.x;
        t.entry = entry;
        t.count = 2;
        t.next = next.next;
        t.nextOp = next.nextOp;
    }
}

namespace {

// The operations a function's body starts with that bind its last arguments, references, off
// the value stack (kTierBindPop), in the order they run: the last argument's first.
std::vector<const TierOp*> TierLeadingBinds(const TierFunction& f)
{
    std::vector<const TierOp*> binds;
    for (const TierOp* t = f.bodyOp; t->entry == kTierBindPop && binds.size() < kTierPendingMost;
         t = t->nextOp)
        binds.push_back(t);
    return binds;
}

// The stores of LREAL value arguments off the value stack right behind the bindings
// (kTierPopReal), in the order they run.
std::vector<const TierOp*> TierLeadingRealStores(const std::vector<const TierOp*>& binds)
{
    std::vector<const TierOp*> stores;
    if (binds.empty())
        return stores;
    for (const TierOp* t = binds.back()->nextOp;
         t->entry == kTierPopReal && binds.size() + stores.size() < kTierPendingMost; t = t->nextOp)
        stores.push_back(t);
    return stores;
}

// A push of an LREAL variable, or of a real literal, into nothing else: an LREAL argument takes
// its double as it is.
bool IsTierRealValuePush(const TierOp& t)
{
    if (!t.push || t.test || t.to >= 0 || t.branch != kNoBranch)
        return false;
    if (t.entry == kTierLoadReal)
        return true;
    return t.entry == kTierLoad && t.x.kind == kSrcNumber &&
           IsTierReal(static_cast<Zm::uint8_t>(t.x.number.type));
}

// Such a push, a push of an LREAL in A0 or of a real step's LREAL, as it hands its value to the
// call ahead (of a literal, x.integer its bits); the type it is handed as.
Zm::uint8_t TierHandRealValue(TierOp& t)
{
    if (t.entry == kTierLoadReal) {
        t.entry = kTierLoadRealCall;
        return t.x.type;
    }
    if (t.entry == kTierPushRegister || PushesLRealStep(t)) {
        if (t.entry == kTierPushRegister)
            t.entry = kTierPushRealCall;
        return kTypLReal;
    }
    t.entry = kTierLoadLiteralCall;
    t.x.integer = SlotOfDouble(t.x.number.value);
    t.x.type = static_cast<Zm::uint8_t>(t.x.number.type);
    return t.x.type;
}

} // namespace

void FuseTierReferenceCalls(Tier& tier)
{
    const std::vector<bool> runs = TierOpsThatRun(tier);
    const std::vector<Zm::int32_t> leadingInto = TierLeadingInto(tier, &runs);
    std::vector<std::vector<const TierOp*>> bindsOf;
    std::vector<std::vector<const TierOp*>> storesOf;
    for (TierFunction& f : tier.functions) {
        bindsOf.push_back(TierLeadingBinds(f));
        storesOf.push_back(TierLeadingRealStores(bindsOf.back()));
        // The stores behind the bindings write their slots before anything reads them.
        const auto filled = [&](const TierLocal& local) {
            const auto fills = [&](const TierOp* op) { return op->x.slot == local.slot; };
            const auto stores = [&](const TierOp* op) { return op->to == local.slot; };
            return std::any_of(bindsOf.back().begin(), bindsOf.back().end(), fills) ||
                   std::any_of(storesOf.back().begin(), storesOf.back().end(), stores);
        };
        for (const TierLocal& local : f.locals)
            if (!filled(local))
                f.unboundLocals.push_back(local);
    }
    for (std::size_t k = 1; k < tier.ops.size(); ++k) {
        TierOp& call = tier.ops[k];
        if (call.entry != kTierCall || !runs[k] || call.pendingBefore != 0)
            continue;
        const TierFunction& f = tier.functions[call.target];
        const std::vector<const TierOp*>& binds = bindsOf[call.target];
        // Walking back from the call, the w-th push is the one the w-th binding pops.
        std::vector<TierOp*> pushes;
        for (Zm::int32_t at = leadingInto[k]; at > 0 && pushes.size() < binds.size();
             at = leadingInto[at]) {
            TierOp& push = tier.ops[at];
            if ((push.entry != kTierAddressPush && push.entry != kTierAddressOnPush) ||
                push.x.type != binds[pushes.size()]->x.type)
                break;
            pushes.push_back(&push);
        }
        if (binds.empty() || pushes.size() != binds.size() || !f.exact)
            continue;
        // The real values pushed before the references, each the one the w-th store behind the
        // bindings takes: handed all or none.
        const std::vector<const TierOp*>& stores = storesOf[call.target];
        std::vector<TierOp*> values;
        for (Zm::int32_t at = leadingInto[pushes.back() - tier.ops.data()];
             at > 0 && values.size() < stores.size() &&
             pushes.size() + values.size() < kTierPendingMost;
             at = leadingInto[at]) {
            TierOp& push = tier.ops[at];
            if (!IsTierRealValuePush(push) && !PushesLRealOfA0(tier, leadingInto, at) &&
                !PushesLRealStep(push))
                break;
            values.push_back(&push);
        }
        if (values.size() != stores.size())
            values.clear();
        const std::size_t count = binds.size() + values.size();
        const auto hand = [&](TierOp& push, std::size_t j, Zm::int32_t slot, Zm::uint8_t type) {
            push.argumentTo = call.frameAt + slot;
            push.pendingBefore = static_cast<Zm::uint8_t>(j);
            push.pendingAt = static_cast<Zm::int32_t>(k);
            push.pendingCall = &call;
            call.pendingSlots[j] = push.argumentTo;
            call.pendingTypes[j] = type;
        };
        call.referencesHanded = 0;
        for (std::size_t w = 0; w < binds.size(); ++w) {
            TierOp& push = *pushes[w];
            const std::size_t j = count - 1 - w; // its place among the pushes
            push.entry = push.entry == kTierAddressPush ? kTierAddressHand : kTierAddressOnHand;
            hand(push, j, binds[w]->x.slot, push.x.type);
            call.referencesHanded = static_cast<Zm::uint8_t>(call.referencesHanded | (1u << j));
        }
        for (std::size_t w = 0; w < values.size(); ++w) {
            TierOp& push = *values[w];
            const Zm::uint8_t type = TierHandRealValue(push);
            hand(push, values.size() - 1 - w, stores[w]->to, type);
        }
        call.pendingBefore = static_cast<Zm::uint8_t>(count);
        call.argumentCount = static_cast<Zm::int32_t>(count);
        call.locals = f.unboundLocals.data();
        call.localsEnd = f.unboundLocals.data() + f.unboundLocals.size();
        call.calleeEntryOp = values.empty() ? binds.back()->nextOp : stores.back()->nextOp;
        // A read through a reference the call binds cannot fail, nor an operation of a real
        // with it other than a division.
        const TierOp& entry = *call.calleeEntryOp;
        const int refReal = entry.entry - kTierRefRealFirst;
        const bool readsBound =
            (entry.entry == kTierRefLoad || entry.entry == kTierRefLoadPush ||
             (IsTierWhole(entry.entry) && (entry.entry - kTierWholeFirst) % 2 == 0) ||
             (entry.entry >= kTierRefRealFirst && entry.entry <= kTierRefRealLast &&
              refReal / 2 != kTierRealDiv)) &&
            entry.reg == 0 && std::any_of(binds.begin(), binds.end(), [&](const TierOp* bind) {
                return bind->x.slot == entry.x.slot;
            });
        const bool quiet = readsBound || WritesA0Ahead(&entry);
        // With values handed, A0 holds the first of them, as the stores behind the bindings
        // leave it.
        if (values.empty())
            call.entry = quiet ? kTierCallReferencesQuiet : kTierCallReferences;
        else
            call.entry = quiet ? kTierCallHandedQuiet : kTierCallHanded;
    }
}

namespace {

// A whole number pushed as type into an argument of the type argument, which its store takes as
// it is: of its own type, or of one within DINT's range into a DINT.
bool TakenAsPushed(Zm::uint8_t type, Zm::uint8_t argument)
{
    return Var::IsIntegral(type) &&
           (type == argument || (argument == kTypDInt && type != kTypUDInt));
}

// A push of a whole number into nothing else that its argument of the given type takes as it
// is: the handler that writes it into the argument's slot instead (of a literal, x.integer its
// whole number), and the type it is pushed as; kTierHandOver for any other. A real argument's
// slot holds a double's bits, which no whole number written into it is.
Zm::uint16_t TierWholeValueHand(TierOp& t, Zm::uint8_t argument, Zm::uint8_t& type)
{
    if (t.pendingBefore != 0 || t.argumentTo >= 0)
        return kTierHandOver;
    const int integer = t.entry - kTierIntegerFirst;
    const int compare = t.entry - kTierWholeCompareFirst;
    if (t.entry == kTierLiteralPush) {
        const double value = t.x.number.value;
        type = static_cast<Zm::uint8_t>(t.x.number.type);
        if (!Var::IsIntegral(type) || !Var::IsIntegral(argument) || value != std::trunc(value) ||
            ConvertedValue(value, static_cast<char>(argument)) != value)
            return kTierHandOver;
        t.x.integer = static_cast<Zm::int64_t>(value);
        return kTierLoadLiteralCall;
    }
    if (t.entry == kTierLoadSlot && t.push && !t.test && t.to < 0 && t.branch == kNoBranch) {
        type = t.x.type;
        return TakenAsPushed(type, argument) ? kTierLoadSlotCall : kTierHandOver;
    }
    // A BOOL variable as the compiler pushes it, tested first: the test's flag stays its own.
    if (t.entry == kTierBoolTestLoad && t.push && t.to < 0 && t.branch == kNoBranch) {
        type = t.x.type;
        return TakenAsPushed(type, argument) ? kTierBoolTestHand : kTierHandOver;
    }
    if (t.entry >= kTierIntegerFirst && t.entry <= kTierIntegerLast &&
        integer % kTierIntegerEnds == kTierEndPush) {
        type = t.valueType;
        return TakenAsPushed(type, argument) && PushedWithinType(t)
                   ? static_cast<Zm::uint16_t>(t.entry - kTierEndPush + kTierEndCall)
                   : static_cast<Zm::uint16_t>(kTierHandOver);
    }
    if (t.entry >= kTierWholeCompareFirst && t.entry <= kTierWholeCompareLast &&
        compare % kTierWholeCompareEnds == kTierWholeComparePush) {
        type = kTypBool;
        return TakenAsPushed(type, argument)
                   ? static_cast<Zm::uint16_t>(t.entry - kTierWholeComparePush +
                                               kTierWholeCompareHand)
                   : static_cast<Zm::uint16_t>(kTierHandOver);
    }
    return kTierHandOver;
}

// The stores of whole value arguments off the value stack right behind a function's bindings
// (kTierPopStore), in the order they run.
std::vector<const TierOp*> TierLeadingWholeStores(const TierFunction& f)
{
    std::vector<const TierOp*> binds = TierLeadingBinds(f);
    std::vector<const TierOp*> stores;
    if (binds.empty())
        return stores;
    for (const TierOp* t = binds.back()->nextOp;
         t->entry == kTierPopStore && binds.size() + stores.size() < kTierPendingMost;
         t = t->nextOp)
        stores.push_back(t);
    return stores;
}

} // namespace

void HandTierValueArguments(Tier& tier)
{
    std::vector<std::vector<const TierOp*>> storesOf;
    for (TierFunction& f : tier.functions) {
        storesOf.push_back(TierLeadingWholeStores(f));
        f.unhandedLocals.clear();
        for (const TierLocal& local : f.unboundLocals)
            if (std::none_of(storesOf.back().begin(), storesOf.back().end(),
                             [&](const TierOp* store) { return store->to == local.slot; }))
                f.unhandedLocals.push_back(local);
    }
    const std::vector<bool> runs = TierOpsThatRun(tier);
    const std::vector<Zm::int32_t> leadingInto = TierLeadingInto(tier, &runs);
    for (std::size_t k = 1; k < tier.ops.size(); ++k) {
        TierOp& call = tier.ops[k];
        if ((call.entry != kTierCallReferences && call.entry != kTierCallReferencesQuiet) ||
            !runs[k])
            continue;
        const TierFunction& f = tier.functions[call.target];
        const std::vector<const TierOp*>& stores = storesOf[call.target];
        const auto references = static_cast<std::size_t>(call.argumentCount);
        if (stores.empty() || references + stores.size() > kTierPendingMost)
            continue;
        // Back from the call past the references' pushes, then the w-th value pushed before
        // them is the one the w-th store takes.
        Zm::int32_t at = static_cast<Zm::int32_t>(k);
        for (std::size_t w = 0; w < references && at > 0; ++w)
            at = leadingInto[at];
        std::vector<std::pair<TierOp*, Zm::uint16_t>> values;
        std::vector<Zm::uint8_t> types;
        for (at = at > 0 ? leadingInto[at] : 0; at > 0 && values.size() < stores.size();
             at = leadingInto[at]) {
            TierOp& push = tier.ops[at];
            Zm::uint8_t type = 0;
            const Zm::uint16_t hand = TierWholeValueHand(push, stores[values.size()]->toType, type);
            if (hand == kTierHandOver)
                break;
            values.emplace_back(&push, hand);
            types.push_back(type);
        }
        if (values.size() != stores.size())
            continue;
        // The values are pushed first: the references' places among the pushes move up.
        const std::size_t count = references + values.size();
        for (std::size_t j = references; j-- > 0;) {
            call.pendingSlots[j + values.size()] = call.pendingSlots[j];
            call.pendingTypes[j + values.size()] = call.pendingTypes[j];
        }
        for (TierOp& push : tier.ops)
            if (push.pendingCall == &call)
                push.pendingBefore = static_cast<Zm::uint8_t>(push.pendingBefore + values.size());
        call.referencesHanded = static_cast<Zm::uint8_t>(call.referencesHanded << values.size());
        for (std::size_t w = 0; w < values.size(); ++w) {
            TierOp& push = *values[w].first;
            const std::size_t j = values.size() - 1 - w;
            push.entry = values[w].second;
            push.argumentTo = call.frameAt + stores[w]->to;
            push.pendingBefore = static_cast<Zm::uint8_t>(j);
            push.pendingAt = static_cast<Zm::int32_t>(k);
            push.pendingCall = &call;
            call.pendingSlots[j] = push.argumentTo;
            call.pendingTypes[j] = types[w];
        }
        call.pendingBefore = static_cast<Zm::uint8_t>(count);
        call.argumentCount = static_cast<Zm::int32_t>(count);
        call.locals = f.unhandedLocals.data();
        call.localsEnd = f.unhandedLocals.data() + f.unhandedLocals.size();
        call.calleeEntryOp = stores.back()->nextOp;
        // A0 holds the first value, as the stores leave it.
        call.entry = WritesA0Ahead(call.calleeEntryOp) ? kTierCallHandedQuiet : kTierCallHanded;
    }
}

void LayTierCalls(Tier& tier)
{
    for (TierOp& t : tier.ops) {
        if (t.entry != kTierCall || t.argumentCount == 0)
            continue;
        const bool quiet = WritesA0Ahead(t.calleeEntryOp);
        if (t.pendingBefore == t.argumentCount && t.argumentsAsHanded)
            t.entry = quiet ? kTierCallHandedQuiet : kTierCallHanded;
        else if (t.pendingBefore == 0 && t.function->plainArguments)
            t.entry = quiet ? kTierCallStackedQuiet : kTierCallStacked;
    }
}

} // namespace code

} // namespace zm_st_interpretator
