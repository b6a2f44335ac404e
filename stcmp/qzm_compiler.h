#pragma once

#include "stcmp/qzm_files.h"
#include "stcmp/qzm_flags.h"
#include "stcmp/qzm_lists.h"
#include "stcmp/qzm_types.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

// The structured-text compiler: one object compiles one source into the intermediate code in a
// single pass of recursive descent, writing each code line as its construct is parsed.
//
// Errors are fatal: `Abort` writes the message, closes the files, removes the code file and
// throws `AbortCompilation`, which `Run` turns into exit code 1. An object runs one compilation;
// nothing is shared between objects, so a test may run many compilations in one process.

namespace qzm {

struct AbortCompilation
{
};

class StCompiler
{
public:
    explicit StCompiler(ConsoleWriter console);
    ~StCompiler();

    // Runs the compiler with the arguments after the program name; returns the exit code.
    int Run(const QStringList& arguments);

private:
    using LabelList = std::list<LabelItem>;
    using CaseList = std::list<CaseItem>;

    // Driver, files (qzm_driver.cpp).
    int RunChecked(const QStringList& arguments);
    static void TellWhy(const QString& why);
    [[noreturn]] void ConsoleError(const char* message);
    void OpenFiles();
    void Trademark();
    void Init();
    void Finish(qint64 milliseconds);
    void CloseAllFiles();
    void WriteToOutputFiles(const QString& text, TWhatStr kind, bool consoleOnly);
    ushort ReadCharFromInputCodeFile();
    void TypeInputCodeCurrentLine();

    // Scanner (qzm_parser.cpp).
    void GetChar();
    void SkipWhite();
    void SkipSemicolumn();
    // Reads the next token into tokenName_ and returns its literal type (0 for no literal).
    TypeCode Scan(bool integerOnly = false, bool skipWhite = true);
    TypeCode ScanToken(bool integerOnly, bool skipWhite);
    TypeCode ScanInteger() { return Scan(true); }
    void ScanName(bool skipWhite);
    TokenCode GetNameR(QString& buffer, bool skipWhite);
    QString GetType(bool skipWhite);
    TypeCode GetDigit(QString& buffer, bool integerOnly);
    TypeCode GetFloatDigit(int& count, QString& buffer);
    TypeCode GetBasedDigit(int& count, QString& buffer, int base);
    TypeCode GetString(QString& buffer);
    void GetOperation(QString& buffer);
    void GetEndComment(QString& buffer);
    void SkipLineComment();
    void SkipMultiLinesComment();
    void StoreTokenBeg(int line, int column);
    void StoreTokenEnd(int line, int column);
    void CountLiteralChar(int& count);
    // Warns, once per name and at its first place, of a name the runtime's interpreter cannot
    // read: its UTF-8 is longer than kMaxNameBytes.
    void WarnOfLongName(const QString& name);
    [[noreturn]] void CharacterError(const char* message, ushort c);
    int64_t StrToInt64Checked(const QString& text);

    // Diagnostics, matching, labels (qzm_diagnostics.cpp).
    // Writes one code line, from the source place codePlace_.
    void WriteLn(const QString& text);
    void Warning(const QString& message);
    void Warning(const TokenPos& position, const QString& message);
    [[noreturn]] void Abort(const QString& message, bool consoleOnly = false);
    [[noreturn]] void Abort(const TokenPos& position, const QString& message,
                            bool consoleOnly = false);
    [[noreturn]] void Expected(const QString& what);
    void Match(TokenCode code, const QString& remark = {});
    // Match, its message followed by help (": ...") that says what to write.
    void MatchOrHelp(TokenCode code, const QString& help);
    QString MatchMessage(TokenCode code) const;
    void Match(TokenCode first, TokenCode second, const QString& remark = {});
    void Match(TokenCode first, TokenCode second, TokenCode third, const QString& remark = {});
    void MatchName(const char* message);
    QString GetNewLabel();
    QString GetNewLabelAndNextLabel(QString& next);
    void PostLabel(const QString& name);
    QString MessageLine(const char* kind, const TokenPos& position, const QString& message);
    QString FoundPart() const;

