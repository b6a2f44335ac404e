// Decoding a loaded program into its execution form, and fusing the compiler's common sequences.

#include "zm_st_intrpr/zm_st_intrpr_code.h"

#include <algorithm>
#include <functional>

namespace zm_st_interpretator {

using namespace code;

namespace {

bool IsCompare(Zm::uint8_t op)
{
    return op >= kOpNe && op <= kOpLe;
}

bool IsOperatorA0(const Op& op, SourceKind source)
{
    return op.handler == kOperator && op.reg == 0 && op.x.kind == source;
}

bool IsIntegerType(Zm::uint8_t type)
{
    return type >= kTypBool && type <= kTypUDInt;
}

} // namespace

void CZM_STInterpretator_Code::ForgetCode()
{
    ops_.assign(1, Op());
    ops_[0].handler = kSlowAtCursor;
    ops_[0].entry = kSlowAtCursor;
    plain_ = ops_;
    posToOp_.clear();
    slots_.clear();
    functions_.clear();
    context_.clear();
    tier_.reset();
}

void CZM_STInterpretator_Code::Decode()
{
    ForgetCode();
    const Label* main = labels_.lookup("MAIN");
    const Token* header = main ? Known(main->start) : nullptr;
    if (!header || header->result != kOk || header->code != kTokMain)
        return;
    posToOp_.assign(static_cast<std::size_t>(Length()) + 1, 0);
    DecodeFrom(header->next);
    Link();
    LayEdges();
    context_.resize(ops_.size(), -2);
    plain_ = ops_;
    Fuse();
    LayFrames();
    BuildTier();
}

void CZM_STInterpretator_Code::LayFrames()
{
    for (std::size_t k = 0; k < ops_.size(); ++k) {
        const Zm::int32_t context = k < context_.size() ? context_[k] : -2;
        LayFrame(context, ops_[k]);
        if (k < plain_.size())
            LayFrame(context, plain_[k]);
    }
}

void CZM_STInterpretator_Code::LayFrame(Zm::int32_t context, Op& op) const
{
    op.entry = op.handler;
    if (context < 0 || context >= static_cast<Zm::int32_t>(functions_.size()))
        return;
    const CZM_Vars& prototype = *functions_[context].prototype;
    Source* sources[] = {&op.x, &op.y, &op.to};
    Zm::uint32_t size = 0;
    int variables = 0;
    for (Source* source : sources) {
        if (source->kind != kSrcVar)
            continue;
        ++variables;
        const Token& token = *slots_[source->slot].token;
        const Var* var = prototype.find(token.text, token.hash);
        if (!var)
            return;
        source->at = static_cast<Zm::uint32_t>(var->index);
        size = std::max(size, source->at + 1);
    }
    // Finding the set costs about what looking one variable up does: only an operation of
    // more than one gains by it.
    if (variables < 2 || prototype.layout() == CZM_Vars::kNoLayout)
        return;
    op.frameLayout = prototype.layout();
    op.frameSize = size;
    op.entry = static_cast<Zm::uint16_t>(op.handler + kFramed);
}

void CZM_STInterpretator_Code::DecodeFrom(Zm::int32_t pos)
{
    // Each position to decode from, with the code it belongs to: the main body or a function.
    std::vector<std::pair<Zm::int32_t, Zm::int32_t>> pending{{pos, -1}};
    context_.assign(ops_.size(), -1);
    while (!pending.empty()) {
        auto [at, context] = pending.back();
        pending.pop_back();
        while (at >= 0 && at <= Length() && posToOp_[at] == 0) {
            Op op;
            const bool goesOn = DecodeInstruction(at, op);
            posToOp_[at] = static_cast<Zm::int32_t>(ops_.size());
            ops_.push_back(op);
            context_.push_back(context);
            if (op.handler == kJump)
                pending.emplace_back(op.target, context);
            else if (op.handler == kCall)
                pending.emplace_back(functions_[op.target].body, op.target);
            if (!goesOn)
                break;
            at = op.after;
        }
    }
}

bool CZM_STInterpretator_Code::DecodeInstruction(Zm::int32_t pos, Op& op)
{
    op.pos = pos;
    op.after = -1;
    const Token* token = Known(pos);
    if (!token || token->result != kOk)
        return false;
    const Zm::uint8_t code = token->code;
    op.code = code;
    switch (code) {
    case kTokLabelDef:
    case kTokBody:
        op.handler = code == kTokLabelDef ? kLabel : kBody;
        op.count = 0;
        op.after = token->next;
        return true;
    case kTokEnd:
        op.handler = kEnd;
        op.count = 0;
        return false;
    case kOpRet:
        op.handler = kRet;
        op.after = token->next;
        return true;
    default:
        if (!IsInstruction(code))
            return false;
    }
    const int count = (code == kOpMov || code == kOpMovA || operators::IsBinary(code)) ? 2 : 1;
    const Token* operands[2] = {nullptr, nullptr};
    Zm::int32_t at = token->next;
    for (int i = 0; i < count; ++i) {
        operands[i] = Known(at);
        if (!operands[i] || operands[i]->result != kOk)
            return false;
        at = operands[i]->next;
    }
    op.after = at;
    DecodeOperands(operands, op);
    return true;
}

void CZM_STInterpretator_Code::DecodeOperands(const Token* const* operands, Op& op)
{
    const Zm::uint8_t code = op.code;
    if (code == kOpMov) {
        DecodeMove(*operands[0], *operands[1], op);
    } else if (code == kOpJmp || code == kOpJmpF || code == kOpJmpT) {
        DecodeJump(*operands[0], op);
    } else if (code == kOpCal) {
        DecodeCall(*operands[0], op);
    } else if (code == kOpExec) {
        const int index = ZMBuildInFunctions::Index(QString::fromLatin1(operands[0]->text.c_str()));
        if (index >= 0) {
            op.handler = kExec;
            op.target = index;
        }
    } else if (code == kOpTst) {
        if (operands[0]->code >= kRegA0 && operands[0]->code <= kRegR1) {
            op.handler = kTst;
            op.reg = static_cast<Zm::uint8_t>(operands[0]->code - kRegA0);
        }
    } else if (code == kOpNot || code == kOpBNot || code == kOpNg) {
        // Run word by word here; the register tier runs it on the register it names.
        if (operands[0]->code >= kRegA0 && operands[0]->code <= kRegR1)
            op.reg = static_cast<Zm::uint8_t>(operands[0]->code - kRegA0 + 1);
    } else if (operators::IsBinary(code)) {
        const Zm::uint8_t reg = operands[1]->code;
        if (DecodeSource(*operands[0], op.x) && reg >= kRegA0 && reg <= kRegR1) {
            op.handler = kOperator;
            op.reg = static_cast<Zm::uint8_t>(reg - kRegA0);
        }
    }
}

bool CZM_STInterpretator_Code::DecodeSource(const Token& token, Source& source)
{
    switch (token.code) {
    case kTokVar:
        source.kind = kSrcVar;
        source.slot = Slot(token);
        source.global = slots_[source.slot].global;
        return true;
    case kTokNumber:
        source.kind = kSrcNumber;
        source.number = {token.literal, static_cast<char>(token.literalType)};
        return true;
    case kRegA0:
    case kRegR0:
    case kRegR1:
        source.kind = kSrcRegister;
        source.reg = static_cast<Zm::uint8_t>(token.code - kRegA0);
        return true;
    case kTokPop:
        source.kind = kSrcPop;
        return true;
    default:
        return false;
    }
}

bool CZM_STInterpretator_Code::DecodeMove(const Token& source, const Token& destination, Op& op)
{
    Source x;
    if (!DecodeSource(source, x))
        return false;
    switch (destination.code) {
    case kTokVar:
        op.destination = kDstVar;
        DecodeSource(destination, op.to);
        op.store = op.to.slot;
        break;
    case kRegA0:
    case kRegR0:
    case kRegR1:
    case kRegNil:
        op.destination = kDstRegister;
        op.reg = static_cast<Zm::uint8_t>(destination.code - kRegA0);
        break;
    case kTokPush:
        op.destination = kDstPush;
        break;
    default:
        return false;
    }
    op.x = x;
    op.handler = kMove;
    return true;
}

Zm::int32_t CZM_STInterpretator_Code::LabelTarget(const std::string& name) const
{
    const Label* label = labels_.lookup(name);
    const Token* definition = label ? Known(label->start) : nullptr;
    if (!definition || definition->result != kOk || definition->code != kTokLabelDef)
        return -1;
    return definition->next;
}

bool CZM_STInterpretator_Code::DecodeJump(const Token& target, Op& op)
{
    if (target.code != kTokName)
        return false;
    const Zm::int32_t at = LabelTarget(target.text);
    if (at < 0 || at >= Length())
        return false;
    op.handler = kJump;
    op.branch = op.code == kOpJmp    ? kBranchAlways
                : op.code == kOpJmpF ? kBranchIfFalse
                                     : kBranchIfTrue;
    op.target = at;
    return true;
}

bool CZM_STInterpretator_Code::DecodeCall(const Token& name, Op& op)
{
    const Label* label = labels_.lookup(name.text);
    const Zm::int32_t at = LabelTarget(name.text);
    if (at < 0 || at >= Length())
        return false;
    for (std::size_t i = 0; i < functions_.size(); ++i) {
        if (functions_[i].labelStart == label->start) {
            op.handler = kCall;
            op.target = static_cast<Zm::int32_t>(i);
            return true;
        }
    }
    Function function;
    function.labelStart = label->start;
    function.prototype = std::make_unique<CZM_Vars>(false);
    // Call sets recognise the prototype they copy by this serial.
    function.prototype->setSerial(nextSerial_++);
    const Zm::int32_t cursor = cursor_;
    cursor_ = at;
    const Zm::uint32_t r = ReadDeclarations(*function.prototype, true);
    function.body = cursor_;
    cursor_ = cursor;
    if (r != kOk || function.body >= Length())
        return false;
    op.handler = kCall;
    op.target = static_cast<Zm::int32_t>(functions_.size());
    functions_.push_back(std::move(function));
    return true;
}

Zm::int32_t CZM_STInterpretator_Code::Slot(const Token& token)
{
    VarSlot slot;
    slot.token = &token;
    slot.global = globals_.find(token.text, token.hash);
    slots_.push_back(slot);
    return static_cast<Zm::int32_t>(slots_.size() - 1);
}

Zm::int32_t CZM_STInterpretator_Code::SlowAt(Zm::int32_t pos)
{
    if (pos < 0 || pos > Length())
        return 0;
    if (posToOp_[pos] != 0)
        return posToOp_[pos];
    Op op;
    op.pos = pos;
    op.after = -1;
    posToOp_[pos] = static_cast<Zm::int32_t>(ops_.size());
    ops_.push_back(op);
    return posToOp_[pos];
}

void CZM_STInterpretator_Code::Link()
{
    // Positions become operations; a position nothing was decoded at runs word by word.
    // SlowAt may add operations, so each result is taken before it is stored.
    for (std::size_t i = 1; i < ops_.size(); ++i) {
        if (ops_[i].after >= 0) {
            const Zm::int32_t next = SlowAt(ops_[i].after);
            ops_[i].next = next;
        }
        if (ops_[i].handler == kJump) {
            const Zm::int32_t target = SlowAt(ops_[i].target);
            ops_[i].target = target;
        }
    }
    for (Function& function : functions_)
        function.body = SlowAt(function.body);
    // Label definitions are passed over where they lead to.
    auto over = [this](Zm::int32_t k) {
        while (k > 0 && ops_[k].handler == kLabel)
            k = ops_[k].next;
        return k;
    };
    for (std::size_t i = 1; i < ops_.size(); ++i) {
        ops_[i].next = over(ops_[i].next);
        if (ops_[i].handler == kJump)
            ops_[i].target = over(ops_[i].target);
    }
    for (Function& function : functions_)
        function.body = over(function.body);
    for (Zm::int32_t& k : posToOp_)
        k = over(k);
}

void CZM_STInterpretator_Code::LayEdges()
{
    // A jump goes back when its target starts before the jump's own end; the fused sequences
    // copy their jumps' targets, so they lead through the edges too.
    std::vector<Zm::int32_t> edgeOf(ops_.size(), 0);
    const std::size_t count = ops_.size();
    for (std::size_t i = 1; i < count; ++i) {
        const Zm::int32_t target = ops_[i].target;
        if (ops_[i].handler != kJump || target <= 0 || ops_[target].pos >= ops_[i].after)
            continue;
        if (edgeOf[target] == 0) {
            Op edge;
            edge.handler = kEdge;
            edge.count = 0;
            edge.pos = ops_[target].pos;
            edge.after = -1;
            edge.next = target;
            edgeOf[target] = static_cast<Zm::int32_t>(ops_.size());
            ops_.push_back(edge);
        }
        ops_[i].target = edgeOf[target];
    }
}

// ---- Fusing -------------------------------------------------------------------------------

void CZM_STInterpretator_Code::Fuse()
{
    for (std::size_t k = 1; k < plain_.size(); ++k) {
        Op fused;
        if (FuseAt(static_cast<Zm::int32_t>(k), fused))
            ops_[k] = fused;
    }
    std::vector<bool> inForStep(plain_.size(), false);
    for (std::size_t k = 1; k < plain_.size(); ++k) {
        Op fused;
        if (FuseForStep(static_cast<Zm::int32_t>(k), fused)) {
            ops_[k] = fused;
            inForStep[fused.second] = true;
            inForStep[fused.third] = true;
        }
    }
    // A FOR step runs its increment and start check itself, from their fused forms.
    const std::size_t count = plain_.size();
    for (std::size_t k = 1; k < count; ++k)
        if (!inForStep[k] && ops_[k].handler != kForStep && ops_[k].handler != kForStepInteger)
            FuseInteger(static_cast<Zm::int32_t>(k));
    FuseCalls();
}

void CZM_STInterpretator_Code::FuseCalls()
{
    for (Function& function : functions_) {
        Zm::int32_t k = function.body;
        // Only MOV $POP #A0 MOV #A0 @v, nothing fused behind it: a reference argument goes by
        // MOVA and ends the run of stores, and so does a value stored into a reference, which
        // the call must not take as the place its reference names.
        while (k > 0 && ops_[k].handler == kLoadPop && ops_[k].count == 2 && ops_[k].store >= 0 &&
               !ops_[k].push && ops_[k].branch == kNoBranch) {
            const Token& token = *slots_[ops_[k].store].token;
            const Var* var = function.prototype->find(token.text, token.hash);
            if (!var || var->kind == kKindVR)
                break;
            function.arguments.push_back(var->index);
            k = ops_[k].next;
        }
        function.entry = k;
    }
    for (std::size_t k = 1; k < plain_.size(); ++k)
        if (ops_[k].handler == kMove && ops_[k].destination == kDstRegister &&
            ops_[ops_[k].next].handler == kRet)
            ops_[k].handler = kMoveReturn;
}

bool CZM_STInterpretator_Code::FuseAt(Zm::int32_t k, Op& fused) const
{
    fused = plain_[k];
    fused.store = -1;
    fused.branch = kNoBranch;
    return FuseForCheck(k, fused) || FuseExpression(k, fused);
}

bool CZM_STInterpretator_Code::FuseForCheck(Zm::int32_t k, Op& fused) const
{
    const Op& p0 = plain_[k];
    const Op& p1 = plain_[p0.next];
    const Op& p2 = plain_[p1.next];
    const Op& p3 = plain_[p2.next];
    // The check of a FOR loop: the bound stays on the stack and in R0.
    if (IsLoadA0(p0) && p1.handler == kMove && p1.x.kind == kSrcPop &&
        p1.destination == kDstRegister && p1.reg == 1 && p2.handler == kOperator &&
        IsCompare(p2.code) && p2.reg == 0 && p2.x.kind == kSrcRegister && p2.x.reg == 1 &&
        p3.handler == kTst && p3.reg == 0 && IsMoveRegister(plain_[p3.next], 1, kDstPush) &&
        IsConditional(plain_[plain_[p3.next].next])) {
        const Op& jump = plain_[plain_[p3.next].next];
        fused.handler = kForCheck;
        fused.code = p2.code;
        fused.count = 6;
        fused.branch = jump.branch;
        fused.target = jump.target;
        fused.next = jump.next;
        return true;
    }
    return false;
}

bool CZM_STInterpretator_Code::FuseExpression(Zm::int32_t k, Op& fused) const
{
    const Op& p0 = plain_[k];
    const Op& p1 = plain_[p0.next];
    const Op& p2 = plain_[p1.next];
    const Op& p3 = plain_[p2.next];
    Zm::int32_t last = 0;
    bool needsTail = false;
    if (IsLoadA0(p0) && IsMoveRegister(p1, 0, kDstPush) && IsLoadA0(p2) &&
        IsOperatorA0(p3, kSrcPop)) {
        // MOV x #A0 MOV #A0 $PUSH MOV y #A0 op $POP #A0
        fused.handler = kBinary;
        fused.code = p3.code;
        fused.y = p2.x;
        fused.count = 4;
        last = p2.next;
    } else if (IsMoveRegister(p0, 0, kDstPush) && IsLoadA0(p1) && IsOperatorA0(p2, kSrcPop)) {
        // MOV #A0 $PUSH MOV y #A0 op $POP #A0
        fused.handler = kBinary;
        fused.code = p2.code;
        fused.x = Source();
        fused.x.kind = kSrcRegister;
        fused.y = p1.x;
        fused.count = 3;
        last = p1.next;
    } else if (IsLoadA0(p0) && IsOperatorA0(p1, kSrcPop)) {
        // MOV y #A0 op $POP #A0
        fused.handler = kBinary;
        fused.code = p1.code;
        fused.x.kind = kSrcPop;
        fused.y = p0.x;
        fused.count = 2;
        last = p0.next;
    } else if (IsLoadA0(p0) && (IsOperatorA0(p1, kSrcVar) || IsOperatorA0(p1, kSrcNumber))) {
        // MOV x #A0 op y #A0: the operator's source is its first operand.
        fused.handler = kBinary;
        fused.code = p1.code;
        fused.x = p1.x;
        fused.y = p0.x;
        fused.count = 2;
        last = p0.next;
    } else if (p0.handler == kOperator && p0.reg == 0) {
        fused.handler = kBinary;
        fused.y = Source();
        fused.y.kind = kSrcRegister;
        last = k;
        needsTail = true;
    } else if (IsLoadA0(p0, true) && IsMoveRegister(p1, 0, kDstPush)) {
        fused.handler = kLoad;
        fused.push = true;
        fused.count = 2;
        last = p0.next;
    } else if (IsLoadA0(p0, true)) {
        fused.handler = kLoad;
        last = k;
        needsTail = true;
    } else {
        return false;
    }
    if (fused.handler == kLoad)
        fused.handler = fused.x.kind == kSrcVar      ? kLoadVar
                        : fused.x.kind == kSrcNumber ? kLoadNumber
                                                     : kLoadPop;
    if (fused.handler == kBinary && fused.code >= kOpAdd && fused.code <= kOpLe &&
        fused.y.kind != kSrcPop)
        fused.handler = static_cast<Handler>(BinaryHandler(fused.code, fused.x.kind, fused.y.kind));
    fused.next = plain_[last].next;
    return FuseTail(fused.next, fused) || !needsTail;
}

bool CZM_STInterpretator_Code::FuseTail(Zm::int32_t k, Op& fused) const
{
    const Op* op = &plain_[k];
    bool tail = false;
    if (IsMoveRegister(*op, 0, kDstVar)) {
        fused.store = op->store;
        fused.to = op->to;
        ++fused.count;
        fused.next = op->next;
        op = &plain_[op->next];
        tail = true;
    } else if (op->handler == kTst && op->reg == 0 && IsConditional(plain_[op->next])) {
        const Op& jump = plain_[op->next];
        fused.branch = jump.branch;
        fused.target = jump.target;
        fused.next = jump.next;
        fused.count += 2;
        return true;
    }
    if (op->handler == kJump && op->branch == kBranchAlways) {
        fused.branch = kBranchAlways;
        fused.target = op->target;
        fused.next = op->next;
        ++fused.count;
        tail = true;
    }
    return tail;
}

bool CZM_STInterpretator_Code::FuseForStep(Zm::int32_t k, Op& fused) const
{
    // The check at the end of a FOR loop, the increment jumping back and the check at the
    // start, all on the one loop variable: one operation, as each part is already one.
    const Op& end = ops_[k];
    if (end.handler != kForCheck || end.branch != kBranchIfTrue || end.x.kind != kSrcVar)
        return false;
    const Op& increment = ops_[end.next];
    if (increment.handler != BinaryHandler(kOpAdd, kSrcNumber, kSrcVar) ||
        increment.branch != kBranchAlways || increment.store < 0)
        return false;
    // The increment jumps back, through the loop's edge, which the step then takes itself.
    const Op& edge = ops_[increment.target];
    if (edge.handler != kEdge)
        return false;
    const Op& start = ops_[edge.next];
    if (start.handler != kForCheck || start.branch != kBranchIfFalse || start.x.kind != kSrcVar)
        return false;
    const std::string& name = slots_[end.x.slot].token->text;
    if (slots_[increment.y.slot].token->text != name ||
        slots_[increment.store].token->text != name || slots_[start.x.slot].token->text != name)
        return false;
    fused = end;
    fused.handler = kForStep;
    fused.y = increment.x;
    const double step = increment.x.number.value;
    if (IsIntegerType(DeclaredType(k, end.x)) &&
        IsIntegerType(static_cast<Zm::uint8_t>(increment.x.number.type)) && step >= -2147483648.0 &&
        step <= 2147483647.0 && step == static_cast<double>(static_cast<Zm::int32_t>(step))) {
        fused.handler = kForStepInteger;
        fused.y.integer = static_cast<Zm::int32_t>(step);
    }
    fused.second = end.next;
    fused.third = edge.next;
    return true;
}

// ---- Integer expressions ------------------------------------------------------------------

namespace {

// An expression of the compiler's code read back at load: a leaf (variable or literal) or an
// operator over two earlier nodes, a being the operator's source and b what A0 held.
struct Node
{
    Source leaf;
    Zm::uint8_t code = 0; // 0 for a leaf
    Zm::uint8_t type = 0; // of its value, as the operators give it
    int a = -1;
    int b = -1;
};

// Reads the expression starting at an operation through its instructions, with A0 and the
// stack as nodes; only what it pushed itself may be popped, so the stack is as before once it
// has its value. Then makes each operator a step into a temporary, the root's step the last.
class IntegerExpression
{
public:
    using TypeOf = std::function<Zm::uint8_t(const Source&)>;
    IntegerExpression(const std::vector<Op>& plain, TypeOf typeOf)
        : plain_(plain), typeOf_(std::move(typeOf))
    {
    }
    // False when the code from k is no expression of integer operands with a known end.
    bool Read(Zm::int32_t k)
    {
        at_ = k;
        // The last push of an operator's value onto an empty stack, where the expression may
        // end instead.
        struct
        {
            int node = -1;
            Zm::int32_t next = 0;
            Zm::int32_t count = 0;
        } pushed;
        for (; count_ < 64; ++count_, at_ = plain_[at_].next) {
            const Op& p = plain_[at_];
            const bool push = IsMoveRegister(p, 0, kDstPush) && a0_ >= 0;
            if (IsLoadA0(p, true)) {
                if ((a0_ = Operand(p.x)) < 0)
                    return false;
            } else if (push) {
                stack_.push_back(a0_);
                if (stack_.size() == 1 && nodes_[a0_].code != 0 && !tested_)
                    pushed = {a0_, plain_[at_].next, count_ + 1};
            } else if (p.handler == kTst && p.reg == 0 && a0_ >= 0 &&
                       (IsMoveRegister(plain_[p.next], 0, kDstPush) ||
                        plain_[p.next].handler == kOperator)) {
                // A condition's test before it is pushed or taken by AND, OR or XOR: its flag
                // is set again by the test at the expression's end, which the end must then
                // have.
                tested_ = true;
            } else if (p.handler == kOperator && p.reg == 0 && IsWholeCode(p.code) && a0_ >= 0 &&
                       p.x.kind != kSrcRegister) {
                Node node;
                node.code = p.code;
                node.b = a0_;
                if ((node.a = Operand(p.x)) < 0)
                    return false;
                // An operator that fails on its operands' types is left to the operators.
                node.type = WholeOperationType(p.code, nodes_[node.a].type, nodes_[node.b].type);
                if (node.type == 0)
                    return false;
                nodes_.push_back(node);
                a0_ = static_cast<int>(nodes_.size() - 1);
            } else {
                break;
            }
            pushed_ = push;
        }
        if (a0_ >= 0 && nodes_[a0_].code != 0 && ReadEnd() &&
            (!tested_ || end_.test || end_.branch == kBranchIfFalse ||
             end_.branch == kBranchIfTrue))
            return true;
        // What follows the value pushed last is no part of it (a CASE's tests of its
        // selector): the expression ends with that push.
        if (pushed.node < 0)
            return false;
        a0_ = pushed.node;
        end_ = {};
        end_.push = true;
        end_.next = pushed.next;
        count_ = pushed.count;
        return true;
    }
    // The steps, the last with the expression's end; false when they need too many temporaries.
    bool Steps(const Op& model, std::vector<Op>& steps) const
    {
        if (Emit(a0_, 0, model, steps).kind == kSrcNone)
            return false;
        Op& root = steps.back();
        root.last = true;
        root.count = static_cast<Zm::uint8_t>(count_);
        root.next = end_.next;
        root.push = end_.push;
        root.test = end_.test;
        root.store = end_.store;
        root.to = end_.to;
        root.branch = end_.branch;
        root.target = end_.target;
        return true;
    }

private:
    // A variable or literal as a leaf, or the node the stack's top holds; -1 when it is none.
    int Operand(const Source& source)
    {
        if (source.kind == kSrcPop) {
            if (stack_.empty())
                return -1;
            const int node = stack_.back();
            stack_.pop_back();
            return node;
        }
        Node node;
        node.leaf = source;
        if (source.kind == kSrcVar) {
            node.type = typeOf_(source);
            if (!IsIntegerType(node.type))
                return -1;
        }
        if (source.kind == kSrcNumber) {
            // Whole numbers of the range the integer types hold, so that the steps' 64-bit
            // values are the operators' doubles.
            const double value = source.number.value;
            node.type = static_cast<Zm::uint8_t>(source.number.type);
            if (!IsIntegerType(node.type) || !(value >= -2147483648.0 && value <= 4294967295.0) ||
                value != static_cast<double>(static_cast<Zm::int64_t>(value)))
                return -1;
            node.leaf.integer = static_cast<Zm::int64_t>(value);
        }
        node.leaf.type = node.type;
        nodes_.push_back(node);
        return static_cast<int>(nodes_.size() - 1);
    }
    bool ReadEnd();
    Source Emit(int n, int temp, const Op& model, std::vector<Op>& steps) const;

