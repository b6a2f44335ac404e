// Running the execution form. An operation that meets anything off its common path hands its
// first instruction to the word-by-word executor, which then decides the outcome.

#include "zm_st_intrpr/zm_st_intrpr_code.h"

namespace zm_st_interpretator {

using namespace code;

Var* CZM_STInterpretator_Code::FindLocal(const Source& source, CZM_Vars& set)
{
    const Token& token = *slots_[source.slot].token;
    Var* var = set.find(token.text, token.hash);
    if (var) {
        source.layout = set.layout();
        source.index = var->index;
    }
    return var;
}

namespace {

// A variable's value read into its type as ConvertDim reads it.
ZM_ST_INLINE double ValueOf(const Var& var)
{
    if (var.Integral())
        return static_cast<double>(var.Whole());
    return ConvertedValue(var.Value(), static_cast<char>(var.type));
}

} // namespace

// Reads a source without taking it from the stack; false when the word executor must decide.
ZM_ST_INLINE bool CZM_STInterpretator_Code::Fetch(Frame frame, const Source& source,
                                                  TypedValue& value)
{
    switch (source.kind) {
    case kSrcVar: {
        const Var* var = VarIn(frame, source);
        if (!var)
            return false;
        value.type = static_cast<char>(var->type);
        value.value = ValueOf(*var);
        return true;
    }
    case kSrcNumber:
        value = source.number;
        return true;
    case kSrcRegister:
        value = {registers_[source.reg], registerTypes_[source.reg]};
        return true;
    case kSrcPop:
        if (stack_.empty())
            return false;
        value = {stack_.back().value, stack_.back().type};
        return true;
    default:
        return false;
    }
}

template <SourceKind Kind>
ZM_ST_INLINE bool CZM_STInterpretator_Code::FetchAs(Frame frame, const Source& source,
                                                    TypedValue& value)
{
    if constexpr (Kind == kSrcVar) {
        const Var* var = VarIn(frame, source);
        if (!var)
            return false;
        value.type = static_cast<char>(var->type);
        value.value = ValueOf(*var);
        return true;
    } else if constexpr (Kind == kSrcNumber) {
        value = source.number;
        return true;
    } else if constexpr (Kind == kSrcRegister) {
        value = {registers_[source.reg], registerTypes_[source.reg]};
        return true;
    } else if constexpr (Kind == kSrcPop) {
        if (stack_.empty())
            return false;
        value = {stack_.back().value, stack_.back().type};
        return true;
    } else {
        return Fetch(frame, source, value);
    }
}

// The operation after a fused one: its tail's jump, or the one behind it.
ZM_ST_INLINE Zm::int32_t CZM_STInterpretator_Code::Follow(const Op& op)
{
    if (op.branch == kNoBranch)
        return op.next;
    if (op.branch == kBranchAlways)
        return op.target;
    flag_ = registers_[0] != 0.0;
    return flag_ == (op.branch == kBranchIfTrue) ? op.target : op.next;
}

ZM_ST_INLINE bool CZM_STInterpretator_Code::ForCheck(const Op& op, Zm::int32_t& k, Frame frame)
{
    if (stack_.empty())
        return false;
    const TypedValue bound{stack_.back().value, stack_.back().type};
    TypedValue value{0.0, 0};
    if (!Fetch(frame, op.x, value))
        return false;
    TypedValue holds{0.0, 0};
    operators::Compare(op.code, bound, value, holds);
    registers_[1] = bound.value;
    registerTypes_[1] = bound.type;
    registers_[0] = holds.value;
    registerTypes_[0] = holds.type;
    flag_ = holds.value != 0.0;
    k = (flag_ == (op.branch == kBranchIfTrue)) ? op.target : op.next;
    ZM_ST_COUNT_INSTRUCTIONS(op.count);
    return true;
}

ZM_ST_INLINE bool CZM_STInterpretator_Code::ForStep(const Op& op, Zm::int32_t& k, Frame frame)
{
    // The three parts read and write the same variable of the same set, so it is looked up
    // once; each part's effects are those of its instructions.
    if (stack_.empty())
        return false;
    Var* var = VarIn(frame, op.x);
    if (!var)
        return false;
    const TypedValue bound{stack_.back().value, stack_.back().type};
    const char type = static_cast<char>(var->type);
    TypedValue value{0.0, type};
    value.value = ValueOf(*var);
    TypedValue holds{0.0, 0};
    operators::Compare(op.code, bound, value, holds);
    registers_[1] = bound.value;
    registerTypes_[1] = bound.type;
    registers_[0] = holds.value;
    registerTypes_[0] = holds.type;
    flag_ = holds.value != 0.0;
    ZM_ST_COUNT_INSTRUCTIONS(op.count);
    if (flag_) {
        k = op.target;
        return true;
    }
    if (!TakePass())
        return false;
    TypedValue sum{0.0, 0};
    operators::Arithmetic(kOpAdd, op.y.number, value, sum);
    registers_[0] = sum.value;
    registerTypes_[0] = sum.type;
    var->StoreConverted(sum.value, type);
    if (var->kind == kKindVO)
        var->Rewrited = true;
    ZM_ST_COUNT_INSTRUCTIONS(ops_[op.second].count);
    const Op& start = ops_[op.third];
    value.value = ValueOf(*var);
    operators::Compare(start.code, bound, value, holds);
    registers_[1] = bound.value;
    registerTypes_[1] = bound.type;
    registers_[0] = holds.value;
    registerTypes_[0] = holds.type;
    flag_ = holds.value != 0.0;
    ZM_ST_COUNT_INSTRUCTIONS(start.count);
    k = flag_ ? start.next : start.target;
    return true;
}

ZM_ST_INLINE bool CZM_STInterpretator_Code::Call(const Op& op, Zm::int32_t& k)
{
    if (ZM_ST_RARE(activeCalls_ >= kCallDepthBound) || !TakePass())
        return false;
    const Function& function = functions_[op.target];
    callStack_.push_back(static_cast<Zm::uint32_t>(op.after));
    PushLocalSet(*function.prototype);
    ++activeCalls_;
    ZM_ST_COUNT_INSTRUCTION();
    const std::size_t count = function.arguments.size();
    if (count == 0 || stack_.size() < count) {
        k = function.body;
        return true;
    }
    // The body's argument stores, each as MOV $POP #A0 MOV #A0 @v: the values taken from the
    // top down, A0 left with the last one taken.
    const ZM_StackValue* top = stack_.data() + stack_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const ZM_StackValue& value = *--top;
        Var& var = *top_->at(function.arguments[i]);
        var.StoreConverted(value.value, static_cast<char>(var.type));
    }
    registers_[0] = top->value;
    registerTypes_[0] = top->type;
    stack_.resize(stack_.size() - count);
    ZM_ST_COUNT_INSTRUCTIONS(2 * count);
    k = function.entry;
    return true;
}

