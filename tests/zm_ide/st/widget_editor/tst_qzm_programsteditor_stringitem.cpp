// The text model's lazy parsing across lines, the declared function names, the pixel and
// character conversions, and the folding sections built from the parsed text.

#include "qzm_programsteditor_test_support.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_sections.h"

#include <QtTest>

using zmst_test::DumpLine;
using zmst_test::Load;

namespace {

// Loads short ST texts into ZMST_DisplayStrings and checks the token kinds, line states, pixel
// positions and folding sections that come out of them. Load() fills and parses a text; the
// sections are then built from the parsed lines, so that order must be kept. No widget takes part:
// the text models, the sections and the attributes get this null editor. The attributes last for
// one test, while the declared function names sit in a global list behind a mutex and have to be
// cleared separately.
IZMSTProgramEditor* const kNoEditor = nullptr;

QList<int> VisibleLines(ZMST_Sections& sections)
{
    QList<int> lines;
    for (int i = 0; i < sections.GetIndexesCount(); ++i)
        lines << sections.GetIndex(i);
    return lines;
}

// "first-last" of every section below the root, parents before their children.
QStringList Tree(ZMST_Section* section)
{
    QStringList out;
    for (ZMST_Section* child : section->m_Children) {
        out << QString("%1-%2").arg(child->m_nFirstLine).arg(child->m_nLastLine);
        // Every level adds two spaces to what came back from below, so a section two levels under
        // a top one reads "    2-3".
        for (const QString& inner : Tree(child))
            out << "  " + inner;
    }
    return out;
}

} // namespace

class TestProgramSTEditorStringItem : public QObject
{
    Q_OBJECT

    ZMST_SyntaxAttributes* m_pAttributes = nullptr;

    void Sections(ZMST_DisplayStrings& strings, ZMST_Sections& sections, const QStringList& lines)
    {
        Load(strings, lines, *m_pAttributes);
        sections.UpdateSections(&strings, m_pAttributes);
    }

private slots:
    void init() { m_pAttributes = new ZMST_SyntaxAttributes(kNoEditor); }
    void cleanup()
    {
        delete m_pAttributes;
        std::lock_guard<std::mutex> guard(ZMST_FunctionNamesLock());
        g_FunctionNames.clear();
    }

    // Opening and closing a block comment re-parses the following lines until the states at
    // a line boundary agree again.
    void commentStateCarriesAcrossEdits()
    {
        ZMST_DisplayStrings strings(kNoEditor);
        Load(strings, {"x := 1;", "(* a", "b", "", "c *) y", "z"}, *m_pAttributes);
        // In these dumps 11 is the kind of comment text, 1 that of a plain word and 13 that of the
        // blank closing the line.
        QCOMPARE(DumpLine(strings, 2), (QStringList{"b:11", " :13"}));
        QCOMPARE(DumpLine(strings, 4).first(), QString("c:11"));
        QCOMPARE(DumpLine(strings, 5).first(), QString("z:1"));
        strings.SetString(1, "a");
        strings.UpdateStrings(nullptr, &editorst::Parameters::instance().getFont(), m_pAttributes,
                              false);
        QCOMPARE(DumpLine(strings, 2), (QStringList{"b:1", " :13"}));
        QCOMPARE(DumpLine(strings, 4).first(), QString("c:1"));
        QCOMPARE(strings.GetUpdateFlags(), static_cast<unsigned short>(0));
        strings.SetString(2, "(* b");
        strings.UpdateStrings(nullptr, &editorst::Parameters::instance().getFont(), m_pAttributes,
                              false);
        QCOMPARE(DumpLine(strings, 4).first(), QString("c:11"));
        QCOMPARE(DumpLine(strings, 5).first(), QString("z:1"));
    }

    void wordsAfterEndProgramStayCommentsWhenReparsed()
    {
        ZMST_DisplayStrings strings(kNoEditor);
        Load(strings, {"PROGRAM p", "END_PROGRAM", "x := 1;", "y"}, *m_pAttributes);
        QCOMPARE(DumpLine(strings, 2).first(), QString("x:11"));
        QCOMPARE(DumpLine(strings, 3).first(), QString("y:11"));
        // Only the last line changes, so its kind depends on the state taken over from the line
        // before; from a fresh start it would be a plain word.
        strings.SetString(3, "z");
        strings.UpdateStrings(nullptr, &editorst::Parameters::instance().getFont(), m_pAttributes,
                              false);
        QCOMPARE(DumpLine(strings, 3).first(), QString("z:11"));
    }

