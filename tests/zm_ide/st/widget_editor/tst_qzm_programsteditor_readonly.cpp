// Which edits may touch a program's read-only lines, over a plain list of lines; no widget.

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_readonly.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_selection.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_textbuffer.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include <ostream>

// Checks which edits a guard grants on a text whose header, declarations and last line are
// read-only, and what is read back out of such lines. One list of lines plays both roles the
// tested code asks for, the editable text and the read-only marks, which is why it is handed over
// twice. An edit is put as a selection, a text and a key; the guard answers yes or no, and the
// lines are compared afterwards to show that asking changed nothing. Points hold the column first,
// then the line, both counted from 0.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// The marks are line indexes fixed at construction: InsertLine and RemoveLine shift the text but
// not the marks. That is enough as long as a test only asks the guard and expects the text
// unchanged; a test that really edits would have to move the marks too.
class MarkedLines : public ZMST_EditableLines, public ZMST_ReadOnlyLines
{
public:
    MarkedLines(QStringList lines, QSet<int> readOnly)
        : text(std::move(lines)), m_ReadOnly(std::move(readOnly))
    {
    }

    int LineCount() const override { return text.size(); }
    QString Line(int line) const override
    {
        return line >= 0 && line < text.size() ? text.at(line) : QString();
    }
    // Nothing is folded here, so the next visible line is plain addition. A target outside the
    // text gives -1 even when clamping is asked for.
    int VisibleLineFrom(int line, int delta, bool /*clamp*/) const override
    {
        return line + delta >= 0 && line + delta < text.size() ? line + delta : -1;
    }
    void SetLine(int line, const QString& value) override { text[line] = value; }
    void InsertLine(int index, int /*editedLine*/) override { text.insert(index, QString()); }
    void RemoveLine(int index) override { text.removeAt(index); }
    // The range is checked before the mark, so a line above the first or below the last counts as
    // editable, whatever the set holds.
    bool IsReadOnly(int line) const override
    {
        return line >= 0 && line < text.size() && m_ReadOnly.contains(line);
    }

    QStringList text;

private:
    QSet<int> m_ReadOnly;
};

// A program: header and declaration read-only, two statements around a blank line, the end.
const QStringList kProgram{"program p", "var_input a : INT;", "x := 1;", "   ",
                           "y := 2;",   "end_program"};
// Indexes into kProgram: 0 is the header, 1 the declaration, 5 the end. Adding or removing a line
// above means adjusting these and the points in the cases.
const QSet<int> kReadOnly{0, 1, 5};

// Each edit text used with the guard ends in a line break. A typed letter is therefore "a" plus
// that break, a Return is two breaks, and a removal is the break alone.
const QString kTyped = QStringLiteral("a\n");
const QString kReturn = QStringLiteral("\n\n");
const QString kRemove = QStringLiteral("\n");

} // namespace

