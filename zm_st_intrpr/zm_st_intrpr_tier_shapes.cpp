// The register tier's operations given their typed forms once the operands' kinds are known:
// literals folded, real pairs, and the operations of LREAL and whole variables, registers and
// references with reals.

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

// The TierRealCode of a real step of ADD to DIV, -1 for any other step or one that ends other
// than into its temporary (or stored, where storeToo allows it and tells which it is).
int RealArithmeticOf(const TierOp& t, bool storeToo, bool& store)
{
    const int real = t.entry - kTierRealFirst;
    if (t.entry < kTierRealFirst || t.entry > kTierRealLast || real / kTierRealEnds > kTierRealDiv)
        return -1;
    store = real % kTierRealEnds == kTierRealEndStore;
    if (real % kTierRealEnds != kTierRealEndTemp && !(storeToo && store))
        return -1;
    return t.x.kind == kSrcSlot && t.y.kind == kSrcSlot ? real / kTierRealEnds : -1;
}

} // namespace

void FuseTierRealPairs(Tier& tier)
{
    const std::vector<TierOp> laid = tier.ops;
    const TierOp* const ops = tier.ops.data();
    for (std::size_t k = 1; k < laid.size(); ++k) {
        const TierOp& first = laid[k];
        bool store = false;
        const int a = RealArithmeticOf(first, false, store);
        if (a < 0 || first.nextOp == ops)
            continue;
        const TierOp& second = laid[static_cast<std::size_t>(first.nextOp - ops)];
        const int b = RealArithmeticOf(second, true, store);
        if (b < 0 || second.restartOp != first.restartOp)
            continue;
        const bool chainX = second.x.slot == first.dst;
        const bool chainY = second.y.slot == first.dst;
        if (chainX == chainY)
            continue;
        static constexpr TierRealChain kChains[][2] = {{kTierRealChainAdd, kTierRealChainAdd},
                                                       {kTierRealChainSubX, kTierRealChainSubY},
                                                       {kTierRealChainMul, kTierRealChainMul},
                                                       {kTierRealChainDivX, kTierRealChainDivY}};
        const TierSource& other = chainX ? second.y : second.x;
        TierOp& t = tier.ops[k];
        t.secondStep.x = other.slot;
        t.secondStep.xType = other.type;
        t.secondStep.resultType = second.resultType;
        t.secondStep.dst = second.dst;
        t.secondOp = first.nextOp;
        t.resultType = second.resultType;
        t.to = second.to;
        t.toType = second.toType;
        t.count = static_cast<Zm::uint8_t>(first.count + second.count);
        t.branch = second.branch;
        t.nextOp = second.nextOp;
        t.targetOp = second.targetOp;
        t.edgeOp = second.edgeOp;
        t.back = second.back;
        t.entry = static_cast<Zm::uint16_t>(
            TierRealPairHandler(a, kChains[b - kTierRealAdd][chainX ? 0 : 1], store));
    }
}

namespace {

// The general operations on LREAL variables take the shapes of their own (kTierLoadReal and
// those behind it), which move the slot's bits, the double as the variable holds it, without
// the general fetch and conversion; a copy into the variable its function then returns returns
// itself, as FuseTierReturns makes it for whole numbers. Run after the passes that look for the
// general operations.
// An operator of two literals that cannot fail (a negative literal: 0 - the number) is the load
// of its value into A0; with the push of A0 behind it that only it leads into, the load pushes
// it itself, as a pushed literal does.
void FoldTierLiterals(Tier& tier, std::size_t k, const std::vector<Zm::int32_t>& leadingInto)
{
    TierOp& t = tier.ops[k];
    TypedValue value{0.0, 0};
    if (t.entry != kTierBinary || t.x.kind != kSrcNumber || t.y.kind != kSrcNumber || t.push ||
        t.to >= 0 || t.branch != kNoBranch ||
        operators::Binary(t.code, t.x.number, t.y.number, value) != kOk)
        return;
    t.entry = kTierLoad;
    t.x = TierSource();
    t.x.kind = kSrcNumber;
    t.x.number = value;
    t.x.type = static_cast<Zm::uint8_t>(value.type);
    t.y = TierSource();
    if (t.next <= 0 || static_cast<std::size_t>(t.next) >= tier.ops.size())
        return;
    const TierOp& push = tier.ops[static_cast<std::size_t>(t.next)];
    if (push.entry != kTierPushRegister || push.x.reg != 0 ||
        leadingInto[static_cast<std::size_t>(t.next)] != static_cast<Zm::int32_t>(k))
        return;
    t.push = true;
    t.count = static_cast<Zm::uint8_t>(t.count + push.count);
    t.next = push.next;
}

} // namespace

