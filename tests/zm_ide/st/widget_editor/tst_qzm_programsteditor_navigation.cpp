// The navigation keys over a text with folded lines: the caret and the selection after each
// key; no widget.

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_navigation.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_selection.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>
#include <QVector>

#include <ostream>

// Runs single navigation keys against a small folded text and checks where the caret and the
// selection end up. Points are (column, line), with lines counted in the whole text, hidden ones
// included. The layout class answers which lines are shown, the selection object holds the state
// that a move changes, and the word jump is passed in as a function, so that no parser is needed.
// The first test starts every key from a collapsed selection; the second carries one selection
// through several keys.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QPoint& p, std::ostream* os)
{
    *os << "(" << p.x() << ", " << p.y() << ")";
}
// The printer stands in the namespace of QPoint because gtest finds it by argument-dependent
// lookup; elsewhere a failure could print raw bytes instead of coordinates.
QT_END_NAMESPACE

namespace {

// Lines in a list; the hidden ones are folded away.
class FoldedLines : public ZMST_LineLayout
{
public:
    FoldedLines(QStringList lines, QSet<int> hidden)
        : m_Text(std::move(lines)), m_Hidden(std::move(hidden))
    {
    }

    int LineCount() const override { return m_Text.size(); }
    QString Line(int line) const override
    {
        // A line outside the text reads as empty, so -1 from VisibleLineFrom can be passed on
        // here.
        return line >= 0 && line < m_Text.size() ? m_Text.at(line) : QString();
    }
    int VisibleLineFrom(int line, int delta, bool clamp) const override
    {
        QVector<int> shown;
        for (int i = 0; i < m_Text.size(); ++i)
            if (!m_Hidden.contains(i))
                shown.append(i);
        // The starting line must itself be shown, since indexOf gives -1 for a hidden one and the
        // count would not start from its place.
        int row = shown.indexOf(line) + delta;
        if (clamp)
            row = qBound(0, row, shown.size() - 1);
        return row >= 0 && row < shown.size() ? shown.at(row) : -1;
    }

private:
    QStringList m_Text;
    QSet<int> m_Hidden;
};

// An IF block folded to its first line: lines 3 and 4 are hidden.
const QStringList kText{"program p",   "  x := 1;", "  IF a THEN",
                        "    y := 2;", "  END_IF;", "end_program"};
// Four lines stay shown, which is what the page sizes in the first test are counted against.
const QSet<int> kFolded{3, 4};

} // namespace

