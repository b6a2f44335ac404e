// The ST editor's edit flow over a plain list of lines, no widget: editing sessions and their undo
// and redo against one plain string with the same edits applied, the read-only guard on the way,
// and what the flow asks of the control around the text.

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_editing.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>
#include <QVector>

#include <ostream>
#include <string>
#include <vector>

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

// Lines whose read-only marks move with them, as the control's text model keeps them, and a
// host that logs what the flow asks of it.
class Text : public ZMST_EditableLines, public ZMST_ReadOnlyLines, public ZMST_EditHost
{
public:
    explicit Text(QStringList initial, const QSet<int>& readOnly = {}) : lines(std::move(initial))
    {
        for (int i = 0; i < lines.size(); ++i)
            marks.append(readOnly.contains(i));
    }

    int LineCount() const override { return lines.size(); }
    QString Line(int line) const override
    {
        return line >= 0 && line < lines.size() ? lines.at(line) : QString();
    }
    int VisibleLineFrom(int line, int delta, bool clamp) const override
    {
        int v = line + delta;
        if (clamp) {
            if (lines.isEmpty())
                return -1;
            v = qBound(0, v, int(lines.size()) - 1);
        }
        return v >= 0 && v < lines.size() ? v : -1;
    }
    void SetLine(int line, const QString& text) override { lines[line] = text; }
    void InsertLine(int index, int /*editedLine*/) override
    {
        lines.insert(index, QString());
        marks.insert(index, false);
    }
    void RemoveLine(int index) override
    {
        lines.removeAt(index);
        marks.removeAt(index);
    }
    bool IsReadOnly(int line) const override
    {
        return line >= 0 && line < marks.size() && marks.at(line);
    }

    bool OpenFirstLine() override
    {
        if (!lines.isEmpty())
            return true;
        if (!loaded)
            return false;
        lines.append(QString());
        marks.append(false);
        log << "first line";
        return true;
    }
    bool MakeWayForEdit(QPoint caret, int /*kind*/) override
    {
        if (unfolds > 0) {
            --unfolds;
            log << "unfold";
            return true;
        }
        log << QStringLiteral("way %1,%2").arg(caret.x()).arg(caret.y());
        return false;
    }
    void BeginChange() override { log << "begin"; }
    void EndEdit() override { log << "edit"; }
    void EndReplay() override
    {
        log << "replay";
        overwriteInReplay = flow && flow->IsOverwrite();
    }
    void MarkReadOnly(int line) override { marks[line] = true; }

    QStringList lines;
    QVector<bool> marks;
    bool loaded = true;
    int unfolds = 0;
    const ZMST_Editing* flow = nullptr;
    bool overwriteInReplay = false;
    QStringList log;
};

struct Session
{
    explicit Session(const QStringList& lines, const QSet<int>& readOnly = {})
        : text(lines, readOnly)
    {
        text.flow = &editing;
    }

    bool Type(const QString& typed)
    {
        bool all = true;
        for (QChar c : typed)
            all = editing.Edit(QString(c) + QLatin1Char('\n'), c.unicode(), false, false) && all;
        return all;
    }
    bool Return() { return editing.Edit(QStringLiteral("\n\n"), Qt::Key_Return, false, false); }
    bool Backspace() { return editing.Edit(QStringLiteral("\n"), Qt::Key_Backspace, false, false); }
    bool Paste(const QString& pasted)
    {
        return editing.Edit(pasted + QLatin1Char('\n'), 0, false, false);
    }
    void At(QPoint p)
    {
        selection.CollapseTo(p);
        selection.followsCaret = true;
    }

    Text text;
    ZMST_Selection selection;
    ZMST_Editing editing{selection, text, text, text};
};

// The same edits on one plain string, the caret and the selection as offsets into it, and undo
// and redo as whole states: every key is a step, except that Backspaces inside a line that
// follow one another are taken back as one. A redo returns to the state the undo left.
struct Plain
{
    struct State
    {
        QString text;
        int caret;
        int start;
        int end;
        bool backspaceRun; // the step is a run of Backspaces inside lines
    };