ZM_ST_INLINE bool CZM_STInterpretator_Code::Return(Zm::int32_t& k)
{
    if (callStack_.empty() || !top_)
        return false;
    const Zm::int32_t back = static_cast<Zm::int32_t>(callStack_.back());
    if (back < 0 || back >= Length())
        return false;
    --activeCalls_;
    callStack_.pop_back();
    PopLocalSet();
    cursor_ = back;
    k = OpAt(back);
    ZM_ST_COUNT_INSTRUCTION();
    return true;
}

namespace {

// Stores a value into a variable as ConvertDim does. A value already converted into the
// variable's own type (read from a variable of that type, or the result of ADD to LE, whose
// type tells its form) is stored as it is where converting it again gives it unchanged: for
// BOOL to UDINT and LREAL, not for REAL, whose bound is rounded to a float only the second time.
ZM_ST_INLINE void StoreTyped(Var& var, double value, char type, bool converted)
{
    if (converted && static_cast<char>(var.type) == type && var.Integral())
        var.SetWhole(static_cast<Zm::int64_t>(value));
    else if (converted && static_cast<char>(var.type) == type && var.type == kTypLReal)
        var.SetValue(value);
    else
        var.StoreConverted(value, static_cast<char>(var.type));
    if (var.kind == kKindVO)
        var.Rewrited = true;
}

} // namespace

