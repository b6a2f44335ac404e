// The ST compile step without its window: the source as the compiler gets it, the stored text
// rules, the error file, and real runs of the program's own qzmstcmp, of a compiler that hangs
// (killed at the time-out) and of one that crashes (no result taken).

#include "zm_ide/editors/program_st/zm_program_st_compile.h"

#include "tests/zm_file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdio>

using namespace zm_st_compile;

namespace {

// Exercises the ST compile step from the editor's text to the stored result, without a window. The
// table-driven tests feed text to the helper functions. The others pass a CompileRequest to
// Compile and read the CompileResult, with either the real qzmstcmp or a shell script written
// under its name. Temporary folders are made anew in each test, so what a run leaves behind can be
// checked by listing them. In a result, finished says that the compiler ran to its end and left
// its log; when it is false, message tells what went wrong.
const char kGoodProgram[] = "Program P\nvar_input a:INT:=0; end_var\nvar_output b:INT:=0; end_var\n"
                            "IF a > 1 THEN\n  b := a;\nEND_IF\nend_program";
const char kBadProgram[] = "Program P\nvar_input a:INT:=0; end_var\n\n  b := a +;\nend_program";

// A program directory whose "qzmstcmp" is the given shell script.
QString fakeCompiler(const QTemporaryDir& dir, const QByteArray& script)
{
    // The script carries the compiler's own file name, so Compile runs it when programDir is this
    // folder. In the scripts $1 is the work file with the source, $2 the code file to write and
    // $2.res the log.
    QFile file(dir.filePath(QStringLiteral("qzmstcmp")));
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n" + script);
    // Closing flushes the script to the disk, which has to happen before anything runs it.
    file.close();
    // A newly written file is not executable, and without the owner's execute bit the system would
    // refuse to start it.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return dir.path();
}

CompileRequest request(const QString& programDir, const QString& tempDir, const QString& source)
{
    // The started callback and the time-out keep their defaults here. Tests that need them set
    // them on the returned request.
    CompileRequest r;
    r.programDir = programDir;
    r.tempDir = tempDir;
    r.source = source;
    return r;
}

} // namespace

// Qt Test runs the private slots as tests. A slot named like another with _data at its end runs
// first and supplies the rows, which QFETCH then reads by column name, so the names of such a pair
// must change together.
class ProgramSTCompileTest : public QObject
{
    Q_OBJECT

private slots:
    void blockEndsGetTheirSemicolon_data()
    {
        // The rows pin down one rule: a block end keyword in any letter case gets a semicolon when
        // it is a whole word outside comments and text constants, and a blank or a line end
        // follows it.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("compiled");
        QTest::newRow("line end") << "IF a THEN b:=1;\nEND_IF\nx:=1;"
                                  << "IF a THEN b:=1;\nEND_IF;\nx:=1;";
        // The blank is replaced, not kept: "end_for x" becomes "end_for;x" and the text keeps its
        // length. Before a line end the semicolon is inserted instead.
        QTest::newRow("blank") << "end_for x"
                               << "end_for;x";
        QTest::newRow("already") << "END_IF;\n"
                                 << "END_IF;\n";
        // Nothing follows the keyword here, neither blank nor line end, so the text stays as it
        // is.
        QTest::newRow("text end") << "end_while"
                                  << "end_while";
        // A tab does not count as the blank that calls for a semicolon.
        QTest::newRow("tab") << "end_case\tx"
                             << "end_case\tx";
        QTest::newRow("inside a name") << "myend_if x"
                                       << "myend_if x";
        // The letter before "end_for" makes it part of a longer name, even where a blank follows
        // as it would after the keyword.
        QTest::newRow("name that ends so") << "send_for := 1;\nsend_for \n"
                                           << "send_for := 1;\nsend_for \n";
        // The underscore continues a name, so "end_if_1" is a variable and not a keyword with
        // something after it.
        QTest::newRow("name that starts so") << "end_if_1 := 2;"
                                             << "end_if_1 := 2;";
        // The keyword inside the quotes is left alone although a blank follows it, and the search
        // goes on after the closing quote.
        QTest::newRow("text constant") << "s := 'end_if reached';\nend_if\n"
                                       << "s := 'end_if reached';\nend_if;\n";
        QTest::newRow("block comment") << "(* end_if\nend_for *) end_for\n"
                                       << "(* end_if\nend_for *) end_for;\n";
        // A comment that is never closed reaches to the end of the text, so the keyword in it
        // stays untouched.
        QTest::newRow("open comment") << "(* end_if \n"
                                      << "(* end_if \n";
        QTest::newRow("line comment") << "x := 1; // end_if here\nend_if\n"
                                      << "x := 1; // end_if here\nend_if;\n";
        QTest::newRow("after a text") << "'a' end_while x"
                                      << "'a' end_while;x";
        // Letters beyond the Latin ones count as part of a name too. Otherwise the Cyrillic letter
        // would look like a word boundary and the name would be cut by a semicolon.
        QTest::newRow("Cyrillic name") << "\u0416end_if x"
                                       << "\u0416end_if x";
        QTest::newRow("all kinds") << "End_Repeat\nend_case\nend_while "
                                   << "End_Repeat;\nend_case;\nend_while;";
        // The carriage return is gone from the result and the semicolon stands in its place, while
        // the non-ASCII letter on the next line comes through unchanged.
        QTest::newRow("crlf") << "end_if\r\nÄ := 1;"
                              << "end_if;\nÄ := 1;";
    }
    void blockEndsGetTheirSemicolon()
    {
        QFETCH(QString, text);
        QFETCH(QString, compiled);
        // In each row the number of line feeds stays the same, so a line number from the compiler
        // also fits the editor's text.
        QCOMPARE(CompilerSource(text), compiled);
    }

