#pragma once

// The register tier: the execution form laid out again at load over typed slots. Each variable
// that the main body or a function names (BOOL to UDINT as the whole number of its type, REAL
// and LREAL as the double the variable stores), and each temporary of an integer expression,
// is a slot at a fixed place in one frame of an array of slots; a call bumps the frame's base
// and copies its arguments into fixed places, a return drops it. The value stack, A0 to R1 and
// the flag stay the machine's own.
//
// Each operation of the tier stands for the operation k of the execution form that its index
// names, with the same effects on the machine; the tier lays them out in the order they run in.
// Where it meets what it does not cover (a variable of another type or kind, a reference, a
// built-in, an operator it has not, a failure such as a division by zero, too few values on the
// stack), it hands over at k: the slots written go back into their variables, each call it is
// in gets the local set and return position the execution form would have given it, and the
// execution form runs operation k, which then decides the outcome.

#include "zm_st_intrpr/zm_st_intrpr_code.h"
#include "zm_st_intrpr/zm_st_intrpr_native.h"
#include "zm_st_intrpr/zm_st_intrpr_tier_handlers.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace zm_st_interpretator {

namespace code {

// A slot of a REAL or LREAL variable holds the bits of its double as the variable stores it;
// the others hold the whole number of their integer type.
ZM_ST_INLINE bool IsTierReal(Zm::uint8_t type)
{
    return type == kTypReal || type == kTypLReal;
}

ZM_ST_INLINE Zm::int64_t SlotOfDouble(double value)
{
    Zm::int64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

ZM_ST_INLINE double DoubleOfSlot(Zm::int64_t bits)
{
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A reference's slot before it refers to a variable.
inline constexpr Zm::int64_t kTierNoReference = -1;

// A number handed to a call as the value it would have been pushed as: a real's bits, or a
// whole number.
ZM_ST_INLINE double TierHandedValue(Zm::int64_t handed, Zm::uint8_t type)
{
    return IsTierReal(type) ? DoubleOfSlot(handed) : static_cast<double>(handed);
}

// A variable's value as its slot holds it, and the slot's value given back to the variable.
inline Zm::int64_t SlotOf(const Var& var)
{
    if (var.kind == kKindVR)
        return kTierNoReference;
    return var.Integral() ? var.Whole() : SlotOfDouble(var.Value());
}

inline void StoreSlot(Var& var, Zm::int64_t slot)
{
    if (var.Integral())
        var.SetWhole(slot);
    else
        var.SetValue(DoubleOfSlot(slot));
}

// The tier's operand kinds beside the execution form's: a variable or temporary is a slot.
inline constexpr SourceKind kSrcSlot = kSrcVar;
// A frame holds the temporaries of integer and real expressions first, then the variables.
inline constexpr Zm::int32_t kTierVarBase = kIntegerTemps;
// The unit of the main body's operations, beside the functions' indices.
inline constexpr Zm::int32_t kTierMainUnit = -1;
// While the main body's variables are still being found, a literal's slot is marked as the
// index of its constant from here on.
inline constexpr Zm::int32_t kTierMainConstant = 1 << 24;

inline constexpr int TierRealHandler(TierRealCode code, TierRealEnd end)
{
    return kTierRealFirst + code * kTierRealEnds + end;
}

// first is the first step's TierRealCode, ADD to DIV.
inline constexpr int TierRealPairHandler(int first, TierRealChain chain, bool store)
{
    return kTierRealPairFirst + (first * kTierRealChains + chain) * 2 + (store ? 1 : 0);
}

inline constexpr int TierIntegerHandler(Zm::uint8_t code, bool xSlot, bool ySlot,
                                        TierIntegerEnd end)
{
    return kTierIntegerFirst +
           (WholeCodeIndex(code) * 4 + (xSlot ? 0 : 2) + (ySlot ? 0 : 1)) * kTierIntegerEnds + end;
}

// A source as the tier reads it.
struct TierSource
{
    SourceKind kind = kSrcNone; // kSrcSlot for a variable or temporary
    Zm::uint8_t reg = 0;        // of a register
    Zm::uint8_t type = 0;       // a slot's variable's declared type; of an integer step's operand,
                                // its type (Source::type)
    // Of a real expression's operand: the slot holds a literal, integer its whole number where a
    // whole step reads it.
    bool literal = false;
    Zm::int32_t slot = -1;
    Zm::int64_t integer = 0;   // of a literal
    TypedValue number{0.0, 0}; // of a literal
};

struct TierFunction;
struct TierLocal;
struct TierOp;

// A link of a real chain (FuseTierRealChains): the slot of its operand, the operand's kind
// (TierRealKind) and how it takes the chain's value (TierRealLinkOp; the store that ends the
// chain past them).
struct TierRealLink
{
    Zm::int32_t slot = 0;
    Zm::uint8_t kind = 0;
    Zm::uint8_t op = 0;
    Zm::uint8_t step = 0; // the operator and the kind together, on which the walk jumps once
};

// Arguments at most that the operations before a call hand it as whole numbers, rather than
// through the value stack.
inline constexpr std::size_t kTierPendingMost = 8;

// The second step of a fused pair: its operands (x a slot, y a slot or literal), their types as
// its own step has them, and its temporary. Its end's fields (to, count, branch, the ways on)
// stand in the fused operation itself. Of a real pair: x the operand that is not the first's
// value, xType its type as the real steps read it, resultType the pair's value's.
struct TierSecond
{
    Zm::int32_t x = 0;
    Zm::int32_t y = 0;
    Zm::int64_t literal = 0;
    Zm::uint8_t xType = 0;
    Zm::uint8_t resultType = 0;
    Zm::int32_t dst = -1;
};

// Where a CASE's tests lead a selector value, and what they leave: the IL instructions they
// run, and the last comparison's outcome in A0 and the flag.
struct TierCaseEntry
{
    Zm::int32_t to = 0;
    const TierOp* toOp = nullptr;
    Zm::uint32_t count = 0;
    bool holds = false;
};

struct TierOp
{
    const void* label = nullptr; // the handler's address, set at the first run
    // The operation of the execution form it stands for: the tier lays its operations out in the
    // order they run in (LayTierInOrder), each with the one its way on leads into (nextOp) or a
    // label leading there at the next place; a hand-over goes on at this one.
    Zm::int32_t index = 0;
    // The operations next, target, startNext and startTarget name.
    const TierOp* nextOp = nullptr;
    const TierOp* targetOp = nullptr;
    const TierOp* startNextOp = nullptr;
    const TierOp* startTargetOp = nullptr;
    const TierFunction* function = nullptr; // of a call
    // The function's first operation where a call's arguments are all handed over, read from
    // the call itself so that the jump into the function waits for one load, not two.
    const TierOp* calleeEntryOp = nullptr;
    // Of a call: where its return goes on, behind the push of its value when that follows it
    // (which the return then makes itself, pushReturn).
    const TierOp* returnOp = nullptr;
    bool pushReturn = false;
    // The whole numbers handed to the call ahead (FuseTierCalls) that wait when this operation
    // starts: how many a call is given, and what a hand-over here pushes. Each goes straight into
    // the slot of its argument in the callee's frame, which starts where the caller's ends: an
    // operation handing one over writes it at argumentTo from the caller's base.
    Zm::uint8_t pendingBefore = 0;
    Zm::int32_t argumentTo = -1;
    Zm::int32_t pendingAt = 0;           // the call the numbers waiting here are handed to
    const TierOp* pendingCall = nullptr; // and its operation
    // Of a call: where the callee's frame starts from the caller's base (the caller's frame
    // size), and the places and types (as they would have been pushed) of the numbers handed to
    // it, in the order of their pushes.
    Zm::int32_t frameAt = 0;
    // A frame that needs no marks, each argument handed a real as it is, a whole number of the
    // argument's own type, or of a type within DINT's range into a DINT: the numbers handed are
    // the arguments' slots as they stand.
    bool argumentsAsHanded = false;
    // Of each value handed (bit i of the i-th pushed), whether it is the place of a variable,
    // which a hand-over pushes as the reference the execution form makes of it.
    Zm::uint8_t referencesHanded = 0;
    Zm::int32_t pendingSlots[kTierPendingMost] = {};
    Zm::uint8_t pendingTypes[kTierPendingMost] = {};
    // Of a call: the callee's TierFunction::reach, its arguments' slots (in the order of the
    // body's argument stores) and the variables no argument fills, read from the call itself.
    Zm::int32_t reach = 0;
    Zm::int32_t argumentCount = 0;
    const Zm::int32_t* argumentSlots = nullptr;
    const TierLocal* locals = nullptr;
    const TierLocal* localsEnd = nullptr;
    const TierOp* rotateNextOp = nullptr; // where a rotation's second copy goes on
    // Of an operation whose jump (or rotation's way on) goes back: the loop's edge it passes,
    // where the run is handed over when the budget has no pass left. The jump then leads past
    // the edge to its target, and the operation takes the pass itself.
    const TierOp* edgeOp = nullptr;
    Zm::uint16_t entry = kTierHandOver;
    Zm::uint8_t code = 0;
    Zm::uint8_t reg = 0; // destination register of a MOV or operator
    Branch branch = kNoBranch;
    DestinationKind destination = kDstNone;
    bool push = false;
    bool test = false;
    bool last = false;
    bool back = false; // edgeOp is set
    // The unconditional jumps forward that the way to targetOp passes over (ThreadTierJumps), for
    // the counting build.
    Zm::uint8_t targetJumps = 0;
    Zm::uint8_t count = 0;      // IL instructions, for the counting build
    Zm::uint8_t stepCount = 0;  // of a FOR step: those of the increment
    Zm::uint8_t startCount = 0; // and of the check at the loop's start
    Zm::uint8_t startCode = 0;  // that check's operator
    Zm::uint8_t toType = 0;     // the declared type of to's variable
    Zm::uint8_t resultType = 0; // of an integer step: its value's type (WholeOperationType)
    Zm::uint8_t valueType = 0;  // and the type it is pushed with (WholeStepTypeOf)
    Zm::int32_t to = -1;        // the slot stored to, -1 for none
    Zm::int32_t dst = -1;       // an integer step's temporary
    Zm::int32_t next = 0;
    Zm::int32_t target = 0;
    Zm::int32_t startNext = 0;   // of a FOR step: where the check at the start goes on
    Zm::int32_t startTarget = 0; // and where it jumps
    Zm::int32_t after = 0;       // of a call: the text position behind it
    // Of an integer step that rotates: a's slot and b's, the copies' IL instructions, and the
    // operation behind the second copy.
    Zm::int32_t rotateTo = -1;
    Zm::int32_t rotateFrom = -1;
    Zm::int32_t rotateCount = 0;
    Zm::int32_t rotateNext = 0;
    TierSource x;
    TierSource y;
    // Of a CASE's head: the entries of the selector values caseLow to caseLow + caseSize - 1,
    // the first and last standing also for the values below and above.
    Zm::int32_t caseFirst = -1; // in Tier::caseEntries
    Zm::int32_t caseSize = 0;
    double caseLow = 0.0; // of kTierCaseSlot, also in y.integer as a whole number
    const TierCaseEntry* cases = nullptr;
    // Of a real step: the built-in it applies, and the expression's first operation, where a
    // failure (a division by zero) hands the run over to compute it all again.
    double (*builtIn)(double) = nullptr;
    Zm::int32_t restart = 0;
    const TierOp* restartOp = nullptr;
    // Of a fused pair: the second step, and its operation, where a failure of it hands over.
    TierSecond secondStep;
    const TierOp* secondOp = nullptr;
    // Of a real chain: its links, the last its store (in Tier::realLinks).
    const TierRealLink* links = nullptr;
};

// A variable of a function's frame that no argument fills, with the slot it starts with.
struct TierLocal
{
    Zm::int32_t slot = 0;
    Zm::int64_t initial = 0;
};

struct TierFunction
{
    Zm::int32_t size = 0; // slots of a frame: the temporaries, then the variables
    // Slots from a frame's start that a call into it makes sure of: its own and the largest
    // frame of a function it calls, where the arguments handed over are written before the call.
    Zm::int32_t reach = 0;
    std::vector<Zm::int64_t> initial;
    std::vector<Zm::int32_t> arguments; // slots the leading stores of the body fill
    std::vector<Zm::uint8_t> argumentTypes;
    // Of each variable, its type where a reference of that type may name it (one the tier holds
    // that is no reference itself), 0 for none.
    std::vector<Zm::uint8_t> referableTypes;
    // The variables no argument fills, then from firstConstant on the literals of its real
    // expressions, which a frame holds in slots of their own behind its variables.
    std::vector<TierLocal> locals;
    Zm::int32_t firstConstant = 0;
    // Of a function whose body starts by binding references: the locals without the references
    // bound there, which a call handing them over sets up (FuseTierReferenceCalls).
    std::vector<TierLocal> unboundLocals;
    // And without the whole value arguments stored behind the bindings either, which a call
    // handing them over too fills (HandTierValueArguments).
    std::vector<TierLocal> unhandedLocals;
    // Every variable of an integer type starts as the double of its whole number, so that
    // handing all of them over gives the unwritten ones their values unchanged.
    bool exact = true;
    // Every argument a DINT and the frame exact: a call's arguments handed over as whole numbers
    // need no conversion and no marks of the slots they fill.
    bool plainArguments = false;
    Zm::int32_t body = 0;
    Zm::int32_t entry = 0;
    const TierOp* bodyOp = nullptr;
    const TierOp* entryOp = nullptr;
    // The vectors' sizes and data, read by a call without going through them.
    Zm::int32_t vars = 0;
    Zm::int32_t argumentCount = 0;
    Zm::int32_t localCount = 0;
    const TierLocal* localData = nullptr;
    const Zm::int64_t* initialData = nullptr;
    const Zm::int32_t* argumentData = nullptr;
    const Zm::uint8_t* argumentTypeData = nullptr;
    const CZM_Vars* prototype = nullptr;
};

// A call being run: the operation that made it (its function, where its return goes on and
// whether it pushes A0 first, the text position behind it), and the caller's frame, to which its
// return goes back; its own frame starts at the caller's base and the call's frameAt.
struct TierFrame
{
    const TierOp* call = nullptr;
    // The call's returnOp, kept here so that the return finds where it goes on in one load.
    const TierOp* returnOp = nullptr;
    Zm::int64_t* callerBase = nullptr;
    Zm::uint8_t* callerDirty = nullptr;
    Zm::uint64_t serial = 0; // the serial its local set would have had
};

// Frame records enough for every call that slots can hold: each frame starts at least
// kTierVarBase slots above its caller's (a frame's size), and a call finds room for its frame's
// reach, which is at least that, so a call that finds room for its slots finds a record too.
inline std::size_t TierFramesFor(std::size_t slots)
{
    return slots / kTierVarBase + 1;
}

struct Tier
{
    // One for each operation of the execution form, in the run's order, and labels between.
    std::vector<TierOp> ops;
    std::vector<Var*> globals;
    Zm::int32_t mainSize = 0;
    Zm::int32_t mainReach = 0; // as TierFunction::reach
    // The main body's literals of real expressions, in the slots behind its variables: a real
    // step reads every operand that is no variable from its frame (a literal, a temporary).
    std::vector<Zm::int64_t> mainConstants;
    Zm::int32_t entry = 0; // the main body's first operation, of the execution form
    const TierOp* entryOp = nullptr;
    std::vector<TierFunction> functions;
    std::vector<TierCaseEntry> caseEntries;
    std::vector<TierRealLink> realLinks;

    // The state of a run.
    std::vector<Zm::int64_t> slots;
    // A slot written since its frame began: kTierWritten by an assignment, kTierWrittenThrough
    // by a store through a reference; either is an assignment of an output.
    std::vector<Zm::uint8_t> dirty;
    // The first depth of them are the calls being run; TierFramesFor(slots.size()) of them.
    std::vector<TierFrame> frames;
    std::size_t depth = 0;
    std::size_t offset = 0; // of the frame in use
    bool linked = false;    // the operations know their handlers' addresses
    // The main body's variables by their index in the global set: their slots, -1 for those
    // the tier does not hold; and the global set's serial in this run, which references name.
    std::vector<Zm::int32_t> globalSlots;
    std::vector<Zm::uint8_t> globalTypes;
    Zm::uint64_t globalSerial = 0;
    // The loops made into machine code at load (zm_st_intrpr_native.h), null for none.
    std::unique_ptr<TierNative> native;
};

inline constexpr Zm::uint8_t kTierWritten = 1;
inline constexpr Zm::uint8_t kTierWrittenThrough = 2;

// The reference the execution form holds to the variable of slot at (from the slots' start),
// with the calls up to top running: into the set of the call whose frame holds it, or the
// global set.
double TierReferenceOf(const Tier& tier, const TierFrame* frames, const TierFrame* top,
                       const Zm::int64_t* slots, Zm::int64_t at);
// The slot of the variable a reference of the type names among those calls, one of that type
// that the tier holds; kTierNoReference where it names none such.
ZM_ST_INLINE Zm::int64_t TierSlotOfReference(const Tier& tier, const TierFrame* frames,
                                             const TierFrame* top, const Zm::int64_t* slots,
                                             double reference, Zm::uint8_t type)
{
    Zm::uint32_t serial = 0;
    std::size_t index = 0;
    if (!SplitReference(reference, serial, index) || serial == 0)
        return kTierNoReference;
    // As the execution form resolves it: the calls from the innermost out, then the globals.
    for (const TierFrame* frame = top; frame != frames;) {
        --frame;
        if (static_cast<Zm::uint32_t>(frame->serial) != serial)
            continue;
        const TierFunction& f = *frame->call->function;
        if (index >= f.referableTypes.size() || f.referableTypes[index] != type)
            return kTierNoReference;
        return (frame->callerBase - slots) + frame->call->frameAt + kTierVarBase +
               static_cast<Zm::int64_t>(index);
    }
    if (static_cast<Zm::uint32_t>(tier.globalSerial) != serial || index >= tier.globalSlots.size())
        return kTierNoReference;
    const Zm::int32_t slot = tier.globalSlots[index];
    if (slot < 0 || tier.globalTypes[index] != type)
        return kTierNoReference;
    return slot;
}

} // namespace code

} // namespace zm_st_interpretator
