/*
 * Runs the mathematical functions a program can call by name, from one table that ties each name
 * to its argument count, result type and C++ function. A name is turned into its row number once,
 * and that number then selects the function, so a caller may look it up early and run it later
 * without the text. Running one pops its arguments from the interpreter's value stack and leaves
 * the result in register A0. Results outside a function's domain, such as the NaN of SQRT(-1), are
 * handed on as values and not as errors.
 */
#include "zm_st_intrpr/zm_st_intrpr_buildin.h"

#include "zm_st_intrpr/zm_st_intrpr_tokens.h"

#include <cmath>

namespace zm_st_interpretator {

namespace {

// Integral results of CEIL and FLOOR held as a signed 32-bit number; out of range and NaN give
// the smallest one.
double ToDInt(double value)
{
    // Written as a negated range test because every comparison with NaN is false, so NaN takes
    // this branch too. The cast below then only sees values that fit.
    if (!(value >= -2147483648.0 && value <= 2147483647.0))
        return -2147483648.0;
    return static_cast<double>(static_cast<Zm::int32_t>(value));
}

enum class ResultType
{
    Argument, // the type of the (first) argument
    DInt
};

struct BuiltIn
{
    const char* name;
    int arguments;
    ResultType result;
    // Exactly one of the two pointers is set, in step with arguments: Run calls two whenever one
    // is null.
    double (*one)(double);
    double (*two)(double, double);
};

double Ceil(double x)
{
    return ToDInt(std::ceil(x));
}
double Floor(double x)
{
    return ToDInt(std::floor(x));
}
double Round(double x)
{
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    return std::round(x);
}
double Cos(double x)
{
    return std::cos(x);
}
double Sin(double x)
{
    return std::sin(x);
}
double Tan(double x)
{
    return std::tan(x);
}
double ACos(double x)
{
    return std::acos(x);
}
double ASin(double x)
{
    return std::asin(x);
}
double ATan(double x)
{
    return std::atan(x);
}
double Exp(double x)
{
    return std::exp(x);
}
double Fabs(double x)
{
    return std::fabs(x);
}
double Ln(double x)
{
    return std::log(x);
}
double Log10(double x)
{
    return std::log10(x);
}
double Sqrt(double x)
{
    return std::sqrt(x);
}
double Pow(double a, double b)
{
    return std::pow(a, b);
}

// A row's position is the index that Index hands out and that Function and Run take, so reordering
// the rows changes the meaning of any index already held.
const BuiltIn kBuiltIns[] = {
    {"COS", 1, ResultType::Argument, Cos, nullptr},
    {"SIN", 1, ResultType::Argument, Sin, nullptr},
    {"TAN", 1, ResultType::Argument, Tan, nullptr},
    {"ACOS", 1, ResultType::Argument, ACos, nullptr},
    {"ASIN", 1, ResultType::Argument, ASin, nullptr},
    {"ATAN", 1, ResultType::Argument, ATan, nullptr},
    {"CEIL", 1, ResultType::DInt, Ceil, nullptr},
    {"FLOOR", 1, ResultType::DInt, Floor, nullptr},
    {"ROUND", 1, ResultType::DInt, Round, nullptr},
    {"EXP", 1, ResultType::Argument, Exp, nullptr},
    {"FABS", 1, ResultType::Argument, Fabs, nullptr},
    {"LN", 1, ResultType::Argument, Ln, nullptr},
    {"LOG10", 1, ResultType::Argument, Log10, nullptr},
    {"POW", 2, ResultType::Argument, nullptr, Pow},
    {"SQRT", 1, ResultType::Argument, Sqrt, nullptr},
};

} // namespace

int ZMBuildInFunctions::Index(const QString& name)
{
    for (int i = 0; i < int(sizeof(kBuiltIns) / sizeof(kBuiltIns[0])); ++i)
        if (name.compare(QLatin1String(kBuiltIns[i].name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Zm::uint32_t ZMBuildInFunctions::DoBildInFunctions(CZM_STInterpretator_Interface* in, QString& name)
{
    const int index = Index(name);
    return index < 0 ? Zm::uint32_t(kErrUnknownBuiltIn) : Run(in, index);
}

// Gives the plain C++ function for a caller that has the argument at hand and needs no stack. It
// is null for POW, which takes two arguments. The index must come from a successful Index call, as
// it is not checked, and the same holds for Run.
ZMBuildInFunctions::OneArgument ZMBuildInFunctions::Function(int index, bool& wholeResult)
{
    const BuiltIn& builtIn = kBuiltIns[index];
    wholeResult = builtIn.result == ResultType::DInt;
    return builtIn.arguments == 1 ? builtIn.one : nullptr;
}

Zm::uint32_t ZMBuildInFunctions::Run(CZM_STInterpretator_Interface* in, int index)
{
    const BuiltIn* builtIn = &kBuiltIns[index];
    char types[2] = {0, 0};
    double values[2] = {0.0, 0.0};
    // Arguments were pushed in call order, so the last one is on top.
    for (int i = builtIn->arguments - 1; i >= 0; --i) {
        if (in->StackPop(types[i], values[i]) != kOk) {
            // Puts back what was already popped, so a failed call leaves those values on the
            // stack: POW with a single value pops it as the exponent, finds no base and pushes it
            // again.
            for (int k = i + 1; k < builtIn->arguments; ++k)
                in->StackPush(types[k], values[k]);
            return kErrStackEmpty;
        }
    }
    const double result =
        builtIn->one ? builtIn->one(values[0]) : builtIn->two(values[0], values[1]);
    // For POW the type is that of the base, as types[0] belongs to the first argument.
    const char type = builtIn->result == ResultType::DInt ? static_cast<char>(kTypDInt) : types[0];
    return in->SetValueToRegister(static_cast<char>(kRegA0), type, result);
}

} // namespace zm_st_interpretator