    explicit Plain(QString initial) : text(std::move(initial)) {}

    State Now(bool backspaceRun) const { return {text, caret, start, end, backspaceRun}; }
    void Restore(const State& s)
    {
        text = s.text;
        caret = s.caret;
        start = s.start;
        end = s.end;
    }
    void Record(bool backspaceRun)
    {
        if (!backspaceRun || undo.empty() || !undo.back().backspaceRun)
            undo.push_back(Now(backspaceRun));
        redo.clear();
    }
    void Put(const QString& s)
    {
        int to = end;
        if (overwrite) {
            int lineEnd = text.indexOf(QLatin1Char('\n'), start);
            if (lineEnd < 0)
                lineEnd = text.size();
            if (start != end || start + s.size() > lineEnd)
                ADD_FAILURE() << "the plain text knows overwrite only inside a line";
            to = start + s.size();
        }
        Record(false);
        text.replace(start, to - start, s);
        caret = start = end = start + s.size();
    }
    // An empty selection is widened over what the key removes once the state before it is
    // recorded.
    void Backspace()
    {
        if (start != end) {
            Record(false);
        } else if (caret > 0) {
            Record(text.at(caret - 1) != QLatin1Char('\n'));
            start = caret - 1;
        } else {
            return;
        }
        Remove();
    }
    void Delete()
    {
        if (start != end) {
            Record(false);
        } else if (caret < text.size()) {
            Record(false);
            end = caret + 1;
        } else {
            return;
        }
        Remove();
    }
    void Remove()
    {
        text.remove(start, end - start);
        caret = end = start;
    }
    bool Step(std::vector<State>& from, std::vector<State>& to)
    {
        if (from.empty())
            return false;
        to.push_back(Now(from.back().backspaceRun));
        Restore(from.back());
        from.pop_back();
        return true;
    }
    bool Undo() { return Step(undo, redo); }
    bool Redo() { return Step(redo, undo); }

    QString text;
    int caret = 0;
    int start = 0;
    int end = 0;
    bool overwrite = false;
    std::vector<State> undo;
    std::vector<State> redo;
};

int Offset(const QStringList& lines, QPoint p)
{
    int offset = p.x();
    for (int line = 0; line < p.y(); ++line)
        offset += lines.at(line).size() + 1;
    return offset;
}

enum class Op
{
    Type,
    Return,
    Backspace,
    Delete,
    Paste,
    At,
    Select,
    Overwrite,
    Undo,
    Redo,
};

struct Step
{
    Op op;
    QString text;
    QPoint from;
    QPoint to;
    int times = 1;
};

Step Type(const char* text)
{
    return {Op::Type, QString::fromUtf8(text), {}, {}};
}
Step Paste(const char* text)
{
    return {Op::Paste, QString::fromUtf8(text), {}, {}};
}
Step Key(Op op, int times = 1)
{
    return {op, QString(), {}, {}, times};
}
Step At(int column, int line)
{
    return {Op::At, QString(), {column, line}, {}};
}
Step Select(QPoint from, QPoint to)
{
    return {Op::Select, QString(), from, to};
}
Step Overwrite(bool on)
{
    return {Op::Overwrite, QString(), {}, {}, on ? 1 : 0};
}

void Apply(const Step& step, Session& s, Plain& p)
{
    for (int i = 0; i < (step.op == Op::Overwrite ? 1 : step.times); ++i) {
        switch (step.op) {
        case Op::Type:
            for (QChar c : step.text) {
                s.Type(QString(c));
                p.Put(QString(c));
            }
            break;
        case Op::Return:
            s.Return();
            p.Put(QStringLiteral("\n"));
            break;
        case Op::Backspace:
            s.Backspace();
            p.Backspace();
            break;
        case Op::Delete:
            s.editing.Delete(Qt::Key_Delete);
            p.Delete();
            break;
        case Op::Paste:
            s.Paste(step.text);
            p.Put(step.text);
            break;
        case Op::At:
            s.At(step.from);
            p.caret = p.start = p.end = Offset(s.text.lines, step.from);
            break;
        case Op::Select:
            s.selection.Set(step.from, step.to, step.to);
            p.start = Offset(s.text.lines, step.from);
            p.caret = p.end = Offset(s.text.lines, step.to);
            break;
        case Op::Overwrite:
            s.editing.SetOverwrite(step.times != 0);
            p.overwrite = step.times != 0;
            break;
        case Op::Undo:
            EXPECT_EQ(s.editing.Undo(), p.Undo());
            break;
        case Op::Redo:
            EXPECT_EQ(s.editing.Redo(), p.Redo());
            break;
        }
    }
}

