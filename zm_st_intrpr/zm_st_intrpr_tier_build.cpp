// Laying the register tier out over the execution form, and handing a run back to that form.

#include "zm_st_intrpr/zm_st_intrpr_tier_passes.h"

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

} // namespace

namespace code {

std::vector<Zm::int32_t> TierLeadingInto(const Tier& tier, const std::vector<bool>* runs)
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
    // The execution form has no operations of its labels: without these, a jump's target would
    // have the operation before it as its only way in, and a call's arguments could be taken as
    // pushed where a jump lands among them. The ways are read by index and by the pointers the
    // jumps were threaded through.
    const TierOp* const ops = tier.ops.data();
    const auto into = [&](Zm::int32_t at) {
        if (at > 0 && at < size)
            leadingInto[at] = -1;
    };
    const auto intoOp = [&](const TierOp* op) {
        if (op && op > ops && op < ops + size)
            leadingInto[op - ops] = -1;
    };
    for (Zm::int32_t k = 1; k < size; ++k) {
        const TierOp& t = tier.ops[k];
        if (t.entry == kTierHandOver || (runs && !(*runs)[k]))
            continue;
        if (t.branch != kNoBranch && t.entry != kTierCall && !t.function) {
            into(t.target);
            intoOp(t.targetOp);
        }
        for (const Zm::int32_t at : {t.startNext, t.startTarget, t.rotateNext})
            into(at);
        for (const TierOp* op : {t.startNextOp, t.startTargetOp, t.rotateNextOp, t.calleeEntryOp})
            intoOp(op);
    }
    for (const TierCaseEntry& entry : tier.caseEntries) {
        into(entry.to);
        intoOp(entry.toOp);
    }
    for (const TierFunction& f : tier.functions) {
        into(f.entry);
        into(f.body);
        intoOp(f.entryOp);
        intoOp(f.bodyOp);
    }
    return leadingInto;
}

} // namespace code

namespace code {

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

} // namespace code

namespace code {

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

} // namespace code

namespace {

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

// A one-operand operator of a register that the execution form runs word by word; its
// register is kept one above its index, 0 for an operand of another kind.
bool IsTierUnary(const Op& op)
{
    return (op.code == kOpNot || op.code == kOpBNot || op.code == kOpNg) && op.reg > 0;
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
    FoldTierNegatedLiterals(*tier);
    FuseTierCalls(*tier, [&](Zm::int32_t k) {
        return unitOf[k] == kMainUnit ? tier->mainSize : tier->functions[unitOf[k]].size;
    });
    LayTierReach(*tier, unitOf);
    FuseTierRotations(*tier);
    LayTierCases(*tier);
    LinkTier(*tier);
    FuseTierPairs(*tier);
    FuseTierCarried(*tier);
    FuseTierRealChains(*tier);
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
    ThreadTierJumps(*tier);
    FuseTierCaseSelectors(*tier);
    LayTierLoops(*tier);
    ShapeTierDrops(*tier);
    FuseTierBools(*tier);
    FuseTierWholeCompares(*tier);
    TypeTierReals(*tier);
    QuietTierRealCopies(*tier);
    TypeTierGeneral(*tier);
    HandTierValueArguments(*tier);
    FuseTierChoices(*tier);
    FuseTierCaseSums(*tier);
    FuseTierReturnedStores(*tier, unitOf);
    FuseTierReferenceCompares(*tier);
    ThreadTierJumpsBack(*tier);
    LayTierInOrder(*tier);
    InlineTierLeafCalls(*tier);
    QuietTierStores(*tier);
    WidenTierStores(*tier);
    FuseTierReferenceSwaps(*tier);
#ifndef ZM_ST_INTRPR_COUNTING
    if (nativeEnabled_)
        BuildTierNative(*tier);
#endif
    tier_ = std::move(tier);
    ReleaseTierRoom();
}

std::size_t CZM_STInterpretator_Code::TierNativeRegions() const
{
    return tier_ && tier_->native ? tier_->native->regions.size() : 0;
}

void CZM_STInterpretator_Code::ReleaseTierRoom()
{
    if (!tier_)
        return;
    Tier& tier = *tier_;
    // Room for the main body and a few calls; calls grow it as they need more.
    const std::size_t room = std::max<std::size_t>(4096, tier.mainReach);
    if (tier.slots.size() == room)
        return;
    tier.slots.assign(room, 0);
    tier.slots.shrink_to_fit();
    tier.dirty.assign(room, 0);
    tier.dirty.shrink_to_fit();
    tier.frames.assign(TierFramesFor(room), TierFrame());
    tier.frames.shrink_to_fit();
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
    else if (op.handler == kSlow && IsTierUnary(op))
        entry = kTierUnary;
    if (entry == kTierUnary)
        t.reg = static_cast<Zm::uint8_t>(op.reg - 1);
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

// An operator of an integer step whose operands may be exchanged.
static bool TierCommutes(Zm::uint8_t step)
{
    switch (step & ~kWholeUnsigned) {
    case kOpAdd:
    case kOpMul:
    case kOpNe:
    case kOpEq:
    case kOpOr:
    case kOpXor:
    case kOpAnd:
    case kOpBOr:
    case kOpBXor:
    case kOpBAnd:
        return true;
    default:
        return false;
    }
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
    // A literal before a variable under an operator that commutes goes behind it, where the
    // fused pairs and the forms of a variable and a literal take the step (`3 * x + 1`): the
    // operators give the same whole number either way, and the first operand's type counts
    // only for a shift.
    if (t.x.kind == kSrcNumber && t.y.kind == kSrcSlot && TierCommutes(step))
        std::swap(t.x, t.y);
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
        if (var.kind == kKindVO)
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
