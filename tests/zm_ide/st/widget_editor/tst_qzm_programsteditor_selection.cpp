// The caret and selection over a plain list of lines, some of them folded away: no widget.

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_selection.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>
#include <QVector>

#include <functional>
#include <ostream>

// Moves a caret and a selection through a short program and checks where caret, start and end come
// to rest. A layout made of a list of lines and a set of hidden ones answers what the next visible
// line is, so folding is tested without a screen. Most cases go through one helper that places the
// caret, runs a step and compares the three points; it also demands that the end never lies before
// the start. Later tests keep one selection through several moves, where the anchor and the
// remembered column carry over from call to call.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QPoint& p, std::ostream* os)
{
    *os << "(" << p.x() << ", " << p.y() << ")";
}
QT_END_NAMESPACE

namespace {

// Lines of text; the hidden ones stand inside a folded section and take no row on screen.
class TextLayout : public ZMST_LineLayout
{
public:
    TextLayout(QStringList lines, QSet<int> hidden = {})
        : m_Lines(std::move(lines)), m_Hidden(std::move(hidden))
    {
        for (int line = 0; line < m_Lines.size(); ++line)
            if (!m_Hidden.contains(line))
                m_Shown.append(line);
    }

    int LineCount() const override { return m_Lines.size(); }
    QString Line(int line) const override
    {
        return line >= 0 && line < m_Lines.size() ? m_Lines.at(line) : QString();
    }
    int VisibleLineFrom(int line, int delta, bool clamp) const override
    {
        int row = m_Shown.indexOf(line) + delta;
        if (clamp) {
            // With no row at all the upper bound would be -1, below the lower one, which qBound
            // does not allow.
            if (m_Shown.isEmpty())
                return -1;
            row = qBound(0, row, m_Shown.size() - 1);
        }
        return row >= 0 && row < m_Shown.size() ? m_Shown.at(row) : -1;
    }

private:
    QStringList m_Lines;
    QSet<int> m_Hidden;
    QVector<int> m_Shown;
};

const QStringList kProgram = {
    "program p",     // 0
    "    x := 1;",   // 1
    "    if x then", // 2 (folds 3 and 4 when collapsed)
    "        y := 2;",
    "    end_if;",
    "",            // 5
    "end_program", // 6
};

using Step = std::function<void(ZMST_Selection&, const ZMST_LineLayout&)>;

// The caret starts at caretAt with nothing selected; the last three points are what the step must
// leave behind.
struct Case
{
    const char* name;
    QSet<int> hidden;
    QPoint caretAt;
    Step step;
    QPoint caret;
    QPoint start;
    QPoint end;
};

// The column is absolute, not a distance. -1 asks for one left of the line start, and the line's
// length plus one for one right of its end.
Step Column(int column)
{
    return
        [column](ZMST_Selection& s, const ZMST_LineLayout& l) { s.MoveCaretToColumn(column, l); };
}

// With both flags false Enlarge counts characters. The cases further down set the first flag to
// move by lines, and the second to count only lines that are shown.
Step ShiftAlong(int delta, int times = 1)
{
    return [delta, times](ZMST_Selection& s, const ZMST_LineLayout& l) {
        for (int i = 0; i < times; ++i)
            s.Enlarge(delta, false, false, l);
    };
}

void Expect(const Case& c, const QStringList& lines)
{
    SCOPED_TRACE(c.name);
    const TextLayout layout(lines, c.hidden);
    ZMST_Selection selection;
    selection.CollapseTo(c.caretAt);
    c.step(selection, layout);
    EXPECT_EQ(selection.caret, c.caret);
    EXPECT_EQ(selection.start, c.start);
    EXPECT_EQ(selection.end, c.end);
    // Start and end have to be in order whichever way the caret went; equal points pass, being an
    // empty selection.
    EXPECT_FALSE(ZMST_Selection::Before(selection.end, selection.start));
}

} // namespace