void FoldTierLiteralLoads(Tier& tier)
{
    const std::vector<Zm::int32_t> leadingInto = TierLeadingInto(tier);
    for (std::size_t k = 1; k < tier.ops.size(); ++k)
        FoldTierLiterals(tier, k, leadingInto);
}

namespace {

// A literal of a signed type that is a whole number within DINT; a divisor neither 0 nor -1.
bool IsWholeSlotLiteral(const TierOp& t)
{
    const Zm::uint8_t type = static_cast<Zm::uint8_t>(t.y.number.type);
    const double value = t.y.number.value;
    if ((type != kTypSInt && type != kTypInt && type != kTypDInt) || value != std::trunc(value) ||
        value < -2147483648.0 || value > 2147483647.0)
        return false;
    return (t.code != kOpDiv && t.code != kOpMod) || (value != 0.0 && value != -1.0);
}

} // namespace

Zm::uint16_t TierOperationShape(const TierOp& t)
{
    const bool xReal = t.x.kind == kSrcSlot && t.x.type == kTypLReal;
    const bool toReal = t.to >= 0 && t.toType == kTypLReal;
    switch (t.entry) {
    case kTierLoad:
        if (t.x.kind == kSrcPop && toReal && !t.push && t.branch == kNoBranch)
            return kTierPopReal;
        if (t.x.kind == kSrcNumber && t.to >= 0 && !t.push && !t.test &&
            (t.branch == kNoBranch || t.branch == kBranchAlways))
            return kTierStoreLiteral;
        if (t.x.kind == kSrcSlot && t.x.type == kTypReal && t.to >= 0 && t.toType == kTypReal &&
            !t.push && (t.branch == kNoBranch || t.branch == kBranchAlways))
            return kTierCopyFloat;
        if (!xReal)
            break;
        if (toReal && !t.push && (t.branch == kNoBranch || t.branch == kBranchAlways))
            return kTierCopyReal;
        return kTierLoadReal;
    case kTierMove: {
        const bool xWhole = t.x.kind == kSrcSlot && Var::IsIntegral(t.x.type);
        if ((xReal || xWhole) && t.destination == kDstRegister && t.reg < 3 && t.to < 0)
            return xReal ? kTierMoveReal : kTierMoveSlot;
        if (t.x.kind == kSrcRegister && t.x.reg < 3 && t.to >= 0)
            return toReal ? kTierStoreReal : kTierStoreSlot;
        break;
    }
    case kTierBinaryPop:
        if (t.code >= kOpNe && t.code <= kOpLe && !t.push && t.to < 0 &&
            (t.branch == kBranchIfFalse || t.branch == kBranchIfTrue))
            return static_cast<Zm::uint16_t>(kTierComparePopFirst + (t.code - kOpNe));
        break;
    case kTierMoveReturn:
        if (xReal && t.destination == kDstRegister && t.reg < 3 && t.to < 0)
            return kTierReturnReal;
        break;
    case kTierOperator:
        if (t.x.kind == kSrcPop && t.reg < 3 && t.code >= kOpAdd && t.code <= kOpMul)
            return kTierOperationReal;
        break;
    case kTierBinary: {
        const bool ySlot = t.y.kind == kSrcSlot && t.y.type == kTypLReal;
        const bool yLiteral = t.y.kind == kSrcNumber;
        const bool yRealLiteral = yLiteral && IsTierReal(static_cast<Zm::uint8_t>(t.y.number.type));
        if (t.x.kind == kSrcSlot && t.x.type == kTypDInt && yLiteral && IsWholeSlotLiteral(t) &&
            t.code >= kOpAdd && t.code <= kOpMod && !t.push && t.to < 0 && t.branch == kNoBranch)
            return static_cast<Zm::uint16_t>(kTierWholeSlotFirst + (t.code - kOpAdd));
        const bool xRegister = t.x.kind == kSrcRegister && t.x.reg <= 2;
        if ((!xRegister && !xReal) || t.push || (!ySlot && !yLiteral))
            break;
        // An LREAL variable's operators take the real's forms: with a whole literal the
        // general operator decides the value's type.
        const auto handler = [&](int code) {
            return static_cast<Zm::uint16_t>(xRegister ? TierRealA0Handler(code, ySlot)
                                                       : TierSlotRealHandler(code, ySlot));
        };
        const bool conditional = t.branch == kBranchIfFalse || t.branch == kBranchIfTrue;
        if (t.code >= kOpNe && t.code <= kOpLe && conditional && t.to < 0)
            return handler(kTierRealNe + (t.code - kOpNe));
        if (t.code >= kOpAdd && t.code <= kOpDiv && (ySlot || yRealLiteral) &&
            t.branch == kNoBranch && (t.to < 0 || toReal) &&
            !(t.code == kOpDiv && yLiteral && t.y.number.value == 0.0))
            return handler(kTierRealAdd + (t.code - kOpAdd));
        break;
    }
    default:
        break;
    }
    return t.entry;
}

