/*
 * Translates one PROGRAM up to END_PROGRAM and writes its intermediate lines while parsing, so the
 * order of the calls in DoProgram is also the order of the output. The routines share the current
 * token: Match tests it without moving on and Scan fetches the next, so each routine depends on
 * the token at which the one before it stopped. The sections fill one VarList, the body works with
 * it, and Epilog finally reads its flags to warn of variables that are unused or perhaps unset.
 */
#include "stcmp/qzm_compiler.h"

#include "stcmp/qzm_help.h"
#include "stcmp/qzm_convert.h"
#include "stcmp/qzm_il.h"
#include "stcmp/qzm_messages.h"
#include "stcmp/qzm_utils.h"

#include <QLocale>

#include <cmath>
#include <limits>

// The PROGRAM unit: header, variable sections with their declarations, body and the end checks.
// The declaration routines also serve the sections of functions and function blocks.

namespace qzm {

namespace {

QString Quoted(const QString& text)
{
    return '"' + text + '"';
}

// Relies on the codes from kTokVar to kTokVarZmRegister being adjacent, with section keywords
// alone between them; a code inserted into that range would count as a section too.
bool IsDeclVars(TokenCode code)
{
    return (code >= kTokVar && code <= kTokVarZmRegister) || code == kTokVarArg ||
           code == kTokVarRef;
}

} // namespace

// Expects PROGRAM to be the current token already. The variable list lives only for this call, so
// the checks on it run inside Main, through Epilog. The labels belong to the caller and are handed
// back empty.
void StCompiler::DoProgram(LabelList& labels, int32_t& counter)
{
    MatchOrHelp(kTokProgram, BeforeProgramHelp(tokenName_));
    VarList vars;
    Header();
    VarsDecls(vars);
    Main(vars, labels, counter);
    labels.clear();
}

// The name is read with ScanName, which skips the search in functions_. programName_ is kept for
// the warnings in Epilog.
void StCompiler::Header()
{
    PostLabel(QString::fromLatin1(sPROG));
    ScanName(true);
    MatchName(MSG_PROGRAMNAME_EXPECTED_BUT);
    programName_ = tokenName_;
    WriteLn(programName_);
    SkipWhite();
}

// Makes the semicolon after END_VAR optional and repeatable. On return the current token is the
// first that is no semicolon: the next section keyword or the start of the body.
void StCompiler::ScanAfterSection()
{
    Scan();
    while (tokenChar_ == kTokSemicolon) {
        SkipSemicolumn();
        Scan();
    }
}

// Needs at least one section. They all add to the same list, so a name taken in VAR cannot be
// declared again in VAR_INPUT. The first token that opens no section ends the loop and stays
// current for Main.
void StCompiler::VarsDecls(VarList& vars)
{
    Scan();
    if (!IsDeclVars(tokenChar_))
        Abort(QString::fromLatin1(MSG_PROGRAM_MUST_START_WITH_DECLARATION_OF_VARIABLES));
    PostLabel(QString::fromLatin1(sVAR));
    while (IsDeclVars(tokenChar_)) {
        // A program has no second list to compare names with, so an empty one is passed.
        VarList none;
        switch (tokenChar_) {
        case kTokVar:
            DoSection(kTokVar, {sV, true, false, true}, vars, none);
            break;
        case kTokVarInput:
            DoSection(kTokVarInput, {sVI, false, true, true}, vars, none);
            break;
        case kTokVarOutput:
            DoSection(kTokVarOutput, {sVO, false, false, true}, vars, none);
            break;
        case kTokVarGlobal:
            DoSection(kTokVarGlobal, {sVG, true, false, true}, vars, none);
            break;
        case kTokVarZmGlobal:
            DoSection(kTokVarZmGlobal, {sZMVG, false, true, false}, vars, none);
            break;
        case kTokVarZmRegister:
            DoSection(kTokVarZmRegister, {sZMVR, false, true, false}, vars, none);
            break;
        // Reached by kTokVarArg and kTokVarRef, which IsDeclVars accepts but a program may not
        // use.
        default:
            Abort(QString::fromLatin1(MSG_THE) + ' ' + Quoted(tokenName_) + ' ' +
                  MSG_DECLARATION_CANNOT_BE_HERE);
        }
        ScanAfterSection();
    }
}

// Each turn reads one declaration. The declaration routine itself meets END_VAR, in the place of a
// name, and returns without adding a variable; an empty section ends the same way. The two Zm
// sections have their own routine and do not use the rules.
void StCompiler::DoSection(TokenCode keyword, const SectionRules& rules, VarList& target,
                           VarList& other)
{
    Match(keyword);
    while (tokenChar_ != kTokEndVar) {
        if (keyword == kTokVarZmGlobal)
            DoAllocDeclZm(sZMVG, 1, target);
        else if (keyword == kTokVarZmRegister)
            DoAllocDeclZm(sZMVR, 4, target);
        else
            DoAllocDecl(rules, target, other);
    }
    Match(kTokEndVar);
}

// An empty result goes with kTokEndVar as the current token, and that token is what callers test.
// Reserved words and unit names are refused here, before the caller's Match, so that the message
// can quote the clashing name.
QString StCompiler::ReadDeclarationName(bool constantAllowed, bool& constant)
{
    constant = false;
    Scan();
    if (tokenChar_ == kTokEndVar)
        return {};
    if (tokenChar_ == kTokConstant) {
        if (!constantAllowed)
            Abort(QString::fromLatin1(MSG_THIS_VARIABLE_CANNOT_BE_CONSTANT));
        constant = true;
        Scan();
    }
    const QString name = tokenName_;
    if (IsItReservedWord(name))
        Abort(QString::fromLatin1(MSG_USING_RESERVED_WORD) + ' ' + Quoted(name) + ' ' +
              MSG_HERE_IS_ILLEGAL);
    if (functions_.Find(name))
        Abort(QString::fromLatin1(MSG_USING_FUNCTION_NAME) + ' ' + Quoted(name) + ' ' +
              MSG_HERE_IS_ILLEGAL);
    return name;
}

// Starts with the name as the current token. GetType does not set the current token, so on return
// it is still the colon and the caller must Scan.
TypeCode StCompiler::ReadDeclarationType(QString& typeName)
{
    Scan();
    Match(kTokColon);
    typeName = GetType(true);
    const TypeCode type = IsTypInTypsTable(typeName);
    if (type == kTypString)
        Abort(QString::fromLatin1(MSG_STRING_DISABLED_IN_CURRENT_VERSION));
    if (type == kTypArray)
        Abort(QString::fromLatin1(MSG_ARRAY_DISABLED_IN_CURRENT_VERSION));
    return type;
}

void StCompiler::CheckDuplicate(const QString& name, const VarList& target, const VarList& other)
{
    if (other.Find(name) || target.Find(name))
        Abort(QString::fromLatin1(MSG_DUPLICATE_VARIABLE_NAME) + Quoted(name));
}

// A whole number outside the range of its whole-number variable is loaded as the type's low
// bits, as a store of that constant would be: built with a warning that says what the variable
// starts with. A real value past the largest LREAL starts an LREAL as an infinity, with a warning;
// one no REAL holds is refused. The literal's own type only says how it was written.
void StCompiler::CheckInitialValueRange(TypeCode type, const QString& text, bool minus)
{
    double value = 0;
    int64_t integer = 0;
    if (StrToInt64(text, integer)) {
        value = double(integer);
        const Range range = TypeRange(type);
        // The text carries no sign, so the minus is applied before the comparison: 128 is outside
        // SINT, but -128 fits.
        const int64_t signedValue = minus ? -integer : integer;
        if (IsTypOrdinal(type) &&
            (double(signedValue) > range.high || double(signedValue) < range.low)) {
            const auto low = int64_t(range.low);
            const auto span = int64_t(range.high) - low + 1;
            // Shifts the value so that the range starts at 0, takes the remainder and shifts back.
            // For SINT the span is 256: 200 gives 328 % 256 = 72 and 72 - 128 = -56. The second
            // remainder is needed because % keeps the sign of a negative dividend: -200 gives -72,
            // then 184, and so 56.
            const int64_t stored = ((signedValue - low) % span + span) % span + low;
            Warning(QString::fromLatin1(MSG_CONSTANT_WRAPS)
                        .arg(QString::number(signedValue), TypToStr(type), QString::number(low),
                             QString::number(int64_t(range.high)), QString::number(stored)));
            // The value is accepted with the warning; going on would reach the Abort below.
            return;
        }
    } else {
        // Must come before the range test, which an infinity would fail.
        if (type == kTypLReal && IsRealBeyondLReal(text)) {
            Warning(QString::fromLatin1(MSG_CONSTANT_PAST_LREAL).arg((minus ? "-" : "") + text));
            return;
        }
        bool ok = false;
        value = QLocale::c().toDouble(text, &ok);
        // The infinity makes the range test refuse the value; 1.0E400 for a REAL ends this way.
        if (!ok && !text.isEmpty())
            value = std::numeric_limits<double>::infinity();
    }
    if (minus)
        value = -value;
    const Range range = TypeRange(type);
    // Written as a negation so that a NaN, for which both comparisons are false, would be refused
    // as well.
    if (!(value >= range.low && value <= range.high))
        Abort(QString::fromLatin1(MSG_INITIAL_VALUE_OUT_OF_RANGE) + ' ' + Quoted(TypToStr(type)));
}

// Reads an optionally signed number literal for a variable of the type; returns its text with
// "-" in front for a minus sign. The current token is the sign or the number.
QString StCompiler::ReadSignedNumber(TypeCode type, bool checkRange)
{
    bool minus = false;
    TypeCode literal = kTypNone;
    // After a sign the type comes from the fresh Scan. Without one the number is already the
    // current token, and lastLiteral_ still holds its type.
    if (tokenChar_ == kTokMinus || tokenChar_ == kTokPlus) {
        minus = tokenChar_ == kTokMinus;
        literal = Scan();
    } else {
        literal = lastLiteral_;
    }
    Match(kTokNumber);
    ConvertTyp(type, literal, true);
    if (checkRange)
        CheckInitialValueRange(type, tokenName_, minus);
    return minus ? '-' + tokenName_ : tokenName_;
}

// Reads one declaration of the form "CONSTANT name : type := value;", where CONSTANT and the value
// may be absent. The variable joins the list before its value is read, but the output line is
// written only once the semicolon has matched.
void StCompiler::DoAllocDecl(const SectionRules& rules, VarList& target, VarList& other)
{
    bool constant = false;
    const QString name = ReadDeclarationName(rules.constantAllowed, constant);
    if (tokenChar_ == kTokEndVar)
        return;
    CheckDuplicate(name, target, other);
    Match(kTokIdent);
    const TokenPos begin = identBeg_;
    const TokenPos end = identEnd_;
    QString typeName;
    VarItem item;
    item.name = name;
    item.type = ReadDeclarationType(typeName);
    // Compares the words as text; comparing the two pointers would compare addresses.
    item.isReference = QLatin1String(rules.classWord) == QLatin1String(sREF);
    item.isConstant = constant;
    item.isInput = rules.initialized;
    item.declBegin = begin;
    item.declEnd = end;
    // The changes below must go through this reference, because item is just the local copy.
    VarItem& added = AddVarToVarsList(target, item);

    Scan();
    if (constant)
        Match(kTokAssign, QString::fromLatin1(MSG_CONSTANT_HINT));
    // Written out for a variable declared without an initial value.
    QString value = QStringLiteral("0");
    if (tokenChar_ == kTokAssign) {
        if (!rules.initialValueAllowed)
            Abort(QString::fromLatin1(MSG_THIS_VARIABLE_CANNOT_BE_INITIALIZED));
        Scan();
        // A string literal only goes through the type check and leaves value at 0. An unsigned
        // value for a BOOL must be TRUE or FALSE and is written as 1 or 0.
        if (tokenChar_ == kTokString) {
            ConvertTyp(item.type, lastLiteral_, true);
        } else if (item.type == kTypBool && tokenChar_ != kTokMinus && tokenChar_ != kTokPlus) {
            Match(kTokTrue, kTokFalse);
            value = tokenChar_ == kTokTrue ? QStringLiteral("1") : QStringLiteral("0");
        } else {
            value = ReadSignedNumber(item.type, true);
            if (constant && item.type != kTypBool)
                added.constantNumber = value;
        }
        added.isInput = true;
        // An initial value counts as an assignment, so Epilog does not warn that the variable
        // might be uninitialized.
        added.notAssigned = false;
        // The minus is cut off first, so that -0 counts as zero like 0.
        added.isZeroConstant =
            constant && IsZeroLiteral(value.startsWith('-') ? value.mid(1) : value);
        Scan();
    }
    Match(kTokSemicolon);
    WriteLn(DeclarationWord(name) + ' ' + rules.classWord + ' ' + typeName + ' ' + value);
    SkipWhite();
}

// Reads a declaration with a fixed count of numbers in brackets, one or four as DoSection asks. A
// missing number fails at the comma and an extra one at the closing bracket. The output line puts
// the class word before the type and the numbers last, in source order.
void StCompiler::DoAllocDeclZm(const char* classWord, int numbers, VarList& target)
{
    bool constant = false;
    const QString name = ReadDeclarationName(false, constant);
    if (tokenChar_ == kTokEndVar)
        return;
    Match(kTokIdent);
    VarItem item;
    item.name = name;
    item.declBegin = identBeg_;
    item.declEnd = identEnd_;
    QString typeName;
    item.type = ReadDeclarationType(typeName);
    item.isInput = true;
    AddVarToVarsList(target, item);
    Scan();
    Match(kTokLParen);
    QString line = DeclarationWord(name) + ' ' + classWord + ' ' + typeName;
    for (int i = 0; i < numbers; ++i) {
        if (i > 0) {
            Scan();
            Match(kTokComma);
        }
        Scan();
        // The numbers are checked against the variable's type but not its range, so a large one
        // gives neither a wrap warning nor a range error here.
        line += ' ' + ReadSignedNumber(item.type, false);
    }
    Scan();
    Match(kTokRParen);
    Scan();
    Match(kTokSemicolon);
    WriteLn(line);
    SkipWhite();
}

// Starts on the token at which VarsDecls stopped. Block leaves its last token current, so the Scan
// after it fetches the start of the next statement or END_PROGRAM. The labels are checked only
// after the loop, since a GOTO may name a label that is set further down.
void StCompiler::Main(VarList& vars, LabelList& labels, int32_t& counter)
{
    PostLabel(QString::fromLatin1(sMAIN));
    const ListEnd list(*this, {kTokEndProgram});
    EnterJumpContext();
    while (tokenChar_ != kTokEndProgram) {
        Block(vars, labels, QString(), QString(), counter, false);
        Scan();
    }
    LeaveJumpContext();
    CheckLabelsInLabelsLists(labels);
    Epilog(vars);
}

// The warnings rest on flags that are final only when the whole body has been parsed, so this must
// run after the loop in Main. They point at the declaration, not at the end of the program.
void StCompiler::Epilog(VarList& vars)
{
    Match(kTokEndProgram);
    Hold({});
    for (FunctionItem& function : functions_) {
        if (function.used)
            continue;
        Warning(function.declBegin,
                QString::fromLatin1(function.isFunction ? MSG_FUNCTION : MSG_FUNCTION_BLOCK) + ' ' +
                    Quoted(function.name) + ' ' + MSG_IS_DECLARED_BUT_NEVER_USED);
    }
    for (const VarItem& variable : vars) {
        // An unused variable gets this warning alone, even if it was also left unassigned.
        if (!variable.used) {
            Warning(variable.declBegin,
                    QString::fromLatin1(MSG_VARIABLE) + ' ' + Quoted(variable.name) + ' ' +
                        MSG_IS_DECLARED_BUT_NEVER_USED_IN + ' ' + Quoted(programName_));
        } else if (variable.notAssigned) {
            Warning(variable.declBegin,
                    QString::fromLatin1(MSG_VARIABLE) + ' ' + Quoted(variable.name) + ' ' +
                        MSG_MIGHT_NOT_HAVE_BEEN_INITIALIZED_IN + ' ' + Quoted(programName_));
        }
    }
    WriteLn(QString::fromLatin1(sRET));
}

} // namespace qzm