    void lineEditsKeepStatesAndTheReparseList()
    {
        ZMST_DisplayStrings strings(kNoEditor);
        Load(strings, {"a", "b"}, *m_pAttributes);
        // An index from 0 up to the line count is accepted, and the count itself appends; -1 and 5
        // are refused with three lines present.
        QVERIFY(strings.InsertString(2, "c", false));
        QCOMPARE(strings.GetStringState(2), 0);
        QVERIFY(!strings.InsertString(-1, "x", false));
        QVERIFY(!strings.InsertString(5, "x", false));
        QCOMPARE(strings.GetStringsCount(), 3);
        // The flags are cleared first, so that one found below could come only from SetString().
        // Giving a line the text it already has raises none and queues no parsing.
        strings.SetUpdateFlags(0);
        strings.SetString(0, "a");
        QCOMPARE(strings.GetStringState(0), 0);
        QVERIFY(strings.NeedReparseList().isEmpty());
        QCOMPARE(strings.GetUpdateFlags(), static_cast<unsigned short>(0));
        QVERIFY(strings.InsertString(1, "new", true));
        QCOMPARE(strings.GetStringState(1), 1);
        QVERIFY(strings.IsStringReadOnly(1));
        QVERIFY(!strings.RemoveStringAt(7));

        ZMST_DisplayStrings list(kNoEditor);
        // nrmAppend adds at the end, nrmUnique only if the number is not there yet: the second 5
        // is skipped and 7 is added.
        list.AddToNeedReparseList(5, nrmAppend);
        list.AddToNeedReparseList(2, nrmAppend);
        list.AddToNeedReparseList(5, nrmUnique);
        list.AddToNeedReparseList(7, nrmUnique);
        QCOMPARE(list.NeedReparseList(), (QList<int>{5, 2, 7}));
        ZMST_DisplayStrings ordered(kNoEditor);
        // nrmOrdered keeps the list ascending and does not drop repeats, so 3 appears twice.
        ordered.AddToNeedReparseList(3, nrmOrdered);
        ordered.AddToNeedReparseList(8, nrmOrdered);
        ordered.AddToNeedReparseList(3, nrmOrdered);
        ordered.AddToNeedReparseList(1, nrmOrdered);
        QCOMPARE(ordered.NeedReparseList(), (QList<int>{1, 3, 3, 8}));
        QVERIFY(!ordered.Parse(nullptr, nullptr, true, m_pAttributes, false));
        QCOMPARE(ordered.GetMaxLineLength(), 0);
    }

    void pixelsAndCharacterPositions()
    {
        ZMST_DisplayStrings strings(kNoEditor);
        Load(strings, {"ab"}, *m_pAttributes);
        ZMST_Parser* parser = strings.GetParser(0);
        const int a = parser->LineMetrics().At(0).width;
        const int b = parser->LineMetrics().At(1).width;
        const int blank = parser->LineMetrics().At(2).width;
        QVERIFY(a > 1);
        QCOMPARE(strings.PixelsToCharPosition(0, -5), 0);
        // A point inside a character goes to the gap it is close to: near the left edge of a to 0,
        // near its right edge to 1. Points outside the line go to its ends.
        QCOMPARE(strings.PixelsToCharPosition(0, a / 4), 0);
        QCOMPARE(strings.PixelsToCharPosition(0, a - 1), 1);
        QCOMPARE(strings.PixelsToCharPosition(0, 1000), 2);
        // Position 10 lies past the two characters. With true it is held at the text's end, a + b;
        // with false the closing blank counts too, but just once.
        QCOMPARE(strings.CharPositionToPixels(0, 10, true), a + b);
        QCOMPARE(strings.CharPositionToPixels(0, 10, false), a + b + blank);
        QCOMPARE(strings.CharPositionToPixels(0, 1, true), a);
        QCOMPARE(strings.CharPositionToPixels(9, 1, true), 0);
        QCOMPARE(strings.GetCharSize(0, 1).width, b);
        QCOMPARE(strings.GetCharSize(0, 3).width, 0);
        QCOMPARE(strings.GetMaxLineLength(), a + b + blank);
    }

