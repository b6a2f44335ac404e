// Real expressions in the register tier: read back at load from the compiler's code, each
// operator a step on doubles, so that REAL and LREAL arithmetic and the built-ins of one
// argument need neither the value stack nor the operators' type decisions at run time.

#include "zm_st_intrpr/zm_st_intrpr_buildin.h"
#include "zm_st_intrpr/zm_st_intrpr_tier.h"
#include "zm_st_intrpr/zm_st_intrpr_tier_mixed.h"
#include "zm_st_intrpr/zm_st_intrpr_tier_passes.h"
#include "zm_st_intrpr/zm_st_intrpr_tier_reals_typed.h"

#include <functional>

namespace zm_st_interpretator {

using namespace code;

namespace {

TierRealCode RealCodeOf(Zm::uint8_t code)
{
    if (code >= kOpAdd && code <= kOpDiv)
        return static_cast<TierRealCode>(kTierRealAdd + (code - kOpAdd));
    if (code >= kOpNe && code <= kOpLe)
        return static_cast<TierRealCode>(kTierRealNe + (code - kOpNe));
    return kTierRealCodes;
}

// BOOL to LREAL: the types whose values a double holds as the operators read them.
bool IsNumberType(Zm::uint8_t type)
{
    return type >= kTypBool && type <= kTypLReal;
}

bool IsRealType(Zm::uint8_t type)
{
    return operators::IsReal(static_cast<char>(type));
}

// Of ADD to MOD on two whole numbers, the ones the operators compute as signed 32-bit values,
// each operand's low 32 bits as its slot holds them: no UDINT (which the operators compute as
// unsigned), nor a number type beyond UDINT's.
bool IsSignedWholeOperation(Zm::uint8_t a, Zm::uint8_t b)
{
    const auto fits = [](Zm::uint8_t type) { return type >= kTypBool && type < kTypUDInt; };
    return fits(a) && fits(b) &&
           !operators::IsUnsignedOperation(static_cast<char>(a), static_cast<char>(b));
}

// A leaf (variable or literal), an operator over two earlier nodes (a its source, b what A0
// held), or a built-in of the node pushed before it.
struct RealNode
{
    Source leaf;
    TierRealCode code = kTierRealCodes; // kTierRealCodes for a leaf
    Zm::uint8_t whole = 0;              // the operator of a whole step, ADD to MOD
    double (*builtIn)(double) = nullptr;
    Zm::uint8_t type = 0; // of its value, as the operators and built-ins give it
    int a = -1;
    int b = -1;
};

// A step as read: what it computes on which operands into which temporary.
struct RealStep
{
    TierRealCode code = kTierRealAdd;
    Zm::uint8_t whole = 0;
    double (*builtIn)(double) = nullptr;
    Source x;
    Source y;
    Zm::uint8_t type = 0;
    int temp = 0;
};

// Reads the expression starting at an operation through its instructions, as IntegerExpression
// does, where a real takes part: ADD to DIV with a REAL or LREAL operand (which the operators
// compute on the doubles, giving LREAL), comparisons, built-ins of one argument. Arithmetic of
// two whole numbers (32 bits, wrapping) and everything else ends the reading.
class RealExpression
{
public:
    using TypeOf = std::function<Zm::uint8_t(const Source&)>;
    RealExpression(const std::vector<Op>& plain, TypeOf typeOf)
        : plain_(plain), typeOf_(std::move(typeOf))
    {
    }
    bool Read(Zm::int32_t k)
    {
        Zm::int32_t at = k;
        bool pushed = false;
        for (; count_ < 64; ++count_, at = plain_[at].next) {
            const Op& p = plain_[at];
            const bool push = IsMoveRegister(p, 0, kDstPush) && a0_ >= 0;
            if (IsLoadA0(p, true)) {
                if ((a0_ = Operand(p.x)) < 0)
                    return false;
            } else if (push) {
                stack_.push_back(a0_);
            } else if (p.handler == kOperator && p.reg == 0 && a0_ >= 0 &&
                       p.x.kind != kSrcRegister &&
                       (RealCodeOf(p.code) != kTierRealCodes || p.code == kOpMod)) {
                if (!Operator(p))
                    return false;
            } else if (p.handler == kExec && !stack_.empty()) {
                if (!BuiltIn(p))
                    return false;
            } else {
                break;
            }
            pushed = push;
        }
        return real_ && a0_ >= 0 && nodes_[a0_].code != kTierRealCodes &&
               ReadExpressionEnd(plain_, at, pushed, stack_.size(), end_, count_);
    }
    // The steps, the root's last; false when they need too many temporaries.
    bool Steps(std::vector<RealStep>& steps) const { return Emit(a0_, 0, steps).kind != kSrcNone; }
    const ExpressionEnd& End() const { return end_; }
    Zm::int32_t Count() const { return count_; }

private:
    int Add(const RealNode& node)
    {
        nodes_.push_back(node);
        return static_cast<int>(nodes_.size() - 1);
    }
    // A variable or literal of a number type as a leaf, or the node the stack's top holds.
    int Operand(const Source& source)
    {
        if (source.kind == kSrcPop) {
            if (stack_.empty())
                return -1;
            const int node = stack_.back();
            stack_.pop_back();
            return node;
        }
        RealNode node;
        node.leaf = source;
        if (source.kind == kSrcVar)
            node.type = typeOf_(source);
        else if (source.kind == kSrcNumber)
            node.type = static_cast<Zm::uint8_t>(source.number.type);
        if (!IsNumberType(node.type))
            return -1;
        node.leaf.type = node.type;
        real_ = real_ || IsRealType(node.type);
        return Add(node);
    }
    bool Operator(const Op& p)
    {
        RealNode node;
        node.code = RealCodeOf(p.code);
        node.b = a0_;
        if ((node.a = Operand(p.x)) < 0)
            return false;
        const bool arithmetic = node.code <= kTierRealDiv || p.code == kOpMod;
        // Arithmetic of two whole numbers is a whole step, where the operators compute it as
        // signed and its operands hold whole numbers (leaves or whole steps); MOD of a real fails.
        const RealNode& a = nodes_[node.a];
        const RealNode& b = nodes_[node.b];
        if (arithmetic && !IsRealType(a.type) && !IsRealType(b.type)) {
            if (!IsSignedWholeOperation(a.type, b.type) || !HoldsWhole(a) || !HoldsWhole(b))
                return false;
            node.code = kTierRealAdd;
            node.whole = p.code;
            node.type = kTypDInt;
            a0_ = Add(node);
            return true;
        }
        if (p.code == kOpMod)
            return false;
        node.type = arithmetic ? kTypLReal : kTypBool;
        a0_ = Add(node);
        return true;
    }
    static bool HoldsWhole(const RealNode& node)
    {
        return node.code == kTierRealCodes || node.whole != 0;
    }
    bool BuiltIn(const Op& p)
    {
        bool whole = false;
        RealNode node;
        node.code = kTierRealBuiltIn;
        node.builtIn = ZMBuildInFunctions::Function(p.target, whole);
        if (!node.builtIn)
            return false;
        node.a = stack_.back();
        stack_.pop_back();
        node.type = whole ? Zm::uint8_t(kTypDInt) : nodes_[node.a].type;
        real_ = true;
        a0_ = Add(node);
        return true;
    }
    // The source of node n's value, its steps appended into temporary temp and those behind.
    Source Emit(int n, int temp, std::vector<RealStep>& steps) const
    {
        const RealNode& node = nodes_[n];
        if (node.code == kTierRealCodes)
            return node.leaf;
        Source none;
        if (temp >= kIntegerTemps)
            return none;
        RealStep step;
        step.code = node.code;
        step.whole = node.whole;
        step.builtIn = node.builtIn;
        step.type = node.type;
        step.temp = temp;
        step.x = Emit(node.a, temp, steps);
        if (node.b >= 0)
            step.y = Emit(node.b, nodes_[node.a].code != kTierRealCodes ? temp + 1 : temp, steps);
        if (step.x.kind == kSrcNone || (node.b >= 0 && step.y.kind == kSrcNone))
            return none;
        steps.push_back(step);
        Source result;
        result.kind = kSrcTemp;
        result.reg = static_cast<Zm::uint8_t>(temp);
        result.type = node.type;
        return result;
    }

