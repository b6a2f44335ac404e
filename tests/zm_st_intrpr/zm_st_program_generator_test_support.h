#pragma once

// Random typed ST programs for the differential test, each with what it must compute worked out
// by a small evaluator of its own: the operators as the interpreter defines them (integers on
// 32 bits, wrapping; unsigned when a UDINT takes part, USINTs and UINTs as DINTs; a real operand
// makes LREAL; "**" always LREAL; comparisons of the values; bit and shift operators in the
// operand's width), the stores converting into the variable's type, and the documented
// precedence, from the tightest: "**", the shifts, "*" "/" MOD, "+" "-", comparisons, "=" "<>",
// AND, XOR, OR, all grouping from the left; the built-ins giving their argument's type (CEIL and
// FLOOR a DINT); CASE choosing the first label list that holds the selector's value. Functions
// and function blocks come before the program, each calling the ones before it (a recursive one
// itself too, with a depth that ends it), now and then one of reals alone called with variables
// of its types and literals; their calls stand in expressions and, for blocks with references to
// the main body's variables, as statements. The evaluator
// (zm_st_program_evaluator_test_support.h) shares no code with either side.

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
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

// ---- Operators and built-ins ----------------------------------------------------------------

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
    bool reference = false; // a VAR_REF parameter of a function or function block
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
        kCall, // a built-in of BuiltIns() on a
        kUser  // a call of the program's function of that index with the arguments
    } form = kLiteral;
    Kind kind = Kind::kInteger;
    int variable = -1;
    int function = -1; // of a call
    std::string text;  // of a literal
    Value literal;
    Op op = Op::kAdd;
    std::unique_ptr<Expr> a;
    std::unique_ptr<Expr> b;
    std::vector<std::unique_ptr<Expr>> arguments;
    // Of a call of the program's function, for each parameter: -1, or the variable a reference
    // names (its argument then null).
    std::vector<int> references;
};

struct Stmt
{
    enum Form
    {
        kAssign,
        kIf,
        kFor,
        kWhile,
        kCase,
        kBlockCall // of the function block of index function
    } form = kAssign;
    int variable = -1; // assigned, or the loop's counter
    int function = -1;
    std::unique_ptr<Expr> value;
    std::vector<std::unique_ptr<Expr>> conditions; // IF and ELSIF; of WHILE, its own
    std::vector<std::vector<Stmt>> branches;       // one per condition, then ELSE (maybe empty)
    int from = 0;                                  // FOR bounds and WHILE's bound
    int to = 0;
    bool down = false;
    // Of CASE: each branch's label list, each label a range (low = high for a single value);
    // value is the selector and the last branch the ELSE (maybe empty).
    std::vector<std::vector<std::pair<int, int>>> labels;
    // Of a block's call, for each parameter: the argument, or the variable a reference names.
    std::vector<std::unique_ptr<Expr>> arguments;
    std::vector<int> references;
};

// A FUNCTION (its RESULT the last variable) or a FUNCTION_BLOCK: the parameters first, the
// references of a block behind its value parameters, then the locals. A recursive function's
// first parameter is the depth left: it calls itself with one less while that is above zero.
struct Function
{
    std::string name;
    bool block = false;
    bool recursive = false;
    Type result = kDInt;
    int parameters = 0;
    std::vector<Variable> variables;
    std::vector<Stmt> body;
};

struct StProgram
{
    std::vector<Variable> variables;
    std::vector<Stmt> body;
    std::vector<Function> functions; // each calls only the ones before it, and itself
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
        EnterUnit(&program.variables, -1);
        const int count = Pick(3, 8);
        for (int i = 0; i < count; ++i)
            AddVariable("v" + std::to_string(i), AnyType());
        // Every type at least once among a few more.
        AddVariable("b", kBool);
        AddVariable("u", kUDInt);
        AddVariable("r", kReal);
        // Unsigned values of each width, for the differences of unsigned operands.
        AddVariable("w", kUInt);
        AddVariable("y", kUSInt);
        for (int i = 0; i < 3; ++i)
            counters_.push_back(AddVariable("k" + std::to_string(i), CounterType()));
        // Functions and function blocks, each of them written before the main body.
        const int functions = Chance(55) ? Pick(1, 3) : 0;
        const int blocks = Chance(40) ? Pick(1, 2) : 0;
        for (int i = 0; i <= functions + blocks; ++i) {
            EnterUnit(&program.variables, -1);
            counters_ = fixed_ = MainCounters();
            if (i < functions + blocks)
                program.functions.push_back(MakeFunction(i >= functions));
        }
        const int statements = Pick(3, 9);
        for (int i = 0; i < statements; ++i)
            program.body.push_back(Statement(0));
        return program;
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool Chance(int percent) { return Pick(1, 100) <= percent; }