    const std::vector<Op>& plain_;
    TypeOf typeOf_;
    std::vector<Node> nodes_;
    std::vector<int> stack_;
    int a0_ = -1;
    bool pushed_ = false;
    bool tested_ = false; // a TST inside the expression
    Zm::int32_t at_ = 0;
    Zm::int32_t count_ = 0; // instructions of the whole expression
    ExpressionEnd end_;
};

bool IntegerExpression::ReadEnd()
{
    return ReadExpressionEnd(plain_, at_, pushed_, stack_.size(), end_, count_);
}

} // namespace

bool code::ReadExpressionEnd(const std::vector<Op>& plain, Zm::int32_t at, bool pushed,
                             std::size_t stacked, ExpressionEnd& end, Zm::int32_t& count)
{
    const Op& p = plain[at];
    if (pushed && stacked == 1) {
        // The value pushed for what follows: a call's argument, the operand of another.
        end.push = true;
        end.next = at;
        return true;
    }
    if (stacked != 0)
        return false;
    if (p.handler == kTst && p.reg == 0 && IsConditional(plain[p.next])) {
        const Op& jump = plain[p.next];
        end.branch = jump.branch;
        end.target = jump.target;
        end.next = jump.next;
        count += 2;
        return true;
    }
    // A condition's value is tested before it is stored.
    end.test = p.handler == kTst && p.reg == 0;
    const Op& store = end.test ? plain[p.next] : p;
    if (!IsMoveRegister(store, 0, kDstVar))
        return false;
    count += end.test ? 2 : 1;
    end.store = store.store;
    end.to = store.to;
    end.next = store.next;
    const Op& jump = plain[store.next];
    if (jump.handler == kJump && jump.branch == kBranchAlways) {
        end.branch = kBranchAlways;
        end.target = jump.target;
        end.next = jump.next;
        ++count;
    }
    return true;
}

namespace {

// The source of node n's value, its operator's steps appended to steps into temporary temp
// and those behind it; kSrcNone when they do not fit.
Source IntegerExpression::Emit(int n, int temp, const Op& model, std::vector<Op>& steps) const
{
    const Node& node = nodes_[n];
    if (node.code == 0)
        return node.leaf;
    Source none;
    if (temp >= kIntegerTemps)
        return none;
    const Source a = Emit(node.a, temp, model, steps);
    const Source b = Emit(node.b, nodes_[node.a].code != 0 ? temp + 1 : temp, model, steps);
    if (a.kind == kSrcNone || b.kind == kSrcNone)
        return none;
    Op step = model;
    step.handler =
        static_cast<Handler>(IntegerHandler(WholeStepCode(node.code, node.type), a.kind, b.kind));
    step.code = node.code;
    step.count = 0;
    step.x = a;
    step.y = b;
    step.reg = static_cast<Zm::uint8_t>(temp);
    step.store = -1;
    step.push = false;
    step.branch = kNoBranch;
    steps.push_back(step);
    Source result;
    result.kind = kSrcTemp;
    result.reg = static_cast<Zm::uint8_t>(temp);
    result.type = node.type;
    return result;
}

} // namespace

Zm::uint8_t CZM_STInterpretator_Code::DeclaredType(Zm::int32_t k, const Source& source) const
{
    if (source.kind != kSrcVar || k < 0 || k >= static_cast<Zm::int32_t>(context_.size()))
        return 0;
    const Zm::int32_t context = context_[k];
    if (context == -1)
        return source.global ? source.global->type : 0;
    if (context < 0 || context >= static_cast<Zm::int32_t>(functions_.size()))
        return 0;
    const Token& token = *slots_[source.slot].token;
    const Var* var = functions_[context].prototype->find(token.text, token.hash);
    return var ? var->type : 0;
}

bool CZM_STInterpretator_Code::FuseInteger(Zm::int32_t k)
{
    IntegerExpression expression(
        plain_, [this, k](const Source& source) { return DeclaredType(k, source); });
    std::vector<Op> steps;
    if (!expression.Read(k) || !expression.Steps(plain_[k], steps))
        return false;
    // The first step takes the expression's place; the others follow it behind the code, each
    // falling back to the expression's first instruction as the first step does.
    const Op first = plain_[k];
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Zm::int32_t index = i == 0 ? k : static_cast<Zm::int32_t>(ops_.size());
        if (i == 0) {
            ops_[k] = steps[i];
        } else {
            ops_.push_back(steps[i]);
            plain_.push_back(first);
            context_.push_back(context_[k]);
        }
        if (i + 1 < steps.size())
            ops_[index].next = static_cast<Zm::int32_t>(ops_.size());
    }
    return true;
}

} // namespace zm_st_interpretator