    // A control character loaded or pasted into a line (a lone carriage return) keeps its own
    // place: the characters after it are measured, drawn and clicked where they stand.
    void aControlCharacterKeepsTheColumnsAfterIt()
    {
        ZMST_DisplayStrings strings(kNoEditor);
        Load(strings, {QStringLiteral("ab\rcd"), QStringLiteral("abcd")}, *m_pAttributes);
        ZMST_Parser* odd = strings.GetParser(0);
        ZMST_Parser* plain = strings.GetParser(1);
        QCOMPARE(ZMST_DisplayStrings::GetLineCharsCount(odd), 6);
        const int cr = odd->LineMetrics().At(2).width;
        // Character 3 here and character 2 of the plain line are both the c, so the two positions
        // differ by the width of the carriage return alone.
        QCOMPARE(strings.CharPositionToPixels(0, 3, true),
                 strings.CharPositionToPixels(1, 2, true) + cr);
        QCOMPARE(strings.GetCharSize(0, 3).width, plain->LineMetrics().At(2).width);
        QCOMPARE(strings.PixelsToCharPosition(0, strings.CharPositionToPixels(0, 4, true) + 1), 4);
    }

    // Declared functions become function names in every editor of the process; names after
    // the last PROGRAM or END_PROGRAM keyword do not count.
    void declaredFunctionsAreFunctionNames()
    {
        ZMST_DisplayStrings strings(kNoEditor);
        Load(strings,
             {"FUNCTION MyFunc : INT", "END_FUNCTION", "PROGRAM p", "x := myfunc(1);",
              "END_PROGRAM"},
             *m_pAttributes);
        {
            // One thread must not lock a std::mutex twice, so the guard ends with this block,
            // before the calls below that look names up. The name is stored in small letters and
            // found in any case.
            std::lock_guard<std::mutex> guard(ZMST_FunctionNamesLock());
            QCOMPARE(g_FunctionNames, (QList<QString>{"myfunc"}));
        }
        QCOMPARE(DumpLine(strings, 3).at(5), QString("myfunc:38"));
        ZMST_SyntaxAttributes other(kNoEditor);
        QString word = "MYFUNC";
        ZMST_Token kind = token_text;
        QVERIFY(other.GetFunctionNameToken(word, kind));
        QCOMPARE(int(kind), 38);
        ZMST_DisplayStrings late(kNoEditor);
        Load(late, {"PROGRAM p", "END_PROGRAM", "FUNCTION late"}, *m_pAttributes);
        // Declared last, this guard is destroyed first, so the mutex is free again before
        // cleanup() locks it. The empty list shows that myfunc from the earlier text is gone too.
        std::lock_guard<std::mutex> guard(ZMST_FunctionNamesLock());
        QVERIFY(g_FunctionNames.isEmpty());
    }