TEST(StEditorSelection, CaretWrapsOverLineEndsAndSkipsFoldedLines)
{
    const QPoint top(0, 0), last(11, 6);
    const Case cases[] = {
        {"left of the text start stays", {}, top, Column(-1), top, top, top},
        {"left of a line start goes to the end of the line above",
         {},
         {0, 2},
         Column(-1),
         {11, 1},
         {11, 1},
         {11, 1}},
        {"left of a line start skips a folded block",
         {3, 4},
         {0, 5},
         Column(-1),
         {13, 2},
         {13, 2},
         {13, 2}},
        {"right of a line end goes to the next line start",
         {},
         {11, 1},
         Column(12),
         {0, 2},
         {0, 2},
         {0, 2}},
        {"right of a line end skips a folded block",
         {3, 4},
         {13, 2},
         Column(14),
         {0, 5},
         {0, 5},
         {0, 5}},
        {"right of the last line's end stays at its end", {}, last, Column(12), last, last, last},
        {"right at an empty line's end goes on", {}, {0, 5}, Column(1), {0, 6}, {0, 6}, {0, 6}},
        {"a point below the text goes to the last line",
         {},
         {2, 1},
         [](ZMST_Selection& s, const ZMST_LineLayout& l) { s.MoveCaret(QPoint(2, 40), l); },
         {2, 6},
         {2, 6},
         {2, 6}},
        {"a column past the last line's end stops at it",
         {},
         {2, 6},
         [](ZMST_Selection& s, const ZMST_LineLayout& l) { s.MoveCaret(QPoint(30, 6), l); },
         last,
         last,
         last},
    };
    for (const Case& c : cases)
        Expect(c, kProgram);
}

TEST(StEditorSelection, ShiftSelectionStaysOrderedAroundTheAnchor)
{
    const Case cases[] = {
        {"shift-left selects backwards from the anchor",
         {},
         {6, 1},
         ShiftAlong(-2),
         {4, 1},
         {4, 1},
         {6, 1}},
        {"passing the anchor flips the ends",
         {},
         {6, 1},
         [](ZMST_Selection& s, const ZMST_LineLayout& l) {
             // The anchor is column 6. The caret goes back to 4 and then on to 9, so the anchor
             // changes from being the end to being the start.
             ShiftAlong(-2)(s, l);
             ShiftAlong(+5)(s, l);
         },
         {9, 1},
         {6, 1},
         {9, 1}},
        {"shift-right over a line end takes the line break",
         {},
         {10, 1},
         ShiftAlong(+2),
         {0, 2},
         {10, 1},
         {0, 2}},
        {"shift-left over a line start takes the line break",
         {},
         {1, 2},
         ShiftAlong(-2),
         {11, 1},
         {11, 1},
         {1, 2}},
        {"shift-down then up on the anchor line orders by column",
         {},
         {8, 1},
         [](ZMST_Selection& s, const ZMST_LineLayout& l) {
             s.Enlarge(+1, true, true, l);
             s.MoveCaretToColumn(2, l);
             s.Enlarge(-1, true, true, l);
         },
         {2, 1},
         {2, 1},
         {8, 1}},
        {"shift-down skips a folded block",
         {3, 4},
         {4, 2},
         [](ZMST_Selection& s, const ZMST_LineLayout& l) { s.Enlarge(+1, true, true, l); },
         {4, 5},
         {4, 2},
         {4, 5}},
        {"shift-down by text lines enters a folded block",
         {3, 4},
         {4, 2},
         [](ZMST_Selection& s, const ZMST_LineLayout& l) { s.Enlarge(+1, true, false, l); },
         {4, 3},
         {4, 2},
         {4, 3}},
        {"shift+end at a line end selects nothing",
         {},
         {11, 1},
         [](ZMST_Selection& s, const ZMST_LineLayout& l) { s.SelectToLineEnd(l); },
         {11, 1},
         {11, 1},
         {11, 1}},
        {"shift+home puts the caret at the start",
         {},
         {7, 1},
         [](ZMST_Selection& s, const ZMST_LineLayout&) { s.SelectToLineStart(); },
         {0, 1},
         {0, 1},
         {7, 1}},
        {"shift-right after a dropped selection grows from the caret",
         {},
         {1, 1},
         [](ZMST_Selection& s, const ZMST_LineLayout& l) {
             ShiftAlong(+1)(s, l);
             // Dropping the selection must also move the anchor to the caret at column 2. Left at
             // column 1, it would make the next step select two characters instead of one.
             s.Collapse();
             ShiftAlong(+1)(s, l);
         },
         {3, 1},
         {2, 1},
         {3, 1}},
        {"shift-down after a dropped selection starts at the caret",
         {},
         {1, 1},
         [](ZMST_Selection& s, const ZMST_LineLayout& l) {
             ShiftAlong(+1)(s, l);
             s.Collapse();
             s.Enlarge(+1, true, true, l);
         },
         {2, 2},
         {2, 1},
         {2, 2}},
        {"shift-right with the caret at a selection's start moves the start",
         {},
         {0, 0},
         [](ZMST_Selection& s, const ZMST_LineLayout& l) {
             // The end is written directly, so the whole text is selected with the caret at its
             // start. The following step has to move the start and keep the far end.
             s.end = QPoint(11, 6);
             ShiftAlong(+1)(s, l);
         },
         {1, 0},
         {1, 0},
         {11, 6}},
        {"a set selection given backwards is ordered",
         {},
         {0, 0},
         [](ZMST_Selection& s, const ZMST_LineLayout&) {
             // Here the first point lies behind the second. Set has to swap them and leave the
             // caret where it was asked to be.
             s.Set({3, 2}, {1, 1}, {3, 2});
         },
         {3, 2},
         {1, 1},
         {3, 2}},
    };
    for (const Case& c : cases)
        Expect(c, kProgram);
}

