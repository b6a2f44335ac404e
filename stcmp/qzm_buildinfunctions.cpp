/*
 * Fills a function list with the signatures of the built-in functions and tells which of them the
 * interpreter runs itself. Each entry goes through one helper that builds a complete record and
 * appends it, so the table order is the order of the calls. The query at the end builds a private
 * list from the same table, so a function added there is known to both.
 */
#include "stcmp/qzm_lists.h"

#include <initializer_list>
#include <utility>

namespace qzm {

namespace {

using Params = std::initializer_list<std::pair<const char*, TypeCode>>;

// The record is marked used and built-in from the start, and its parameters are inputs that
// already count as assigned. For a non-function the result argument is ignored and kTypNone
// stored.
void AddBuiltIn(FunctionList& functions, const char* name, bool isFunction, TypeCode result,
                Params params)
{
    FunctionItem item;
    item.name = QString::fromLatin1(name);
    for (const auto& [paramName, type] : params) {
        VarItem param;
        param.name = QString::fromLatin1(paramName);
        param.type = type;
        param.isInput = true;
        param.notAssigned = false;
        item.params.push_back(param);
    }
    item.isFunction = isFunction;
    item.resultType = isFunction ? result : kTypNone;
    item.used = true;
    item.builtIn = true;
    functions.Append(item);
}

void AddRegisterReader(FunctionList& functions, const char* name, TypeCode result)
{
    AddBuiltIn(functions, name, true, result,
               {{"W0", kTypUDInt}, {"W1", kTypUDInt}, {"W2", kTypUDInt}, {"W3", kTypUDInt}});
}

// The written value comes last, after the four kTypUDInt parameters, and only its type differs
// between the writers.
void AddRegisterWriter(FunctionList& functions, const char* name, TypeCode value)
{
    AddBuiltIn(
        functions, name, false, kTypNone,
        {{"W0", kTypUDInt}, {"W1", kTypUDInt}, {"W2", kTypUDInt}, {"W3", kTypUDInt}, {"V", value}});
}

} // namespace

void AddBuildInFunctions(FunctionList& functions)
{
    // The list's backing array lives as long as this local, so the loops below can reuse it;
    // AddBuiltIn copies the entries into its own record.
    const Params oneReal = {{"arg1", kTypLReal}};
    for (const char* name : {"cos", "sin", "tan", "acos", "asin", "atan"})
        AddBuiltIn(functions, name, true, kTypLReal, oneReal);
    for (const char* name : {"ceil", "floor", "round"})
        AddBuiltIn(functions, name, true, kTypDInt, oneReal);
    for (const char* name : {"exp", "fabs", "ln", "log10"})
        AddBuiltIn(functions, name, true, kTypLReal, oneReal);
    AddBuiltIn(functions, "pow", true, kTypLReal, {{"arg1", kTypLReal}, {"arg1", kTypLReal}});
    AddBuiltIn(functions, "sqrt", true, kTypLReal, oneReal);
    AddBuiltIn(functions, "zmSetGV", false, kTypNone, {{"arg1", kTypUInt}, {"arg2", kTypLReal}});
    AddBuiltIn(functions, "zmGetGV", true, kTypLReal, {{"arg1", kTypUInt}});
    AddRegisterReader(functions, "zmGetRegUSINT", kTypUSInt);
    AddRegisterReader(functions, "zmGetRegUINT", kTypUInt);
    AddRegisterReader(functions, "zmGetRegUDINT", kTypUDInt);
    AddRegisterReader(functions, "zmGetRegREAL", kTypReal);
    AddRegisterReader(functions, "zmGetRegLREAL", kTypLReal);
    AddRegisterWriter(functions, "zmSetRegUSINT", kTypUSInt);
    AddRegisterWriter(functions, "zmSetRegUINT", kTypUInt);
    AddRegisterWriter(functions, "zmSetRegUDINT", kTypUDInt);
    AddRegisterWriter(functions, "zmSetRegREAL", kTypReal);
    AddRegisterWriter(functions, "zmSetRegLREAL", kTypLReal);
}

// True for a listed name without the "zm" prefix: "sin" gives true, "zmGetGV" false, and a name
// not found also false.
bool InterpreterRunsBuiltIn(const QString& name)
{
    // Built once, on the first call, and only read afterwards.
    static const FunctionList builtIns = [] {
        FunctionList functions;
        AddBuildInFunctions(functions);
        return functions;
    }();
    const FunctionItem* function = builtIns.Find(name);
    // The prefix is tested on the table's spelling, not the caller's.
    return function && !function->name.startsWith(QLatin1String("zm"));
}

} // namespace qzm
