#pragma once

// The execution form of a loaded program: its instructions decoded once into an array, with
// operands resolved to their storage (variables, registers, literals), jump and call targets as
// instruction indices and built-ins by number. Common sequences of the compiler's code are fused
// into single operations at load, while every instruction keeps its own decoded form for jumps
// into a sequence.
//
// Whatever the decoded form does not cover, or an operation finds that would fail or leave the
// common path (an empty stack, a missing variable, a division by zero, a reference), is run by
// the word-by-word executor from that instruction's position, so results and failures stay
// exactly the executor's.

#include "zm_st_intrpr/zm_st_intrpr_execute.h"

#include <memory>
#include <utility>
#include <vector>

namespace zm_st_interpretator {

namespace code {

// Where an operand's value comes from.
enum SourceKind : Zm::uint8_t
{
    kSrcNone,
    kSrcVar,      // a variable named with @
    kSrcNumber,   // a literal
    kSrcRegister, // A0, R0 or R1
    kSrcPop,      // the top of the value stack, taken
    kSrcTemp      // an integer operation's own temporary, by reg
};

struct Source
{
    SourceKind kind = kSrcNone;
    Zm::uint8_t reg = 0; // 0 to 2 for A0 to R1
    // Of an integer step's operand: the type it has at load (a variable's declared type, a
    // literal's, the type of the step that computed a temporary).
    Zm::uint8_t type = 0;
    Zm::int32_t slot = -1;
    Var* global = nullptr; // the slot's global, for the main body
    // In a function's set: the index last found, with the layout of the set it was found in.
    mutable Zm::int32_t layout = CZM_Vars::kNoLayout;
    // Of an operation in a function: the variable's place in the function's set, fixed at load.
    Zm::uint32_t at = 0;
    mutable std::size_t index = 0;
    TypedValue number{0.0, 0};
    Zm::int64_t integer = 0; // of an integer literal
};

// Where a plain MOV puts its value.
enum DestinationKind : Zm::uint8_t
{
    kDstNone,
    kDstVar,
    kDstRegister, // 3 is NIL
    kDstPush
};

enum Handler : Zm::uint16_t
{
    kSlowAtCursor, // the word executor from wherever the cursor is
    kSlow,         // the word executor from the operation's position
    kLabel,
    kBody,
    kEnd,
    kRet,
    kCall,
    kExec,
    kJump,
    kTst,
    kMove,     // MOV of a plain source to a variable, register or the stack
    kOperator, // a two-operand operator into a register
    // Fused sequences, each with an optional tail (a store of A0, a TST of A0 with a conditional
    // jump, a jump):
    kLoad,    // MOV x #A0, then MOV #A0 $PUSH when push is set
    kLoadVar, // kLoad of each kind of x
    kLoadNumber,
    kLoadPop,
    kBinary,   // A0 := x op y, from the forms the compiler writes for an expression
    kForCheck, // MOV x #A0 MOV $POP #R0 op #R0 #A0 TST #A0 MOV #R0 $PUSH JMPF/JMPT
    kForStep,  // the check at a FOR loop's end, the increment and the check at its start
    // kBinary of ADD to LE, one handler per operator and kinds of x (variable, number,
    // register, pop) and y (variable, number, register), so that all three are known in it.
    kBinaryFirst,
    kBinaryLast = kBinaryFirst + (kOpLe - kOpAdd + 1) * 12 - 1,
    // One step of an expression whose operands are all integers, computed on whole numbers:
    // an operator of IsWholeCode of a variable, literal or temporary each, into a temporary or,
    // as the last step, into A0 with the expression's store, push or jump.
    kIntegerFirst,
    kIntegerLast = kIntegerFirst + kWholeCodes * 9 - 1,
    kForStepInteger, // kForStep of an integer variable and increment
    kMoveReturn,     // a MOV into a register followed by RET: a function's value and return
    // A loop's edge: every jump back to an earlier place leads through one, which takes a pass
    // of the run's budget and goes on at next. Not an instruction of the text.
    kEdge,
    // The handlers again, from here on in the form for an operation of a function whose
    // variables are all laid out in its set: they are reached by index once the set in use is
    // found to be the function's, otherwise the operation runs as its plain handler.
    kFramedFirst
};

// The operation's place in the run loop's table of handlers.
inline constexpr int kFramed = kFramedFirst;

inline constexpr int BinaryHandler(Zm::uint8_t code, SourceKind x, SourceKind y)
{
    return kBinaryFirst + ((code - kOpAdd) * 4 + (x - kSrcVar)) * 3 + (y - kSrcVar);
}

// The integer steps' operand kinds in their handlers' order: variable, literal, temporary.
inline constexpr int IntegerKindIndex(SourceKind kind)
{
    return kind == kSrcVar ? 0 : kind == kSrcNumber ? 1 : 2;
}

inline constexpr int IntegerHandler(Zm::uint8_t code, SourceKind x, SourceKind y)
{
    return kIntegerFirst + (WholeCodeIndex(code) * 3 + IntegerKindIndex(x)) * 3 +
           IntegerKindIndex(y);
}

// Temporaries an integer expression may use at once.
inline constexpr int kIntegerTemps = 8;

enum Branch : Zm::uint8_t
{
    kNoBranch,
    kBranchIfFalse,
    kBranchIfTrue,
    kBranchAlways
};

struct Op
{
    // The fields are ordered to leave no gaps: the run loop finds an operation by its index.
    Handler handler = kSlow;
    // handler, or handler + kFramed for an operation whose variables are all in its function's
    // set at the places their sources' at give; set last at load.
    Zm::uint16_t entry = kSlow;
    Zm::uint8_t code = 0;  // the instruction's code; the operator of a fused sequence
    Zm::uint8_t count = 1; // instructions it stands for
    Branch branch = kNoBranch;
    DestinationKind destination = kDstNone;
    Zm::uint8_t reg = 0; // destination register
    bool push = false;
    bool last = false;      // of an integer step: the one that gives the expression's value
    bool test = false;      // of the last integer step: its value is tested before the store
    Zm::int32_t store = -1; // slot that A0 is stored to, or a MOV's destination
    Source to;              // that variable
    Zm::int32_t pos = 0;    // where the first instruction starts in the text
    Zm::int32_t after = 0;  // where the text goes on behind the last one
    Zm::int32_t next = 0;   // the operation that follows
    Zm::int32_t target = 0; // of a jump; of a call, its function
    Zm::int32_t second = 0; // of a FOR step, its increment
    Zm::int32_t third = 0;  // of a FOR step, the check at the loop's start
    Zm::int32_t frameLayout = CZM_Vars::kNoLayout; // the layout of that set
    Zm::uint32_t frameSize = 0;                    // the variables the set must have
    Source x;
    Source y;
};

// MOV of a variable or literal (or with pop, the stack's top) into A0.
inline bool IsLoadA0(const Op& op, bool pop = false)
{
    return op.handler == kMove && op.destination == kDstRegister && op.reg == 0 &&
           (op.x.kind == kSrcVar || op.x.kind == kSrcNumber || (pop && op.x.kind == kSrcPop));
}

inline bool IsMoveRegister(const Op& op, Zm::uint8_t reg, DestinationKind destination)
{
    return op.handler == kMove && op.x.kind == kSrcRegister && op.x.reg == reg &&
           op.destination == destination;
}

inline bool IsConditional(const Op& op)
{
    return op.handler == kJump && (op.branch == kBranchIfFalse || op.branch == kBranchIfTrue);
}

// How an expression read back from the operations of its instructions ends: its value pushed
// for what follows, tested for a conditional jump, or stored (tested first or not, a jump
// behind it or not); next is the operation behind it.
struct ExpressionEnd
{
    Zm::int32_t next = 0;
    bool push = false;
    Zm::int32_t store = -1;
    Source to;
    bool test = false; // sets the flag from the value, as TST does
    Branch branch = kNoBranch;
    Zm::int32_t target = 0;
};

// Reads the end of an expression at plain[at], its last instruction read a push when pushed,
// with stacked values of its own on the stack; false when it has no end of these. count gains
// the end's instructions.
bool ReadExpressionEnd(const std::vector<Op>& plain, Zm::int32_t at, bool pushed,
                       std::size_t stacked, ExpressionEnd& end, Zm::int32_t& count);

// The records of the set in use when it is the one an operation's variables were laid out in,
// null when they are looked up one by one.
using Frame = const std::unique_ptr<Var>*;

// A variable an operand names: its word, and the global of that name found at load.
struct VarSlot
{
    const Token* token = nullptr;
    Var* global = nullptr;
};

struct Function
{
    Zm::int32_t labelStart = 0;
    std::unique_ptr<CZM_Vars> prototype; // the set a call starts with
    Zm::int32_t body = 0;                // first operation of the body
    // The body's leading MOV $POP #A0 MOV #A0 @v pairs that take the arguments off the value
    // stack: the index of each v in the set, in the order they are taken, and the operation
    // behind them. A call with enough values on the stack stores them straight into its set.
    std::vector<std::size_t> arguments;
    Zm::int32_t entry = 0;
};

struct Tier;
struct TierOp;
struct TierSource;
// The tier is laid out and run in files of its own; its layout is no concern of this header.
struct TierDeleter
{
    void operator()(Tier* tier) const;
};

} // namespace code

class CZM_STInterpretator_Code : public CZM_STInterpretator_Execute
{
protected:
    // Builds the execution form from what loading has read; without one, runs go word by word.
    void Decode();
    void ForgetCode();
    // Runs the main body from the cursor, as RunBody does.
    Zm::uint32_t Run();
    // Off, runs never enter the register tier (the side-by-side tests compare the two forms).
    bool tierEnabled_ = true;
    // Off, the tier makes no machine code of its loops at load (the tests compare the two).
    bool nativeEnabled_ = true;
    // The loops the load made into machine code.
    std::size_t TierNativeRegions() const;

private:
    ZM_ST_INLINE Zm::int32_t OpAt(Zm::int32_t pos) const
    {
        return pos >= 0 && pos < static_cast<Zm::int32_t>(posToOp_.size()) ? posToOp_[pos] : 0;
    }
    void DecodeFrom(Zm::int32_t pos);
    // Decodes the instruction at pos; false when the text cannot be followed behind it.
    bool DecodeInstruction(Zm::int32_t pos, code::Op& op);
    // Gives op the handler of its instruction when the operands are of the kinds it covers.
    void DecodeOperands(const Token* const* operands, code::Op& op);
    bool DecodeSource(const Token& token, code::Source& source);
    bool DecodeMove(const Token& source, const Token& destination, code::Op& op);
    bool DecodeJump(const Token& target, code::Op& op);
    bool DecodeCall(const Token& name, code::Op& op);
    // The position behind a label definition at the label's start; -1 when there is none.
    Zm::int32_t LabelTarget(const std::string& name) const;
    Zm::int32_t Slot(const Token& token);
    Zm::int32_t SlowAt(Zm::int32_t pos);
    void Link();
    // Leads each jump back to an earlier place through an edge operation of its target.
    void LayEdges();
    void Fuse();
    bool FuseAt(Zm::int32_t k, code::Op& fused) const;
    bool FuseForCheck(Zm::int32_t k, code::Op& fused) const;
    bool FuseExpression(Zm::int32_t k, code::Op& fused) const;
    bool FuseTail(Zm::int32_t k, code::Op& fused) const;
    bool FuseForStep(Zm::int32_t k, code::Op& fused) const;
    // Finds each function's argument stores and its returns with a value.
    void FuseCalls();
    // Replaces the expression starting at operation k by integer steps where every operand is
    // an integer; false when it is none of that shape.
    bool FuseInteger(Zm::int32_t k);
    // Gives each operation its entry; those of a function whose variables all are in the
    // function's set get the framed form with each variable's place.
    void LayFrames();
    void LayFrame(Zm::int32_t context, code::Op& op) const;
    // The declared type of the variable a source names where the operation at k runs; 0 when
    // it is not known at load.
    Zm::uint8_t DeclaredType(Zm::int32_t k, const code::Source& source) const;

