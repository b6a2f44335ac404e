#include "stcmp/qzm_compiler.h"

#include "stcmp/qzm_convert.h"
#include "stcmp/qzm_il.h"
#include "stcmp/qzm_messages.h"
#include "stcmp/qzm_utils.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <utility>

// Statements: the dispatcher, assignments and label definitions, IF, EXIT, BREAK, CONTINUE,
// GOTO, TICK, and the loops and CASE with their jump structure. A loop hands its own exit and
// continue labels to the statements of its body; FOR and CASE keep one value on the value
// stack while their bodies run and count it in the nesting counter, which EXIT unwinds.

namespace qzm {

namespace {

QString Jump(const char* mnemonic, const QString& label)
{
    return QString::fromLatin1(mnemonic) + ' ' + label;
}

const QString kPushLine = QStringLiteral("MOV #A0 $PUSH");
const QString kDropLine = QStringLiteral("MOV $POP #NIL");
// The continue label a REPEAT hands its body: CONTINUE goes to the UNTIL test, which starts the
// next pass or ends the loop, as in WHILE the condition is tested again.
const QString kUntilTest = QStringLiteral("UNTIL");

} // namespace

void StCompiler::Block(VarList& vars, LabelList& labels, const QString& breakLabel,
                       const QString& continueLabel, int32_t& counter, bool inFunction)
{
    const Nesting level(*this);
    for (;;) {
        const CodePlace statement(*this, tokenPosBeg_);
        switch (tokenChar_) {
        case kTokSemicolon:
            Match(kTokSemicolon);
            return;
        case kTokIf:
            DoIf(vars, labels, breakLabel, continueLabel, counter, inFunction);
            break;
        case kTokWhile:
            DoWhile(vars, labels, counter, inFunction);
            break;
        case kTokRepeat:
            DoRepeat(vars, labels, counter, inFunction);
            break;
        case kTokFor:
            DoFor(vars, labels, counter, inFunction);
            break;
        case kTokCase:
            DoCase(vars, labels, counter, inFunction);
            break;
        case kTokBreak:
            ++ownBreaks_;
            DoBreak(breakLabel, MSG_BREAK_OUTSIDE_OF_LOOP);
            break;
        case kTokContinue:
            DoBreak(ContinueTarget(continueLabel), MSG_CONTINUE_OUTSIDE_OF_LOOP);
            break;
        case kTokExit:
            DoExit(counter, inFunction);
            break;
        case kTokGoto:
            DoGoTo(labels);
            break;
        case kTokTick:
            DoTick(vars);
            break;
        // A call statement ends at its argument list: the token after it decides, a ";" ending
        // the statement and anything else starting the next one.
        case kTokFunction:
            DoCall(vars, kTokFunction);
            break;
        case kTokFunctionBlock:
            DoCall(vars, kTokFunctionBlock);
            break;
        default:
            CheckNotAnotherListsEnd();
            Assignment(vars, labels);
            break;
        }
    }
}

TypeCode StCompiler::Assignment(VarList& vars, LabelList& labels)
{
    if (tokenChar_ != kTokResult)
        Match(kTokIdent);
    const QString name = tokenChar_ == kTokResult ? QString::fromLatin1(sRESULT) : tokenName_;
    const TokenPos at = tokenPosBeg_;
    Scan();
    if (tokenChar_ == kTokColon) {
        const QString label = name.toUpper();
        IsVarAlreadyInVarsList(vars, label);
        CheckCodeLabelName(label);
        IsLabelItemInLabelLists(labels, label);
        WriteLn(label + ':');
        unitMayEndBefore_ = true;
        // The label's colon ends the statement.
        tokenChar_ = kTokSemicolon;
        return kTypNone;
    }
    if (tokenChar_ == kTokLBracket)
        IsArrayVarInVarsList(vars, name, at);
    QString codeName;
    VarItem& target = IsVarInVarsList(vars, name, at, codeName);
    Match(kTokAssign);
    if (target.isConstant)
        Abort(QString::fromLatin1(MSG_LEFT_SIDE_CANNOT_BE_ASSIGNED_TO));
    const TypeCode literal = Scan();
    const int valueStart = scanCount_;
    const bool negative = tokenChar_ == kTokMinus;
    const TokenPos valueAt = tokenPosBeg_;
    if (tokenChar_ == kTokFunctionBlock)
        Abort(QString::fromLatin1(MSG_INCOMPATIBLE_TYPES) + ": \"" + TypToStr(target.type) + "\" " +
              MSG_AND_FUNCTION_BLOCK);
    QString trueLabel;
    ConvertTyp(target.type, BoolExpression(vars, literal, trueLabel));
    // A store into a variable no wider than the cut value's type cuts it alike.
    const Held value = TakeHeld();
    const int width = WidthOf(target.type);
    if (width == 0 || width > WidthOf(value.type))
        TellCut(value);
    WarnIfConstantWraps(target.type, valueStart, negative, valueAt);
    Match(kTokSemicolon);
    if (!trueLabel.isEmpty())
        PostLabel(trueLabel);
    WriteLn(QString::fromLatin1(sMOV) + ' ' + kA0 + ' ' + codeName);
    target.notAssigned = false;
    target.used = true;
    return target.type;
}

// A condition of IF, ELSIF or WHILE, with its BOOL check.
void StCompiler::Condition(VarList& vars, QString& trueLabel)
{
    const TypeCode literal = Scan();
    if (!IsTypBoolean(BoolExpression(vars, literal, trueLabel)))
        Abort(QString::fromLatin1(MSG_TYPE_OF_EXPRESSION_MUST_BE_BOOLEAN));
}

void StCompiler::DoIf(VarList& vars, LabelList& labels, const QString& breakLabel,
                      const QString& continueLabel, int32_t& counter, bool inFunction)
{
    const ListEnd list(*this, {kTokEndIf, kTokElsif, kTokElse}, QStringLiteral("IF"));
    auto statementsUntil = [&](std::initializer_list<TokenCode> ends) {
        auto atEnd = [&] {
            for (TokenCode end : ends) {
                if (tokenChar_ == end)
                    return true;
            }
            return false;
        };
        while (!atEnd()) {
            Block(vars, labels, breakLabel, continueLabel, counter, inFunction);
            Scan();
        }
    };

    Match(kTokIf);
    const QString endLabel = GetNewLabel();
    QString trueLabel;
    Condition(vars, trueLabel);
    const SkippableFromHere branches(*this);
    Match(kTokThen);
    Scan();
    QString falseLabel = GetNewLabel();
    WriteLn(Jump(sJMPF, falseLabel));
    if (!trueLabel.isEmpty())
        PostLabel(trueLabel);
    statementsUntil({kTokElsif, kTokElse, kTokEndIf});
    if (tokenChar_ == kTokEndIf) {
        // Without ELSIF and ELSE the end label is never needed.
        Match(kTokEndIf);
        Scan();
        Match(kTokSemicolon);
        PostLabel(falseLabel);
        return;
    }
    WriteLn(Jump(sJMP, endLabel));
    while (tokenChar_ == kTokElsif) {
        Match(kTokElsif);
        PostLabel(falseLabel);
        trueLabel.clear();
        Condition(vars, trueLabel);
        Match(kTokThen);
        Scan();
        falseLabel = GetNewLabel();
        WriteLn(Jump(sJMPF, falseLabel));
        if (!trueLabel.isEmpty())
            PostLabel(trueLabel);
        statementsUntil({kTokElsif, kTokElse, kTokEndIf});
        WriteLn(Jump(sJMP, endLabel));
    }
    PostLabel(falseLabel);
    if (tokenChar_ == kTokElse) {
        Match(kTokElse);
        Scan();
        statementsUntil({kTokEndIf});
    }
    Match(kTokEndIf);
    Scan();
    Match(kTokSemicolon);
    PostLabel(endLabel);
}

void StCompiler::DoBreak(const QString& label, const char* message)
{
    Scan();
    Match(kTokSemicolon);
    if (label.isEmpty())
        Abort(QString::fromLatin1(message));
    WriteLn(Jump(sJMP, label));
}

QString StCompiler::ContinueTarget(const QString& continueLabel)
{
    if (continueLabel != kUntilTest)
        return continueLabel;
    if (untilLabel_->isEmpty())
        *untilLabel_ = GetNewLabel();
    return *untilLabel_;
}

void StCompiler::DoExit(int32_t counter, bool inFunction)
{
    Match(kTokExit);
    unitMayEndBefore_ = true;
    ++loopLeavers_;
    Scan();
    Match(kTokSemicolon);
    for (int32_t i = 0; i < counter; ++i)
        WriteLn(kDropLine);
    if (inFunction)
        WriteLn(QStringLiteral("MOV @RESULT #A0"));
    WriteLn(QString::fromLatin1(sRET));
}

void StCompiler::DoGoTo(LabelList& labels)
{
    Match(kTokGoto);
    unitMayEndBefore_ = true;
    ++loopLeavers_;
    Scan();
    Match(kTokIdent);
    const QString label = tokenName_.toUpper();
    Scan();
    Match(kTokSemicolon);
    AddReferenceToLabelItemInLabelLists(labels, label);
    WriteLn(Jump(sJMP, label));
}

void StCompiler::DoTick(VarList& vars)
{
    Match(kTokTick);
    Scan();
    Match(kTokAssign);
    const TypeCode literal = Scan();
    const TypeCode soFar = ConvertTyp(kTypUDInt, literal);
    QString trueLabel;
    ConvertTyp(soFar, BoolExpression(vars, literal, trueLabel));
    Match(kTokSemicolon);
    if (!trueLabel.isEmpty())
        PostLabel(trueLabel);
    WriteLn(QStringLiteral("MOV #A0 *TICK"));
}

void StCompiler::DoWhile(VarList& vars, LabelList& labels, int32_t& counter, bool inFunction)
{
    const ListEnd list(*this, {kTokEndWhile}, QStringLiteral("WHILE"));
    const TokenPos loopAt = tokenPosBeg_;
    Match(kTokWhile);
    const QString top = GetNewLabel();
    const QString exit = GetNewLabel();
    PostLabel(top);
    QString trueLabel;
    const ScanMark conditionStart = scanned_;
    Condition(vars, trueLabel);
    const SkippableFromHere body(*this);
    const bool alwaysGoesOn = IsConstantCondition(conditionStart, true);
    const LoopBody loop(*this);
    Match(kTokDo);
    Scan();
    WriteLn(Jump(sJMPF, exit));
    if (!trueLabel.isEmpty())
        PostLabel(trueLabel);
    while (tokenChar_ != kTokEndWhile) {
        Block(vars, labels, exit, top, counter, inFunction);
        Scan();
    }
    // The loop is built as written; the run's budget stops it (the warning says so).
    if (alwaysGoesOn && !loop.Left())
        Warning(loopAt, QString::fromLatin1(MSG_LOOP_NEVER_ENDS).arg("WHILE", "TRUE"));
    Match(kTokEndWhile);
    Scan();
    Match(kTokSemicolon);
    WriteLn(Jump(sJMP, top));
    PostLabel(exit);
}

void StCompiler::DoRepeat(VarList& vars, LabelList& labels, int32_t& counter, bool inFunction)
{
    const ListEnd list(*this, {kTokUntil}, QStringLiteral("REPEAT"));
    const SkippableFromHere all(*this);
    const TokenPos loopAt = tokenPosBeg_;
    Match(kTokRepeat);
    Scan();
    const QString top = GetNewLabel();
    QString exit = GetNewLabel();
    PostLabel(top);
    const LoopBody loop(*this);
    QString untilLabel;
    struct UntilScope
    {
        QString*& slot;
        QString* outer;
        ~UntilScope() { slot = outer; }
    } const scope{untilLabel_, std::exchange(untilLabel_, &untilLabel)};
    while (tokenChar_ != kTokUntil) {
        Block(vars, labels, exit, kUntilTest, counter, inFunction);
        Scan();
    }
    Match(kTokUntil);
    if (!untilLabel.isEmpty())
        PostLabel(untilLabel);
    // The exit label is the true label: a true left operand of an OR leaves the loop at once.
    const ScanMark conditionStart = scanned_;
    const TypeCode literal = Scan();
    if (!IsTypBoolean(BoolExpression(vars, literal, exit)))
        Abort(QString::fromLatin1(MSG_TYPE_OF_EXPRESSION_MUST_BE_BOOLEAN));
    if (IsConstantCondition(conditionStart, false) && !loop.Left())
        Warning(loopAt, QString::fromLatin1(MSG_LOOP_NEVER_ENDS).arg("REPEAT", "FALSE"));
    Match(kTokEndRepeat);
    Scan();
    Match(kTokSemicolon);
    WriteLn(Jump(sJMPF, top));
    PostLabel(exit);
}

void StCompiler::DoFor(VarList& vars, LabelList& labels, int32_t& counter, bool inFunction)
{
    const ListEnd list(*this, {kTokEndFor}, QStringLiteral("FOR"));
    Match(kTokFor);
    const QString test = GetNewLabel();
    const QString exit = GetNewLabel();
    const QString step = GetNewLabel();
    const QString last = GetNewLabel();
    Scan();
    Match(kTokIdent);
    const QString name = tokenName_;
    QString codeName;
    VarItem& control = IsVarInVarsList(vars, name, tokenPosBeg_, codeName);
    const QString forMessage =
        QString::fromLatin1(MSG_FOR_LOOP_CONTROL_VARIABLE_MUST_HAVE_ORDINAL_TYPE);
    if (!IsTypOrdinal(control.type))
        Abort(forMessage);
    if (control.isConstant)
        Abort(QString::fromLatin1(MSG_LEFT_SIDE_CANNOT_BE_ASSIGNED_TO));
    Scan();
    Match(kTokAssign);
    TypeCode literal = Scan();
    if (!IsTypOrdinal(ConvertTyp(control.type, Expression(vars, literal))))
        Abort(forMessage);
    WriteLn(QString::fromLatin1("MOV #A0 ") + codeName);
    control.used = true;
    control.notAssigned = false;
    Match(kTokTo, kTokDownTo);
    const bool up = tokenChar_ == kTokTo;
    literal = Scan();
    const int endStart = scanCount_;
    const bool signedEnd = tokenChar_ == kTokMinus || tokenChar_ == kTokPlus;
    const bool negative = tokenChar_ == kTokMinus;
    if (!IsTypOrdinal(ConvertTyp(literal, Expression(vars, literal))))
        Abort(forMessage);
    CheckForEndInRange(control.type, endStart, signedEnd, negative);
    const SkippableFromHere body(*this);
    // The end value is evaluated once and stays on the value stack for the whole loop.
    WriteLn(kPushLine);
    ++counter;
    Match(kTokDo);
    PostLabel(test);
    auto compareWithEnd = [&](const char* mnemonic, const char* jump, const QString& target) {
        WriteLn(QString::fromLatin1("MOV ") + codeName + " #A0");
        WriteLn(QStringLiteral("MOV $POP #R0"));
        WriteLn(QString::fromLatin1(mnemonic) + " #R0 #A0");
        WriteLn(QStringLiteral("TST #A0"));
        WriteLn(QStringLiteral("MOV #R0 $PUSH"));
        WriteLn(Jump(jump, target));
    };
    compareWithEnd(up ? sGE : sLE, sJMPF, exit);
    Scan();
    const LoopBody loop(*this);
    EnterJumpContext();
    while (tokenChar_ != kTokEndFor) {
        Block(vars, labels, exit, step, counter, inFunction);
        Scan();
    }
    LeaveJumpContext();
    // A pass that reached the end value goes to the last step, the others step and test again.
    PostLabel(step);
    compareWithEnd(up ? sLE : sGE, sJMPT, last);
    WriteForStep(codeName, up);
    Match(kTokEndFor);
    Scan();
    Match(kTokSemicolon);
    WriteLn(Jump(sJMP, test));
    PostLabel(last);
    WriteForLastStep(codeName, control.type, up, exit);
    PostLabel(exit);
    WriteLn(kDropLine);
    --counter;
}

void StCompiler::WriteForStep(const QString& codeName, bool up)
{
    WriteLn(QString::fromLatin1("MOV ") + codeName + " #A0");
    if (up) {
        WriteLn(QStringLiteral("ADD 1 #A0"));
    } else {
        WriteLn(QStringLiteral("MOV #A0 #R0"));
        WriteLn(QStringLiteral("MOV 1 #A0"));
        WriteLn(QStringLiteral("SUB #R0 #A0"));
    }
    WriteLn(QString::fromLatin1("MOV #A0 ") + codeName);
}

// A loop that ends leaves its control variable one step past the end value, so that a BREAK at
// the last value can be told from the end; but at the limit of its type it stays, as stepping
// would wrap it round into the range again and the loop would never end. The limit is written as
// a signed literal: the negative one of a DINT is no value that "SUB 0" of a literal gives.
void StCompiler::WriteForLastStep(const QString& codeName, TypeCode controlType, bool up,
                                  const QString& exit)
{
    const Range range = TypeRange(controlType);
    WriteLn(QString::fromLatin1("MOV ") + codeName + " #A0");
    WriteLn(kPushLine);
    WriteLn(QStringLiteral("MOV ") + QString::number(int64_t(up ? range.high : range.low)) +
            QStringLiteral(" #A0"));
    WriteLn(QStringLiteral("NE $POP #A0"));
    WriteLn(QStringLiteral("TST #A0"));
    WriteLn(Jump(sJMPF, exit));
    WriteForStep(codeName, up);
}

// The end value read from scan endStart on, when it is one number literal (with its sign) outside
// the range of the control variable's type, is never reached: the loop is built as written, the
// run's budget stops it, and the build warns of it.
void StCompiler::CheckForEndInRange(TypeCode controlType, int endStart, bool signedEnd,
                                    bool negative)
{
    const int numberAt = signedEnd ? endStart + 1 : endStart;
    if (lastNumberScan_ != numberAt || scanCount_ != numberAt + 1)
        return;
    const int64_t magnitude = StrToInt64Checked(lastNumberText_);
    const double value = negative ? -double(magnitude) : double(magnitude);
    const Range range = TypeRange(controlType);
    if (value >= range.low && value <= range.high)
        return;
    Warning(QString::fromLatin1(MSG_FOR_END_OUT_OF_RANGE)
                .arg(TypToStr(controlType), QString::number(int64_t(range.low)),
                     QString::number(int64_t(range.high))));
}

namespace {

// The whole number that number text (with "-" in front for a minus sign) leaves once cut toward
// zero, one past the 64-bit range as its least value; a value held as a REAL is the float nearest
// it first. False when the text is no number.
bool WholePart(const QString& text, bool inReal, int64_t& value)
{
    const bool minus = text.startsWith(QLatin1Char('-'));
    const QString digits = minus ? text.mid(1) : text;
    double number = 0.0;
    if (int64_t magnitude = 0; StrToInt64(digits, magnitude)) {
        value = minus ? -magnitude : magnitude;
        if (!inReal)
            return true;
        number = double(value);
    } else {
        bool real = false;
        number = QLocale::c().toDouble(digits, &real);
        if (!real)
            return false;
        number = minus ? -number : number;
    }
    if (inReal)
        number = double(float(number));
    const double whole = std::trunc(number);
    value =
        whole >= -0x1p63 && whole < 0x1p63 ? int64_t(whole) : std::numeric_limits<int64_t>::min();
    return true;
}

} // namespace

// A value read from scan valueStart on that is one number literal or one named number CONSTANT
// (with its sign) outside the range of the whole-number type it is stored into keeps only the
// type's low bits, a real one once cut toward zero: the build says what the variable will hold,
// as it refuses such an initial value.
void StCompiler::WarnIfConstantWraps(TypeCode targetType, int valueStart, bool negative,
                                     const TokenPos& at)
{
    const int operandAt = negative ? valueStart + 1 : valueStart;
    if (!IsTypOrdinal(targetType) || targetType == kTypNone || scanCount_ != operandAt + 1)
        return;
    const QString sign = negative ? QStringLiteral("-") : QString();
    QString number;
    QString written;
    bool inReal = false;
    if (lastNumberScan_ == operandAt) {
        number = sign + lastNumberText_;
        // A whole-number literal is told in decimal whatever its base.
        int64_t magnitude = 0;
        written = StrToInt64(lastNumberText_, magnitude)
                      ? QString::number(negative ? -magnitude : magnitude)
                      : number;
    } else if (lastConstantScan_ == operandAt) {
        // A negated constant of negative value is its digits alone.
        number = lastConstant_->constantNumber;
        if (negative)
            number = number.startsWith(QLatin1Char('-')) ? number.mid(1) : sign + number;
        written = sign + '"' + lastConstant_->name + '"';
        inReal = lastConstant_->type == kTypReal;
    } else {
        return;
    }
    int64_t value = 0;
    if (!WholePart(number, inReal, value))
        return;
    const Range range = TypeRange(targetType);
    if (double(value) >= range.low && double(value) <= range.high)
        return;
    const auto low = int64_t(range.low);
    const auto span = int64_t(range.high) - low + 1;
    const int64_t stored = ((value - low) % span + span) % span + low;
    Warning(at, QString::fromLatin1(MSG_CONSTANT_WRAPS)
                    .arg(written, TypToStr(targetType), QString::number(int64_t(range.low)),
                         QString::number(int64_t(range.high)), QString::number(stored)));
}

StCompiler::CaseValue StCompiler::ReadCaseValue(TypeCode literal)
{
    CaseValue value;
    if (tokenChar_ == kTokMinus) {
        value.minus = true;
        literal = ScanInteger();
    }
    Match(kTokNumber);
    if (!IsTypOrdinal(literal))
        Abort(QString::fromLatin1(MSG_ORDINAL_TYPE_REQUIRED));
    value.text = tokenName_;
    value.value = StrToInt64Checked(tokenName_);
    if (value.minus)
        value.value = -value.value;
    return value;
}

void StCompiler::WriteCaseTest(const CaseValue& value, const char* mnemonic, const QString& target)
{
    WriteLn(QString::fromLatin1("MOV ") + value.text + " #A0");
    if (value.minus)
        WriteLn(QStringLiteral("SUB 0 #A0"));
    WriteLn(QStringLiteral("MOV $POP #R0"));
    WriteLn(QString::fromLatin1(mnemonic) + " #R0 #A0");
    WriteLn(QStringLiteral("TST #A0"));
    WriteLn(QStringLiteral("MOV #R0 $PUSH"));
    WriteLn(Jump(sJMPF, target));
}

void StCompiler::CheckCase(CaseList& cases, TWhatCase kind, int64_t low, int64_t high)
{
    const QString duplicate = QString::fromLatin1(MSG_CASE_DUPLICATE_CASE_LABEL);
    if (kind == TWC_RANGE && high < low)
        Abort(QString::fromLatin1(MSG_CASE_LOW_BOUND_EXCEEDS_HIGH_BOUND));
    for (const CaseItem& item : cases) {
        if (kind == TWC_VALUE) {
            const bool hit =
                item.kind == TWC_VALUE ? item.low == low : item.low <= low && low <= item.high;
            if (hit)
                Abort(duplicate);
            continue;
        }
        auto inside = [&](int64_t v) { return low <= v && v <= high; };
        // A range that lies inside an earlier one is a duplicate as well.
        const bool hit = item.kind == TWC_VALUE ? inside(item.low)
                                                : inside(item.low) || inside(item.high) ||
                                                      (item.low <= low && high <= item.high);
        if (hit)
            Abort(duplicate);
    }
    cases.push_back({kind, low, high});
}

StCompiler::CaseValue StCompiler::StartCaseItem(TypeCode literal)
{
    const CaseValue value = ReadCaseValue(literal);
    ScanInteger();
    Match(kTokComma, kTokDotDot, kTokColon);
    return value;
}

void StCompiler::ExpressionExpected()
{
    Abort(QString::fromLatin1(MSG_EXPRESSION_EXPECTED_BUT) + " '" + tokenName_ + "' " + MSG_FOUND);
}

// The tests of one label list up to its ":". A single value jumps to the branch when the
// selector equals it; a range tests its low bound (below it: on to the next test) and then its
// high bound. After a range, the next item's test starts at the next-test label of the list,
// which therefore moves on.
void StCompiler::CaseLabelList(CaseValue value, const QString& branchLabel, QString& nextTest,
                               CaseList& cases)
{
    TWhatCase kind = TWC_VALUE;
    int64_t low = value.value;
    int64_t high = value.value;
    const char* pending = sNE;
    bool rangeSeen = false;
    for (;;) {
        if (tokenChar_ == kTokDotDot) {
            if (rangeSeen) {
                PostLabel(nextTest);
                nextTest = GetNewLabel();
            }
            QString unused;
            const QString upperTest = GetNewLabelAndNextLabel(unused);
            WriteCaseTest(value, sLT, upperTest);
            WriteLn(Jump(sJMP, nextTest));
            value = ReadCaseValue(ScanInteger());
            high = value.value;
            PostLabel(upperTest);
            pending = sGT;
            ScanInteger();
            Match(kTokComma, kTokColon);
            kind = TWC_RANGE;
            rangeSeen = true;
            continue;
        }
        const bool last = tokenChar_ == kTokColon;
        if (!last)
            GetNewLabel(); // keeps the label numbering of the item tests
        if (kind == TWC_VALUE && rangeSeen) {
            PostLabel(nextTest);
            nextTest = GetNewLabel();
        }
        WriteCaseTest(value, pending, branchLabel);
        pending = sNE;
        CheckCase(cases, kind, low, high);
        if (last)
            return;
        value = StartCaseItem(ScanInteger());
        kind = TWC_VALUE;
        low = high = value.value;
    }
}

void StCompiler::DoCase(VarList& vars, LabelList& labels, int32_t& counter, bool inFunction)
{
    const ListEnd list(*this, {kTokEndCase, kTokElse}, QStringLiteral("CASE"));
    const QString ordinalMessage = QString::fromLatin1(MSG_ORDINAL_TYPE_REQUIRED);
    Match(kTokCase);
    const TypeCode selectorLiteral = Scan();
    if (!IsTypOrdinal(selectorLiteral))
        Abort(ordinalMessage);
    QString trueLabel;
    const TypeCode selector = BoolExpression(vars, selectorLiteral, trueLabel);
    if (!IsTypOrdinal(ConvertTyp(selectorLiteral, selector)))
        Abort(ordinalMessage);
    const SkippableFromHere branches(*this);
    if (!trueLabel.isEmpty())
        PostLabel(trueLabel);
    // The selector stays on the value stack until the end of the CASE.
    WriteLn(kPushLine);
    ++counter;
    Match(kTokOf);
    const QString endLabel = GetNewLabel();
    QString branchLabel = GetNewLabel();
    QString nextTest = GetNewLabel();
    CaseList cases;
    EnterJumpContext();

    // Branches get no BREAK or CONTINUE target: leaving the CASE that way would leave its
    // selector on the value stack.
    CaseValue value = StartCaseItem(ScanInteger());
    for (;;) {
        CaseLabelList(value, branchLabel, nextTest, cases);
        Scan();
        if (tokenChar_ == kTokEndCase || tokenChar_ == kTokElse)
            ExpressionExpected();
        WriteLn(Jump(sJMP, nextTest));
        PostLabel(branchLabel);
        // A branch holds statements of any kind up to the next label, a constant (a number,
        // maybe negative) followed by ":", or ELSE or END_CASE: no statement starts so.
        Block(vars, labels, QString(), QString(), counter, inFunction);
        TypeCode literal = ScanInteger();
        while (tokenChar_ != kTokNumber && tokenChar_ != kTokMinus && tokenChar_ != kTokElse &&
               tokenChar_ != kTokEndCase) {
            Block(vars, labels, QString(), QString(), counter, inFunction);
            literal = ScanInteger();
        }
        if (tokenChar_ == kTokElse || tokenChar_ == kTokEndCase)
            break;
        WriteLn(Jump(sJMP, endLabel));
        PostLabel(nextTest);
        branchLabel = GetNewLabel();
        nextTest = GetNewLabel();
        value = StartCaseItem(literal);
    }
    WriteLn(Jump(sJMP, endLabel));
    if (tokenChar_ == kTokElse) {
        Match(kTokElse);
        PostLabel(nextTest);
        Scan();
        if (tokenChar_ == kTokEndCase)
            ExpressionExpected();
        while (tokenChar_ != kTokEndCase) {
            Block(vars, labels, QString(), QString(), counter, inFunction);
            Scan();
        }
    } else {
        PostLabel(nextTest);
    }
    LeaveJumpContext();
    Match(kTokEndCase);
    Scan();
    Match(kTokSemicolon);
    PostLabel(endLabel);
    WriteLn(kDropLine);
    --counter;
}

} // namespace qzm