template <SourceKind X>
ZM_ST_INLINE bool CZM_STInterpretator_Code::Load(const Op& op, Zm::int32_t& k, Frame frame)
{
    Var* store = nullptr;
    if (op.store >= 0 && !(store = VarIn(frame, op.to)))
        return false;
    TypedValue value{0.0, 0};
    if (!FetchAs<X>(frame, op.x, value))
        return false;
    if (X == kSrcPop || (X == kSrcNone && op.x.kind == kSrcPop))
        stack_.pop_back();
    registers_[0] = value.value;
    registerTypes_[0] = value.type;
    if (op.push)
        PushValue(value.value, value.type);
    if (store)
        StoreTyped(*store, value.value, value.type, X == kSrcVar);
    ZM_ST_COUNT_INSTRUCTIONS(op.count);
    k = Follow(op);
    return true;
}

template <Zm::uint8_t Code, SourceKind X, SourceKind Y>
ZM_ST_INLINE bool CZM_STInterpretator_Code::Binary(const Op& op, Zm::int32_t& k, Frame frame)
{
    Var* store = nullptr;
    if (op.store >= 0 && !(store = VarIn(frame, op.to)))
        return false;
    TypedValue a{0.0, 0};
    TypedValue b{0.0, 0};
    if (!FetchAs<X>(frame, op.x, a) || !FetchAs<Y>(frame, op.y, b))
        return false;
    TypedValue result{0.0, 0};
    const Zm::uint8_t code = Code != 0 ? Code : op.code;
    Zm::uint32_t r = kOk;
    if (code >= kOpAdd && code <= kOpMod)
        r = operators::Arithmetic(code, a, b, result);
    else if (code >= kOpNe && code <= kOpLe)
        r = operators::Compare(code, a, b, result);
    else
        r = operators::Binary(code, a, b, result);
    if (r != kOk)
        return false;
    if (X == kSrcPop || (X == kSrcNone && op.x.kind == kSrcPop))
        stack_.pop_back();
    registers_[0] = result.value;
    registerTypes_[0] = result.type;
    if (store)
        StoreTyped(*store, result.value, result.type, code >= kOpAdd && code <= kOpLe);
    ZM_ST_COUNT_INSTRUCTIONS(op.count);
    k = Follow(op);
    return true;
}

ZM_ST_INLINE bool CZM_STInterpretator_Code::Move(const Op& op, Zm::int32_t& k, Frame frame)
{
    Var* var = nullptr;
    if (op.destination == kDstVar && !(var = VarIn(frame, op.to)))
        return false;
    TypedValue value{0.0, 0};
    if (!Fetch(frame, op.x, value))
        return false;
    if (op.x.kind == kSrcPop)
        stack_.pop_back();
    if (var) {
        StoreTyped(*var, value.value, value.type, op.x.kind == kSrcVar);
    } else if (op.destination == kDstPush) {
        PushValue(value.value, value.type);
    } else if (op.reg < 3) {
        registers_[op.reg] = value.value;
        registerTypes_[op.reg] = value.type;
    }
    ZM_ST_COUNT_INSTRUCTION();
    k = op.next;
    return true;
}

ZM_ST_INLINE bool CZM_STInterpretator_Code::Operator(const Op& op, Zm::int32_t& k, Frame frame)
{
    TypedValue a{0.0, 0};
    if (!Fetch(frame, op.x, a))
        return false;
    const TypedValue b{registers_[op.reg], registerTypes_[op.reg]};
    TypedValue result{0.0, 0};
    if (operators::Binary(op.code, a, b, result) != kOk)
        return false;
    if (op.x.kind == kSrcPop)
        stack_.pop_back();
    registers_[op.reg] = result.value;
    registerTypes_[op.reg] = result.type;
    ZM_ST_COUNT_INSTRUCTION();
    k = op.next;
    return true;
}

ZM_ST_INLINE Zm::int32_t CZM_STInterpretator_Code::Jump(const Op& op)
{
    ZM_ST_COUNT_INSTRUCTION();
    if (op.branch == kBranchAlways || (op.branch == kBranchIfFalse) != flag_)
        return op.target;
    return op.next;
}