    Type AnyType()
    {
        const Type types[] = {kBool, kSInt, kUSInt, kInt, kUInt, kDInt, kUDInt, kReal, kLReal};
        return types[Pick(0, 8)];
    }
    Type CounterType()
    {
        const Type types[] = {kInt, kDInt, kUSInt, kUInt, kSInt, kUDInt};
        return types[Pick(0, 5)];
    }

    // The variables the statements from here on name, and the function they are the body of.
    void EnterUnit(std::vector<Variable>* scope, int unit)
    {
        scope_ = scope;
        unit_ = unit;
        counters_.clear();
        fixed_.clear();
    }

    std::vector<int> MainCounters() const
    {
        std::vector<int> counters;
        for (std::size_t i = 0; i < program_->variables.size(); ++i)
            if (program_->variables[i].name[0] == 'k')
                counters.push_back(static_cast<int>(i));
        return counters;
    }

    // A function: parameters of any type (a recursive one's first its depth), locals with and
    // without their initial values, a loop counter of its own; the parameters of a function
    // block or of a function that does not recurse are references now and then, to a variable
    // of the main body's types. A function of two references of one type may swap them first.
    Function MakeFunction(bool block)
    {
        const int index = static_cast<int>(program_->functions.size());
        Function f;
        f.block = block;
        f.name = (block ? "B" : "F") + std::to_string(index);
        f.recursive = !block && Chance(40);
        const Type types[] = {kBool, kSInt, kUSInt, kInt, kUInt, kDInt, kUDInt, kReal, kLReal};
        f.result = types[Pick(f.recursive ? 1 : 0, 8)];
        std::vector<Type> referable;
        for (std::size_t i = 0; i < program_->variables.size(); ++i)
            if (!IsFixed(static_cast<int>(i)))
                referable.push_back(program_->variables[i].type);
        EnterUnit(&f.variables, index);
        f.parameters = Pick(f.recursive ? 1 : 0, 3);
        int references = 0;
        for (int i = 0; i < f.parameters; ++i) {
            if (f.recursive && i == 0) {
                const Type depthTypes[] = {kSInt, kInt, kDInt};
                fixed_.push_back(AddVariable("d", depthTypes[Pick(0, 2)]));
                f.variables.back().initialText.clear();
                f.variables.back().initial = 0.0;
                continue;
            }
            references += (block || !f.recursive) && Chance(block ? 50 : 35);
            AddVariable("a" + std::to_string(i), AnyType());
            f.variables.back().initialText.clear();
            f.variables.back().initial = 0.0;
        }
        // The references last, as their section follows the values'.
        for (int i = f.parameters - references; i < f.parameters; ++i) {
            Variable& v = f.variables[i];
            v.reference = true;
            v.type = referable[Pick(0, static_cast<int>(referable.size()) - 1)];
        }
        // Now and then a function of reals: its values and its result of one real type, which a
        // call hands over as they are where an argument is a variable of that type or a literal.
        // Its references mostly of that type too, as a helper clamping its caller's variable
        // between two values of its own is written.
        bool reals = false;
        if (!block && !f.recursive && Chance(25)) {
            reals = true;
            f.result = Chance(50) ? kLReal : kReal;
            for (int i = 0; i < f.parameters - references; ++i)
                f.variables[i].type = f.result;
            if (std::find(referable.begin(), referable.end(), f.result) != referable.end())
                for (int i = f.parameters - references; i < f.parameters; ++i)
                    if (Chance(70))
                        f.variables[i].type = f.result;
        }
        // At least one local that assignments may write.
        for (int i = Pick(1, 2); i > 0; --i)
            AddVariable("t" + std::to_string(i), AnyType());
        counters_.push_back(AddVariable("k", CounterType()));
        fixed_.push_back(counters_.back());
        const int first = f.parameters - references;
        if (references >= 2 && f.variables[first].type == f.variables[first + 1].type &&
            Chance(60)) {
            const int t = AddVariable("s", f.variables[first].type);
            f.body.push_back(Copy(t, first));
            f.body.push_back(Copy(first, first + 1));
            f.body.push_back(Copy(first + 1, t));
        }
        if (!block) {
            AddVariable("RESULT", f.result);
            f.variables.back().initialText.clear();
            f.variables.back().initial = 0.0;
        }
        function_ = &f;
        const int result = static_cast<int>(f.variables.size()) - 1;
        if (reals && Chance(60)) {
            // The clamp of a parameter between two others or literals: a reference, or the
            // function's value.
            for (int i = Pick(0, 1); i > 0; --i)
                f.body.push_back(Statement(0));
            const int v = Pick(0, std::max(0, f.parameters - 1));
            const bool named = v < f.parameters && f.variables[v].type != kBool && Chance(80);
            const bool intoResult = !named || !f.variables[v].reference || Chance(30);
            f.body.push_back(Clamp(f, named ? v : -1, intoResult ? result : v));
            function_ = nullptr;
            return f;
        }
        for (int i = Pick(f.recursive ? 0 : 1, 3); i > 0; --i)
            f.body.push_back(Statement(0));
        if (f.recursive)
            f.body.push_back(Recursion(f));
        else if (!block && Chance(85))
            f.body.push_back(Assignment(result));
        function_ = nullptr;
        return f;
    }

