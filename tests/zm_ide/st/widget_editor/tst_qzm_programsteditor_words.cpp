// Words of a parsed text: the jumps of Ctrl+Left and Ctrl+Right over folded lines, the word a
// double click selects and the word under the caret; a text model, no widget.

#include "qzm_programsteditor_test_support.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_selection.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_words.h"

#include <QSet>
#include <QtTest>

namespace {

// The model's lines, the hidden ones folded away.
class ModelLayout : public ZMST_LineLayout
{
public:
    // Keeps a reference to the strings, so they must outlive the layout. The hidden set holds line
    // numbers of the text, counted from 0, not rows on screen.
    ModelLayout(ZMST_DisplayStrings& strings, QSet<int> hidden)
        : m_Strings(strings), m_Hidden(std::move(hidden))
    {
    }

    int LineCount() const override { return m_Strings.GetStringsCount(); }
    QString Line(int line) const override { return m_Strings.GetString(line); }
    int VisibleLineFrom(int line, int delta, bool clamp) const override
    {
        QVector<int> shown;
        for (int i = 0; i < LineCount(); ++i)
            if (!m_Hidden.contains(i))
                shown.append(i);
        // indexOf gives -1 for a line that is not shown, so from there a delta of 1 lands on the
        // first shown line.
        int row = shown.indexOf(line) + delta;
        if (clamp)
            row = qBound(0, row, shown.size() - 1);
        // Without clamp, a step past either end answers -1; with clamp it has already been held at
        // the first or last shown line.
        return row >= 0 && row < shown.size() ? shown.at(row) : -1;
    }

private:
    ZMST_DisplayStrings& m_Strings;
    QSet<int> m_Hidden;
};

const QStringList kLines{"x", "alpha beta  gamma", "   delta"};
IZMSTProgramEditor* const kNoEditor = nullptr;

} // namespace

// Positions are QPoints with the column as x and the line as y, both from 0.
class TestProgramSTEditorWords : public QObject
{
    Q_OBJECT

    ZMST_SyntaxAttributes* m_pAttributes = nullptr;
    ZMST_DisplayStrings* m_pStrings = nullptr;

private slots:
    // QtTest calls this before each test function and each data row, so no case sees a model
    // another one has used.
    void init()
    {
        m_pAttributes = new ZMST_SyntaxAttributes(kNoEditor);
        m_pStrings = new ZMST_DisplayStrings(kNoEditor);
        zmst_test::Load(*m_pStrings, kLines, *m_pAttributes);
    }
    void cleanup()
    {
        // The strings go first, so they never outlive the attributes they were loaded with.
        delete m_pStrings;
        delete m_pAttributes;
    }

