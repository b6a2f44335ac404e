// Native code for the register tier's loops (zm_st_intrpr_native.h): which operations a region
// covers, and the machine code of each, with the effects of its handler in the run function.
// Linked behind the run function, whose place in the plug-in every shape's speed depends on.

#include "zm_st_intrpr/zm_st_intrpr_native.h"

#include "zm_st_intrpr/zm_st_intrpr_native_emit.h"
#include "zm_st_intrpr/zm_st_intrpr_native_ops.h"
#include "zm_st_intrpr/zm_st_intrpr_tier.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <unordered_map>

#if defined(__x86_64__) && defined(__linux__)
#include <sys/mman.h>
#define ZM_ST_NATIVE_CODE 1
#endif

namespace zm_st_interpretator {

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
    for (const TierNativeRegion& region : tier.native->regions)
        if (region.head == state.at)
            return region.entry(&state);
    return false;
}

#ifndef ZM_ST_NATIVE_CODE

void BuildTierNative(Tier&) {}

#else

namespace {

using native::Cond;
using native::Emitter;
using native::Reg;
using namespace native;

// Registers: the frame's slots, the marks, A0 to R1, their types, the state, the budget.
constexpr Reg kBase = kRbx;
constexpr Reg kDirty = kRbp;
constexpr Reg kRegisters = kR13;
constexpr Reg kTypes = kR14;
constexpr Reg kState = kR15;
constexpr Reg kBudget = kR12;
// The flag's address, in a register: read from the state at every write, the load waited behind
// stores to the slots whose addresses it shared the low bits with.
constexpr Reg kFlag = kR8;
// A0, its type, R1, its type and the flag, held in registers while the region runs and written
// back at its exits: stored at every operation, the stores of the machine's state waited for by
// loads of the slots that their addresses happened to alias.
constexpr int kA0 = 8; // xmm8
constexpr int kR1 = 9; // xmm9
constexpr Reg kA0Type = kR9;
constexpr Reg kFlagValue = kR10;
constexpr Reg kR1Type = kR11;

constexpr std::int32_t Slot(Zm::int32_t slot)
{
    return slot * static_cast<std::int32_t>(sizeof(Zm::int64_t));
}

class RegionCompiler
{
public:
    RegionCompiler(Emitter& e, const TierOp* head) : e_(e), head_(head) {}

    // Finds the operations the region covers from its head; false when it is no loop.
    bool Find()
    {
        std::vector<const TierOp*> work{head_};
        labels_[head_] = e_.NewLabel();
        order_.push_back(head_);
        bool loops = false;
        while (!work.empty()) {
            const TierOp* op = work.back();
            work.pop_back();
            for (const TierOp* next : Ways(*op)) {
                next = Resolved(next);
                if (!next)
                    continue;
                if (next == head_)
                    loops = true;
                if (labels_.count(next) || Decode(*next).kind == Kind::kNone ||
                    Decode(*next).kind == Kind::kLabel || order_.size() >= 256)
                    continue;
                labels_[next] = e_.NewLabel();
                order_.push_back(next);
                work.push_back(next);
            }
        }
        return loops;
    }

    void Emit()
    {
        for (const TierOp* op : order_) {
            e_.Bind(labels_[op]);
            EmitOp(*op, Decode(*op));
        }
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
            e_.MovImm64(kRax, reinterpret_cast<std::int64_t>(x.op));
            e_.Store64(kState, offsetof(TierNativeState, at), kRax);
            e_.MovImm64(kRax, x.handOver ? 1 : 0);
            e_.Jmp(epilogue);
        }
    }

    Emitter::Label epilogue = 0;
    // A way that leads nowhere was met: the region is not entered.
    bool broken = false;
    Emitter::Label HeadLabel() { return labels_[head_]; }

private:
    struct ExitStub
    {
        Emitter::Label label;
        const TierOp* op;
        bool handOver;
        bool boolType;
    };
    Emitter& e_;
    const TierOp* head_;
    std::unordered_map<const TierOp*, Emitter::Label> labels_;
    std::vector<const TierOp*> order_;
    std::vector<ExitStub> exits_;