TEST(StEditorReadOnly, EditsChangeNoReadOnlyLineButOpenAndRemoveLinesBesideThem)
{
    struct Case
    {
        const char* name;
        // For a plain caret both points are equal. Where they differ they span the selected text,
        // with the caret at its end.
        QPoint from;
        QPoint to; // the caret
        QString text;
        // The key behind the edit, a letter or a Qt key code; the paste and some of the replays
        // carry 0.
        int kind;
        bool replay;
        bool passes;
    };
    // Taken from the line itself, so the caret stays right behind the declaration if its text
    // changes: "var_input a : INT;" gives column 18.
    const int endOfDeclaration = kProgram.at(1).size();
    // The pairs mark the borders of the rule. A Return passes at column 0 or at the end of a
    // read-only line, since the line itself stays whole, but not inside it; typed text is refused
    // at both places tried, column 0 included. A selection is refused once it reaches a read-only
    // line. A replay lets the Return over a selected declaration through, yet still refuses text
    // at the header's start.
    const Case cases[] = {
        {"typing in a statement", {1, 2}, {1, 2}, kTyped, 'a', false, true},
        {"typing in the header", {3, 0}, {3, 0}, kTyped, 'a', false, false},
        {"typing at the header's start", {0, 0}, {0, 0}, kTyped, 'a', false, false},
        {"typing at end_program's start", {0, 5}, {0, 5}, kTyped, 'a', false, false},
        {"a paste at end_program's start", {0, 5}, {0, 5}, "x;\ny;\n", 0, false, false},
        {"a Tab at end_program's start", {0, 5}, {0, 5}, "  \n", Qt::Key_Tab, false, false},
        {"Return behind the last declaration",
         {endOfDeclaration, 1},
         {endOfDeclaration, 1},
         kReturn,
         Qt::Key_Return,
         false,
         true},
        {"Return inside the header", {3, 0}, {3, 0}, kReturn, Qt::Key_Return, false, false},
        {"Return before the header", {0, 0}, {0, 0}, kReturn, Qt::Key_Return, false, true},
        {"Return behind end_program", {11, 5}, {11, 5}, kReturn, Qt::Key_Return, false, true},
        {"Return before end_program", {0, 5}, {0, 5}, kReturn, Qt::Key_Return, false, true},
        {"Backspace onto a declaration", {0, 2}, {0, 2}, kRemove, Qt::Key_Backspace, false, false},
        {"Backspace joining end_program to a statement",
         {0, 5},
         {0, 5},
         kRemove,
         Qt::Key_Backspace,
         false,
         false},
        {"a selection reaching end_program", {2, 2}, {3, 5}, kTyped, 'a', false, false},
        {"a selection among the statements", {2, 2}, {3, 4}, kTyped, 'a', false, true},
        {"Return over a selected declaration",
         {0, 1},
         {endOfDeclaration, 1},
         kReturn,
         Qt::Key_Return,
         false,
         false},
        {"the replay of that Return",
         {0, 1},
         {endOfDeclaration, 1},
         kReturn,
         Qt::Key_Return,
         true,
         true},
        {"a replayed line break moving the header down", {0, 0}, {0, 0}, kReturn, 0, true, true},
        {"a replayed text at the header's start", {0, 0}, {0, 0}, kTyped, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarkedLines lines(kProgram, kReadOnly);
        ZMST_Selection selection;
        selection.Set(c.from, c.to, c.to);
        ZMST_ReadOnlyGuard guard(selection, lines, lines);
        EXPECT_EQ(guard.Passes(c.text, c.kind, c.replay), c.passes);
        // Holds for granted edits as well as refused ones: the guard decides and leaves the
        // editing to its caller.
        EXPECT_EQ(lines.text, kProgram);
    }
}

TEST(StEditorReadOnly, ABackspaceMayRemoveABlankLineAbove)
{
    MarkedLines lines(kProgram, kReadOnly);
    ZMST_Selection selection;
    // The caret stands before "y := 2;", and the line above holds three blanks. The Backspace may
    // take that line although it is not empty.
    selection.CollapseTo({0, 4});
    ZMST_ReadOnlyGuard guard(selection, lines, lines);
    EXPECT_TRUE(guard.Passes(kRemove, Qt::Key_Backspace, false));
    // The guard only grants: the edit takes the line whole, its blanks into the history.
    EXPECT_EQ(lines.text, kProgram);

    // An empty line before end_program may go, however far the declarations are.
    QStringList program = kProgram;
    program[4] = QString();
    MarkedLines spaced(program, kReadOnly);
    selection.CollapseTo({0, 5});
    ZMST_ReadOnlyGuard atEnd(selection, spaced, spaced);
    EXPECT_TRUE(atEnd.Passes(kRemove, Qt::Key_Backspace, false));
    // Right behind the declarations it may not.
    MarkedLines tight({"program p", "var_input a : INT;", "", "end_program"}, {0, 1, 3});
    selection.CollapseTo({0, 3});
    ZMST_ReadOnlyGuard close(selection, tight, tight);
    EXPECT_FALSE(close.Passes(kRemove, Qt::Key_Backspace, false));
    // A read-only line of blanks is neither emptied nor passed: it would go with its mark.
    const QStringList blankFrame{"program p", "   ", "x := 1;", "end_program"};
    MarkedLines blank(blankFrame, {0, 1, 3});
    selection.CollapseTo({0, 2});
    ZMST_ReadOnlyGuard onBlank(selection, blank, blank);
    EXPECT_FALSE(onBlank.Passes(kRemove, Qt::Key_Backspace, false));
    EXPECT_EQ(blank.text, blankFrame);
}

TEST(StEditorReadOnly, TheProgramsHeaderAndDeclarationsAreReadFromTheReadOnlyLines)
{
    MarkedLines lines({"// a program called by this one", "PROGRAM pump", "VAR_INPUT start : BOOL;",
                       "var_output speed : INT;", "var_input  : BOOL;", "x := 1;", "end_program"},
                      {1, 2, 3, 4, 6});
    // Lines are told as indexes from 0, in rising order; the comment at 0 and the statement at 5
    // are left out.
    EXPECT_EQ(ZMST_ReadOnlyText::Lines(lines, lines), (QList<int>{1, 2, 3, 4, 6}));
    // The hit is on index 6 but is told as 7, one more than the index, while a miss is -1. Mixing
    // this with the indexes from Lines puts a caller one line off.
    EXPECT_EQ(ZMST_ReadOnlyText::Find(lines, lines, "END_PROGRAM", Qt::CaseInsensitive), 7);
    EXPECT_EQ(ZMST_ReadOnlyText::Find(lines, lines, "END_PROGRAM", Qt::CaseSensitive), -1);
    // The text does stand at index 5, but that line carries no mark, so it is not searched.
    EXPECT_EQ(ZMST_ReadOnlyText::Find(lines, lines, "x := 1;", Qt::CaseSensitive), -1);
    // The comment above mentions a program too, but the header is the read-only line.
    EXPECT_EQ(ZMST_ReadOnlyText::ProgramHeader(lines, lines), QStringLiteral("PROGRAM pump"));
    // A blank inside the new name becomes an underscore, which keeps the name one word; the
    // keyword keeps its upper case.
    EXPECT_EQ(ZMST_ReadOnlyText::RenamedHeader("PROGRAM pump", "main pump"),
              QStringLiteral("PROGRAM main_pump"));
    // Without any read-only line the header is looked for in the whole text, so the statement
    // before it is skipped.
    MarkedLines unmarked({"x := 1;", "program other", "end_program"}, {});
    EXPECT_EQ(ZMST_ReadOnlyText::ProgramHeader(unmarked, unmarked),
              QStringLiteral("program other"));
    EXPECT_EQ(ZMST_ReadOnlyText::ProgramHeader(MarkedLines({"x;"}, {}), MarkedLines({"x;"}, {})),
              QString());

    struct Case
    {
        const char* line;
        const char* name; // nullptr: no declaration
    };
    // The keyword counts only in lower case and at the line's start, and the colon is required. A
    // declaration with nothing before the colon still yields one entry, an empty name, which is
    // not the same as no declaration.
    const Case cases[] = {
        {"var_input start : BOOL;", "start"},
        {"var_output  speed:INT;", " speed"},
        {"VAR_INPUT start : BOOL;", nullptr},
        {"var_input  : BOOL;", ""},
        {"var_input start BOOL;", nullptr},
        {"x : INT; (* var_input *)", nullptr},
        {"program p", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QList<QString> names = ZMST_ReadOnlyText::VarNames({c.line});
        if (!c.name) {
            EXPECT_TRUE(names.isEmpty());
            continue;
        }
        ASSERT_EQ(names.size(), 1);
        // The expected name is trimmed before comparing, so the entry " speed" demands "speed"
        // from the line with two blanks.
        EXPECT_EQ(names.first(), QString(c.name).trimmed());
    }
}
