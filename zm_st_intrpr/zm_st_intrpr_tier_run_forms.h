/*
 * Lists the handlers of the tier's run as macros that call a given macro once per handler, so one
 * list can yield label addresses in one place and handler bodies in another. A list's order is
 * part of its contract: an entry's place has to agree with the handler order named beside it, so
 * an entry added, dropped or moved shifts those behind it. Larger lists are built by passing one
 * macro's name to another, which multiplies operators by operand forms. The computations are bare
 * statements that use t, base and the label handOver of the place they are expanded in, and they
 * leave their value in result.
 */
#pragma once

// Included into zm_st_intrpr_tier_run.cpp before RunTier, where it stands:
// the families of handlers, each as an X-macro over its operators and forms, which the label
// table and the handlers below both expand.

// The real handlers in TierRealHandler's order, each as F(name, the value's computation).
#define ZM_ST_REAL_X TierRealOperand(t->x, base)
// Each use reads the operand anew through the current t, so it has to be expanded before t moves
// on. The division therefore keeps it in divisor, and the value tested against zero is the very
// one divided by.
#define ZM_ST_REAL_Y TierRealOperand(t->y, base)
// The operator arrives as a bare token and is set between the two operands, with the BOOL kept as
// a double so that comparisons end in the same result as arithmetic. With a NaN operand, != holds
// and the other five do not.
#define ZM_ST_REAL_COMPARE(op) const double result = TierBool(ZM_ST_REAL_X op ZM_ST_REAL_Y);
// A division by zero fails in the operators: the execution form computes the expression again.
#define ZM_ST_REAL_DIVIDE                                                                          \
    const double divisor = ZM_ST_REAL_Y;                                                           \
    if (divisor == 0.0) {                                                                          \
        t = t->restartOp;                                                                          \
        goto handOver;                                                                             \
    }                                                                                              \
    const double result = ZM_ST_REAL_X / divisor;
// ADD to DIV, each as G(F, name, the value's computation).
#define ZM_ST_TIER_REAL_ARITHMETIC_WITH(G, F)                                                      \
    G(F, add, const double result = ZM_ST_REAL_X + ZM_ST_REAL_Y;)                                  \
    G(F, sub, const double result = ZM_ST_REAL_X - ZM_ST_REAL_Y;)                                  \
    G(F, mul, const double result = ZM_ST_REAL_X * ZM_ST_REAL_Y;)                                  \
    G(F, div, ZM_ST_REAL_DIVIDE)
// Turns the three-argument form G(F, name, compute) back into F(name, compute). The computation
// travels as one macro argument, so it may hold commas only inside parentheses, as in
// TierRealOperand(t->y, base); braces would not protect them.
#define ZM_ST_REAL_APPLY(F, name, compute) F(name, compute)
// The plain form of the four operations, for users that need no step between the list and F: its
// first entry becomes F(add, const double result = ...;).
#define ZM_ST_TIER_REAL_ARITHMETIC(F) ZM_ST_TIER_REAL_ARITHMETIC_WITH(ZM_ST_REAL_APPLY, F)
// Counted from 0, add to div take places 0 to 3, the comparisons ne to le 4 to 9, and builtIn 10.
// The built-in reads x alone and is called through the pointer in the operation, with no test for
// null here, so the pointer has to be set before such an operation runs.
#define ZM_ST_TIER_REAL_ALL(F)                                                                     \
    ZM_ST_TIER_REAL_ARITHMETIC(F)                                                                  \
    F(ne, ZM_ST_REAL_COMPARE(!=))                                                                  \
    F(eq, ZM_ST_REAL_COMPARE(==))                                                                  \
    F(gt, ZM_ST_REAL_COMPARE(>))                                                                   \
    F(ge, ZM_ST_REAL_COMPARE(>=))                                                                  \
    F(lt, ZM_ST_REAL_COMPARE(<))                                                                   \
    F(le, ZM_ST_REAL_COMPARE(<=))                                                                  \
    F(builtIn, const double result = t->builtIn(ZM_ST_REAL_X);)

// The handlers of a register and a real in TierRealA0Handler's order, each as F(name, the
// operator, its kind: arithmetic, division, comparison).
#define ZM_ST_TIER_REAL_A0_ALL(F)                                                                  \
    F(add, +, Arithmetic)                                                                          \
    F(sub, -, Arithmetic)                                                                          \
    F(mul, *, Arithmetic)                                                                          \
    F(div, /, Division)                                                                            \
    F(ne, !=, Comparison)                                                                          \
    F(eq, ==, Comparison)                                                                          \
    F(gt, >, Comparison)                                                                           \
    F(ge, >=, Comparison)                                                                          \
    F(lt, <, Comparison)                                                                           \
    F(le, <=, Comparison)