    // Symbol tables (qzm_diagnostics.cpp).
    VarItem& AddVarToVarsList(VarList& list, const VarItem& item);
    // The position is the name's own, which the scanner may have passed by the time it is looked
    // up.
    VarItem& IsVarInVarsList(VarList& list, const QString& name, const TokenPos& at,
                             QString& codeName);
    [[noreturn]] void IsArrayVarInVarsList(VarList& list, const QString& name, const TokenPos& at);
    [[noreturn]] void UndefinedName(const QString& name, const TokenPos& at);
    void IsVarAlreadyInVarsList(const VarList& list, const QString& name);
    void IsLabelItemInLabelLists(LabelList& labels, const QString& name);
    void AddReferenceToLabelItemInLabelLists(LabelList& labels, const QString& name);
    void CheckLabelsInLabelsLists(const LabelList& labels);
    void CheckCodeLabelName(const QString& name);
    // A variable's name as its declaration line's first word, which the interpreter must not
    // read as one of its own words.
    static QString DeclarationWord(const QString& name);
    // The bodies a GOTO may not leave or enter: FOR and CASE statements and units.
    void EnterJumpContext() { jumpContexts_.push_back(nextJumpContext_++); }
    void LeaveJumpContext() { jumpContexts_.pop_back(); }
    int JumpContext() const { return jumpContexts_.empty() ? -1 : jumpContexts_.back(); }

    // Type combination with its refusal (qzm_diagnostics.cpp).
    TypeCode ConvertTyp(TypeCode soFar, TypeCode next, bool integerOnly = false);
    TypeCode FoldLiteral(TypeCode soFar, TypeCode literal);
    TypeCode IsTypInTypsTable(const QString& word);
    [[noreturn]] void OperandError(const char* op, bool left, TypeCode type);
    [[noreturn]] void NotApplicable(const char* op);

    // Expressions (qzm_arithmetic.cpp, qzm_boolean.cpp), from the lowest precedence up.
    TypeCode BoolExpression(VarList& vars, TypeCode soFar, QString& trueLabel);
    TypeCode XorExpression(VarList& vars, TypeCode soFar);
    TypeCode AndExpression(VarList& vars, TypeCode soFar);
    TypeCode Equality(VarList& vars, TypeCode soFar);
    TypeCode Comparison(VarList& vars, TypeCode soFar);
    TypeCode Relation(VarList& vars, TokenCode op, TypeCode left);
    TypeCode Expression(VarList& vars, TypeCode soFar);
    TypeCode MulTerm(VarList& vars, TypeCode soFar);
    TypeCode ShiftTerm(VarList& vars, TypeCode soFar);
    TypeCode SignedFactor(VarList& vars, TypeCode soFar);
    bool IsIntegerLiteral(TypeCode literal) const;
    TypeCode NegatedLiteral(const QString& text, const TokenPos& at);
    void WriteNegation(TypeCode type);
    TypeCode PowTerm(VarList& vars, TypeCode soFar);
    TypeCode PowTail(VarList& vars, TypeCode result);
    TypeCode PowOperand(VarList& vars, TypeCode soFar);
    TypeCode Factor(VarList& vars, TypeCode soFar);
    TypeCode Ident(VarList& vars);
    // One two-operand operator whose operands are both checked by `check`.
    using OperandLevel = TypeCode (StCompiler::*)(VarList&, TypeCode);
    TypeCode Operation(VarList& vars, TypeCode left, OperandLevel right, const char* op,
                       const char* mnemonic, bool ordinalCheck, bool digitCheck);