    // The operations an operation's ways lead to, as its handler goes on.
    static std::vector<const TierOp*> Ways(const TierOp& op)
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
        case Kind::kCopySlot:
        case Kind::kStoreLiteral:
            return {always ? op.targetOp : on};
        case Kind::kInteger:
            if (d.end == End::kTemp)
                return {on};
            if (d.end == End::kCase)
                return CaseWays(op);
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
        default:
            return {on, op.targetOp};
        }
    }

    static std::vector<const TierOp*> CaseWays(const TierOp& op)
    {
        std::vector<const TierOp*> ways;
        for (Zm::int32_t i = 0; i < op.caseSize; ++i)
            ways.push_back(op.cases[i].toOp);
        return ways;
    }

    Emitter::Label Exit(const TierOp* op, bool handOver, bool boolType = false)
    {
        const Emitter::Label label = e_.NewLabel();
        exits_.push_back({label, op, handOver, boolType});
        return label;
    }
    Emitter::Label LabelOf(const TierOp* op)
    {
        op = Resolved(op);
        if (!op)
            broken = true;
        const auto it = labels_.find(op);
        return it != labels_.end() ? it->second : Exit(op, false);
    }
    void Goto(const TierOp* op) { e_.Jmp(LabelOf(op)); }
    // The jump to op's target: one going back takes a pass, and with none left hands the run
    // over at the loop's edge.
    void ToTarget(const TierOp& op, const TierOp* target)
    {
        if (op.back) {
            e_.Test(false, kBudget, kBudget);
            e_.Jcc(kEqual, Exit(op.edgeOp, true));
            e_.Dec(kBudget);
        }
        Goto(target);
    }
    // ZM_ST_BRANCH on the condition held by the flags of cond: taken to the target.
    void Branch(const TierOp& op, Cond taken)
    {
        const Emitter::Label notTaken = e_.NewLabel();
        e_.Jcc(static_cast<Cond>(taken ^ 1), notTaken);
        ToTarget(op, op.targetOp);
        e_.Bind(notTaken);
        Goto(&op + 1);
    }
    void BranchAlwaysOr(const TierOp& op)
    {
        if (op.branch == kBranchAlways)
            ToTarget(op, op.targetOp);
        else
            Goto(&op + 1);
    }
    void Load(Reg r, Operand kind, Zm::int32_t slot, Zm::int64_t literal)
    {
        switch (kind) {
        case Operand::kSlot:
            e_.Load64(r, kBase, Slot(slot));
            break;
        case Operand::kLiteral:
            e_.MovImm64(r, literal);
            break;
        case Operand::kFirst:
            e_.Mov(true, r, kRsi);
            break;
        case Operand::kCarried:
            e_.Load64(r, kState, offsetof(TierNativeState, carried));
            break;
        }
    }
    // WrapWhole of r into type.
    void Wrap(Reg r, Zm::uint8_t type)
    {
        switch (static_cast<Zm::uint8_t>(type - kTypSInt)) {
        case 0:
            e_.Movsx8(r);
            break;
        case 1:
            e_.Movzx8(r);
            break;
        case 2:
            e_.Movsx16(r);
            break;
        case 3:
            e_.Movzx16(r);
            break;
        case 4:
            e_.Movsxd(r);
            break;
        default:
            e_.Mov(false, r, r);
            break;
        }
    }
    // WholeOfType of rax into type.
    void OfType(Zm::uint8_t type)
    {
        if (type == kTypBool) {
            e_.Test(true, kRax, kRax);
            e_.Setcc(kNotEqual, kRax);
            e_.Movzx8(kRax);
        } else if (type == kTypDInt) {
            e_.Movsxd(kRax);
        } else {
            Wrap(kRax, type);
        }
    }
    // WholeOperation of step on rax and rcx into rax, as the integer steps compute it (a's type
    // aType, the value's type type); a division by zero jumps to fail. Uses rdx and rdi.
    void Operation(Zm::uint8_t step, bool literalY, Zm::int64_t literal, Zm::uint8_t aType,
                   Zm::uint8_t type, Emitter::Label fail)
    {
        const auto code = static_cast<Zm::uint8_t>(step & ~kWholeUnsigned);
        const bool asUnsigned = (step & kWholeUnsigned) != 0;
        if (code >= kOpAdd && code <= kOpMod) {
            if (code == kOpAdd)
                e_.Add(false, kRax, kRcx);
            else if (code == kOpSub)
                e_.Sub(false, kRax, kRcx);
            else if (code == kOpMul)
                e_.Imul(false, kRax, kRcx);
            else
                Divide(code == kOpDiv, asUnsigned, literalY, literal, fail);
            if (asUnsigned)
                e_.Mov(false, kRax, kRax);
            else
                e_.Movsxd(kRax);
        } else if (code >= kOpNe && code <= kOpLe) {
            static constexpr Cond kHolds[] = {kNotEqual,     kEqual, kGreater,
                                              kGreaterEqual, kLess,  kLessEqual};
            e_.Cmp(true, kRax, kRcx);
            e_.Setcc(kHolds[code - kOpNe], kRax);
            e_.Movzx8(kRax);
        } else if (code >= kOpOr && code <= kOpAnd) {
            e_.Test(true, kRax, kRax);
            e_.Setcc(kNotEqual, kRax);
            e_.Test(true, kRcx, kRcx);
            e_.Setcc(kNotEqual, kRcx);
            if (code == kOpOr)
                e_.Or(false, kRax, kRcx);
            else if (code == kOpXor)
                e_.Xor(false, kRax, kRcx);
            else
                e_.And(false, kRax, kRcx);
            e_.Movzx8(kRax);
        } else if (code >= kOpBOr && code <= kOpBAnd) {
            if (code == kOpBOr)
                e_.Or(true, kRax, kRcx);
            else if (code == kOpBXor)
                e_.Xor(true, kRax, kRcx);
            else
                e_.And(true, kRax, kRcx);
            Wrap(kRax, type);
        } else {
            // SHL or SHR of a wrapped into its type, on 32 bits; a count out of the 32-bit range
            // shifts by none.
            Wrap(kRax, aType);
            const int kind = code == kOpShl       ? Emitter::kShl
                             : aType == kTypUDInt ? Emitter::kShr
                                                  : Emitter::kSar;
            if (literalY) {
                const bool fits = literal >= INT32_MIN && literal <= INT32_MAX;
                e_.ShiftImm(kind, kRax, fits ? static_cast<std::uint8_t>(literal & 31) : 0);
            } else {
                e_.Mov(false, kRdx, kRcx);
                e_.Movsxd(kRdx);
                e_.Xor(false, kRdi, kRdi);
                e_.Cmp(true, kRdx, kRcx);
                e_.Cmov(kNotEqual, false, kRcx, kRdi);
                e_.ShiftCl(kind, kRax);
            }
            if (aType == kTypUDInt)
                e_.Mov(false, kRax, kRax);
            else
                e_.Movsxd(kRax);
        }
    }
    void Divide(bool quotient, bool asUnsigned, bool literalY, Zm::int64_t literal,
                Emitter::Label fail)
    {
        const auto y = static_cast<Zm::int32_t>(literal);
        const Emitter::Label done = e_.NewLabel();
        if (!literalY || y == 0) {
            e_.Test(false, kRcx, kRcx);
            e_.Jcc(kEqual, fail);
        }
        if (asUnsigned) {
            e_.Xor(false, kRdx, kRdx);
            e_.Div(kRcx);
        } else {
            if (!literalY || y == -1) {
                // x / -1 is -x wrapping (INT32_MIN for INT32_MIN), x MOD -1 is 0.
                const Emitter::Label other = e_.NewLabel();
                e_.MovImm64(kRdx, -1);
                e_.Cmp(false, kRcx, kRdx);
                e_.Jcc(kNotEqual, other);
                if (quotient)
                    e_.Neg(kRax);
                else
                    e_.Xor(false, kRax, kRax);
                e_.Jmp(done);
                e_.Bind(other);
            }
            e_.Cdq();
            e_.Idiv(kRcx);
        }
        if (!quotient)
            e_.Mov(false, kRax, kRdx);
        e_.Bind(done);
    }
    // A0 the double of rax with the type.
    void A0Whole(Zm::uint8_t type)
    {
        e_.Cvtsi2sd(kA0, kRax);
        e_.MovImm64(kA0Type, type);
    }
    // A0 the BOOL in al (0 or 1), and the flag with it.
    void A0Bool()
    {
        e_.Movzx8(kRax);
        e_.Cvtsi2sd(kA0, kRax);
        e_.MovImm64(kA0Type, kTypBool);
        Flag(kRax);
    }
    void Flag(Reg r)
    {
        e_.Movzx8(r);
        e_.Mov(false, kFlagValue, r);
    }
    // The store of rax into the operation's variable, as WholeOfType gives it, and its mark.
    void StoreTo(const TierOp& op)
    {
        OfType(op.toType);
        e_.Store64(kBase, Slot(op.to), kRax);
        e_.StoreByteImm(kDirty, op.to, 1);
    }
    Zm::uint8_t StepType(Zm::uint8_t step, Zm::uint8_t stored)
    {
        return WholeStepTypeOf(step, stored);
    }

    void EmitOp(const TierOp& op, const Decoded& d)
    {
        switch (d.kind) {
        case Kind::kEdge:
            e_.Test(false, kBudget, kBudget);
            e_.Jcc(kEqual, Exit(&op, true));
            e_.Dec(kBudget);
            Goto(&op + 1);
            break;
        case Kind::kJump:
            if (op.branch == kBranchAlways) {
                ToTarget(op, op.targetOp);
            } else {
                e_.Test(false, kFlagValue, kFlagValue);
                Branch(op, op.branch == kBranchIfFalse ? kEqual : kNotEqual);
            }
            break;
        case Kind::kTst:
            if (op.reg == 2)
                e_.LoadDouble(0, kRegisters, 16);
            e_.Xor(false, kRax, kRax);
            e_.Cvtsi2sd(1, kRax);
            e_.Ucomisd(op.reg == 0 ? kA0 : op.reg == 1 ? kR1 : 0, 1);
            e_.Setcc(kNotEqual, kRax);
            e_.Setcc(kParity, kRcx);
            e_.Or(false, kRax, kRcx);
            Flag(kRax);
            Goto(&op + 1);
            break;
        case Kind::kCopySlot:
            e_.Load64(kRax, kBase, Slot(op.x.slot));
            e_.Store64(kBase, Slot(op.to), kRax);
            e_.StoreByteImm(kDirty, op.to, 1);
            A0Whole(op.x.type);
            BranchAlwaysOr(op);
            break;
        case Kind::kStoreLiteral:
            e_.MovImm64(kRax, op.x.integer);
            e_.Store64(kBase, Slot(op.to), kRax);
            e_.StoreByteImm(kDirty, op.to, 1);
            e_.MovImm64(kRax, SlotOfDouble(op.x.number.value));
            e_.MovqToXmm(kA0, kRax);
            e_.MovImm64(kA0Type, static_cast<Zm::uint8_t>(op.x.number.type));
            BranchAlwaysOr(op);
            break;
        case Kind::kInteger:
            EmitInteger(op, d);
            break;
        case Kind::kPair:
            EmitPair(op, d);
            break;
        case Kind::kTested:
            EmitTested(op, d);
            break;
        case Kind::kChoice:
            EmitChoice(op, d);
            break;
        case Kind::kCaseSlot:
            // The variable pushed as the selector and in R1, then its entry.
            e_.Load64(kRax, kBase, Slot(op.x.slot));
            PushSelector(op, op.x.type);
            e_.MovImm64(kRcx, op.y.integer);
            e_.Sub(true, kRax, kRcx);
            Lookup(op.caseSize, [&](int i) { CaseWay(op.cases[i]); });
            break;
        case Kind::kCaseSum:
            EmitCaseSum(op);
            break;
        case Kind::kDrop:
            e_.Load64(kRdx, kState, offsetof(TierNativeState, stackSize));
            e_.Test(true, kRdx, kRdx);
            e_.Jcc(kEqual, Exit(&op, true));
            e_.MovImm64(kRcx, 1);
            e_.Sub(true, kRdx, kRcx);
            e_.Store64(kState, offsetof(TierNativeState, stackSize), kRdx);
            Goto(op.entry == kTierDrop ? &op + 1 : op.nextOp);
            break;
        case Kind::kVarLogic:
            EmitVarLogic(op, d);
            break;
        case Kind::kForStepUpOne:
            EmitForStep(op, d);
            break;
        default:
            Goto(&op);
            break;
        }
    }

    void EmitInteger(const TierOp& op, const Decoded& d)
    {
        Load(kRax, d.xSlot ? Operand::kSlot : Operand::kLiteral, op.x.slot, op.x.integer);
        Load(kRcx, d.ySlot ? Operand::kSlot : Operand::kLiteral, op.y.slot, op.y.integer);
        Operation(d.first, !d.ySlot, op.y.integer, op.x.type, op.resultType, Exit(&op, true));
        const Zm::uint8_t type = StepType(d.first, op.resultType);
        switch (d.end) {
        case End::kTemp:
            e_.Store64(kBase, Slot(op.dst), kRax);
            Goto(&op + 1);
            break;
        case End::kStore:
        case End::kQuiet:
            if (d.end == End::kStore)
                A0Whole(type);
            StoreTo(op);
            BranchAlwaysOr(op);
            break;
        case End::kBranch:
            A0Whole(type);
            e_.Test(true, kRax, kRax);
            e_.Setcc(kNotEqual, kRcx);
            Flag(kRcx);
            e_.Test(true, kRax, kRax);
            Branch(op, op.branch == kBranchIfTrue ? kNotEqual : kEqual);
            break;
        case End::kCase:
            // Pushed as the selector and in R1, then looked up from the table's low end.
            PushSelector(op, type);
            e_.MovImm64(kRcx, static_cast<Zm::int64_t>(op.caseLow));
            e_.Sub(true, kRax, kRcx);
            Lookup(op.caseSize, [&](int i) { CaseWay(op.cases[i]); });
            break;
        case End::kAny:
            A0Whole(type);
            if (op.test || (op.branch != kNoBranch && op.branch != kBranchAlways)) {
                e_.Test(true, kRax, kRax);
                e_.Setcc(kNotEqual, kRcx);
                Flag(kRcx);
            }
            e_.Mov(true, kRsi, kRax);
            if (op.to >= 0)
                StoreTo(op);
            if (op.branch == kNoBranch) {
                Goto(op.nextOp);
            } else if (op.branch == kBranchAlways) {
                ToTarget(op, op.targetOp);
            } else {
                e_.Test(true, kRsi, kRsi);
                Branch(op, op.branch == kBranchIfTrue ? kNotEqual : kEqual);
            }
            break;
        }
    }

    void EmitPair(const TierOp& op, const Decoded& d)
    {
        const TierSecond& s = op.secondStep;
        Load(kRax, Operand::kSlot, op.x.slot, 0);
        Load(kRcx, d.firstYSlot ? Operand::kSlot : Operand::kLiteral, op.y.slot, op.y.integer);
        Operation(d.first, !d.firstYSlot, op.y.integer, op.x.type, op.resultType, Exit(&op, true));
        e_.Store64(kBase, Slot(op.dst), kRax);
        e_.Mov(true, kRsi, kRax);
        Load(kRax, d.secondX, s.x, 0);
        const bool yLiteral = d.secondY == Operand::kSlot && !d.ySlot;
        Load(kRcx, yLiteral ? Operand::kLiteral : d.secondY, s.y, s.literal);
        Operation(d.second, yLiteral, s.literal, s.xType, s.resultType, Exit(op.secondOp, true));
        switch (d.end) {
        case End::kTemp:
            e_.Store64(kBase, Slot(s.dst), kRax);
            e_.Store64(kState, offsetof(TierNativeState, carried), kRax);
            Goto(&op + 1);
            break;
        default:
            if (d.end == End::kStore)
                A0Whole(StepType(d.second, s.resultType));
            StoreTo(op);
            BranchAlwaysOr(op);
            break;
        }
    }

    // The whole number in rax pushed as a CASE's selector of the type and copied into R1; a
    // stack with no place left hands over at op before any of it. Keeps rax.
    void PushSelector(const TierOp& op, Zm::uint8_t type)
    {
        static_assert(sizeof(ZM_StackValue) == 16, "a stack place of 16 bytes");
        e_.Load64(kRdx, kState, offsetof(TierNativeState, stackSize));
        e_.Load64(kRdi, kState, offsetof(TierNativeState, stackCapacity));
        e_.Cmp(true, kRdx, kRdi);
        e_.Jcc(kAboveEqual, Exit(&op, true));
        e_.Load64(kRdi, kState, offsetof(TierNativeState, stack));
        e_.Mov(true, kRcx, kRdx);
        e_.ShiftImm64(Emitter::kShl, kRcx, 4);
        e_.Add(true, kRdi, kRcx);
        e_.Cvtsi2sd(0, kRax);
        e_.StoreDouble(kRdi, offsetof(ZM_StackValue, value), 0);
        e_.StoreByteImm(kRdi, offsetof(ZM_StackValue, type), type);
        e_.MovImm64(kRcx, 1);
        e_.Add(true, kRdx, kRcx);
        e_.Store64(kState, offsetof(TierNativeState, stackSize), kRdx);
        e_.Cvtsi2sd(kR1, kRax);
        e_.MovImm64(kR1Type, type);
    }
    // The way of a table's entry for rax, the selector's distance from its low end: the first
    // for it and all below, the last for it and all above.
    void Lookup(int size, const std::function<void(int)>& way)
    {
        std::vector<Emitter::Label> ways;
        for (int i = 0; i < size; ++i)
            ways.push_back(e_.NewLabel());
        const int last = size - 1;
        for (int i = 1; i < last; ++i) {
            e_.MovImm64(kRcx, i);
            e_.Cmp(true, kRax, kRcx);
            e_.Jcc(kEqual, ways[i]);
        }
        if (last > 0) {
            e_.Test(true, kRax, kRax);
            e_.Jcc(kLessEqual, ways[0]);
        }
        e_.Jmp(ways[last]);
        for (int i = 0; i < size; ++i) {
            e_.Bind(ways[i]);
            way(i);
        }
    }
    // What a CASE's tests leave for the entry, A0 and the flag their last comparison's
    // outcome, and the way on.
    void CaseWay(const TierCaseEntry& entry)
    {
        e_.MovImm64(kRcx, SlotOfDouble(entry.holds ? 1.0 : 0.0));
        e_.MovqToXmm(kA0, kRcx);
        e_.MovImm64(kA0Type, kTypBool);
        e_.MovImm64(kRcx, entry.holds ? 1 : 0);
        Flag(kRcx);
        Goto(entry.toOp);
    }
    // The entry's literal added to the variable, as its way would, R1 the selector as the
    // tests take it, A0 the sum and the flag the last test's outcome.
    void EmitCaseSum(const TierOp& op)
    {
        e_.Load64(kRax, kBase, Slot(op.x.slot));
        e_.Cvtsi2sd(kR1, kRax);
        e_.MovImm64(kR1Type, op.valueType);
        e_.MovImm64(kRcx, op.y.integer);
        e_.Sub(true, kRax, kRcx);
        Lookup(op.caseSize, [&](int i) {
            e_.Load64(kRax, kBase, Slot(op.to));
            e_.MovImm64(kRcx, op.pendingSlots[i]);
            e_.Add(false, kRax, kRcx);
            e_.Movsxd(kRax);
            e_.Store64(kBase, Slot(op.to), kRax);
            e_.StoreByteImm(kDirty, op.to, 1);
            A0Whole(kTypDInt);
            e_.MovImm64(kRcx, (op.referencesHanded >> i) & 1);
            Flag(kRcx);
            Goto(&op + 1);
        });
    }

    // The step's value (rax) in the range of whole numbers for which the comparison holds.
    void Holds(const TierOp& op)
    {
        const TierSecond& s = op.secondStep;
        e_.MovImm64(kRcx, s.literal);
        e_.Sub(true, kRax, kRcx);
        e_.MovImm64(kRcx, op.x.integer);
        e_.Cmp(true, kRax, kRcx);
        e_.Setcc(s.resultType != 0 ? kAbove : kBelowEqual, kRax);
    }

    void EmitTested(const TierOp& op, const Decoded& d)
    {
        Load(kRax, Operand::kSlot, op.x.slot, 0);
        Load(kRcx, Operand::kLiteral, 0, op.y.integer);
        Operation(d.first, true, op.y.integer, op.x.type, op.resultType, Exit(&op, true));
        e_.Store64(kBase, Slot(op.dst), kRax);
        Holds(op);
        A0Bool();
        e_.Test(false, kRax, kRax);
        Branch(op, op.branch == kBranchIfTrue ? kNotEqual : kEqual);
    }

    // The bit test into its temporary and the flag, then the way it leads to: the single step
    // stored, or the pair (its first into the pair's temporary) stored; both go on at
    // rotateNextOp. The pair's second is never a division, so neither way fails.
    void EmitChoice(const TierOp& op, const Decoded& d)
    {
        const TierOp& w = *op.restartOp;
        const TierOp& p = *op.secondOp;
        const TierSecond& s = p.secondStep;
        const Emitter::Label fail = Exit(&op, true);
        Load(kRax, Operand::kSlot, op.x.slot, 0);
        Load(kRcx, Operand::kLiteral, 0, op.y.integer);
        Operation(kOpBAnd, true, op.y.integer, op.x.type, op.resultType, fail);
        e_.Store64(kBase, Slot(op.dst), kRax);
        Holds(op);
        e_.Movzx8(kRax);
        e_.Mov(true, kRsi, kRax);
        Flag(kRax);
        // The pair's way where the test's outcome leads to it.
        const bool pairedHolds = (op.branch == kBranchIfTrue) == op.pushReturn;
        const Emitter::Label paired = e_.NewLabel();
        e_.Test(false, kRsi, kRsi);
        e_.Jcc(pairedHolds ? kNotEqual : kEqual, paired);
        for (bool pair : {false, true}) {
            if (pair)
                e_.Bind(paired);
            Load(kRax, Operand::kSlot, w.x.slot, 0);
            Load(kRcx, Operand::kLiteral, 0, w.y.integer);
            Operation(d.first, true, w.y.integer, w.x.type, w.resultType, fail);
            Zm::uint8_t type = StepType(d.first, w.resultType);
            if (pair) {
                e_.Store64(kBase, Slot(p.dst), kRax);
                Load(kRcx, d.ySlot ? Operand::kSlot : Operand::kLiteral, s.y, s.literal);
                Operation(d.second, !d.ySlot, s.literal, s.xType, s.resultType, fail);
                type = StepType(d.second, s.resultType);
            }
            A0Whole(type);
            StoreTo(op);
            Goto(op.rotateNextOp);
        }
    }

    void EmitVarLogic(const TierOp& op, const Decoded& d)
    {
        // The first: a BOOL variable, negated where x.reg says.
        e_.Load64(kRax, kBase, Slot(op.x.slot));
        e_.Test(true, kRax, kRax);
        e_.Setcc(op.x.reg != 0 ? kEqual : kNotEqual, kRdx);
        e_.Movzx8(kRdx);
        if (d.compare == kTierVarLogicSeconds - 1) {
            e_.Load64(kRax, kBase, Slot(op.y.slot));
            e_.Test(true, kRax, kRax);
            e_.Setcc(op.y.reg != 0 ? kEqual : kNotEqual, kRcx);
            e_.Movzx8(kRcx);
        } else {
            // The whole variable's double compared with the literal's: NaN holds only NE.
            e_.Load64(kRax, kBase, Slot(op.y.slot));
            e_.Cvtsi2sd(0, kRax);
            e_.MovImm64(kRax, SlotOfDouble(op.y.number.value));
            e_.MovqToXmm(1, kRax);
            CompareDoubles(d.compare);
        }
        if (d.logic == kOpOr)
            e_.Or(false, kRdx, kRcx);
        else if (d.logic == kOpXor)
            e_.Xor(false, kRdx, kRcx);
        else
            e_.And(false, kRdx, kRcx);
        e_.Mov(false, kRax, kRdx);
        A0Bool();
        e_.Test(false, kRax, kRax);
        Branch(op, op.branch == kBranchIfTrue ? kNotEqual : kEqual);
    }
    // NE to LE of xmm0 and xmm1 into rcx, 0 or 1, as the comparisons of doubles give them.
    void CompareDoubles(int compare)
    {
        const bool swapped = compare == kOpLt - kOpNe || compare == kOpLe - kOpNe;
        e_.Ucomisd(swapped ? 1 : 0, swapped ? 0 : 1);
        if (compare == 0 || compare == 1) {
            e_.Setcc(compare == 0 ? kNotEqual : kEqual, kRcx);
            e_.Setcc(compare == 0 ? kParity : kNoParity, kRax);
            if (compare == 0)
                e_.Or(false, kRcx, kRax);
            else
                e_.And(false, kRcx, kRax);
        } else {
            const bool strict = compare == kOpGt - kOpNe || compare == kOpLt - kOpNe;
            e_.Setcc(strict ? kAbove : kAboveEqual, kRcx);
        }
        e_.Movzx8(kRcx);
    }

    void EmitForStep(const TierOp& op, const Decoded& d)
    {
        // The bound: R1 where the loop keeps it, otherwise the stack's top copied into R1.
        if (d.kept) {
            e_.Mov(false, kRdx, kR1Type);
        } else {
            e_.Load64(kRdx, kState, offsetof(TierNativeState, stackSize));
            e_.Test(true, kRdx, kRdx);
            e_.Jcc(kEqual, Exit(&op, true));
            e_.Load64(kRdi, kState, offsetof(TierNativeState, stack));
            e_.ShiftImm64(Emitter::kShl, kRdx, 4);
            e_.Add(true, kRdi, kRdx);
            constexpr auto kTop = -static_cast<std::int32_t>(sizeof(ZM_StackValue));
            e_.LoadDouble(kR1, kRdi,
                          kTop + static_cast<std::int32_t>(offsetof(ZM_StackValue, value)));
            e_.LoadByte(kRdx, kRdi,
                        kTop + static_cast<std::int32_t>(offsetof(ZM_StackValue, type)));
            e_.Mov(false, kR1Type, kRdx);
        }
        e_.Load64(kRax, kBase, Slot(op.x.slot));
        if (!d.quiet)
            e_.MovImm64(kA0Type, kTypBool);
        // bound <= counter: the loop is done.
        e_.Cvtsi2sd(0, kRax);
        e_.Ucomisd(0, kR1);
        const Emitter::Label step = e_.NewLabel();
        e_.Jcc(kBelow, step); // counter < bound, or either NaN
        if (d.quiet)
            e_.MovImm64(kA0Type, kTypBool);
        e_.MovImm64(kRcx, SlotOfDouble(1.0));
        e_.MovqToXmm(kA0, kRcx);
        e_.MovImm64(kRcx, 1);
        Flag(kRcx);
        ToTarget(op, op.targetOp);
        e_.Bind(step);
        e_.Test(false, kBudget, kBudget);
        e_.Jcc(kEqual, Exit(&op, true, d.quiet));
        e_.Dec(kBudget);
        e_.MovImm64(kRcx, 1);
        e_.Add(false, kRax, kRcx);
        e_.Movsxd(kRax);
        e_.Store64(kBase, Slot(op.x.slot), kRax);
        e_.StoreByteImm(kDirty, op.x.slot, 1);
        // The flag: an integral bound holds it, otherwise bound >= stepped.
        const Emitter::Label holds = e_.NewLabel();
        e_.MovImm64(kRcx, -static_cast<Zm::int64_t>(kTypBool));
        e_.Add(false, kRdx, kRcx);
        e_.Movzx8(kRdx);
        e_.MovImm64(kRcx, kTypUDInt - kTypBool);
        e_.Cmp(false, kRdx, kRcx);
        e_.Jcc(kBelowEqual, holds);
        e_.Cvtsi2sd(0, kRax);
        e_.Ucomisd(kR1, 0);
        e_.Jcc(kAboveEqual, holds);
        // Not held: the loop ends.
        e_.MovImm64(kRcx, 0);
        Flag(kRcx);
        if (d.quiet)
            e_.MovImm64(kA0Type, kTypBool);
        e_.MovqToXmm(kA0, kRcx);
        Goto(op.startTargetOp);
        e_.Bind(holds);
        e_.MovImm64(kRcx, 1);
        Flag(kRcx);
        if (!d.quiet) {
            e_.MovImm64(kRcx, SlotOfDouble(1.0));
            e_.MovqToXmm(kA0, kRcx);
        }
        Goto(op.startNextOp);
    }
};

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
    Emitter e;
    std::vector<std::pair<const TierOp*, std::size_t>> entries;
    for (const TierOp* head : heads) {
        const std::size_t mark = e.code.size();
        RegionCompiler region(e, head);
        if (!region.Find())
            continue;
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