TEST(StEditorSelection, SelectionBackToTheAnchorFollowsTheCaretAgain)
{
    const TextLayout layout(kProgram);
    ZMST_Selection s;
    s.CollapseTo({5, 1});
    s.Enlarge(+2, false, false, layout);
    // While something is selected, a plain caret move must not drag the selection's ends along;
    // the flag tells the two states apart.
    EXPECT_FALSE(s.followsCaret);
    s.Enlarge(-2, false, false, layout);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_TRUE(s.followsCaret);
    // Now a plain move carries the (empty) selection and the anchor along.
    s.MoveCaretToColumn(9, layout);
    // The anchor has to move with the caret as well, or the next selection would grow from column
    // 5.
    EXPECT_EQ(s.start, QPoint(9, 1));
    EXPECT_EQ(s.anchor, QPoint(9, 1));
    // Collapse tells whether there was a selection to drop.
    EXPECT_FALSE(s.Collapse());

    s.Set({2, 1}, {4, 1}, {2, 1});
    // With the caret given at the start, the anchor is the opposite end.
    EXPECT_EQ(s.anchor, QPoint(4, 1));
    EXPECT_TRUE(s.Collapse());
    EXPECT_EQ(s.end, QPoint(2, 1));
}

TEST(StEditorSelection, UpAndDownKeepTheColumnAcrossShortLines)
{
    const TextLayout layout({"0123456789", "abc", "", "0123456789"});
    ZMST_Selection s;
    s.CollapseTo({8, 0});
    const int expected[] = {3, 0, 8};
    for (int line = 1; line <= 3; ++line) {
        s.MoveCaretToLine(line, layout);
        EXPECT_EQ(s.caret, QPoint(expected[line - 1], line));
    }
    // A sideways move forgets the column.
    s.MoveCaretToColumn(2, layout);
    s.MoveCaretToLine(1, layout);
    s.MoveCaretToLine(0, layout);
    EXPECT_EQ(s.caret, QPoint(2, 0));
    // A line outside the text is refused.
    s.MoveCaretToLine(-1, layout);
    EXPECT_EQ(s.caret, QPoint(2, 0));
}

TEST(StEditorSelection, HomeTogglesBetweenIndentAndLineStart)
{
    struct HomeCase
    {
        QString line;
        int from;
        int to;
    };
    // From column 0 or from behind the indent the caret goes to the indent's end; from within the
    // indent or right at its end it goes to column 0. With an indent of 4 that takes 0 and 6 to 4,
    // and 2 and 4 to 0. A line of blanks is all indent, and without an indent both targets are
    // column 0.
    const HomeCase cases[] = {
        {"    abc", 0, 4}, {"    abc", 2, 0}, {"    abc", 4, 0}, {"    abc", 6, 4}, {"abc", 2, 0},
        {"abc", 0, 0},     {"", 0, 0},        {"    ", 4, 0},    {"    ", 0, 4},
    };
    for (const HomeCase& c : cases) {
        SCOPED_TRACE(("'" + c.line + "' from " + QString::number(c.from)).toStdString());
        const TextLayout layout({"first", c.line});
        ZMST_Selection s;
        s.CollapseTo({c.from, 1});
        s.MoveCaretHome(layout);
        EXPECT_EQ(s.caret, QPoint(c.to, 1));
    }
}

TEST(StEditorSelection, EmptyTextKeepsTheCaretAtTheOrigin)
{
    // With no lines there is neither a line to clamp to nor a column to stop at, so each move has
    // to leave the caret at the origin instead of taking -1 as a line.
    const TextLayout layout({});
    ZMST_Selection s;
    s.MoveCaretToColumn(1, layout);
    EXPECT_EQ(s.caret, QPoint(0, 0));
    s.MoveCaretToColumn(-1, layout);
    EXPECT_EQ(s.caret, QPoint(0, 0));
    s.Enlarge(+1, true, true, layout);
    s.Enlarge(+1, false, false, layout);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.caret, QPoint(0, 0));
    s.MoveCaret(QPoint(3, 2), layout);
    EXPECT_EQ(s.caret, QPoint(0, 0));
}