    // What "#A0" holds as the interpreter types it, which an operator's result there follows
    // (a sum of two USINTs is a DINT, a literal 200 an INT), and how many low bits its value may
    // take: its type's width, or more after a SHL, which keeps its left operand's type without
    // cutting the value to it. An OR, XOR or AND that cut such a value to its type carries the
    // warning until the value is used: a store into a variable no wider than that type would cut
    // it alike and drops the warning, anything else tells it. Set by every operand and operator
    // (qzm_arithmetic.cpp).
    struct Held
    {
        TypeCode type = kTypNone;
        int bits = 0;
        QString cut; // the warning, empty when nothing was cut
        TokenPos cutAt;
    };
    Held held_;
    static int WidthOf(TypeCode type); // the bits of an integer type, 0 for any other
    static Held HeldOfType(TypeCode type);
    static Held HeldOfLiteral(const QString& text);
    // The operator's result from its operands'; count is the right operand's value when it is
    // one integer literal.
    static Held HeldAfter(const char* mnemonic, const Held& left, const Held& right,
                          const int64_t* count);
    // The warning of an OR, XOR or AND at `at` whose result cuts a shifted operand, or empty.
    static QString BitsCut(const char* op, const Held& left, const Held& right);
    // Makes next what "#A0" holds, telling the cut of the value it replaces, if any.
    void Hold(const Held& next);
    // What "#A0" holds, its cut now the caller's to tell or drop.
    Held TakeHeld();
    void TellCut(const Held& held);

    // Statements, loops and CASE (qzm_loops.cpp).
    void Block(VarList& vars, LabelList& labels, const QString& breakLabel,
               const QString& continueLabel, int32_t& counter, bool inFunction);
    TypeCode Assignment(VarList& vars, LabelList& labels);
    void DoIf(VarList& vars, LabelList& labels, const QString& breakLabel,
              const QString& continueLabel, int32_t& counter, bool inFunction);
    void Condition(VarList& vars, QString& trueLabel);
    void DoExit(int32_t counter, bool inFunction);
    void DoBreak(const QString& label, const char* message);
    // The label a CONTINUE jumps to: continueLabel, or in a REPEAT body (kUntilTest) the label
    // of the UNTIL test, taken by the first CONTINUE that needs it.
    QString ContinueTarget(const QString& continueLabel);
    void DoGoTo(LabelList& labels);
    void DoTick(VarList& vars);
    void DoWhile(VarList& vars, LabelList& labels, int32_t& counter, bool inFunction);
    void DoRepeat(VarList& vars, LabelList& labels, int32_t& counter, bool inFunction);
    void DoFor(VarList& vars, LabelList& labels, int32_t& counter, bool inFunction);
    void CheckForEndInRange(TypeCode controlType, int endStart, bool signedEnd, bool negative);
    void WarnIfConstantWraps(TypeCode targetType, int valueStart, bool negative,
                             const TokenPos& at);
    // The step of a FOR loop's control variable (code name codeName), up or down by 1.
    void WriteForStep(const QString& codeName, bool up);
    // After the pass at the end value: the step unless the variable of controlType is at its
    // type's limit, then on to exit.
    void WriteForLastStep(const QString& codeName, TypeCode controlType, bool up,
                          const QString& exit);
    void DoCase(VarList& vars, LabelList& labels, int32_t& counter, bool inFunction);
    struct CaseValue
    {
        QString text;
        bool minus = false;
        int64_t value = 0;
    };
    CaseValue ReadCaseValue(TypeCode literal);
    CaseValue StartCaseItem(TypeCode literal);
    void CaseLabelList(CaseValue value, const QString& branchLabel, QString& nextTest,
                       CaseList& cases);
    [[noreturn]] void ExpressionExpected();
    void WriteCaseTest(const CaseValue& value, const char* mnemonic, const QString& target);
    void CheckCase(CaseList& cases, TWhatCase kind, int64_t low, int64_t high);

    // Program and declarations (qzm_program.cpp).
    void DoProgram(LabelList& labels, int32_t& counter);
    void Header();
    void VarsDecls(VarList& vars);
    struct SectionRules
    {
        const char* classWord;
        bool constantAllowed;
        bool initialized;
        bool initialValueAllowed;
    };
    void DoSection(TokenCode keyword, const SectionRules& rules, VarList& target, VarList& other);
    void DoAllocDecl(const SectionRules& rules, VarList& target, VarList& other);
    void DoAllocDeclZm(const char* classWord, int numbers, VarList& target);
    QString ReadDeclarationName(bool constantAllowed, bool& constant);
    TypeCode ReadDeclarationType(QString& typeName);
    QString ReadSignedNumber(TypeCode type, bool checkRange);
    void CheckInitialValueRange(TypeCode type, const QString& text, bool minus);
    void CheckDuplicate(const QString& name, const VarList& target, const VarList& other);
    void Main(VarList& vars, LabelList& labels, int32_t& counter);
    void Epilog(VarList& vars);
    void ScanAfterSection();