    void jumpsGoToWordStartsForwardAndWordEndsBack_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::addColumn<bool>("folded");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("inside a word to the next") << true << false << QPoint(1, 1) << QPoint(6, 1);
        QTest::newRow("over two blanks") << true << false << QPoint(6, 1) << QPoint(12, 1);
        QTest::newRow("last word to the next line")
            << true << false << QPoint(12, 1) << QPoint(3, 2);
        QTest::newRow("line end to the next line") << true << false << QPoint(1, 0) << QPoint(0, 1);
        QTest::newRow("over a folded line") << true << true << QPoint(1, 0) << QPoint(3, 2);
        QTest::newRow("the last line's end stays") << true << false << QPoint(8, 2) << QPoint(8, 2);
        // Going back from 17 passes gamma and both blanks and stops at the end of beta, column 10.
        QTest::newRow("line end to the last word's end")
            << false << false << QPoint(17, 1) << QPoint(10, 1);
        QTest::newRow("behind a word to the one before")
            << false << false << QPoint(10, 1) << QPoint(5, 1);
        QTest::newRow("first word to the line above")
            << false << false << QPoint(5, 1) << QPoint(1, 0);
        QTest::newRow("back over a folded line") << false << true << QPoint(4, 2) << QPoint(1, 0);
    }
    void jumpsGoToWordStartsForwardAndWordEndsBack()
    {
        QFETCH(bool, forward);
        QFETCH(bool, folded);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        const ModelLayout layout(*m_pStrings, folded ? QSet<int>{1} : QSet<int>{});
        QCOMPARE(forward ? ZMST_Words::Next(m_pStrings, layout, from)
                         : ZMST_Words::Previous(m_pStrings, layout, from),
                 to);
    }

    // Ctrl+Left through code without blanks walks back one token a press, from the start of a
    // token to the start of the one before it, and never stays where it was.
    void backJumpsWalkOverTouchingTokensOneByOne()
    {
        ZMST_DisplayStrings strings(kNoEditor);
        zmst_test::Load(strings, {"x", "a:=b+c;", "y := ab+cd;"}, *m_pAttributes);
        const ModelLayout layout(strings, {});
        const QList<QPoint> steps{{7, 1}, {6, 1}, {5, 1}, {4, 1}, {3, 1}, {1, 1}, {1, 0}};
        // Each expected position is the start of the next jump, so seven positions check six
        // jumps.
        for (int i = 1; i < steps.size(); ++i)
            QCOMPARE(ZMST_Words::Previous(&strings, layout, steps.at(i - 1)), steps.at(i));
        // Inside a word whose neighbour before it touches it: past that neighbour.
        QCOMPARE(ZMST_Words::Previous(&strings, layout, {9, 2}), QPoint(7, 2));
        // Where a blank separates the tokens, the jump stops at the end of the one before: past ab
        // to 4, behind :=, not to 5.
        QCOMPARE(ZMST_Words::Previous(&strings, layout, {7, 2}), QPoint(4, 2));
        QCOMPARE(ZMST_Words::Previous(&strings, layout, {4, 2}), QPoint(1, 2));
    }

    void aDoubleClickSelectsTheWordOrTheBlanks_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("selects");
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("end");
        // The caret has its own column because it is not always at the selection's end: blanks
        // after a word leave it at their start, the indent at its end.
        QTest::addColumn<QPoint>("caret");
        QTest::newRow("in a word")
            << QPoint(2, 1) << true << QPoint(0, 1) << QPoint(5, 1) << QPoint(5, 1);
        QTest::newRow("in blanks")
            << QPoint(11, 1) << true << QPoint(10, 1) << QPoint(12, 1) << QPoint(10, 1);
        // Column 10 is both the end of beta and the start of the blanks; the word wins.
        QTest::newRow("at the blanks' start, the word before")
            << QPoint(10, 1) << true << QPoint(6, 1) << QPoint(10, 1) << QPoint(10, 1);
        QTest::newRow("in the indent")
            << QPoint(1, 2) << true << QPoint(0, 2) << QPoint(3, 2) << QPoint(3, 2);
        QTest::newRow("at the line end")
            << QPoint(17, 1) << false << QPoint() << QPoint() << QPoint();
    }
    void aDoubleClickSelectsTheWordOrTheBlanks()
    {
        QFETCH(QPoint, at);
        QFETCH(bool, selects);
        QFETCH(QPoint, start);
        QFETCH(QPoint, end);
        QFETCH(QPoint, caret);
        QPoint from, to, placed;
        // When nothing is selected the three points are not compared, so the empty ones in that
        // row only fill the columns.
        QCOMPARE(ZMST_Words::Around(m_pStrings, at, from, to, placed), selects);
        if (!selects)
            return;
        QCOMPARE(from, start);
        QCOMPARE(to, end);
        QCOMPARE(placed, caret);
    }

    void theWordUnderTheCaret()
    {
        // Column 7 is inside beta, and the whole word is returned, not the part from the caret on.
        QCOMPARE(ZMST_Words::Under(m_pStrings, {7, 1}), QStringLiteral("beta"));
        // Ungrouped, each blank is a token of its own.
        QCOMPARE(ZMST_Words::Under(m_pStrings, {10, 1}), QStringLiteral(" "));
        // The line end and a line past the text both give an empty word.
        QCOMPARE(ZMST_Words::Under(m_pStrings, {17, 1}), QString());
        QCOMPARE(ZMST_Words::Under(m_pStrings, {0, 7}), QString());
        const ModelLayout layout(*m_pStrings, {});
        // A line outside the text stays where it is.
        QCOMPARE(ZMST_Words::Next(m_pStrings, layout, {0, 7}), QPoint(0, 7));
    }
};

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(TestProgramSTEditorWords)
#include "tst_qzm_programsteditor_words.moc"
