// Find and replace over a plain list of lines: the search side of the ST editor, no widget.

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_search.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_selection.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_textbuffer.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>
#include <QVector>

#include <ostream>

// Drives find, replace and find-all over lines held in memory, some marked read-only or folded. A
// small harness joins the text, the selection and the search, and supplies the edit that a replace
// calls back into. Each find reads the selection to know where to go on and leaves the hit
// selected, so the order of calls within a test matters. Results are 0 or a count on success and a
// negative code otherwise, and the codes differ by direction and cause.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QPoint& p, std::ostream* os)
{
    *os << "(" << p.x() << ", " << p.y() << ")";
}
// Googletest finds a PrintTo through the namespace of its argument, hence the Qt namespace macros
// around it. Without it a failed comparison would not show the string as readable text. Being
// inline, it must keep the same body wherever else it is defined in one program.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Lines in a list with read-only and folded ones; unfolding a line shows it and is logged.
class ListText : public ZMST_EditableLines, public ZMST_SearchScope
{
public:
    explicit ListText(QStringList lines) : text(std::move(lines)) {}

    int LineCount() const override { return text.size(); }
    QString Line(int line) const override
    {
        return line >= 0 && line < text.size() ? text.at(line) : QString();
    }
    // Folds are not looked at here: the target is the next text line, or -1 outside the text,
    // whatever clamp says.
    int VisibleLineFrom(int line, int delta, bool /*clamp*/) const override
    {
        const int target = line + delta;
        return target >= 0 && target < text.size() ? target : -1;
    }
    void SetLine(int line, const QString& value) override { text[line] = value; }
    void InsertLine(int index, int /*editedLine*/) override { text.insert(index, QString()); }
    void RemoveLine(int index) override { text.removeAt(index); }

    bool IsReadOnly(int line) const override { return readOnly.contains(line); }
    bool IsFolded(int line) const override { return folded.contains(line); }
    // The log keeps order and repeats, so a test can tell that a line was opened once and that no
    // other was opened.
    void Unfold(int line) override
    {
        folded.remove(line);
        unfolded.append(line);
    }

    QStringList text;
    QSet<int> readOnly;
    QSet<int> folded;
    QVector<int> unfolded;
};

// The control's find path without its widget; an edit refuses to touch a read-only line.
struct Finder
{
    explicit Finder(QStringList lines) : text(std::move(lines)) {}

    // The returned function works on this Finder's own text and selection through the captured
    // pointer, so it must not outlive the Finder. It answers false before changing anything if one
    // line from the selection's start to its end is read-only.
    ZMST_Search::Edit Edit()
    {
        return [this](const QString& edit) {
            for (int line = selection.start.y(); line <= selection.end.y(); ++line)
                if (text.IsReadOnly(line))
                    return false;
            const QPoint p =
                ZMST_TextEdit::Replace(text, selection.start, selection.end, edit, false);
            // Replace returns the point where the caret belongs after the edit. The selection
            // still has the bounds of the text just replaced, so it is collapsed there too;
            // otherwise the next find would start from stale points.
            selection.MoveCaret(p, text);
            selection.CollapseTo(p);
            return true;
        };
    }
    int Replace(const QString& what, const QString& with, unsigned short flags, bool all,
                bool findNext = true)
    {
        return search.Replace(what, with, flags, all, false, findNext, Edit());
    }
    QString Selected() const { return ZMST_TextEdit::SelectedText(text, selection); }

    ListText text;
    ZMST_Selection selection;
    // Built from the two members above, so it has to stay declared after them: members are
    // initialised in the order of declaration.
    ZMST_Search search{selection, text, text};
};

} // namespace