// The comparisons of the stack's top and a register, NE to LE, each as F(name, the operator).
#define ZM_ST_TIER_COMPARE_POP_ALL(F) F(ne, !=) F(eq, ==) F(gt, >) F(ge, >=) F(lt, <) F(le, <=)
// Gives one element of a table of label addresses, with its comma, by the && extension of GCC and
// Clang. Such an address can be taken only inside the function that holds the label. The operator
// is not used; it is accepted so that the macro fits lists that call F(name, op).
#define ZM_ST_TIER_REF_COMPARE_LABEL(name, op) &&refCompare_##name,
// A comparison's BOOL into A0 and the flag, with its conditional jump: the end of the compare
// handlers, in the run's function.
#define ZM_ST_TIER_COMPARED(holds)                                                                 \
    registers_[0] = TierBool(holds);                                                               \
    registerTypes_[0] = static_cast<char>(kTypBool);                                               \
    ZM_ST_COUNT_INSTRUCTIONS(t->count);                                                            \
    flag_ = holds;                                                                                 \
    ZM_ST_BRANCH(holds == (t->branch == kBranchIfTrue));

// The integer handlers in TierIntegerHandler's order, each as F(code, xSlot, ySlot).
#define ZM_ST_TIER_INTEGER_CODE(F, code)                                                           \
    F(code, true, true) F(code, true, false) F(code, false, true) F(code, false, false)
// Each code takes four places in a row, so an entry's place is 4 * code's place + 2 if x is no
// slot + 1 if y is no slot. For kOpSub (place 1) with x no slot and y a slot that is 4 + 2 + 0 =
// 6. The 26 codes give 104 entries, and a new code moves those behind it by four.
#define ZM_ST_TIER_INTEGER_ALL(F)                                                                  \
    ZM_ST_TIER_INTEGER_CODE(F, kOpAdd)                                                             \
    ZM_ST_TIER_INTEGER_CODE(F, kOpSub)                                                             \
    ZM_ST_TIER_INTEGER_CODE(F, kOpMul)                                                             \
    ZM_ST_TIER_INTEGER_CODE(F, kOpDiv)                                                             \
    ZM_ST_TIER_INTEGER_CODE(F, kOpMod)                                                             \
    ZM_ST_TIER_INTEGER_CODE(F, kOpNe)                                                              \
    ZM_ST_TIER_INTEGER_CODE(F, kOpEq)                                                              \
    ZM_ST_TIER_INTEGER_CODE(F, kOpGt)                                                              \
    ZM_ST_TIER_INTEGER_CODE(F, kOpGe)                                                              \
    ZM_ST_TIER_INTEGER_CODE(F, kOpLt)                                                              \
    ZM_ST_TIER_INTEGER_CODE(F, kOpLe)                                                              \
    ZM_ST_TIER_INTEGER_CODE(F, kOpOr)                                                              \
    ZM_ST_TIER_INTEGER_CODE(F, kOpXor)                                                             \
    ZM_ST_TIER_INTEGER_CODE(F, kOpAnd)                                                             \
    ZM_ST_TIER_INTEGER_CODE(F, kOpBOr)                                                             \
    ZM_ST_TIER_INTEGER_CODE(F, kOpBXor)                                                            \
    ZM_ST_TIER_INTEGER_CODE(F, kOpBAnd)                                                            \
    ZM_ST_TIER_INTEGER_CODE(F, kOpShl)                                                             \
    ZM_ST_TIER_INTEGER_CODE(F, kOpShr)                                                             \
    ZM_ST_TIER_INTEGER_CODE(F, kOpRol)                                                             \
    ZM_ST_TIER_INTEGER_CODE(F, kOpRor)                                                             \
    ZM_ST_TIER_INTEGER_CODE(F, kOpAddU)                                                            \
    ZM_ST_TIER_INTEGER_CODE(F, kOpSubU)                                                            \
    ZM_ST_TIER_INTEGER_CODE(F, kOpMulU)                                                            \
    ZM_ST_TIER_INTEGER_CODE(F, kOpDivU)                                                            \
    ZM_ST_TIER_INTEGER_CODE(F, kOpModU)