    // Functions, function blocks and calls (qzm_functions.cpp).
    void DoFunctions(LabelList& labels, int32_t& counter);
    void DoUnit(bool isFunction, LabelList& labels, int32_t& counter);
    void DoAllocDeclFunc(const QString& name);
    void UnitDecls(bool isFunction, VarList& arguments, VarList& locals);
    void UnitEpilog(bool isFunction, const QString& name, VarList& scope);
    FunctionItem& FindCallee(const QString& name);
    TypeCode DoCall(VarList& vars, TokenCode code);
    void DoParam(const FunctionItem& function, VarList& vars, size_t index);

    // One level of the recursion of statements and parenthesised expressions (calls and
    // brackets inside expressions included), bounded so that deep nesting ends the build with
    // a message long before it could exhaust the stack, also in a sanitizer build.
    static constexpr int kMaxNesting = 128;
    class Nesting
    {
    public:
        explicit Nesting(StCompiler& compiler);
        ~Nesting() { --compiler_.nesting_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        StCompiler& compiler_;
    };

    // The statement list being compiled: the keyword that ends it and, inside a statement, that
    // statement's keyword and place, so that a list ended by another list's end (an IF without
    // its END_IF before END_PROGRAM) is told as the end that is missing.
    struct OpenList
    {
        std::vector<TokenCode> ends{kTokEndProgram}; // the final end first, then ELSIF or ELSE
        QString opener;
        TokenPos at;
    };
    class ListEnd
    {
    public:
        ListEnd(StCompiler& compiler, std::vector<TokenCode> ends,
                const QString& opener = QString());
        ~ListEnd() { compiler_.openList_ = saved_; }
        ListEnd(const ListEnd&) = delete;
        ListEnd& operator=(const ListEnd&) = delete;

    private:
        StCompiler& compiler_;
        OpenList saved_;
    };
    // Aborts when the current token ends a statement list other than the open one.
    void CheckNotAnotherListsEnd();

    // The unit whose body is compiled (null in the program) and whether that body may already
    // have left or jumped (an EXIT, a GOTO, a label), is in an OR's right operand, which runs
    // only when the left one is FALSE, or in a part of a statement that a run of the statement
    // may pass over: a call of the unit by itself outside them runs in every call of it, so its
    // calls never end.
    const FunctionItem* unitInBody_ = nullptr;
    bool unitMayEndBefore_ = false;
    int orOperands_ = 0;
    void CheckNotCallingItselfAlways(const FunctionItem& callee);

    // What follows it in its statement may be passed over: after an IF's first condition (the
    // branches and the other conditions), a CASE's selector, a WHILE's condition and a FOR's
    // end value (the body), and the whole of a REPEAT (a BREAK or CONTINUE may cut its body
    // short). What comes before runs whenever the statement does.
    int skippableParts_ = 0;
    class SkippableFromHere
    {
    public:
        explicit SkippableFromHere(StCompiler& compiler) : compiler_(compiler)
        {
            ++compiler_.skippableParts_;
        }
        ~SkippableFromHere() { --compiler_.skippableParts_; }
        SkippableFromHere(const SkippableFromHere&) = delete;
        SkippableFromHere& operator=(const SkippableFromHere&) = delete;

    private:
        StCompiler& compiler_;
    };

    // The source place of the code lines written now: the statement being compiled or, within
    // it, the operator or call whose instruction a run may fail at. A CodePlace sets it for its
    // own lifetime.
    TokenPos codePlace_;
    class CodePlace
    {
    public:
        CodePlace(StCompiler& compiler, const TokenPos& place)
            : compiler_(compiler), saved_(compiler.codePlace_)
        {
            compiler.codePlace_ = place;
        }
        ~CodePlace() { compiler_.codePlace_ = saved_; }
        CodePlace(const CodePlace&) = delete;
        CodePlace& operator=(const CodePlace&) = delete;

    private:
        StCompiler& compiler_;
        TokenPos saved_;
    };