TEST(StEditorSearch, EachFindGoesOnBehindTheLastHitAndWrapsAfterAMiss)
{
    struct Case
    {
        const char* name;
        unsigned short flags;
        QPoint caret;
        // Start columns and lines of the hits in order, then the miss, then the first hit again.
        QVector<QPoint> hits;
        int miss;
    };
    const Case cases[] = {
        {"forward from the caret", 0, {1, 0}, {{4, 0}, {0, 1}, {6, 1}}, -5},
        {"backward from the caret", sfBackward, {5, 1}, {{0, 1}, {4, 0}, {0, 0}}, -6},
        {"backward from the line end", sfBackward, {8, 1}, {{6, 1}, {0, 1}, {4, 0}, {0, 0}}, -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Finder f({"ab_.ab", "ab_.x ab"});
        f.selection.CollapseTo(c.caret);
        for (const QPoint& hit : c.hits) {
            ASSERT_EQ(f.search.Find("AB", c.flags, true), 0);
            EXPECT_TRUE(f.search.IsActive());
            EXPECT_EQ(f.selection.start, hit);
            // The hit is two columns wide, "AB" matching "ab" in any case. The caret goes to its
            // end in both directions, so a backward find has to continue from the start of the
            // hit, not from the caret.
            EXPECT_EQ(f.selection.end, hit + QPoint(2, 0));
            EXPECT_EQ(f.selection.caret, f.selection.end);
        }
        EXPECT_EQ(f.search.Find("AB", c.flags, true), c.miss);
        const QPoint wrapped = (c.flags & sfBackward) ? QPoint(6, 1) : QPoint(0, 0);
        ASSERT_EQ(f.search.Find("AB", c.flags, true), 0);
        EXPECT_EQ(f.selection.start, wrapped);
    }
}

TEST(StEditorSearch, FlagsAndLineMarksDecideWhatIsAHit)
{
    struct Case
    {
        const char* name;
        QString what;
        unsigned short flags;
        bool allowReadOnly;
        QPoint hit; // (-1, -1): no hit
    };
    // Line 0 read-only, line 2 folded away.
    const QStringList lines{"x := ab;", "Abc := abc;", "ab := 1;", "ab2 := ab;"};
    const Case cases[] = {
        {"any case, read-only lines passed over", "AB", 0, false, {0, 1}},
        {"read-only lines allowed", "AB", 0, true, {5, 0}},
        {"match case", "ab", sfMatchCase, false, {7, 1}},
        {"whole words only", "ab", sfWholeWord, false, {7, 3}},
        {"whole word and case", "Abc", sfWholeWord | sfMatchCase, false, {0, 1}},
        {"into folded lines", "ab :=", sfInCollapsed, false, {0, 2}},
        {"no hit", "zz", 0, true, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Finder f(lines);
        f.text.readOnly = {0};
        f.text.folded = {2};
        const int result = f.search.Find(c.what, c.flags, c.allowReadOnly);
        if (c.hit.x() < 0) {
            EXPECT_EQ(result, -5);
            continue;
        }
        ASSERT_EQ(result, 0);
        EXPECT_EQ(f.selection.start, c.hit);
        EXPECT_EQ(f.Selected().compare(c.what, Qt::CaseInsensitive), 0);
        // Only a hit in the folded line may open it; a fold that was merely passed over stays
        // closed.
        EXPECT_EQ(f.text.unfolded, c.hit.y() == 2 ? QVector<int>{2} : QVector<int>{});
    }
}

// Ё and ё are word characters, as they are letters of the names the compiler reads: a whole
// word stands free of them.
TEST(StEditorSearch, AWholeWordStandsFreeOfYo)
{
    // The letter stands at columns 4, 9 and 14. At 4 and 14 a ё comes right before it, so only 9
    // is a whole word and the second find misses.
    Finder f({QString::fromUtf8("Объём := м + ём;")});
    ASSERT_EQ(f.search.Find(QString::fromUtf8("м"), sfWholeWord, true), 0);
    EXPECT_EQ(f.selection.start, QPoint(9, 0));
    EXPECT_EQ(f.search.Find(QString::fromUtf8("м"), sfWholeWord, true), -5);
}

TEST(StEditorSearch, AFindInTheSelectionStaysInsideAndGivesTheSelectionBack)
{
    Finder f({"ab ab", "ab ab", "ab"});
    f.selection.Set({3, 0}, {2, 1}, {2, 1});
    ASSERT_EQ(f.search.Find("ab", sfInSelection, true), 0);
    EXPECT_EQ(f.selection.start, QPoint(3, 0));
    ASSERT_EQ(f.search.Find("ab", sfInSelection, true), 0);
    EXPECT_EQ(f.selection.start, QPoint(0, 1));
    // The end of the range has a code of its own, -4, and ends the search, which is when the first
    // selection and its caret come back.
    EXPECT_EQ(f.search.Find("ab", sfInSelection, true), -4);
    EXPECT_FALSE(f.search.IsActive());
    EXPECT_EQ(f.selection.start, QPoint(3, 0));
    EXPECT_EQ(f.selection.end, QPoint(2, 1));
    EXPECT_EQ(f.selection.caret, QPoint(2, 1));

    f.selection.CollapseTo({0, 0});
    // An empty selection gives -2 and an empty search text -1.
    EXPECT_EQ(f.search.Find("zz", sfInSelection, true), -2);
    EXPECT_EQ(f.search.Find("", 0, true), -1);
}

TEST(StEditorSearch, ReplaceAllNeverSearchesAReplacementAgainAndLeavesTheCaret)
{
    struct Case
    {
        const char* name;
        unsigned short flags;
        QSet<int> readOnly;
        QStringList after;
        int count;
    };
    const Case cases[] = {
        {"forward", 0, {}, {"aa aa", "x aaaa", "aa"}, 5},
        {"backward", sfBackward, {}, {"aa aa", "x aaaa", "aa"}, 5},
        {"from the start", sfFromStart, {}, {"aa aa", "x aaaa", "aa"}, 5},
        {"a read-only line keeps its hits", 0, {1}, {"aa aa", "x aa", "aa"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Finder f({"a a", "x aa", "a"});
        f.text.readOnly = c.readOnly;
        f.selection.CollapseTo({1, 1});
        EXPECT_EQ(f.Replace("a", "aa", c.flags, true), c.count);
        EXPECT_EQ(f.text.text, c.after);
        EXPECT_EQ(f.selection.caret, QPoint(1, 1));
        EXPECT_TRUE(f.selection.IsEmpty());
        EXPECT_FALSE(f.search.IsActive());
    }
}

TEST(StEditorSearch, ReplaceTakesTheShownHitThenFindsTheNext)
{
    Finder f({"one two one", "one"});
    // Nothing shown yet: the first replace only finds.
    EXPECT_EQ(f.Replace("one", "1", 0, false), 0);
    EXPECT_EQ(f.text.text, (QStringList{"one two one", "one"}));
    EXPECT_EQ(f.selection.start, QPoint(0, 0));
    // The shown hit shrinks from three characters to one, which moves the second "one" from column
    // 8 to column 6.
    EXPECT_EQ(f.Replace("one", "1", 0, false), 0);
    EXPECT_EQ(f.text.text, (QStringList{"1 two one", "one"}));
    EXPECT_EQ(f.selection.start, QPoint(6, 0));
    // Without findNext the replace shows nothing more.
    EXPECT_EQ(f.Replace("one", "1", 0, false, false), -1);
    EXPECT_EQ(f.text.text, (QStringList{"1 two 1", "one"}));
    // The caret was left behind the last replacement, so this find goes on to the next line.
    EXPECT_EQ(f.search.Find("one", 0, true), 0);
    EXPECT_EQ(f.selection.start, QPoint(0, 1));
}

TEST(StEditorSearch, FindAllTellsEveryHitLineAndKeepsTheCaret)
{
    Finder f({"ab", "x", "ab ab", "ab"});
    f.text.readOnly = {3};
    f.selection.CollapseTo({1, 1});
    QVector<int> lines;
    EXPECT_EQ(f.search.FindAll("ab", 0, false, [&lines](int line) { lines.append(line); }), 3);
    EXPECT_EQ(lines, (QVector<int>{0, 2, 2}));
    EXPECT_EQ(f.selection.caret, QPoint(1, 1));
    lines.clear();
    // No hits gives the negative code of the direction, not 0, so a caller must not use the result
    // as a count unchecked.
    EXPECT_EQ(f.search.FindAll("zz", sfBackward, false, [&lines](int line) { lines.append(line); }),
              -6);
    EXPECT_TRUE(lines.isEmpty());
}
