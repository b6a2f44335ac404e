// Laying the register tier out over the execution form, and handing a run back to that form.

#include "zm_st_intrpr/zm_st_intrpr_tier.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

namespace zm_st_interpretator {

using namespace code;

void TierDeleter::operator()(Tier* tier) const
{
    delete tier;
}

namespace {

// Where each operation is run from: the main body, a function, or both.
constexpr Zm::int32_t kUnvisited = -3;
constexpr Zm::int32_t kMainUnit = kTierMainUnit;
constexpr Zm::int32_t kSharedUnit = -4;

Zm::uint16_t TierOperationShape(const TierOp& t);

bool IsIntegerHandler(int handler)
{
    return handler >= kIntegerFirst && handler <= kIntegerLast;
}

bool IsBinaryHandler(int handler)
{
    return handler == kBinary || (handler >= kBinaryFirst && handler <= kBinaryLast);
}

// Which of the integer steps' ends an operation has.
TierIntegerEnd TierEndOf(const Op& op, const TierOp& t)
{
    const bool conditional = t.branch == kBranchIfFalse || t.branch == kBranchIfTrue;
    if (!op.last)
        return kTierEndTemp;
    if (!t.push && !t.test && op.store >= 0 && !conditional)
        return kTierEndStore;
    if (!t.push && op.store < 0 && conditional)
        return kTierEndBranch;
    if (t.push && !t.test && op.store < 0 && t.branch == kNoBranch)
        return kTierEndPush;
    return kTierEndAny;
}

// The handler of an operation's common shape where it has one of its own.
Zm::uint16_t TierShape(const TierOp& t, Zm::uint16_t entry)
{
    switch (entry) {
    case kTierForStepInteger:
        if (t.code != kOpLe || t.startCode != kOpGe)
            return entry;
        return t.x.type == kTypDInt && t.y.integer == 1 ? Zm::uint16_t(kTierForStepUpOne)
                                                        : Zm::uint16_t(kTierForStepUp);
    case kTierLoad:
        if (t.x.kind != kSrcSlot || !Var::IsIntegral(t.x.type))
            return entry;
        if (t.to >= 0 && t.toType == t.x.type && !t.push &&
            (t.branch == kNoBranch || t.branch == kBranchAlways))
            return kTierCopySlot;
        return kTierLoadSlot;
    case kTierMove:
        if (t.x.kind == kSrcPop && t.destination == kDstRegister && t.reg == 3)
            return kTierDrop;
        return t.x.kind == kSrcRegister && t.destination == kDstPush
                   ? Zm::uint16_t(kTierPushRegister)
                   : entry;
    case kTierMoveReturn:
        return t.x.kind == kSrcSlot && Var::IsIntegral(t.x.type) && t.destination == kDstRegister &&
                       t.reg < 3
                   ? Zm::uint16_t(kTierReturnSlot)
                   : entry;
    case kTierBinary:
        if (t.x.kind != kSrcPop || t.y.kind != kSrcRegister)
            return entry;
        return t.code >= kOpAdd && t.code <= kOpMul ? kTierBinaryPopAdd : kTierBinaryPop;
    default:
        return entry;
    }
}

// Which code each operation is reached in from the main body's entry: the main body, a
// function's index, or shared when reached in two (such an operation hands over). A real
// expression starting at an operation also leads where its end goes (realEnds).
std::vector<Zm::int32_t> TierUnits(const std::vector<Op>& ops,
                                   const std::vector<Function>& functions, Zm::int32_t entry,
                                   const std::function<Zm::int32_t(Zm::int32_t)>& opAt,
                                   const std::vector<std::pair<Zm::int32_t, Zm::int32_t>>& realEnds)
{
    std::vector<Zm::int32_t> unitOf(ops.size(), kUnvisited);
    std::vector<std::pair<Zm::int32_t, Zm::int32_t>> pending;
    auto visit = [&](Zm::int32_t k, Zm::int32_t unit) {
        if (k <= 0 || k >= static_cast<Zm::int32_t>(ops.size()))
            return;
        if (unitOf[k] == kUnvisited) {
            unitOf[k] = unit;
            pending.emplace_back(k, unit);
        } else if (unitOf[k] != unit) {
            unitOf[k] = kSharedUnit;
        }
    };
    visit(entry, kMainUnit);
    while (!pending.empty()) {
        const auto [k, unit] = pending.back();
        pending.pop_back();
        const Op& op = ops[k];
        visit(realEnds[k].first, unit);
        visit(realEnds[k].second, unit);
        switch (op.handler) {
        case kCall:
            visit(functions[op.target].body, op.target);
            visit(functions[op.target].entry, op.target);
            visit(opAt(op.after), unit);
            break;
        case kForStep:
        case kForStepInteger:
            visit(op.target, unit);
            visit(ops[op.third].next, unit);
            visit(ops[op.third].target, unit);
            break;
        case kRet:
        case kEnd:
            break;
        default:
            visit(op.next, unit);
            if (op.branch != kNoBranch || op.handler == kJump)
                visit(op.target, unit);
        }
    }
    return unitOf;
}

// A function's frame: its size, its variables' initial slots and its arguments' places.
TierFunction LayTierFunction(const Function& function)
{
    TierFunction f;
    f.prototype = function.prototype.get();
    f.size = kTierVarBase + static_cast<Zm::int32_t>(f.prototype->size());
    for (std::size_t i = 0; i < f.prototype->size(); ++i) {
        const Var& var = *f.prototype->at(i);
        f.initial.push_back(SlotOf(var));
        const bool held = var.kind != kKindVR && (var.Integral() || IsTierReal(var.type));
        f.referableTypes.push_back(held ? var.type : 0);
        const double whole = static_cast<double>(var.Whole());
        const double value = var.Value();
        if (var.Integral() && std::memcmp(&whole, &value, sizeof whole) != 0)
            f.exact = false;
    }
    for (std::size_t index : function.arguments) {
        f.arguments.push_back(kTierVarBase + static_cast<Zm::int32_t>(index));
        f.argumentTypes.push_back(f.prototype->at(index)->type);
    }
    for (std::size_t i = 0; i < f.initial.size(); ++i) {
        const Zm::int32_t slot = kTierVarBase + static_cast<Zm::int32_t>(i);
        if (std::find(f.arguments.begin(), f.arguments.end(), slot) == f.arguments.end())
            f.locals.push_back({slot, f.initial[i]});
    }
    f.firstConstant = static_cast<Zm::int32_t>(f.locals.size());
    f.plainArguments = f.exact && std::all_of(f.argumentTypes.begin(), f.argumentTypes.end(),
                                              [](Zm::uint8_t type) { return type == kTypDInt; });
    f.body = function.body;
    f.entry = function.entry;
    return f;
}

// Operations name the ones they lead to by address, and a call its function; an index out of
// the code runs the execution form's word executor, as operation 0 does.
void LinkTier(Tier& tier)
{
    const auto size = static_cast<Zm::int32_t>(tier.ops.size());
    auto at = [&](Zm::int32_t k) {
        // A label does nothing: what leads to one goes on behind it.
        for (int hops = 0; hops < 16 && k > 0 && k < size && tier.ops[k].entry == kTierLabel;
             ++hops)
            k = tier.ops[k].next;
        return &tier.ops[k > 0 && k < size ? k : 0];
    };
    for (TierOp& t : tier.ops) {
        t.nextOp = at(t.next);
        t.targetOp = at(t.target);
        t.startNextOp = at(t.startNext);
        t.startTargetOp = at(t.startTarget);
        t.rotateNextOp = at(t.rotateNext);
        if (t.entry == kTierCall)
            t.function = &tier.functions[t.target];
        if (t.entry == kTierCase)
            t.cases = tier.caseEntries.data() + t.caseFirst;
        t.restartOp = &tier.ops[t.restart];
        t.pendingCall = t.pendingAt > 0 ? &tier.ops[t.pendingAt] : nullptr;
    }
    for (TierCaseEntry& entry : tier.caseEntries)
        entry.toOp = at(entry.to);
    for (TierOp& t : tier.ops) {
        t.pushReturn =
            t.entry == kTierCall && t.nextOp->entry == kTierPushRegister && t.nextOp->x.reg == 0;
        t.returnOp = t.pushReturn ? t.nextOp->nextOp : t.nextOp;
    }
    // A jump back takes its pass in the operation that jumps, not in a dispatch of the edge of
    // its own; the edge stays for the hand-over (and for a FOR start check's way out).
    for (TierOp& t : tier.ops) {
        const TierOp** way = t.rotateTo >= 0 ? &t.rotateNextOp : &t.targetOp;
        if (t.branch == kNoBranch && t.rotateTo < 0)
            continue;
        if ((*way)->entry != kTierEdge)
            continue;
        t.edgeOp = *way;
        t.back = true;
        *way = t.edgeOp->nextOp;
    }
    for (TierFunction& f : tier.functions) {
        f.bodyOp = at(f.body);
        f.entryOp = at(f.entry);
        f.vars = static_cast<Zm::int32_t>(f.initial.size());
        f.argumentCount = static_cast<Zm::int32_t>(f.arguments.size());
        f.localCount = static_cast<Zm::int32_t>(f.locals.size());
        f.localData = f.locals.data();
        f.initialData = f.initial.data();
        f.argumentData = f.arguments.data();
        f.argumentTypeData = f.argumentTypes.data();
    }
    for (TierOp& t : tier.ops) {
        if (!t.function)
            continue;
        const TierFunction& f = *t.function;
        t.calleeEntryOp = f.entryOp;
        t.reach = f.reach;
        t.argumentCount = f.argumentCount;
        t.argumentSlots = f.argumentData;
        t.locals = f.localData;
        t.localsEnd = f.localData + f.localCount;
    }
}

// For each operation, the one whose way on leads into it as the only way in: 0 for none, -1 for
// more than one or one that may jump. Jumps go to labels, which are operations of their own, so
// that an operation behind a label has the label as its way in. Where runs is given, only the
// operations it names are taken (a pair fused into one leaves its second behind, which no longer
// runs but still names its way on).
std::vector<Zm::int32_t> TierLeadingInto(const Tier& tier, const std::vector<bool>* runs = nullptr)
{
    const auto size = static_cast<Zm::int32_t>(tier.ops.size());
    std::vector<Zm::int32_t> leadingInto(tier.ops.size(), 0);
    for (Zm::int32_t k = 1; k < size; ++k) {
        const TierOp& t = tier.ops[k];
        if (t.entry == kTierHandOver || t.next <= 0 || t.next >= size || (runs && !(*runs)[k]))
            continue;
        Zm::int32_t& into = leadingInto[t.next];
        into = into == 0 && t.branch == kNoBranch ? k : -1;
    }
    return leadingInto;
}

// The operations a run can reach, found by the indices they name before they are linked: from
// the main body's and the functions' starts along every way on. An operation the execution form
// passes over (a push that a load before it now makes itself) leads into nothing then.
std::vector<bool> TierIndicesThatRun(const Tier& tier)
{
    const auto size = static_cast<Zm::int32_t>(tier.ops.size());
    std::vector<bool> runs(tier.ops.size(), false);
    std::vector<Zm::int32_t> open{tier.entry};
    for (const TierFunction& f : tier.functions)
        open.insert(open.end(), {f.entry, f.body});
    while (!open.empty()) {
        const Zm::int32_t k = open.back();
        open.pop_back();
        if (k <= 0 || k >= size || runs[k])
            continue;
        runs[k] = true;
        const TierOp& t = tier.ops[k];
        // A call's target is its function, whose start is open already: following it as an
        // index as well only counts more operations as run.
        open.insert(open.end(), {t.next, t.target, t.startNext, t.startTarget});
    }
    return runs;
}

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

// The pushes of whole numbers that lead straight to a call taking them as its arguments (with
// integer steps into temporaries between them, which leave the stack alone) hand the numbers
// to the call as they are, instead of through the value stack as doubles: each writes its number
// into its argument's slot of the callee's frame, which starts where the caller's frame ends.
// Walking back from the call, each operation must be the only one that goes on into the next.
// A call's frame starts at the caller's size (frameSizeOf, of the unit the call is in).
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
        // Each argument as its slot holds it already: a real handed as it is, or a whole number
        // of a type within DINT's range into a DINT.
        call.pendingBefore = waiting;
        call.argumentsAsHanded = f.exact;
        for (std::size_t j = 0; j < given; ++j) {
            const Zm::uint8_t type = call.pendingTypes[j];
            if (!IsTierReal(type) &&
                (type == kTypUDInt || f.argumentTypes[given - 1 - j] != kTypDInt))
                call.argumentsAsHanded = false;
        }
    }
}