// The fused pairs' handlers in TierFusedHandler's order, each as F(first, second, ySlot).
#define ZM_ST_TIER_FUSED_FIRST(P, F, first)                                                        \
    P(F, first, kOpAdd)                                                                            \
    P(F, first, kOpSub)                                                                            \
    P(F, first, kOpMul)                                                                            \
    P(F, first, kOpDiv)                                                                            \
    P(F, first, kOpBXor)                                                                           \
    P(F, first, kOpShr)                                                                            \
    P(F, first, kOpAddU)                                                                           \
    P(F, first, kOpBAnd)                                                                           \
    P(F, first, kOpBOr)
// The slot form comes first, so within a pair the offset is 0 for a slot y and 1 otherwise.
#define ZM_ST_TIER_FUSED_PAIR(F, first, second) F(first, second, true) F(first, second, false)
// Takes the same arguments as the two-form macro above, so either can be passed as P. With a
// single entry per pair, a pair's place here is half the place of its slot form in the full list.
#define ZM_ST_TIER_FUSED_SLOT_PAIR(F, first, second) F(first, second, true)
// P decides how many entries a pair yields. The eight first codes meet nine second codes each, 72
// pairs, with the pair's place being 9 * first + second. The second codes have an order of their
// own, which is neither that of the first codes nor that of the integer handlers.
#define ZM_ST_TIER_FUSED_WITH(P, F)                                                                \
    ZM_ST_TIER_FUSED_FIRST(P, F, kOpAdd)                                                           \
    ZM_ST_TIER_FUSED_FIRST(P, F, kOpSub)                                                           \
    ZM_ST_TIER_FUSED_FIRST(P, F, kOpMul)                                                           \
    ZM_ST_TIER_FUSED_FIRST(P, F, kOpDiv)                                                           \
    ZM_ST_TIER_FUSED_FIRST(P, F, kOpMod)                                                           \
    ZM_ST_TIER_FUSED_FIRST(P, F, kOpBAnd)                                                          \
    ZM_ST_TIER_FUSED_FIRST(P, F, kOpShl)                                                           \
    ZM_ST_TIER_FUSED_FIRST(P, F, kOpShr)
// The tested steps' handlers (kTierTestedFirst), one for each first code of a fused pair.
#define ZM_ST_TIER_TESTED_ALL(F)                                                                   \
    F(kOpAdd) F(kOpSub) F(kOpMul) F(kOpDiv) F(kOpMod) F(kOpBAnd) F(kOpShl) F(kOpShr)
// Holds 144 entries, the place being 18 * first + 2 * second + 1 if y is no slot. For kOpMul (2)
// followed by kOpShr (5) with y no slot that is 36 + 10 + 1 = 47.
#define ZM_ST_TIER_FUSED_ALL(F) ZM_ST_TIER_FUSED_WITH(ZM_ST_TIER_FUSED_PAIR, F)
// The pairs whose first step is of two slots (kTierSlotsFirstCodes).
#define ZM_ST_TIER_SLOTS_PAIRS_ALL(F)                                                              \
    ZM_ST_TIER_FUSED_FIRST(ZM_ST_TIER_FUSED_PAIR, F, kOpAdd)                                       \
    ZM_ST_TIER_FUSED_FIRST(ZM_ST_TIER_FUSED_PAIR, F, kOpSub)                                       \
    ZM_ST_TIER_FUSED_FIRST(ZM_ST_TIER_FUSED_PAIR, F, kOpMul)
// Only the pairs whose second's y is a slot.
#define ZM_ST_TIER_FUSED_SLOTS(F) ZM_ST_TIER_FUSED_WITH(ZM_ST_TIER_FUSED_SLOT_PAIR, F)

// The all-UDINT pairs' handlers in TierUnsignedHandler's order, each as F(first, its y a
// literal, second, its y a literal, chained): the forms of kTierUnsignedCodes once for the first
// step and once for the second.
#define ZM_ST_TIER_UNSIGNED_FIRSTS(F, ...)                                                         \
    F(__VA_ARGS__, kOpBAnd, false)                                                                 \
    F(__VA_ARGS__, kOpBAnd, true)                                                                  \
    F(__VA_ARGS__, kOpBXor, false)                                                                 \
    F(__VA_ARGS__, kOpBXor, true)                                                                  \
    F(__VA_ARGS__, kOpShl, true)                                                                   \
    F(__VA_ARGS__, kOpShr, true)                                                                   \
    F(__VA_ARGS__, kOpAddU, false)                                                                 \
    F(__VA_ARGS__, kOpAddU, true)