    // IF d > 0 THEN RESULT := <a call with d - 1> <op> <an expression>; ELSE RESULT := ...; now
    // and then with two calls, at most 2^5 of them from one outside.
    Stmt Recursion(const Function& f)
    {
        const int result = static_cast<int>(f.variables.size()) - 1;
        Stmt s;
        s.form = Stmt::kIf;
        s.conditions.push_back(Binary(Op::kGt, Kind::kBool, VariableExpr(0), Number(0)));
        const Kind kind = IsRealType(f.result) ? Kind::kReal : Kind::kInteger;
        std::unique_ptr<Expr> value = CallOf(unit_, true);
        const Op ops[] = {Op::kAdd, Op::kSub, Op::kMul, Op::kBitXor};
        const Op op = ops[Pick(0, kind == Kind::kReal ? 2 : 3)];
        auto other = Chance(25) ? CallOf(unit_, true) : Numeric(2, kind == Kind::kInteger);
        const Kind k =
            value->kind == Kind::kReal || other->kind == Kind::kReal ? Kind::kReal : Kind::kInteger;
        if (op == Op::kBitXor && k == Kind::kReal)
            other = Numeric(1, true);
        value =
            Binary(op, op == Op::kBitXor ? Kind::kInteger : k, std::move(value), std::move(other));
        Stmt store;
        store.variable = result;
        store.value = std::move(value);
        s.branches.emplace_back();
        for (int i = Pick(0, 1); i > 0; --i)
            s.branches.back().push_back(Statement(1));
        s.branches.back().push_back(std::move(store));
        s.branches.emplace_back();
        s.branches.back().push_back(Assignment(result));
        return s;
    }