void ExpectSame(const Session& s, const Plain& p)
{
    EXPECT_EQ(s.text.lines.join(QLatin1Char('\n')), p.text);
    EXPECT_EQ(Offset(s.text.lines, s.selection.caret), p.caret);
    EXPECT_EQ(Offset(s.text.lines, s.selection.start), p.start);
    EXPECT_EQ(Offset(s.text.lines, s.selection.end), p.end);
    EXPECT_EQ(s.editing.CanUndo(), !p.undo.empty());
    EXPECT_EQ(s.editing.CanRedo(), !p.redo.empty());
}

struct Script
{
    const char* name;
    QStringList lines;
    std::vector<Step> steps;
};

// Plays a script on both, comparing after every step, then walks the history back to the
// start and forward to the end, comparing at every step of the way.
void Play(const Script& script)
{
    SCOPED_TRACE(script.name);
    Session s(script.lines);
    Plain p(script.lines.join(QLatin1Char('\n')));
    for (size_t i = 0; i < script.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        Apply(script.steps[i], s, p);
        ExpectSame(s, p);
        if (::testing::Test::HasFailure())
            return;
    }
    const QString last = p.text;
    s.editing.SetOverwrite(false);
    for (const bool undo : {true, false}) {
        for (int i = 0;; ++i) {
            SCOPED_TRACE((undo ? "walking back, step " : "walking forward, step ") +
                         std::to_string(i));
            const bool stepped = undo ? s.editing.Undo() : s.editing.Redo();
            ASSERT_EQ(stepped, undo ? p.Undo() : p.Redo());
            if (!stepped)
                break;
            ExpectSame(s, p);
            if (::testing::Test::HasFailure())
                return;
        }
        EXPECT_EQ(p.text, undo ? script.lines.join(QLatin1Char('\n')) : last);
    }
}

} // namespace

TEST(StEditorEditing, EditingSessionsUndoAndRedoLikeAPlainText)
{
    const Script scripts[] = {
        {"typing is undone key by key; a new edit forgets what was undone",
         {"x := 1;", "y"},
         {At(6, 0), Type("0"), Type(" + y"), Key(Op::Undo, 2), Key(Op::Redo), Type("z"),
          Key(Op::Redo), Key(Op::Return), Type("end;"), Key(Op::Undo, 3), At(0, 2), Type("q")}},
        {"Backspaces inside a line go back together, a joined line break on its own",
         {"alpha", "beta gamma"},
         {At(10, 1), Key(Op::Backspace, 3), Type("X"), Key(Op::Backspace, 2), At(4, 1),
          Key(Op::Backspace), At(0, 1), Key(Op::Backspace), Key(Op::Backspace, 2), Key(Op::Undo, 2),
          Key(Op::Redo), Key(Op::Backspace)}},
        {"Delete takes the character or the line break after the caret, or the selection",
         {"ab", "cd", "", "ef"},
         {At(1, 0), Key(Op::Delete), Key(Op::Delete), At(3, 0), Key(Op::Delete), At(2, 1),
          Key(Op::Delete, 3), Select({1, 0}, {2, 1}), Key(Op::Delete), Key(Op::Undo),
          Key(Op::Redo)}},
        {"pastes replace selections across lines",
         {"one", "two", "three"},
         {Select({1, 0}, {2, 2}), Paste("X\nY"), Key(Op::Undo), Key(Op::Redo), At(0, 1),
          Paste("p;\n"), Paste("if a then\n  b;\nend_if;"), Select({0, 0}, {1, 1}), Type("k")}},
        {"a selection typed over or removed is one step, never part of a run",
         {"let a := 1;"},
         {At(11, 0), Key(Op::Backspace), Select({4, 0}, {5, 0}), Type("b"), At(10, 0),
          Key(Op::Backspace), Select({0, 0}, {4, 0}), Key(Op::Backspace), At(4, 0),
          Key(Op::Backspace)}},
        {"overwrite replaces as many characters as are typed; undo writes them back",
         {"abcdef", "gh"},
         {Overwrite(true), At(1, 0), Type("XY"), Key(Op::Return), Overwrite(false), Type("z"),
          Key(Op::Undo, 2), Overwrite(true), Key(Op::Undo), Key(Op::Redo, 2), At(0, 1), Type("G")}},
        {"a Backspace at the very start changes nothing and keeps what was undone",
         {"ab", "c"},
         {At(2, 0), Type("x"), Key(Op::Undo), At(0, 0), Key(Op::Backspace), Key(Op::Redo), At(0, 0),
          Key(Op::Delete)}},
    };
    for (const Script& script : scripts)
        Play(script);
}

