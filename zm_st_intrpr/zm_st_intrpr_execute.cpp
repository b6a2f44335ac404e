/*
 * Runs a tokenised program one instruction at a time. RunBody repeats Step, Step scans one token,
 * and a Do… handler then scans its own operands from the same cursor, so the order of scans in a
 * handler is the operand order in the program. A call keeps its return place in callStack_, its
 * variables in a local set and its count in activeCalls_; RET undoes all three. Local sets and the
 * value stack are kept for reuse between calls and trimmed by ReleaseDeepCalls. Variables are
 * referred to by a number made of a set's serial and an index, which Resolve turns back into a
 * variable while that set is live.
 */
#include "zm_st_intrpr/zm_st_intrpr_execute.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace zm_st_interpretator {

#ifdef ZM_ST_INTRPR_COUNTING
Zm::uint64_t executedInstructions = 0;
#endif

namespace {

// Milliseconds of the steady clock, wrapping at 32 bits: TICK counts the time that passed, which a
// wall clock stepped by NTP or by hand would make jump forward or stand still.
Zm::uint32_t SteadyMs()
{
    using namespace std::chrono;
    return static_cast<Zm::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

// ---- Variable sets ------------------------------------------------------------------------

CZM_STInterpretator_Lists::CZM_STInterpretator_Lists() : globals_(true)
{
    globals_.setSerial(nextSerial_++);
}

// Empties the globals and gives them a new serial, so a reference made before the renewal no
// longer matches and resolves to null instead of hitting whatever variable now has the same index.
void CZM_STInterpretator_Lists::RenewGlobals()
{
    globals_.Clear();
    globals_.setSerial(nextSerial_++);
    std::fill(std::begin(declarationCounts_), std::end(declarationCounts_), 0);
}

CZM_Vars& CZM_STInterpretator_Lists::PushLocalSet()
{
    // sets_ is a pool of which the first depth_ entries are live. With three sets and depth_ 2, a
    // push reuses sets_[2]; a new one is made only when all are live. Holding them by pointer
    // keeps a set's address, and so top_, valid when the vector grows.
    if (depth_ == sets_.size())
        sets_.push_back(std::make_unique<CZM_Vars>(false));
    CZM_Vars& set = *sets_[depth_++];
    set.Clear();
    // A reused set needs a fresh serial: otherwise a reference to a local of a finished call would
    // match the next call placed in the same set.
    set.setSerial(nextSerial_++);
    top_ = &set;
    return set;
}

void CZM_STInterpretator_Lists::ClearLocalSets()
{
    while (depth_ > 0)
        PopLocalSet();
}

void CZM_STInterpretator_Lists::ReleaseLocalSets(std::size_t keep)
{
    // The sets are closed before any is destroyed, because top_ may point at one of those beyond
    // keep.
    ClearLocalSets();
    if (sets_.size() <= keep)
        return;
    sets_.resize(keep);
    sets_.shrink_to_fit();
}

// Only the index is taken from var; the serial comes from the innermost set, or from the globals
// when no local set is open. The variable must therefore belong to that set, or the reference
// names another one.
double CZM_STInterpretator_Lists::ReferenceTo(const Var* var) const
{
    const CZM_Vars* set = top_ ? top_ : &globals_;
    return MakeReference(set->serial(), var->index);
}

// Returns null when the number does not split into serial and index, when the serial is 0, and
// when no live set bears the serial. Sets beyond depth_ are not searched, so locals of a finished
// call cannot be reached.
Var* CZM_STInterpretator_Lists::Resolve(double reference) const
{
    Zm::uint32_t serial = 0;
    std::size_t index = 0;
    if (!SplitReference(reference, serial, index) || serial == 0)
        return nullptr;
    // The referred set is nearly always the caller's, just behind the innermost one.
    for (std::size_t i = depth_; i > 0; --i)
        if (static_cast<Zm::uint32_t>(sets_[i - 1]->serial()) == serial)
            return sets_[i - 1]->at(index);
    if (static_cast<Zm::uint32_t>(globals_.serial()) == serial)
        return globals_.at(index);
    return nullptr;
}

// ---- Value stack --------------------------------------------------------------------------

void ZM_ValueStack::Grow()
{
    // Sizes go 0, 64, 128, 256 and so on. capacity_ mirrors places_.size() and must be updated
    // with each resize.
    places_.resize(std::max<std::size_t>(64, places_.size() * 2));
    capacity_ = places_.size();
}

void ZM_ValueStack::Release(std::size_t keep)
{
    // Places in use are never cut off: with ten values on the stack and keep at 4, ten places
    // remain.
    keep = std::max(keep, size_);
    if (places_.size() <= keep)
        return;
    places_.resize(keep);
    places_.shrink_to_fit();
    capacity_ = places_.size();
}

void ZM_ValueStack::GrowTo(std::size_t size)
{
    while (size > places_.size())
        Grow();
    // Places above size_ may still hold values popped earlier, so they are zeroed before use. From
    // size_ 3 to size 6, places 3, 4 and 5 are cleared. size_ itself is left for the caller to
    // set.
    for (std::size_t i = size_; i < size; ++i)
        places_[i] = {0.0, 0};
}

// ---- Registers ----------------------------------------------------------------------------

// ---- Run loop -----------------------------------------------------------------------------

void CZM_STInterpretator_Execute::ResetFrames()
{
    // Return places, call count and local sets describe the same calls and have to be emptied
    // together.
    callStack_.clear();
    activeCalls_ = 0;
    ClearLocalSets();
}

// Gives back memory after deep recursion. Past the kept bound it also drops every open call, so it
// must not run while a program is still to go on inside one. Values on the value stack survive.
void CZM_STInterpretator_Execute::ReleaseDeepCalls()
{
    if (sets_.size() > kKeptCalls || callStack_.capacity() > kKeptCalls) {
        ResetFrames();
        ReleaseLocalSets(kKeptCalls);
        callStack_.shrink_to_fit();
    }
    stack_.Release(kKeptCalls);
}

Zm::uint32_t CZM_STInterpretator_Execute::RunBody()
{
    // Calls do not nest on the machine stack: a call enters the function's words in this same
    // loop and its RET comes back here, so deep recursion in a program cannot overflow it.
    for (;;) {
        // kStepOn is the one result that continues the loop; kOk here means that the program has
        // ended.
        const Zm::uint32_t r = Step();
        if (r != kStepOn)
            return r;
    }
}

Zm::uint32_t CZM_STInterpretator_Execute::Step()
{
    const Token* token = nullptr;
    // The short test takes any nonzero result as a failure, here and in the handlers, so kOk has
    // to stay zero.
    if (const Zm::uint32_t r = Scan(token))
        return r;
    const Zm::uint8_t code = token->code;
    // Relies on the instruction codes lying in one run from kOpCal to kOpRet. Counting comes
    // before execution, so an instruction that fails is counted too.
    if (code >= kOpCal && code <= kOpRet)
        ZM_ST_COUNT_INSTRUCTION();
    Zm::uint32_t r = kOk;
    switch (code) {
    case kTokEnd:
        return kOk;
    case kTokLabelDef:
        return kStepOn;
    case kTokBody:
        // The mark that ends a function's declarations is stepped over inside a call, but is an
        // error when the main program runs into it.
        return activeCalls_ > 0 ? kStepOn : Zm::uint32_t(kErrNotInstruction);
    case kOpRet:
        // RET outside any call ends the program, and it is an error if return places are still
        // held at that point.
        if (activeCalls_ == 0)
            return callStack_.empty() ? Zm::uint32_t(kOk) : Zm::uint32_t(kErrMainRetWithCalls);
        r = DoReturn();
        break;
    default:
        if (!IsInstruction(code)) {
            faultAt_ = token->start;
            return kErrNotInstruction;
        }
        r = DoCommand(code);
    }
    // A handler's kOk means only that its instruction is done, so it is turned into kStepOn;
    // passed on as it is, it would end the run.
    if (r == kOk)
        return kStepOn;
    // A handler may have set a more exact place already, as DoJump does when the budget runs out.
    // Otherwise the fault is put at the instruction, not at the operand. The token is read after
    // the handler has scanned others, so scanned tokens must stay where they are.
    if (faultAt_ < 0)
        faultAt_ = token->start;
    return r;
}

// RET is missing here because Step handles it before coming to this switch.
Zm::uint32_t CZM_STInterpretator_Execute::DoCommand(Zm::uint8_t code)
{
    switch (code) {
    case kOpMov:
        return DoMOV();
    case kOpMovA:
        return DoMOVA();
    case kOpJmp:
    case kOpJmpF:
    case kOpJmpT:
        return DoJump(code);
    case kOpCal:
        return DoCall();
    case kOpExec:
        return DoExec();
    case kOpAdd:
    case kOpSub:
    case kOpMul:
    case kOpDiv:
    case kOpMod:
    case kOpNe:
    case kOpEq:
    case kOpGt:
    case kOpGe:
    case kOpLt:
    case kOpLe:
    case kOpOr:
    case kOpXor:
    case kOpAnd:
    case kOpBOr:
    case kOpBXor:
    case kOpBAnd:
    case kOpShl:
    case kOpShr:
    case kOpRol:
    case kOpRor:
    case kOpPow:
        return DoOperator(code);
    case kOpTst:
    case kOpNot:
    case kOpBNot:
    case kOpNg:
        return DoUnary(code);
    default:
        return kErrNotInstruction;
    }
}

// ---- Moves --------------------------------------------------------------------------------

Zm::uint32_t CZM_STInterpretator_Execute::ReadTick(double& value)
{
    // A mark of 0 means that no time has been taken yet, so the first read adds nothing. If the
    // clock has wrapped below the mark, max makes the difference 0; a plain unsigned subtraction
    // from a larger counter type or a signed one could not be relied on here.
    const Zm::uint32_t clock = SteadyMs();
    if (tickMark_ != 0)
        tickCounter_ += static_cast<double>(std::max(clock, tickMark_) - tickMark_);
    value = tickCounter_;
    tickMark_ = SteadyMs();
    // Lets other threads run, since a program waiting for time to pass reads TICK over and over.
    std::this_thread::yield();
    return kOk;
}

// Sets the counter and starts counting from now: after writing 0, a read 250 ms later gives 250.
void CZM_STInterpretator_Execute::WriteTick(double value)
{
    tickMark_ = SteadyMs();
    ConvertDim(value, tickCounter_, static_cast<char>(kTypUDInt));
}

// Reads an operand and reports the type it counts as. The caller chooses, through failure, the
// error for a token that cannot be a source. Reading kTokPop takes the value off the stack, so an
// operand must be read once only.
Zm::uint32_t CZM_STInterpretator_Execute::SourceValue(const Token& token, Zm::uint32_t failure,
                                                      double& value, char& type)
{
    switch (token.code) {
    case kTokVar: {
        Var* var = GetVar(token);
        if (!var)
            return kErrNoVar;
        type = static_cast<char>(var->type);
        return ConvertDim(var->Value(), value, type);
    }
    case kTokRefVar: {
        Var* var = GetVar(token);
        if (!var)
            return kErrNoVar;
        // A VR variable's own value is the reference. The target's value is then converted to the
        // type declared for the referring variable, not to the target's type.
        Var* target = var->kind == kKindVR ? Resolve(var->Value()) : nullptr;
        if (!target)
            return kErrBadReference;
        type = static_cast<char>(var->type);
        return ConvertDim(target->Value(), value, type);
    }
    case kRegA0:
    case kRegR0:
    case kRegR1:
    case kRegNil:
        return ReadRegister(token.code, type, value);
    case kTokPop:
        return Pop(type, value);
    case kTokNumber:
        value = token.literal;
        type = static_cast<char>(token.literalType);
        return kOk;
    default:
        return failure;
    }
}

Zm::uint32_t CZM_STInterpretator_Execute::DoMOV()
{
    const Token* source = nullptr;
    if (const Zm::uint32_t r = Scan(source))
        return r;
    double value = 0.0;
    char type = 0;
    // TICK is handled here because SourceValue does not accept it.
    if (source->code == kTokTick) {
        ReadTick(value);
        type = static_cast<char>(kTypUDInt);
    } else if (const Zm::uint32_t r = SourceValue(*source, kErrOperand, value, type)) {
        return r;
    }
    const Token* destination = nullptr;
    if (const Zm::uint32_t r = Scan(destination))
        return r;
    switch (destination->code) {
    case kTokVar: {
        Var* var = GetVar(*destination);
        if (!var)
            return kErrNoVar;
        if (const Zm::uint32_t r = var->StoreConverted(value, static_cast<char>(var->type)))
            return r;
        // Marked only after the store has succeeded, so a failed conversion does not count as an
        // assignment.
        if (var->kind == kKindVO)
            var->Rewrited = true;
        return kOk;
    }
    case kTokRefVar: {
        Var* var = GetVar(*destination);
        if (!var)
            return kErrNoVar;
        Var* target = var->kind == kKindVR ? Resolve(var->Value()) : nullptr;
        if (!target)
            return kErrBadReference;
        if (const Zm::uint32_t r = target->StoreConverted(value, static_cast<char>(var->type)))
            return r;
        // An output written through a reference is assigned as much as one written by name.
        if (target->kind == kKindVO)
            target->Rewrited = true;
        return kOk;
    }
    case kRegA0:
    case kRegR0:
    case kRegR1:
    case kRegNil:
        return WriteRegister(destination->code, type, value);
    case kTokPush:
        return Push(type, value);
    case kTokTick:
        WriteTick(value);
        return kOk;
    default:
        return kErrOperand;
    }
}

Zm::uint32_t CZM_STInterpretator_Execute::DoMOVA()
{
    const Token* source = nullptr;
    if (const Zm::uint32_t r = Scan(source))
        return r;
    double value = 0.0;
    char type = 0;
    switch (source->code) {
    case kTokVar: {
        Var* var = GetVar(*source);
        if (!var)
            return kErrNoVar;
        // A VR variable already holds a reference, which is passed on unchanged. A function that
        // hands its own VR parameter to another thus gives it the original variable, and Resolve
        // needs to follow only one step.
        value = var->kind == kKindVR ? var->Value() : ReferenceTo(var);
        type = static_cast<char>(var->type);
        break;
    }
    case kRegA0:
    case kRegR0:
    case kRegR1:
    case kRegNil:
        if (const Zm::uint32_t r = ReadRegister(source->code, type, value))
            return r;
        break;
    default:
        return kErrOperand;
    }
    const Token* destination = nullptr;
    if (const Zm::uint32_t r = Scan(destination))
        return r;
    switch (destination->code) {
    case kTokVar: {
        Var* var = GetVar(*destination);
        if (!var)
            return kErrNoVar;
        // The number is stored without the conversion that MOV makes: fitting it to the variable's
        // type, BOOL for instance, would destroy the serial and index in it.
        var->SetValue(value);
        return kOk;
    }
    case kRegA0:
    case kRegR0:
    case kRegR1:
    case kRegNil:
        return WriteRegister(destination->code, type, value);
    default:
        return kErrOperand;
    }
}

// ---- Jumps and calls ----------------------------------------------------------------------

Zm::uint32_t CZM_STInterpretator_Execute::DoJump(Zm::uint8_t code)
{
    const Token* target = nullptr;
    if (const Zm::uint32_t r = Scan(target))
        return r;
    if (target->code != kTokName)
        return kErrJumpOperand;
    // The operand has been scanned by now, so a jump not taken continues right behind it. Its
    // label is not looked up, and a missing one shows only when the jump is taken.
    if ((code == kOpJmpF && flag_) || (code == kOpJmpT && !flag_))
        return kOk;
    // A negative labelStart means not looked up yet. The place is kept in the token, so later
    // passes of a loop skip the search by name.
    if (target->labelStart < 0) {
        const Label* label = labels_.lookup(target->text);
        if (!label)
            return kErrNoLabel;
        target->labelStart = label->start;
    }
    // A jump back to a label before it is a loop's pass. The loop is told by where it starts
    // again: its first instruction behind the labels, as the execution form tells it.
    if (target->labelStart < cursor_ && NoPassLeft(budgetLeft_)) {
        // Only jumps backwards use the budget: from cursor 120, a label at 40 costs a pass and one
        // at 200 does not.
        faultAt_ = target->labelStart;
        for (const Token* label = Known(faultAt_); label && label->code == kTokLabelDef;
             label = Known(faultAt_))
            faultAt_ = label->next;
        return kErrRunBudget;
    }
    if (const Zm::uint32_t r = MoveTo(target->labelStart))
        return r;
    const Token* definition = nullptr;
    if (const Zm::uint32_t r = Scan(definition))
        return r;
    return definition->code == kTokLabelDef ? Zm::uint32_t(kOk) : Zm::uint32_t(kErrNotLabel);
}

Zm::uint32_t CZM_STInterpretator_Execute::DoCall()
{
    const Token* name = nullptr;
    if (const Zm::uint32_t r = Scan(name))
        return r;
    if (name->labelStart < 0) {
        const Label* label = labels_.lookup(name->text);
        if (!label)
            return kErrNoLabel;
        name->labelStart = label->start;
    }
    // The execution form and the tier hand a call at the bound to this one untouched, so that
    // all three stop at the same call.
    if (activeCalls_ >= kCallDepthBound)
        return kErrCallsTooDeep;
    if (NoPassLeft(budgetLeft_))
        return kErrRunBudget;
    // The cursor is already behind the name, so this is the instruction RET comes back to. It must
    // be saved before MoveTo changes the cursor.
    callStack_.push_back(static_cast<Zm::uint32_t>(cursor_));
    if (const Zm::uint32_t r = MoveTo(name->labelStart))
        return r;
    const Token* definition = nullptr;
    if (const Zm::uint32_t r = Scan(definition))
        return r;
    if (definition->code != kTokLabelDef)
        return kErrNotLabel;
    // The declarations stand directly behind the label and are read anew for each call, which
    // gives every level of recursion its own variables. The call is counted only after that.
    if (const Zm::uint32_t r = FillFuncVariablesList())
        return r;
    ++activeCalls_;
    return kOk;
}

Zm::uint32_t CZM_STInterpretator_Execute::DoReturn()
{
    --activeCalls_;
    if (callStack_.empty())
        return kOk;
    const Zm::uint32_t back = callStack_.back();
    callStack_.pop_back();
    if (const Zm::uint32_t r = MoveTo(static_cast<Zm::int32_t>(back)))
        return r;
    if (!top_)
        return kErrNoLocalSet;
    // From here on, references to the finished call's locals no longer resolve.
    PopLocalSet();
    return kOk;
}

Zm::uint32_t CZM_STInterpretator_Execute::FillFuncVariablesList()
{
    CZM_Vars& set = PushLocalSet();
    if (const Zm::uint32_t r = ReadDeclarations(set, false)) {
        // Without this, the half-filled set of a failed call would stay the innermost one.
        PopLocalSet();
        return r;
    }
    return kOk;
}

// Reads groups of name, kind, type and value until the body mark. With knownOnly it stops with
// kErrEnd at the first place that has no known token, instead of scanning further.
Zm::uint32_t CZM_STInterpretator_Execute::ReadDeclarations(CZM_Vars& set, bool knownOnly)
{
    set.setLayout(cursor_);
    auto next = [this, knownOnly](const Token*& token) -> Zm::uint32_t {
        if (knownOnly && !Known(cursor_))
            return kErrEnd;
        return Scan(token);
    };
    for (;;) {
        const Token* name = nullptr;
        // r is carried through the checks below, so the first error is the one returned and
        // nothing more is scanned after it. Variables from earlier groups stay in the set.
        Zm::uint32_t r = next(name);
        if (r == kOk && name->code == kTokBody)
            return kOk;
        const Token* kind = nullptr;
        const Token* type = nullptr;
        const Token* value = nullptr;
        if (r == kOk)
            r = next(kind);
        if (r == kOk && kind->code != kKindV && kind->code != kKindVA && kind->code != kKindVR)
            r = kErrDeclKind;
        if (r == kOk)
            r = next(type);
        // The range test needs the type codes to lie in one run from kTypBool to kTypLReal.
        if (r == kOk && (type->code < kTypBool || type->code > kTypLReal))
            r = kErrDeclType;
        if (r == kOk)
            r = next(value);
        if (r == kOk && value->code != kTokNumber)
            r = kErrDeclValue;
        if (r != kOk)
            return r;
        set.lookup(name->text, kind->code, type->code, value->literal, 0, true);
    }
}

Zm::uint32_t CZM_STInterpretator_Execute::DoExec()
{
    const Token* name = nullptr;
    if (const Zm::uint32_t r = Scan(name))
        return r;
    // -2 marks a name not looked up yet. The index is kept in the token, so repeated EXECs skip
    // the search.
    if (name->builtIn == -2)
        name->builtIn = ZMBuildInFunctions::Index(QString::fromLatin1(name->text.c_str()));
    if (name->builtIn < 0)
        return kErrUnknownBuiltIn;
    return ZMBuildInFunctions::Run(this, name->builtIn);
}

// ---- One-operand instructions -------------------------------------------------------------

Zm::uint32_t CZM_STInterpretator_Execute::DoUnary(Zm::uint8_t code)
{
    const Zm::uint32_t notRegister = code == kOpTst    ? kErrTstOperand
                                     : code == kOpBNot ? 53u
                                                       : kErrUnaryOperand;
    const Token* operand = nullptr;
    if (const Zm::uint32_t r = Scan(operand))
        return r;
    if (!IsRegister(operand->code))
        return notRegister;
    const Zm::uint8_t reg = operand->code;
    char type = 0;
    double value = 0.0;
    if (const Zm::uint32_t r = ReadRegister(reg, type, value))
        return r;
    switch (code) {
    case kOpTst:
        // This flag decides later conditional jumps: a value of 0 makes JMPF jump, and any other
        // value, such as -0.5, makes JMPT jump.
        flag_ = value != 0.0;
        return kOk;
    case kOpNot:
        if (static_cast<Zm::uint8_t>(type) != kTypBool)
            return 48;
        return WriteRegister(reg, type, value == 0.0 ? 1.0 : 0.0);
    case kOpNg:
        return WriteRegister(reg, type, -value);
    default: { // BNOT
        const Zm::uint8_t t = static_cast<Zm::uint8_t>(type);
        // Bits are inverted only for the integer types, whose codes must lie in one run. For 5 the
        // inversion gives -6, which wraps to 250 in an unsigned type of 8 bits.
        if (t < kTypSInt || t > kTypUDInt)
            return 53;
        return WriteRegister(reg, type, WrapInteger(~TruncateTo64(value), t));
    }
    }
}

} // namespace zm_st_interpretator