    // IF v < lo THEN w := lo; ELSIF v > hi THEN w := hi; ELSE w := v; END_IF (v a parameter,
    // or any real of the unit where v is -1; ELSE only where w is another variable), now and then
    // with one bound only, or the bounds' comparisons the other way round; each bound a
    // parameter of f's real type or a literal, now and then a negative one.
    Stmt Clamp(const Function& f, int v, int w)
    {
        const Type type = f.result == kReal || f.result == kLReal ? f.result : kLReal;
        std::vector<int> bounds;
        for (int i = 0; i < f.parameters; ++i)
            if (i != v && f.variables[i].type == type)
                bounds.push_back(i);
        const double low = Pick(-200, 0) / 4.0;
        const double high = Pick(1, 200) / 4.0;
        const int lowVar =
            !bounds.empty() && Chance(60) ? bounds[Pick(0, int(bounds.size()) - 1)] : -1;
        const int highVar =
            !bounds.empty() && Chance(60) ? bounds[Pick(0, int(bounds.size()) - 1)] : -1;
        const auto bound = [&](int variable, double literal) {
            if (variable >= 0)
                return VariableExpr(variable);
            auto e = std::make_unique<Expr>();
            e->kind = Kind::kReal;
            e->text = QByteArray::number(std::fabs(literal), 'f', 2).toStdString();
            e->literal = {std::fabs(literal), kReal};
            if (literal >= 0.0)
                return e;
            auto negated = std::make_unique<Expr>();
            negated->form = Expr::kNegate;
            negated->kind = Kind::kReal;
            negated->a = std::move(e);
            return negated;
        };
        const auto value = [&] { return v >= 0 ? VariableExpr(v) : Leaf(Kind::kReal); };
        const bool swapped = Chance(30);
        const auto test = [&](Op op, std::unique_ptr<Expr> limit) {
            return swapped ? Binary(op == Op::kLt ? Op::kGt : Op::kLt, Kind::kBool,
                                    std::move(limit), value())
                           : Binary(op, Kind::kBool, value(), std::move(limit));
        };
        const auto store = [&](std::unique_ptr<Expr> e) {
            std::vector<Stmt> branch(1);
            branch[0].variable = w;
            branch[0].value = std::move(e);
            return branch;
        };
        Stmt s;
        s.form = Stmt::kIf;
        const int form = Pick(0, 2); // both bounds, the low one only, the high one only
        if (form != 2) {
            s.conditions.push_back(test(Op::kLt, bound(lowVar, low)));
            s.branches.push_back(store(bound(lowVar, low)));
        }
        if (form != 1) {
            s.conditions.push_back(test(Op::kGt, bound(highVar, high)));
            s.branches.push_back(store(bound(highVar, high)));
        }
        s.branches.push_back(w != v ? store(value()) : std::vector<Stmt>());
        return s;
    }

    Stmt Copy(int to, int from)
    {
        Stmt s;
        s.variable = to;
        s.value = VariableExpr(from);
        return s;
    }

    // A variable of the unit that a reference of the type may name, -1 for none: now and then
    // the one named just before (two references to one variable).
    int Referable(Type type, int before)
    {
        if (before >= 0 && (*scope_)[before].type == type && Chance(30))
            return before;
        std::vector<int> fitting;
        for (std::size_t v = 0; v < scope_->size(); ++v)
            if ((*scope_)[v].type == type && !IsFixed(static_cast<int>(v)) &&
                (*scope_)[v].name != "RESULT")
                fitting.push_back(static_cast<int>(v));
        return fitting.empty() ? -1 : fitting[Pick(0, static_cast<int>(fitting.size()) - 1)];
    }

    // Whether each reference of the function has a variable of the unit to name.
    bool Referable(const Function& f)
    {
        for (int i = 0; i < f.parameters; ++i)
            if (f.variables[i].reference && Referable(f.variables[i].type, -1) < 0)
                return false;
        return true;
    }

    std::unique_ptr<Expr> VariableExpr(int variable)
    {
        auto e = std::make_unique<Expr>();
        e->form = Expr::kVariable;
        const Type t = (*scope_)[variable].type;
        e->kind = t == kBool ? Kind::kBool : IsRealType(t) ? Kind::kReal : Kind::kInteger;
        e->variable = variable;
        return e;
    }

    std::unique_ptr<Expr> Number(int value)
    {
        auto e = std::make_unique<Expr>();
        e->text = std::to_string(value);
        e->literal = {double(value), kSInt};
        return e;
    }

    // A call of function f (itself, from its recursion, with the depth one less), each
    // argument an expression of its parameter's kind.
    std::unique_ptr<Expr> CallOf(int f, bool self)
    {
        const Function& called = self ? *function_ : program_->functions[f];
        auto e = std::make_unique<Expr>();
        e->form = Expr::kUser;
        e->function = f;
        e->kind = called.result == kBool      ? Kind::kBool
                  : IsRealType(called.result) ? Kind::kReal
                                              : Kind::kInteger;
        ++calls_;
        int before = -1;
        for (int i = 0; i < called.parameters; ++i) {
            const Type t = called.variables[i].type;
            e->references.push_back(-1);
            if (called.variables[i].reference) {
                before = e->references.back() = Referable(t, before);
                e->arguments.push_back(nullptr);
            } else if (called.recursive && i == 0)
                e->arguments.push_back(
                    self ? Binary(Op::kSub, Kind::kInteger, VariableExpr(0), Number(1))
                         : Number(Pick(-1, 5)));
            else if (IsRealType(t) && Chance(50))
                e->arguments.push_back(PlainReal(t));
            else
                e->arguments.push_back(t == kBool      ? Condition(1)
                                       : IsRealType(t) ? Numeric(1, false)
                                                       : Numeric(1, Chance(60)));
        }
        --calls_;
        return e;
    }