    // The variable of a source in the set in use; null when it has none.
    ZM_ST_INLINE Var* VarOf(const code::Source& source)
    {
        if (!top_)
            return source.global;
        // A set in use always has a layout, so a source that has none yet never matches.
        if (top_->layout() == source.layout)
            return top_->at(source.index);
        return FindLocal(source, *top_);
    }
    Var* FindLocal(const code::Source& source, CZM_Vars& set);
    // The records of the set in use for op's framed form; null when that set is no copy of
    // the function's.
    ZM_ST_INLINE code::Frame FrameOf(const code::Op& op) const
    {
        if (top_ && top_->layout() == op.frameLayout && top_->size() >= op.frameSize)
            return top_->records();
        return nullptr;
    }
    // The variable of a source: at its place in frame, otherwise as VarOf finds it.
    ZM_ST_INLINE Var* VarIn(code::Frame frame, const code::Source& source)
    {
        return frame ? frame[source.at].get() : VarOf(source);
    }
    // In what follows, frame is the operation's FrameOf in its framed form, otherwise null.
    bool Fetch(code::Frame frame, const code::Source& source, TypedValue& value);
    Zm::int32_t Follow(const code::Op& op);
    bool Call(const code::Op& op, Zm::int32_t& k);
    bool Move(const code::Op& op, Zm::int32_t& k, code::Frame frame);
    bool Operator(const code::Op& op, Zm::int32_t& k, code::Frame frame);
    Zm::int32_t Jump(const code::Op& op);
    bool Return(Zm::int32_t& k);
    // Takes a pass of the run's budget; false, none taken, when none is left. An operation
    // that finds none returns before its effects (or with effects that running it again
    // repeats), so that the word executor stops at the instruction.
    ZM_ST_INLINE bool TakePass() { return !NoPassLeft(budgetLeft_); }
    bool ForCheck(const code::Op& op, Zm::int32_t& k, code::Frame frame);
    bool ForStep(const code::Op& op, Zm::int32_t& k, code::Frame frame);
    bool ForStepInteger(const code::Op& op, Zm::int32_t& k, code::Frame frame);
    // A kBinary operation; Code is its operator, or 0 for the one the operation names, X and Y
    // the kinds of its sources, kSrcNone for any.
    template <Zm::uint8_t Code, code::SourceKind X, code::SourceKind Y>
    bool Binary(const code::Op& op, Zm::int32_t& k, code::Frame frame);
    // A kLoad operation of a source of kind X, kSrcNone for any.
    template <code::SourceKind X> bool Load(const code::Op& op, Zm::int32_t& k, code::Frame frame);
    template <code::SourceKind Kind>
    bool FetchAs(code::Frame frame, const code::Source& source, TypedValue& value);
    // An integer operand; false when it is no integer now.
    template <code::SourceKind Kind>
    bool IntegerOf(code::Frame frame, const code::Source& source, Zm::int64_t& value);
    template <Zm::uint8_t Code, code::SourceKind X, code::SourceKind Y>
    bool Integer(const code::Op& op, Zm::int32_t& k, code::Frame frame);
    bool IntegerResult(const code::Op& op, Zm::int64_t value, char type, Zm::int32_t& k,
                       code::Frame frame);