    void aRenamedDeclarationChangesOnlyTheWholeName_data()
    {
        QTest::addColumn<QString>("declaration");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("renamed");
        // The T that ends INT must stay, since only a T standing alone is the name.
        QTest::newRow("a name inside the type") << "var_input T:INT:=0; end_var"
                                                << "T"
                                                << "var_input T_1:INT:=0; end_var";
        QTest::newRow("a name inside the keywords") << "var_input a:INT:=0; end_var"
                                                    << "a"
                                                    << "var_input a_1:INT:=0; end_var";
        // The digit makes Out2 another name, so the comment keeps it.
        QTest::newRow("a longer name beside it") << "var_output Out:BOOL:=0; end_var (* Out2 *)"
                                                 << "Out"
                                                 << "var_output Out_1:BOOL:=0; end_var (* Out2 *)";
        // The start and the end of the text count as word boundaries.
        QTest::newRow("at the ends") << "x"
                                     << "x"
                                     << "x_1";
        // The comparison minds letter case, so "t" is not "T" and the text comes back unchanged.
        // FindTextDeclaration below differs: it accepts "LEVEL" for "Level".
        QTest::newRow("another case") << "var_input t:INT:=0; end_var"
                                      << "T"
                                      << "var_input t:INT:=0; end_var";
    }
    void aRenamedDeclarationChangesOnlyTheWholeName()
    {
        QFETCH(QString, declaration);
        QFETCH(QString, name);
        QFETCH(QString, renamed);
        QCOMPARE(RenamedDeclaration(declaration, name, name + "_1"), renamed);
    }

