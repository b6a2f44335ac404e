#pragma once

// Running the intermediate code: variable sets, registers, the value stack and calls.

#include "zm_common/plugins/zm_st_interpreter_interface.h"
#include "zm_st_intrpr/zm_st_intrpr_buildin.h"
#include "zm_st_intrpr/zm_st_intrpr_scanner.h"
#include "zm_st_intrpr/zm_st_intrpr_values.h"
#include "zm_st_intrpr/zm_st_intrpr_vars.h"

#include <memory>
#include <vector>

// The benchmark builds the interpreter with ZM_ST_INTRPR_COUNTING to count the instructions a
// run executes; the plug-in itself counts nothing.
#ifdef ZM_ST_INTRPR_COUNTING
namespace zm_st_interpretator {
extern Zm::uint64_t executedInstructions;
}
#define ZM_ST_COUNT_INSTRUCTION() (++zm_st_interpretator::executedInstructions)
#else
#define ZM_ST_COUNT_INSTRUCTION() ((void)0)
#endif
#ifdef ZM_ST_INTRPR_COUNTING
#define ZM_ST_COUNT_INSTRUCTIONS(n) (zm_st_interpretator::executedInstructions += (n))
#else
#define ZM_ST_COUNT_INSTRUCTIONS(n) ((void)0)
#endif

namespace zm_st_interpretator {

// Takes one pass off a run's budget; true, the budget left at 0, when none was left. A test and
// a decrement where the budget is kept (the compiler keeps the tier's on the machine stack, and
// changes it there in place): the loops of the fast forms pay this a turn.
ZM_ST_INLINE bool NoPassLeft(Zm::uint32_t& left)
{
    if (ZM_ST_RARE(left == 0))
        return true;
    --left;
    return false;
}

struct ZM_StackValue
{
    double value;
    char type;
};

// The value stack: a vector's operations, all inlined into the run loop but the growth, which
// keeps its places for later runs.
class ZM_ValueStack
{
public:
    ZM_ST_INLINE bool empty() const { return size_ == 0; }
    ZM_ST_INLINE std::size_t size() const { return size_; }
    ZM_ST_INLINE ZM_StackValue& back() { return places_[size_ - 1]; }
    ZM_ST_INLINE const ZM_StackValue& back() const { return places_[size_ - 1]; }
    ZM_ST_INLINE ZM_StackValue* data() { return places_.data(); }
    ZM_ST_INLINE const ZM_StackValue* begin() const { return places_.data(); }
    ZM_ST_INLINE const ZM_StackValue* end() const { return places_.data() + size_; }
    ZM_ST_INLINE void pop_back() { --size_; }
    // The fields are written one by one: a value built whole and copied in would be stored in
    // two parts and read back as one, which the processor cannot forward from its stores, so
    // it waits for them to reach the cache.
    ZM_ST_INLINE void push(double value, char type)
    {
        if (ZM_ST_RARE(size_ == capacity_))
            Grow();
        ZM_StackValue& top = places_[size_++];
        top.value = value;
        top.type = type;
    }
    ZM_ST_INLINE void resize(std::size_t size)
    {
        if (size > size_)
            GrowTo(size);
        size_ = size;
    }
    void clear() { size_ = 0; }
    // The places made so far, and the size set after their values were written through data()
    // (at most capacity()).
    ZM_ST_INLINE std::size_t capacity() const { return capacity_; }
    ZM_ST_INLINE void SetWritten(std::size_t size) { size_ = size; }
    // Gives back the places beyond keep that a deep run made, the places in use kept.
    void Release(std::size_t keep);

private:
    void Grow();
    // Makes places up to size, the new ones zero.
    void GrowTo(std::size_t size);

    std::vector<ZM_StackValue> places_;
    std::size_t capacity_ = 0; // places_.size(), kept for the pushes
    std::size_t size_ = 0;
};

class CZM_STInterpretator_Lists : public CZM_STInterpretator_Base
{
protected:
    CZM_STInterpretator_Lists();

    // The variable a token names: in the innermost local set while a function runs, otherwise
    // in the global set; null when there is none.
    Var* GetVar(const Token& token)
    {
        CZM_Vars* set = top_ ? top_ : &globals_;
        if (token.varSetSerial != set->serial()) {
            token.var = set->find(token.text, token.hash);
            token.varSetSerial = set->serial();
        }
        return token.var;
    }
    // The set a reference names among the sets alive now, with the variable it refers to.
    Var* Resolve(double reference) const;
    double ReferenceTo(const Var* var) const;

    // Makes an empty set with a new serial the innermost one.
    CZM_Vars& PushLocalSet();
    // PushLocalSet filled as a copy of a function's set.
    ZM_ST_INLINE void PushLocalSet(const CZM_Vars& prototype)
    {
        if (depth_ == sets_.size())
            sets_.push_back(std::make_unique<CZM_Vars>(false));
        CZM_Vars& set = *sets_[depth_++];
        set.RefillFrom(prototype);
        set.setSerial(nextSerial_++);
        top_ = &set;
    }
    ZM_ST_INLINE void PopLocalSet()
    {
        sets_[--depth_]->setSerial(0);
        top_ = depth_ > 0 ? sets_[depth_ - 1].get() : nullptr;
    }
    void ClearLocalSets();
    // Ends the calls being run and gives back the sets beyond keep.
    void ReleaseLocalSets(std::size_t keep);
    void RenewGlobals();

