/*
 * Compiles each function and function block into a labelled piece of intermediate code, and writes
 * the calls to them. DoUnit registers the name, reads the declarations, writes the prologue,
 * compiles the body and ends through UnitEpilog, while DoCall and DoParam handle a call. Both
 * sides meet in functions_: a unit's record needs its formal parameters before a call to it is
 * compiled, because the actual ones are counted and converted against them. Parsing works on a
 * current token, so a step relies on the token the step before it has scanned.
 */
#include "stcmp/qzm_compiler.h"

#include "stcmp/qzm_convert.h"
#include "stcmp/qzm_il.h"
#include "stcmp/qzm_messages.h"

// FUNCTION and FUNCTION_BLOCK units, compiled before the program, and the calls of every
// function: the caller pushes the actual parameters from the first to the last and writes CAL
// (EXEC for a built-in one); the unit's prologue pops them in reverse order, and a function
// leaves its RESULT in "#A0".

namespace qzm {

namespace {

QString Quoted(const QString& text)
{
    return '"' + text + '"';
}

} // namespace

// The first token must already be scanned on entry. On return the current token is the first one
// that starts no unit, left for the caller to judge.
void StCompiler::DoFunctions(LabelList& labels, int32_t& counter)
{
    functions_.Clear();
    // The built-in functions go in before the units, so a unit that takes the name of one is
    // refused as a duplicate in DoAllocDeclFunc.
    AddBuildInFunctions(functions_);
    for (;;) {
        if (tokenChar_ == kTokFunction)
            DoUnit(true, labels, counter);
        else if (tokenChar_ == kTokFunctionBlock)
            DoUnit(false, labels, counter);
        else
            return;
        Scan();
    }
}

// Enters the name before the unit's body is compiled, which lets the body call the unit itself.
// The record has no parameters yet; DoUnit fills them in after the declarations.
void StCompiler::DoAllocDeclFunc(const QString& name)
{
    if (IsItReservedWord(name))
        Abort(QString::fromLatin1(MSG_USING_RESERVED_WORD) + ' ' + Quoted(name) + ' ' +
              MSG_HERE_IS_ILLEGAL);
    if (functions_.Find(name))
        Abort(QString::fromLatin1(MSG_DUPLICATE_FUNCTION_NAME) + Quoted(name));
    CheckCodeLabelName(name);
    FunctionItem item;
    item.name = name;
    item.declBegin = identBeg_;
    item.declEnd = identEnd_;
    functions_.Append(item);
}

void StCompiler::DoUnit(bool isFunction, LabelList& labels, int32_t& counter)
{
    ScanName(false);
    MatchName(isFunction ? MSG_FUNCTIONNAME_EXPECTED_BUT : MSG_PROCEDURENAME_EXPECTED_BUT);
    // Copied now, because the scanning that follows moves tokenName_ on to later tokens.
    const QString name = tokenName_;
    DoAllocDeclFunc(name);
    SkipWhite();
    WriteLn(name + ':');
    TypeCode resultType = kTypNone;
    if (isFunction) {
        Scan();
        Match(kTokColon);
        SkipWhite();
        const QString typeName = GetType(false);
        resultType = IsTypInTypsTable(typeName);
        if (resultType == kTypString)
            Abort(QString::fromLatin1(MSG_STRING_DISABLED_IN_CURRENT_VERSION));
        if (resultType == kTypArray)
            Abort(QString::fromLatin1(MSG_ARRAY_DISABLED_IN_CURRENT_VERSION));
        SkipWhite();
        // RESULT is declared like a local variable that starts at zero: with INT as the type name
        // the line is "RESULT V INT 0".
        WriteLn(QString::fromLatin1("RESULT V ") + typeName + " 0");
    }

    VarList arguments;
    VarList locals;
    UnitDecls(isFunction, arguments, locals);

    // The function record gets its formal parameters; the body sees the parameters, the local
    // variables and, for a function, RESULT.
    FunctionItem* function = functions_.Find(name);
    // A call of the unit to itself is checked against these parameters, so they must be set before
    // the body. The pointer stays in use until the body ends; nothing may move this record within
    // functions_ meanwhile.
    function->params.assign(arguments.begin(), arguments.end());
    function->isFunction = isFunction;
    function->resultType = resultType;
    VarList scope;
    for (const VarItem& argument : arguments)
        scope.Append(argument);
    for (const VarItem& local : locals)
        scope.Append(local);
    if (isFunction) {
        VarItem result;
        result.name = QString::fromLatin1(sRESULT);
        result.type = resultType;
        scope.Append(result);
    }

    PostLabel(QString::fromLatin1(sBODY));
    // The last parameter lies on top of the stack. For A by value and B by reference the lines are
    // "MOV $POP #A0", "MOVA #A0 @B", "MOV $POP #A0", "MOV #A0 @A".
    for (auto param = function->params.rbegin(); param != function->params.rend(); ++param) {
        WriteLn(QStringLiteral("MOV $POP #A0"));
        WriteLn(QString::fromLatin1(param->isReference ? "MOVA #A0 @" : "MOV #A0 @") + param->name);
    }
    const TokenCode endKeyword = isFunction ? kTokEndFunction : kTokEndFunctionBlock;
    const ListEnd list(*this, {endKeyword});
    unitInBody_ = function;
    // Cleared for each unit, so that a value left by the previous one cannot hold back the warning
    // about a unit that calls itself.
    unitMayEndBefore_ = false;
    EnterJumpContext();
    // For an empty unit the end keyword is already current, so the loop does not run and the
    // epilogue follows the prologue directly.
    while (tokenChar_ != endKeyword) {
        Block(scope, labels, QString(), QString(), counter, isFunction);
        Scan();
    }
    LeaveJumpContext();
    unitInBody_ = nullptr;
    UnitEpilog(isFunction, name, scope);
}

// Leaves the first token after the declarations as the current one. Unless it is empty, a function
// block needs at least one section; a function may go straight to its body, but that body must
// then begin with RESULT.
void StCompiler::UnitDecls(bool isFunction, VarList& arguments, VarList& locals)
{
    Scan();
    if (tokenChar_ == (isFunction ? kTokEndFunction : kTokEndFunctionBlock))
        return;
    // Accepts more section keywords than a unit may have, so that a misplaced one reaches its own
    // message in the loop below. The range test depends on the order of the token codes.
    auto isSection = [](TokenCode code) {
        return (code >= kTokVar && code <= kTokVarZmRegister) || code == kTokVarArg ||
               code == kTokVarRef;
    };
    if (!isSection(tokenChar_) && !(isFunction && tokenChar_ == kTokResult))
        Abort(QString::fromLatin1(MSG_UNRECOGNIZED_KEYWORD) + ' ' + Quoted(tokenName_));
    while (isSection(tokenChar_)) {
        if (tokenChar_ == kTokVarArg || tokenChar_ == kTokVarRef) {
            const bool byReference = tokenChar_ == kTokVarRef;
            // Parameters are popped by position, so they must come before any local variable.
            if (!locals.IsEmpty())
                Abort(QString::fromLatin1(MSG_ARGUMENTS_MUST_BE_ON_TOP));
            DoSection(tokenChar_, {byReference ? sREF : sARG, false, true, false}, arguments,
                      locals);
        } else if (tokenChar_ == kTokVar) {
            DoSection(kTokVar, {sV, true, false, true}, locals, arguments);
        } else {
            Abort(QString::fromLatin1(MSG_THE) + ' ' + Quoted(tokenName_) + ' ' +
                  MSG_DECLARATION_CANNOT_BE_HERE);
        }
        ScanAfterSection();
    }
}

void StCompiler::UnitEpilog(bool isFunction, const QString& name, VarList& scope)
{
    Match(isFunction ? kTokEndFunction : kTokEndFunctionBlock);
    Hold({});
    // The result has to be in #A0 before RET, where the caller expects it.
    if (isFunction)
        WriteLn(QStringLiteral("MOV @RESULT #A0"));
    for (const VarItem& variable : scope) {
        // RESULT is special in a function only; in a function block a variable of that name gets
        // the ordinary warnings.
        const bool isResult =
            isFunction && variable.name.compare(QLatin1String(sRESULT), Qt::CaseInsensitive) == 0;
        if (isResult) {
            if (!variable.used) {
                Warning(QString::fromLatin1(MSG_RETURN_VALUE_OF_FUNCTION) + ' ' + Quoted(name) +
                        ' ' + MSG_MIGHT_BE_UNDEFINED);
            } else if (variable.notAssigned) {
                Warning(variable.declBegin, QString::fromLatin1(MSG_VARIABLE) + ' ' +
                                                Quoted(QString::fromLatin1(sRESULT)) + ' ' +
                                                MSG_MIGHT_NOT_HAVE_BEEN_INITIALIZED_IN + ' ' +
                                                Quoted(name));
            }
            continue;
        }
        // A variable gets one warning at most: being unused hides that it was not assigned.
        if (!variable.used) {
            Warning(variable.declBegin, QString::fromLatin1(MSG_VARIABLE) + ' ' +
                                            Quoted(variable.name) + ' ' +
                                            MSG_IS_DECLARED_BUT_NEVER_USED_IN + ' ' + Quoted(name));
        } else if (variable.notAssigned) {
            Warning(variable.declBegin,
                    QString::fromLatin1(MSG_VARIABLE) + ' ' + Quoted(variable.name) + ' ' +
                        MSG_MIGHT_NOT_HAVE_BEEN_INITIALIZED_IN + ' ' + Quoted(name));
        }
    }
    WriteLn(QString::fromLatin1(sRET));
    SkipWhite();
}

// The dereference at the end relies on Abort not returning. The reference leads to the record
// itself, so DoCall can mark it as used.
FunctionItem& StCompiler::FindCallee(const QString& name)
{
    // The keywords FUNCTION and FUNCTION_BLOCK carry the codes of function names.
    FunctionItem* function = functions_.Find(name);
    if (!function)
        Abort(QString::fromLatin1(MSG_UNRECOGNIZED_KEYWORD) + ' ' + Quoted(name));
    return *function;
}

// Compares addresses, not names: the callee must be the very record whose body is being compiled.
// The other conditions stand for a call that might not be reached, which is no reason to warn.
void StCompiler::CheckNotCallingItselfAlways(const FunctionItem& callee)
{
    if (&callee != unitInBody_ || unitMayEndBefore_ || orOperands_ > 0 || skippableParts_ > 0)
        return;
    // Built as written: the run's bound of calls stops it (the warning says so).
    Warning(QString::fromLatin1(MSG_CALLS_ITSELF_ALWAYS).arg(callee.name));
}

TypeCode StCompiler::DoCall(VarList& vars, TokenCode code)
{
    const TokenPos callAt = tokenPosBeg_;
    Match(code);
    // The spelling at the call is kept because scanning the parameters replaces tokenName_.
    const QString calledAs = tokenName_;
    FunctionItem& function = FindCallee(calledAs);
    CheckNotCallingItselfAlways(function);
    Scan();
    size_t count = 0;
    if (tokenChar_ == kTokLParen) {
        Match(kTokLParen);
        Scan();
        if (tokenChar_ != kTokRParen) {
            DoParam(function, vars, count++);
            while (tokenChar_ == kTokComma) {
                Match(kTokComma);
                Scan();
                DoParam(function, vars, count++);
            }
        }
        Match(kTokRParen);
        Scan();
    }
    // Counted after the whole list is read, and without parentheses the count is 0, so a unit with
    // no parameters can be called with or without them.
    if (count < function.params.size())
        Abort(QString::fromLatin1(MSG_NOT_ENOUGH_ACTUAL_PARAMETERS));
    if (count > function.params.size())
        Abort(QString::fromLatin1(MSG_TOO_MANY_ACTUAL_PARAMETERS));
    // The global-variable and register built-ins have no counterpart in the interpreter, which
    // stops every run that reaches such a call: built as written, with this warning at the call.
    if (function.builtIn && !InterpreterRunsBuiltIn(function.name))
        Warning(callAt, QString::fromLatin1(MSG_FUNCTION) + ' ' + Quoted(function.name) + ' ' +
                            MSG_NOT_SUPPORTED_BY_INTERPRETER);
    // A unit is entered by its label, which the reader compares exactly, so a call names the
    // unit as it was declared; built-in names go as written.
    const CodePlace place(*this, callAt);
    if (function.builtIn)
        WriteLn(QString::fromLatin1(sEXEC) + ' ' + calledAs);
    else
        WriteLn(QString::fromLatin1(sCAL) + ' ' + function.name);
    function.used = true;
    Hold(HeldOfType(function.resultType));
    // For a function block this is kTypNone, which DoUnit sets when there is no return type.
    return function.resultType;
}

// Brings one actual parameter into #A0, as an address or as a value, and pushes it. An index past
// the formal parameters is compiled as a plain value: with two formals, a third actual has index 2
// and no param, and DoCall then aborts on the count.
void StCompiler::DoParam(const FunctionItem& function, VarList& vars, size_t index)
{
    const bool formal = index < function.params.size();
    const VarItem* param = formal ? &function.params[index] : nullptr;
    if (param && param->isReference) {
        Match(kTokIdent);
        QString codeName;
        VarItem& variable = IsVarInVarsList(vars, tokenName_, tokenPosBeg_, codeName);
        // No conversion is possible here, because the unit works on the caller's own variable; a
        // value parameter is converted instead.
        if (variable.type != param->type)
            Abort(QString::fromLatin1(MSG_TYPES_ACTUAL_FORMAL_MUST_BE_IDENTICAL));
        // The unit writes through the address as through its own variable.
        if (variable.isConstant)
            Abort(QString::fromLatin1(MSG_CONSTANT_PASSED_BY_REFERENCE)
                      .arg(tokenName_, param->name, function.name));
        WriteLn(QString::fromLatin1("MOVA @") + tokenName_ + " #A0");
        variable.used = true;
        Scan();
    } else {
        QString trueLabel;
        const TypeCode type = BoolExpression(vars, kTypNone, trueLabel);
        if (param)
            ConvertTyp(param->type, type);
        // The label must stand before the push, so that a jump out of the expression and the
        // straight path both push one value.
        if (!trueLabel.isEmpty())
            PostLabel(trueLabel);
    }
    WriteLn(QStringLiteral("MOV #A0 $PUSH"));
}

} // namespace qzm