// How far each frame reaches (TierFunction::reach): the unit's own size and the largest frame
// of the functions its calls go into.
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

// An integer step stored into a variable t with `a := b; b := t` of its type behind it (the
// loop of Euclid's algorithm) does the two copies itself, the value it stored kept at hand
// rather than read back from t's slot. The copies keep their operations for jumps into them.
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
int UnsignedCodeIndex(const TierOp& t, bool storeToo, bool& yLiteral)
{
    if (t.entry < kTierIntegerFirst || t.entry > kTierIntegerLast)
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

// An integer step of a slot and a literal into its temporary, with an integer step of a slot
// and a slot or literal behind it, into its temporary or stored: the two run as one operation,
// which keeps the first's operands and takes the second's operands, end and ways on. The second
// keeps its operation for jumps into it and for a hand-over at its failure. Two steps of
// UDINT alone (UnsignedCodeIndex), the first's y a slot too, take the handlers of their own.
// Read from the operations as linked, before any of them took a second step.
void FuseTierPairs(Tier& tier)
{
    const std::vector<TierOp> laid = tier.ops;
    const TierOp* const ops = tier.ops.data();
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
        const int ua = UnsignedCodeIndex(first, false, firstLiteral);
        const int ub = ua < 0 ? -1 : UnsignedCodeIndex(second, true, secondLiteral);
        bool ySlot = false;
        const int a =
            FusedCodeIndex(first, kTierFusedFirstCodes, kTierFusedFirstCount, true, false, ySlot);
        const int b = ub >= 0 || a < 0 ? -1
                                       : FusedCodeIndex(second, kTierFusedSecondCodes,
                                                        kTierFusedSecondCount, false, true, ySlot);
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

// The operations the run can reach, from the main body's and the functions' entries through
// every way on an operation names (a hand-over's places excepted, which the execution form
// runs).
std::vector<bool> TierOpsThatRun(const Tier& tier)
{
    const TierOp* const ops = tier.ops.data();
    std::vector<bool> runs(tier.ops.size(), false);
    std::vector<const TierOp*> open{ops + tier.entry};
    for (const TierFunction& f : tier.functions)
        open.insert(open.end(), {f.entryOp, f.bodyOp});
    for (const TierCaseEntry& entry : tier.caseEntries)
        open.push_back(entry.toOp);
    while (!open.empty()) {
        const TierOp* t = open.back();
        open.pop_back();
        if (!t || t < ops || t >= ops + tier.ops.size() || runs[t - ops])
            continue;
        runs[t - ops] = true;
        open.insert(open.end(), {t->nextOp, t->targetOp, t->startNextOp, t->startTargetOp,
                                 t->rotateNextOp, t->pendingCall});
        if (t->function)
            open.insert(open.end(), {t->calleeEntryOp, t->returnOp});
    }
    return runs;
}

// A fused pair stored whose second step's x is the temporary that the fused pair before it
// wrote, where that pair is the only way into it and its second step is reached from its first
// alone: the value is taken as that pair computed it, rather than loaded back from the slot it
// was just stored into, which is on the path of every statement that sums into a variable
// (`r := r + a / 5 - b MOD 11`). The temporary is still written. A pair whose first step is
// itself the second of a pair that runs before it is passed over by that one, which goes on into
// its second step alone: none behind it takes its value then.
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

// A real step of ADD to DIV into its temporary with the step of ADD to DIV behind it that takes
// that temporary as one of its operands, into its own temporary or stored: the two run as one
// operation, the first's value going on to the second in a register rather than through the
// frame, where each step's load would wait for the step before to store. Both are steps of one
// expression, whose failure (a division by zero) hands the run over at the expression's start;
// the second keeps its operation, which nothing else reaches. The first's temporary is written
// as before.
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

// A function's value stored into a variable (copied from another of its type, or A0) with the
// function's return of that variable behind it, through a forward jump or not: the store makes
// the return's effects and returns itself. Only in a function's own code, where a return always
// ends a call. The steps of real expressions laid behind the code are neither.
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

// The pairs of a reference operation and the one behind it whose only way in it is, as the
// compiler writes them around a call (FuseTierReferences): each runs as one operation, which
// hands over at the first before it changes anything.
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

// Operators of a whole number in A0 and a literal, each the only way on from an operation that
// leaves a whole number of a known type in A0, as the compiler writes `(x * 3 + 1) AND 65535`
// of a reference x: the first, behind the read through the reference, runs with it as one
// operation, the others each on A0 as it stands, without the value stack or the operators'
// general code. A read through a reference that names nothing still hands over before it.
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

// An operator of A0 and a literal (FuseTierWholeA0) whose value is stored through a reference
// into an integer variable just behind it, which nothing else leads into: the two as one
// operation, as `x := (x * 3 + 1) AND 65535` of a reference x ends.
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

// Before the calls take their arguments, so that a literal folded (a negative one, which the
// compiler writes as 0 minus the literal) is handed to its call as any literal is.
void FoldTierLiteralLoads(Tier& tier)
{
    const std::vector<Zm::int32_t> leadingInto = TierLeadingInto(tier);
    for (std::size_t k = 1; k < tier.ops.size(); ++k)
        FoldTierLiterals(tier, k, leadingInto);
}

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

Zm::uint16_t TierOperationShape(const TierOp& t)
{
    const bool xReal = t.x.kind == kSrcSlot && t.x.type == kTypLReal;
    const bool toReal = t.to >= 0 && t.toType == kTypLReal;
    switch (t.entry) {
    case kTierLoad:
        if (t.x.kind == kSrcPop && toReal && !t.push && t.branch == kNoBranch)
            return kTierPopReal;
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

void ShapeTierOperations(Tier& tier, const std::vector<Zm::int32_t>& unitOf)
{
    for (TierOp& t : tier.ops) {
        t.entry = TierOperationShape(t);
        if (t.entry >= kTierWholeSlotFirst && t.entry <= kTierWholeSlotLast)
            t.y.integer = static_cast<Zm::int64_t>(t.y.number.value);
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

// A read through an LREAL reference into A0 with an operation of A0 and a real behind it
// (kTierRealA0First on), which nothing else leads into, as `IF x > 1.0` and `x - 1.0` of a
// reference x read it: the two as one operation, which hands over at the read before anything
// changed where the reference names nothing.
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

// An all-UDINT pair stored, with no jump behind it, whose A0 the all-UDINT pairs behind it
// write again before anything reads it: into their temporaries, then one stored. None of them
// can fail or take a pass of the budget, so that no hand-over comes between.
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

bool IsIntegerStep(const TierOp& t)
{
    return t.entry >= kTierIntegerFirst && t.entry <= kTierIntegerLast;
}

bool IsTierCarried(int entry)
{
    return (entry >= kTierCarriedFirst && entry <= kTierCarriedLast) ||
           (entry >= kTierCarriedYFirst && entry <= kTierCarriedYLast);
}

// Whether the operations from t on write A0 and its type before anything reads A0 or the run can
// be handed over, whichever way they go: steps into temporaries that cannot fail go on to the
// next, then a step, pair, copy or load that writes A0 first and cannot fail itself.
bool WritesA0Ahead(const TierOp* t)
{
    constexpr int kLookAhead = 4;
    for (int i = 0; i < kLookAhead; ++i) {
        if (t->entry == kTierCopySlot || t->entry == kTierCopyReturn || t->entry == kTierLoadSlot ||
            t->entry == kTierLoadReal || t->entry == kTierCopyReal ||
            t->entry == kTierCopyReturnReal)
            return true;
        if (IsIntegerStep(*t)) {
            const int end = (t->entry - kTierIntegerFirst) % kTierIntegerEnds;
            if (IntegerStepCanFail(*t) || end == kTierEndCall)
                return false;
            if (end != kTierEndTemp)
                return true;
        } else if (IsTierUnsigned(t->entry)) {
            // Cannot fail; the quiet end leaves A0 to the pairs behind it.
            if (TierUnsignedEndOf(t->entry) == kTierUnsignedStore)
                return true;
        } else if (IsTierFused(t->entry) || IsTierCarried(t->entry)) {
            // The first step's literal divisor is no zero; the second may divide by a slot.
            if (IntegerStepCanFail(*t->secondOp))
                return false;
            if (IsTierCarried(t->entry) || IsTierFusedStore(t->entry))
                return true;
        } else {
            return false;
        }
        t = t->nextOp;
    }
    return false;
}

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

// A call into a function whose body starts by binding references, each pushed just before the
// call as a MOVA of a variable of the frame in use or of a reference passed on, of the bound
// reference's type (the only ways into the pushes and the call their own): each push writes the
// place of its variable into the reference's slot of the callee's frame, which starts where the
// caller's ends, and the call goes in behind the bindings, so that no reference is made and none
// looked up among the calls. What a binding would have checked holds by then: a variable the
// tier holds of the frame in use names itself, and a reference passed on names a variable of its
// type that it was bound to. Only into a frame without marks, as the other handed calls.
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

// Calls into a function of DINT arguments and a frame without marks take the handlers of their
// common shapes: all arguments handed over as whole numbers, or all on the value stack. Where
// the function's first operations write A0 themselves, the call leaves A0 alone.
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
    case kTierStoreReal:
    case kTierForCheck: // writes the stack's top into R0 again
        return true;
    case kTierLoadSlot:
    case kTierLoadReal:
        return !t.push;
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
    if (t.entry >= kTierRealA0First && t.entry <= kTierSlotRealLast)
        return true;
    return IsTierFused(t.entry) || IsTierCarried(t.entry) || IsTierUnsigned(t.entry) ||
           (t.entry >= kTierRealPairFirst && t.entry <= kTierRealPairLast);
}

// A FOR loop of a DINT counter by 1 whose body leaves R0 and the value stack alone, and into whose
// body and step nothing leads but the body itself and checks that write the stack's top into R0
// (the loop's check at its start): whenever its step runs, R0 holds the bound, the stack's top,
// which the step then reads from R0 and need not write. Where the body also writes A0 before
// anything can read it, the step leaves A0 to the body on the way into it.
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

// The operations laid out again in the order they mostly run in, so that the way on of every
// operation is the next place, which the run takes without loading a pointer to it (ZM_ST_ON):
// behind each the one its way on leads into, unless that one has its place already; then a label
// of the tier's own is put behind it, which leads there. The hand-over sink keeps the first
// place; each operation keeps the index of the execution form's operation it stands for (a
// label its target's), and every pointer to an operation is carried over to its new place.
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

// Gives the head of each CASE's tests over a dense range of labels a jump table: one dispatch
// to where the tests would have led, with their effects.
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

// The tier's handler for an execution-form handler that needs nothing more to know.
Zm::uint16_t TierPlainEntry(int handler)
{
    switch (handler) {
    case kLabel:
        return kTierLabel;
    case kEnd:
        return kTierEnd;
    case kRet:
        return kTierRet;
    case kJump:
        return kTierJump;
    case kTst:
        return kTierTst;
    case kMove:
        return kTierMove;
    case kMoveReturn:
        return kTierMoveReturn;
    case kOperator:
        return kTierOperator;
    case kLoad:
    case kLoadVar:
    case kLoadNumber:
    case kLoadPop:
        return kTierLoad;
    case kForCheck:
        return kTierForCheck;
    case kEdge:
        return kTierEdge;
    case kExec:
        return kTierExec;
    default:
        return IsBinaryHandler(handler) ? kTierBinary : kTierHandOver;
    }
}

} // namespace

void CZM_STInterpretator_Code::BuildTier()
{
    tier_.reset();
    const Label* main = labels_.lookup("MAIN");
    const Token* header = main ? Known(main->start) : nullptr;
    if (!header)
        return;
    const Zm::int32_t entry = OpAt(header->next);
    if (entry <= 0)
        return;
    std::unique_ptr<Tier, TierDeleter> tier(new Tier);
    tier->entry = entry;
    const std::vector<std::pair<Zm::int32_t, Zm::int32_t>> realEnds = TierRealEnds();
    const std::vector<Zm::int32_t> unitOf = TierUnits(
        ops_, functions_, entry, [this](Zm::int32_t pos) { return OpAt(pos); }, realEnds);
    for (const Function& function : functions_)
        tier->functions.push_back(LayTierFunction(function));
    tier->ops.resize(ops_.size());
    for (std::size_t k = 1; k < ops_.size(); ++k)
        if (unitOf[k] >= kMainUnit)
            LayTierOp(*tier, static_cast<Zm::int32_t>(k), unitOf[k]);
    for (std::size_t k = 1; k < ops_.size(); ++k)
        if (unitOf[k] >= kMainUnit && realEnds[k].first > 0)
            LayTierReal(*tier, static_cast<Zm::int32_t>(k), unitOf[k]);
    // The main body's literals behind its variables, now that all of these are known.
    const Zm::int32_t constantsAt = kTierVarBase + static_cast<Zm::int32_t>(tier->globals.size());
    for (TierOp& t : tier->ops)
        for (TierSource* source : {&t.x, &t.y})
            if (source->kind == kSrcSlot && source->slot >= kTierMainConstant)
                source->slot = constantsAt + source->slot - kTierMainConstant;
    tier->mainSize = constantsAt + static_cast<Zm::int32_t>(tier->mainConstants.size());
    tier->globalSlots.assign(globals_.size(), -1);
    tier->globalTypes.assign(globals_.size(), 0);
    for (std::size_t i = 0; i < tier->globals.size(); ++i) {
        tier->globalSlots[tier->globals[i]->index] = kTierVarBase + static_cast<Zm::int32_t>(i);
        tier->globalTypes[tier->globals[i]->index] = tier->globals[i]->type;
    }
    FoldTierLiteralLoads(*tier);
    FuseTierCalls(*tier, [&](Zm::int32_t k) {
        return unitOf[k] == kMainUnit ? tier->mainSize : tier->functions[unitOf[k]].size;
    });
    LayTierReach(*tier, unitOf);
    FuseTierRotations(*tier);
    LayTierCases(*tier);
    LinkTier(*tier);
    FuseTierPairs(*tier);
    FuseTierCarried(*tier);
    FuseTierRealPairs(*tier);
    FuseTierReturns(*tier, unitOf);
    FuseTierReferences(*tier);
    FuseTierWholeA0(*tier);
    FuseTierWholeStores(*tier);
    ShapeTierOperations(*tier, unitOf);
    FuseTierRealReferences(*tier);
    FuseTierReferenceCalls(*tier);
    LeaveTierA0(*tier);
    LayTierCalls(*tier);
    LayTierLoops(*tier);
    LayTierInOrder(*tier);
    tier->slots.assign(std::max<std::size_t>(4096, tier->mainReach), 0);
    tier->dirty.assign(tier->slots.size(), 0);
    tier->frames.resize(TierFramesFor(tier->slots.size()));
    tier_ = std::move(tier);
}

bool CZM_STInterpretator_Code::TierVariable(Tier& tier, Zm::int32_t unit, const Source& source,
                                            TierSource& out) const
{
    const Token& token = *slots_[source.slot].token;
    const Var* var = unit == kMainUnit ? source.global
                                       : functions_[unit].prototype->find(token.text, token.hash);
    return TierSlotOf(tier, unit, var, out);
}

bool CZM_STInterpretator_Code::TierSlotOf(Tier& tier, Zm::int32_t unit, const Var* var,
                                          TierSource& out) const
{
    // References, and variables of other types, stay with the execution form.
    if (!var || var->kind == kKindVR || !(var->Integral() || IsTierReal(var->type)))
        return false;
    out.kind = kSrcSlot;
    out.type = var->type;
    if (unit != kMainUnit) {
        out.slot = kTierVarBase + static_cast<Zm::int32_t>(var->index);
        return true;
    }
    auto it = std::find(tier.globals.begin(), tier.globals.end(), var);
    if (it == tier.globals.end())
        it = tier.globals.insert(tier.globals.end(), const_cast<Var*>(var));
    out.slot = kTierVarBase + static_cast<Zm::int32_t>(it - tier.globals.begin());
    return true;
}

bool CZM_STInterpretator_Code::TierSourceOf(Tier& tier, Zm::int32_t unit, const Source& source,
                                            TierSource& out) const
{
    out.kind = source.kind;
    switch (source.kind) {
    case kSrcNone:
    case kSrcPop:
        return true;
    case kSrcVar:
        return TierVariable(tier, unit, source, out);
    case kSrcNumber:
        out.number = source.number;
        out.integer = source.integer;
        out.type = source.type;
        return true;
    case kSrcRegister:
        out.reg = source.reg;
        return true;
    case kSrcTemp:
        out.kind = kSrcSlot;
        out.slot = source.reg;
        out.type = source.type;
        return true;
    }
    return false;
}

void CZM_STInterpretator_Code::LayTierOp(Tier& tier, Zm::int32_t k, Zm::int32_t unit)
{
    const Op& op = ops_[k];
    if (op.handler == kSlow && LayTierReference(tier, k, unit))
        return;
    TierOp t;
    t.code = op.code;
    t.reg = op.reg;
    t.branch = op.branch;
    t.destination = op.destination;
    t.push = op.push;
    t.test = op.test;
    t.last = op.last;
    t.count = op.count;
    t.next = op.next;
    t.target = op.target;
    bool covered = TierSourceOf(tier, unit, op.x, t.x) && TierSourceOf(tier, unit, op.y, t.y);
    if (op.store >= 0) {
        TierSource to;
        covered = covered && TierVariable(tier, unit, op.to, to);
        t.to = to.slot;
        t.toType = to.type;
    }
    Zm::uint16_t entry = TierPlainEntry(op.handler);
    if (op.handler == kForStepInteger)
        entry = LayTierForStep(op, t);
    else if (IsIntegerHandler(op.handler))
        entry = LayTierInteger(op, t);
    else if (op.handler == kCall)
        entry = LayTierCall(op, t);
    t.entry = covered ? TierShape(t, entry) : static_cast<Zm::uint16_t>(kTierHandOver);
    tier.ops[k] = t;
}

bool CZM_STInterpretator_Code::LayTierReference(Tier& tier, Zm::int32_t k, Zm::int32_t unit)
{
    // MOVA and MOV with a reference, each of its own operation in the execution form: the
    // variable in the unit's own set (a function's MOVA of a global makes a reference into the
    // function's set, which the tier does not make), the register one of A0 to R1.
    const Op& op = ops_[k];
    const Token* instruction = Known(op.pos);
    const Token* from = instruction ? Known(instruction->next) : nullptr;
    const Token* to = from && from->result == kOk ? Known(from->next) : nullptr;
    if (!to || to->result != kOk || (op.code != kOpMovA && op.code != kOpMov))
        return false;
    const auto registerOf = [](const Token& token) {
        return token.code >= kRegA0 && token.code <= kRegR1 ? token.code - kRegA0 : -1;
    };
    const bool toRegister = registerOf(*to) >= 0;
    const Token& named = toRegister ? *from : *to;
    const int reg = registerOf(toRegister ? *to : *from);
    const Var* var = unit == kMainUnit ? globals_.find(named.text, named.hash)
                                       : functions_[unit].prototype->find(named.text, named.hash);
    if (reg < 0 || !var)
        return false;
    const bool reference = var->kind == kKindVR && unit != kMainUnit &&
                           (Var::IsIntegral(var->type) || IsTierReal(var->type));
    TierOp t;
    t.code = op.code;
    t.reg = static_cast<Zm::uint8_t>(reg);
    t.count = 1;
    t.next = op.next;
    t.x.kind = kSrcSlot;
    t.x.type = var->type;
    t.x.slot = kTierVarBase + static_cast<Zm::int32_t>(var->index);
    t.x.integer = static_cast<Zm::int64_t>(var->index);
    const Zm::uint8_t kind = named.code;
    if (op.code == kOpMovA && kind == kTokVar && toRegister && !reference) {
        if (!TierSlotOf(tier, unit, var, t.x))
            return false;
        t.entry = kTierAddress;
    } else if (op.code == kOpMovA && kind == kTokVar && reference) {
        t.entry = toRegister ? kTierAddressOn : kTierBind;
    } else if (op.code == kOpMov && kind == kTokRefVar && reference) {
        t.entry = toRegister ? kTierRefLoad : kTierRefStore;
    } else {
        return false;
    }
    tier.ops[k] = t;
    return true;
}

Zm::uint16_t CZM_STInterpretator_Code::LayTierForStep(const Op& op, TierOp& t) const
{
    const Op& start = ops_[op.third];
    t.y.integer = op.y.integer;
    t.stepCount = ops_[op.second].count;
    t.startCode = start.code;
    t.startCount = start.count;
    t.startNext = start.next;
    t.startTarget = start.target;
    return t.x.kind == kSrcSlot && Var::IsIntegral(t.x.type) ? kTierForStepInteger : kTierHandOver;
}

Zm::uint16_t CZM_STInterpretator_Code::LayTierInteger(const Op& op, TierOp& t) const
{
    t.dst = op.last ? -1 : op.reg;
    // Variables of the types the step was laid out for only (whole numbers of their integer
    // types): another type here is left to the execution form.
    const bool whole = (op.x.kind != kSrcVar || t.x.type == op.x.type) &&
                       (op.y.kind != kSrcVar || t.y.type == op.y.type) &&
                       (op.store < 0 || Var::IsIntegral(t.toType));
    if (!whole)
        return kTierHandOver;
    t.resultType = WholeOperationType(op.code, op.x.type, op.y.type);
    Zm::uint8_t step = WholeStepCode(op.code, t.resultType);
    const Zm::uint8_t stepCode = step & ~kWholeUnsigned;
    if (t.y.kind == kSrcNumber && (stepCode == kOpDiv || stepCode == kOpMod)) {
        // The steps divide by a literal without testing it: a literal 0 is left to the
        // execution form, which reports the division; a signed one by -1 becomes the negation
        // or the 0 it gives, with the same wrap.
        const auto divisor = static_cast<Zm::int32_t>(t.y.integer);
        if (divisor == 0)
            return kTierHandOver;
        if (divisor == -1 && step == kOpDiv) {
            step = kOpSub;
            t.y = t.x;
            t.x = TierSource();
            t.x.kind = kSrcNumber;
            t.x.type = op.y.type;
            t.x.number = {0.0, static_cast<char>(op.y.type)};
        } else if (divisor == -1 && step == kOpMod) {
            step = kOpMul;
            t.y.integer = 0;
            t.y.number.value = 0.0;
        }
        t.code = static_cast<Zm::uint8_t>(step & ~kWholeUnsigned);
    }
    t.valueType = WholeStepTypeOf(step, t.resultType);
    return static_cast<Zm::uint16_t>(
        TierIntegerHandler(step, t.x.kind == kSrcSlot, t.y.kind == kSrcSlot, TierEndOf(op, t)));
}

Zm::uint16_t CZM_STInterpretator_Code::LayTierCall(const Op& op, TierOp& t) const
{
    // A call returns by its text position, which must lead back into the code.
    if (op.after < 0 || op.after >= Length())
        return kTierHandOver;
    t.after = op.after;
    t.next = OpAt(op.after);
    return kTierCall;
}

// The start of the frame of a call, from the slots' start.
static Zm::int64_t TierFrameStart(const TierFrame& frame, const Zm::int64_t* slots)
{
    return (frame.callerBase - slots) + frame.call->frameAt;
}

double code::TierReferenceOf(const Tier& tier, const TierFrame* frames, const TierFrame* top,
                             const Zm::int64_t* slots, Zm::int64_t at)
{
    // Frames lie one above the other: the innermost that starts at or below at holds it.
    for (const TierFrame* frame = top; frame != frames;) {
        --frame;
        const Zm::int64_t start = TierFrameStart(*frame, slots);
        if (at >= start)
            return MakeReference(frame->serial,
                                 static_cast<std::size_t>(at - start - kTierVarBase));
    }
    return MakeReference(tier.globalSerial, tier.globals[at - kTierVarBase]->index);
}

void CZM_STInterpretator_Code::TierWriteBack()
{
    Tier& tier = *tier_;
    for (std::size_t i = 0; i < tier.globals.size(); ++i) {
        if (!tier.dirty[kTierVarBase + i])
            continue;
        Var& var = *tier.globals[i];
        StoreSlot(var, tier.slots[kTierVarBase + i]);
        if (var.kind == kKindVO && (tier.dirty[kTierVarBase + i] & kTierWritten))
            var.Rewrited = true;
    }
}

void CZM_STInterpretator_Code::TierHandOver()
{
    Tier& tier = *tier_;
    std::memcpy(temps_, tier.slots.data() + tier.offset, sizeof temps_);
    TierWriteBack();
    // Each call as the execution form makes it: its return position, then its local set with
    // the serial it had in the tier, and the variables its frame changed.
    const Zm::uint64_t serial = nextSerial_;
    for (std::size_t d = 0; d < tier.depth; ++d) {
        const TierFrame& frame = tier.frames[d];
        const TierFunction& f = tier.functions[frame.call->target];
        // A frame starts where its caller's ends; the last is the one in use.
        const std::size_t offset =
            d + 1 < tier.depth
                ? static_cast<std::size_t>(tier.frames[d + 1].callerBase - tier.slots.data())
                : tier.offset;
        callStack_.push_back(static_cast<Zm::uint32_t>(frame.call->after));
        PushLocalSet(*f.prototype);
        ++activeCalls_;
        top_->setSerial(frame.serial);
        for (std::size_t i = 0; i < f.initial.size(); ++i) {
            const std::size_t at = offset + kTierVarBase + i;
            Var& var = *top_->at(i);
            if (!f.exact && !tier.dirty[at])
                continue;
            if (var.kind == kKindVR) {
                // A reference not yet made keeps the value the set starts with.
                if (tier.slots[at] != kTierNoReference)
                    var.SetValue(TierReferenceOf(tier, tier.frames.data(),
                                                 tier.frames.data() + tier.depth, tier.slots.data(),
                                                 tier.slots[at]));
            } else if (var.Integral() || IsTierReal(var.type)) {
                StoreSlot(var, tier.slots[at]);
            }
        }
    }
    nextSerial_ = serial;
    tier.depth = 0;
    tier.offset = 0;
}

} // namespace zm_st_interpretator
