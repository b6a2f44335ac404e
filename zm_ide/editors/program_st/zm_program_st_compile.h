#pragma once

// The ST editor's compile step without its window: the text rules of the editor's stored fields
// (read-only line lists, declaration lines), the preparation of the source for the compiler and
// one run of the compiler program qzmstcmp on it.
//
// A run works in a folder of its own, made below the given temporary folder and removed with
// everything in it when the run ends, so two editors (or two development environments started
// from one program directory) never read each other's work files. The compiler's exit status is
// examined: a compiler that crashed or is still running after the time-out (it is then killed)
// gives no result, so its half-written files are never taken for code.
//
// Thread: any thread; a run blocks its caller until the compiler has ended or was killed.
// Errors: reported in ZMProgramSTCompileResult, never thrown.

#include <QList>
#include <QString>

#include <functional>

namespace zm_st_compile {

// The 0-based read-only line numbers of a stored list: split at "," (empty parts count), each
// part read as a decimal number, white space around it ignored, 0 for a part that is none. An
// empty list therefore reads as the single line 0.
QList<int> ParseReadOnlyList(const QString& text);
// The stored form of the line numbers: decimal, joined by "," without blanks.
QString JoinReadOnlyList(const QList<int>& lines);

// The variable name of a declaration line "var_input <name>:..." or "var_output <name>:...": the
// text between the keyword and the first ":" after it, unchanged. Empty when the line holds
// neither keyword or no ":" follows it.
QString DeclarationName(const QString& declaration);
// The text's own declaration of a name the variables panel adds, letter case aside: in the
// program's own lines (below its header, the first read-only line, and above its end_program, the
// last), outside the read-only lines and outside comments; a function above the header declares
// its own names.
struct TextDeclaration
{
    enum class Form
    {
        None,  // the text does not declare the name
        Taken, // once, in a form the panel takes over: a line "Level : REAL := 1.5; // set" of a
               // section "var_input" ... "END_VAR" of the panel's keyword, or that section
               // whole on its line ("VAR_INPUT Level : REAL; END_VAR")
        Other, // in another section or form (several names or declarations to a line, a
               // qualified section such as "VAR_INPUT RETAIN", a "(* *)" comment on the
               // line), or more than once
    };
    Form form = Form::None;
    int line = -1;        // 0-based: the declaration's line (for Other, the first that declares it)
    QString lineText;     // that line as it stands
    QString name;         // as the text spells it
    QString type;         // as written, in upper case
    QString initialValue; // as written; empty when the text gives none
    QString comment;      // the "//" comment that ends the line, empty when there is none
};
TextDeclaration FindTextDeclaration(const QString& text, const QList<int>& readOnly,
                                    const QString& keyword, const QString& name);
// The read-only declaration line that stands for a taken declaration, the text's comment kept
// after it: "var_input Level:REAL:=1.5; end_var // set". Without an initial value in the text,
// the one the program starts with all the same: FALSE for BOOL and BIT, else 0.
QString TakenDeclaration(const QString& keyword, const TextDeclaration& declaration);
// Whether a declaration line the engineer typed is a section of the keyword whole on its line
// ("VAR_INPUT Level : REAL; END_VAR // set"), rather than a line inside such a section.
bool IsWholeSection(const QString& line, const QString& keyword);
// The 0-based line of the "END_VAR" that closes the text's first section "<keyword>" ...
// "END_VAR" with the keyword alone on its line, in the program's own lines (as
// FindTextDeclaration reads them); -1 when the text has none.
int SectionEndLine(const QString& text, const QList<int>& readOnly, const QString& keyword);
// The declaration with every occurrence of the name as a whole name (not inside a longer one,
// "T" never in "INT") made newName, the letter case as it stands.
QString RenamedDeclaration(const QString& declaration, const QString& name, const QString& newName);

// The source as the compiler gets it: every line ending "\r\n" made "\n", and a ";" after each
// block end (end_if, end_case, end_while, end_repeat, end_for, in any letter case) that a line
// break or a blank follows: put before the line break, in place of the blank, so that the lines
// and columns the compiler names are those of editorText. Only a whole name counts (send_for is
// no block end), and none inside a comment ("(* *)", "//") or a text constant ('...') is touched.
QString CompilerSource(const QString& editorText);

// The warning lines of a build's result text that foresee every run reaching a place failing (a
// loop that never ends, a unit that calls itself whatever its arguments, a division by the
// constant 0: each says what every run that reaches or calls it does), in their order.
QStringList ForeseenFailures(const QString& resultText);

// A folder path with "/" separators and a trailing "/".
QString NormalisedFolder(const QString& folder);

// The error file's position "e:<line>,<column>" (bytes after a NUL ignored); of several entries
// written one after another (warnings, then the error) the last one; false for any other content.
bool ParseErrorPosition(const QByteArray& content, int& line, int& column);

struct CompileResult
{
    // True when the compiler ran to its end and left its result file: the code and flags are then
    // to be stored (code empty unless the exit code was 0).
    bool finished = false;
    // The message that ended the run early, or the one about the code or error file of a
    // finished run; empty when there is nothing to say.
    QString message;
    int exitCode = -1;
    // The compiler's result file, shown in the build log.
    QString resultText;
    // For an exit code other than 0: the result file's first error line ("Error: Line 3,
    // Column 5: ..."), else its last line, else the exit code, so a failed build always says why.
    QString buildError;
    QString code;
    // The table of source places the compiler wrote beside the code; empty when it wrote none.
    QString places;
    // The source position the error file names (1-based), for an exit code other than 0.
    bool hasErrorPosition = false;
    int errorLine = 0;
    int errorColumn = 0;
};

struct CompileRequest
{
    // The program directory, where qzmstcmp lies.
    QString programDir;
    // The program's temporary folder; created (one level) when missing.
    QString tempDir;
    // The text as the editor holds it.
    QString source;
    int startTimeoutMs = 30000;
    int finishTimeoutMs = 30000;
    // Called once the work file is written, before the compiler starts (the editor paints its
    // "Compilation process started..." there).
    std::function<void()> started;
};

// Runs the compiler with the arguments <in> <out> -r -l -m -i -e.
CompileResult Compile(const CompileRequest& request);

} // namespace zm_st_compile
