#include "stcmp/qzm_compiler.h"

#include "stcmp/qzm_convert.h"
#include "stcmp/qzm_help.h"
#include "stcmp/qzm_il.h"
#include "stcmp/qzm_messages.h"
#include "zm_st_intrpr/zm_st_intrpr_tokens.h"

#include <QRegularExpression>

#include <algorithm>

// Messages, token matching, jump labels, the symbol-table checks and the type combination with
// its refusal: everything through which the other routines report and write.

namespace qzm {

namespace {

QString Quoted(const QString& text)
{
    return '"' + text + '"';
}

QString TokenText(TokenCode code)
{
    const int index = LookupCode(code);
    return index < 0 ? QString() : QString::fromLatin1(TokensTable[size_t(index)].text);
}

QString WithRemark(const QString& message, const QString& remark)
{
    return remark.isEmpty() ? message : message + " (" + remark + ")";
}

} // namespace

void StCompiler::WriteLn(const QString& text)
{
    if (!out_.Write(text, TWS_CODE, false, codePlace_.line, codePlace_.column))
        Abort(QString::fromLatin1(MSG_PROBLEM_WRITING_OUTPUT_FILE));
}

QString StCompiler::MessageLine(const char* kind, const TokenPos& position, const QString& message)
{
    return QString::fromLatin1(kind) + ": " + MSG_LINE + ' ' + QString::number(position.line + 1) +
           ", " + MSG_COLUMN + ' ' + QString::number(position.column + 1) + ": " + message;
}

void StCompiler::Warning(const QString& message)
{
    Warning(tokenPosBeg_, message);
}

void StCompiler::Warning(const TokenPos& position, const QString& message)
{
    // The error file names the message's own position, which the editor moves its cursor to.
    if (!out_.Write(MessageLine(MSG_WARNING, position, message), TWS_MESSAGE, false, position.line,
                    position.column))
        Abort(QString::fromLatin1(MSG_PROBLEM_WRITING_OUTPUT_FILE));
}

void StCompiler::Abort(const QString& message, bool consoleOnly)
{
    Abort(tokenPosBeg_, message, consoleOnly);
}

void StCompiler::Abort(const TokenPos& position, const QString& message, bool consoleOnly)
{
    // Written directly: a failed write must not start a second abort.
    out_.Write(MessageLine(MSG_ERROR, position, message), TWS_MESSAGE, consoleOnly, position.line,
               position.column);
    CloseAllFiles();
    out_.DeleteCode();
    throw AbortCompilation{};
}

StCompiler::Nesting::Nesting(StCompiler& compiler) : compiler_(compiler)
{
    if (++compiler_.nesting_ > kMaxNesting)
        compiler_.Abort(QString::fromLatin1(MSG_NESTING_TOO_DEEP).arg(kMaxNesting));
}

StCompiler::ListEnd::ListEnd(StCompiler& compiler, std::vector<TokenCode> ends,
                             const QString& opener)
    : compiler_(compiler), saved_(compiler.openList_)
{
    compiler_.openList_ = {std::move(ends), opener, compiler.tokenPosBeg_};
}

void StCompiler::CheckNotAnotherListsEnd()
{
    static constexpr TokenCode kListEnds[] = {
        kTokEndProgram, kTokEndFunction, kTokEndFunctionBlock, kTokEndIf, kTokElsif,     kTokElse,
        kTokEndWhile,   kTokEndFor,      kTokEndCase,          kTokUntil, kTokEndRepeat,
    };
    const OpenList& open = openList_;
    // The open list's own ends are the missing ";" of a call statement before them.
    if (std::find(std::begin(kListEnds), std::end(kListEnds), tokenChar_) == std::end(kListEnds) ||
        std::find(open.ends.begin(), open.ends.end(), tokenChar_) != open.ends.end())
        return;
    // The statement's own message (no statement starts with an end keyword, so it reaches the
    // assignment's name), followed by where the statement left open began.
    if (open.opener.isEmpty())
        return;
    const QString remark = QString::fromLatin1(MSG_LIST_NOT_CLOSED)
                               .arg(open.opener)
                               .arg(open.at.line + 1)
                               .arg(open.at.column + 1)
                               .arg(TokenText(open.ends.front()));
    Abort(QString::fromLatin1(MSG_IDENTIFIER) + FoundPart() + remark);
}

void StCompiler::Expected(const QString& what)
{
    Abort(what + ' ' + MSG_EXPECTED);
}

QString StCompiler::FoundPart() const
{
    return QString::fromLatin1(" ") + MSG_EXPECTED_BUT + " \"" + tokenName_ + "\" " + MSG_FOUND;
}

QString StCompiler::MatchMessage(TokenCode code) const
{
    if (LookupCode(code) >= 0)
        return Quoted(TokenText(code)) + FoundPart();
    if (code == kTokNumber)
        return QString::fromLatin1(MSG_NUMBER) + FoundPart();
    if (code == kTokIdent)
        return QString::fromLatin1(MSG_IDENTIFIER) + FoundPart();
    return QString::fromLatin1(MSG_UNRECOGNIZED_KEYWORD) + ' ' + Quoted(tokenName_);
}

void StCompiler::Match(TokenCode code, const QString& remark)
{
    if (tokenChar_ != code)
        Abort(WithRemark(MatchMessage(code), remark));
}

void StCompiler::MatchOrHelp(TokenCode code, const QString& help)
{
    if (tokenChar_ != code)
        Abort(MatchMessage(code) + help);
}

void StCompiler::Match(TokenCode first, TokenCode second, const QString& remark)
{
    if (tokenChar_ == first || tokenChar_ == second)
        return;
    QString message;
    if (LookupCode(first) >= 0 && LookupCode(second) >= 0) {
        message =
            Quoted(TokenText(first)) + ' ' + MSG_OR + ' ' + Quoted(TokenText(second)) + FoundPart();
    } else {
        message = QString::fromLatin1(MSG_UNRECOGNIZED_KEYWORD) + ' ' + Quoted(tokenName_);
    }
    Abort(WithRemark(message, remark));
}

void StCompiler::Match(TokenCode first, TokenCode second, TokenCode third, const QString& remark)
{
    if (tokenChar_ == first || tokenChar_ == second || tokenChar_ == third)
        return;
    QString message;
    if (LookupCode(first) >= 0 && LookupCode(second) >= 0 && LookupCode(third) >= 0) {
        message = Quoted(TokenText(first)) + ' ' + MSG_OR + ' ' + Quoted(TokenText(second)) + ' ' +
                  MSG_OR + ' ' + Quoted(TokenText(third)) + FoundPart();
    } else {
        message = QString::fromLatin1(MSG_UNRECOGNIZED_KEYWORD) + ' ' + Quoted(tokenName_);
    }
    Abort(WithRemark(message, remark));
}

void StCompiler::MatchName(const char* message)
{
    if (tokenChar_ != kTokIdent)
        Abort(QString::fromLatin1(message) + " \"" + tokenName_ + "\" " + MSG_FOUND);
}

QString StCompiler::GetNewLabel()
{
    return QString::fromLatin1(sLABEL) + QString::number(labelCount_++);
}

QString StCompiler::GetNewLabelAndNextLabel(QString& next)
{
    next = QString::fromLatin1(sLABEL) + QString::number(labelCount_ + 1);
    return GetNewLabel();
}

void StCompiler::PostLabel(const QString& name)
{
    WriteLn(name + ':');
}

VarItem& StCompiler::AddVarToVarsList(VarList& list, const VarItem& item)
{
    if (list.Find(item.name))
        Abort(QString::fromLatin1(MSG_DUPLICATE_VARIABLE_NAME) + Quoted(item.name));
    VarItem& added = list.Append(item);
    added.notAssigned = !item.isInput;
    added.used = false;
    return added;
}

void StCompiler::UndefinedName(const QString& name, const TokenPos& at)
{
    // Told at the name itself, not at the token read after it; a name called as a function is
    // told what there is instead.
    const QString help = tokenChar_ == kTokLParen ? UnknownFunctionHelp(name) : QString();
    Abort(at, QString::fromLatin1(MSG_UNDEFINED_IDENTIFIER) + ' ' + Quoted(name) + help);
}

VarItem& StCompiler::IsVarInVarsList(VarList& list, const QString& name, const TokenPos& at,
                                     QString& codeName)
{
    VarItem* item = list.Find(name);
    if (!item)
        UndefinedName(name, at);
    codeName = (item->isReference ? QStringLiteral("^") : QStringLiteral("@")) + name;
    return *item;
}

void StCompiler::IsArrayVarInVarsList(VarList& list, const QString& name, const TokenPos& at)
{
    // Declarations refuse the ARRAY type, so no variable can be indexed.
    if (!list.Find(name))
        UndefinedName(name, at);
    Abort(QString::fromLatin1(MSG_ARRAY_TYPE_REQUIRED));
}

void StCompiler::IsVarAlreadyInVarsList(const VarList& list, const QString& name)
{
    if (list.Find(name))
        Abort(QString::fromLatin1(MSG_DUPLICATE_VARIABLE_NAME) + ' ' + Quoted(name));
}

void StCompiler::IsLabelItemInLabelLists(LabelList& labels, const QString& name)
{
    const QString blockMessage =
        QString::fromLatin1(MSG_LABEL_IN_OTHER_BLOCK) + ": " + Quoted(name);
    for (LabelItem& label : labels) {
        if (label.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (label.set)
            Abort(QString::fromLatin1(MSG_LABEL_ALREADY_DEFINED) + ": " + Quoted(name));
        for (int context : label.referenceContexts) {
            if (context != JumpContext())
                Abort(blockMessage);
        }
        label.set = true;
        label.setContext = JumpContext();
        return;
    }
    LabelItem label;
    label.name = name;
    label.set = true;
    label.setContext = JumpContext();
    labels.push_back(label);
}

void StCompiler::AddReferenceToLabelItemInLabelLists(LabelList& labels, const QString& name)
{
    for (LabelItem& label : labels) {
        if (label.name.compare(name, Qt::CaseInsensitive) == 0) {
            if (label.set && label.setContext != JumpContext())
                Abort(QString::fromLatin1(MSG_LABEL_IN_OTHER_BLOCK) + ": " + Quoted(name));
            label.referenced = true;
            label.referenceContexts.push_back(JumpContext());
            return;
        }
    }
    LabelItem label;
    label.name = name;
    label.referenced = true;
    label.referenceContexts.push_back(JumpContext());
    labels.push_back(label);
}

void StCompiler::CheckLabelsInLabelsLists(const LabelList& labels)
{
    for (const LabelItem& label : labels) {
        if (!label.set)
            Abort(QString::fromLatin1(MSG_LABEL_REFERENCED_BUT_NOT_SET) + ": " +
                  Quoted(label.name));
    }
}

namespace {

// A word the interpreter reads as one of its own (a mnemonic, section, register, type or class
// word), in any letter case: as a label or a unit name it would be taken for that word.
bool IsInterpreterWord(const QString& name)
{
#define ZM_ST_WORD_TEXT(code, word) word,
    static const char* const words[] = {ZM_ST_INTERMEDIATE_WORDS(ZM_ST_WORD_TEXT)};
#undef ZM_ST_WORD_TEXT
    for (const char* word : words)
        if (name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString StCompiler::DeclarationWord(const QString& name)
{
    // The loader reads a declaration's first word as the name whatever it is, except for the
    // section words (PROG, VAR, MAIN, BODY), which end the declarations or mark a label. Such a
    // name is written in lower case: the same variable, as names compare without case.
    struct Word
    {
        int code;
        const char* text;
    };
#define ZM_ST_WORD_ROW(code, word) {zm_st_interpretator::code, word},
    static const Word words[] = {ZM_ST_INTERMEDIATE_WORDS(ZM_ST_WORD_ROW)};
#undef ZM_ST_WORD_ROW
    for (const Word& word : words)
        if (word.code >= zm_st_interpretator::kTokProg &&
            word.code <= zm_st_interpretator::kTokBody && name == QLatin1String(word.text))
            return name.toLower();
    return name;
}

// User labels and unit names share the code's one label space with the generated labels
// ("L" and a number) and the section labels, and the interpreter reads a label that is one of
// its words as that word; either clash would make code that cannot run.
void StCompiler::CheckCodeLabelName(const QString& name)
{
    static const QRegularExpression generated(QStringLiteral("^L[0-9]+$"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (IsInterpreterWord(name) || generated.match(name).hasMatch())
        Abort(QString::fromLatin1(MSG_USING_RESERVED_WORD) + ' ' + Quoted(name) + ' ' +
              MSG_HERE_IS_ILLEGAL);
}

TypeCode StCompiler::ConvertTyp(TypeCode soFar, TypeCode next, bool integerOnly)
{
    TypeCode result = kTypNone;
    if (!CombineTypes(soFar, next, integerOnly, result))
        Abort(IncompatibleTypesMessage(soFar, next));
    return result;
}

// The type of a literal just read joins the type so far; a token that is no literal adds
// nothing, so a BOOL or STRING left operand still meets a variable on its right.
TypeCode StCompiler::FoldLiteral(TypeCode soFar, TypeCode literal)
{
    return literal == kTypNone ? soFar : ConvertTyp(soFar, literal);
}

TypeCode StCompiler::IsTypInTypsTable(const QString& word)
{
    const TypeCode code = FindTypInTypsTable(word);
    if (code == kTypNone) {
        TypeInputCodeCurrentLine();
        Abort(QString::fromLatin1(MSG_UNRECOGNIZED_KEYWORD) + ' ' + Quoted(word) +
              TypeNameHelp(word));
    }
    return code;
}

void StCompiler::OperandError(const char* op, bool left, TypeCode type)
{
    Abort(Quoted(QString::fromLatin1(op)) + ' ' + MSG_ILLEGAL + ", " +
          (left ? MSG_LEFT_OPERAND_HAS_TYPE : MSG_RIGHT_OPERAND_HAS_TYPE) + ' ' + TypToStr(type));
}

void StCompiler::NotApplicable(const char* op)
{
    Abort(QString::fromLatin1(MSG_OPERATOR) + ' ' + Quoted(QString::fromLatin1(op)) + ' ' +
          MSG_NOT_APPLICABLE_TO_THIS_OPERAND_TYPE);
}

} // namespace qzm
