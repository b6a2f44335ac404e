// The line tokeniser, the word classification and the line parser's token operations.

#include "qzm_programsteditor_test_support.h"

#include <QtTest>

using zmst_test::Dump;

// Feeds single lines of ST text to ZMST_Parser and compares the resulting tokens, dumped as
// "text:kind" strings, with written-out lists. Later tests work on a parsed line: joining tokens,
// splitting a copy at a selection, measuring characters and looking up neighbouring words. Two
// things pass from one line to the next: the kind that Parse returns, which is the next line's
// start, and the end-of-program flag held by the caller. The tests of ZMST_SyntaxAttributes
// classify words and read styles, which come from the shared editorst::Parameters instance, so
// that instance is dropped after each test.
class TestProgramSTEditorAttributes : public QObject
{
    Q_OBJECT

private:
    // Parses one line with attributes that live only for this call. What must outlast it stays
    // with the caller: the tokens in parser and the flag in eop. start is the kind the line begins
    // in, for example 1 for plain text or 11 inside an open block comment.
    ZMST_Token Parse(ZMST_Parser& parser, QString line, int start, bool& eop)
    {
        // The cast chooses the constructor that takes an editor. The class can also be built from
        // a pointer to other attributes, as stylesComeFromTheCurrentSchema does, so a bare nullptr
        // would not say which is meant.
        ZMST_SyntaxAttributes attributes(static_cast<IZMSTProgramEditor*>(nullptr));
        return parser.Parse(nullptr, &editorst::Parameters::instance().getFont(), line, 0,
                            static_cast<ZMST_Token>(start), &attributes, eop, false);
    }

private slots:
    // Qt Test runs this after every test function and every data row, so a schema or colour set in
    // one test does not reach the next.
    void cleanup() { editorst::Parameters::releaseInstance(); }