    // An argument of a real type that is a variable of the unit of that very type, or a literal
    // (in tenths now and then, most of which a REAL holds only rounded).
    std::unique_ptr<Expr> PlainReal(Type type)
    {
        std::vector<int> fitting;
        for (std::size_t v = 0; v < scope_->size(); ++v)
            if ((*scope_)[v].type == type && (*scope_)[v].name != "RESULT")
                fitting.push_back(static_cast<int>(v));
        if (!fitting.empty() && Chance(60))
            return VariableExpr(fitting[Pick(0, static_cast<int>(fitting.size()) - 1)]);
        if (Chance(50))
            return Literal(Kind::kReal);
        auto e = std::make_unique<Expr>();
        e->kind = Kind::kReal;
        const double v = Pick(0, 400) / 10.0;
        e->text = QByteArray::number(v, 'f', 1).toStdString();
        e->literal = {v, kReal};
        return e;
    }

    // A call of a function that gives a value of the kind (any number for a real), or null:
    // the main body and a block call any function, a function the ones before it that do not
    // recurse; calls nest two deep at most.
    std::unique_ptr<Expr> Call(Kind kind)
    {
        if (calls_ >= 2 || !Chance(10))
            return nullptr;
        std::vector<int> fitting;
        const int last = unit_ < 0 ? static_cast<int>(program_->functions.size()) : unit_;
        for (int i = 0; i < last; ++i) {
            const Function& f = program_->functions[i];
            const bool fits = f.result == kBool      ? kind == Kind::kBool
                              : IsRealType(f.result) ? kind == Kind::kReal
                                                     : kind != Kind::kBool;
            if (!f.block && fits && (unit_ < 0 || function_->block || !f.recursive) && Referable(f))
                fitting.push_back(i);
        }
        if (fitting.empty())
            return nullptr;
        return CallOf(fitting[Pick(0, static_cast<int>(fitting.size()) - 1)], false);
    }