namespace {

// A variable's value read into its type as Fetch reads it; false when the type is no integer
// one (BOOL to UDINT).
ZM_ST_INLINE bool IntegerValue(const Var& var, Zm::int64_t& value)
{
    if (!var.Integral())
        return false;
    value = var.Whole();
    return true;
}

// An integer stored into a variable as ConvertDim stores its double, which holds it exactly.
// Gives what the variable holds then, for an integer type.
ZM_ST_INLINE Zm::int64_t StoreInteger(Var& var, Zm::int64_t value)
{
    if (var.type == kTypDInt || var.Integral()) {
        value = WholeOfType(value, var.type);
        var.SetWhole(value);
    } else {
        var.StoreConverted(static_cast<double>(value), static_cast<char>(var.type));
    }
    if (var.kind == kKindVO)
        var.Rewrited = true;
    return value;
}

} // namespace

ZM_ST_INLINE bool CZM_STInterpretator_Code::ForStepInteger(const Op& op, Zm::int32_t& k,
                                                           Frame frame)
{
    // ForStep on whole numbers: the variable is read once and its stored value compared again.
    if (stack_.empty())
        return false;
    Var* var = VarIn(frame, op.x);
    Zm::int64_t value = 0;
    if (!var || !IntegerValue(*var, value))
        return false;
    const ZM_StackValue bound = stack_.back();
    registers_[1] = bound.value;
    registerTypes_[1] = bound.type;
    registerTypes_[0] = static_cast<char>(kTypBool);
    ZM_ST_COUNT_INSTRUCTIONS(op.count);
    if (ComparisonHolds(op.code, bound.value, static_cast<double>(value))) {
        registers_[0] = 1.0;
        flag_ = true;
        k = op.target;
        return true;
    }
    if (!TakePass())
        return false;
    const Zm::uint32_t sum = static_cast<Zm::uint32_t>(static_cast<Zm::int32_t>(value)) +
                             static_cast<Zm::uint32_t>(static_cast<Zm::int32_t>(op.y.integer));
    value = StoreInteger(*var, static_cast<Zm::int32_t>(sum));
    ZM_ST_COUNT_INSTRUCTIONS(ops_[op.second].count);
    const Op& start = ops_[op.third];
    flag_ = ComparisonHolds(start.code, bound.value, static_cast<double>(value));
    registers_[0] = flag_ ? 1.0 : 0.0;
    ZM_ST_COUNT_INSTRUCTIONS(start.count);
    k = flag_ ? start.next : start.target;
    return true;
}

template <SourceKind Kind>
ZM_ST_INLINE bool CZM_STInterpretator_Code::IntegerOf(Frame frame, const Source& source,
                                                      Zm::int64_t& value)
{
    if constexpr (Kind == kSrcVar) {
        // The steps compute for the types their operands had at load: a variable of another
        // type leaves them to the operators.
        const Var* var = VarIn(frame, source);
        if (!var || var->type != source.type)
            return false;
        value = var->Whole();
        return true;
    } else if constexpr (Kind == kSrcNumber) {
        value = source.integer;
        return true;
    } else {
        value = temps_[source.reg];
        return true;
    }
}

// The end of an integer expression: its value in A0 as the operator left it, then its store,
// push or jump.
ZM_ST_INLINE bool CZM_STInterpretator_Code::IntegerResult(const Op& op, Zm::int64_t value,
                                                          char type, Zm::int32_t& k, Frame frame)
{
    Var* store = nullptr;
    if (op.store >= 0 && !(store = VarIn(frame, op.to)))
        return false;
    const double result = static_cast<double>(value);
    registers_[0] = result;
    registerTypes_[0] = type;
    if (op.push)
        PushValue(result, type);
    if (op.test)
        flag_ = value != 0;
    if (store)
        StoreInteger(*store, value);
    ZM_ST_COUNT_INSTRUCTIONS(op.count);
    if (op.branch == kNoBranch) {
        k = op.next;
    } else if (op.branch == kBranchAlways) {
        k = op.target;
    } else {
        flag_ = value != 0;
        k = flag_ == (op.branch == kBranchIfTrue) ? op.target : op.next;
    }
    return true;
}