    // In these rows 1 is plain text, 13 a blank, 10 a line comment, 11 an open block comment and
    // 12 its closing mark. The end column is the kind Parse returns, not that of the last token:
    // "x:=1;" ends in ";" of kind 21 and a blank, yet gives 1.
    void tokeniserGivesEachLineItsTokens_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("start");
        QTest::addColumn<QStringList>("tokens");
        QTest::addColumn<int>("end");
        // The values must be streamed in the order of the addColumn calls above, since Qt Test
        // matches them to columns by position and type.
        auto row = [](const char* name, const QString& line, int start, const QStringList& tokens,
                      int end) { QTest::newRow(name) << line << start << tokens << end; };
        row("empty line", "", 1, {" :13"}, 1);
        // Dump puts a colon between text and kind, so "::20" is the text ":" with kind 20. The
        // tokeniser leaves ":=" as two tokens; GroupWordTokens joins them later.
        row("assignment", "x:=1;", 1, {"x:1", "::20", "=:26", "1:4", ";:21", " :13"}, 1);
        row("if", "IF a THEN", 1, {"IF:70", " :13", "a:1", " :13", "THEN:39", " :13"}, 1);
        row("section keyword and type, any case", "var_input x : INT;", 1,
            {"var_input:61", " :13", "x:1", " :13", "::20", " :13", "INT:43", ";:21", " :13"}, 1);
        row("keyword touching a word character", "VAR_INPUTS", 1, {"VAR_INPUTS:1", " :13"}, 1);
        row("type inside a word", "xINT Int2", 1, {"xINT:1", " :13", "Int2:1", " :13"}, 1);
        row("hex literal", "16#FF", 1, {"16#FF:6", " :13"}, 1);
        // A literal loses its number kind when a word character follows directly. "16#FG" gives
        // "16#F" as text instead of kind 6, then "G" as a word of its own; the binary and
        // separator rows follow the same rule.
        row("hex literal touching a letter", "16#FG", 1, {"16#F:1", "G:1", " :13"}, 1);
        row("binary literal touching a digit", "2#1012", 1, {"2#101:1", "2:1", " :13"}, 1);
        row("octal literal", "8#17", 1, {"8#17:7", " :13"}, 1);
        row("separator in a literal", "16#FF_FF", 1, {"16#FF:1", "_FF:1", " :13"}, 1);
        row("point after a letter", "a.5", 1, {"a:1", ".:18", "5:4", " :13"}, 1);
        row("point starting a line", ".5", 1, {".5:5", " :13"}, 1);
        row("real with exponent", "1.5E-3", 1, {"1.5E-3:5", " :13"}, 1);
        row("exponent needs a point", "1E5", 1, {"1:1", "E5:1", " :13"}, 1);
        // The first point goes to the number before it and the second starts a new one, so "1..2"
        // reads as two reals, "1." and ".2", and not as a range.
        row("two points", "1..2", 1, {"1.:5", ".2:5", " :13"}, 1);
        row("closed string", "s := 'abc';", 1,
            {"s:1", " :13", "::20", "=:26", " :13", "'abc':2", ";:21", " :13"}, 1);
        row("open string", "s := 'abc", 1,
            {"s:1", " :13", "::20", "=:26", " :13", "'abc:1", " :13"}, 1);
        row("quotes do not escape", "'it''s'", 1, {"'it':2", "'s':2", " :13"}, 1);
        row("block comment opens", "(* a", 1, {"(*:11", " :11", "a:11", " :13"}, 11);
        row("block comment closes", "b *) c", 11, {"b:11", " :11", "*):12", " :13", "c:1", " :13"},
            1);
        // A comment that closes at the end of the line returns 12, not 1; in the row above, text
        // after the close brings the result back to 1.
        row("block comment ends the line", "(* a *)", 1,
            {"(*:11", " :11", "a:11", " :11", "*):12", " :13"}, 12);
        row("empty block comment", "(**)", 1, {"(*:11", "*):12", " :13"}, 12);
        // The star of the opener cannot serve as the star of a closer too, so the comment stays
        // open and the next line would start in kind 11.
        row("no close inside the opener", "(*)", 1, {"(*:11", "):11", " :13"}, 11);
        // The "(*" behind "//" is only comment text: the line returns 10, not 11, so no block
        // comment is carried on.
        row("line comment", "a // b (* c", 1,
            {"a:1", " :13", "//:10", " :10", "b:10", " :10", "(*:10", " :10", "c:10", " :13"}, 10);
        row("line comment marker inside a block comment", "(* // *)", 1,
            {"(*:11", " :11", "//:11", " :11", "*):12", " :13"}, 12);
        row("space and tab inside a comment", "(* \tx", 1,
            {"(*:11", " :11", "\t:11", "x:11", " :13"}, 11);
        // Lines normally get a closing blank token of kind 13. Here the tab itself takes that
        // place and no further blank is added.
        row("a tab ends the line", "a\t", 1, {"a:1", "\t:13"}, 1);
        row("a carriage return is a blank of its own", "ab\rcd", 1,
            {"ab:1", "\r:13", "cd:1", " :13"}, 1);
        row("a control character ends the line", "a\x01", 1, {"a:1", "\x01:13"}, 1);
        // A change of alphabet or a digit cuts a name into several tokens, but the pieces stay
        // text: the "1" here has kind 1, not the number kind 4.
        row("cyrillic and digits split", QString::fromUtf8("Переменная1"), 1,
            {QString::fromUtf8("Переменная:1"), "1:1", " :13"}, 1);
        row("latin and cyrillic split", QString::fromUtf8("abcЖ"), 1,
            {"abc:1", QString::fromUtf8("Ж:1"), " :13"}, 1);
        // Ё and ё are letters of a name as the compiler reads it: a digit or a keyword behind
        // them is part of the name, not a number or a keyword of its own.
        row("digit behind yo", QString::fromUtf8("Моё1 Ё2"), 1,
            {QString::fromUtf8("Моё:1"), "1:1", " :13", QString::fromUtf8("Ё:1"), "2:1", " :13"},
            1);
        row("keyword behind yo", QString::fromUtf8("ёIF"), 1,
            {QString::fromUtf8("ё:1"), "IF:1", " :13"}, 1);
        row("booleans", "TRUE false", 1, {"TRUE:8", " :13", "false:8", " :13"}, 1);
        row("closing keywords in any case", "End_If END_WHILE", 1,
            {"End_If:71", " :13", "END_WHILE:79", " :13"}, 1);
        row("function names in any case", "COS(Sqrt) cosine", 1,
            {"COS:38", "(:14", "Sqrt:38", "):15", " :13", "cosine:1", " :13"}, 1);
        // The word behind END_PROGRAM gets the comment kind 11 although no comment was opened, and
        // the line still returns 1. The end of the program is thus told by eop, not by the
        // returned kind.
        row("end of program", "END_PROGRAM x", 1, {"END_PROGRAM:51", " :13", "x:11", " :13"}, 1);
    }

    void tokeniserGivesEachLineItsTokens()
    {
        QFETCH(QString, line);
        QFETCH(int, start);
        QFETCH(QStringList, tokens);
        QFETCH(int, end);
        ZMST_Parser parser(4);
        bool eop = false;
        const ZMST_Token result = Parse(parser, line, start, eop);
        QCOMPARE(Dump(parser), tokens);
        QCOMPARE(int(result), end);
    }

    // After END_PROGRAM only free-standing words are comments; a word touching a word
    // character stays text.
    void wordsAfterTheEndOfProgramAreComments()
    {
        ZMST_Parser parser(4);
        // One flag serves all three calls: the first sets it and the others receive it, each with
        // start 1. A fresh flag per call would make "y:=1" ordinary code again.
        bool eop = false;
        Parse(parser, "END_PROGRAM", 1, eop);
        QVERIFY(eop);
        Parse(parser, "y:=1", 1, eop);
        // ":=:1" is a single text token ":=", unlike the separate ":" and "=" that the same
        // characters give before the end of the program.
        QCOMPARE(Dump(parser), (QStringList{"y:11", ":=:1", "1:11", " :13"}));
        Parse(parser, "(* c", 1, eop);
        // The blank behind "(*" keeps kind 13 here, while inside a real block comment it would be
        // 11.
        QCOMPARE(Dump(parser), (QStringList{"(*:11", " :13", "c:11", " :13"}));
    }

    // Every character of a long line is measured, so that its last column lies at the line's
    // full width.
    void aLongWordIsMeasuredToItsLastCharacter()
    {
        ZMST_Parser parser(4);
        bool eop = false;
        Parse(parser, QString(1500, QLatin1Char('a')), 1, eop);
        QCOMPARE(parser.GetWordToken(0)->text.size(), 1500);
        QCOMPARE(parser.GetWordToken(0)->metrics.Count(), 1500);
        // 1500 letters and the closing blank make 1501 measured characters.
        QCOMPARE(parser.LineMetrics().Count(), 1501);
        // The width depends on the font in use, so it is read from the first letter; all the
        // letters are the same, so a column's position is a plain multiple of it.
        const int width = parser.LineMetrics().At(0).width;
        QVERIFY(width > 0);
        QCOMPARE(ZMST_DisplayStrings::CharPositionToPixels(&parser, 1500, false), 1500 * width);
        // One pixel past the left edge of column 1400 must still map to 1400. An index beyond the
        // measured characters, as 5000 below, gives a width of 0.
        QCOMPARE(ZMST_DisplayStrings::PixelsToCharPosition(&parser, 1400 * width + 1), 1400);
        QCOMPARE(parser.GetLineLengthInPixels(),
                 1500 * width + parser.LineMetrics().At(1500).width);
        QCOMPARE(parser.LineMetrics().At(5000).width, 0);
    }

    // The reserved words come from the compiler's keyword table; this is the list the editor
    // colours, so a change there shows here.
    void reservedWordsAreTheLanguageKeywords()
    {
        ZMST_SyntaxAttributes attributes(static_cast<IZMSTProgramEditor*>(nullptr));
        const QStringList plain = {"and",  "break", "constant", "continue", "do",    "downto",
                                   "else", "elsif", "exit",     "goto",     "mod",   "not",
                                   "of",   "or",    "result",   "rol",      "ror",   "shl",
                                   "shr",  "then",  "tick",     "to",       "until", "xor"};
        for (QString word : plain) {
            ZMST_Token kind = token_text;
            // The flag has to start false for each word: once it is true, GetReservedWordToken
            // accepts whatever word it is given, as the end of this test shows.
            bool eop = false;
            QVERIFY2(attributes.GetReservedWordToken(word, kind, eop), qPrintable(word));
            QCOMPARE(int(kind), 39);
        }
        const QList<QPair<QString, int>> own = {{"true", 8},          {"false", 8},
                                                {"program", 50},      {"function", 52},
                                                {"end_function", 53}, {"function_block", 54},
                                                {"for", 72},          {"end_function_block", 55},
                                                {"case", 74},         {"end_case", 75},
                                                {"repeat", 76},       {"end_repeat", 77},
                                                {"while", 78},        {"if", 70},
                                                {"end_for", 73}};
        for (auto entry : own) {
            ZMST_Token kind = token_text;
            bool eop = false;
            QVERIFY(attributes.GetReservedWordToken(entry.first, kind, eop));
            QCOMPARE(int(kind), entry.second);
            QVERIFY(!eop);
        }
        // These words are not reserved for this lookup, though the tokeniser rows above give INT
        // the kind 43 and var_input the kind 61.
        for (QString word : {QString("var"), QString("int"), QString("array"), QString("x")}) {
            ZMST_Token kind = token_text;
            bool eop = false;
            QVERIFY2(!attributes.GetReservedWordToken(word, kind, eop), qPrintable(word));
        }
        QString end = "End_Program";
        ZMST_Token kind = token_text;
        bool eop = false;
        QVERIFY(attributes.GetReservedWordToken(end, kind, eop));
        QCOMPARE(int(kind), 51);
        QVERIFY(eop);
        // The flag left true by End_Program turns an ordinary word into a comment of kind 11, and
        // the call returns true for it.
        QString next = "anything";
        QVERIFY(attributes.GetReservedWordToken(next, kind, eop));
        QCOMPARE(int(kind), 11);
    }

    // Flags of 0 join everything that can be joined, and the other values hold joins back: 16
    // keeps operators apart, 8 blanks, and 7 the parts of a comment. A joined token takes a kind
    // of its own, so ":" (20) and "=" (26) become ":=" (29).
    void groupingJoinsOperatorsBlanksAndComments_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("tokens");
        QTest::newRow(":=") << "a:=b" << 0 << QStringList{"a:1", ":=:29", "b:1", " :13"};
        QTest::newRow("<>") << "a<>b" << 0 << QStringList{"a:1", "<>:30", "b:1", " :13"};
        QTest::newRow("<=") << "a<=b" << 0 << QStringList{"a:1", "<=:32", "b:1", " :13"};
        QTest::newRow(">=") << "a>=b" << 0 << QStringList{"a:1", ">=:31", "b:1", " :13"};
        QTest::newRow("operators kept apart")
            << "a<=b" << 16 << QStringList{"a:1", "<:27", "=:26", "b:1", " :13"};
        QTest::newRow("blanks joined")
            << "a   b" << 0 << QStringList{"a:1", "   :13", "b:1", " :13"};
        QTest::newRow("blanks kept apart")
            << "a  b" << 8 << QStringList{"a:1", " :13", " :13", "b:1", " :13"};
        // The blanks inside the comment go into the joined token, which takes the closing kind 12;
        // the blank after it remains separate.
        QTest::newRow("comment joined")
            << "(* a *) x" << 0 << QStringList{"(* a *):12", " :13", "x:1", " :13"};
        QTest::newRow("comment kept for navigation")
            << "(* a *)" << 7 << QStringList{"(*:11", " :11", "a:11", " :11", "*):12", " :13"};
    }

    void groupingJoinsOperatorsBlanksAndComments()
    {
        QFETCH(QString, line);
        QFETCH(int, flags);
        QFETCH(QStringList, tokens);
        ZMST_Parser parser(4);
        bool eop = false;
        Parse(parser, line, 1, eop);
        // Grouping changes the parser's own token list, so it has to follow Parse.
        parser.GroupWordTokens(static_cast<unsigned short>(flags));
        QCOMPARE(Dump(parser), tokens);
    }

    // The painting splits a copy at the selection; the model's parser keeps its tokens.
    void splittingMarksTheSelectedPartOfACopy()
    {
        ZMST_Parser parser(4);
        bool eop = false;
        Parse(parser, "abcdefghij", 1, eop);
        ZMST_Parser copy(&parser);
        // The selection runs from column 3 up to but not including 7: "defg", four characters,
        // which is why the middle token keeps four measures.
        copy.SplitWordTokens(0, 3, 7);
        QCOMPARE(Dump(copy), (QStringList{"abc:1", "defg:1", "hij:1", " :13"}));
        QVERIFY(!(copy.GetWordToken(0)->attributes & ZMST_TOKEN_ATTR_SELECTED));
        QVERIFY(copy.GetWordToken(1)->attributes & ZMST_TOKEN_ATTR_SELECTED);
        QVERIFY(!(copy.GetWordToken(2)->attributes & ZMST_TOKEN_ATTR_SELECTED));
        QCOMPARE(copy.GetWordToken(1)->metrics.Count(), 4);
        QCOMPARE(Dump(parser), (QStringList{"abcdefghij:1", " :13"}));
        ZMST_WordToken* first = copy.GetWordToken(0);
        // An empty range and one that covers all of "abc" leave nothing to cut, so both calls
        // return false.
        QVERIFY(!copy.TrySplitWordTokens(first, 0, 0));
        QVERIFY(!copy.TrySplitWordTokens(first, 0, 3));
    }

    void tokenQueriesAtTheEdges()
    {
        ZMST_Parser parser(4);
        // Before any Parse there are no tokens. Kind queries then answer 1, plain text, while
        // GetWordToken gives null, which callers must check.
        QCOMPARE(int(parser.GetToken(-1)), 1);
        QCOMPARE(int(parser.FirstToken()), 1);
        QVERIFY(!parser.GetWordToken(0));
        bool eop = false;
        Parse(parser, "", 1, eop);
        QCOMPARE(int(parser.LastToken()), 1); // one token only
        Parse(parser, "x; // c", 1, eop);
        QCOMPARE(int(parser.GetToken(parser.GetTokensCount())), 1);
        // The closing blank of kind 13 is passed over, so the answer is the 10 of "c". The search
        // without comments goes back further, past "//", to ";".
        QCOMPARE(int(parser.LastToken()), 10);
        QCOMPARE(parser.GetLastWordNoSpace()->text, QString("c"));
        QCOMPARE(parser.GetLastWordNoSpaceNoComment()->text, QString(";"));
        // A token that is not in the line, here a copy moved to start 99 when the line has seven
        // characters, has no next word and yields null.
        ZMST_WordToken gone = *parser.GetWordToken(0);
        gone.start = 99;
        QVERIFY(!parser.GetNextWordNoSpace(&gone));
        QCOMPARE(parser.GetNextWordNoSpace(parser.GetWordToken(0))->text, QString(";"));
        QVERIFY(!parser.GetPrevWordNoSpace(parser.GetWordToken(0)));
    }

    // Every named kind has a style item in the parameters; the unused kinds have no name.
    void tokenNamesCoverTheUsedKinds()
    {
        // Adding or removing a named kind changes this count, and a kind taken into use must also
        // leave the list of unnamed ones below.
        QCOMPARE(int(ZMST_Token_Name.size()), 68);
        for (int unused : {3, 9, 33, 34, 35, 36, 37, 56, 57, 58, 59, 69, 80, 254})
            QVERIFY2(!ZMST_Token_Name.count(unused), qPrintable(QString::number(unused)));
        QCOMPARE(ZMST_Token_Name.at(8), std::string("token_binary_value"));
        QCOMPARE(ZMST_Token_Name.at(21), std::string("token_semicolumn"));
        const editorst::Parameters& parameters = editorst::Parameters::instance();
        for (const auto& entry : ZMST_Token_Name)
            parameters.get<bool>(entry.second, "font:underline");
        QCOMPARE(g_BuildinFunctionNames.size(), 27);
        QVERIFY(g_BuildinFunctionNames.contains("zmsetreglreal"));
    }

    void stylesComeFromTheCurrentSchema()
    {
        // The schema is applied before the attributes are built. A parameter changed afterwards,
        // as the binary colour is below, is followed by UpdateColorSchema before the style is
        // read.
        zmst_test::ApplySchema("White");
        ZMST_SyntaxAttributes attributes(static_cast<IZMSTProgramEditor*>(nullptr));
        const ZMSTTokenStyle* function = attributes.GetTokenStyle(token_function_name);
        QCOMPARE(function->foreground, QColor("#0000FF"));
        QVERIFY(function->italic);
        QCOMPARE(attributes.GetTokenStyle(token_text_string)->foreground, QColor("#800000"));
        QVERIFY(attributes.GetTokenStyle(token_text_string)->italic);
        // Kind 9 has no name and so no item in the parameters, but a style still comes back for
        // it: black on transparent.
        QCOMPARE(attributes.GetTokenStyle(ZMST_Token(9))->foreground, QColor(Qt::black));
        QCOMPARE(attributes.GetTokenStyle(ZMST_Token(9))->background, QColor(Qt::transparent));
        // TRUE and FALSE share the style of the 2# literals.
        editorst::Parameters::instance().set<QColor>("token_binary_value", "foreground:color",
                                                     QColor("#123456"));
        attributes.UpdateColorSchema();
        QCOMPARE(attributes.GetTokenForegroundColor(token_binary_value), QColor("#123456"));
        ZMSTTokenStyle style = *attributes.GetTokenStyle(token_text);
        // SetTokenStyle reports whether the style differs from the one held. Flipping the
        // underline, rather than setting it, ensures a difference whatever the schema gave.
        QVERIFY(!attributes.SetTokenStyle(token_text, style));
        style.underline = !style.underline;
        QVERIFY(attributes.SetTokenStyle(token_text, style));
        // The copy must carry the underline just changed, not the value from the schema.
        ZMST_SyntaxAttributes copy(&attributes);
        QVERIFY(copy.GetTokenStyle(token_text)->underline == style.underline);
    }
};

// Supplies main with the application object that fonts need. The moc output is included below
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestProgramSTEditorAttributes)
#include "tst_qzm_programsteditor_attributes.moc"