    std::vector<code::Op> ops_;   // 0 is kSlowAtCursor
    std::vector<code::Op> plain_; // each operation's own instruction, unfused
    std::vector<Zm::int32_t> posToOp_;
    std::vector<code::VarSlot> slots_;
    std::vector<code::Function> functions_;
    // Where each operation was first reached from when decoded: the main body (-1) or a
    // function's index; -2 for one added behind. It only chooses which declarations the load
    // reads types from; the integer steps check the types at run time.
    std::vector<Zm::int32_t> context_;
    Zm::int64_t temps_[code::kIntegerTemps] = {};

    // ---- The register tier (zm_st_intrpr_tier_*.cpp) ----
    // Lays the tier out over the execution form; without one, runs stay in the execution form.
    void BuildTier();
    // Runs from operation k in the tier where it covers it: the run's result, or kStepOn with
    // the variables, calls and local sets handed back and k where the execution form goes on.
    Zm::uint32_t RunTier(Zm::int32_t& k);
    // Gives the variables the tier's slots changed, and the calls it is in as the execution
    // form keeps them (return positions, local sets, the temporaries of an expression).
    void TierHandOver();
    void TierWriteBack();

protected:
    // Gives back the tier's frames and slots beyond the room it starts with, after a run that
    // grew them.
    void ReleaseTierRoom();

private:
    void LayTierOp(code::Tier& tier, Zm::int32_t k, Zm::int32_t unit);
    // The handler of a FOR step, an integer step or a call in the tier, with what it needs.
    Zm::uint16_t LayTierForStep(const code::Op& op, code::TierOp& t) const;
    Zm::uint16_t LayTierInteger(const code::Op& op, code::TierOp& t) const;
    Zm::uint16_t LayTierCall(const code::Op& op, code::TierOp& t) const;
    // Real expressions (zm_st_intrpr_tier_reals.cpp): of each operation where one starts,
    // the operations it leads to (its end's next and jump target, 0 for none); and its steps
    // laid into the tier in operation k's place, false when its variables are not the tier's.
    std::vector<std::pair<Zm::int32_t, Zm::int32_t>> TierRealEnds() const;
    bool LayTierReal(code::Tier& tier, Zm::int32_t k, Zm::int32_t unit) const;
    Zm::int32_t TierConstant(code::Tier& tier, Zm::int32_t unit, const code::Source& literal) const;
    bool TierSourceOf(code::Tier& tier, Zm::int32_t unit, const code::Source& source,
                      code::TierSource& out) const;
    bool TierVariable(code::Tier& tier, Zm::int32_t unit, const code::Source& source,
                      code::TierSource& out) const;
    bool TierSlotOf(code::Tier& tier, Zm::int32_t unit, const Var* var,
                    code::TierSource& out) const;
    // A MOVA, or a MOV through a reference, laid into the tier as operation k; false where the
    // tier leaves it to the execution form.
    bool LayTierReference(code::Tier& tier, Zm::int32_t k, Zm::int32_t unit);
    std::unique_ptr<code::Tier, code::TierDeleter> tier_;
};

} // namespace zm_st_interpretator
