// Edits, undo and redo over a plain list of lines: the text side of the ST editor, no widget.

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_textbuffer.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>
#include <QVector>

#include <functional>
#include <iterator>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QPoint& p, std::ostream* os)
{
    *os << "(" << p.x() << ", " << p.y() << ")";
}
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Lines in a list; the hidden ones are folded away. It logs where lines come and go.
class ListLines : public ZMST_EditableLines
{
public:
    explicit ListLines(QStringList lines, QSet<int> hidden = {})
        : text(std::move(lines)), m_Hidden(std::move(hidden))
    {
    }

    int LineCount() const override { return text.size(); }
    QString Line(int line) const override
    {
        return line >= 0 && line < text.size() ? text.at(line) : QString();
    }
    int VisibleLineFrom(int line, int delta, bool clamp) const override
    {
        QVector<int> shown;
        for (int i = 0; i < text.size(); ++i)
            if (!m_Hidden.contains(i))
                shown.append(i);
        int row = shown.indexOf(line) + delta;
        if (clamp) {
            if (shown.isEmpty())
                return -1;
            row = qBound(0, row, shown.size() - 1);
        }
        return row >= 0 && row < shown.size() ? shown.at(row) : -1;
    }
    void SetLine(int line, const QString& value) override { text[line] = value; }
    void InsertLine(int index, int /*editedLine*/) override
    {
        text.insert(index, QString());
        inserted.append(index);
    }
    void RemoveLine(int index) override
    {
        text.removeAt(index);
        removed.append(index);
    }

    QStringList text;
    QVector<int> inserted;
    QVector<int> removed;

private:
    QSet<int> m_Hidden;
};

// The control's edit path without its widget: record, replace, caret to the end of the edit.
struct Editor
{
    explicit Editor(QStringList initial) : lines(std::move(initial)) {}

    void Edit(const QString& text, int kind)
    {
        history.Record(selection, text, kind, overwrite, lines);
        const QPoint p =
            ZMST_TextEdit::Replace(lines, selection.start, selection.end, text, overwrite);
        selection.MoveCaret(p, lines);
        selection.CollapseTo(p);
        selection.followsCaret = true;
    }
    void Type(const QString& text)
    {
        for (QChar c : text)
            Edit(QString(c) + QLatin1Char('\n'), c.unicode());
    }
    void Return() { Edit(QStringLiteral("\n\n"), Qt::Key_Return); }
    void Backspace(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            Edit(QStringLiteral("\n"), Qt::Key_Backspace);
    }
    void Paste(const QString& text) { Edit(text + QLatin1Char('\n'), 0); }
    void Select(QPoint from, QPoint to) { selection.Set(from, to, to); }
    void At(QPoint p) { selection.CollapseTo(p); }
    bool Undo() { return history.Undo(selection, lines, Replay()); }
    bool Redo() { return history.Redo(selection, lines, Replay()); }

    ZMST_EditHistory::ReplayEdit Replay()
    {
        return [this](const QString& text, const ZMST_UndoRedoItem& /*record*/) {
            if (refuseReplays)
                return false;
            ZMST_TextEdit::Replace(lines, selection.start, selection.end, text, false);
            return true;
        };
    }

    ListLines lines;
    ZMST_Selection selection;
    ZMST_EditHistory history;
    bool overwrite = false;
    bool refuseReplays = false;
};

struct Snapshot
{
    QStringList text;
    QPoint caret;
    QPoint start;
    QPoint end;
};

Snapshot Take(const Editor& e)
{
    return {e.lines.text, e.selection.caret, e.selection.start, e.selection.end};
}

void ExpectState(const Editor& e, const Snapshot& s)
{
    EXPECT_EQ(e.lines.text, s.text);
    EXPECT_EQ(e.selection.caret, s.caret);
    EXPECT_EQ(e.selection.start, s.start);
    EXPECT_EQ(e.selection.end, s.end);
}

} // namespace