    // State of one compilation.
    OpenList openList_;
    int nesting_ = 0;
    Flags flags_;
    OutputFiles out_;
    QString inputPath_;
    QString outputPath_;
    std::unique_ptr<FileHandle> input_;
    SourceLines sourceLines_;
    int currentLine_ = 0;
    int currentColumn_ = -1;
    int shownLine_ = -1;
    // The names past kMaxNameBytes warned of, case-folded.
    QStringList longNamesWarned_;

    ushort look_ = 0;
    TokenCode tokenChar_ = 0;
    TypeCode lastLiteral_ = kTypNone;
    // Tokens read so far, and the count at the last number read with its text: whether an
    // expression was a single literal.
    int scanCount_ = 0;
    int lastNumberScan_ = -1;
    QString lastNumberText_;
    // The count at the last operand that named a CONSTANT of value 0, and its name: a divisor
    // that is such a constant divides by 0 as the literal does.
    int lastZeroConstantScan_ = -1;
    QString lastZeroConstantName_;
    // The count at the last operand that named a number CONSTANT, and its record.
    int lastConstantScan_ = -1;
    const VarItem* lastConstant_ = nullptr;
    // The counts at the last TRUE and FALSE read (whether a condition was that one literal).
    int lastTrueScan_ = -1;
    int lastFalseScan_ = -1;
    // Tokens read and, of them, the brackets, signs and NOTs, through the current token and
    // before it: whether what was read since a mark is one literal with only these around it,
    // which leave it a constant ("(0)", "-0.0", "NOT (FALSE)").
    struct ScanMark
    {
        int tokens = 0, brackets = 0, signs = 0, nots = 0;
    };
    ScanMark scanned_;
    ScanMark scannedBefore_;
    // What "#A0" holds after an operator whose left operand held left and whose right operand
    // was read after operandStart, and the cut of its operands told.
    void HoldOperation(const char* op, const char* mnemonic, const Held& left,
                       const ScanMark& operandStart, const TokenPos& at);
    // Whether the tokens after `from` up to the one before the current token are the literal
    // read at scan literalAt with nothing around it but brackets and, as asked, signs or NOTs.
    bool IsWrappedLiteral(const ScanMark& from, int literalAt, bool signs, bool nots) const;
    // Whether the condition read after `from` is the constant `value`: TRUE or FALSE in brackets
    // and under NOTs.
    bool IsConstantCondition(const ScanMark& from, bool value) const;
    // The statements read so far that leave every loop around them (EXIT, GOTO), and the BREAKs
    // of the loop whose body is compiled, which leave that loop alone.
    int loopLeavers_ = 0;
    int ownBreaks_ = 0;
    // The UNTIL label of the REPEAT whose body is compiled, empty until a CONTINUE takes it, so
    // that a REPEAT without one is written as it always was.
    QString* untilLabel_ = nullptr;
    // The body of a FOR, WHILE or REPEAT: its BREAKs are its own, and whether anything in it
    // leaves it.
    class LoopBody
    {
    public:
        explicit LoopBody(StCompiler& compiler)
            : compiler_(compiler), outerBreaks_(compiler.ownBreaks_),
              leaversBefore_(compiler.loopLeavers_)
        {
            compiler_.ownBreaks_ = 0;
        }
        ~LoopBody() { compiler_.ownBreaks_ = outerBreaks_; }
        LoopBody(const LoopBody&) = delete;
        LoopBody& operator=(const LoopBody&) = delete;
        bool Left() const
        {
            return compiler_.ownBreaks_ > 0 || compiler_.loopLeavers_ != leaversBefore_;
        }

    private:
        StCompiler& compiler_;
        int outerBreaks_;
        int leaversBefore_;
    };
    QString tokenName_;
    bool isCommentNow_ = false;
    TokenPos tokenPosBeg_;
    TokenPos tokenPosEnd_;
    TokenPos identBeg_;
    TokenPos identEnd_;

    int labelCount_ = 1;
    std::vector<int> jumpContexts_;
    int nextJumpContext_ = 0;
    FunctionList functions_;
    QString programName_;
};

} // namespace qzm
