#pragma once

// The register tier's handlers numbered: the ends and codes of each family of steps, the one
// enumeration of every handler the run's label table lists in its order, and the numbers of
// each family's forms (by operator, operand kinds and end) that the layout passes choose and
// the run's table expands.

#include "zm_st_intrpr/zm_st_intrpr_code.h"

#include <cstdint>

namespace zm_st_interpretator {

namespace code {

// How an integer step ends: into its temporary; the expression's value stored into a variable
// (with a jump behind it or not); tested for a conditional jump; pushed; anything else; pushed
// as the last argument of the call behind it, which then takes it as the whole number it is;
// stored into a variable t with `a := b; b := t` behind it, which it then does itself; pushed
// as the selector of the CASE head behind it, whose jump table it then looks its value up in.
enum TierIntegerEnd
{
    kTierEndTemp,
    kTierEndStore,
    kTierEndBranch,
    kTierEndPush,
    kTierEndAny,
    kTierEndCall,
    kTierEndRotate,
    kTierEndCase,
    kTierIntegerEnds
};

// What a step of a real expression computes: ADD to DIV where an operand is a real, a
// comparison, a built-in function of one argument.
enum TierRealCode
{
    kTierRealAdd,
    kTierRealSub,
    kTierRealMul,
    kTierRealDiv,
    kTierRealNe,
    kTierRealEq,
    kTierRealGt,
    kTierRealGe,
    kTierRealLt,
    kTierRealLe,
    kTierRealBuiltIn,
    kTierRealCodes
};

// How a real step ends: into its temporary; the value stored into a variable (with a jump
// behind it or not); tested for a conditional jump; anything else (pushed, tested and stored).
enum TierRealEnd
{
    kTierRealEndTemp,
    kTierRealEndStore,
    kTierRealEndBranch,
    kTierRealEndAny,
    kTierRealEnds
};

// How the second step of a real pair (FuseTierRealPairs) takes the first's value: as an
// operand of ADD or MUL (which commute, so it is always their x), or as the x or the y of SUB
// and DIV.
enum TierRealChain
{
    kTierRealChainAdd,
    kTierRealChainMul,
    kTierRealChainSubX,
    kTierRealChainSubY,
    kTierRealChainDivX,
    kTierRealChainDivY,
    kTierRealChains
};

// How an all-UDINT pair ends: into its temporary; stored; stored with A0 left as it was, where
// the pairs behind it (LeaveTierA0) write it before anything reads it or the run can be handed
// over.
enum TierUnsignedEnd
{
    kTierUnsignedTemp,
    kTierUnsignedStore,
    kTierUnsignedQuiet,
    kTierUnsignedEnds
};

// The operators a fused pair's steps may have, in the handlers' order (ZM_ST_TIER_FUSED_ALL):
// the common arithmetic and bit steps of a variable with a literal first, the common
// combinations of two values second (a word's bits taken apart and put together again among
// them: `(i SHR 3) AND 255`, `(hi SHL 8) OR lo`).
inline constexpr Zm::uint8_t kTierFusedFirstCodes[] = {kOpAdd, kOpSub,  kOpMul, kOpDiv,
                                                       kOpMod, kOpBAnd, kOpShl, kOpShr};
inline constexpr Zm::uint8_t kTierFusedSecondCodes[] = {kOpAdd, kOpSub,  kOpMul,  kOpDiv, kOpBXor,
                                                        kOpShr, kOpAddU, kOpBAnd, kOpBOr};
inline constexpr int kTierFusedFirstCount = sizeof kTierFusedFirstCodes;
inline constexpr int kTierFusedSecondCount = sizeof kTierFusedSecondCodes;
inline constexpr int kTierFusedPairs = kTierFusedFirstCount * kTierFusedSecondCount;

// How a whole comparison step (kTierWholeCompareFirst) ends, in its handlers' order: A0 and the
// flag its BOOL; the BOOL pushed too; the BOOL into the step's temporary alone, for the whole
// logic step behind it (A0 and the flag are that one's); A0 and the flag its BOOL, which goes
// into its argument's slot of the call ahead instead of onto the stack (HandTierValueArguments).
enum TierWholeCompareEnd
{
    kTierWholeCompareOn,
    kTierWholeComparePush,
    kTierWholeCompareTemp,
    kTierWholeCompareHand,
    kTierWholeCompareEnds
};

enum TierHandler : Zm::uint16_t
{
    kTierHandOver,
    kTierLabel,
    kTierEnd,
    kTierRet,
    kTierCall,
    kTierJump,
    kTierTst,
    kTierMove,
    kTierMoveReturn,
    kTierOperator,
    kTierLoad,
    kTierBinary,
    kTierForCheck,
    kTierForStepInteger,
    // The common shapes of the ones above, their operands' kinds known:
    kTierForStepUp,    // a FOR loop counting up: LE at its end, GE at its start
    kTierLoadSlot,     // kTierLoad of a variable
    kTierPushRegister, // MOV of a register onto the stack
    kTierReturnSlot,   // kTierMoveReturn of a variable into a register
    kTierBinaryPop,    // kTierBinary of the stack's top and a register
    kTierCopySlot,     // kTierLoadSlot into a variable of the same type, no push, no test
    kTierLoadSlotCall, // kTierLoadSlot pushing an argument of the call it leads to
    kTierBinaryPopAdd, // kTierBinaryPop of ADD, SUB or MUL
    kTierEdge,         // a loop's edge, taking a pass of the run's budget
    kTierExec,         // a built-in function on the value stack's arguments
    kTierCase,         // kTierForCheck at the head of a CASE's tests, through its jump table
    kTierDrop,         // MOV of the stack's top to NIL
    kTierCopyReturn,   // kTierCopySlot into the variable its function then returns
    kTierStoreReturn,  // MOV of A0 into the variable its function then returns
    kTierForStepUpOne, // kTierForStepUp of a DINT counter by 1
    // kTierLoad pushing a real argument of the call it leads to, which takes it as it is: of a
    // variable, and of a literal (TierRealArgument).
    kTierLoadRealCall,
    kTierLoadLiteralCall,
    // kTierCall into a frame that needs no marks: every argument handed over as its slot takes
    // it (argumentsAsHanded), or every one on the value stack into DINT arguments
    // (plainArguments); each also
    // in the form for a function whose first operations write A0 before anything can read it
    // (LayTierCalls), which leaves A0 alone (quiet).
    kTierCallHanded,
    kTierCallHandedQuiet,
    kTierCallStacked,
    kTierCallStackedQuiet,
    // kTierForStepUpOne of a loop whose body leaves R0, which holds the bound, as it is
    // (LayTierLoops); quiet: with A0 left to the body on the way into it.
    kTierForStepUpOneKept,
    kTierForStepUpOneKeptQuiet,
    // A function's references (VAR_REF), whose slot holds the place in the slots (from their
    // start) of the variable it refers to, -1 before it refers to one: MOVA of a variable into a
    // register, the reference the execution form makes to it; MOVA of a reference into a
    // register, the reference it holds passed on; MOVA of a register into a reference, the
    // variable found; a MOV through a reference into a register, and of a register through one.
    kTierAddress,
    kTierAddressOn,
    kTierBind,
    kTierRefLoad,
    kTierRefStore,
    // The common pairs of them (FuseTierReferences): MOV $POP #A0 with the MOVA of A0 into a
    // reference behind it, as a function's body takes a reference argument; a MOVA of a
    // variable, a MOVA of a reference, and a MOV through a reference, into A0 with its push
    // behind it.
    kTierBindPop,
    kTierAddressPush,
    kTierAddressOnPush,
    kTierRefLoadPush,
    // A call whose arguments are all references, each of a variable or passed on, pushed just
    // before it and bound by its body's first operations (FuseTierReferenceCalls): each push
    // writes the place of its variable into the callee's reference slot, and the call goes in
    // behind the bindings; quiet as the calls above.
    kTierAddressHand,
    kTierAddressOnHand,
    kTierCallReferences,
    kTierCallReferencesQuiet,
    // The shapes of the general ones on LREAL variables (ShapeTierOperations), whose slots hold the
    // double as it is: kTierLoad of one (pushed, stored or with a jump), and into another (no
    // push, kTierCopySlot's); kTierMove of one into a register, of a register into one;
    // kTierMoveReturn of one; kTierCopyReal with the return behind it (kTierCopyReturn's); the
    // stack's top stored into one (a function's value argument); ADD, SUB or MUL of the stack's
    // top and a register where a real takes part (the general operation otherwise).
    kTierLoadReal,
    kTierCopyReal,
    kTierMoveReal,
    kTierStoreReal,
    kTierReturnReal,
    kTierCopyReturnReal,
    kTierPopReal,
    kTierOperationReal,
    // A push of A0 holding an LREAL into the call's LREAL argument, as its slot takes it.
    kTierPushRealCall,
    // kTierMove of a variable of an integer type into a register, and of a register into one.
    kTierMoveSlot,
    kTierStoreSlot,
    // kTierLoad of a literal stored into a variable, no push, no test: the slot's value worked
    // out at layout (x.integer), as the variable's type takes the literal.
    kTierStoreLiteral,
    // kTierLoadSlot pushing a CASE's selector with the CASE's head behind it (kTierCase): the
    // variable's whole number looked up in the head's table as it is, not read back from the
    // stack it is pushed onto.
    kTierCaseSlot,
    // kTierDrop of a CASE's selector with the step of the FOR loop around it behind it
    // (kTierForStepUpOne), which it goes into without a dispatch of its own.
    kTierDropStep,
    // NOT, BNOT or NG of a register, as the word executor computes it (which reports a NOT of
    // anything but a BOOL and a BNOT of anything but a whole number).
    kTierUnary,
    // kTierCopyReal of a REAL variable into a REAL, the value read as the float it holds.
    kTierCopyFloat,
    // kTierCopyFloat with A0 left as it was, where a step behind it writes A0 before anything
    // reads it or the run can be handed over (QuietTierRealCopies).
    kTierCopyFloatQuiet,
    // kTierBinary of a DINT variable and a literal of a signed type within DINT, of ADD to MOD,
    // into A0 alone (the literal divisor neither 0 nor -1).
    kTierWholeSlotFirst,
    kTierWholeSlotLast = kTierWholeSlotFirst + 5 - 1,
    // kTierBinaryPop of a comparison (NE to LE) with its conditional jump.
    kTierComparePopFirst,
    kTierComparePopLast = kTierComparePopFirst + 6 - 1,
    // kTierBinary of a register and a real literal or an LREAL slot, of TierRealCode ADD to LE:
    // arithmetic into A0 (and stored into an LREAL), a comparison with its conditional jump.
    kTierRealA0First,
    kTierRealA0Last = kTierRealA0First + 10 * 2 - 1,
    // A read through an LREAL reference with such an operation of A0 behind it, as one
    // (FuseTierRealReferences), in the same order.
    kTierRefRealFirst,
    kTierRefRealLast = kTierRefRealFirst + 10 * 2 - 1,
    // The same of an LREAL variable, its slot read as the double it holds: `x * 3.0` of a
    // variable x needs neither the value stack nor a read of its operands' kinds.
    kTierSlotRealFirst,
    kTierSlotRealLast = kTierSlotRealFirst + 10 * 2 - 1,
    // An operator of kTierWholeCodes of a whole number and a literal into A0, as the integer
    // steps compute it (FuseTierWholeA0): of a variable read through a reference, the read and
    // the operator as one operation; and of A0 where the operation before it left a whole
    // number of a known type there.
    kTierWholeFirst,
    kTierWholeLast = kTierWholeFirst + 9 * 2 - 1,
    // Such an operator of A0 with the store of its value through a reference behind it, as one
    // operation (FuseTierWholeStores).
    kTierWholeStoreFirst,
    kTierWholeStoreLast = kTierWholeStoreFirst + 9 - 1,
    // An integer step: an operator of IsWholeCode of a slot or a literal each, with each of the
    // ends above.
    kTierIntegerFirst,
    kTierIntegerLast = kTierIntegerFirst + kWholeCodes * 4 * kTierIntegerEnds - 1,
    // A step of a real expression: an operator of TierRealCode on doubles, with each of the
    // ends of TierRealEnd.
    kTierRealFirst,
    kTierRealLast = kTierRealFirst + kTierRealCodes * kTierRealEnds - 1,
    // Two integer steps as one (FuseTierPairs): a first of kTierFusedFirstCodes on a slot and a
    // literal into its temporary, then the step behind it, of kTierFusedSecondCodes on a slot
    // and a slot or literal, into its temporary or stored.
    kTierFusedFirst,
    kTierFusedLast = kTierFusedFirst + kTierFusedPairs * 2 * 2 - 1,
    // Two integer steps as one where every operand is a UDINT (FuseTierPairs): each of a form
    // of kTierUnsignedCodes (a slot and a slot, or a slot and a literal; a shift's count a
    // literal of 0 to 31), the second into its temporary or stored into a UDINT, its x the
    // first's value or a slot; stored, with A0 written or left to the pair behind it.
    kTierUnsignedFirst,
    kTierUnsignedLast = kTierUnsignedFirst + 8 * 8 * 2 * kTierUnsignedEnds - 1,
    // Two steps of a real expression as one (FuseTierRealPairs): a first of ADD to DIV into its
    // temporary, then the step behind it, of ADD to DIV, taking the first's value as it is
    // computed (TierRealChain), into its temporary or stored.
    kTierRealPairFirst,
    kTierRealPairLast = kTierRealPairFirst + 4 * kTierRealChains * 2 - 1,
    // A fused pair stored, its second step's x the value that the fused pair before it (the only
    // way into it) left in its temporary, taken as that pair computed it (FuseTierCarried): one
    // for each of the fused pairs' store handlers, in their order.
    kTierCarriedFirst,
    kTierCarriedLast = kTierCarriedFirst + kTierFusedPairs * 2 - 1,
    // The fused pairs whose second step's x (each of the fused pairs' handlers, in their order)
    // or y (a slot: a handler for each first, second and end) is the first's temporary, taken as
    // the first computed it; and the carried form of the latter stored (one for each first and
    // second).
    kTierChainedXFirst,
    kTierChainedXLast = kTierChainedXFirst + kTierFusedPairs * 2 * 2 - 1,
    kTierChainedYFirst,
    kTierChainedYLast = kTierChainedYFirst + kTierFusedPairs * 2 - 1,
    kTierCarriedYFirst,
    kTierCarriedYLast = kTierCarriedYFirst + kTierFusedPairs - 1,
    // Whole-number steps inside a real expression (zm_st_intrpr_tier_mixed.h): ADD to MOD of
    // two signed whole operands, each a slot holding its whole number, into its temporary.
    kTierRealWholeFirst,
    kTierRealWholeLast = kTierRealWholeFirst + 5 - 1,
    // BOOL logic as the compiler writes it, each step with its TST (FuseTierBools): a variable
    // tested against a literal with the value left in A0 (`MOV @b #A0 MOV #A0 $PUSH MOV #A0 $PUSH
    // MOV 1 #A0 EQ $POP #A0 TST #A0 MOV $POP #A0`), on, with its conditional jump, or as the
    // load of the value that ends it (push, store, tail); NOT of A0; AND, OR and XOR of the
    // stack's top and A0, on, stored or with the conditional jump; a comparison of the stack's
    // top, a whole variable or a register with a literal (on, or its value pushed), a NOT of it
    // behind taken as the opposite comparison where that gives the same (EQ and NE, or a
    // whole variable, which is never NaN).
    kTierBoolTest,
    kTierBoolTestBranch,
    kTierBoolTestLoad,
    kTierNotTest,
    // A BOOL variable's test with NOT and its TST behind: A0 its negation, which may be pushed.
    kTierBoolNotTest,
    kTierLogicFirst,
    kTierLogicLast = kTierLogicFirst + 3 * 3 - 1,
    kTierCompareTestFirst,
    kTierCompareTestLast = kTierCompareTestFirst + 6 * 3 - 1,
    // AND, OR or XOR of a BOOL variable (or its negation) and a whole variable's comparison with
    // a literal or another BOOL variable (or its negation), stored or with its conditional jump:
    // the first operand is read where it stands rather than pushed and popped.
    kTierVarLogicFirst,
    kTierVarLogicLast = kTierVarLogicFirst + 3 * 7 * 2 - 1,
    // Real steps typed by their operands' kinds and their store's type (TypeTierReals,
    // zm_st_intrpr_tier_reals_typed.h): ADD to DIV of each end, NE to LE with the jump.
    kTierRealTypedFirst,
    kTierRealTypedLast = kTierRealTypedFirst + 4 * 9 * 3 + 6 * 9 - 1,
    // Whole numbers compared (zm_st_intrpr_tier_ints.cpp): an integer step of ADD to MOD on 32
    // signed bits, of a slot and a slot or literal, its value compared with a literal, as one;
    // and such a comparison taken by AND with a BOOL read from a slot (a BOOL variable, or a
    // whole comparison's BOOL left in a temporary), stored or with the conditional jump (the
    // compiler writes OR as jumps).
    kTierWholeCompareFirst,
    kTierWholeCompareLast = kTierWholeCompareFirst + 5 * 2 * kTierWholeCompareEnds - 1,
    kTierWholeLogicFirst,
    kTierWholeLogicLast = kTierWholeLogicFirst + 5 * 2 * 2 - 1,
    // A real expression of a left-leaning chain of ADD to DIV steps stored into an LREAL or a
    // REAL, as one operation (FuseTierRealChains, zm_st_intrpr_tier_reals_chain.h): its first
    // operand read by its kind (TierRealKind), or a whole step of two whole operands (ADD to
    // MOD), then its links walked inside the handler.
    kTierRealChainFirst,
    kTierRealChainLast = kTierRealChainFirst + 3 + 5 - 1,
    // The general operations left, typed by their operands' kinds (TypeTierGeneral,
    // zm_st_intrpr_tier_run_general.h): a literal moved into a register, loaded into A0, loaded
    // and pushed; the stack's top moved into a register, loaded into A0 and a variable; a
    // register compared (NE to LE) with a variable of an integer type, with the conditional jump.
    kTierLiteralMove,
    kTierLiteralLoad,
    kTierLiteralPush,
    kTierPopMove,
    kTierPopStore,
    kTierCompareSlotFirst,
    kTierCompareSlotLast = kTierCompareSlotFirst + 6 - 1,
    // An integer step of kTierFusedFirstCodes on a slot and a literal into its temporary with the
    // comparison of its value with a literal behind it and the comparison's conditional jump
    // (`IF (crc AND 1) <> 0 THEN`), as one (FuseTierWholeCompares): the comparison taken as the
    // range of whole numbers it holds for, as kTierWholeCompareFirst takes it.
    kTierTestedFirst,
    kTierTestedLast = kTierTestedFirst + kTierFusedFirstCount - 1,
    // A tested step of BAND whose two ways store into one variable, one a fused pair whose second
    // takes the first's value, the other that first step alone, taken as a choice
    // (FuseTierChoices): one for each of the fused pairs' forms, in their order. The pair's way
    // in secondOp, the single step's in restartOp, where both go on in rotateNextOp; pushReturn
    // where the pair is the way the jump takes; each way's IL instructions in stepCount (the
    // jump's) and startCount.
    kTierChoiceFirst,
    kTierChoiceLast = kTierChoiceFirst + kTierFusedPairs * 2 - 1,
    // A fused pair whose first step is ADD, SUB or MUL of two slots and whose second's x is the
    // first's value (`k * k + n`), in the fused pairs' order (TierSlotsPairHandler).
    kTierSlotsPairFirst,
    kTierSlotsPairLast = kTierSlotsPairFirst + 3 * kTierFusedSecondCount * 2 * 2 - 1,
    // kTierStoreSlot of A0 where the call before it left A0 the whole number in y.slot, the
    // callee's slot its every return reads A0 from (FuseTierReturnedStores).
    kTierStoreReturned,
    // kTierRefLoadPush, a kTierRefLoad into A0 and a comparison of the two (NE to LE) with its
    // conditional jump, as one (FuseTierReferenceCompares): `IF a > b` of two references.
    kTierRefCompareFirst,
    kTierRefCompareLast = kTierRefCompareFirst + 6 - 1,
    // A call of its arguments handed (kTierCallHanded, kTierCallReferences and their quiet forms)
    // into a copy of its leaf function's body laid for it alone (InlineTierLeafCalls): no frame
    // record, the copy's operations behind targetOp; and the returns of such a copy, back to the
    // call's way on (the copy's returnOp, frameAt, after and pushReturn are the call's).
    kTierInlineCall,
    kTierInlineCallQuiet,
    kTierInlineCallReferences,
    kTierInlineCallReferencesQuiet,
    kTierInlineRet,
    kTierInlineReturnSlot,
    kTierInlineCopyReturn,
    kTierInlineStoreReturn,
    kTierInlineReturnReal,
    kTierInlineCopyReturnReal,
    // An integer step stored and a fused pair of the second's x the first's value stored, with
    // A0 left as it was where the operations behind write it before anything reads it
    // (QuietTierStores): one for each of their store handlers, in their order.
    kTierIntegerQuietFirst,
    kTierIntegerQuietLast = kTierIntegerQuietFirst + kWholeCodes * 4 - 1,
    kTierChainedXQuietFirst,
    kTierChainedXQuietLast = kTierChainedXQuietFirst + kTierFusedPairs * 2 - 1,
    // The head of a CASE of at most kTierCaseSumsMost table entries whose every way adds a
    // literal to one DINT variable (FuseTierCaseSums): the entry's literal added, the effects of
    // the tests, the store and the selector's drop, without a jump on the selector.
    kTierCaseSum,
    // Two variables swapped through references by a third (FuseTierReferenceSwaps).
    kTierRefSwap,
    kTierBoolTestHand, // kTierBoolTestLoad pushing an argument of the call it leads to
    // The head of a loop made into machine code at load (BuildTierNative): its label only, the
    // operation keeping its own entry for the run to go on with.
    kTierNative,
    kTierHandlerCount
};

// The operations a kTierRefSwap stands for, the first of them its own place.
inline constexpr int kTierSwapLength = 6;

// The second operands of a kTierVarLogicFirst step: the comparisons NE to LE, then a BOOL variable.
inline constexpr int kTierVarLogicSeconds = 6 + 1;

// The ends of a logic step (kTierLogicFirst), in its handlers' order.
enum TierLogicEnd
{
    kTierLogicOn,
    kTierLogicStore,
    kTierLogicBranch,
    kTierLogicEnds
};

// The operands of a comparison step (kTierCompareTestFirst) besides its literal.
enum TierCompareOperand
{
    kTierComparePop,
    kTierCompareSlot,
    kTierCompareRegister,
    kTierCompareOperands
};

// The logic steps' operators in their handlers' order (kOpOr to kOpAnd), as F(name, operator on
// two bools).
#define ZM_ST_TIER_LOGIC_ALL(F) F(or, ||) F(xor, !=) F(and, &&)

// code is OR, XOR or AND; the handlers are by operator, then end.
inline constexpr int TierLogicHandler(Zm::uint8_t code, TierLogicEnd end)
{
    return kTierLogicFirst + (code - kOpOr) * kTierLogicEnds + end;
}
static_assert(TierLogicHandler(kOpAnd, kTierLogicBranch) == kTierLogicLast,
              "a handler for each logic operator and end");

// code is NE to LE; the handlers are by operator, then operand.
inline constexpr int TierCompareTestHandler(Zm::uint8_t code, TierCompareOperand x)
{
    return kTierCompareTestFirst + (code - kOpNe) * kTierCompareOperands + x;
}
static_assert(TierCompareTestHandler(kOpLe, kTierCompareRegister) == kTierCompareTestLast,
              "a handler for each comparison and operand");

// code is OR, XOR or AND; second NE - kOpNe to LE - kOpNe, or 6 for a BOOL variable; the handlers
// are by operator, then second operand, then end (stored, jump).
inline constexpr int TierVarLogicHandler(Zm::uint8_t code, int second, bool branch)
{
    return kTierVarLogicFirst + ((code - kOpOr) * kTierVarLogicSeconds + second) * 2 +
           (branch ? 1 : 0);
}
static_assert(TierVarLogicHandler(kOpAnd, kTierVarLogicSeconds - 1, true) == kTierVarLogicLast,
              "a handler for each operator, second operand and end");
// clang-format off
#define ZM_ST_TIER_VAR_LOGIC_LABEL_OF(name, second)                                                \
    &&varLogic_##name##_##second##_store, &&varLogic_##name##_##second##_branch,
#define ZM_ST_TIER_VAR_LOGIC_LABELS(name, op)                                                      \
    ZM_ST_TIER_VAR_LOGIC_LABEL_OF(name, ne) ZM_ST_TIER_VAR_LOGIC_LABEL_OF(name, eq)                \
    ZM_ST_TIER_VAR_LOGIC_LABEL_OF(name, gt) ZM_ST_TIER_VAR_LOGIC_LABEL_OF(name, ge)                \
    ZM_ST_TIER_VAR_LOGIC_LABEL_OF(name, lt) ZM_ST_TIER_VAR_LOGIC_LABEL_OF(name, le)                \
    ZM_ST_TIER_VAR_LOGIC_LABEL_OF(name, bool)
// clang-format on

// code is ADD to MOD; the handlers are by operator, then y a slot or a literal, then end.
inline constexpr int TierWholeCompareHandler(Zm::uint8_t code, bool ySlot, TierWholeCompareEnd end)
{
    return kTierWholeCompareFirst +
           ((code - kOpAdd) * 2 + (ySlot ? 0 : 1)) * kTierWholeCompareEnds + end;
}
static_assert(TierWholeCompareHandler(kOpMod, false, kTierWholeCompareHand) ==
                  kTierWholeCompareLast,
              "a handler for each whole comparison's operator, operand and end");

// code is ADD to MOD; the handlers are by operator, then y a slot or a literal, then end (stored,
// jump).
inline constexpr int TierWholeLogicHandler(Zm::uint8_t code, bool ySlot, bool branch)
{
    return kTierWholeLogicFirst + ((code - kOpAdd) * 2 + (ySlot ? 0 : 1)) * 2 + (branch ? 1 : 0);
}
static_assert(TierWholeLogicHandler(kOpMod, false, true) == kTierWholeLogicLast,
              "a handler for each whole logic step's operator, operand, logic and end");
// clang-format off
#define ZM_ST_TIER_WHOLE_COMPARE_LABEL_OF(name, ySlot)                                             \
    &&wholeCompare_##name##_##ySlot##_on, &&wholeCompare_##name##_##ySlot##_push,                  \
        &&wholeCompare_##name##_##ySlot##_temp, &&wholeCompare_##name##_##ySlot##_hand,
#define ZM_ST_TIER_WHOLE_COMPARE_LABELS(name, code)                                                \
    ZM_ST_TIER_WHOLE_COMPARE_LABEL_OF(name, slot) ZM_ST_TIER_WHOLE_COMPARE_LABEL_OF(name, literal)
#define ZM_ST_TIER_WHOLE_LOGIC_LABEL_OF(name, ySlot)                                               \
    &&wholeLogic_##name##_##ySlot##_store, &&wholeLogic_##name##_##ySlot##_branch,
#define ZM_ST_TIER_WHOLE_LOGIC_LABELS(name, code)                                                  \
    ZM_ST_TIER_WHOLE_LOGIC_LABEL_OF(name, slot) ZM_ST_TIER_WHOLE_LOGIC_LABEL_OF(name, literal)
#define ZM_ST_TIER_WHOLE_COMPARE_ALL(F)                                                            \
    F(add, kOpAdd) F(sub, kOpSub) F(mul, kOpMul) F(div, kOpDiv) F(mod, kOpMod)
// clang-format on

// y is an LREAL slot, or else a literal.
inline constexpr int TierRealA0Handler(int code, bool ySlot)
{
    return kTierRealA0First + code * 2 + (ySlot ? 0 : 1);
}
static_assert(TierRealA0Handler(kTierRealLe, false) == kTierRealA0Last,
              "a handler for each operator of a register and a real");

inline constexpr int TierSlotRealHandler(int code, bool ySlot)
{
    return TierRealA0Handler(code, ySlot) - kTierRealA0First + kTierSlotRealFirst;
}
static_assert(TierSlotRealHandler(kTierRealLe, false) == kTierSlotRealLast,
              "a handler for each operator of an LREAL variable and a real");

static_assert(kTierFusedLast - kTierFusedFirst + 1 ==
                  kTierFusedFirstCount * kTierFusedSecondCount * 2 * 2,
              "a handler for each fused pair, with the second's literal or slot and end");

// first and second index kTierFusedFirstCodes and kTierFusedSecondCodes.
inline constexpr int TierFusedHandler(int first, int second, bool ySlot, bool store)
{
    return kTierFusedFirst + ((first * kTierFusedSecondCount + second) * 2 + (ySlot ? 0 : 1)) * 2 +
           (store ? 1 : 0);
}

// A fused pair's handler with the second's x or y the first's value, from the plain one.
inline constexpr int TierChainedXHandler(int fused)
{
    return kTierChainedXFirst + (fused - kTierFusedFirst);
}

inline constexpr int TierChainedYHandler(int fused)
{
    return kTierChainedYFirst + (fused - kTierFusedFirst) / 4 * 2 + (fused - kTierFusedFirst) % 2;
}
static_assert(kTierChainedXLast == TierChainedXHandler(kTierFusedLast) &&
                  kTierChainedYLast == TierChainedYHandler(kTierFusedLast - 2),
              "a chained handler for each fused pair's handler");

// A fused pair of any of the forms above ending into its temporary, or stored; its carried form
// where the second's x may be carried (-1 for none).
inline constexpr bool IsTierFused(int entry)
{
    return (entry >= kTierFusedFirst && entry <= kTierFusedLast) ||
           (entry >= kTierChainedXFirst && entry <= kTierChainedYLast);
}

inline constexpr bool IsTierFusedStore(int entry)
{
    return IsTierFused(entry) && entry % 2 == (kTierFusedFirst + 1) % 2;
}

inline constexpr int TierCarriedHandler(int fusedStore)
{
    if (fusedStore >= kTierFusedFirst && fusedStore <= kTierFusedLast)
        return kTierCarriedFirst + (fusedStore - kTierFusedFirst) / 2;
    if (fusedStore >= kTierChainedYFirst && fusedStore <= kTierChainedYLast)
        return kTierCarriedYFirst + (fusedStore - kTierChainedYFirst) / 2;
    return -1;
}
static_assert(kTierCarriedLast == TierCarriedHandler(kTierFusedLast) &&
                  kTierCarriedYLast == TierCarriedHandler(kTierChainedYLast),
              "a carried handler for each fused pair's store handler");
static_assert(kTierFusedFirst % 2 == kTierChainedXFirst % 2 &&
                  kTierFusedFirst % 2 == kTierChainedYFirst % 2,
              "the ends of all fused pairs alternate alike");

// The operators of a whole number and a literal into A0 (kTierWholeFirst), in the handlers'
// order (ZM_ST_TIER_WHOLE_ALL): none of them can fail.
inline constexpr Zm::uint8_t kTierWholeCodes[] = {kOpAdd,  kOpSub,  kOpMul,  kOpBOr, kOpBXor,
                                                  kOpBAnd, kOpAddU, kOpSubU, kOpMulU};
#define ZM_ST_TIER_WHOLE_ALL(F)                                                                    \
    F(kOpAdd) F(kOpSub) F(kOpMul) F(kOpBOr) F(kOpBXor) F(kOpBAnd) F(kOpAddU) F(kOpSubU) F(kOpMulU)
inline constexpr int kTierWholeCount = sizeof kTierWholeCodes;
static_assert(kTierWholeLast - kTierWholeFirst + 1 == kTierWholeCount * 2,
              "a handler for each operator, through a reference and of A0");
static_assert(kTierWholeStoreLast - kTierWholeStoreFirst + 1 == kTierWholeCount,
              "a handler for each operator with a store through a reference");

inline constexpr int TierWholeHandler(int code, bool throughReference)
{
    return kTierWholeFirst + code * 2 + (throughReference ? 0 : 1);
}

inline constexpr bool IsTierWhole(int entry)
{
    return entry >= kTierWholeFirst && entry <= kTierWholeLast;
}

// The forms of an all-UDINT pair's steps, in the handlers' order (ZM_ST_TIER_UNSIGNED_ALL): an
// operator, and whether its y is a literal. Slots of UDINT hold whole numbers of 0 to 2^32 - 1,
// so that on them and on such literals the bit operators need no wrap, a shift by 0 to 31 is the
// machine's own and the sum its low 32 bits.
inline constexpr Zm::uint8_t kTierUnsignedCodes[] = {kOpBAnd, kOpBAnd, kOpBXor, kOpBXor,
                                                     kOpShl,  kOpShr,  kOpAddU, kOpAddU};
inline constexpr bool kTierUnsignedLiterals[] = {false, true, false, true, true, true, false, true};
inline constexpr int kTierUnsignedCount = sizeof kTierUnsignedCodes;
static_assert(kTierUnsignedLast - kTierUnsignedFirst + 1 ==
                  kTierUnsignedCount * kTierUnsignedCount * 2 * kTierUnsignedEnds,
              "a handler for each all-UDINT pair, with the second's x and end");

// first and second index kTierUnsignedCodes; chained: the second's x is the first's value,
// taken as it is computed rather than read back from the first's temporary.
inline constexpr int TierUnsignedHandler(int first, int second, bool chained, TierUnsignedEnd end)
{
    return kTierUnsignedFirst +
           ((first * kTierUnsignedCount + second) * 2 + (chained ? 1 : 0)) * kTierUnsignedEnds +
           end;
}

inline constexpr TierUnsignedEnd TierUnsignedEndOf(int entry)
{
    return static_cast<TierUnsignedEnd>((entry - kTierUnsignedFirst) % kTierUnsignedEnds);
}

inline constexpr bool IsTierUnsigned(int entry)
{
    return entry >= kTierUnsignedFirst && entry <= kTierUnsignedLast;
}

} // namespace code

} // namespace zm_st_interpretator