// An operator on integer operands, into its temporary or with its expression's end.
template <Zm::uint8_t Code, SourceKind X, SourceKind Y>
ZM_ST_INLINE bool CZM_STInterpretator_Code::Integer(const Op& op, Zm::int32_t& k, Frame frame)
{
    Zm::int64_t a = 0;
    Zm::int64_t b = 0;
    if (!IntegerOf<X>(frame, op.x, a) || !IntegerOf<Y>(frame, op.y, b))
        return false;
    Zm::int64_t result = 0;
    const Zm::uint8_t type =
        WholeStepType<Code>(WholeOperationType(Code & ~kWholeUnsigned, op.x.type, op.y.type));
    if (!WholeOperation<Code>(a, b, result, op.x.type, type))
        return false;
    if (!op.last) {
        temps_[op.reg] = result;
        k = op.next;
        return true;
    }
    return IntegerResult(op, result, static_cast<char>(type), k, frame);
}

// The operator handlers of kBinaryFirst to kBinaryLast in their order, each as F(code, x, y).
#define ZM_ST_BINARY_X(F, code, x)                                                                 \
    F(code, x, kSrcVar) F(code, x, kSrcNumber) F(code, x, kSrcRegister)
#define ZM_ST_BINARY_CODE(F, code)                                                                 \
    ZM_ST_BINARY_X(F, code, kSrcVar)                                                               \
    ZM_ST_BINARY_X(F, code, kSrcNumber)                                                            \
    ZM_ST_BINARY_X(F, code, kSrcRegister)                                                          \
    ZM_ST_BINARY_X(F, code, kSrcPop)
#define ZM_ST_BINARY_ALL(F)                                                                        \
    ZM_ST_BINARY_CODE(F, kOpAdd)                                                                   \
    ZM_ST_BINARY_CODE(F, kOpSub)                                                                   \
    ZM_ST_BINARY_CODE(F, kOpMul)                                                                   \
    ZM_ST_BINARY_CODE(F, kOpDiv)                                                                   \
    ZM_ST_BINARY_CODE(F, kOpMod)                                                                   \
    ZM_ST_BINARY_CODE(F, kOpNe)                                                                    \
    ZM_ST_BINARY_CODE(F, kOpEq)                                                                    \
    ZM_ST_BINARY_CODE(F, kOpGt)                                                                    \
    ZM_ST_BINARY_CODE(F, kOpGe)                                                                    \
    ZM_ST_BINARY_CODE(F, kOpLt)                                                                    \
    ZM_ST_BINARY_CODE(F, kOpLe)
// The integer handlers of kIntegerFirst to kIntegerLast in their order.
#define ZM_ST_INTEGER_X(F, code, x) F(code, x, kSrcVar) F(code, x, kSrcNumber) F(code, x, kSrcTemp)
#define ZM_ST_INTEGER_CODE(F, code)                                                                \
    ZM_ST_INTEGER_X(F, code, kSrcVar)                                                              \
    ZM_ST_INTEGER_X(F, code, kSrcNumber)                                                           \
    ZM_ST_INTEGER_X(F, code, kSrcTemp)
#define ZM_ST_INTEGER_ALL(F)                                                                       \
    ZM_ST_INTEGER_CODE(F, kOpAdd)                                                                  \
    ZM_ST_INTEGER_CODE(F, kOpSub)                                                                  \
    ZM_ST_INTEGER_CODE(F, kOpMul)                                                                  \
    ZM_ST_INTEGER_CODE(F, kOpDiv)                                                                  \
    ZM_ST_INTEGER_CODE(F, kOpMod)                                                                  \
    ZM_ST_INTEGER_CODE(F, kOpNe)                                                                   \
    ZM_ST_INTEGER_CODE(F, kOpEq)                                                                   \
    ZM_ST_INTEGER_CODE(F, kOpGt)                                                                   \
    ZM_ST_INTEGER_CODE(F, kOpGe)                                                                   \
    ZM_ST_INTEGER_CODE(F, kOpLt)                                                                   \
    ZM_ST_INTEGER_CODE(F, kOpLe)                                                                   \
    ZM_ST_INTEGER_CODE(F, kOpOr)                                                                   \
    ZM_ST_INTEGER_CODE(F, kOpXor)                                                                  \
    ZM_ST_INTEGER_CODE(F, kOpAnd)                                                                  \
    ZM_ST_INTEGER_CODE(F, kOpBOr)                                                                  \
    ZM_ST_INTEGER_CODE(F, kOpBXor)                                                                 \
    ZM_ST_INTEGER_CODE(F, kOpBAnd)                                                                 \
    ZM_ST_INTEGER_CODE(F, kOpShl)                                                                  \
    ZM_ST_INTEGER_CODE(F, kOpShr)                                                                  \
    ZM_ST_INTEGER_CODE(F, kOpRol)                                                                  \
    ZM_ST_INTEGER_CODE(F, kOpRor)                                                                  \
    ZM_ST_INTEGER_CODE(F, kOpAddU)                                                                 \
    ZM_ST_INTEGER_CODE(F, kOpSubU)                                                                 \
    ZM_ST_INTEGER_CODE(F, kOpMulU)                                                                 \
    ZM_ST_INTEGER_CODE(F, kOpDivU)                                                                 \
    ZM_ST_INTEGER_CODE(F, kOpModU)