TEST(StEditorTextBuffer, ReplacePutsTheEditInPlaceOfTheRange)
{
    struct Case
    {
        const char* name;
        QStringList before;
        QPoint start;
        QPoint end;
        QString text;
        bool overwrite;
        QStringList after;
        QPoint caret;
        QVector<int> inserted;
        QVector<int> removed;
    };
    const Case cases[] = {
        {"a character typed inside a line",
         {"abc"},
         {1, 0},
         {1, 0},
         "X\n",
         false,
         {"aXbc"},
         {2, 0},
         {},
         {}},
        {"a line break inside a line adds the line after",
         {"abcd", "z"},
         {2, 0},
         {2, 0},
         "\n\n",
         false,
         {"ab", "cd", "z"},
         {0, 1},
         {1},
         {}},
        {"a line break at column 0 adds the line before",
         {"ab", "cd"},
         {0, 1},
         {0, 1},
         "\n\n",
         false,
         {"ab", "", "cd"},
         {0, 2},
         {1},
         {}},
        {"removing a line break joins the lines",
         {"ab", "cd", "e"},
         {2, 0},
         {0, 1},
         "\n",
         false,
         {"abcd", "e"},
         {2, 0},
         {},
         {1}},
        {"several lines pasted over several lines",
         {"one", "two", "three"},
         {1, 0},
         {2, 2},
         "X\nY\n",
         false,
         {"oX", "Yree"},
         {1, 1},
         {},
         {1}},
        {"three lines pasted into one",
         {"ab"},
         {1, 0},
         {1, 0},
         "1\n2\n3\n",
         false,
         {"a1", "2", "3b"},
         {1, 2},
         {1, 1},
         {}},
        {"overwrite replaces as many characters as are typed",
         {"abcdef"},
         {1, 0},
         {1, 0},
         "XYZ\n",
         true,
         {"aXYZef"},
         {4, 0},
         {},
         {}},
        {"overwrite over a selection replaces just the selection",
         {"abcdef"},
         {1, 0},
         {3, 0},
         "X\n",
         true,
         {"aXdef"},
         {2, 0},
         {},
         {}},
        {"overwrite removing a selection removes only it",
         {"abcdef"},
         {1, 0},
         {3, 0},
         "\n",
         true,
         {"adef"},
         {1, 0},
         {},
         {}},
        // From a line's start the lines go from the first on, the last keeping its item.
        {"lines removed from a line's start",
         {"ab", "cd", "e"},
         {0, 0},
         {0, 2},
         "\n",
         false,
         {"e"},
         {0, 0},
         {},
         {0, 0}},
        {"an edit of an empty line", {""}, {0, 0}, {0, 0}, "x\n", false, {"x"}, {1, 0}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListLines lines(c.before);
        EXPECT_EQ(ZMST_TextEdit::Replace(lines, c.start, c.end, c.text, c.overwrite), c.caret);
        EXPECT_EQ(lines.text, c.after);
        EXPECT_EQ(lines.inserted, c.inserted);
        EXPECT_EQ(lines.removed, c.removed);
    }
}

TEST(StEditorTextBuffer, TextBetweenAndInsertedEndAgreeWithTheLines)
{
    const ListLines lines({"alpha", "beta", "", "gamma"});
    EXPECT_EQ(ZMST_TextEdit::TextBetween(lines, {2, 0}, {2, 0}), QString());
    EXPECT_EQ(ZMST_TextEdit::TextBetween(lines, {1, 0}, {4, 0}), QStringLiteral("lph"));
    EXPECT_EQ(ZMST_TextEdit::TextBetween(lines, {3, 0}, {2, 3}), QStringLiteral("ha\nbeta\n\nga"));
    EXPECT_EQ(ZMST_TextEdit::TextBetween(lines, {4, 1}, {0, 2}), QStringLiteral("\n"));
    // A range that runs past the text stops at its last line.
    EXPECT_EQ(ZMST_TextEdit::TextBetween(lines, {3, 3}, {0, 9}), QStringLiteral("ma"));
    EXPECT_EQ(ZMST_TextEdit::TextBetween(lines, {0, 7}, {0, 8}), QString());

    ZMST_Selection selection;
    selection.Set({3, 0}, {99, 1}, {99, 1});
    EXPECT_EQ(ZMST_TextEdit::SelectedText(lines, selection), QStringLiteral("ha\nbeta"));

    EXPECT_EQ(ZMST_TextEdit::InsertedEnd(lines, {2, 1}, "xy"), QPoint(4, 1));
    EXPECT_EQ(ZMST_TextEdit::InsertedEnd(lines, {2, 1}, "xy\nabc"), QPoint(3, 2));
    EXPECT_EQ(ZMST_TextEdit::InsertedEnd(lines, {2, 1}, "\n"), QPoint(0, 2));
    EXPECT_EQ(ZMST_TextEdit::InsertedEnd(lines, {2, 1}, ""), QPoint(2, 1));
    // A start past the line end counts from the line end.
    EXPECT_EQ(ZMST_TextEdit::InsertedEnd(lines, {40, 1}, "x"), QPoint(5, 1));
}

// Undo walks an editing session back state by state, with the caret and selection where each
// step found them, and redo walks it forward again.
TEST(StEditorTextBuffer, UndoAndRedoWalkTheStatesOfAnEditingSession)
{
    using Action = std::function<void(Editor&)>;
    const auto stay = [](Editor&) {};
    const auto at = [](QPoint p) { return [p](Editor& e) { e.At(p); }; };
    struct Step
    {
        Action place; // where the caret or selection goes before the edit
        Action edit;
        int records; // typed characters are undone one by one
    };
    const Step steps[] = {
        {stay, [](Editor& e) { e.Type("x"); }, 1},
        {stay, [](Editor& e) { e.Type(" := 1;"); }, 6},
        {stay, [](Editor& e) { e.Return(); }, 1},
        {stay, [](Editor& e) { e.Type("y"); }, 1},
        // Backspaces inside a line go back together; the one that joins two lines on its own.
        {stay, [](Editor& e) { e.Backspace(2); }, 2},
        {[](Editor& e) {
             e.Select({0, 1}, {1, 1});
         },
         [](Editor& e) { e.Paste("value"); }, 1},
        {[](Editor& e) {
             e.Select({0, 2}, {3, 2});
         },
         [](Editor& e) { e.Paste("if a then\n  b;\nend_if;"); }, 1},
        {at({0, 3}), [](Editor& e) { e.Return(); }, 1},
        {at({2, 4}),
         [](Editor& e) {
             e.overwrite = true;
             e.Type("z");
             e.overwrite = false;
         },
         1},
        {at({0, 4}), [](Editor& e) { e.Backspace(); }, 1},
    };
    Editor e({"program p", "", "end_program"});
    e.At({0, 1});
    QVector<Snapshot> before, after;
    for (const Step& step : steps) {
        step.place(e);
        before.append(Take(e));
        step.edit(e);
        after.append(Take(e));
    }
    ASSERT_EQ(e.lines.text,
              QStringList({"program p", "value := 1;", "if a then", "  z;", "end_if;_program"}));

    for (int i = int(std::size(steps)) - 1; i >= 0; --i) {
        SCOPED_TRACE("undo step " + std::to_string(i));
        for (int r = 0; r < steps[i].records; ++r)
            ASSERT_TRUE(e.Undo());
        ExpectState(e, before.at(i));
    }
    EXPECT_FALSE(e.Undo());
    EXPECT_EQ(e.lines.text, QStringList({"program p", "", "end_program"}));

    // A redo puts the caret back where the undo found it: where the next step had placed it.
    const int last = int(std::size(steps)) - 1;
    for (int i = 0; i <= last; ++i) {
        SCOPED_TRACE("redo step " + std::to_string(i));
        for (int r = 0; r < steps[i].records; ++r)
            ASSERT_TRUE(e.Redo());
        ExpectState(e, i < last ? before.at(i + 1) : after.at(i));
    }
    EXPECT_FALSE(e.history.CanRedo());
}

TEST(StEditorTextBuffer, BackspaceWidensAnEmptySelectionOverWhatItRemoves)
{
    struct Case
    {
        const char* name;
        QSet<int> hidden;
        QPoint caret;
        bool recorded;
        QPoint start;
        QPoint end;
    };
    const Case cases[] = {
        {"inside a line: the character before", {}, {2, 1}, true, {1, 1}, {2, 1}},
        {"at a line start: the line break before", {}, {0, 1}, true, {5, 0}, {0, 1}},
        {"at the text start: nothing", {}, {0, 0}, false, {0, 0}, {0, 0}},
        {"below a folded line: nothing", {2}, {0, 3}, false, {0, 3}, {0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ListLines lines({"alpha", "beta", "gamma", "delta"}, c.hidden);
        ZMST_Selection selection;
        selection.CollapseTo(c.caret);
        ZMST_EditHistory history;
        history.Record(selection, QStringLiteral("\n"), Qt::Key_Backspace, false, lines);
        EXPECT_EQ(history.CanUndo(), c.recorded);
        EXPECT_EQ(selection.start, c.start);
        EXPECT_EQ(selection.end, c.end);
    }
}

TEST(StEditorTextBuffer, RunsOfBackspacesUndoTogetherButNotWithTypingBetween)
{
    Editor e({"abcdef"});
    e.At({6, 0});
    e.Backspace(2);
    e.Type("X");
    e.Backspace(3);
    EXPECT_EQ(e.lines.text, QStringList({"ab"}));
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(e.lines.text, QStringList({"abcdX"}));
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(e.lines.text, QStringList({"abcd"}));
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(e.lines.text, QStringList({"abcdef"}));
    EXPECT_EQ(e.selection.caret, QPoint(6, 0));
    EXPECT_FALSE(e.history.CanUndo());
}

TEST(StEditorTextBuffer, ANewEditForgetsTheUndoneSteps)
{
    Editor e({"ab"});
    e.At({2, 0});
    e.Type("cd");
    ASSERT_TRUE(e.Undo());
    EXPECT_TRUE(e.history.CanRedo());
    e.Type("Z");
    EXPECT_FALSE(e.history.CanRedo());
    EXPECT_FALSE(e.Redo());
    EXPECT_EQ(e.lines.text, QStringList({"abcZ"}));
    ASSERT_TRUE(e.Undo());
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(e.lines.text, QStringList({"ab"}));
}

TEST(StEditorTextBuffer, ARefusedReplayIsDroppedAndFeedsNoRedo)
{
    Editor e({"abc"});
    e.Select({0, 0}, {2, 0});
    e.Paste("X");
    const QStringList edited = e.lines.text;
    e.refuseReplays = true;
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(e.lines.text, edited);
    EXPECT_FALSE(e.history.CanUndo());
    EXPECT_FALSE(e.history.CanRedo());
    // The caret and selection still go back to where the edit found them.
    EXPECT_EQ(e.selection.start, QPoint(0, 0));
    EXPECT_EQ(e.selection.end, QPoint(2, 0));
    EXPECT_FALSE(e.selection.followsCaret);
}

// Lines the owner puts in or takes out beside the history: the steps below and above them stay
// undoable where they were typed; a step typed on a line taken out goes, with every older one.
TEST(StEditorTextBuffer, LinesChangedBesideTheHistoryKeepTheStepsThatStillFit)
{
    struct Case
    {
        const char* name;
        int first;
        int removed;
        int inserted;
        QStringList undone; // the text once every step left is undone
        int steps;          // the steps left
    };
    const Case cases[] = {
        {"a line put in above both", 0, 0, 1, {"new", "a", "b", "c", "d"}, 2},
        {"a line put in between", 2, 0, 1, {"a", "b", "new", "c", "d"}, 2},
        {"a line taken out between", 2, 1, 0, {"a", "b", "d"}, 2},
        {"the newest step's line taken out", 3, 1, 0, {"a", "b1", "c"}, 0},
        {"the older step's line taken out", 1, 1, 0, {"a", "c", "d"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e({"a", "b", "c", "d"});
        e.At({1, 1});
        e.Type("1");
        e.At({1, 3});
        e.Type("2");
        for (int i = 0; i < c.removed; ++i)
            e.lines.text.removeAt(c.first);
        for (int i = 0; i < c.inserted; ++i)
            e.lines.text.insert(c.first, QStringLiteral("new"));
        e.history.MoveLines(c.first, c.removed, c.inserted);
        int steps = 0;
        while (e.Undo())
            ++steps;
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(e.lines.text, c.undone);
    }
}

// A line the owner puts in right after a step's range: a step of whole lines stays undoable above
// it (the owner's declaration put in after the one the panel took over), while a step that ends
// inside a line, a line break typed there, would take the new line with it and goes.
TEST(StEditorTextBuffer, ALinePutInRightAfterAStepOfWholeLinesKeepsTheStep)
{
    struct Case
    {
        const char* name;
        QPoint at;
        QString pasted;
        int putIn;          // where the owner's line goes: where the step's range ends
        QStringList undone; // the text once every step left is undone
        int steps;
    };
    const Case cases[] = {
        {"a pasted line", {0, 1}, QStringLiteral("x\n"), 2, {"a", "new", "b"}, 1},
        {"a line break at a line's end", {1, 0}, QStringLiteral("\n"), 1, {"a", "new", "", "b"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e({"a", "b"});
        e.At(c.at);
        e.Paste(c.pasted);
        e.lines.text.insert(c.putIn, QStringLiteral("new"));
        e.history.MoveLines(c.putIn, 0, 1);
        int steps = 0;
        while (e.Undo())
            ++steps;
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(e.lines.text, c.undone);
    }
}