    // The text's own declaration of a name the variables panel adds: one of the name, in the
    // panel's section, on a line of its own, is taken with its type, value and comment; any
    // other declaration of it is told as such; a comment, a longer name, another line's read-only
    // declaration are none.
    void findTextDeclaration_data()
    {
        QTest::addColumn<QString>("text");
        // Indexes of the read-only lines, counted from 0. The program's header is among them in
        // each row, and they also mark lines whose declarations are not the text's own.
        QTest::addColumn<QList<int>>("readOnly");
        QTest::addColumn<int>("form");
        // Counted from 0 as well, unlike the compiler's error lines, which start at 1. It is -1
        // when there is no declaration.
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("taken");
        const QString head = QStringLiteral("Program P\n");
        const int none = int(TextDeclaration::Form::None);
        const int taken = int(TextDeclaration::Form::Taken);
        const int other = int(TextDeclaration::Form::Other);
        // The result is written in the panel's form: the section name as it was passed in, no
        // blanks around the type, and a value of 0 because the text gives none. The comment behind
        // the section is kept.
        QTest::newRow("whole section")
            << head + "VAR_INPUT Level : REAL; END_VAR // from the panel?\nx := 1;" << QList<int>{0}
            << taken << 1 << "var_input Level:REAL:=0; end_var // from the panel?";
        // The name keeps the text's own spelling, "level", although "Level" was asked for. The
        // empty line inside the section and the semicolon after END_VAR do no harm.
        QTest::newRow("section alone")
            << head + "var_input\n  level: REAL := 1.5; // set\n\nEND_VAR;" << QList<int>{0}
            << taken << 2 << "var_input level:REAL:=1.5; end_var // set";
        // The type is raised to upper case, so "dint := 100" becomes "DINT:=100". The other
        // variable of the section does not matter, as it is on a line of its own.
        QTest::newRow("line of a section")
            << head + "VAR_INPUT\na : INT;\n  LEVEL : dint := 100; // calibrated 2026\nEND_VAR"
            << QList<int>{0} << taken << 3
            << "var_input LEVEL:DINT:=100; end_var // calibrated 2026";
        // A BOOL without a value gets FALSE, where a REAL gets 0.
        QTest::newRow("a bool without a value")
            << head + "VAR_INPUT\nLevel : BOOL;\nEND_VAR" << QList<int>{0} << taken << 2
            << "var_input Level:BOOL:=FALSE; end_var";
        // The comment starts at the first "//". The quotes and the second "//" behind it are plain
        // comment text and are taken over whole.
        QTest::newRow("a comment in a text constant")
            << head + "VAR_INPUT\nLevel : INT := 1; // 'a // b'\nEND_VAR" << QList<int>{0} << taken
            << 2 << "var_input Level:INT:=1; end_var // 'a // b'";
        QTest::newRow("other section")
            << head + "VAR_OUTPUT Level : REAL; END_VAR" << QList<int>{0} << other << 1 << "";
        QTest::newRow("local variable")
            << head + "VAR\n  Level : REAL;\nEND_VAR" << QList<int>{0} << other << 2 << "";
        // The line also declares "b", so it cannot be taken for Level alone.
        QTest::newRow("two names on a line")
            << head + "VAR_INPUT\nb, Level : REAL;\nEND_VAR" << QList<int>{0} << other << 2 << "";
        QTest::newRow("twice") << head +
                                      "VAR_INPUT\nLevel : REAL;\nEND_VAR\nVAR Level : INT; END_VAR"
                               << QList<int>{0} << other << 2 << "";
        // Without END_VAR the section has no known end, so its declaration is reported but not
        // taken.
        QTest::newRow("no end") << head + "VAR_INPUT\nLevel : REAL;\nx := 1;" << QList<int>{0}
                                << other << 2 << "";
        QTest::newRow("longer name")
            << head + "VAR_INPUT Levels : REAL; END_VAR" << QList<int>{0} << none << -1 << "";
        QTest::newRow("assignment") << head + "Level := 2;" << QList<int>{0} << none << -1 << "";
        QTest::newRow("read-only line")
            << head + "var_input Level:REAL:=0.0; end_var" << QList<int>{0, 1} << none << -1 << "";
        QTest::newRow("in a comment")
            << head + "// VAR_INPUT Level : REAL; END_VAR" << QList<int>{0} << none << -1 << "";
        QTest::newRow("in a comment block") << head + "(*\nVAR_INPUT\nLevel : REAL;\nEND_VAR\n*)"
                                            << QList<int>{0} << none << -1 << "";
        QTest::newRow("a function above the header")
            << "FUNCTION F : INT\nVAR_INPUT\nLevel : INT;\nEND_VAR\nEND_FUNCTION\n" + head +
                   "\nend_program"
            << QList<int>{5, 7} << none << -1 << "";
        QTest::newRow("below end_program")
            << head + "\nend_program\nVAR_INPUT Level : REAL; END_VAR" << QList<int>{0, 2} << none
            << -1 << "";
        // The panel's form of a line has no place for RETAIN, so taking the declaration would lose
        // it.
        QTest::newRow("a qualified section")
            << head + "VAR_INPUT RETAIN Level : REAL; END_VAR" << QList<int>{0} << other << 1 << "";
        // Another declaration shares the line, so the line cannot be taken as Level's alone.
        QTest::newRow("after another declaration")
            << head + "VAR_INPUT a : INT; Level : REAL; END_VAR" << QList<int>{0} << other << 1
            << "";
        // Only a "//" comment is carried over; one in (* *) makes the line Other.
        QTest::newRow("a block comment on the line")
            << head + "VAR_INPUT\nLevel : REAL; (* set *)\nEND_VAR" << QList<int>{0} << other << 2
            << "";
    }
    void findTextDeclaration()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, readOnly);
        QFETCH(int, form);
        QFETCH(int, line);
        QFETCH(QString, taken);
        const TextDeclaration found = FindTextDeclaration(
            text, readOnly, QStringLiteral("var_input"), QStringLiteral("Level"));
        QCOMPARE(int(found.form), form);
        QCOMPARE(found.line, line);
        // TakenDeclaration builds the panel's line from a declaration that was taken. For the
        // other forms the expected text is empty and not compared.
        if (found.form == TextDeclaration::Form::Taken) {
            QCOMPARE(found.lineText, text.split('\n').at(line));
            QCOMPARE(TakenDeclaration(QStringLiteral("var_input"), found), taken);
        }
    }

    void storedTextRules()
    {
        QCOMPARE(ParseReadOnlyList(QString()), QList<int>({0}));
        QCOMPARE(ParseReadOnlyList("0,2"), QList<int>({0, 2}));
        // Blanks around a number are dropped, and a part that is no number counts as 0: "x" and
        // the empty part after the last comma give the two zeros.
        QCOMPARE(ParseReadOnlyList(" 3 ,x,"), QList<int>({3, 0, 0}));
        QCOMPARE(JoinReadOnlyList({0, 1, 4}), QString("0,1,4"));
        QCOMPARE(JoinReadOnlyList({}), QString());
        QCOMPARE(DeclarationName("var_input Speed:INT:=0; end_var"), QString("Speed"));
        // The name is not trimmed: one of the two blanks after the section ends it, and the other
        // stays, as does the blank before the colon.
        QCOMPARE(DeclarationName("var_output  Out :BOOL:=0; end_var"), QString(" Out "));
        QCOMPARE(DeclarationName("x := 1;"), QString());
        QCOMPARE(DeclarationName("var_input x"), QString());
        // Backslashes become slashes and a closing slash is added, so a file name can be appended
        // directly. A slash already there, as in the next check, is not doubled.
        QCOMPARE(NormalisedFolder("C:\\zm\\Temp"), QString("C:/zm/Temp/"));
        QCOMPARE(NormalisedFolder("/opt/zm/"), QString("/opt/zm/"));
    }

    void errorFilePosition_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::newRow("line break") << QByteArray("e:12,5\n") << true << 12 << 5;
        // The length 11 is given because a QByteArray made from the bare literal would end at the
        // NUL: five characters, the NUL, then five more. Only what stands before the NUL is read.
        QTest::newRow("after nul") << QByteArray("e:3,4\0w:1,1", 11) << true << 3 << 4;
        QTest::newRow("other kind") << QByteArray("w:12,5") << false << 0 << 0;
        QTest::newRow("no comma") << QByteArray("e:12") << false << 0 << 0;
        QTest::newRow("two commas") << QByteArray("e:1,2,3") << false << 0 << 0;
        QTest::newRow("empty") << QByteArray() << false << 0 << 0;
        // Of several records run together the last one counts, so the result is 9 and 4, not 2 and
        // 1.
        QTest::newRow("warnings first") << QByteArray("e:2,1e:3,7e:9,4") << true << 9 << 4;
        // What follows the only "e:" is "2,1w:3,7", which is no plain pair of numbers, so no
        // position is reported.
        QTest::newRow("warning and junk") << QByteArray("e:2,1w:3,7") << false << 0 << 0;
    }
    void errorFilePosition()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, found);
        QFETCH(int, line);
        QFETCH(int, column);
        int readLine = 0;
        int readColumn = 0;
        QCOMPARE(ParseErrorPosition(content, readLine, readColumn), found);
        // The two numbers are compared only when a position was found. Without one, the caller may
        // not rely on them.
        if (found) {
            QCOMPARE(readLine, line);
            QCOMPARE(readColumn, column);
        }
    }

    void theRealCompilerMakesCodeInAPrivateFolder()
    {
        QTemporaryDir temp;
        // Another compile's work file in the shared folder is left alone.
        QFile other(temp.filePath("st_in"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("someone else's");
        other.close();
        bool started = false;
        CompileRequest r = request(ZM_PROGRAM_DIR, temp.path(), kGoodProgram);
        r.started = [&] { started = true; };
        const CompileResult result = Compile(r);
        QVERIFY2(result.finished, qPrintable(result.message));
        QVERIFY(started);
        QCOMPARE(result.exitCode, 0);
        QVERIFY(!result.code.isEmpty());
        QVERIFY(!result.resultText.isEmpty());
        QVERIFY(result.message.isEmpty());
        // Only the foreign st_in is left: the run's own work folder is gone, and by then its code
        // and log are already held in the result.
        QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"st_in"}));
    }

    void anErrorNamesItsLine()
    {
        QTemporaryDir temp;
        const CompileResult result = Compile(request(ZM_PROGRAM_DIR, temp.path(), kBadProgram));
        // A source error still counts as a finished run: the compiler came to its end, and the
        // exit code and position are its answer.
        QVERIFY(result.finished);
        QVERIFY(result.exitCode != 0);
        QVERIFY(result.code.isEmpty());
        QVERIFY(result.hasErrorPosition);
        QCOMPARE(result.errorLine, 4);
    }

    // What no person writes (a NUL byte from a damaged file) reaches the build log whole and the
    // editor's error mark with its place, as any error does: the message names the character,
    // and the log lost the message from the NUL on.
    void anOddSourceIsRefusedWithItsPlace_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        const QString good = QString::fromLatin1(kGoodProgram);
        QTest::newRow("NUL byte") << QString(good).insert(good.indexOf("IF"), QChar(0))
                                  << "Error: Line 4, Column 1: Identifier expected but \"" +
                                         QString(QChar(0)) + "\" found"
                                  << 4 << 1;
    }
    void anOddSourceIsRefusedWithItsPlace()
    {
        QFETCH(QString, source);
        QFETCH(QString, error);
        QFETCH(int, line);
        QFETCH(int, column);
        QTemporaryDir temp;
        const CompileResult result = Compile(request(ZM_PROGRAM_DIR, temp.path(), source));
        QVERIFY2(result.finished, qPrintable(result.message));
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.code.isEmpty());
        // Comparing the end of the log shows that the text after the NUL, the closing quote and
        // "found", has survived.
        QVERIFY2(result.resultText.endsWith(error + QLatin1Char('\n')),
                 qPrintable(result.resultText));
        QVERIFY(result.hasErrorPosition);
        QCOMPARE(result.errorLine, line);
        QCOMPARE(result.errorColumn, column);
    }

    void failuresBeforeTheResult()
    {
        QTemporaryDir temp;
        QTemporaryDir empty;
        // The program folder is empty, so the compiler itself is missing.
        CompileResult result = Compile(request(empty.path(), temp.path(), kGoodProgram));
        QVERIFY(!result.finished);
        QVERIFY(result.message.startsWith("Program \""));
        QVERIFY(result.message.endsWith("qzmstcmp\" not found!"));

        // The parent folder "a" does not exist, so creating "a/b" fails, and the message has to
        // carry the system's own reason.
        const QString noTemp = temp.filePath("a/b");
        result = Compile(request(ZM_PROGRAM_DIR, noTemp, kGoodProgram));
        QVERIFY(!result.finished);
        // The system's reason, then what to do.
        QVERIFY2(result.message.startsWith(
                     QString("Error creating directory \"%1\"! No such file or directory. Make "
                             "the folder writable")
                         .arg(noTemp)),
                 qPrintable(result.message));

        QTemporaryDir program;
        // The script ends with 0 but writes no log. An exit code alone is not taken for a result.
        fakeCompiler(program, "exit 0\n");
        result = Compile(request(program.path(), temp.path(), kGoodProgram));
        QVERIFY(!result.finished);
        QVERIFY(result.message.endsWith("st_out.res\" not found!"));
    }

    void aCompilerThatHangsIsKilled()
    {
        QTemporaryDir temp;
        QTemporaryDir program;
        // The shell writes its own process number here, and exec then turns that same process into
        // sleep. Without exec the number would be the shell's, and sleep would be a separate
        // child.
        const QString pidFile = program.filePath("pid");
        // It sleeps far longer than the test may run: gone afterwards only if it was killed.
        fakeCompiler(program, "echo $$ > " + pidFile.toUtf8() + "\nexec sleep 3600\n");
        CompileRequest r = request(program.path(), temp.path(), kGoodProgram);
        // Half a second leaves the script time to write its number, which is read below, and keeps
        // the test short.
        r.finishTimeoutMs = 500;
        QElapsedTimer clock;
        clock.start();
        const CompileResult result = Compile(r);
        std::printf("the hung compiler was given up after %lld ms\n",
                    static_cast<long long>(clock.elapsed()));
        QVERIFY(!result.finished);
        QVERIFY(result.message.startsWith("Error when starting process"));
        QFile pid(pidFile);
        QVERIFY(pid.open(QIODevice::ReadOnly));
        // On Linux /proc has an entry for each process, even for one that has ended but was not
        // yet waited for. A missing entry means the process is both dead and collected.
        const QString proc = "/proc/" + QString::fromUtf8(pid.readAll().trimmed());
        QVERIFY(!QFileInfo::exists(proc));
        // The private work folder went with the run.
        QVERIFY(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    void aCrashedCompilerGivesNoCode()
    {
        QTemporaryDir temp;
        QTemporaryDir program;
        // It leaves a result and a code file, then dies: its exit code 0-like files are no result.
        fakeCompiler(program, "echo listing > \"$2.res\"\necho code > \"$2\"\nkill -SEGV $$\n");
        const CompileResult result = Compile(request(program.path(), temp.path(), kGoodProgram));
        QVERIFY(!result.finished);
        // Both files are in place when the script kills itself, so the code stays empty only if
        // the way the process ended is looked at before its files.
        QVERIFY(result.code.isEmpty());
        QVERIFY(result.message.endsWith("crashed!"));
    }

    // A failed build keeps why it failed for the export, which has no build log to show: the
    // error line however many warnings come first, else what the log ends with, else the exit
    // code.
    void aFailedBuildSaysWhy_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("why");
        // The doubled backslashes leave \n in the script, where the shell's printf turns it into
        // line breaks.
        QTest::newRow("warnings first")
            << QByteArray("printf 'Banner\\nWarning: Line 1, Column 2: w\\n"
                          "Error: Line 3, Column 4: bad\\n' > \"$2.res\"\nexit 1\n")
            << "Error: Line 3, Column 4: bad";
        // The log ends with an empty line. That is passed over, and the last line with text
        // becomes the reason.
        QTest::newRow("no error line")
            << QByteArray("printf 'Banner\\nout of memory\\n\\n' > \"$2.res\"\nexit 2\n")
            << "out of memory";
        // The ":" command with a redirection creates an empty log. The file exists, so the run
        // counts as finished, but only the exit code is left to tell why it failed.
        QTest::newRow("empty log")
            << QByteArray(": > \"$2.res\"\nexit 3\n") << "the compiler ended with the exit code 3";
    }
    void aFailedBuildSaysWhy()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, why);
        QTemporaryDir temp;
        QTemporaryDir program;
        fakeCompiler(program, script);
        const CompileResult result = Compile(request(program.path(), temp.path(), kGoodProgram));
        QVERIFY(result.finished);
        QCOMPARE(result.buildError, why);
    }

    // A work file the disk cannot take whole (full, or a file size limit, met here as EFBIG)
    // is no source to compile: the compiler would build what reached the disk, a program cut
    // short, and the editor would store that code or show an error where the text is sound.
    // A short source is written at the file's close, a long one on the way.
    void aWorkFileCutShortIsNotCompiled_data()
    {
        QTest::addColumn<int>("padding");
        // Both sizes lie above the 512 set as the limit below.
        QTest::newRow("short") << 2000;
        QTest::newRow("long") << 100000;
    }
    void aWorkFileCutShortIsNotCompiled()
    {
        // The source is padded with a comment line of 22 characters, line break included. 2000 /
        // 22 gives 90 copies, or 1980 characters, and 100000 / 22 gives 4545 copies.
        QFETCH(int, padding);
        QTemporaryDir temp;
        QTemporaryDir program;
        // The real compiler, free of the limit, so that only the work file meets it; what it is
        // given is kept for the check below.
        const QString given = program.filePath("given");
        // The paths in quotes: a checkout's may hold a blank.
        fakeCompiler(program, "ulimit -f unlimited\ncp \"$1\" \"" + given.toUtf8() + "\"\nexec \"" +
                                  QFile::encodeName(QDir(ZM_PROGRAM_DIR).filePath("qzmstcmp")) +
                                  "\" \"$@\"\n");
        // Sound as a whole, and sound where the limit cuts it: only its end is lost.
        const QString source =
            QStringLiteral("Program P\nvar_input a:INT:=0; end_var\nvar_output b:INT:=0; "
                           "end_var\nb := a;\n%1b := 2 * a;\nend_program")
                .arg(QStringLiteral("// a note on the line\n").repeated(padding / 22));
        bool started = false;
        CompileRequest r = request(program.path(), temp.path(), source);
        r.started = [&] { started = true; };

        // Set only now, after the script has been written, because the limit holds for the whole
        // process. Processes started from it inherit the limit, which is why the script lifts it
        // for itself.
        zm_test::FileSizeLimit limit(512);
        QVERIFY(limit.Set());
        const CompileResult result = Compile(r);
        // Lifted before the checks, since a failed one leaves the function at once.
        limit.Lift();

        // The script's first act after lifting the limit is to copy its source here. No copy means
        // the compiler was not started at all, not merely that its result was dropped.
        QVERIFY2(!QFileInfo::exists(given),
                 qPrintable("the compiler got a cut source: " + result.resultText));
        QVERIFY(!result.finished);
        QVERIFY(!started);
        QVERIFY(result.code.isEmpty());
        // What failed, where, why and what to do.
        QVERIFY2(result.message.startsWith(
                     QStringLiteral("Error writing file \"%1/st_").arg(temp.path())),
                 qPrintable(result.message));
        QVERIFY2(result.message.contains(QStringLiteral("st_in\"! File too large. Make the "
                                                        "folder writable, or free space on its "
                                                        "disk")),
                 qPrintable(result.message));
        QVERIFY(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

        // With room again the same source builds whole.
        const CompileResult whole = Compile(r);
        QVERIFY2(whole.finished, qPrintable(whole.message));
        QCOMPARE(whole.exitCode, 0);
        QFile got(given);
        QVERIFY(got.open(QIODevice::ReadOnly));
        // The compiler is given the text with the semicolons already added, so the copy is
        // compared with CompilerSource and not with the raw source.
        QCOMPARE(QString::fromUtf8(got.readAll()), CompilerSource(source));
    }

    void exitCodeZeroWithEmptyCode()
    {
        QTemporaryDir temp;
        QTemporaryDir program;
        // The script writes a log and an empty code file, then ends with 0. Compile reports this
        // as a finished run without a message, and the empty code is left for the caller to
        // notice.
        fakeCompiler(program, "echo Done > \"$2.res\"\n: > \"$2\"\n");
        const CompileResult result = Compile(request(program.path(), temp.path(), kGoodProgram));
        QVERIFY(result.finished);
        QVERIFY(result.code.isEmpty());
        QVERIFY(result.message.isEmpty());
        QCOMPARE(result.resultText, QString("Done\n"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ProgramSTCompileTest)
#include "tst_zm_program_st_compile.moc"
