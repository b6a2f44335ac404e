#pragma once

#include "stcmp/qzm_compiler.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs the compiler in-process on a source text in a fresh folder, as the development
// environment does: source "st_in", code "st_out" and the listing, result and error files
// beside it.

namespace zm_st_test {

struct CompileResult
{
    int exitCode = -1;
    QByteArray console;
    bool codeExists = false;
    QByteArray code;
    bool placesExist = false;
    QByteArray places; // the table of source places beside the code
    QByteArray lst;
    QByteArray res;
    QByteArray err;
};

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size();
}

// The timing line differs from run to run. The size is passed, so that a message naming a NUL
// byte keeps what follows it.
inline QByteArray WithoutTiming(QByteArray text)
{
    static const QRegularExpression timing(QStringLiteral("Elapsed time: [0-9]+ ms\\."));
    return QString::fromUtf8(text.constData(), text.size())
        .replace(timing, QStringLiteral("Elapsed time: N ms."))
        .toUtf8();
}

inline CompileResult CompileIn(const QString& folder, const QByteArray& source,
                               const QStringList& options)
{
    const QString input = folder + "/st_in";
    const QString output = folder + "/st_out";
    WriteAll(input, source);
    CompileResult result;
    qzm::StCompiler compiler([&result](const QByteArray& text) { result.console += text; });
    result.exitCode = compiler.Run(QStringList{input, output} + options);
    result.console = WithoutTiming(result.console);
    result.codeExists = QFile::exists(output);
    result.code = ReadAll(output);
    result.placesExist = QFile::exists(output + ".lines");
    result.places = ReadAll(output + ".lines");
    result.lst = WithoutTiming(ReadAll(output + ".lst"));
    result.res = WithoutTiming(ReadAll(output + ".res"));
    result.err = ReadAll(output + ".err");
    return result;
}

inline CompileResult Compile(const QByteArray& source, const QStringList& options = {"-r", "-e"})
{
    QTemporaryDir folder;
    return CompileIn(folder.path(), source, options);
}

// The code an earlier build wrote for a source whose divisors written "(0)" it took as the
// literal 0, which the build now refuses as it refuses the bare 0: such code still runs. The
// source is compiled with the literal 9 in those brackets, whose loads are then made loads of
// 0; empty when the build fails or 9 is loaded elsewhere too.
inline QByteArray CompiledWithZeroDivisors(const QByteArray& source)
{
    const CompileResult result = Compile(QByteArray(source).replace("(0)", "(9)"), {});
    QByteArray code = result.exitCode == 0 ? result.code : QByteArray();
    if (!source.contains("(0)"))
        return code;
    if (code.count("MOV 9 #A0") != source.count("(0)"))
        return QByteArray();
    return code.replace("MOV 9 #A0", "MOV 0 #A0");
}

// A program around declarations and a body.
inline QByteArray Program(const QByteArray& declarations, const QByteArray& body)
{
    return "PROGRAM P\nVAR\n" + declarations + "\nEND_VAR\n" + body + "\nEND_PROGRAM\n";
}

// The code lines between "MAIN:" and the final "RET", joined by blanks.
inline QByteArray BodyCode(const QByteArray& code)
{
    const int main = code.indexOf("MAIN: ");
    if (main < 0)
        return {};
    QByteArray body = code.mid(main + 6);
    if (body.endsWith("RET "))
        body.chop(4);
    return body.trimmed();
}

// A program of about `lines` source lines that uses every statement kind, a function and a
// hundred variables, for the scale test and the benchmark.
inline QByteArray LargeProgram(int lines)
{
    QByteArray source = "FUNCTION Scale : INT\nVAR_ARG v : INT; END_VAR\n  RESULT := v * 2;\n"
                        "END_FUNCTION\nPROGRAM Big\nVAR\n";
    for (int i = 0; i < 100; ++i)
        source += "  V" + QByteArray::number(i) + " : INT := " + QByteArray::number(i) + ";\n";
    source += "  I : INT;\n  B : BOOL := TRUE;\nEND_VAR\n";
    int written = 110;
    for (int n = 0; written < lines; ++n) {
        const QByteArray a = "V" + QByteArray::number(n % 100);
        const QByteArray b = "V" + QByteArray::number((n * 7 + 3) % 100);
        switch (n % 5) {
        case 0:
            source += a + " := " + b + " * 3 + Scale(" + a + ") - (" + b + " MOD 7);\n";
            written += 1;
            break;
        case 1:
            source += "IF " + a + " > " + b + " AND B OR " + a + " = 0 THEN\n  " + a +
                      " := 0;\nELSE\n  " + b + " := " + b + " + 1;\nEND_IF;\n";
            written += 5;
            break;
        case 2:
            source += "FOR I := 0 TO 10 DO\n  " + a + " := " + a + " + I;\nEND_FOR;\n";
            written += 3;
            break;
        case 3:
            source += "CASE " + a + " OF\n  1, 2: " + b + " := 1;\n  3..9: " + b +
                      " := 2;\n  ELSE " + b + " := 3;\nEND_CASE;\n";
            written += 5;
            break;
        default:
            source += "WHILE " + a + " < 100 DO " + a + " := " + a + " + 1; END_WHILE;\n";
            written += 1;
            break;
        }
    }
    return source + "END_PROGRAM\n";
}

} // namespace zm_st_test
