#include "stcmp/qzm_compiler.h"

#include "stcmp/qzm_convert.h"
#include "stcmp/qzm_il.h"
#include "stcmp/qzm_messages.h"
#include "stcmp/qzm_utils.h"

#include <algorithm>
#include <initializer_list>

// Arithmetic expressions. Each precedence level is one routine that calls the next one for its
// operands; every operand leaves its value in "#A0", and a two-operand operation pushes its left
// operand, compiles the right one and combines both with "<mnemonic> $POP #A0". From the
// loosest: "+" "-", then "*" "/" MOD, then the shifts (so a * b SHR 1 is a * (b SHR 1)), then
// prefix "-" and NOT, then "**" (always LREAL), then the operands. Every routine returns the type
// of what it compiled.

namespace qzm {

namespace {

QString Line(const char* mnemonic, const QString& source, const char* destination)
{
    return QString::fromLatin1(mnemonic) + ' ' + source + ' ' + destination;
}

bool IsMnemonic(const char* mnemonic, std::initializer_list<const char*> any)
{
    return std::find(any.begin(), any.end(), mnemonic) != any.end();
}

} // namespace

int StCompiler::WidthOf(TypeCode type)
{
    switch (type) {
    case kTypSInt:
    case kTypUSInt:
        return 8;
    case kTypInt:
    case kTypUInt:
        return 16;
    case kTypDInt:
    case kTypUDInt:
        return 32;
    default:
        return 0;
    }
}

StCompiler::Held StCompiler::HeldOfType(TypeCode type)
{
    Held held;
    held.type = type;
    held.bits = WidthOf(type);
    return held;
}

// The interpreter types an integer literal by its value as the smallest signed type that holds
// it (200 is an INT), a real one as REAL or LREAL.
StCompiler::Held StCompiler::HeldOfLiteral(const QString& text)
{
    int64_t value = 0;
    if (!StrToInt64(text, value))
        return HeldOfType(kTypLReal);
    if (value >= -128 && value <= 127)
        return HeldOfType(kTypSInt);
    if (value >= -32768 && value <= 32767)
        return HeldOfType(kTypInt);
    return HeldOfType(value <= 2147483647 ? kTypDInt : kTypUDInt);
}

StCompiler::Held StCompiler::HeldAfter(const char* mnemonic, const Held& left, const Held& right,
                                       const int64_t* count)
{
    const bool real = left.type == kTypReal || left.type == kTypLReal || right.type == kTypReal ||
                      right.type == kTypLReal;
    if (IsMnemonic(mnemonic, {sADD, sSUB, sMUL, sDIV, sMOD}))
        return HeldOfType(real ? kTypLReal : kTypDInt);
    if (mnemonic == sPOW)
        return HeldOfType(kTypLReal);
    Held result = HeldOfType(std::max(left.type, right.type));
    if (mnemonic == sSHL) {
        // The shifted value is cut to its own type first, then moved on 32 bits; a count past
        // 31 leaves 0.
        const int width = WidthOf(left.type);
        if (!count)
            result.bits = 32;
        else
            result.bits = *count < 0 || *count > 31 ? width : std::min(32, width + int(*count));
    } else if (IsMnemonic(mnemonic, {sSHR, sROL, sROR})) {
        result.bits = WidthOf(left.type);
    }
    return result;
}

QString StCompiler::BitsCut(const char* op, const Held& left, const Held& right)
{
    const Held result = HeldOfType(std::max(left.type, right.type));
    // An AND keeps no bit its narrower operand lacks: a mask within the type loses nothing.
    const bool isAnd = QLatin1String(op) == QLatin1String("AND");
    const int handed = isAnd ? std::min(left.bits, right.bits) : std::max(left.bits, right.bits);
    if (result.bits == 0 || result.bits >= 32 || handed <= result.bits)
        return {};
    const TypeCode wide = handed <= 16 ? kTypUInt : kTypUDInt;
    return QString::fromLatin1(MSG_BITS_CUT)
        .arg(QString::fromLatin1(op), TypToStr(result.type))
        .arg(handed)
        .arg(result.bits)
        .arg(TypToStr(wide));
}

void StCompiler::Hold(const Held& next)
{
    TellCut(held_);
    held_ = next;
}

StCompiler::Held StCompiler::TakeHeld()
{
    Held held = held_;
    held_.cut.clear();
    return held;
}

void StCompiler::TellCut(const Held& held)
{
    if (!held.cut.isEmpty())
        Warning(held.cutAt, held.cut);
}

void StCompiler::HoldOperation(const char* op, const char* mnemonic, const Held& left,
                               const ScanMark& operandStart, const TokenPos& at)
{
    int64_t count = 0;
    const bool literalCount = IsWrappedLiteral(operandStart, lastNumberScan_, false, false) &&
                              StrToInt64(lastNumberText_, count);
    const Held right = TakeHeld();
    TellCut(left);
    TellCut(right);
    Held after = HeldAfter(mnemonic, left, right, literalCount ? &count : nullptr);
    if (IsMnemonic(mnemonic, {sBAND, sBOR, sBXOR})) {
        after.cut = BitsCut(op, left, right);
        after.cutAt = at;
    }
    Hold(after);
}

TypeCode StCompiler::Operation(VarList& vars, TypeCode left, OperandLevel right, const char* op,
                               const char* mnemonic, bool ordinalCheck, bool digitCheck)
{
    const TokenPos operatorAt = tokenPosBeg_;
    const Held leftHeld = TakeHeld();
    if (digitCheck && !IsTypDigit(left))
        NotApplicable(op);
    if (ordinalCheck && !IsTypOrdinal(left))
        OperandError(op, true, left);
    // The right operand is compiled from its own literal type only, so that the checks of the
    // operators inside it see their own operands (in r + i MOD 2, MOD sees i and 2, not r).
    const TypeCode literal = Scan();
    const ScanMark operandStart = scannedBefore_;
    const TypeCode soFar = FoldLiteral(left, literal);
    const TypeCode result = ConvertTyp(soFar, (this->*right)(vars, literal));
    // A divisor that is one literal of value 0, or one constant declared with it, nothing bound
    // to it but brackets and signs (-0.0 divides by zero as well). Told at the operator, the
    // place a run that reaches it names for its fault.
    const bool divides = mnemonic == sDIV || mnemonic == sMOD;
    if (divides && IsWrappedLiteral(operandStart, lastNumberScan_, true, false) &&
        IsZeroLiteral(lastNumberText_))
        Warning(operatorAt, QString::fromLatin1(MSG_DIVISION_BY_CONSTANT_ZERO).arg(op));
    if (divides && IsWrappedLiteral(operandStart, lastZeroConstantScan_, true, false))
        Warning(operatorAt,
                QString::fromLatin1(MSG_DIVISION_BY_ZERO_CONSTANT).arg(op, lastZeroConstantName_));
    if (digitCheck && !IsTypDigit(result))
        NotApplicable(op);
    if (ordinalCheck && !IsTypOrdinal(result))
        OperandError(op, false, result);
    HoldOperation(op, mnemonic, leftHeld, operandStart, operatorAt);
    const CodePlace place(*this, operatorAt);
    WriteLn(Line(mnemonic, kPOP, kA0));
    return result;
}

TypeCode StCompiler::Expression(VarList& vars, TypeCode soFar)
{
    TypeCode result = ConvertTyp(soFar, MulTerm(vars, soFar));
    while (tokenChar_ == kTokPlus || tokenChar_ == kTokMinus) {
        WriteLn(Line(sMOV, kA0, kPUSH));
        if (tokenChar_ == kTokPlus)
            result = Operation(vars, result, &StCompiler::MulTerm, "+", sADD, false, false);
        else
            result = Operation(vars, result, &StCompiler::MulTerm, "-", sSUB, false, true);
    }
    return result;
}

TypeCode StCompiler::MulTerm(VarList& vars, TypeCode soFar)
{
    TypeCode result = ConvertTyp(soFar, ShiftTerm(vars, soFar));
    for (;;) {
        const char* op = nullptr;
        const char* mnemonic = nullptr;
        switch (tokenChar_) {
        case kTokStar:
            op = "*";
            mnemonic = sMUL;
            break;
        case kTokSlash:
            op = "/";
            mnemonic = sDIV;
            break;
        case kTokMod:
            op = "MOD";
            mnemonic = sMOD;
            break;
        default:
            return result;
        }
        WriteLn(Line(sMOV, kA0, kPUSH));
        const bool isMod = tokenChar_ == kTokMod;
        result = Operation(vars, result, &StCompiler::ShiftTerm, op, mnemonic, isMod, !isMod);
    }
}

TypeCode StCompiler::ShiftTerm(VarList& vars, TypeCode soFar)
{
    TypeCode result = ConvertTyp(soFar, SignedFactor(vars, soFar));
    for (;;) {
        const char* op = nullptr;
        switch (tokenChar_) {
        case kTokShl:
            op = sSHL;
            break;
        case kTokShr:
            op = sSHR;
            break;
        case kTokRol:
            op = sROL;
            break;
        case kTokRor:
            op = sROR;
            break;
        default:
            return result;
        }
        WriteLn(Line(sMOV, kA0, kPUSH));
        result = Operation(vars, result, &StCompiler::SignedFactor, op, op, true, false);
    }
}

TypeCode StCompiler::SignedFactor(VarList& vars, TypeCode soFar)
{
    if (tokenChar_ == kTokPlus) {
        // A prefix plus writes nothing.
        soFar = FoldLiteral(soFar, Scan());
    }
    if (tokenChar_ == kTokNot) {
        const TypeCode literal = Scan();
        TypeCode result = PowTerm(vars, literal);
        if (!IsTypBoolean(result))
            result = ConvertTyp(soFar, result);
        if (IsTypBoolean(result)) {
            WriteLn(QString::fromLatin1(sNOT) + ' ' + kA0);
            WriteLn(QString::fromLatin1(sTST) + ' ' + kA0);
            Hold(HeldOfType(kTypBool));
        } else if (IsTypOrdinal(result)) {
            // The complement is taken within the value's type.
            WriteLn(QString::fromLatin1(sBNOT) + ' ' + kA0);
            Hold(HeldOfType(held_.type));
        } else {
            NotApplicable("NOT");
        }
        return result;
    }
    if (tokenChar_ == kTokMinus) {
        const TypeCode literal = Scan();
        const TypeCode soFarWithLiteral = FoldLiteral(soFar, literal);
        TypeCode result = kTypNone;
        if (IsIntegerLiteral(literal)) {
            // "**" binds tighter than the sign: -2 ** 2 is -(2 ** 2), no negative literal.
            const QString text = tokenName_;
            const TokenPos at = tokenPosBeg_;
            Scan();
            if (tokenChar_ != kTokPower)
                return ConvertTyp(soFar, NegatedLiteral(text, at));
            WriteLn(Line(sMOV, text, kA0));
            result = ConvertTyp(soFarWithLiteral, PowTail(vars, soFarWithLiteral));
        } else {
            result = ConvertTyp(soFarWithLiteral, PowTerm(vars, soFarWithLiteral));
        }
        WriteNegation(result);
        return result;
    }
    return ConvertTyp(soFar, PowTerm(vars, soFar));
}

// The negative of what "#A0" holds, of the given type. A REAL or LREAL is negated ("NG"), as
// 0 - x would turn -0.0 into 0.0 and the 0.0 of -x into no negative zero: its sign is what
// 1.0 / x, x ** -1 and a display of the value go by. A whole number is 0 - x, whose wrapping and
// DINT or UDINT result the programs rely on (-(-32768) is 32768 as a DINT).
void StCompiler::WriteNegation(TypeCode type)
{
    if (type == kTypReal || type == kTypLReal) {
        WriteLn(QString::fromLatin1(sNG) + ' ' + kA0);
    } else {
        WriteLn(Line(sSUB, QStringLiteral("0"), kA0));
        Hold(HeldOfType(kTypDInt));
    }
}

bool StCompiler::IsIntegerLiteral(TypeCode literal) const
{
    return tokenChar_ == kTokNumber && literal != kTypNone && IsTypOrdinal(literal);
}

// A minus before an integer literal makes a literal of the negative value, typed as the smallest
// signed type that holds it. The interpreter types a literal by its value, so "0 - x" of
// a magnitude up to 2147483647 already gives it; but 2147483648 alone reads as a UDINT, whose
// difference stays unsigned, so the least DINT is written as the negative literal it is. A
// larger magnitude lies below every integer type.
TypeCode StCompiler::NegatedLiteral(const QString& text, const TokenPos& at)
{
    constexpr int64_t kLeastDInt = -2147483647LL - 1;
    const int64_t value = -StrToInt64Checked(text);
    if (value < kLeastDInt)
        Abort(at, QString::fromLatin1(MSG_NEGATIVE_CONSTANT_BELOW_DINT));
    if (value == kLeastDInt) {
        WriteLn(Line(sMOV, QString::number(value), kA0));
    } else {
        WriteLn(Line(sMOV, text, kA0));
        WriteLn(Line(sSUB, QStringLiteral("0"), kA0));
    }
    Hold(HeldOfType(kTypDInt));
    return value >= -128 ? kTypSInt : value >= -32768 ? kTypInt : kTypDInt;
}

TypeCode StCompiler::PowTerm(VarList& vars, TypeCode soFar)
{
    return PowTail(vars, ConvertTyp(soFar, Factor(vars, soFar)));
}

// The "**" operations that follow an operand already compiled, of type result, in "#A0".
TypeCode StCompiler::PowTail(VarList& vars, TypeCode result)
{
    while (tokenChar_ == kTokPower) {
        WriteLn(Line(sMOV, kA0, kPUSH));
        Operation(vars, result, &StCompiler::PowOperand, "**", sPOW, false, true);
        // The interpreter computes every power as an LREAL, whatever the operands' types.
        result = kTypLReal;
    }
    return result;
}

// The exponent: an operand with an optional sign, so that X ** -1 is accepted while X ** Y ** Z
// stays (X ** Y) ** Z.
TypeCode StCompiler::PowOperand(VarList& vars, TypeCode soFar)
{
    if (tokenChar_ == kTokPlus)
        soFar = FoldLiteral(soFar, Scan());
    if (tokenChar_ == kTokMinus) {
        const TypeCode literal = Scan();
        if (IsIntegerLiteral(literal)) {
            const QString text = tokenName_;
            const TokenPos at = tokenPosBeg_;
            Scan();
            return ConvertTyp(soFar, NegatedLiteral(text, at));
        }
        const TypeCode soFarWithLiteral = FoldLiteral(soFar, literal);
        const TypeCode result = ConvertTyp(soFarWithLiteral, Factor(vars, soFarWithLiteral));
        WriteNegation(result);
        return result;
    }
    return Factor(vars, soFar);
}

TypeCode StCompiler::Factor(VarList& vars, TypeCode soFar)
{
    switch (tokenChar_) {
    case kTokIdent:
    case kTokFunction: {
        const TypeCode result = ConvertTyp(soFar, Ident(vars));
        if (IsTypBoolean(result)) {
            // Compare the value with 1 for the jumps and keep the value itself in "#A0".
            WriteLn(Line(sMOV, kA0, kPUSH));
            WriteLn(Line(sMOV, kA0, kPUSH));
            WriteLn(Line(sMOV, QStringLiteral("1"), kA0));
            WriteLn(Line(sEQ, kPOP, kA0));
            WriteLn(QString::fromLatin1(sTST) + ' ' + kA0);
            WriteLn(Line(sMOV, kPOP, kA0));
        }
        return result;
    }
    case kTokString:
        WriteLn(Line(sMOV, '\'' + tokenName_ + '\'', kA0));
        Hold(HeldOfType(kTypString));
        Scan();
        return kTypString;
    case kTokLParen: {
        const TypeCode literal = Scan();
        QString trueLabel;
        const TypeCode result = ConvertTyp(soFar, BoolExpression(vars, literal, trueLabel));
        Match(kTokRParen);
        if (!trueLabel.isEmpty())
            PostLabel(trueLabel);
        Scan();
        return result;
    }
    case kTokTick:
        WriteLn(Line(sMOV, kTICK, kA0));
        Hold(HeldOfType(kTypUDInt));
        Scan();
        return kTypUDInt;
    case kTokTrue:
    case kTokFalse:
        WriteLn(
            Line(sMOV, tokenChar_ == kTokTrue ? QStringLiteral("1") : QStringLiteral("0"), kA0));
        WriteLn(Line(sEQ, QStringLiteral("1"), kA0));
        WriteLn(QString::fromLatin1(sTST) + ' ' + kA0);
        Hold(HeldOfType(kTypBool));
        Scan();
        return kTypBool;
    default:
        // Anything else must be a number: "Number expected but ";" found".
        Match(kTokNumber);
        if (IsRealBeyondLReal(tokenName_))
            Warning(tokenPosBeg_, QString::fromLatin1(MSG_CONSTANT_PAST_LREAL).arg(tokenName_));
        WriteLn(Line(sMOV, tokenName_, kA0));
        Hold(HeldOfLiteral(tokenName_));
        Scan();
        return soFar;
    }
}

TypeCode StCompiler::Ident(VarList& vars)
{
    Match(kTokIdent, kTokFunction);
    if (tokenChar_ == kTokFunction)
        return DoCall(vars, kTokFunction);
    const QString name = tokenName_;
    const TokenPos at = tokenPosBeg_;
    const int nameScan = scanCount_;
    Scan();
    if (tokenChar_ == kTokLBracket)
        IsArrayVarInVarsList(vars, name, at);
    QString codeName;
    VarItem& variable = IsVarInVarsList(vars, name, at, codeName);
    WriteLn(Line(sMOV, codeName, kA0));
    Hold(HeldOfType(variable.type));
    variable.used = true;
    if (variable.isZeroConstant) {
        lastZeroConstantScan_ = nameScan;
        lastZeroConstantName_ = variable.name;
    }
    if (!variable.constantNumber.isEmpty()) {
        lastConstantScan_ = nameScan;
        lastConstant_ = &variable;
    }
    if (variable.notAssigned) {
        Warning(QString::fromLatin1(MSG_VARIABLE) + " \"" + variable.name + "\" " +
                MSG_MIGHT_NOT_HAVE_BEEN_INITIALIZED);
    }
    return variable.type;
}

} // namespace qzm