TEST(StEditorNavigation, EachKeyMovesTheCaretOverTheLinesShown)
{
    using K = ZMST_KeyCommand;
    struct Case
    {
        const char* name;
        K key;
        bool ctrl;
        bool shift;
        QPoint from;
        QPoint caret;
        // The selection after the key; an empty one at the caret when both are (-1, -1).
        QPoint start;
        QPoint end;
    };
    // A point no caret can have, used as a mark for cases that expect no selection.
    const QPoint none(-1, -1);
    const Case cases[] = {
        {"Down passes the folded lines", K::Down, false, false, {5, 2}, {5, 5}, none, none},
        {"Up passes the folded lines", K::Up, false, false, {3, 5}, {3, 2}, none, none},
        {"Up on the first line stays", K::Up, false, false, {3, 0}, {3, 0}, none, none},
        {"Page Down counts lines shown", K::PageDown, false, false, {0, 0}, {0, 5}, none, none},
        {"Ctrl+Page Down stops a line short", K::PageDown, true, false, {0, 0}, {0, 2}, none, none},
        {"Page Up stops at the first line", K::PageUp, false, false, {4, 5}, {4, 0}, none, none},
        {"Home from the text goes to the indent",
         K::Home,
         false,
         false,
         {6, 1},
         {2, 1},
         none,
         none},
        {"Home from the indent goes to column 0",
         K::Home,
         false,
         false,
         {1, 1},
         {0, 1},
         none,
         none},
        {"Home from column 0 goes to the indent",
         K::Home,
         false,
         false,
         {0, 1},
         {2, 1},
         none,
         none},
        {"End", K::End, false, false, {0, 1}, {9, 1}, none, none},
        {"Ctrl+Home keeps the column", K::Home, true, false, {4, 5}, {4, 0}, none, none},
        {"Ctrl+End", K::End, true, false, {0, 0}, {0, 5}, none, none},
        {"Left at a line start", K::Left, false, false, {0, 1}, {9, 0}, none, none},
        {"Left at a line start below a fold", K::Left, false, false, {0, 5}, {11, 2}, none, none},
        {"Right at a line end above a fold", K::Right, false, false, {11, 2}, {0, 5}, none, none},
        {"Right inside a line", K::Right, false, false, {3, 1}, {4, 1}, none, none},
        {"Shift+Down", K::Down, false, true, {2, 1}, {2, 2}, {2, 1}, {2, 2}},
        {"Shift+Down over a fold", K::Down, false, true, {2, 2}, {2, 5}, {2, 2}, {2, 5}},
        {"Shift+Up", K::Up, false, true, {2, 5}, {2, 2}, {2, 2}, {2, 5}},
        {"Shift+End", K::End, false, true, {2, 1}, {9, 1}, {2, 1}, {9, 1}},
        {"Shift+Home", K::Home, false, true, {5, 1}, {0, 1}, {0, 1}, {5, 1}},
        {"Shift+Page Down", K::PageDown, false, true, {0, 0}, {0, 2}, {0, 0}, {0, 2}},
        {"Shift+Left over a line start", K::Left, false, true, {0, 1}, {9, 0}, {9, 0}, {0, 1}},
        {"Ctrl+Shift is no move", K::Down, true, true, {2, 1}, {2, 1}, none, none},
        {"Ctrl+Up scrolls, it does not move", K::Up, true, false, {2, 2}, {2, 2}, none, none},
        {"another key is no move", K::Copy, false, false, {2, 2}, {2, 2}, none, none},
    };
    const FoldedLines layout(kText, kFolded);
    // No case here presses Ctrl+Left or Ctrl+Right, so this only fills the parameter.
    const auto noJump = [](QPoint from, int) { return from; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZMST_Selection selection;
        selection.CollapseTo(c.from);
        const int page = c.key == K::PageDown && c.shift ? 2 : (c.key == K::PageUp ? 10 : 3);
        ZMST_Navigation::Move(c.key, c.ctrl, c.shift, page, selection, layout, noJump);
        EXPECT_EQ(selection.caret, c.caret);
        EXPECT_EQ(selection.start, c.start == none ? c.caret : c.start);
        EXPECT_EQ(selection.end, c.end == none ? c.caret : c.end);
    }
}

TEST(StEditorNavigation, CtrlLeftAndRightJumpWordsAndAMoveDropsTheSelection)
{
    const FoldedLines layout(kText, kFolded);
    QVector<int> directions;
    // Records each direction asked for and answers with fixed places, so the test checks that Move
    // uses the answer as the new caret, not how words are found.
    const auto jump = [&directions](QPoint from, int direction) {
        directions.append(direction);
        return direction < 0 ? QPoint(2, from.y()) : QPoint(0, 5);
    };
    ZMST_Selection selection;
    // Starts with text selected, so that the empty selection after the key proves the move dropped
    // it.
    selection.Set({1, 2}, {6, 2}, {6, 2});
    ZMST_Navigation::Move(ZMST_KeyCommand::Left, true, false, 3, selection, layout, jump);
    EXPECT_EQ(selection.caret, QPoint(2, 2));
    EXPECT_TRUE(selection.IsEmpty());
    ZMST_Navigation::Move(ZMST_KeyCommand::Right, true, false, 3, selection, layout, jump);
    EXPECT_EQ(selection.caret, QPoint(0, 5));
    EXPECT_EQ(directions, (QVector<int>{-1, +1}));

    // Down keeps the column it started from across a shorter line.
    selection.CollapseTo({10, 2});
    ZMST_Navigation::Move(ZMST_KeyCommand::Up, false, false, 3, selection, layout, jump);
    EXPECT_EQ(selection.caret, QPoint(9, 1));
    ZMST_Navigation::Move(ZMST_KeyCommand::Down, false, false, 3, selection, layout, jump);
    EXPECT_EQ(selection.caret, QPoint(10, 2));
}