    void sectionsPairKeywordsByGroup_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("tree");
        QTest::newRow("program with a var block") << QStringList{"PROGRAM p",
                                                                 "VAR",
                                                                 "x : INT;",
                                                                 "END_VAR",
                                                                 "IF x > 0 THEN x := 0; END_IF",
                                                                 "END_PROGRAM"}
                                                  << QStringList{"0-5", "  1-3"};
        QTest::newRow("two closings on one line")
            << QStringList{"WHILE a DO", "IF b THEN", "x := 1;", "END_IF; END_WHILE;"}
            << QStringList{"1-3"};
        QTest::newRow("crossing pairs")
            << QStringList{"x;", "IF a THEN", "WHILE b DO", "END_IF;", "END_WHILE;"}
            << QStringList{"2-4"};
        QTest::newRow("closing without opening")
            << QStringList{"END_IF;", "FOR i := 1 TO 2 DO", "x;", "END_FOR;"} << QStringList{"1-3"};
        QTest::newRow("keywords in comments and strings")
            << QStringList{"PROGRAM p", "(* IF *)", "// IF", "s := 'IF';", "END_PROGRAM"}
            << QStringList{"0-4"};
        QTest::newRow("nested groups")
            << QStringList{"FOR i := 1 TO 2 DO", "IF a THEN", "END_IF;", "END_FOR;"}
            << QStringList{"0-3", "  1-2"};
        QTest::newRow("one-line construct")
            << QStringList{"IF a THEN b; END_IF;", "WHILE c DO", "END_WHILE;"}
            << QStringList{"1-2"};
    }

    void sectionsPairKeywordsByGroup()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, tree);
        ZMST_DisplayStrings strings(kNoEditor);
        ZMST_Sections sections(kNoEditor);
        Sections(strings, sections, lines);
        QCOMPARE(Tree(sections.GetRootSection()), tree);
    }

    void collapsingHidesTheLinesOfASection()
    {
        ZMST_DisplayStrings strings(kNoEditor);
        ZMST_Sections sections(kNoEditor);
        Sections(strings, sections,
                 {"PROGRAM p", "VAR", "x : INT;", "END_VAR", "x := 1;", "END_PROGRAM", "// end"});
        QCOMPARE(VisibleLines(sections), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
        ZMST_Section* program = sections.GetFirstSection();
        ZMST_Section* var = program->GetFirstSection();
        // State 1 is the first line of an open section, 2 that of a collapsed one, 3 the last line
        // and 0 a line in between.
        QCOMPARE(sections.GetSectionState(&strings, 1), 1);
        QCOMPARE(sections.GetSectionState(&strings, 3), 3);
        QCOMPARE(sections.GetSectionState(&strings, 2), 0);
        // Collapsing leaves the first line visible and hides the rest, the closing line included.
        sections.Collapse(&strings, var, false);
        QCOMPARE(VisibleLines(sections), (QList<int>{0, 1, 4, 5, 6}));
        QCOMPARE(strings.GetVisibleIndex(2), -1);
        QCOMPARE(sections.GetSectionState(&strings, 1), 2);
        sections.Expand(&strings, var, false, false);
        sections.Collapse(&strings, program, false);
        QCOMPARE(VisibleLines(sections), (QList<int>{0, 6}));
        sections.Collapse(&strings, var, false);
        // The inner section sits in a collapsed one. The final true also opens the sections around
        // it, so all lines return.
        sections.Expand(&strings, var, false, true);
        QCOMPARE(VisibleLines(sections), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
        // Called on the root, this reaches the sections inside; the root itself stays open.
        sections.Collapse(&strings, sections.GetRootSection(), true);
        QCOMPARE(VisibleLines(sections), (QList<int>{0, 6}));
        QVERIFY(!sections.GetRootSection()->m_bCollapsed);
    }

    // Removing a keyword line dissolves its section and those inside it; the rest shift.
    void lineRemovalAndInsertionMoveSections()
    {
        ZMST_DisplayStrings strings(kNoEditor);
        ZMST_Sections sections(kNoEditor);
        Sections(
            strings, sections,
            {"PROGRAM p", "IF a THEN", "FOR i := 1 TO 2 DO", "END_FOR;", "END_IF;", "END_PROGRAM"});
        QCOMPARE(Tree(sections.GetRootSection()), (QStringList{"0-5", "  1-4", "    2-3"}));
        ZMST_Section* ifSection = strings.GetSection(4);
        strings.RemoveStringAt(4);
        sections.RemoveString(&strings, ifSection, 4);
        // The FOR section goes with the IF one although both its own lines remain; the program
        // ends one line earlier, at 5 - 1 = 4.
        QCOMPARE(Tree(sections.GetRootSection()), (QStringList{"0-4"}));
        QCOMPARE(sections.GetRootSection()->m_nLastLine, 4);

        Sections(strings, sections, {"x;", "IF a THEN", "y;", "END_IF;"});
        // An insertion at 1 is before the section and moves both ends, 1-3 to 2-4; one at 3 is
        // inside and moves only the last line.
        sections.InsertString(1);
        QCOMPARE(Tree(sections.GetRootSection()), (QStringList{"2-4"}));
        sections.InsertString(3);
        QCOMPARE(Tree(sections.GetRootSection()), (QStringList{"2-5"}));
    }

    // After a full recalculation in place, collapsed sections keep their state when their
    // lines did not move.
    void inPlaceRecalculationKeepsCollapsedSections()
    {
        ZMST_DisplayStrings strings(kNoEditor);
        ZMST_Sections sections(kNoEditor);
        const QStringList lines = {"PROGRAM p", "VAR", "x : INT;", "END_VAR", "END_PROGRAM"};
        Sections(strings, sections, lines);
        QList<ZMST_Section::ZMSectionCollapsed> saved;
        sections.GetFirstSection()->GetFirstSection()->m_bCollapsed = true;
        sections.GetSectionsCollapsedList(saved);
        ZMST_Sections fresh(kNoEditor);
        fresh.UpdateSections(&strings, m_pAttributes);
        fresh.UpdateCollapsed(saved);
        // Visible lines are worked out from the collapsed flags, so this comes after they are
        // restored: 1-3 folded leaves 0, 1 and 4.
        fresh.RecalcIndexes(&strings);
        QCOMPARE(VisibleLines(fresh), (QList<int>{0, 1, 4}));
    }

    void emptyTextHasOnlyTheRoot()
    {
        ZMST_DisplayStrings strings(kNoEditor);
        ZMST_Sections sections(kNoEditor);
        Sections(strings, sections, {});
        // The root ends at the line count minus one, so an empty text gives -1.
        QCOMPARE(sections.GetRootSection()->m_nLastLine, -1);
        QCOMPARE(sections.GetIndexesCount(), 0);
    }
};

QTEST_MAIN(TestProgramSTEditorStringItem)
#include "tst_qzm_programsteditor_stringitem.moc"