    // A function block called from the main body: references to its variables of the
    // parameters' types (the same one twice now and then), values for the others.
    Stmt BlockCall()
    {
        std::vector<int> blocks;
        for (std::size_t i = 0; i < program_->functions.size(); ++i)
            if (program_->functions[i].block)
                blocks.push_back(static_cast<int>(i));
        if (blocks.empty() || unit_ >= 0)
            return Assignment();
        Stmt s;
        s.form = Stmt::kBlockCall;
        s.function = blocks[Pick(0, static_cast<int>(blocks.size()) - 1)];
        const Function& f = program_->functions[s.function];
        for (int i = 0; i < f.parameters; ++i) {
            const Variable& p = f.variables[i];
            if (p.reference) {
                std::vector<int> fitting;
                for (std::size_t v = 0; v < scope_->size(); ++v)
                    if ((*scope_)[v].type == p.type && !IsFixed(static_cast<int>(v)))
                        fitting.push_back(static_cast<int>(v));
                s.references.push_back(fitting[Pick(0, static_cast<int>(fitting.size()) - 1)]);
                s.arguments.push_back(nullptr);
                continue;
            }
            s.references.push_back(-1);
            s.arguments.push_back(p.type == kBool      ? Condition(2)
                                  : IsRealType(p.type) ? Numeric(2, false)
                                                       : Numeric(2, Chance(60)));
        }
        return s;
    }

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
        scope_->push_back(v);
        return static_cast<int>(scope_->size()) - 1;
    }

    // A loop's counter or a recursion's depth, which no assignment writes.
    bool IsFixed(int variable) const
    {
        for (int c : fixed_)
            if (c == variable)
                return true;
        return false;
    }

    int VariableOf(Kind kind)
    {
        std::vector<int> fitting;
        for (std::size_t i = 0; i < scope_->size(); ++i) {
            // A function's RESULT is only written.
            if ((*scope_)[i].name == "RESULT")
                continue;
            const Type t = (*scope_)[i].type;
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
        // Now and then a literal at a type's edge or just beyond, where steps wrap.
        static const double kEdges[] = {127,   128,   255,   256,        32767,
                                        32768, 65535, 65536, 2147483647, 2147483648};
        const int shape = Pick(0, 10);
        const double v = shape < 6    ? Pick(0, 20)
                         : shape < 8  ? Pick(0, 70000)
                         : shape < 9  ? 2147483648.0 + Pick(0, 2000000000)
                         : shape < 10 ? 4294967295.0 - Pick(0, 5)
                                      : kEdges[Pick(0, 9)];
        e->text = QByteArray::number(v, 'f', 0).toStdString();
        // The interpreter types a literal by its value.
        const Type t = v <= 127 ? kSInt : v <= 32767 ? kInt : v <= 2147483647.0 ? kDInt : kUDInt;
        e->literal = {v, t};
        return e;
    }

    // A literal count of a shift: up to 40, or on either side of the widths 8, 16 and 32, far
    // past them, or below 0 (negated, a DINT), where the shifts move every bit out and the
    // rotations go round more than once or the other way.
    std::unique_ptr<Expr> ShiftCount()
    {
        static const int kCounts[] = {7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 255, 40000};
        const int shape = Pick(0, 9);
        const int v = shape < 5   ? Pick(0, 40)
                      : shape < 9 ? kCounts[Pick(0, static_cast<int>(std::size(kCounts)) - 1)]
                                  : Pick(1, 40);
        auto e = std::make_unique<Expr>();
        e->kind = Kind::kInteger;
        e->text = std::to_string(v);
        e->literal = {double(v), v <= 127 ? kSInt : v <= 32767 ? kInt : kDInt};
        if (shape < 9)
            return e;
        auto negated = std::make_unique<Expr>();
        negated->form = Expr::kNegate;
        negated->kind = Kind::kInteger;
        negated->a = std::move(e);
        return negated;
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
        if (auto call = Call(kind))
            return call;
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
            // Now and then two unsigned operands, whose difference is negative when the first
            // is the smaller.
            const bool unsignedMix = kind == Kind::kInteger && op != Op::kDiv && Chance(20);
            auto a = unsignedMix ? UnsignedLeaf() : Numeric(depth - 1, integer);
            // A divisor is mostly a literal that is not zero, so that most runs finish.
            auto b = unsignedMix                    ? UnsignedLeaf()
                     : op == Op::kDiv && Chance(85) ? NonZero(kind)
                                                    : Numeric(depth - 1, integer);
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
            return Binary(ops[Pick(0, 3)], Kind::kInteger, Numeric(depth - 1, true),
                          Chance(70) ? ShiftCount() : Numeric(depth - 1, true));
        }
        const Op ops[] = {Op::kBitAnd, Op::kBitOr, Op::kBitXor};
        return Binary(ops[Pick(0, 2)], Kind::kInteger, Numeric(depth - 1, true),
                      Numeric(depth - 1, true));
    }

    // A variable of the unit of an unsigned type, or a leaf of any integer where it has none.
    std::unique_ptr<Expr> UnsignedLeaf()
    {
        std::vector<int> fitting;
        for (std::size_t v = 0; v < scope_->size(); ++v)
            if (IsUnsignedType((*scope_)[v].type) && (*scope_)[v].name != "RESULT")
                fitting.push_back(static_cast<int>(v));
        if (fitting.empty())
            return Leaf(Kind::kInteger);
        return VariableExpr(fitting[Pick(0, static_cast<int>(fitting.size()) - 1)]);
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
        if (auto call = Call(Kind::kBool))
            return call;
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

    Stmt Assignment(int target = -1)
    {
        Stmt s;
        std::vector<int> targets;
        // RESULT is written by the function's last statement (a CASE would take it for a label).
        for (std::size_t i = 0; i < scope_->size(); ++i)
            if (!IsFixed(static_cast<int>(i)) && (*scope_)[i].name != "RESULT")
                targets.push_back(static_cast<int>(i));
        s.variable = target >= 0 ? target : targets[Pick(0, static_cast<int>(targets.size()) - 1)];
        const Type t = (*scope_)[s.variable].type;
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
        int choice = nesting >= 2 ? 0 : Pick(0, 10);
        // A function has the counter of one loop.
        if ((choice == 8 || choice == 9) && nesting >= static_cast<int>(counters_.size()))
            choice = 0;
        if (choice < 6)
            return Chance(12) ? BlockCall() : Assignment();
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
            if ((*scope_)[s.variable].type == kSInt && Chance(30)) {
                // Up to the type's end: the loop ends on reaching it, the variable stays there.
                s.down = false;
                s.from = 120;
                s.to = 127;
            } else if (IsUnsignedType((*scope_)[s.variable].type) && s.down && Chance(30)) {
                // Down to an unsigned type's end, where the variable stays too.
                s.to = 0;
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
    std::vector<Variable>* scope_ = nullptr;
    int unit_ = -1;                      // the function being written, -1 for the main body
    const Function* function_ = nullptr; // and its record
    int calls_ = 0;                      // calls around the expression being written
    std::vector<int> counters_;          // by the nesting of the loop they count
    std::vector<int> fixed_;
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

// A minus right before an integer literal makes the literal of the negative value (so -2147483648
// is the least DINT); one below that is refused. A larger magnitude is negated in parentheses, as
// the expression 0 - x.
inline bool NegatesBelowDInt(const Expr& e)
{
    return e.form == Expr::kLiteral && e.kind == Kind::kInteger && e.literal.value > 2147483648.0;
}

// The literal 0, maybe negated: a divisor the build warns of as written.
inline bool IsWrittenZero(const Expr& e)
{
    if (e.form == Expr::kNegate)
        return IsWrittenZero(*e.a);
    return e.form == Expr::kLiteral && e.literal.value == 0.0;
}

// Parentheses only where the precedence needs them: around a looser operand, and around a
// right operand of the same level, since all operators group from the left. The names are
// those of the unit's variables, scope.
inline std::string Source(const Expr& e, const StProgram& program,
                          const std::vector<Variable>& scope)
{
    switch (e.form) {
    case Expr::kVariable:
        return scope[e.variable].name;
    case Expr::kLiteral:
        return e.text;
    case Expr::kCall:
        return std::string(BuiltIns()[e.function].name) + "(" + Source(*e.a, program, scope) + ")";
    case Expr::kUser: {
        std::string call = program.functions[e.function].name + "(";
        for (std::size_t i = 0; i < e.arguments.size(); ++i)
            call += (i ? ", " : "") + (e.arguments[i] ? Source(*e.arguments[i], program, scope)
                                                      : scope[e.references[i]].name);
        return call + ")";
    }
    case Expr::kNegate:
    case Expr::kNot: {
        // A prefix operator takes one operand: anything more goes in parentheses.
        std::string operand = Source(*e.a, program, scope);
        if (Precedence(*e.a) < 10 || (e.form == Expr::kNegate && NegatesBelowDInt(*e.a)))
            operand = "(" + operand + ")";
        return (e.form == Expr::kNegate ? "(-" : "(NOT ") + operand + ")";
    }
    case Expr::kBinary:
        break;
    }
    const int level = Precedence(e);
    std::string left = Source(*e.a, program, scope);
    std::string right = Source(*e.b, program, scope);
    if (Precedence(*e.a) < level)
        left = "(" + left + ")";
    // The build warns of a divisor written as the literal 0, also in brackets or with a sign; as
    // the difference of two such divisors it is 0 only once computed, so the programs build
    // without that warning and the runs still meet the division by zero.
    const bool zeroDivisor = (e.op == Op::kDiv || e.op == Op::kMod) && IsWrittenZero(*e.b);
    if (zeroDivisor)
        right = "(" + right + " - " + right + ")";
    else if (Precedence(*e.b) <= level)
        right = "(" + right + ")";
    return left + " " + OperatorText(e.op) + " " + right;
}

struct Unit
{
    const StProgram& program;
    const std::vector<Variable>& scope;
    std::string Of(const Expr& e) const { return Source(e, program, scope); }
};

inline void WriteStatements(const std::vector<Stmt>& list, const Unit& unit, std::string& out);

inline void WriteStatement(const Stmt& s, const Unit& unit, std::string& out)
{
    const std::string& name = s.variable >= 0 ? unit.scope[s.variable].name : "";
    switch (s.form) {
    case Stmt::kAssign:
        out += name + " := " + unit.Of(*s.value) + ";\n";
        return;
    case Stmt::kBlockCall:
        out += unit.program.functions[s.function].name + "(";
        for (std::size_t i = 0; i < s.arguments.size(); ++i)
            out += (i ? ", " : "") +
                   (s.arguments[i] ? unit.Of(*s.arguments[i]) : unit.scope[s.references[i]].name);
        out += ");\n";
        return;
    case Stmt::kIf:
        for (std::size_t i = 0; i < s.conditions.size(); ++i) {
            out += (i == 0 ? "IF " : "ELSIF ") + unit.Of(*s.conditions[i]) + " THEN\n";
            WriteStatements(s.branches[i], unit, out);
        }
        if (!s.branches.back().empty()) {
            out += "ELSE\n";
            WriteStatements(s.branches.back(), unit, out);
        }
        out += "END_IF;\n";
        return;
    case Stmt::kFor:
        out += "FOR " + name + " := " + std::to_string(s.from) + (s.down ? " DOWNTO " : " TO ") +
               std::to_string(s.to) + " DO\n";
        WriteStatements(s.branches[0], unit, out);
        out += "END_FOR;\n";
        return;
    case Stmt::kWhile:
        out += name + " := 0;\nWHILE " + name + " < " + std::to_string(s.to) + " AND (" +
               unit.Of(*s.conditions[0]) + ") DO\n";
        WriteStatements(s.branches[0], unit, out);
        out += name + " := " + name + " + 1;\nEND_WHILE;\n";
        return;
    case Stmt::kCase:
        out += "CASE " + unit.Of(*s.value) + " OF\n";
        for (std::size_t i = 0; i < s.labels.size(); ++i) {
            for (std::size_t j = 0; j < s.labels[i].size(); ++j) {
                const auto [low, high] = s.labels[i][j];
                out += (j ? ", " : "") + std::to_string(low) +
                       (high != low ? ".." + std::to_string(high) : "");
            }
            out += ":\n";
            WriteStatements(s.branches[i], unit, out);
        }
        if (!s.branches.back().empty()) {
            out += "ELSE\n";
            WriteStatements(s.branches.back(), unit, out);
        }
        out += "END_CASE;\n";
        return;
    }
}

inline void WriteStatements(const std::vector<Stmt>& list, const Unit& unit, std::string& out)
{
    for (const Stmt& s : list)
        WriteStatement(s, unit, out);
}

// A section of declarations: the variables from first up to end that fit.
template <typename Fits>
inline void WriteSection(const char* section, const std::vector<Variable>& variables, int first,
                         int end, Fits fits, std::string& out)
{
    std::string declared;
    for (int i = first; i < end; ++i) {
        const Variable& v = variables[i];
        if (!fits(v))
            continue;
        declared += "  " + v.name + " : " + TypeName(v.type);
        if (!v.initialText.empty())
            declared += " := " + v.initialText;
        declared += ";\n";
    }
    if (!declared.empty())
        out += std::string(section) + "\n" + declared + "END_VAR\n";
}

inline void WriteFunction(const Function& f, const StProgram& program, std::string& out)
{
    const auto all = [](const Variable&) { return true; };
    out += (f.block ? "FUNCTION_BLOCK " : "FUNCTION ") + f.name +
           (f.block ? std::string() : std::string(" : ") + TypeName(f.result)) + "\n";
    WriteSection(
        "VAR_ARG", f.variables, 0, f.parameters, [](const Variable& v) { return !v.reference; },
        out);
    WriteSection(
        "VAR_REF", f.variables, 0, f.parameters, [](const Variable& v) { return v.reference; },
        out);
    const int locals = static_cast<int>(f.variables.size()) - (f.block ? 0 : 1);
    WriteSection("VAR", f.variables, f.parameters, locals, all, out);
    WriteStatements(f.body, Unit{program, f.variables}, out);
    out += f.block ? "END_FUNCTION_BLOCK\n" : "END_FUNCTION\n";
}

inline QByteArray SourceOf(const StProgram& program)
{
    std::string out;
    for (const Function& f : program.functions)
        WriteFunction(f, program, out);
    out += "PROGRAM P\n";
    WriteSection(
        "VAR", program.variables, 0, static_cast<int>(program.variables.size()),
        [](const Variable&) { return true; }, out);
    WriteStatements(program.body, Unit{program, program.variables}, out);
    out += "END_PROGRAM\n";
    return QByteArray::fromStdString(out);
}

} // namespace zm_st_generator