    CZM_Vars globals_;
    // The local sets of the calls being run, innermost last, are the first depth_; the sets
    // behind them are kept for later calls, so that a call allocates nothing.
    std::vector<std::unique_ptr<CZM_Vars>> sets_;
    std::size_t depth_ = 0;
    CZM_Vars* top_ = nullptr; // the innermost, null while none
    Zm::int32_t declarationCounts_[kKindKVR - kKindV + 1] = {};
    Zm::uint64_t nextSerial_ = 1;
};

class CZM_STInterpretator_Execute : public CZM_STInterpretator_Lists,
                                    public CZM_STInterpretator_Interface
{
public:
    Zm::uint32_t StackPush(char type, double value) override { return Push(type, value); }
    Zm::uint32_t StackPop(char& type, double& value) override { return Pop(type, value); }
    Zm::uint32_t GetValueFromRegister(char reg, char& type, double& value) override
    {
        return ReadRegister(static_cast<Zm::uint8_t>(reg), type, value);
    }
    Zm::uint32_t SetValueToRegister(char reg, char type, double value) override
    {
        return WriteRegister(static_cast<Zm::uint8_t>(reg), type, value);
    }

protected:
    // The register services without the indirection, for the interpreter's own instructions.
    Zm::uint32_t ReadRegister(Zm::uint8_t code, char& type, double& value) const
    {
        if (code < kRegA0 || code > kRegR1)
            return kErrRegister;
        type = registerTypes_[code - kRegA0];
        value = registers_[code - kRegA0];
        return kOk;
    }
    Zm::uint32_t WriteRegister(Zm::uint8_t code, char type, double value)
    {
        if (code == kRegNil)
            return kOk;
        if (code < kRegA0 || code > kRegR1)
            return kErrRegister;
        registerTypes_[code - kRegA0] = type;
        registers_[code - kRegA0] = value;
        return kOk;
    }
    Zm::uint32_t Push(char type, double value)
    {
        PushValue(value, type);
        return kOk;
    }
    ZM_ST_INLINE void PushValue(double value, char type) { stack_.push(value, type); }
    Zm::uint32_t Pop(char& type, double& value)
    {
        if (stack_.empty())
            return kErrStackEmpty;
        type = stack_.back().type;
        value = stack_.back().value;
        stack_.pop_back();
        return kOk;
    }

    // Runs the main body from the cursor up to its end; 0 when it reached the end.
    Zm::uint32_t RunBody();
    // Runs the word at the cursor: kStepOn to go on with the word the cursor is on then,
    // otherwise what the run ends with.
    static constexpr Zm::uint32_t kStepOn = 0xFFFFFFFFu;
    Zm::uint32_t Step();
    Zm::uint32_t DoCommand(Zm::uint8_t code);
    Zm::uint32_t DoMOV();
    Zm::uint32_t DoMOVA();
    Zm::uint32_t DoJump(Zm::uint8_t code);
    Zm::uint32_t DoCall();
    Zm::uint32_t DoReturn();
    Zm::uint32_t DoExec();
    Zm::uint32_t DoUnary(Zm::uint8_t code);
    Zm::uint32_t FillFuncVariablesList();
    // Reads a function's declarations from the cursor up to its BODY into set, whose layout
    // becomes the position they start at. With knownOnly, only words read before are used;
    // kErrEnd when another one is needed.
    Zm::uint32_t ReadDeclarations(CZM_Vars& set, bool knownOnly);
    // Any two-operand operator.
    Zm::uint32_t DoOperator(Zm::uint8_t op);

    // Reads an operator's two operands: a source of the accepted kinds, then a register.
    // failure is the operator's code for an operand of the wrong kind.
    Zm::uint32_t ReadOperands(Zm::uint32_t failure, double& a, char& typeA, double& b, char& typeB,
                              Zm::uint8_t& destination, bool firstMustBeBool = false);
    // Reads the value of a variable, reference, register, popped or literal operand.
    Zm::uint32_t SourceValue(const Token& token, Zm::uint32_t failure, double& value, char& type);
    Zm::uint32_t ReadTick(double& value);
    void WriteTick(double value);
    // Forgets calls left over from a run that ended inside a function.
    void ResetFrames();
    // After a run that went deep: the call frames, the local sets and the value stack's places
    // beyond what common runs take are given back, the calls left over forgotten. Runs of at
    // most kKeptCalls nested calls keep theirs, so that they allocate nothing.
    static constexpr std::size_t kKeptCalls = 256;
    void ReleaseDeepCalls();

    double registers_[3] = {0.0, 0.0, 0.0};
    char registerTypes_[3] = {0, 0, 0};
    bool flag_ = false;
    ZM_ValueStack stack_;
    std::vector<Zm::uint32_t> callStack_; // return positions
    std::size_t activeCalls_ = 0;         // function bodies being run
    double tickCounter_ = 0.0;
    Zm::uint32_t tickMark_ = 0;
    // The loop passes and calls the run may still take: each backward jump taken and each call
    // of a function takes one. With none left, the word executor ends the run with
    // kErrRunBudget at the next one; the execution form and the tier, finding none left where
    // they would take one, hand that instruction to it untouched, so all three stop alike.
    Zm::uint32_t budgetLeft_ = 0;
    // Where in the text the instruction that ended the last run with a fault starts (for a
    // spent budget: where its loop starts again); -1 when no instruction failed. Set only
    // on the way out of a failed run.
    Zm::int32_t faultAt_ = -1;
};

} // namespace zm_st_interpretator