    const std::vector<Op>& plain_;
    TypeOf typeOf_;
    std::vector<RealNode> nodes_;
    std::vector<int> stack_;
    int a0_ = -1;
    bool real_ = false; // a real operand or a built-in takes part
    Zm::int32_t count_ = 0;
    ExpressionEnd end_;
};

int StepHandler(const RealStep& step, TierRealEnd end)
{
    return step.whole != 0 ? TierRealWholeHandler(step.whole) : TierRealHandler(step.code, end);
}

TierRealEnd RealEndOf(const TierOp& t)
{
    const bool conditional = t.branch == kBranchIfFalse || t.branch == kBranchIfTrue;
    if (!t.push && !t.test && t.to >= 0 && !conditional)
        return kTierRealEndStore;
    if (!t.push && !t.test && t.to < 0 && conditional)
        return kTierRealEndBranch;
    return kTierRealEndAny;
}

} // namespace

std::vector<std::pair<Zm::int32_t, Zm::int32_t>> CZM_STInterpretator_Code::TierRealEnds() const
{
    std::vector<std::pair<Zm::int32_t, Zm::int32_t>> ends(ops_.size(), {0, 0});
    for (Zm::int32_t k = 1; k < static_cast<Zm::int32_t>(plain_.size()); ++k) {
        RealExpression expression(
            plain_, [this, k](const Source& source) { return DeclaredType(k, source); });
        if (!expression.Read(k))
            continue;
        const ExpressionEnd& end = expression.End();
        ends[k] = {end.next, end.branch != kNoBranch ? end.target : 0};
    }
    return ends;
}

namespace {

// A slot of its own holding bits, behind the frame's variables.
Zm::int32_t TierConstantSlot(Tier& tier, Zm::int32_t unit, Zm::int64_t bits)
{
    if (unit == kTierMainUnit) {
        // Placed behind the main body's variables once all of them are known.
        tier.mainConstants.push_back(bits);
        return kTierMainConstant + static_cast<Zm::int32_t>(tier.mainConstants.size() - 1);
    }
    TierFunction& f = tier.functions[unit];
    f.locals.push_back({f.size, bits});
    return f.size++;
}

} // namespace

Zm::int32_t CZM_STInterpretator_Code::TierConstant(Tier& tier, Zm::int32_t unit,
                                                   const Source& literal) const
{
    return TierConstantSlot(tier, unit, SlotOfDouble(literal.number.value));
}

bool CZM_STInterpretator_Code::LayTierReal(Tier& tier, Zm::int32_t k, Zm::int32_t unit) const
{
    RealExpression expression(plain_,
                              [this, k](const Source& source) { return DeclaredType(k, source); });
    std::vector<RealStep> steps;
    if (!expression.Read(k) || !expression.Steps(steps) || steps.back().whole != 0)
        return false;
    // Each operand as the tier holds it, a variable of the type the expression was read with.
    // A temporary is a slot of the frame's temporaries, and a literal a slot of its own behind
    // the frame's variables, both holding a double as an LREAL's slot does: a step reads each
    // operand from the frame.
    // A whole step's operands and temporary hold whole numbers: its literals are laid out as
    // their low 32 bits, and a real step reads its temporary as a DINT.
    bool holdsWhole[kIntegerTemps] = {};
    const auto operand = [&](const Source& source, bool whole, TierSource& out) {
        if (source.kind == kSrcTemp) {
            out.kind = kSrcSlot;
            out.type = holdsWhole[source.reg] ? Zm::uint8_t(kTypDInt) : Zm::uint8_t(kTypLReal);
            out.slot = source.reg;
            return true;
        }
        if (source.kind == kSrcNumber) {
            out.kind = kSrcSlot;
            out.type = whole ? Zm::uint8_t(kTypDInt) : Zm::uint8_t(kTypLReal);
            out.literal = true;
            if (whole)
                out.integer = operators::Int32Of(source.number.value);
            out.slot = whole ? TierConstantSlot(tier, unit, out.integer)
                             : TierConstant(tier, unit, source);
            return true;
        }
        return TierSourceOf(tier, unit, source, out) &&
               (source.kind != kSrcVar || out.type == source.type);
    };
    std::vector<TierOp> laid(steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        TierOp& t = laid[i];
        const bool whole = steps[i].whole != 0;
        if (!operand(steps[i].x, whole, t.x) || !operand(steps[i].y, whole, t.y))
            return false;
        holdsWhole[steps[i].temp] = whole;
        t.code = whole ? steps[i].whole : static_cast<Zm::uint8_t>(steps[i].code);
        t.builtIn = steps[i].builtIn;
        t.resultType = steps[i].type;
        t.dst = steps[i].temp;
        t.restart = k;
        t.count = 0;
        t.entry = static_cast<Zm::uint16_t>(StepHandler(steps[i], kTierRealEndTemp));
    }
    TierOp& root = laid.back();
    const ExpressionEnd& end = expression.End();
    if (end.store >= 0) {
        TierSource to;
        if (!TierVariable(tier, unit, end.to, to))
            return false;
        root.to = to.slot;
        root.toType = to.type;
    }
    root.push = end.push;
    root.test = end.test;
    root.branch = end.branch;
    root.target = end.target;
    root.next = end.next;
    root.count = static_cast<Zm::uint8_t>(expression.Count());
    root.entry = static_cast<Zm::uint16_t>(StepHandler(steps.back(), RealEndOf(root)));
    // The first step takes the expression's place, the others follow behind the code.
    const auto behind = static_cast<Zm::int32_t>(tier.ops.size());
    for (std::size_t i = 0; i + 1 < laid.size(); ++i)
        laid[i].next = behind + static_cast<Zm::int32_t>(i);
    tier.ops[k] = laid[0];
    tier.ops.insert(tier.ops.end(), laid.begin() + 1, laid.end());
    return true;
}

namespace code {

namespace {

// The typed handler of a real step's handler, or the handler itself where none fits.
int TypedRealHandler(const TierOp& t)
{
    const int real = t.entry - kTierRealFirst;
    if (t.entry < kTierRealFirst || t.entry > kTierRealLast || t.x.kind != kSrcSlot ||
        t.y.kind != kSrcSlot)
        return t.entry;
    const auto code = static_cast<TierRealCode>(real / kTierRealEnds);
    const int end = real % kTierRealEnds;
    const TierRealKind x = TierRealKindOf(t.x.type);
    const TierRealKind y = TierRealKindOf(t.y.type);
    if (code <= kTierRealDiv && end == kTierRealEndTemp)
        return TierRealTypedHandler(code, x, y, kTierRealTypedTemp);
    if (code <= kTierRealDiv && end == kTierRealEndStore && IsTierReal(t.toType))
        return TierRealTypedHandler(
            code, x, y, t.toType == kTypLReal ? kTierRealTypedStoreLReal : kTierRealTypedStoreReal);
    if (code >= kTierRealNe && code <= kTierRealLe && end == kTierRealEndBranch)
        return TierRealTypedHandler(code, x, y, kTierRealTypedTemp);
    return t.entry;
}

} // namespace

void TypeTierReals(Tier& tier)
{
    for (TierOp& t : tier.ops)
        t.entry = static_cast<Zm::uint16_t>(TypedRealHandler(t));
}

bool TypedRealWritesA0(const TierOp& t, bool& onward)
{
    onward = false;
    if (t.entry >= kTierRealTypedCompareFirst)
        return true;
    const int typed = t.entry - kTierRealTypedFirst;
    // A division hands over on a zero divisor before it writes anything.
    if (typed / kTierRealTypedEnds / kTierRealTypedPairs == kTierRealDiv)
        return false;
    onward = typed % kTierRealTypedEnds == kTierRealTypedTemp;
    return !onward;
}

void QuietTierRealCopies(Tier& tier)
{
    for (TierOp& t : tier.ops)
        if (t.entry == kTierCopyFloat && t.branch == kNoBranch && t.nextOp &&
            WritesA0Ahead(t.nextOp))
            t.entry = kTierCopyFloatQuiet;
}

} // namespace code

} // namespace zm_st_interpretator
