// Native code for the register tier's loops (zm_st_intrpr_native.h): the regions found from the
// loops' heads, the ways on from each operation and the exits, the code made executable.
// Linked behind the run function, whose place in the plug-in every shape's speed depends on.

#include "zm_st_intrpr/zm_st_intrpr_native.h"

#include "zm_st_intrpr/zm_st_intrpr_native_region.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <tuple>

#ifdef ZM_ST_NATIVE_CODE
#include <sys/mman.h>
#endif

namespace zm_st_interpretator {

#ifdef ZM_ST_NATIVE_CODE

namespace native {

using namespace code;

// Finds the operations the region covers from its head; false when it is no loop.
bool RegionCompiler::Find()
{
    const Place first{head_, nullptr};
    std::vector<Place> work{first};
    labels_[first] = e_.NewLabel();
    inside_[first] = Inside{};
    order_.push_back(first);
    const Kind headKind = Decode(*head_).kind;
    // A return ends a copy made in the region, which a head is never in.
    if (headKind == Kind::kReturn)
        return false;
    copies_ = function_ || headKind == Kind::kInlineCall || headKind == Kind::kInlineReturn ||
              headKind == Kind::kCall;
    bool loops = false;
    bool refused = false;
    bool leaves = false;
    while (!work.empty()) {
        const Place at = work.back();
        work.pop_back();
        const Decoded d = Decode(*at.op);
        const bool self = SelfCall(*at.op);
        const Inside after = self ? inside_[at] : InsideAfter(at, d, inside_[at]);
        if (self)
            selfCalls_.push_back(at.op);
        // A call of the function itself goes into its body again, and its return back here.
        const std::vector<Place> ways =
            self ? std::vector<Place>{first, Place{at.op->returnOp, nullptr}} : WaysOf(at, d);
        for (Place next : ways) {
            next.op = Resolved(next.op);
            if (!next.op)
                continue;
            if (next == first)
                loops = true;
            if (labels_.count(next)) {
                // One operation reached both inside a copy and out of it: not made.
                if (!Alike(inside_[next], after))
                    broken = true;
                continue;
            }
            const Decoded nextD = Decode(*next.op);
            if (!Lays(next, nextD, after)) {
                // A function's region left at a call of the function would be entered again
                // at every such call, which costs more than the tier's own dispatch.
                if (function_ && next.op->function && Resolved(next.op->calleeEntryOp) == head_)
                    refused = true;
                leaves = true;
                continue;
            }
            labels_[next] = e_.NewLabel();
            copies_ = copies_ || nextD.kind == Kind::kInlineCall ||
                      nextD.kind == Kind::kInlineReturn || nextD.kind == Kind::kCall;
            inside_[next] = after;
            order_.push_back(next);
            work.push_back(next);
        }
    }
    // A function's body that calls itself nowhere is made where it is laid whole up to its
    // returns: one entry a call, in place of the tier's dispatch of each of its operations.
    return (loops || (function_ && !leaves)) && !refused;
}

bool RegionCompiler::Lays(const Place& next, const Decoded& d, Inside after) const
{
    if (SelfCall(*next.op))
        return !after.call && !next.copy && order_.size() < 256;
    switch (d.kind) {
    case Kind::kNone:
    case Kind::kLabel:
        return false;
    case Kind::kInlineCall:
        return !after.call && order_.size() < 256;
    // A call is made in the region out of any copy, and a return only ends a copy's body.
    case Kind::kCall:
        return !after.call && !next.copy && order_.size() < 256 && CopiedBody(*next.op);
    // A return ends a copy's body, or in a function's region the function's own.
    case Kind::kReturn:
        return next.copy != nullptr || (function_ && !after.call && order_.size() < 256);
    default:
        // Within a copied body every operation is laid, however many, as an exit there would
        // need the frame record only a hand-over makes.
        return order_.size() < 256 || next.copy != nullptr;
    }
}

bool RegionCompiler::CopiedBody(const TierOp& call)
{
    std::vector<const TierOp*> work{Resolved(call.calleeEntryOp)};
    std::vector<const TierOp*> seen;
    while (!work.empty()) {
        const TierOp* op = work.back();
        work.pop_back();
        if (!op)
            return false;
        if (std::find(seen.begin(), seen.end(), op) != seen.end())
            continue;
        const Kind kind = Decode(*op).kind;
        if (kind == Kind::kNone || kind == Kind::kLabel || kind == Kind::kCall ||
            kind == Kind::kInlineCall || kind == Kind::kInlineReturn || seen.size() >= 64 ||
            (kind == Kind::kReturn && (Decode(*op).copied || Decode(*op).fromA0)))
            return false;
        seen.push_back(op);
        if (kind == Kind::kReturn)
            continue;
        for (const TierOp* next : Ways(*op))
            if (next)
                work.push_back(Resolved(next));
    }
    return true;
}

std::vector<Place> RegionCompiler::WaysOf(const Place& at, const Decoded& d)
{
    if (d.kind == Kind::kCall)
        return {Place{at.op->calleeEntryOp, at.op}};
    if (d.kind == Kind::kReturn)
        return {Place{at.copy ? at.copy->returnOp : nullptr, nullptr}};
    std::vector<Place> ways;
    for (const TierOp* next : Ways(*at.op))
        ways.push_back(Place{next, at.copy});
    return ways;
}

// Every operation of a copy is of one call's copy alone, and every other of none: where the run
// stands at the head is one fixed place, which the first way to meet it as known tells.
bool RegionCompiler::Alike(Inside a, Inside b)
{
    if (a.asEntered && entered_.asEntered == false)
        a = entered_;
    if (b.asEntered && entered_.asEntered == false)
        b = entered_;
    if (a.asEntered != b.asEntered) {
        entered_ = a.asEntered ? b : a;
        return true;
    }
    return !(a != b);
}

RegionCompiler::Inside RegionCompiler::InsideAfter(const Place& at, const Decoded& d, Inside inside)
{
    if (d.kind == Kind::kInlineCall || d.kind == Kind::kCall)
        return {false, at.op};
    if (d.kind == Kind::kInlineReturn)
        return {false, nullptr};
    // Back where the call was made.
    if (d.kind == Kind::kReturn)
        return at.copy ? inside_[Place{at.copy, nullptr}] : inside;
    return inside;
}

void RegionCompiler::Emit()
{
    // In the tier's order, each call's copy of a body right behind the call, so that an
    // operation's way on to the next falls through.
    std::vector<Place> laid = order_;
    const auto key = [](const Place& at) {
        return std::make_tuple(at.copy ? at.copy : at.op, at.copy != nullptr, at.op);
    };
    std::sort(laid.begin(), laid.end(),
              [&key](const Place& a, const Place& b) { return key(a) < key(b); });
    // The heads of the loops inside, each at a line of 32 bytes as the processor fetches them.
    std::unordered_set<Place, PlaceHash> heads;
    for (const Place& at : laid) {
        if (Decode(*at.op).kind == Kind::kForStepUpOne)
            heads.insert(Place{Resolved(at.op->startNextOp), at.copy});
        if (at.op->back)
            heads.insert(Place{Resolved(at.op->targetOp), at.copy});
    }
    Place before;
    for (const Place& at : laid) {
        if (!Forwards(at, before))
            forwarded_.clear();
        before = at;
        if (heads.count(at))
            e_.Align(32);
        emitting_ = at;
        liveHere_ = learnt_ && !leaving_.count(at) ? live_[at] : std::uint8_t{kPartsAll};
        e_.Bind(labels_[at]);
        exitInside_ = inside_[at];
        copy_ = at.copy;
        if (SelfCall(*at.op))
            EmitSelfCall(*at.op);
        else
            EmitOp(*at.op, Decode(*at.op));
    }
    emitting_ = Place{};
    copy_ = nullptr;
    for (const ExitStub& x : exits_)
        if (e_.Used(x.label))
            leaving_.insert(x.from);
    // The exits, each writing where the run goes on.
    for (const ExitStub& x : exits_) {
        e_.Bind(x.label);
        if (x.boolType)
            e_.MovImm64(kA0Type, kTypBool);
        e_.StoreDouble(kRegisters, 0, kA0);
        e_.StoreByte(kTypes, 0, kA0Type);
        e_.StoreDouble(kRegisters, 8, kR1);
        e_.StoreByte(kTypes, 1, kR1Type);
        e_.StoreByte(kFlag, 0, kFlagValue);
        // Without copies in the region the frame is the one the tier handed it.
        if (copies_) {
            e_.Store64(kState, offsetof(TierNativeState, base), kBase);
            e_.Store64(kState, offsetof(TierNativeState, dirty), kDirty);
        }
        if (!x.inside.asEntered) {
            e_.MovImm64(kRax, reinterpret_cast<std::int64_t>(x.inside.call));
            e_.Store64(kState, offsetof(TierNativeState, inlined), kRax);
        }
        e_.MovImm64(kRax, reinterpret_cast<std::int64_t>(x.op));
        e_.Store64(kState, offsetof(TierNativeState, at), kRax);
        e_.MovImm64(kRax, x.handOver ? 1 : 0);
        e_.Jmp(epilogue);
    }
}

// The operations an operation's ways lead to, as its handler goes on.
std::vector<const TierOp*> RegionCompiler::Ways(const TierOp& op)
{
    const Decoded d = Decode(op);
    const TierOp* on = &op + 1;
    const bool always = op.branch == kBranchAlways;
    switch (d.kind) {
    case Kind::kNone:
        return {};
    case Kind::kLabel:
        return {op.nextOp};
    case Kind::kEdge:
    case Kind::kTst:
        return {on};
    case Kind::kForStepUpOne:
        return {op.targetOp, op.startNextOp, op.startTargetOp};
    case Kind::kInlineCall:
        return {op.targetOp};
    case Kind::kInlineReturn:
        return {op.returnOp};
    case Kind::kStoreReturned:
    case Kind::kHand:
    case Kind::kAddressHand:
    case Kind::kRefLoad:
    case Kind::kRefStore:
    case Kind::kRefWhole:
    case Kind::kLiteralMove:
    case Kind::kPopMove:
        return {on};
    case Kind::kCall:
        return {op.calleeEntryOp};
    case Kind::kReturn:
        return {};
    case Kind::kRefSwap:
        return {&op + kTierSwapLength};
    case Kind::kPopArithmetic:
        return {always ? op.targetOp : op.nextOp};
    case Kind::kRealWhole:
    case Kind::kMoveReal:
    case Kind::kOperationReal:
    case Kind::kWholeSlot:
    case Kind::kRealInto:
        return {on};
    case Kind::kLoadReal:
    case Kind::kLoadSlot:
        return {always ? op.targetOp : op.nextOp};
    case Kind::kLiteralPush:
    case Kind::kAddressOnHand:
        return {on};
    case Kind::kRealPush:
        return {op.nextOp};
    case Kind::kRealA0:
        if (d.end == End::kBranch)
            return {on, op.targetOp};
        return {on};
    case Kind::kRealPair:
    case Kind::kRealTyped:
        if (d.end == End::kTemp)
            return {on};
        if (d.end == End::kBranch)
            return {on, op.targetOp};
        return {always ? op.targetOp : on};
    case Kind::kCopyFloat:
        if (d.quiet)
            return {on};
        return {always ? op.targetOp : on};
    case Kind::kRealChain:
        return {always ? op.targetOp : on};
    case Kind::kCopySlot:
    case Kind::kStoreLiteral:
        return {always ? op.targetOp : on};
    case Kind::kInteger:
        if (d.end == End::kTemp)
            return {on};
        if (d.end == End::kCase)
            return CaseWays(op);
        if (d.end == End::kRotate)
            return {op.rotateNextOp};
        if (d.end == End::kAny)
            return {op.branch == kNoBranch ? op.nextOp
                    : always               ? op.targetOp
                                           : on,
                    always || op.branch == kNoBranch ? nullptr : op.targetOp};
        if (d.end == End::kBranch)
            return {on, op.targetOp};
        return {always ? op.targetOp : on};
    case Kind::kPair:
        if (d.end == End::kTemp)
            return {on};
        return {always ? op.targetOp : on};
    case Kind::kJump:
        return {always ? nullptr : on, op.targetOp};
    case Kind::kChoice:
        return {op.rotateNextOp};
    case Kind::kCaseSlot:
        return CaseWays(op);
    case Kind::kCaseSum:
        return {on};
    case Kind::kDrop:
        return {op.entry == kTierDrop ? on : op.nextOp};
    case Kind::kBoolTest:
        if (d.end == End::kAny)
            return {op.branch == kNoBranch ? op.nextOp
                    : always               ? op.targetOp
                                           : on,
                    always || op.branch == kNoBranch ? nullptr : op.targetOp};
        return {on, d.end == End::kBranch ? op.targetOp : nullptr};
    case Kind::kWholeCompare:
    case Kind::kCompareTest:
    case Kind::kNotTest:
    case Kind::kStoreBool:
        return {on};
    case Kind::kVarLogic:
    case Kind::kWholeLogic:
    case Kind::kLogic:
        return {on, d.end == End::kBranch ? op.targetOp : nullptr};
    default:
        return {on, op.targetOp};
    }
}

std::vector<const TierOp*> RegionCompiler::CaseWays(const TierOp& op)
{
    std::vector<const TierOp*> ways;
    for (Zm::int32_t i = 0; i < op.caseSize; ++i)
        ways.push_back(op.cases[i].toOp);
    return ways;
}

Emitter::Label RegionCompiler::Exit(const TierOp* op, bool handOver, bool boolType)
{
    // Inside a call's copy, only a hand-over makes the frame record the run goes on in.
    if (!handOver && exitInside_.call && Decode(*exitInside_.call).kind == Kind::kCall)
        broken = true;
    const Emitter::Label label = e_.NewLabel();
    exits_.push_back({label, op, handOver, boolType, exitInside_, emitting_});
    return label;
}

Emitter::Label RegionCompiler::LabelOf(const TierOp* op, const TierOp* copy)
{
    op = Resolved(op);
    if (!op)
        broken = true;
    const Place to{op, copy};
    const auto it = labels_.find(to);
    if (it == labels_.end())
        return Exit(op, false);
    ways_[emitting_].push_back(to);
    return it->second;
}

void RegionCompiler::Learn(const RegionCompiler& trial)
{
    for (const auto& [from, ways] : trial.ways_)
        for (const Place& to : ways)
            if (std::find(into_[to].begin(), into_[to].end(), from) == into_[to].end())
                into_[to].push_back(from);
    leaving_ = trial.leaving_;
    live_ = LiveParts(trial.order_, trial.ways_, trial.leaving_);
    learnt_ = true;
}

// The jump to op's target: one going back takes a pass, and with none left hands the run
// over at the loop's edge.
void RegionCompiler::ToTarget(const TierOp& op, const TierOp* target)
{
    if (op.back) {
        e_.Test(false, kBudget, kBudget);
        e_.Jcc(kEqual, Exit(op.edgeOp, true));
        e_.Dec(kBudget);
    }
    Goto(target);
}

// ZM_ST_BRANCH on the condition held by the flags of cond: taken to the target.
void RegionCompiler::Branch(const TierOp& op, Cond taken)
{
    const Emitter::Label notTaken = e_.NewLabel();
    e_.Jcc(static_cast<Cond>(taken ^ 1), notTaken);
    ToTarget(op, op.targetOp);
    e_.Bind(notTaken);
    Goto(&op + 1);
}

void RegionCompiler::BranchAlwaysOr(const TierOp& op)
{
    if (op.branch == kBranchAlways)
        ToTarget(op, op.targetOp);
    else
        Goto(&op + 1);
}

} // namespace native

#endif

namespace code {

TierNative::~TierNative()
{
#ifdef ZM_ST_NATIVE_CODE
    if (memory)
        munmap(memory, size);
#endif
}

bool RunTierNative(const Tier& tier, TierNativeState& state)
{
    // The run writes the slots through its own pointers; the tier is const only here.
    state.slots = const_cast<Zm::int64_t*>(tier.slots.data());
    state.written = const_cast<Zm::uint8_t*>(tier.dirty.data());
    state.frames = tier.frames.data();
    // Past the records made so far a call finds no room for its slots either (TierFramesFor).
    state.deepest = tier.frames.data() + std::min(tier.frames.size(), kCallDepthBound);
    state.roomEnd = tier.slots.data() + tier.slots.size();
    for (const TierNativeRegion& region : tier.native->regions)
        if (region.head == state.at)
            return region.entry(&state);
    return false;
}

#ifndef ZM_ST_NATIVE_CODE

void BuildTierNative(Tier&) {}

#else

namespace {

using namespace native;

// A region's entry: the callee-saved registers it uses kept, its state loaded, then its head.
void Prologue(Emitter& e, Emitter::Label head)
{
    for (Reg r : {kRbx, kRbp, kR12, kR13, kR14, kR15})
        e.Push(r);
    e.Mov(true, kState, kRdi);
    e.Load64(kBase, kState, offsetof(TierNativeState, base));
    e.Load64(kDirty, kState, offsetof(TierNativeState, dirty));
    e.Load64(kRegisters, kState, offsetof(TierNativeState, registers));
    e.Load64(kTypes, kState, offsetof(TierNativeState, types));
    e.Load32(kBudget, kState, offsetof(TierNativeState, budget));
    e.Load64(kFlag, kState, offsetof(TierNativeState, flag));
    e.LoadDouble(kA0, kRegisters, 0);
    e.LoadByte(kA0Type, kTypes, 0);
    e.LoadDouble(kR1, kRegisters, 8);
    e.LoadByte(kR1Type, kTypes, 1);
    e.LoadByte(kFlagValue, kFlag, 0);
    e.Jmp(head);
}

void Epilogue(Emitter& e, Emitter::Label at)
{
    e.Bind(at);
    e.Store32(kState, offsetof(TierNativeState, budget), kBudget);
    for (Reg r : {kR15, kR14, kR13, kR12, kRbp, kRbx})
        e.Pop(r);
    e.Ret();
}

// Memory the code is written into, then made executable and no longer writable; null, with
// one line on standard error for the process, where the system refuses it.
void* ExecutableCopy(const std::vector<std::uint8_t>& code, std::size_t& size)
{
    const std::size_t page = 4096;
    size = (code.size() + page - 1) / page * page;
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const char* refused = nullptr;
    if (memory == MAP_FAILED) {
        memory = nullptr;
        refused = "mmap";
    } else {
        std::memcpy(memory, code.data(), code.size());
        if (mprotect(memory, size, PROT_READ | PROT_EXEC) != 0) {
            refused = "mprotect";
            munmap(memory, size);
            memory = nullptr;
        }
    }
    if (refused) {
        const int error = errno;
        static bool told = false;
        if (!told) {
            told = true;
            std::fprintf(stderr,
                         "ST interpreter: loops run without native code: %s of executable "
                         "memory refused (%s)\n",
                         refused, std::strerror(error));
        }
    }
    return memory;
}

} // namespace

void BuildTierNative(Tier& tier)
{
    // The heads of the loops: where a jump back and a FOR step's next pass go.
    std::vector<const TierOp*> heads;
    for (const TierOp& op : tier.ops) {
        const Decoded d = Decode(op);
        const TierOp* head = d.kind == Kind::kForStepUpOne ? op.startNextOp
                             : op.back                     ? op.targetOp
                                                           : nullptr;
        head = Resolved(head);
        if (head && Decode(*head).kind != Kind::kNone && Decode(*head).kind != Kind::kLabel &&
            std::find(heads.begin(), heads.end(), head) == heads.end())
            heads.push_back(head);
    }
    // Then the entries of the functions called by their arguments handed over, whose regions
    // are made where they call themselves.
    const std::size_t loops = heads.size();
    for (const TierOp& op : tier.ops) {
        const TierOp* entry = op.entry == kTierCallHanded || op.entry == kTierCallHandedQuiet
                                  ? Resolved(op.calleeEntryOp)
                                  : nullptr;
        if (entry && Decode(*entry).kind != Kind::kNone && Decode(*entry).kind != Kind::kLabel &&
            std::find(heads.begin(), heads.end(), entry) == heads.end())
            heads.push_back(entry);
    }
    Emitter e;
    std::vector<std::pair<const TierOp*, std::size_t>> entries;
    for (std::size_t i = 0; i < heads.size(); ++i) {
        const TierOp* head = heads[i];
        const bool function = i >= loops;
        const std::size_t mark = e.code.size();
        RegionCompiler region(e, head, function);
        if (!region.Find())
            continue;
        {
            Emitter scratch;
            RegionCompiler trial(scratch, head, function);
            trial.Find();
            trial.epilogue = scratch.NewLabel();
            trial.Emit();
            region.Learn(trial);
        }
        region.epilogue = e.NewLabel();
        Prologue(e, region.HeadLabel());
        region.Emit();
        Epilogue(e, region.epilogue);
        if (!region.broken)
            entries.emplace_back(head, mark);
    }
    if (entries.empty() || !e.Resolve())
        return;
    auto native = std::make_unique<TierNative>();
    native->memory = ExecutableCopy(e.code, native->size);
    if (!native->memory)
        return;
    for (const auto& [head, at] : entries)
        native->regions.push_back({head, reinterpret_cast<TierNativeEntry>(
                                             static_cast<std::uint8_t*>(native->memory) + at)});
    tier.native = std::move(native);
}

#endif

} // namespace code

} // namespace zm_st_interpretator
