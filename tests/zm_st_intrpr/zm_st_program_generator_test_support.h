#pragma once

// Random typed ST programs for the differential test, each with what it must compute worked out
// by a small evaluator of its own: the operators as the interpreter defines them (integers on
// 32 bits, wrapping; unsigned when a UDINT or only unsigned operands take part; a real operand
// makes LREAL; "**" always LREAL; comparisons of the values; bit and shift operators in the
// operand's width), the stores converting into the variable's type, and the documented
// precedence, from the tightest: "**", the shifts, "*" "/" MOD, "+" "-", comparisons, "=" "<>",
// AND, XOR, OR, all grouping from the left; the built-ins giving their argument's type (CEIL and
// FLOOR a DINT); CASE choosing the first label list that holds the selector's value. The
// evaluator shares no code with either side.

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace zm_st_generator {

// Type codes as the interpreter names them.
enum Type : std::uint8_t
{
    kBool = 0x20,
    kSInt,
    kUSInt,
    kInt,
    kUInt,
    kDInt,
    kUDInt,
    kReal,
    kLReal
};

inline const char* TypeName(Type type)
{
    static const char* const names[] = {"BOOL", "SINT",  "USINT", "INT",  "UINT",
                                        "DINT", "UDINT", "REAL",  "LREAL"};
    return names[type - kBool];
}

inline bool IsRealType(Type type)
{
    return type == kReal || type == kLReal;
}

inline bool IsUnsignedType(Type type)
{
    return type == kUSInt || type == kUInt || type == kUDInt;
}

inline int WidthOf(Type type)
{
    return type <= kUSInt ? 8 : type <= kUInt ? 16 : 32;
}

struct Value
{
    double value = 0.0;
    Type type = kDInt;
};

constexpr std::uint32_t kDivisionByZero = 15;

// ---- The operators' meaning -----------------------------------------------------------------

inline std::int64_t Truncated(double value)
{
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// The low bits of a whole number that the integer type holds, in its signedness.
inline std::int64_t Wrapped(std::int64_t value, Type type)
{
    const int width = WidthOf(type);
    const std::uint64_t mask = width == 32 ? 0xFFFFFFFFu : (1u << width) - 1;
    const std::uint64_t low = static_cast<std::uint64_t>(value) & mask;
    if (IsUnsignedType(type) || low < (std::uint64_t(1) << (width - 1)))
        return static_cast<std::int64_t>(low);
    return static_cast<std::int64_t>(low) - (std::int64_t(1) << width);
}

// A value stored into a variable of the type.
inline double Converted(double value, Type type)
{
    switch (type) {
    case kBool:
        return value == 0.0 ? 0.0 : 1.0;
    case kReal: {
        const double bound = 3.402823466e+38;
        if (value < -bound)
            return -bound;
        if (value > bound)
            return bound;
        return static_cast<double>(static_cast<float>(value));
    }
    case kLReal:
        return value;
    default:
        return static_cast<double>(Wrapped(Truncated(value), type));
    }
}

enum class Op
{
    kAdd,
    kSub,
    kMul,
    kDiv,
    kMod,
    kPow,
    kShl,
    kShr,
    kRol,
    kRor,
    kBitAnd,
    kBitOr,
    kBitXor,
    kLt,
    kGt,
    kLe,
    kGe,
    kEq,
    kNe,
    kAnd,
    kOr,
    kXor
};

// The result of an operator, or the failure of the run it stops.
struct Outcome
{
    Value value;
    std::uint32_t failure = 0;
};

inline Outcome Arithmetic(Op op, Value a, Value b)
{
    if ((op == Op::kDiv || op == Op::kMod) && b.value == 0.0)
        return {{}, kDivisionByZero};
    if (IsRealType(a.type) || IsRealType(b.type)) {
        const double r = op == Op::kAdd   ? a.value + b.value
                         : op == Op::kSub ? a.value - b.value
                         : op == Op::kMul ? a.value * b.value
                                          : a.value / b.value;
        return {{r, kLReal}};
    }
    const auto x = static_cast<std::uint32_t>(Truncated(a.value));
    const auto y = static_cast<std::uint32_t>(Truncated(b.value));
    const bool asUnsigned =
        a.type == kUDInt || b.type == kUDInt || (IsUnsignedType(a.type) && IsUnsignedType(b.type));
    if (asUnsigned) {
        if ((op == Op::kDiv || op == Op::kMod) && y == 0)
            return {{}, kDivisionByZero};
        const std::uint32_t r = op == Op::kAdd   ? x + y
                                : op == Op::kSub ? x - y
                                : op == Op::kMul ? x * y
                                : op == Op::kDiv ? x / y
                                                 : x % y;
        return {{static_cast<double>(r), kUDInt}};
    }
    const auto sx = static_cast<std::int32_t>(x);
    const auto sy = static_cast<std::int32_t>(y);
    std::int64_t r = 0;
    switch (op) {
    case Op::kAdd:
        r = static_cast<std::int32_t>(x + y);
        break;
    case Op::kSub:
        r = static_cast<std::int32_t>(x - y);
        break;
    case Op::kMul:
        r = static_cast<std::int32_t>(x * y);
        break;
    default:
        if (sy == 0)
            return {{}, kDivisionByZero};
        // The one quotient that does not fit: the smallest value again, no remainder.
        if (sx == std::numeric_limits<std::int32_t>::min() && sy == -1)
            r = op == Op::kDiv ? sx : 0;
        else
            r = op == Op::kDiv ? sx / sy : sx % sy;
    }
    return {{static_cast<double>(r), kDInt}};
}

inline Outcome Shift(Op op, Value a, Value b)
{
    const Type type = a.type;
    const int width = WidthOf(type);
    const std::int64_t x = Wrapped(Truncated(a.value), type);
    const std::int32_t count = (b.value > -2147483649.0 && b.value < 2147483648.0)
                                   ? static_cast<std::int32_t>(b.value)
                                   : std::numeric_limits<std::int32_t>::min();
    const unsigned n = static_cast<std::uint32_t>(count) & 31u;
    const unsigned back = static_cast<std::uint32_t>(width - static_cast<int>(n)) & 31u;
    double result = 0.0;
    if (type == kUDInt) {
        const auto u = static_cast<std::uint32_t>(x);
        const std::uint32_t r = op == Op::kShl   ? u << n
                                : op == Op::kShr ? u >> n
                                : op == Op::kRol ? (u << n) | (u >> back)
                                                 : (u >> n) | (u << back);
        result = r;
    } else {
        // On the 32-bit signed value, right shifts copying the sign.
        const auto s = static_cast<std::int32_t>(x);
        const auto u = static_cast<std::uint32_t>(s);
        auto sar = [](std::int32_t v, unsigned k) {
            return static_cast<std::uint32_t>(v < 0 ? ~(~static_cast<std::uint32_t>(v) >> k)
                                                    : static_cast<std::uint32_t>(v) >> k);
        };
        const std::uint32_t r = op == Op::kShl   ? u << n
                                : op == Op::kShr ? sar(s, n)
                                : op == Op::kRol ? (u << n) | sar(s, back)
                                                 : sar(s, n) | (u << back);
        result = static_cast<std::int32_t>(r);
    }
    return {{result, std::max(type, b.type)}};
}

inline Outcome Bits(Op op, Value a, Value b)
{
    const Type type = std::max(a.type, b.type);
    const std::int64_t x = Truncated(a.value);
    const std::int64_t y = Truncated(b.value);
    const std::int64_t r = op == Op::kBitAnd ? (x & y) : op == Op::kBitOr ? (x | y) : (x ^ y);
    return {{static_cast<double>(Wrapped(r, type)), type}};
}

inline Value Compared(Op op, double a, double b)
{
    const bool holds = op == Op::kLt   ? a < b
                       : op == Op::kGt ? a > b
                       : op == Op::kLe ? a <= b
                       : op == Op::kGe ? a >= b
                       : op == Op::kEq ? a == b
                                       : a != b;
    return {holds ? 1.0 : 0.0, kBool};
}

inline Value Complemented(Value a)
{
    const std::int64_t x = Wrapped(Truncated(a.value), a.type);
    return {static_cast<double>(Wrapped(~x, a.type)), a.type};
}

// The built-ins a program calls: on a real argument, the result of its type; CEIL and FLOOR
// give a DINT, the smallest one when out of range.
struct BuiltIn
{
    const char* name;
    double (*function)(double);
    bool whole;
};

// Held as a signed 32-bit number: a negative zero comes out as zero.
inline double WholeOrSmallest(double value)
{
    return value >= -2147483648.0 && value <= 2147483647.0
               ? static_cast<double>(static_cast<std::int32_t>(value))
               : -2147483648.0;
}

inline const BuiltIn* BuiltIns()
{
    static const BuiltIn table[] = {
        {"SIN", [](double x) { return std::sin(x); }, false},
        {"COS", [](double x) { return std::cos(x); }, false},
        {"SQRT", [](double x) { return std::sqrt(x); }, false},
        {"FABS", [](double x) { return std::fabs(x); }, false},
        {"ATAN", [](double x) { return std::atan(x); }, false},
        {"CEIL", [](double x) { return WholeOrSmallest(std::ceil(x)); }, true},
        {"FLOOR", [](double x) { return WholeOrSmallest(std::floor(x)); }, true},
    };
    return table;
}
constexpr int kRealBuiltIns = 5; // the first ones; the others give whole numbers
constexpr int kBuiltIns = 7;

// ---- Programs -------------------------------------------------------------------------------

struct Variable
{
    std::string name;
    Type type;
    double initial;
    std::string initialText;
};

// What a compiled expression is as the compiler types it: BOOL, an integer or a real.
enum class Kind
{
    kBool,
    kInteger,
    kReal
};

struct Expr
{
    enum Form
    {
        kVariable,
        kLiteral,
        kNegate,
        kNot,
        kBinary,
        kCall // a built-in of BuiltIns() on a
    } form = kLiteral;
    Kind kind = Kind::kInteger;
    int variable = -1;
    int function = -1; // of a call
    std::string text;  // of a literal
    Value literal;
    Op op = Op::kAdd;
    std::unique_ptr<Expr> a;
    std::unique_ptr<Expr> b;
};

struct Stmt
{
    enum Form
    {
        kAssign,
        kIf,
        kFor,
        kWhile,
        kCase
    } form = kAssign;
    int variable = -1; // assigned, or the loop's counter
    std::unique_ptr<Expr> value;
    std::vector<std::unique_ptr<Expr>> conditions; // IF and ELSIF; of WHILE, its own
    std::vector<std::vector<Stmt>> branches;       // one per condition, then ELSE (maybe empty)
    int from = 0;                                  // FOR bounds and WHILE's bound
    int to = 0;
    bool down = false;
    // Of CASE: each branch's label list, each label a range (low = high for a single value);
    // value is the selector and the last branch the ELSE (maybe empty).
    std::vector<std::vector<std::pair<int, int>>> labels;
};

struct StProgram
{
    std::vector<Variable> variables;
    std::vector<Stmt> body;
};

// The values of the variables after one run, or the failure that stopped it.
struct Result
{
    std::vector<double> values;
    std::uint32_t failure = 0;
};

class Generator
{
public:
    explicit Generator(std::uint32_t seed) : random_(seed) {}

    StProgram Make()
    {
        StProgram program;
        program_ = &program;
        counters_.clear();
        const int count = Pick(3, 8);
        const Type types[] = {kBool, kSInt, kUSInt, kInt, kUInt, kDInt, kUDInt, kReal, kLReal};
        for (int i = 0; i < count; ++i)
            AddVariable("v" + std::to_string(i), types[Pick(0, 8)]);
        // Every type at least once among a few more.
        AddVariable("b", kBool);
        AddVariable("u", kUDInt);
        AddVariable("r", kReal);
        for (int i = 0; i < 3; ++i) {
            const Type counterTypes[] = {kInt, kDInt, kUSInt, kUInt, kSInt, kUDInt};
            counters_.push_back(AddVariable("k" + std::to_string(i), counterTypes[Pick(0, 5)]));
        }
        const int statements = Pick(3, 9);
        for (int i = 0; i < statements; ++i)
            program.body.push_back(Statement(0));
        return program;
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool Chance(int percent) { return Pick(1, 100) <= percent; }

    int AddVariable(const std::string& name, Type type)
    {
        Variable v{name, type, 0.0, ""};
        if (Chance(70)) {
            if (type == kBool) {
                v.initial = Pick(0, 1);
                v.initialText = v.initial != 0.0 ? "TRUE" : "FALSE";
            } else if (IsRealType(type)) {
                v.initial = Pick(-400, 400) / 4.0;
                v.initialText = QByteArray::number(v.initial, 'f', 2).toStdString();
            } else {
                const double low = IsUnsignedType(type) ? 0.0 : -std::ldexp(1.0, WidthOf(type) - 1);
                const double high =
                    std::ldexp(1.0, WidthOf(type) - (IsUnsignedType(type) ? 0 : 1)) - 1;
                // Mostly small values, now and then one near the type's ends.
                v.initial = Chance(70) ? std::min(high, std::max(low, double(Pick(-20, 300))))
                                       : (Chance(50) ? high - Pick(0, 3) : low + Pick(0, 3));
                v.initialText = QByteArray::number(v.initial, 'f', 0).toStdString();
            }
        }
        program_->variables.push_back(v);
        return static_cast<int>(program_->variables.size()) - 1;
    }

    bool IsCounter(int variable) const
    {
        for (int c : counters_)
            if (c == variable)
                return true;
        return false;
    }

    int VariableOf(Kind kind)
    {
        std::vector<int> fitting;
        for (std::size_t i = 0; i < program_->variables.size(); ++i) {
            const Type t = program_->variables[i].type;
            const Kind k = t == kBool ? Kind::kBool : IsRealType(t) ? Kind::kReal : Kind::kInteger;
            if (k == kind)
                fitting.push_back(static_cast<int>(i));
        }
        return fitting.empty() ? -1 : fitting[Pick(0, static_cast<int>(fitting.size()) - 1)];
    }

    std::unique_ptr<Expr> Literal(Kind kind)
    {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        if (kind == Kind::kReal) {
            const double v = Pick(0, 400) / 4.0;
            e->text = QByteArray::number(v, 'f', 2).toStdString();
            e->literal = {v, kReal};
            return e;
        }
        const int shape = Pick(0, 9);
        const double v = shape < 6   ? Pick(0, 20)
                         : shape < 8 ? Pick(0, 70000)
                         : shape < 9 ? 2147483648.0 + Pick(0, 2000000000)
                                     : 4294967295.0 - Pick(0, 5);
        e->text = QByteArray::number(v, 'f', 0).toStdString();
        // The interpreter types a literal by its value.
        const Type t = v <= 127 ? kSInt : v <= 32767 ? kInt : v <= 2147483647.0 ? kDInt : kUDInt;
        e->literal = {v, t};
        return e;
    }

    std::unique_ptr<Expr> Leaf(Kind kind)
    {
        const int variable = VariableOf(kind);
        if (variable >= 0 && Chance(65)) {
            auto e = std::make_unique<Expr>();
            e->form = Expr::kVariable;
            e->kind = kind;
            e->variable = variable;
            return e;
        }
        if (kind == Kind::kBool) {
            auto e = std::make_unique<Expr>();
            e->kind = Kind::kBool;
            e->text = Chance(50) ? "TRUE" : "FALSE";
            e->literal = {e->text == "TRUE" ? 1.0 : 0.0, kBool};
            return e;
        }
        return Literal(kind);
    }

    std::unique_ptr<Expr> Binary(Op op, Kind kind, std::unique_ptr<Expr> a, std::unique_ptr<Expr> b)
    {
        auto e = std::make_unique<Expr>();
        e->form = Expr::kBinary;
        e->kind = kind;
        e->op = op;
        e->a = std::move(a);
        e->b = std::move(b);
        return e;
    }

    std::unique_ptr<Expr> Numeric(int depth, bool integer)
    {
        const Kind kind = integer || Chance(70) ? Kind::kInteger : Kind::kReal;
        if (depth <= 0 || Chance(25))
            return Leaf(kind);
        const int choice = Pick(0, 15);
        if (choice < 2) {
            auto e = std::make_unique<Expr>();
            e->form = Expr::kNegate;
            e->a = Numeric(depth - 1, integer);
            e->kind = e->a->kind;
            return e;
        }
        if (choice < 3 && integer) {
            auto e = std::make_unique<Expr>();
            e->form = Expr::kNot;
            e->kind = Kind::kInteger;
            e->a = Numeric(depth - 1, true);
            return e;
        }
        if (Chance(12)) {
            // A built-in of a real argument: a real, or with CEIL and FLOOR a whole number.
            auto e = std::make_unique<Expr>();
            e->form = Expr::kCall;
            e->function = integer ? Pick(kRealBuiltIns, kBuiltIns - 1) : Pick(0, kBuiltIns - 1);
            e->kind = BuiltIns()[e->function].whole ? Kind::kInteger : Kind::kReal;
            e->a = Numeric(depth - 1, false);
            if (e->a->kind != Kind::kReal)
                e->a = Leaf(Kind::kReal);
            return e;
        }
        if (choice < 7 || (!integer && choice < 11)) {
            const Op ops[] = {Op::kAdd, Op::kSub, Op::kMul, Op::kDiv};
            const Op op = ops[Pick(0, 3)];
            auto a = Numeric(depth - 1, integer);
            // A divisor is mostly a literal that is not zero, so that most runs finish.
            auto b = op == Op::kDiv && Chance(85) ? NonZero(kind) : Numeric(depth - 1, integer);
            const Kind k =
                a->kind == Kind::kReal || b->kind == Kind::kReal ? Kind::kReal : Kind::kInteger;
            return Binary(op, k, std::move(a), std::move(b));
        }
        if (!integer && choice < 12) {
            // A power is LREAL whatever its operands, so it stands only where reals may.
            auto a = Numeric(depth - 1, false);
            auto b = Literal(Chance(50) ? Kind::kInteger : Kind::kReal);
            b->literal.value = std::fmod(b->literal.value, 4.0);
            b->text = QByteArray::number(b->literal.value, 'f', b->kind == Kind::kReal ? 2 : 0)
                          .toStdString();
            b->literal.type = b->kind == Kind::kReal ? kReal : kSInt;
            return Binary(Op::kPow, Kind::kReal, std::move(a), std::move(b));
        }
        const int intChoice = Pick(0, 9);
        if (intChoice < 2)
            return Binary(Op::kMod, Kind::kInteger, Numeric(depth - 1, true),
                          Chance(85) ? NonZero(Kind::kInteger) : Numeric(depth - 1, true));
        if (intChoice < 6) {
            const Op ops[] = {Op::kShl, Op::kShr, Op::kRol, Op::kRor};
            auto count = Chance(70) ? Literal(Kind::kInteger) : Numeric(depth - 1, true);
            if (count->form == Expr::kLiteral && count->literal.value > 40) {
                count->literal = {double(Pick(0, 40)), kSInt};
                count->text = std::to_string(static_cast<int>(count->literal.value));
            }
            return Binary(ops[Pick(0, 3)], Kind::kInteger, Numeric(depth - 1, true),
                          std::move(count));
        }
        const Op ops[] = {Op::kBitAnd, Op::kBitOr, Op::kBitXor};
        return Binary(ops[Pick(0, 2)], Kind::kInteger, Numeric(depth - 1, true),
                      Numeric(depth - 1, true));
    }

    std::unique_ptr<Expr> NonZero(Kind kind)
    {
        auto e = Literal(kind);
        if (e->literal.value == 0.0) {
            e->literal.value = 3;
            e->text = kind == Kind::kReal ? "3.00" : "3";
        }
        return e;
    }

    std::unique_ptr<Expr> Condition(int depth)
    {
        if (depth <= 0 || Chance(20))
            return Leaf(Kind::kBool);
        const int choice = Pick(0, 9);
        if (choice < 4) {
            const Op ops[] = {Op::kLt, Op::kGt, Op::kLe, Op::kGe, Op::kEq, Op::kNe};
            return Binary(ops[Pick(0, 5)], Kind::kBool, Numeric(depth - 1, false),
                          Numeric(depth - 1, false));
        }
        if (choice < 5) {
            auto e = std::make_unique<Expr>();
            e->form = Expr::kNot;
            e->kind = Kind::kBool;
            e->a = Condition(depth - 1);
            return e;
        }
        if (choice < 6)
            return Binary(Chance(50) ? Op::kEq : Op::kNe, Kind::kBool, Condition(depth - 1),
                          Condition(depth - 1));
        const Op ops[] = {Op::kAnd, Op::kOr, Op::kXor};
        return Binary(ops[Pick(0, 2)], Kind::kBool, Condition(depth - 1), Condition(depth - 1));
    }

    Stmt Assignment()
    {
        Stmt s;
        std::vector<int> targets;
        for (std::size_t i = 0; i < program_->variables.size(); ++i)
            if (!IsCounter(static_cast<int>(i)))
                targets.push_back(static_cast<int>(i));
        s.variable = targets[Pick(0, static_cast<int>(targets.size()) - 1)];
        const Type t = program_->variables[s.variable].type;
        s.value = t == kBool ? Condition(3) : Numeric(Pick(1, 4), !IsRealType(t) && Chance(60));
        return s;
    }

    // Label lists dense (consecutive values from near zero, now and then a gap) or sparse
    // (values far apart), each label a value or a range, the lists in any order.
    std::vector<std::vector<std::pair<int, int>>> CaseLabels()
    {
        const bool dense = Chance(60);
        int next = dense ? Pick(-3, 10) : Pick(-100, 100);
        std::vector<std::vector<std::pair<int, int>>> lists(Pick(1, 5));
        for (auto& list : lists) {
            for (int items = Pick(1, 2); items > 0; --items) {
                if (!dense)
                    next += Pick(1, 700);
                const int high = Chance(25) ? next + Pick(1, dense ? 3 : 50) : next;
                list.emplace_back(next, high);
                next = high + 1 + (dense && Chance(20) ? 1 : 0);
            }
        }
        std::shuffle(lists.begin(), lists.end(), random_);
        return lists;
    }

    // A branch of CASE: its first statement any, the others assignments, as the compiler reads
    // a branch's statements up to the next label (a WHILE is written behind its counter's
    // assignment, so it cannot come first either).
    std::vector<Stmt> CaseBranch(int nesting)
    {
        std::vector<Stmt> list;
        list.push_back(Statement(nesting));
        if (list.back().form == Stmt::kWhile)
            list.back() = Assignment();
        for (int more = Pick(0, 2); more > 0; --more)
            list.push_back(Assignment());
        return list;
    }

    Stmt Statement(int nesting)
    {
        const int choice = nesting >= 2 ? 0 : Pick(0, 10);
        if (choice < 6)
            return Assignment();
        Stmt s;
        if (choice == 10) {
            s.form = Stmt::kCase;
            s.labels = CaseLabels();
            // The selector mostly brought into the labels' range, so that most of them are hit.
            s.value = Numeric(2, true);
            if (Chance(60)) {
                auto span = std::make_unique<Expr>();
                span->literal = {double(Pick(3, 24)), kSInt};
                span->text = std::to_string(static_cast<int>(span->literal.value));
                s.value = Binary(Op::kMod, Kind::kInteger, std::move(s.value), std::move(span));
            }
            for (std::size_t i = 0; i < s.labels.size(); ++i)
                s.branches.push_back(CaseBranch(nesting + 1));
            s.branches.push_back(Chance(50) ? Statements(nesting + 1) : std::vector<Stmt>());
            return s;
        }
        if (choice < 8) {
            s.form = Stmt::kIf;
            const int conditions = Pick(1, 3);
            for (int i = 0; i < conditions; ++i) {
                s.conditions.push_back(Condition(3));
                s.branches.push_back(Statements(nesting + 1));
            }
            s.branches.push_back(Chance(50) ? Statements(nesting + 1) : std::vector<Stmt>());
            return s;
        }
        // A loop on a counter that only it writes, with a bound that ends it soon.
        s.variable = counters_[nesting];
        s.branches.push_back(Statements(nesting + 1));
        if (choice == 8) {
            s.form = Stmt::kFor;
            s.down = Chance(40);
            s.from = Pick(0, 12);
            s.to = Pick(0, 12);
            if (s.down)
                std::swap(s.from, s.to);
            if (program_->variables[s.variable].type == kSInt && Chance(30)) {
                // Up to the type's end: the loop ends on reaching it.
                s.down = false;
                s.from = 120;
                s.to = 127;
            }
        } else {
            s.form = Stmt::kWhile;
            s.to = Pick(0, 6);
            s.conditions.push_back(Condition(2));
        }
        return s;
    }

    std::vector<Stmt> Statements(int nesting)
    {
        std::vector<Stmt> list;
        const int count = Pick(1, 3);
        for (int i = 0; i < count; ++i)
            list.push_back(Statement(nesting));
        return list;
    }

    std::mt19937 random_;
    StProgram* program_ = nullptr;
    std::vector<int> counters_;
};

// ---- Writing the source ---------------------------------------------------------------------

inline int Precedence(const Expr& e)
{
    if (e.form != Expr::kBinary)
        return 10;
    switch (e.op) {
    case Op::kPow:
        return 9;
    case Op::kShl:
    case Op::kShr:
    case Op::kRol:
    case Op::kRor:
        return 8;
    case Op::kMul:
    case Op::kDiv:
    case Op::kMod:
        return 7;
    case Op::kAdd:
    case Op::kSub:
        return 6;
    case Op::kLt:
    case Op::kGt:
    case Op::kLe:
    case Op::kGe:
        return 5;
    case Op::kEq:
    case Op::kNe:
        return 4;
    case Op::kAnd:
    case Op::kBitAnd:
        return 3;
    case Op::kXor:
    case Op::kBitXor:
        return 2;
    default:
        return 1;
    }
}

inline const char* OperatorText(Op op)
{
    static const char* const texts[] = {
        "+",  "-",   "*", "/", "MOD", "**", "SHL", "SHR", "ROL", "ROR", "AND",
        "OR", "XOR", "<", ">", "<=",  ">=", "=",   "<>",  "AND", "OR",  "XOR"};
    return texts[static_cast<int>(op)];
}

// Parentheses only where the precedence needs them: around a looser operand, and around a
// right operand of the same level, since all operators group from the left.
inline std::string Source(const Expr& e, const StProgram& program)
{
    switch (e.form) {
    case Expr::kVariable:
        return program.variables[e.variable].name;
    case Expr::kLiteral:
        return e.text;
    case Expr::kCall:
        return std::string(BuiltIns()[e.function].name) + "(" + Source(*e.a, program) + ")";
    case Expr::kNegate:
    case Expr::kNot: {
        // A prefix operator takes one operand: anything more goes in parentheses.
        std::string operand = Source(*e.a, program);
        if (Precedence(*e.a) < 10)
            operand = "(" + operand + ")";
        return (e.form == Expr::kNegate ? "(-" : "(NOT ") + operand + ")";
    }
    case Expr::kBinary:
        break;
    }
    const int level = Precedence(e);
    std::string left = Source(*e.a, program);
    std::string right = Source(*e.b, program);
    if (Precedence(*e.a) < level)
        left = "(" + left + ")";
    if (Precedence(*e.b) <= level)
        right = "(" + right + ")";
    return left + " " + OperatorText(e.op) + " " + right;
}

inline void WriteStatements(const std::vector<Stmt>& list, const StProgram& program,
                            std::string& out);

inline void WriteStatement(const Stmt& s, const StProgram& program, std::string& out)
{
    const std::string& name = s.variable >= 0 ? program.variables[s.variable].name : "";
    switch (s.form) {
    case Stmt::kAssign:
        out += name + " := " + Source(*s.value, program) + ";\n";
        return;
    case Stmt::kIf:
        for (std::size_t i = 0; i < s.conditions.size(); ++i) {
            out += (i == 0 ? "IF " : "ELSIF ") + Source(*s.conditions[i], program) + " THEN\n";
            WriteStatements(s.branches[i], program, out);
        }
        if (!s.branches.back().empty()) {
            out += "ELSE\n";
            WriteStatements(s.branches.back(), program, out);
        }
        out += "END_IF;\n";
        return;
    case Stmt::kFor:
        out += "FOR " + name + " := " + std::to_string(s.from) + (s.down ? " DOWNTO " : " TO ") +
               std::to_string(s.to) + " DO\n";
        WriteStatements(s.branches[0], program, out);
        out += "END_FOR;\n";
        return;
    case Stmt::kWhile:
        out += name + " := 0;\nWHILE " + name + " < " + std::to_string(s.to) + " AND (" +
               Source(*s.conditions[0], program) + ") DO\n";
        WriteStatements(s.branches[0], program, out);
        out += name + " := " + name + " + 1;\nEND_WHILE;\n";
        return;
    case Stmt::kCase:
        out += "CASE " + Source(*s.value, program) + " OF\n";
        for (std::size_t i = 0; i < s.labels.size(); ++i) {
            for (std::size_t j = 0; j < s.labels[i].size(); ++j) {
                const auto [low, high] = s.labels[i][j];
                out += (j ? ", " : "") + std::to_string(low) +
                       (high != low ? ".." + std::to_string(high) : "");
            }
            out += ":\n";
            WriteStatements(s.branches[i], program, out);
        }
        if (!s.branches.back().empty()) {
            out += "ELSE\n";
            WriteStatements(s.branches.back(), program, out);
        }
        out += "END_CASE;\n";
        return;
    }
}

inline void WriteStatements(const std::vector<Stmt>& list, const StProgram& program,
                            std::string& out)
{
    for (const Stmt& s : list)
        WriteStatement(s, program, out);
}

inline QByteArray SourceOf(const StProgram& program)
{
    std::string out = "PROGRAM P\nVAR\n";
    for (const Variable& v : program.variables) {
        out += "  " + v.name + " : " + TypeName(v.type);
        if (!v.initialText.empty())
            out += " := " + v.initialText;
        out += ";\n";
    }
    out += "END_VAR\n";
    WriteStatements(program.body, program, out);
    out += "END_PROGRAM\n";
    return QByteArray::fromStdString(out);
}

// ---- Running it -----------------------------------------------------------------------------

class Evaluator
{
public:
    explicit Evaluator(const StProgram& program) : program_(program)
    {
        for (const Variable& v : program.variables)
            values_.push_back(Converted(v.initial, v.type));
    }

    Result Run()
    {
        Result result;
        result.failure = RunList(program_.body);
        result.values = values_;
        return result;
    }

private:
    // A variable is read through the conversion into its type, like every store: a REAL held
    // at the bound 3.402823466e+38 reads as the nearest single-precision number.
    Value Read(int variable) const
    {
        const Type type = program_.variables[variable].type;
        return {Converted(values_[variable], type), type};
    }
    void Store(int variable, double value)
    {
        values_[variable] = Converted(value, program_.variables[variable].type);
    }

    Outcome Evaluate(const Expr& e)
    {
        switch (e.form) {
        case Expr::kVariable:
            return {Read(e.variable)};
        case Expr::kLiteral:
            return {e.literal};
        case Expr::kCall: {
            const Outcome x = Evaluate(*e.a);
            if (x.failure)
                return x;
            const BuiltIn& builtIn = BuiltIns()[e.function];
            return {{builtIn.function(x.value.value), builtIn.whole ? kDInt : x.value.type}};
        }
        case Expr::kNegate: {
            // Compiled as 0 - x.
            const Outcome x = Evaluate(*e.a);
            return x.failure ? x : Arithmetic(Op::kSub, {0.0, kSInt}, x.value);
        }
        case Expr::kNot: {
            const Outcome x = Evaluate(*e.a);
            if (x.failure)
                return x;
            if (e.kind == Kind::kBool)
                return {{x.value.value == 0.0 ? 1.0 : 0.0, kBool}};
            return {Complemented(x.value)};
        }
        case Expr::kBinary:
            break;
        }
        const Outcome a = Evaluate(*e.a);
        if (a.failure)
            return a;
        // OR leaves its right operand out once the left one is true.
        if (e.op == Op::kOr && e.kind == Kind::kBool && a.value.value != 0.0)
            return {{1.0, kBool}};
        const Outcome b = Evaluate(*e.b);
        if (b.failure)
            return b;
        return Combine(e, a.value, b.value);
    }

    static Outcome Combine(const Expr& e, Value a, Value b)
    {
        switch (e.op) {
        case Op::kAdd:
        case Op::kSub:
        case Op::kMul:
        case Op::kDiv:
        case Op::kMod:
            return Arithmetic(e.op, a, b);
        case Op::kPow:
            return {{std::pow(a.value, b.value), kLReal}};
        case Op::kShl:
        case Op::kShr:
        case Op::kRol:
        case Op::kRor:
            return Shift(e.op, a, b);
        case Op::kBitAnd:
        case Op::kBitOr:
        case Op::kBitXor:
            return Bits(e.op, a, b);
        case Op::kAnd:
            return {{a.value != 0.0 && b.value != 0.0 ? 1.0 : 0.0, kBool}};
        case Op::kOr:
            return {{a.value != 0.0 || b.value != 0.0 ? 1.0 : 0.0, kBool}};
        case Op::kXor:
            return {{(a.value != 0.0) != (b.value != 0.0) ? 1.0 : 0.0, kBool}};
        default:
            return {Compared(e.op, a.value, b.value)};
        }
    }

    std::uint32_t RunList(const std::vector<Stmt>& list)
    {
        for (const Stmt& s : list)
            if (const std::uint32_t failure = RunStatement(s))
                return failure;
        return 0;
    }

    std::uint32_t RunStatement(const Stmt& s)
    {
        switch (s.form) {
        case Stmt::kAssign: {
            const Outcome v = Evaluate(*s.value);
            if (v.failure)
                return v.failure;
            Store(s.variable, v.value.value);
            return 0;
        }
        case Stmt::kIf:
            for (std::size_t i = 0; i < s.conditions.size(); ++i) {
                const Outcome c = Evaluate(*s.conditions[i]);
                if (c.failure)
                    return c.failure;
                if (c.value.value != 0.0)
                    return RunList(s.branches[i]);
            }
            return RunList(s.branches.back());
        case Stmt::kFor:
            return RunFor(s);
        case Stmt::kCase: {
            const Outcome selector = Evaluate(*s.value);
            if (selector.failure)
                return selector.failure;
            const double v = selector.value.value;
            for (std::size_t i = 0; i < s.labels.size(); ++i)
                for (const auto& [low, high] : s.labels[i])
                    if (low <= v && v <= high)
                        return RunList(s.branches[i]);
            return RunList(s.branches.back());
        }
        case Stmt::kWhile:
            Store(s.variable, 0);
            for (;;) {
                // AND evaluates both of its operands.
                const bool below = Read(s.variable).value < s.to;
                const Outcome c = Evaluate(*s.conditions[0]);
                if (c.failure)
                    return c.failure;
                if (!below || c.value.value == 0.0)
                    return 0;
                if (const std::uint32_t failure = RunList(s.branches[0]))
                    return failure;
                Store(s.variable, Arithmetic(Op::kAdd, Read(s.variable), {1.0, kSInt}).value.value);
            }
        }
        return 0;
    }

    // The end is tested before each pass and, once reached, before the step.
    std::uint32_t RunFor(const Stmt& s)
    {
        const double end = s.to;
        Store(s.variable, s.from);
        if (s.down ? !(end <= Read(s.variable).value) : !(end >= Read(s.variable).value))
            return 0;
        for (;;) {
            if (const std::uint32_t failure = RunList(s.branches[0]))
                return failure;
            if (s.down ? end >= Read(s.variable).value : end <= Read(s.variable).value)
                return 0;
            const Outcome next = s.down ? Arithmetic(Op::kSub, Read(s.variable), {1.0, kSInt})
                                        : Arithmetic(Op::kAdd, {1.0, kSInt}, Read(s.variable));
            Store(s.variable, next.value.value);
            if (s.down ? !(end <= Read(s.variable).value) : !(end >= Read(s.variable).value))
                return 0;
        }
    }

    const StProgram& program_;
    std::vector<double> values_;
};

} // namespace zm_st_generator