Zm::uint32_t CZM_STInterpretator_Code::Run()
{
    if (posToOp_.empty())
        return RunBody();
        // Threaded dispatch: every handler ends in a jump of its own to the next operation's
        // handler, so the processor predicts each jump from where it is taken. The table follows
        // the order of Handler, then holds the framed forms in the same order.
#define ZM_ST_BINARY_LABEL(code, x, y) &&binary_##code##_##x##_##y,
#define ZM_ST_INTEGER_LABEL(code, x, y) &&integer_##code##_##x##_##y,
#define ZM_ST_BINARY_FRAMED_LABEL(code, x, y) &&binary_##code##_##x##_##y##_framed,
#define ZM_ST_INTEGER_FRAMED_LABEL(code, x, y) &&integer_##code##_##x##_##y##_framed,
    // clang-format off
    static const void* const kHandlers[] = {
        &&slow, &&slow, &&label, &&body, &&end, &&ret, &&call, &&exec, &&jump, &&tst,
        &&move, &&operation, &&load, &&loadVar, &&loadNumber, &&loadPop, &&binary,
        &&forCheck, &&forStep,
        ZM_ST_BINARY_ALL(ZM_ST_BINARY_LABEL)
        ZM_ST_INTEGER_ALL(ZM_ST_INTEGER_LABEL)
        &&forStepInteger, &&moveReturn, &&edge,
        // Handlers that use no variable have no framed form of their own.
        &&slow, &&slow, &&label, &&body, &&end, &&ret, &&call, &&exec, &&jump, &&tst,
        &&move_framed, &&operation_framed, &&load_framed, &&loadVar_framed,
        &&loadNumber_framed, &&loadPop_framed, &&binary_framed, &&forCheck_framed,
        &&forStep_framed,
        ZM_ST_BINARY_ALL(ZM_ST_BINARY_FRAMED_LABEL)
        ZM_ST_INTEGER_ALL(ZM_ST_INTEGER_FRAMED_LABEL)
        &&forStepInteger_framed, &&moveReturn_framed, &&edge};
    // clang-format on
#undef ZM_ST_INTEGER_FRAMED_LABEL
#undef ZM_ST_BINARY_FRAMED_LABEL
#undef ZM_ST_INTEGER_LABEL
#undef ZM_ST_BINARY_LABEL
    static_assert(sizeof(kHandlers) / sizeof(kHandlers[0]) == 2 * kFramed,
                  "a handler for each operation, plain and framed");
    Zm::int32_t k = OpAt(cursor_);
    // The register tier runs what it covers first and hands the rest over at k.
    if (tier_ && tierEnabled_) {
        if (const Zm::uint32_t r = RunTier(k); r != kStepOn)
            return r;
    }
    const Op* op = &ops_[k];
#define ZM_ST_NEXT()                                                                               \
    do {                                                                                           \
        op = &ops_[k];                                                                             \
        goto* kHandlers[op->entry];                                                                \
    } while (false)
    // An operation that returns false leaves its work to the word executor at slow. The framed
    // form runs the plain one where the set in use is not its function's.
#define ZM_ST_RUN(name, run)                                                                       \
    name##_framed:                                                                                 \
    {                                                                                              \
        const Frame frame = FrameOf(*op);                                                          \
        if (!frame)                                                                                \
            goto name;                                                                             \
        if (!(run))                                                                                \
            goto slow;                                                                             \
        ZM_ST_NEXT();                                                                              \
    }                                                                                              \
    name : {                                                                                       \
        constexpr Frame frame = nullptr;                                                           \
        if (!(run))                                                                                \
            goto slow;                                                                             \
        ZM_ST_NEXT();                                                                              \
    }
#define ZM_ST_BINARY_RUN(code, x, y)                                                               \
    ZM_ST_RUN(binary_##code##_##x##_##y, (Binary<code, x, y>(*op, k, frame)))
#define ZM_ST_INTEGER_RUN(code, x, y)                                                              \
    ZM_ST_RUN(integer_##code##_##x##_##y, (Integer<code, x, y>(*op, k, frame)))
    goto* kHandlers[op->entry];
label:
    k = op->next;
    ZM_ST_NEXT();
body:
    if (activeCalls_ == 0)
        return kErrNotInstruction;
    k = op->next;
    ZM_ST_NEXT();
end:
    return kOk;
ret:
    if (activeCalls_ == 0) {
        ZM_ST_COUNT_INSTRUCTION();
        return callStack_.empty() ? Zm::uint32_t(kOk) : Zm::uint32_t(kErrMainRetWithCalls);
    }
    if (!Return(k))
        goto slow;
    ZM_ST_NEXT();
exec:
    ZM_ST_COUNT_INSTRUCTION();
    if (const Zm::uint32_t r = ZMBuildInFunctions::Run(this, op->target)) {
        faultAt_ = op->pos;
        return r;
    }
    k = op->next;
    ZM_ST_NEXT();
jump:
    k = Jump(*op);
    ZM_ST_NEXT();
edge:
    // The jump that led here has had its effects; the word executor would stop at it.
    if (!TakePass()) {
        faultAt_ = op->pos; // where the loop starts again, as the word executor tells it
        return kErrRunBudget;
    }
    k = op->next;
    ZM_ST_NEXT();
tst:
    ZM_ST_COUNT_INSTRUCTION();
    flag_ = registers_[op->reg] != 0.0;
    k = op->next;
    ZM_ST_NEXT();
call:
    if (!Call(*op, k))
        goto slow;
    ZM_ST_NEXT();
    ZM_ST_RUN(move, Move(*op, k, frame))
    ZM_ST_RUN(operation, Operator(*op, k, frame))
    ZM_ST_RUN(load, Load<kSrcNone>(*op, k, frame))
    ZM_ST_RUN(loadVar, Load<kSrcVar>(*op, k, frame))
    ZM_ST_RUN(loadNumber, Load<kSrcNumber>(*op, k, frame))
    ZM_ST_RUN(loadPop, Load<kSrcPop>(*op, k, frame))
    ZM_ST_RUN(binary, (Binary<0, kSrcNone, kSrcNone>(*op, k, frame)))
    ZM_ST_RUN(forCheck, ForCheck(*op, k, frame))
    ZM_ST_RUN(forStep, ForStep(*op, k, frame))
    ZM_ST_RUN(forStepInteger, ForStepInteger(*op, k, frame))
    // The MOV, then the RET behind it, which its own handler runs where it is no plain return.
    ZM_ST_RUN(moveReturn, (Move(*op, k, frame) && (activeCalls_ == 0 || Return(k) || true)))
    ZM_ST_BINARY_ALL(ZM_ST_BINARY_RUN)
    ZM_ST_INTEGER_ALL(ZM_ST_INTEGER_RUN)
slow:
    // The word executor runs the instruction itself; a fused operation first falls back to the
    // form of its first instruction alone.
    if (op != &plain_[k]) {
        op = &plain_[k];
        goto* kHandlers[op->entry];
    }
    if (op->handler != kSlowAtCursor)
        cursor_ = op->pos;
    if (const Zm::uint32_t r = Step(); r != kStepOn)
        return r;
    k = OpAt(cursor_);
    ZM_ST_NEXT();
#undef ZM_ST_INTEGER_RUN
#undef ZM_ST_BINARY_RUN
#undef ZM_ST_RUN
#undef ZM_ST_NEXT
}

#undef ZM_ST_INTEGER_ALL
#undef ZM_ST_INTEGER_CODE
#undef ZM_ST_INTEGER_X
#undef ZM_ST_BINARY_ALL
#undef ZM_ST_BINARY_CODE
#undef ZM_ST_BINARY_X

} // namespace zm_st_interpretator