// What the plain text leaves out: a key typed in overwrite mode at a line's end pads the line
// with the blank it would have overwritten, and undo leaves the blank.
TEST(StEditorEditing, OverwriteAtALineEndPadsTheLineAndUndoKeepsThePadding)
{
    Session s({"abc"});
    s.editing.SetOverwrite(true);
    s.At({3, 0});
    ASSERT_TRUE(s.Type("Y"));
    EXPECT_EQ(s.text.lines, QStringList({"abcY "}));
    EXPECT_EQ(s.selection.caret, QPoint(4, 0));
    ASSERT_TRUE(s.Type("Z"));
    EXPECT_EQ(s.text.lines, QStringList({"abcYZ"}));
    ASSERT_TRUE(s.editing.Undo());
    ASSERT_TRUE(s.editing.Undo());
    EXPECT_EQ(s.text.lines, QStringList({"abc "}));
    EXPECT_EQ(s.selection.caret, QPoint(3, 0));
}

TEST(StEditorEditing, ReadOnlyLinesRefuseEditsButLinesOpenAndGoBesideThem)
{
    const QStringList program{"program p", "var_input a : INT;", "", "end_program"};
    const QSet<int> readOnly{0, 1, 3};

    // Inside a read-only line nothing goes in, and nothing is recorded or begun.
    Session inside(program, readOnly);
    inside.At({3, 1});
    EXPECT_FALSE(inside.Type("x"));
    EXPECT_FALSE(inside.Paste("y"));
    EXPECT_EQ(inside.text.lines, program);
    EXPECT_FALSE(inside.editing.CanUndo());
    EXPECT_TRUE(inside.text.log.isEmpty()) << inside.text.log.join(", ").toStdString();

    // At a bare caret beside the read-only lines: what each key leaves of the lines and their
    // marks, and that undo gives both back. A Backspace that would join a read-only line onto
    // code, or take a read-only line of blanks away, is refused: the code would take the mark
    // and undo could not split it off again; the blank line would go with its mark and come
    // back editable.
    enum class Press
    {
        Type,
        Paste,
        Return,
        Backspace
    };
    struct Case
    {
        const char* name;
        QStringList lines;
        QVector<bool> marks;
        QPoint caret;
        Press press;
        QStringList after; // empty: refused, nothing changes
        QVector<bool> marksAfter;
    };
    const QVector<bool> marks{true, true, false, true};
    const QStringList code{"program p", "", "x := 1;", "end_program"};
    const QVector<bool> codeMarks{true, false, false, true};
    const Case cases[] = {
        {"typed at the header's start", program, marks, {0, 0}, Press::Type, {}, {}},
        {"a paste at end_program's start", program, marks, {0, 3}, Press::Paste, {}, {}},
        {"Return at end_program's start",
         program,
         marks,
         {0, 3},
         Press::Return,
         {"program p", "var_input a : INT;", "", "", "end_program"},
         {true, true, false, false, true}},
        {"Return behind end_program, the last line",
         program,
         marks,
         {11, 3},
         Press::Return,
         {"program p", "var_input a : INT;", "", "end_program", ""},
         {true, true, false, true, false}},
        {"Backspace joining end_program onto code",
         code,
         codeMarks,
         {0, 3},
         Press::Backspace,
         {},
         {}},
        {"Backspace into a read-only line of blanks",
         {"program p", "   ", "x := 1;", "end_program"},
         {true, true, false, true},
         {0, 2},
         Press::Backspace,
         {},
         {}},
        // An editable line of blanks goes whole, and undo gives its blanks back.
        {"Backspace into a line of blanks under the header",
         {"program p", " \t  ", "x := 1;", "end_program"},
         {true, false, false, true},
         {0, 2},
         Press::Backspace,
         {"program p", "x := 1;", "end_program"},
         {true, false, true}},
        {"Backspace into a line of blanks under code",
         {"program p", "y := 2;", "    ", "x := 1;", "end_program"},
         {true, false, false, false, true},
         {0, 3},
         Press::Backspace,
         {"program p", "y := 2;", "x := 1;", "end_program"},
         {true, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(c.lines);
        s.text.marks = c.marks;
        s.At(c.caret);
        bool made = false;
        switch (c.press) {
        case Press::Type:
            made = s.Type("x");
            break;
        case Press::Paste:
            made = s.Paste("x := 2;");
            break;
        case Press::Return:
            made = s.Return();
            break;
        case Press::Backspace:
            made = s.Backspace();
            break;
        }
        EXPECT_EQ(made, !c.after.isEmpty());
        EXPECT_EQ(s.text.lines, c.after.isEmpty() ? c.lines : c.after);
        EXPECT_EQ(s.text.marks, c.after.isEmpty() ? c.marks : c.marksAfter);
        EXPECT_EQ(s.editing.CanUndo(), made);
        s.editing.Undo();
        EXPECT_EQ(s.text.lines, c.lines);
        EXPECT_EQ(s.text.marks, c.marks);
        if (made) {
            EXPECT_TRUE(s.editing.Redo());
            EXPECT_EQ(s.text.lines, c.after);
            EXPECT_EQ(s.text.marks, c.marksAfter);
            s.editing.Undo();
            EXPECT_EQ(s.text.lines, c.lines);
        }
    }

    // The owner's own edits pass (force); a replace needs the selection it replaces.
    Session owner(program, readOnly);
    owner.At({0, 1});
    EXPECT_TRUE(owner.editing.Edit(QStringLiteral("var_output q : BOOL;\n\n"), 0, true, false));
    EXPECT_EQ(owner.text.lines.at(1), QStringLiteral("var_output q : BOOL;"));
    EXPECT_EQ(owner.text.lines.at(2), QStringLiteral("var_input a : INT;"));
    owner.At({0, 3});
    EXPECT_FALSE(owner.editing.Edit(QStringLiteral("z\n"), 0, true, true));
    EXPECT_EQ(owner.text.lines.size(), 5);
}

// An undo is an edit like any other for the guard: a line that became read-only since (the
// owner marks the lines it writes) is not changed back, and the refused step is dropped.
TEST(StEditorEditing, AnUndoThatWouldChangeAReadOnlyLineIsDropped)
{
    Session s({"a", "b"});
    s.At({1, 1});
    ASSERT_TRUE(s.Type("c"));
    s.text.marks[1] = true;
    s.text.log.clear();
    EXPECT_TRUE(s.editing.Undo());
    EXPECT_EQ(s.text.lines, QStringList({"a", "bc"}));
    EXPECT_FALSE(s.editing.CanUndo());
    EXPECT_FALSE(s.editing.CanRedo());
    EXPECT_EQ(s.text.log, QStringList({"begin", "replay"}));
}

TEST(StEditorEditing, DeleteLeavesReadOnlyLinesAndTheTextEndAlone)
{
    struct Case
    {
        const char* name;
        QPoint from;
        QPoint to;
        QPoint endAfter; // the selection's end once the key is refused
    };
    const Case cases[] = {
        {"on a read-only line", {1, 1}, {1, 1}, {1, 1}},
        // The line break stays selected: the guard refuses the join only once it is selected.
        {"at the end of the line before a read-only one", {2, 0}, {2, 0}, {0, 1}},
        {"a selection of a read-only line only", {0, 1}, {2, 1}, {2, 1}},
        // Also what it holds of the editable lines stays.
        {"a selection that reaches a read-only line", {1, 0}, {1, 1}, {1, 1}},
        {"a selection across a read-only line", {1, 0}, {1, 2}, {1, 2}},
        {"at the end of the text", {2, 2}, {2, 2}, {2, 2}},
    };
    const QStringList lines{"ab", "cd", "ef"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(lines, {1});
        s.selection.Set(c.from, c.to, c.to);
        s.editing.Delete(Qt::Key_Delete);
        EXPECT_EQ(s.text.lines, lines);
        EXPECT_EQ(s.selection.end, c.endAfter);
        EXPECT_FALSE(s.editing.CanUndo());
        EXPECT_TRUE(s.text.log.isEmpty()) << s.text.log.join(", ").toStdString();
    }
}

// The host hears of each edit before it is made (and may unfold first, after which the edit is
// tried again), brackets it, and brackets a whole undo or redo step once, with overwrite off
// while the step replays.
TEST(StEditorEditing, TheHostMakesWayForEachEditAndBracketsEditsAndSteps)
{
    Session s({"abcdef"});
    s.At({6, 0});
    s.text.unfolds = 2;
    ASSERT_TRUE(s.Type("g"));
    EXPECT_EQ(s.text.log, QStringList({"unfold", "unfold", "way 6,0", "begin", "edit"}));
    EXPECT_EQ(s.text.lines, QStringList({"abcdefg"}));

    s.text.log.clear();
    ASSERT_TRUE(s.Backspace());
    ASSERT_TRUE(s.Backspace());
    ASSERT_TRUE(s.Backspace());
    s.editing.SetOverwrite(true);
    s.text.log.clear();
    ASSERT_TRUE(s.editing.Undo());
    EXPECT_EQ(s.text.log, QStringList({"begin", "way 4,0", "way 5,0", "way 6,0", "replay"}));
    EXPECT_EQ(s.text.lines, QStringList({"abcdefg"}));
    EXPECT_FALSE(s.text.overwriteInReplay);
    EXPECT_TRUE(s.editing.IsOverwrite());

    s.text.log.clear();
    ASSERT_TRUE(s.editing.Redo());
    EXPECT_EQ(s.text.log, QStringList({"begin", "way 6,0", "way 5,0", "way 4,0", "replay"}));
    EXPECT_EQ(s.text.lines, QStringList({"abcd"}));

    s.text.log.clear();
    EXPECT_FALSE(s.editing.Redo());
    EXPECT_TRUE(s.text.log.isEmpty());
}

TEST(StEditorEditing, TheFirstKeyOfAnEmptyTextOpensItsLineAndNoTextTakesNoKey)
{
    Session empty(QStringList{});
    ASSERT_TRUE(empty.Type("a"));
    EXPECT_EQ(empty.text.lines, QStringList({"a"}));
    EXPECT_EQ(empty.text.log, QStringList({"first line", "way 0,0", "begin", "edit"}));

    Session unloaded(QStringList{});
    unloaded.text.loaded = false;
    EXPECT_FALSE(unloaded.Type("a"));
    EXPECT_TRUE(unloaded.text.lines.isEmpty());
    EXPECT_FALSE(unloaded.editing.CanUndo());
    EXPECT_TRUE(unloaded.text.log.isEmpty());
}

namespace {

const QStringList kTyped{"Program P", "VAR_INPUT Level : INT; END_VAR", "x := 1;", "end_program"};
const QString kTaken = QStringLiteral("var_input Level:INT:=0; end_var");

// The owner's step of a takeover over kTyped, after the engineer typed "!" into line 2: the
// typed declaration out, the owner's read-only line in its place, marked 7.
void TakeOver(Session& s)
{
    s.At({7, 2});
    ASSERT_TRUE(s.Type("!"));
    s.editing.BeginOwnerStep(7);
    s.selection.Set({0, 1}, {0, 2}, {0, 1});
    ASSERT_TRUE(s.editing.EditOwnLines(QStringLiteral("\n"), false));
    s.At({0, 1});
    ASSERT_TRUE(s.editing.EditOwnLines(kTaken + QStringLiteral("\n\n"), true));
    s.text.marks[1] = true; // as the control marks the line it put in
    s.editing.EndStep();
}

} // namespace

// The owner's step of whole lines is undone and redone like a typed one, past the read-only
// guard: each replay tells its mark, and the lines come back read-only or editable as the step
// found and left them.
TEST(StEditorEditing, TheOwnersStepUndoesAndRedoesWithItsReadOnlyLines)
{
    Session s(kTyped, {0, 3});
    TakeOver(s);
    const QStringList taken{"Program P", kTaken, "x := 1;!", "end_program"};
    ASSERT_EQ(s.text.lines, taken);
    struct Step
    {
        bool undo;
        QStringList lines;
        QVector<bool> marks;
        int mark;
    };
    const Step steps[] = {
        {true,
         {"Program P", "VAR_INPUT Level : INT; END_VAR", "x := 1;!", "end_program"},
         {true, false, false, true},
         7},
        {true, kTyped, {true, false, false, true}, 0},
        {false,
         {"Program P", "VAR_INPUT Level : INT; END_VAR", "x := 1;!", "end_program"},
         {true, false, false, true},
         0},
        {false, taken, {true, true, false, true}, 7},
        {true,
         {"Program P", "VAR_INPUT Level : INT; END_VAR", "x := 1;!", "end_program"},
         {true, false, false, true},
         7},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.lines.join(" | ").toStdString());
        ASSERT_TRUE(step.undo ? s.editing.Undo() : s.editing.Redo());
        EXPECT_EQ(s.text.lines, step.lines);
        EXPECT_EQ(s.text.marks, step.marks);
        EXPECT_EQ(s.editing.ReplayedMark(), step.mark);
    }
}

// An owner's line change that reaches into the lines its step put in leaves that step no text
// to replay on: it goes, and the engineer's older steps stay undoable around the lines it
// changed, as around any change of the owner's.
TEST(StEditorEditing, AnOwnersStepThatCannotBeReplayedLeavesTheOlderStepsUndoable)
{
    struct Case
    {
        const char* name;
        int first;
        int removed;
        QStringList replacement; // the owner's lines in place of the removed
        QStringList undone;
    };
    const Case cases[] = {
        {"its line rewritten",
         1,
         1,
         {"var_input Level:INT:=5; end_var"},
         {"Program P", "var_input Level:INT:=5; end_var", "x := 1;", "end_program"}},
        {"its line taken out", 1, 1, {}, {"Program P", "x := 1;", "end_program"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(kTyped, {0, 3});
        TakeOver(s);
        s.selection.Set({0, c.first}, {0, c.first + c.removed}, {0, c.first});
        const QString text = c.replacement.isEmpty()
                                 ? QStringLiteral("\n")
                                 : c.replacement.join('\n') + QStringLiteral("\n\n");
        ASSERT_TRUE(s.editing.EditLines(text, c.first, c.removed, int(c.replacement.size())));
        ASSERT_TRUE(s.editing.Undo());
        EXPECT_EQ(s.text.lines, c.undone);
        EXPECT_EQ(s.editing.ReplayedMark(), 0);
        EXPECT_FALSE(s.editing.CanUndo());
    }
}
