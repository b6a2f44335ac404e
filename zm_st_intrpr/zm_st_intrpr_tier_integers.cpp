// The register tier's integer steps fused: two steps as one, values carried between them,
// rotations, operators of A0 and references, and A0 left to the steps behind.

#include "zm_st_intrpr/zm_st_intrpr_tier_passes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace zm_st_interpretator {

namespace code {

void FuseTierRotations(Tier& tier)
{
    const auto size = static_cast<Zm::int32_t>(tier.ops.size());
    auto copyAt = [&](Zm::int32_t k) -> const TierOp* {
        if (k <= 0 || k >= size || tier.ops[k].entry != kTierCopySlot)
            return nullptr;
        return &tier.ops[k];
    };
    for (TierOp& t : tier.ops) {
        const int integer = t.entry - kTierIntegerFirst;
        if (t.entry < kTierIntegerFirst || t.entry > kTierIntegerLast ||
            integer % kTierIntegerEnds != kTierEndStore || t.branch != kNoBranch)
            continue;
        const TierOp* first = copyAt(t.next);
        const TierOp* second = first && first->branch == kNoBranch ? copyAt(first->next) : nullptr;
        if (!second)
            continue;
        const Zm::int32_t a = first->to;
        const Zm::int32_t b = first->x.slot;
        if (second->to != b || second->x.slot != t.to || a == b || a == t.to || b == t.to)
            continue;
        t.entry = static_cast<Zm::uint16_t>(t.entry - kTierEndStore + kTierEndRotate);
        t.rotateTo = a;
        t.rotateFrom = b;
        t.rotateCount = first->count + second->count;
        t.rotateNext = second->branch == kBranchAlways ? second->target : second->next;
    }
}

namespace {

// The index in codes of an integer step's operator, -1 when it is not there, the step's x is
// no slot, its y is no literal where yLiteral asks for one, or it ends other than into its
// temporary (or stored, where storeToo allows it). ySlot tells which y is.
int FusedCodeIndex(const TierOp& t, const Zm::uint8_t* codes, int count, bool yLiteral,
                   bool storeToo, bool& ySlot)
{
    if (t.entry < kTierIntegerFirst || t.entry > kTierIntegerLast)
        return -1;
    const int integer = t.entry - kTierIntegerFirst;
    const int end = integer % kTierIntegerEnds;
    const int kinds = (integer / kTierIntegerEnds) % 4; // 0 both slots, 1 y a literal
    const int codeIndex = integer / kTierIntegerEnds / 4;
    if (end != kTierEndTemp && !(storeToo && end == kTierEndStore))
        return -1;
    if (kinds > 1 || (yLiteral && kinds != 1))
        return -1;
    ySlot = kinds == 0;
    for (int i = 0; i < count; ++i)
        if (WholeCodeIndex(codes[i]) == codeIndex)
            return i;
    return -1;
}

// The form in kTierUnsignedCodes of an integer step whose operands and value are all UDINT:
// x a slot, y a slot or a literal of 0 to 2^32 - 1 (of a shift, a literal of 0 to 31), into its
// temporary or, where storeToo allows it, stored into a UDINT; -1 for any other. yLiteral tells
// which y is.
int UnsignedCodeIndex(const TierOp& t, bool storeToo, bool& yLiteral,
                      const std::vector<bool>& beyondUDInt)
{
    if (t.entry < kTierIntegerFirst || t.entry > kTierIntegerLast)
        return -1;
    const auto beyond = [&](Zm::int32_t slot) {
        return slot >= 0 && static_cast<std::size_t>(slot) < beyondUDInt.size() &&
               beyondUDInt[static_cast<std::size_t>(slot)];
    };
    if (beyond(t.x.slot) || (t.y.kind == kSrcSlot && beyond(t.y.slot)))
        return -1;
    const int integer = t.entry - kTierIntegerFirst;
    const int end = integer % kTierIntegerEnds;
    const int kinds = (integer / kTierIntegerEnds) % 4; // 0 both slots, 1 y a literal
    const int codeIndex = integer / kTierIntegerEnds / 4;
    if (end != kTierEndTemp && !(storeToo && end == kTierEndStore && t.toType == kTypUDInt))
        return -1;
    if (kinds > 1 || t.x.type != kTypUDInt || t.resultType != kTypUDInt)
        return -1;
    yLiteral = kinds == 1;
    int index = -1;
    for (int i = 0; i < kTierUnsignedCount; ++i)
        if (WholeCodeIndex(kTierUnsignedCodes[i]) == codeIndex &&
            kTierUnsignedLiterals[i] == yLiteral)
            index = i;
    if (index < 0)
        return -1;
    const Zm::uint8_t code = kTierUnsignedCodes[index];
    const bool shift = code == kOpShl || code == kOpShr;
    if (yLiteral)
        return t.y.integer >= 0 && t.y.integer <= (shift ? 31 : 0xFFFFFFFFLL) ? index : -1;
    return t.y.type == kTypUDInt ? index : -1;
}

} // namespace

void FuseTierPairs(Tier& tier)
{
    const std::vector<TierOp> laid = tier.ops;
    const TierOp* const ops = tier.ops.data();
    // The temporaries a shift of a signed or narrow x writes: its value, a UDINT when its count
    // is one, is that x's bits moved on 32 and may lie below 0 (`a ROR u` of a DINT a of -16 is
    // -16), which the UDINT pairs do not take.
    std::vector<bool> beyondUDInt;
    for (const TierOp& t : laid) {
        if (t.code < kOpShl || t.code > kOpRor || t.x.type == kTypUDInt || t.dst < 0 ||
            t.entry < kTierIntegerFirst || t.entry > kTierIntegerLast)
            continue;
        if (beyondUDInt.size() <= static_cast<std::size_t>(t.dst))
            beyondUDInt.resize(static_cast<std::size_t>(t.dst) + 1);
        beyondUDInt[static_cast<std::size_t>(t.dst)] = true;
    }
    for (std::size_t k = 1; k < laid.size(); ++k) {
        const TierOp& first = laid[k];
        if (first.nextOp == ops)
            continue;
        const TierOp& second = laid[static_cast<std::size_t>(first.nextOp - ops)];
        const bool store = (second.entry - kTierIntegerFirst) % kTierIntegerEnds == kTierEndStore;
        TierOp& t = tier.ops[k];
        // Both steps on UDINT alone: the lean handlers, whose steps cannot fail.
        bool firstLiteral = false;
        bool secondLiteral = false;
        const int ua = UnsignedCodeIndex(first, false, firstLiteral, beyondUDInt);
        const int ub = ua < 0 ? -1 : UnsignedCodeIndex(second, true, secondLiteral, beyondUDInt);
        bool ySlot = false;
        const int a =
            FusedCodeIndex(first, kTierFusedFirstCodes, kTierFusedFirstCount, true, false, ySlot);
        // Or a first of two slots, whose value is the second's x.
        bool firstSlots = false;
        const int sa = ub >= 0 || a >= 0
                           ? -1
                           : FusedCodeIndex(first, kTierSlotsFirstCodes, kTierSlotsFirstCount,
                                            false, false, firstSlots);
        const bool slots = sa >= 0 && firstSlots && second.x.slot == first.dst;
        const int b = ub >= 0 || (a < 0 && !slots)
                          ? -1
                          : FusedCodeIndex(second, kTierFusedSecondCodes, kTierFusedSecondCount,
                                           false, true, ySlot);
        if (ub < 0 && b < 0)
            continue;
        if (ub >= 0)
            ySlot = !secondLiteral;
        t.secondStep.x = second.x.slot;
        t.secondStep.y = ySlot ? second.y.slot : 0;
        t.secondStep.literal = second.y.integer;
        t.secondStep.xType = second.x.type;
        t.secondStep.resultType = second.resultType;
        t.secondStep.dst = second.dst;
        t.secondOp = first.nextOp;
        t.to = second.to;
        t.toType = second.toType;
        t.count = second.count;
        t.branch = second.branch;
        t.nextOp = second.nextOp;
        t.targetOp = second.targetOp;
        t.edgeOp = second.edgeOp;
        t.back = second.back;
        // The second's x taken from the first's value where it is the first's temporary; its y
        // where that is it, the two exchanged (a shift's y is its count, the others commute).
        bool chained = false;
        if (ub >= 0) {
            const Zm::uint8_t code = kTierUnsignedCodes[ub];
            chained = second.x.slot == first.dst;
            if (!chained && !secondLiteral && code != kOpShl && code != kOpShr &&
                second.y.slot == first.dst) {
                chained = true;
                t.secondStep.y = second.x.slot;
            }
        }
        if (slots) {
            t.entry = static_cast<Zm::uint16_t>(TierSlotsPairHandler(sa, b, ySlot, store));
            continue;
        }
        int entry = ub >= 0 ? TierUnsignedHandler(ua, ub, chained,
                                                  store ? kTierUnsignedStore : kTierUnsignedTemp)
                            : TierFusedHandler(a, b, ySlot, store);
        // The second's x or y the first's temporary: the first's value as it is computed.
        if (ub < 0 && second.x.slot == first.dst)
            entry = TierChainedXHandler(entry);
        else if (ub < 0 && ySlot && second.y.slot == first.dst)
            entry = TierChainedYHandler(entry);
        t.entry = static_cast<Zm::uint16_t>(entry);
    }
}

void FuseTierCarried(Tier& tier)
{
    const std::vector<Zm::int32_t> leadingInto = TierLeadingInto(tier);
    const TierOp* const ops = tier.ops.data();
    const std::vector<bool> runs = TierOpsThatRun(tier);
    std::vector<bool> passedOver(tier.ops.size(), false);
    for (std::size_t k = 1; k < tier.ops.size(); ++k)
        if (runs[k] && tier.ops[k].secondOp)
            passedOver[static_cast<std::size_t>(tier.ops[k].secondOp - ops)] = true;
    for (std::size_t k = 1; k < tier.ops.size(); ++k) {
        TierOp& t = tier.ops[k];
        const Zm::int32_t second = leadingInto[k];
        const Zm::int32_t first = second > 0 ? leadingInto[second] : -1;
        if (!IsTierFusedStore(t.entry) || TierCarriedHandler(t.entry) < 0 || first <= 0 ||
            passedOver[first])
            continue;
        const TierOp& before = tier.ops[first];
        if (!IsTierFused(before.entry) || IsTierFusedStore(before.entry) ||
            before.secondOp != ops + second || before.nextOp != &t ||
            before.secondStep.dst != t.secondStep.x || t.dst == t.secondStep.x)
            continue;
        t.entry = static_cast<Zm::uint16_t>(TierCarriedHandler(t.entry));
    }
}

namespace {

// The index in kTierWholeCodes of an operator of A0 and a literal into A0 alone (MOV #A0 $PUSH
// MOV y #A0 op $POP #A0) that the integer steps compute for an x of the type given, with its
// literal as the steps read it; -1 for any other.
int TierWholeCodeOf(TierOp& t, Zm::uint8_t xType)
{
    const double literal = t.y.number.value;
    const auto literalType = static_cast<Zm::uint8_t>(t.y.number.type);
    if (t.entry != kTierBinary || t.x.kind != kSrcRegister || t.x.reg != 0 ||
        t.y.kind != kSrcNumber || t.reg != 0 || t.to >= 0 || t.push || t.test ||
        t.branch != kNoBranch || !Var::IsIntegral(literalType) ||
        !(literal >= -2147483648.0 && literal <= 4294967295.0) ||
        literal != static_cast<double>(static_cast<Zm::int64_t>(literal)))
        return -1;
    const Zm::uint8_t resultType = WholeOperationType(t.code, xType, literalType);
    const Zm::uint8_t step = WholeStepCode(t.code, resultType);
    const auto* const end = std::end(kTierWholeCodes);
    const auto* const found = std::find(std::begin(kTierWholeCodes), end, step);
    if (resultType == 0 || found == end)
        return -1;
    t.y.integer = static_cast<Zm::int64_t>(literal);
    t.resultType = resultType;
    t.valueType = WholeStepTypeOf(step, resultType);
    return static_cast<int>(found - std::begin(kTierWholeCodes));
}

} // namespace

void FuseTierWholeA0(Tier& tier)
{
    const std::vector<Zm::int32_t> leadingInto = TierLeadingInto(tier);
    // The type of the whole number each operation leaves in A0, 0 where it is not known.
    std::vector<Zm::uint8_t> wholeAfter(tier.ops.size(), 0);
    for (std::size_t k = 1; k < tier.ops.size(); ++k) {
        TierOp& t = tier.ops[k];
        const Zm::int32_t before = leadingInto[k];
        if (before <= 0 || t.entry != kTierBinary)
            continue;
        TierOp& read = tier.ops[static_cast<std::size_t>(before)];
        const bool readsReference =
            read.entry == kTierRefLoad && read.reg == 0 && Var::IsIntegral(read.x.type);
        const Zm::uint8_t xType = readsReference ? read.x.type : wholeAfter[before];
        const int code = xType != 0 ? TierWholeCodeOf(t, xType) : -1;
        if (code < 0)
            continue;
        wholeAfter[k] = t.valueType;
        t.x = TierSource();
        t.x.kind = kSrcRegister;
        t.x.type = xType;
        if (!readsReference) {
            t.entry = static_cast<Zm::uint16_t>(TierWholeHandler(code, false));
            continue;
        }
        read.entry = static_cast<Zm::uint16_t>(TierWholeHandler(code, true));
        read.code = t.code;
        read.y = t.y;
        read.resultType = t.resultType;
        read.valueType = t.valueType;
        read.count = static_cast<Zm::uint8_t>(read.count + t.count);
        read.next = t.next;
        read.nextOp = t.nextOp;
    }
}

void FuseTierWholeStores(Tier& tier)
{
    const std::vector<Zm::int32_t> leadingInto = TierLeadingInto(tier);
    const auto size = static_cast<Zm::int32_t>(tier.ops.size());
    for (Zm::int32_t k = 1; k < size; ++k) {
        TierOp& t = tier.ops[static_cast<std::size_t>(k)];
        const int whole = t.entry - kTierWholeFirst;
        if (!IsTierWhole(t.entry) || whole % 2 == 0 || t.next <= 0 || t.next >= size ||
            leadingInto[t.next] != k)
            continue;
        const TierOp& store = tier.ops[static_cast<std::size_t>(t.next)];
        if (store.entry != kTierRefStore || store.reg != 0 || !Var::IsIntegral(store.x.type))
            continue;
        t.entry = static_cast<Zm::uint16_t>(kTierWholeStoreFirst + whole / 2);
        t.x.slot = store.x.slot;
        t.toType = store.x.type;
        t.count = static_cast<Zm::uint8_t>(t.count + store.count);
        t.next = store.next;
        t.nextOp = store.nextOp;
    }
}

void LeaveTierA0(Tier& tier)
{
    constexpr int kLookAhead = 4;
    for (TierOp& t : tier.ops) {
        if (!IsTierUnsigned(t.entry) || TierUnsignedEndOf(t.entry) != kTierUnsignedStore ||
            t.branch != kNoBranch)
            continue;
        const TierOp* next = t.nextOp;
        for (int i = 0; i < kLookAhead && IsTierUnsigned(next->entry); ++i) {
            if (TierUnsignedEndOf(next->entry) != kTierUnsignedTemp) {
                t.entry =
                    static_cast<Zm::uint16_t>(t.entry - kTierUnsignedStore + kTierUnsignedQuiet);
                break;
            }
            next = next->nextOp;
        }
    }
}

namespace {

// Of an integer step: whether its operator can fail, which only a division by a slot does (a
// literal divisor of 0 is left to the execution form at layout).
bool IntegerStepCanFail(const TierOp& t)
{
    const int integer = t.entry - kTierIntegerFirst;
    const bool ySlot = (integer / kTierIntegerEnds) % 2 == 0;
    const int codeIndex = integer / kTierIntegerEnds / 4;
    return ySlot && (codeIndex == WholeCodeIndex(kOpDiv) || codeIndex == WholeCodeIndex(kOpMod) ||
                     codeIndex == WholeCodeIndex(kOpDivU) || codeIndex == WholeCodeIndex(kOpModU));
}

bool IsTierWholeCompare(int entry)
{
    return entry >= kTierWholeCompareFirst && entry <= kTierWholeLogicLast;
}

// Of a whole comparison (or its logic step): whether it writes A0 and cannot fail, which a
// division or remainder by a slot may.
bool WholeCompareWritesA0(int entry)
{
    const bool logic = entry >= kTierWholeLogicFirst;
    const int form = logic ? (entry - kTierWholeLogicFirst) / 2
                           : (entry - kTierWholeCompareFirst) / kTierWholeCompareEnds;
    const int code = kOpAdd + form / 2;
    const bool ySlot = form % 2 == 0;
    if (ySlot && (code == kOpDiv || code == kOpMod))
        return false;
    return logic ||
           (entry - kTierWholeCompareFirst) % kTierWholeCompareEnds != kTierWholeCompareTemp;
}

} // namespace

bool IsIntegerStep(const TierOp& t)
{
    return t.entry >= kTierIntegerFirst && t.entry <= kTierIntegerLast;
}

bool IsTierCarried(int entry)
{
    return (entry >= kTierCarriedFirst && entry <= kTierCarriedLast) ||
           (entry >= kTierCarriedYFirst && entry <= kTierCarriedYLast);
}

bool WritesA0Ahead(const TierOp* t, bool laidOut)
{
    constexpr int kLookAhead = 4;
    for (int i = 0; i < kLookAhead && t; ++i) {
        // A label leads on, and a jump ahead to its target, with no effect on A0 or the budget;
        // only once no pass threads the jumps again.
        if (laidOut && t->entry == kTierLabel) {
            t = t->nextOp;
            continue;
        }
        if (laidOut && t->entry == kTierJump) {
            if (t->branch != kBranchAlways || t->back)
                return false;
            t = t->targetOp;
            continue;
        }
        if (IsTierWholeCompare(t->entry))
            return WholeCompareWritesA0(t->entry);
        if (t->entry >= kTierCompareTestFirst && t->entry <= kTierCompareTestLast &&
            (t->entry - kTierCompareTestFirst) % 3 == 1)
            return true; // a whole variable compared with a literal, into A0
        if (t->entry == kTierCopySlot || t->entry == kTierCopyReturn || t->entry == kTierLoadSlot ||
            t->entry == kTierLoadReal || t->entry == kTierCopyReal || t->entry == kTierCopyFloat ||
            t->entry == kTierCopyReturnReal || t->entry == kTierStoreLiteral ||
            t->entry == kTierCaseSlot)
            return true;
        if (IsTierRealChain(t->entry))
            return RealChainWritesA0(*t);
        if (t->entry >= kTierRealTypedFirst && t->entry <= kTierRealTypedLast) {
            bool onward = false;
            if (TypedRealWritesA0(*t, onward))
                return true;
            if (!onward)
                return false;
        } else if (IsIntegerStep(*t)) {
            const int end = (t->entry - kTierIntegerFirst) % kTierIntegerEnds;
            if (IntegerStepCanFail(*t) || end == kTierEndCall)
                return false;
            if (end != kTierEndTemp)
                return true;
        } else if (IsTierUnsigned(t->entry)) {
            // Cannot fail; the quiet end leaves A0 to the pairs behind it.
            if (TierUnsignedEndOf(t->entry) == kTierUnsignedStore)
                return true;
        } else if (IsTierFused(t->entry) || IsTierCarried(t->entry) || IsTierSlotsPair(t->entry)) {
            // The first step's literal divisor is no zero; the second may divide by a slot.
            if (IntegerStepCanFail(*t->secondOp))
                return false;
            if (IsTierCarried(t->entry) || IsTierFusedStore(t->entry) ||
                IsTierSlotsPairStore(t->entry))
                return true;
        } else {
            return false;
        }
        t = t->nextOp;
    }
    return false;
}

void QuietTierStores(Tier& tier)
{
    for (TierOp& t : tier.ops) {
        // Where the store goes on: the operation behind, or a jump's target ahead (a jump back
        // may hand the run over at the loop's edge, before anything writes A0).
        const TierOp* const on = t.branch == kNoBranch                  ? t.nextOp
                                 : t.branch == kBranchAlways && !t.back ? t.targetOp
                                                                        : nullptr;
        if (!on || !WritesA0Ahead(on, true))
            continue;
        if (IsIntegerStep(t) && (t.entry - kTierIntegerFirst) % kTierIntegerEnds == kTierEndStore)
            t.entry = static_cast<Zm::uint16_t>(kTierIntegerQuietFirst +
                                                (t.entry - kTierIntegerFirst) / kTierIntegerEnds);
        else if (t.entry >= kTierChainedXFirst && t.entry <= kTierChainedXLast &&
                 IsTierFusedStore(t.entry))
            t.entry = static_cast<Zm::uint16_t>(kTierChainedXQuietFirst +
                                                (t.entry - kTierChainedXFirst) / 2);
    }
}

namespace {

// The largest whole number an integer type of SINT to UDINT holds; -1 for any other type.
Zm::int64_t LargestWholeOf(Zm::uint8_t type)
{
    switch (type) {
    case kTypSInt:
        return INT8_MAX;
    case kTypUSInt:
        return UINT8_MAX;
    case kTypInt:
        return INT16_MAX;
    case kTypUInt:
        return UINT16_MAX;
    case kTypDInt:
        return INT32_MAX;
    case kTypUDInt:
        return UINT32_MAX;
    default:
        return -1;
    }
}

// Of a stored integer step or pair whose value is a BAND of a literal: the literal and the type
// the BAND's value is wrapped into; false for any other.
bool StoredMaskOf(const TierOp& t, Zm::int64_t& mask, Zm::uint8_t& type)
{
    constexpr int kAndIndex = WholeCodeIndex(kOpBAnd);
    // An integer step's form: its operator, then x and y each a slot or a literal.
    int form = -1;
    if (IsIntegerStep(t) && (t.entry - kTierIntegerFirst) % kTierIntegerEnds == kTierEndStore)
        form = (t.entry - kTierIntegerFirst) / kTierIntegerEnds;
    else if (t.entry >= kTierIntegerQuietFirst && t.entry <= kTierIntegerQuietLast)
        form = t.entry - kTierIntegerQuietFirst;
    if (form >= 0) {
        const bool xSlot = form % 4 < 2;
        const bool ySlot = form % 2 == 0;
        if (form / 4 != kAndIndex || xSlot == ySlot)
            return false;
        mask = xSlot ? t.y.integer : t.x.integer;
        type = t.resultType;
        return true;
    }
    // A fused pair's form: the pair of its first and second, then the second's y a slot or a
    // literal; the stored ones of the plain, chained and carried handlers.
    int pairForm = -1;
    if (t.entry >= kTierFusedFirst && t.entry <= kTierChainedXLast && IsTierFusedStore(t.entry))
        pairForm =
            (t.entry - (t.entry >= kTierChainedXFirst ? kTierChainedXFirst : kTierFusedFirst)) / 2;
    else if (t.entry >= kTierChainedXQuietFirst && t.entry <= kTierChainedXQuietLast)
        pairForm = t.entry - kTierChainedXQuietFirst;
    else if (t.entry >= kTierCarriedFirst && t.entry <= kTierCarriedLast)
        pairForm = t.entry - kTierCarriedFirst;
    if (pairForm < 0 || pairForm % 2 == 0 ||
        kTierFusedSecondCodes[pairForm / 2 % kTierFusedSecondCount] != kOpBAnd)
        return false;
    mask = t.secondStep.literal;
    type = t.secondStep.resultType;
    return true;
}

} // namespace

void WidenTierMaskedStores(Tier& tier)
{
    for (TierOp& t : tier.ops) {
        Zm::int64_t mask = 0;
        Zm::uint8_t type = 0;
        if (t.to < 0 || t.toType == kTypDInt || !StoredMaskOf(t, mask, type))
            continue;
        // The value is x AND mask of a whole number x, from 0 to mask, which the BAND's type
        // and the variable's hold as they are.
        if (mask >= 0 && mask <= LargestWholeOf(type) && mask <= LargestWholeOf(t.toType) &&
            mask <= INT32_MAX)
            t.toType = kTypDInt;
    }
}

} // namespace code

} // namespace zm_st_interpretator
