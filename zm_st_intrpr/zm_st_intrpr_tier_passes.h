#pragma once

// The passes that lay the register tier out (zm_st_intrpr_tier_build.cpp runs them in turn), and
// the helpers they share, one file per family: calls, integer steps, typed shapes and the layout.

#include "zm_st_intrpr/zm_st_intrpr_tier.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace zm_st_interpretator {

namespace code {

// Where each operation is run from: the main body, a function, or both.
inline constexpr Zm::int32_t kUnvisited = -3;
inline constexpr Zm::int32_t kMainUnit = kTierMainUnit;
inline constexpr Zm::int32_t kSharedUnit = -4;

// For each operation, the one whose way on leads into it as the only way in: 0 for none, -1 for
// more than one or one that may jump. A jump's target, a CASE's branch, a function's entry and
// the other ways an operation names besides its way on (by index or by pointer) are ways in of
// their own. Where runs is given, only the operations it names are taken (a pair fused into one
// leaves its second behind, which no longer runs but still names its way on).
std::vector<Zm::int32_t> TierLeadingInto(const Tier& tier, const std::vector<bool>* runs = nullptr);

// The operations a run can reach, found by the indices they name before they are linked: from
// the main body's and the functions' starts along every way on. An operation the execution form
// passes over (a push that a load before it now makes itself) leads into nothing then.
std::vector<bool> TierIndicesThatRun(const Tier& tier);

// The pushes of whole numbers that lead straight to a call taking them as its arguments (with
// integer steps into temporaries between them, which leave the stack alone) hand the numbers
// to the call as they are, instead of through the value stack as doubles: each writes its number
// into its argument's slot of the callee's frame, which starts where the caller's frame ends.
// Walking back from the call, each operation must be the only one that goes on into the next.
// A call's frame starts at the caller's size (frameSizeOf, of the unit the call is in).
void FuseTierCalls(Tier& tier, const std::function<Zm::int32_t(Zm::int32_t)>& frameSizeOf);

// How far each frame reaches (TierFunction::reach): the unit's own size and the largest frame
// of the functions its calls go into.
void LayTierReach(Tier& tier, const std::vector<Zm::int32_t>& unitOf);

// An integer step stored into a variable t with `a := b; b := t` of its type behind it (the
// loop of Euclid's algorithm) does the two copies itself, the value it stored kept at hand
// rather than read back from t's slot. The copies keep their operations for jumps into them.
void FuseTierRotations(Tier& tier);

// An integer step of a slot and a literal into its temporary, with an integer step of a slot
// and a slot or literal behind it, into its temporary or stored: the two run as one operation,
// which keeps the first's operands and takes the second's operands, end and ways on. The second
// keeps its operation for jumps into it and for a hand-over at its failure. Two steps of
// UDINT alone (UnsignedCodeIndex), the first's y a slot too, take the handlers of their own.
// Read from the operations as linked, before any of them took a second step.
void FuseTierPairs(Tier& tier);

// The operations the run can reach, from the main body's and the functions' entries through
// every way on an operation names (a hand-over's places excepted, which the execution form
// runs).
std::vector<bool> TierOpsThatRun(const Tier& tier);

// A fused pair stored whose second step's x is the temporary that the fused pair before it
// wrote, where that pair is the only way into it and its second step is reached from its first
// alone: the value is taken as that pair computed it, rather than loaded back from the slot it
// was just stored into, which is on the path of every statement that sums into a variable
// (`r := r + a / 5 - b MOD 11`). The temporary is still written. A pair whose first step is
// itself the second of a pair that runs before it is passed over by that one, which goes on into
// its second step alone: none behind it takes its value then.
void FuseTierCarried(Tier& tier);

// A real step of ADD to DIV into its temporary with the step of ADD to DIV behind it that takes
// that temporary as one of its operands, into its own temporary or stored: the two run as one
// operation, the first's value going on to the second in a register rather than through the
// frame, where each step's load would wait for the step before to store. Both are steps of one
// expression, whose failure (a division by zero) hands the run over at the expression's start;
// the second keeps its operation, which nothing else reaches. The first's temporary is written
// as before.
void FuseTierRealPairs(Tier& tier);

// A real expression whose steps (ADD to DIV, or a whole step first) each take the value of the
// one before as an operand and a variable or literal as the other, stored into an LREAL or a REAL
// at its end: one operation at the expression's place, the other steps left behind unreached
// (zm_st_intrpr_tier_reals_chain.h). Three real steps at least, or a whole step and one behind
// it: two real steps are a real pair. Run before FuseTierRealPairs.
void FuseTierRealChains(Tier& tier);
bool IsTierRealChain(int entry);
// Whether a real chain writes A0 (true) or may hand over first (a division).
bool RealChainWritesA0(const TierOp& t);

// A function's value stored into a variable (copied from another of its type, or A0) with the
// function's return of that variable behind it, through a forward jump or not: the store makes
// the return's effects and returns itself. Only in a function's own code, where a return always
// ends a call. The steps of real expressions laid behind the code are neither.
void FuseTierReturns(Tier& tier, const std::vector<Zm::int32_t>& unitOf);

// A store of A0 into an integer variable as a call's way on, the call its only way in, where
// every return of the callee reads A0 from one slot of that variable's type: the store takes
// the whole number from that slot of the callee's frame, which the return leaves as it is.
void FuseTierReturnedStores(Tier& tier, const std::vector<Zm::int32_t>& unitOf);

// A read through a reference pushed, a read through another into A0 behind it and the
// comparison of the stack's top with A0 and its conditional jump behind that, each the only way
// into the next: the three as one operation, which hands over at the first before it changes
// anything.
void FuseTierReferenceCompares(Tier& tier);

// The pairs of a reference operation and the one behind it whose only way in it is, as the
// compiler writes them around a call (FuseTierReferences): each runs as one operation, which
// hands over at the first before it changes anything.
void FuseTierReferences(Tier& tier);

// Operators of a whole number in A0 and a literal, each the only way on from an operation that
// leaves a whole number of a known type in A0, as the compiler writes `(x * 3 + 1) AND 65535`
// of a reference x: the first, behind the read through the reference, runs with it as one
// operation, the others each on A0 as it stands, without the value stack or the operators'
// general code. A read through a reference that names nothing still hands over before it.
void FuseTierWholeA0(Tier& tier);

// An operator of A0 and a literal (FuseTierWholeA0) whose value is stored through a reference
// into an integer variable just behind it, which nothing else leads into: the two as one
// operation, as `x := (x * 3 + 1) AND 65535` of a reference x ends.
void FuseTierWholeStores(Tier& tier);

// Before the calls take their arguments, so that a literal folded (a negative one, which the
// compiler writes as 0 minus the literal) is handed to its call as any literal is.
void FoldTierLiteralLoads(Tier& tier);
// A literal's load into A0 (or its move there) with NG of A0 behind it that only the load leads
// into, as the compiler writes `-10.0`: the load of the negated literal, which leaves A0 and its
// type as the NG would; with the push of A0 behind that only the NG leads into, the load pushes
// it itself, so that a call takes it as a handed literal. Neither could fail. Run behind
// FoldTierLiteralLoads, whose folded operators it takes too.
void FoldTierNegatedLiterals(Tier& tier);

Zm::uint16_t TierOperationShape(const TierOp& t);

void ShapeTierOperations(Tier& tier, const std::vector<Zm::int32_t>& unitOf);

// A read through an LREAL reference into A0 with an operation of A0 and a real behind it
// (kTierRealA0First on), which nothing else leads into, as `IF x > 1.0` and `x - 1.0` of a
// reference x read it: the two as one operation, which hands over at the read before anything
// changed where the reference names nothing.
void FuseTierRealReferences(Tier& tier);

// An all-UDINT pair stored, with no jump behind it, whose A0 the all-UDINT pairs behind it
// write again before anything reads it: into their temporaries, then one stored. None of them
// can fail or take a pass of the budget, so that no hand-over comes between.
void LeaveTierA0(Tier& tier);

bool IsIntegerStep(const TierOp& t);

bool IsTierCarried(int entry);

// The first steps of two slots of a kTierSlotsPairFirst pair, the first of kTierFusedFirstCodes.
inline constexpr Zm::uint8_t kTierSlotsFirstCodes[] = {kOpAdd, kOpSub, kOpMul};
inline constexpr int kTierSlotsFirstCount = sizeof kTierSlotsFirstCodes;

inline constexpr int TierSlotsPairHandler(int first, int second, bool ySlot, bool store)
{
    return kTierSlotsPairFirst + (TierFusedHandler(first, second, ySlot, store) - kTierFusedFirst);
}
static_assert(TierSlotsPairHandler(kTierSlotsFirstCount - 1, kTierFusedSecondCount - 1, false,
                                   true) == kTierSlotsPairLast,
              "a handler for each pair of a first step of two slots");

inline constexpr bool IsTierSlotsPair(int entry)
{
    return entry >= kTierSlotsPairFirst && entry <= kTierSlotsPairLast;
}

inline constexpr bool IsTierSlotsPairStore(int entry)
{
    return IsTierSlotsPair(entry) && (entry - kTierSlotsPairFirst) % 2 == 1;
}

// Whether the operations from t on write A0 and its type before anything reads A0 or the run can
// be handed over, whichever way they go: steps into temporaries that cannot fail go on to the
// next, then a step, pair, comparison, copy or load that writes A0 first and cannot fail itself.
// laidOut: the operations as they will run, whose labels and jumps ahead it follows too.
bool WritesA0Ahead(const TierOp* t, bool laidOut = false);

// A call into a function whose body starts by binding references, each pushed just before the
// call as a MOVA of a variable of the frame in use or of a reference passed on, of the bound
// reference's type (the only ways into the pushes and the call their own): each push writes the
// place of its variable into the reference's slot of the callee's frame, which starts where the
// caller's ends, and the call goes in behind the bindings, so that no reference is made and none
// looked up among the calls. What a binding would have checked holds by then: a variable the
// tier holds of the frame in use names itself, and a reference passed on names a variable of its
// type that it was bound to. Only into a frame without marks, as the other handed calls.
void FuseTierReferenceCalls(Tier& tier);
// Each call of its arguments all handed into the callee's slots, into a function of a few
// operations that calls none and makes no reference (zm_st_intrpr_tier_inline.cpp), runs a copy
// of the body laid for it alone: the call sets the callee's frame up as before but keeps no
// record of it, and the copy's returns go back to the call's way on. A hand-over inside the copy
// first makes the record the call would have made, so that the execution form finds the call it
// would have been in; a call that would nest too deep or finds no room runs as before. Run last,
// on the operations as laid out.
void InlineTierLeafCalls(Tier& tier);
// An integer step or a fused pair of the second's x the first's value, stored, whose A0 the
// operations where it goes on write before anything reads it (WritesA0Ahead: behind it, or at
// its jump's target ahead) takes the handler of its store that leaves A0 alone. Run on the
// operations as they will run.
void QuietTierStores(Tier& tier);
// An integer step or a fused pair stored into a variable of an integer type narrower than DINT
// (or UDINT), whose value is a BAND of a literal that the BAND's type and the variable's hold
// (`lo := i AND 255` into a UINT): the value, from 0 to the literal, is stored as a DINT's is,
// which the narrower type holds as it is. Run after the passes that read a store's type.
void WidenTierMaskedStores(Tier& tier);
// An integer step, a fused pair or a choice stored into a BOOL or an integer type other than
// DINT, whose operator gives only values that the variable's type and a DINT hold as they are (a
// comparison's 0 or 1, a bit operator's value wrapped into the variable's type, SHR of such a
// value): stored as a DINT's is, without the wrap. Run after the passes that read a store's type.
void WidenTierBoundedStores(Tier& tier);
// WidenTierMaskedStores, then WidenTierBoundedStores.
void WidenTierStores(Tier& tier);
// Two variables of one whole type swapped through references by a third (`t := a; a := b;
// b := t`, a and b VAR_REF: the six operations of reads, stores and writes through A0, each
// going on to the one behind it) take one operation of their effects in their order, which goes
// on past the six; a reference that names nothing hands over at the first, as its read would.
// The other five stay for any way into them. Run last, on the operations as laid out.
void FuseTierReferenceSwaps(Tier& tier);

// Calls into a function of DINT arguments and a frame without marks take the handlers of their
// common shapes: all arguments handed over as whole numbers, or all on the value stack. Where
// the function's first operations write A0 themselves, the call leaves A0 alone.
void LayTierCalls(Tier& tier);

// A FOR loop of a DINT counter by 1 whose body leaves R0 and the value stack alone, and into whose
// body and step nothing leads but the body itself and checks that write the stack's top into R0
// (the loop's check at its start): whenever its step runs, R0 holds the bound, the stack's top,
// which the step then reads from R0 and need not write. Where the body also writes A0 before
// anything can read it, the step leaves A0 to the body on the way into it.
void LayTierLoops(Tier& tier);

// Each conditional or unconditional jump, and each entry of a CASE's table, that lands on an
// unconditional jump forward goes on to where that one leads (a branch of an IF at the end of a
// CASE's branch, which jumps to the IF's end, which jumps to the CASE's end): the jumps passed
// over do nothing but lead on.
void ThreadTierJumps(Tier& tier);

// Each jump that lands on an unconditional jump back (the end of an IF as the last statement of a
// WHILE's body) goes back itself: it takes the loop's pass, and with none left hands the run over
// at the loop's edge as the jump it passes over would have.
void ThreadTierJumpsBack(Tier& tier);

// The push of a CASE's selector from a variable of an integer type, with the CASE's head and
// its jump table behind it: the two as one operation, which looks the variable's whole number
// up as it is (kTierCaseSlot); and the push of an integer step's value with such a head behind
// it, the step's whole number looked up as it is computed (kTierEndCase). The head keeps its
// operation for other ways into it.
void FuseTierCaseSelectors(Tier& tier);

// The drop of a CASE's selector at its end, with the step of the FOR loop whose last statement
// the CASE is behind it: the drop goes into the step's handler straight (kTierDropStep). Run
// after LayTierLoops, which gives the steps their final forms.
void ShapeTierDrops(Tier& tier);

// BOOL logic as the compiler writes it, each sequence whose operations are the only ways into
// the next run as one typed step with its TST (zm_st_intrpr_tier_bools.cpp): a variable tested
// against a literal with its value taken back into A0 (then its conditional jump, or the load
// of that value, pushed or stored), NOT of A0, AND, OR and XOR of the stack's top and A0 (then
// a store of A0 or a conditional jump), and a comparison of the stack's top, a whole variable
// or a register with a literal (then the push of A0). Each hands over at its first operation
// before any effect where that one would. Run last, on the operations' final ways.
void FuseTierBools(Tier& tier);

// An integer step of signed ADD to MOD of a slot and a slot or literal, its value pushed or in A0,
// with a comparison of it with a literal behind (and the push of A0 or not), as one step that
// compares the whole number against the range the literal gives; then AND of a first operand
// pushed two steps before (a BOOL variable's value or negation, or such a comparison's BOOL) and
// such a comparison into A0, stored or with its jump, reading the first in place; and an integer
// step into its temporary with a comparison of it with a literal and the jump behind
// (zm_st_intrpr_tier_ints.cpp). A division by a slot of 0 hands over before any effect. Run
// after FuseTierBools, on the operations' final ways.
void FuseTierWholeCompares(Tier& tier);

// The operations laid out again in the order they mostly run in, so that the way on of every
// operation is the next place, which the run takes without loading a pointer to it (ZM_ST_ON):
// behind each the one its way on leads into, unless that one has its place already; then a label
// of the tier's own is put behind it, which leads there. The hand-over sink keeps the first
// place; each operation keeps the index of the execution form's operation it stands for (a
// label its target's), and every pointer to an operation is carried over to its new place.
void LayTierInOrder(Tier& tier);

// Gives the head of each CASE's tests over a dense range of labels a jump table: one dispatch
// to where the tests would have led, with their effects.
void LayTierCases(Tier& tier);

// The real steps left of the common ends (ADD to DIV into the temporary or stored into an LREAL or
// a REAL, a comparison with its conditional jump) take the handler of their operands' kinds and
// their store's type (zm_st_intrpr_tier_reals_typed.h). Run once every pass that reads the real
// steps' handlers is done.
void TypeTierReals(Tier& tier);
// Of a typed real step: whether it writes A0 (true), leaves it and cannot fail (false, with
// onward set), or may hand over (false).
bool TypedRealWritesA0(const TierOp& t, bool& onward);
// REAL copies whose A0 a step behind them writes first take the quiet handler.
void QuietTierRealCopies(Tier& tier);
// The general loads, moves and comparisons left take the handler of their operands' kinds
// (zm_st_intrpr_tier_run_general.h), each with the general handler's effects. Run once every
// pass that reads the general operations' handlers is done.
void TypeTierGeneral(Tier& tier);
// A call of references handed over (FuseTierReferenceCalls) whose function stores whole value
// arguments behind its bindings takes those too where each is pushed, just before the
// references, by a push of a whole literal, of a variable or an integer step's value, or of a
// whole comparison's BOOL, of a type its argument holds as it is (its own, or one within DINT's
// range into a DINT): each writes its number into the argument's slot instead, and the call goes
// in behind the stores, as a call of handed arguments. All of them or none. Run on the
// operations' handlers as they stay, once TypeTierGeneral is done.
void HandTierValueArguments(Tier& tier);
// A tested step of BAND (FuseTierWholeCompares) whose jump and way on each lead to a store into
// one variable, one a chained pair, the other its first step alone (`IF (crc AND 1) <> 0 THEN
// crc := (crc SHR 1) XOR 40961; ELSE crc := crc SHR 1; END_IF`), both going on to one operation
// forward: a choice, which computes both values and stores the one the test picks, without a
// jump on the test. The ways keep their operations for the other ways into them.
void FuseTierChoices(Tier& tier);
// The head of a CASE whose selector an integer step computes (kTierEndCase), with at most
// kTierCaseSumsMost table entries, every entry's way one store of a DINT variable's sum with a
// literal (ADD or SUB, signed), the same variable in all, each way going on to the selector's
// drop: the step writes the selector into a temporary and goes on into the head, which adds the
// entry's literal (in pendingSlots, with the entry's IL instructions in pendingTypes and its
// last test's outcome in the bits of referencesHanded) and goes on behind the drop, without a
// jump on the selector. The ways keep their operations for the other ways into them.
inline constexpr int kTierCaseSumsMost = static_cast<int>(kTierPendingMost);
void FuseTierCaseSums(Tier& tier);

} // namespace code

} // namespace zm_st_interpretator
