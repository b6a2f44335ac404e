#pragma once

// The evaluator of the differential test's random programs (see
// zm_st_program_generator_test_support.h): it runs a program's statements over the values of
// its variables as the operators define them, and calls its functions and function blocks with
// a fresh set of variables each. It shares no code with the compiler or the interpreter.

#include "tests/zm_st_intrpr/zm_st_program_generator_test_support.h"

namespace zm_st_generator {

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

// The smallest and the largest value of an integer type.
inline double LowestOf(Type type)
{
    return IsUnsignedType(type) ? 0.0 : -std::ldexp(1.0, WidthOf(type) - 1);
}

inline double HighestOf(Type type)
{
    return std::ldexp(1.0, WidthOf(type) - (IsUnsignedType(type) ? 0 : 1)) - 1;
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
    // Unsigned only beside a UDINT: USINTs and UINTs compute as DINTs, so 100 - 250 is -150.
    const bool asUnsigned = a.type == kUDInt || b.type == kUDInt;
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

// SHL and SHR move the bits of the value, reduced to its type, on 32 bits (a narrow value is not
// wrapped back into its type): a count outside 0 to 31 moves every bit out, SHR of a negative
// value leaving its sign in all of them. ROL and ROR turn the bits of the value's own type by
// the count modulo its width, the result read as that type.
inline Outcome Shift(Op op, Value a, Value b)
{
    const Type type = a.type;
    const int width = WidthOf(type);
    const std::int64_t x = Wrapped(Truncated(a.value), type);
    const std::int64_t count = Truncated(b.value);
    double result = 0.0;
    if (op == Op::kShl || op == Op::kShr) {
        if (count < 0 || count > 31) {
            result = op == Op::kShr && x < 0 ? -1.0 : 0.0;
        } else if (op == Op::kShr) {
            // x lies within 32 bits: a division by a power of two, rounded down.
            result = std::floor(static_cast<double>(x) / std::ldexp(1.0, static_cast<int>(count)));
        } else {
            const auto low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(x) << count);
            result = type == kUDInt ? static_cast<double>(low)
                                    : static_cast<double>(static_cast<std::int32_t>(low));
        }
    } else {
        const auto turns = static_cast<int>(((count % width) + width) % width);
        const int left = op == Op::kRol ? turns : (width - turns) % width;
        const std::uint64_t mask = (std::uint64_t(1) << width) - 1;
        const std::uint64_t bits = static_cast<std::uint64_t>(x) & mask;
        const std::uint64_t turned = ((bits << left) | (bits >> (width - left))) & mask;
        result = static_cast<double>(Wrapped(static_cast<std::int64_t>(turned), type));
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

// ---- Running it -----------------------------------------------------------------------------

class Evaluator
{
public:
    explicit Evaluator(const StProgram& program) : program_(program), main_(program.variables)
    {
        frame_ = &main_;
    }

    Result Run()
    {
        Result result;
        result.failure = RunList(program_.body);
        result.values = main_.values;
        return result;
    }

private:
    // The variables of the main body or of a call being run: each call of a function or a
    // function block starts from the declared values; a reference stands for the caller's
    // variable.
    struct Frame
    {
        explicit Frame(const std::vector<Variable>& declared)
            : variables(declared), references(declared.size(), nullptr)
        {
            for (const Variable& v : declared)
                values.push_back(Converted(v.initial, v.type));
        }
        double& Place(int variable)
        {
            return references[variable] ? *references[variable] : values[variable];
        }
        const std::vector<Variable>& variables;
        std::vector<double> values;
        std::vector<double*> references;
    };

    // A variable is read through the conversion into its type, like every store: a REAL held
    // at the bound 3.402823466e+38 reads as the nearest single-precision number.
    Value Read(int variable) const
    {
        const Type type = frame_->variables[variable].type;
        return {Converted(frame_->Place(variable), type), type};
    }
    void Store(int variable, double value)
    {
        frame_->Place(variable) = Converted(value, frame_->variables[variable].type);
    }

    // A call: the arguments evaluated from the first to the last (references taken), each
    // stored into its parameter, then the body; a function's value is its RESULT.
    Outcome Call(const Function& f, const std::vector<std::unique_ptr<Expr>>& arguments,
                 const std::vector<int>& references = {})
    {
        Frame frame(f.variables);
        for (int i = 0; i < f.parameters; ++i) {
            if (!references.empty() && references[i] >= 0) {
                frame.references[i] = &frame_->Place(references[i]);
                continue;
            }
            const Outcome argument = Evaluate(*arguments[i]);
            if (argument.failure)
                return argument;
            frame.values[i] = Converted(argument.value.value, f.variables[i].type);
        }
        Frame* const caller = frame_;
        frame_ = &frame;
        const std::uint32_t failure = RunList(f.body);
        const Value result = f.block ? Value{} : Read(static_cast<int>(f.variables.size()) - 1);
        frame_ = caller;
        return {result, failure};
    }

    Outcome Evaluate(const Expr& e)
    {
        switch (e.form) {
        case Expr::kVariable:
            return {Read(e.variable)};
        case Expr::kLiteral:
            return {e.literal};
        case Expr::kUser:
            return Call(program_.functions[e.function], e.arguments, e.references);
        case Expr::kCall: {
            const Outcome x = Evaluate(*e.a);
            if (x.failure)
                return x;
            const BuiltIn& builtIn = BuiltIns()[e.function];
            return {{builtIn.function(x.value.value), builtIn.whole ? kDInt : x.value.type}};
        }
        case Expr::kNegate: {
            // The least DINT is a literal of its own; a REAL or LREAL is negated, sign of zero
            // included, in its own type; a whole number is 0 - x, with its wrapping.
            if (e.a->form == Expr::kLiteral && e.a->kind == Kind::kInteger &&
                e.a->literal.value == 2147483648.0)
                return {{-2147483648.0, kDInt}};
            const Outcome x = Evaluate(*e.a);
            if (x.failure)
                return x;
            if (IsRealType(x.value.type))
                return {{-x.value.value, x.value.type}};
            return Arithmetic(Op::kSub, {0.0, kSInt}, x.value);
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
        case Stmt::kBlockCall:
            return Call(program_.functions[s.function], s.arguments, s.references).failure;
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

    // The end is tested before each pass; a pass at or past the end value steps the variable
    // once more and ends, unless the variable is at its type's limit, where it stays.
    std::uint32_t RunFor(const Stmt& s)
    {
        const double end = s.to;
        const auto step = [&] {
            const Outcome next = s.down ? Arithmetic(Op::kSub, Read(s.variable), {1.0, kSInt})
                                        : Arithmetic(Op::kAdd, {1.0, kSInt}, Read(s.variable));
            Store(s.variable, next.value.value);
        };
        Store(s.variable, s.from);
        if (s.down ? !(end <= Read(s.variable).value) : !(end >= Read(s.variable).value))
            return 0;
        for (;;) {
            if (const std::uint32_t failure = RunList(s.branches[0]))
                return failure;
            const Value counter = Read(s.variable);
            if (s.down ? end >= counter.value : end <= counter.value) {
                const double limit = s.down ? LowestOf(counter.type) : HighestOf(counter.type);
                if (counter.value != limit)
                    step();
                return 0;
            }
            step();
            if (s.down ? !(end <= Read(s.variable).value) : !(end >= Read(s.variable).value))
                return 0;
        }
    }

    const StProgram& program_;
    Frame main_;
    Frame* frame_ = nullptr;
};

} // namespace zm_st_generator