namespace {

// A literal as the slot of the variable it is stored into holds it (the bits of a real's double,
// a whole number of its integer type), as the execution form converts it into the variable.
Zm::int64_t StoredLiteral(const TierOp& t)
{
    const double value = ConvertedValue(t.x.number.value, static_cast<char>(t.toType));
    return IsTierReal(t.toType) ? SlotOfDouble(value) : static_cast<Zm::int64_t>(value);
}

} // namespace

void ShapeTierOperations(Tier& tier, const std::vector<Zm::int32_t>& unitOf)
{
    for (TierOp& t : tier.ops) {
        t.entry = TierOperationShape(t);
        if (t.entry >= kTierWholeSlotFirst && t.entry <= kTierWholeSlotLast)
            t.y.integer = static_cast<Zm::int64_t>(t.y.number.value);
        if (t.entry == kTierStoreLiteral)
            t.x.integer = StoredLiteral(t);
    }
    for (std::size_t k = 1; k < unitOf.size(); ++k) {
        TierOp& t = tier.ops[k];
        if (unitOf[k] < 0 || t.entry != kTierCopyReal || t.back)
            continue;
        const TierOp* next = t.branch == kBranchAlways ? t.targetOp : t.nextOp;
        Zm::uint8_t jumps = 0;
        if (next->entry == kTierJump && next->branch == kBranchAlways && !next->back) {
            next = next->targetOp;
            jumps = 1;
        }
        if (next->entry != kTierReturnReal || next->reg != 0 || next->x.slot != t.to)
            continue;
        t.count = static_cast<Zm::uint8_t>(t.count + jumps);
        t.entry = kTierCopyReturnReal;
    }
}

void FuseTierRealReferences(Tier& tier)
{
    const std::vector<Zm::int32_t> leadingInto = TierLeadingInto(tier);
    const TierOp* const ops = tier.ops.data();
    for (std::size_t k = 1; k < tier.ops.size(); ++k) {
        TierOp& read = tier.ops[k];
        if (read.entry != kTierRefLoad || read.reg != 0 || read.x.type != kTypLReal ||
            read.nextOp == ops)
            continue;
        const TierOp& t = *read.nextOp;
        if (t.entry < kTierRealA0First || t.entry > kTierRealA0Last || t.x.reg != 0 ||
            leadingInto[static_cast<std::size_t>(read.nextOp - ops)] != static_cast<Zm::int32_t>(k))
            continue;
        read.entry = static_cast<Zm::uint16_t>(kTierRefRealFirst + (t.entry - kTierRealA0First));
        read.code = t.code;
        read.y = t.y;
        read.to = t.to;
        read.toType = t.toType;
        read.branch = t.branch;
        read.count = static_cast<Zm::uint8_t>(read.count + t.count);
        read.next = t.next;
        read.nextOp = t.nextOp;
        read.target = t.target;
        read.targetOp = t.targetOp;
        read.back = t.back;
        read.edgeOp = t.edgeOp;
    }
}

namespace {

// The typed handler of a general operation where its operands' kinds have one.
Zm::uint16_t TypedGeneralHandler(const TierOp& t)
{
    switch (t.entry) {
    case kTierMove:
        if (t.destination != kDstRegister || t.reg >= 3 || t.to >= 0)
            break;
        if (t.x.kind == kSrcNumber)
            return kTierLiteralMove;
        if (t.x.kind == kSrcPop)
            return kTierPopMove;
        break;
    case kTierLoad:
        if (t.x.kind == kSrcNumber && t.to < 0 && t.branch == kNoBranch)
            return t.push ? kTierLiteralPush : kTierLiteralLoad;
        if (t.x.kind == kSrcPop && t.to >= 0 && !t.push && t.branch == kNoBranch)
            return kTierPopStore;
        break;
    case kTierBinary:
        if (t.x.kind == kSrcRegister && t.x.reg < 3 && t.y.kind == kSrcSlot &&
            Var::IsIntegral(t.y.type) && t.code >= kOpNe && t.code <= kOpLe && !t.push &&
            t.to < 0 && (t.branch == kBranchIfFalse || t.branch == kBranchIfTrue))
            return static_cast<Zm::uint16_t>(kTierCompareSlotFirst + (t.code - kOpNe));
        break;
    default:
        break;
    }
    return t.entry;
}

} // namespace

void TypeTierGeneral(Tier& tier)
{
    for (TierOp& t : tier.ops)
        t.entry = TypedGeneralHandler(t);
}

} // namespace code

} // namespace zm_st_interpretator