// Repeats the eight forms under a second name because the preprocessor does not expand a macro
// again inside its own expansion: nested in the list of firsts, that list's own name would stay as
// plain text. A form added to one list but not to the other would break the eight-by-eight layout.
// The leading arguments are passed through unchanged, ahead of the code and its literal flag.
#define ZM_ST_TIER_UNSIGNED_SECONDS(F, ...)                                                        \
    F(__VA_ARGS__, kOpBAnd, false)                                                                 \
    F(__VA_ARGS__, kOpBAnd, true)                                                                  \
    F(__VA_ARGS__, kOpBXor, false)                                                                 \
    F(__VA_ARGS__, kOpBXor, true)                                                                  \
    F(__VA_ARGS__, kOpShl, true)                                                                   \
    F(__VA_ARGS__, kOpShr, true)                                                                   \
    F(__VA_ARGS__, kOpAddU, false)                                                                 \
    F(__VA_ARGS__, kOpAddU, true)
// The last step of the nesting, where both forms are known: the unchained handler comes directly
// before the chained one.
#define ZM_ST_TIER_UNSIGNED_PAIR(F, first, firstLiteral, second, secondLiteral)                    \
    F(first, firstLiteral, second, secondLiteral, false)                                           \
    F(first, firstLiteral, second, secondLiteral, true)
// Receives F and one first form from the list of firsts and hands them on as the leading arguments
// of the list of seconds, which makes 16 entries for each first form.
#define ZM_ST_TIER_UNSIGNED_FIRST(F, first, firstLiteral)                                          \
    ZM_ST_TIER_UNSIGNED_SECONDS(ZM_ST_TIER_UNSIGNED_PAIR, F, first, firstLiteral)
// F travels as a leading argument, while the list's own macro parameter is the step that opens the
// seconds. The 128 entries lie at 16 * first form + 2 * second form + 1 if chained. A first kOpShl
// (form 4), a second kOpAddU without a literal (form 6), chained, lies at 64 + 12 + 1 = 77.
#define ZM_ST_TIER_UNSIGNED_ALL(F) ZM_ST_TIER_UNSIGNED_FIRSTS(ZM_ST_TIER_UNSIGNED_FIRST, F)

// The real pairs' handlers in TierRealPairHandler's order, each as F(first, its computation,
// chain, the second's computation of the first's value and the other operand).
#define ZM_ST_REAL_DIVIDE_BY(divisor)                                                              \
    if ((divisor) == 0.0) {                                                                        \
        t = t->restartOp;                                                                          \
        goto handOver;                                                                             \
    }
// X and Y name the side on which the first step's value stands: with firstValue 6 and other 2,
// subX gives 4, subY -4 and divX 3. Addition and multiplication need one form only. These
// statements assign result and do not declare it, so the handler has to declare it and set
// firstValue and other beforehand. A zero divisor leaves before the assignment, with result not
// written.
#define ZM_ST_TIER_REAL_CHAINS(F, first, compute)                                                  \
    F(first, compute, add, result = firstValue + other;)                                           \
    F(first, compute, mul, result = firstValue * other;)                                           \
    F(first, compute, subX, result = firstValue - other;)                                          \
    F(first, compute, subY, result = other - firstValue;)                                          \
    F(first, compute, divX, ZM_ST_REAL_DIVIDE_BY(other) result = firstValue / other;)              \
    F(first, compute, divY, ZM_ST_REAL_DIVIDE_BY(firstValue) result = other / firstValue;)
// Gives the chains the shape G(F, name, compute) that the arithmetic list calls. The first step's
// computation declares a const result, and for div a divisor too, so a handler has to keep it in a
// scope apart from the result that the chain assigns.
#define ZM_ST_TIER_REAL_PAIR_FIRST(F, first, compute) ZM_ST_TIER_REAL_CHAINS(F, first, compute)
// Four first operations with six chains each make 24 entries, at 6 * first + chain: mul (2)
// followed by subY (3) lies at 15. A div followed by divY can hand over at two points: when its
// own y is zero, and when its quotient is, as with 0 / 5.
#define ZM_ST_TIER_REAL_PAIR_ALL(F) ZM_ST_TIER_REAL_ARITHMETIC_WITH(ZM_ST_TIER_REAL_PAIR_FIRST, F)
