#include "stcmp/qzm_compiler.h"

#include "stcmp/qzm_convert.h"
#include "stcmp/qzm_il.h"

// The top of the expression grammar, from the loosest binding: OR, XOR, AND (also "&"), "="
// and "<>", then "<" ">" "<=" ">=", above the arithmetic levels. OR, XOR and AND are boolean
// operators on BOOL operands and bitwise ones (BOR, BXOR, BAND) on integers; all group from
// the left. A boolean OR jumps over its right operand when its left one is true: the jump goes
// to the true label, which the caller writes where the expression's value is complete.

namespace qzm {

namespace {

const QString kPushLine = QStringLiteral("MOV #A0 $PUSH");
const QString kTestLine = QStringLiteral("TST #A0");

} // namespace

TypeCode StCompiler::BoolExpression(VarList& vars, TypeCode soFar, QString& trueLabel)
{
    const Nesting level(*this);
    TypeCode result = XorExpression(vars, soFar);
    if (!IsTypBoolean(result))
        result = ConvertTyp(soFar, result);
    while (tokenChar_ == kTokOr) {
        if (!IsTypBoolean(result)) {
            WriteLn(kPushLine);
            result = Operation(vars, result, &StCompiler::XorExpression, "OR", sBOR, true, false);
            continue;
        }
        if (trueLabel.isEmpty())
            trueLabel = GetNewLabel();
        WriteLn(QString::fromLatin1(sJMPT) + ' ' + trueLabel);
        const TypeCode literal = Scan();
        ++orOperands_;
        result = ConvertTyp(result, XorExpression(vars, literal));
        --orOperands_;
    }
    return result;
}

TypeCode StCompiler::XorExpression(VarList& vars, TypeCode soFar)
{
    TypeCode result = AndExpression(vars, soFar);
    if (!IsTypBoolean(result))
        result = ConvertTyp(soFar, result);
    while (tokenChar_ == kTokXor) {
        WriteLn(kPushLine);
        if (!IsTypBoolean(result)) {
            result = Operation(vars, result, &StCompiler::AndExpression, "XOR", sBXOR, true, false);
            continue;
        }
        const TypeCode literal = Scan();
        result = ConvertTyp(result, AndExpression(vars, literal));
        WriteLn(QString::fromLatin1(sXOR) + " $POP #A0");
        WriteLn(kTestLine);
    }
    return result;
}

TypeCode StCompiler::AndExpression(VarList& vars, TypeCode soFar)
{
    TypeCode result = Equality(vars, soFar);
    if (!IsTypBoolean(result))
        result = ConvertTyp(soFar, result);
    while (tokenChar_ == kTokAnd) {
        WriteLn(kPushLine);
        if (!IsTypBoolean(result)) {
            result = Operation(vars, result, &StCompiler::Equality, "AND", sBAND, true, false);
            continue;
        }
        const TypeCode literal = Scan();
        result = ConvertTyp(result, Equality(vars, literal));
        WriteLn(QString::fromLatin1(sAND) + " $POP #A0");
        WriteLn(kTestLine);
    }
    return result;
}

TypeCode StCompiler::Equality(VarList& vars, TypeCode soFar)
{
    TypeCode result = Comparison(vars, soFar);
    if (!IsTypBoolean(result))
        result = ConvertTyp(soFar, result);
    while (tokenChar_ == kTokEqual || tokenChar_ == kTokNotEqual) {
        WriteLn(kPushLine);
        result = Relation(vars, tokenChar_, result);
    }
    return result;
}

TypeCode StCompiler::Comparison(VarList& vars, TypeCode soFar)
{
    TypeCode result = Expression(vars, soFar);
    if (!IsTypBoolean(result))
        result = ConvertTyp(soFar, result);
    while (tokenChar_ >= kTokLess && tokenChar_ <= kTokGreaterEqual) {
        WriteLn(kPushLine);
        result = Relation(vars, tokenChar_, result);
    }
    return result;
}

TypeCode StCompiler::Relation(VarList& vars, TokenCode op, TypeCode left)
{
    struct Operator
    {
        const char* text;
        const char* mnemonic;
    };
    static const Operator operators[] = {{"=", sEQ}, {"<>", sNE}, {"<", sLT},
                                         {">", sGT}, {"<=", sLE}, {">=", sGE}};
    const Operator& current = operators[op - kTokEqual];
    if (!IsTypDigit(left) && !IsTypBoolean(left))
        OperandError(current.text, true, left);
    const TypeCode literal = Scan();
    if (tokenChar_ == kTokTrue || tokenChar_ == kTokFalse) {
        // A literal on the right is compared as 1 or 0, whatever the left operand's type.
        const bool value = tokenChar_ == kTokTrue;
        Scan();
        WriteLn(value ? QStringLiteral("MOV 1 #A0") : QStringLiteral("MOV 0 #A0"));
    } else {
        const bool equality = op == kTokEqual || op == kTokNotEqual;
        ConvertTyp(left, equality ? Comparison(vars, literal) : Expression(vars, literal));
    }
    WriteLn(QString::fromLatin1(current.mnemonic) + " $POP #A0");
    WriteLn(kTestLine);
    Hold(HeldOfType(kTypBool));
    return kTypBool;
}

} // namespace qzm
