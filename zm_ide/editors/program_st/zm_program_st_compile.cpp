#include "zm_ide/editors/program_st/zm_program_st_compile.h"

#include "zm_common/plugins/zm_st_code_places.h"
#include "zm_common/files/zm_save_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace zm_st_compile {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ZMProgramSTEditorWidget", text);
}

QString quoted(const char* text, const QString& path)
{
    return tr(text).arg(QDir::toNativeSeparators(path));
}

// What to do about a work folder that cannot be made.
QString workFolderHint()
{
    return QLatin1Char(' ') +
           tr("Make the folder writable, or free space on its disk; the work files go to the "
              "program folder's \"Temp\" when it can be written, else to "
              "\"$XDG_CACHE_HOME/zm_scada/Temp\" (\"~/.cache/zm_scada/Temp\").");
}

// A character of a name, as the compiler reads names.
bool isNameCharacter(QChar c)
{
    return c == QLatin1Char('_') || c.isLetterOrNumber();
}

bool isBlockEnd(QStringView word)
{
    for (const QLatin1String keyword :
         {QLatin1String("end_if"), QLatin1String("end_case"), QLatin1String("end_while"),
          QLatin1String("end_repeat"), QLatin1String("end_for")})
        if (word.compare(keyword, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Where the comment or text constant starting at at ends (just after it), or at itself when
// none starts there. A text constant or a line comment ends at its line's end, an open "(*" at
// the text's.
int skipUnread(const QString& text, int at)
{
    const QStringView rest = QStringView(text).mid(at);
    if (rest.startsWith(QLatin1String("(*"))) {
        const int end = text.indexOf(QLatin1String("*)"), at + 2);
        return end < 0 ? text.size() : end + 2;
    }
    if (rest.startsWith(QLatin1String("//"))) {
        const int end = text.indexOf(QLatin1Char('\n'), at + 2);
        return end < 0 ? text.size() : end;
    }
    if (!rest.startsWith(QLatin1Char('\'')))
        return at;
    int end = at + 1;
    while (end < text.size() && text[end] != QLatin1Char('\'') && text[end] != QLatin1Char('\n'))
        ++end;
    return end < text.size() && text[end] == QLatin1Char('\'') ? end + 1 : end;
}

QString readText(const QString& path, QString& message)
{
    if (!QFileInfo::exists(path)) {
        message = quoted("File \"%1\" not found!", path);
        return QString();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        message = quoted("Error opening file \"%1\"!", path);
        return QString();
    }
    // The size is passed: the plain conversion of a QByteArray stops at a NUL byte, and a message
    // that names one (a NUL in the source is a character like any other) would lose its end and
    // every line after it.
    const QByteArray bytes = file.readAll();
    return QString::fromUtf8(bytes.constData(), bytes.size());
}

void readErrorFile(const QString& path, CompileResult& result)
{
    if (!QFileInfo::exists(path)) {
        result.message = quoted("File \"%1\" not found!", path);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        result.message = quoted("Error opening file \"%1\"!", path);
        return;
    }
    result.hasErrorPosition =
        ParseErrorPosition(file.readAll(), result.errorLine, result.errorColumn);
}

QString firstError(const QString& resultText, int exitCode)
{
    const QStringList lines = resultText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines)
        if (line.startsWith(QLatin1String("Error")))
            return line.trimmed();
    for (auto line = lines.crbegin(); line != lines.crend(); ++line)
        if (!line->trimmed().isEmpty())
            return line->trimmed();
    return QStringLiteral("the compiler ended with the exit code %1").arg(exitCode);
}

// Starts the compiler and waits for its end; false with the message set when it did not start,
// did not end in time (it is killed) or crashed.
bool runCompiler(const CompileRequest& request, const QString& compiler, const QString& in,
                 const QString& out, int& exitCode, QString& message)
{
    QProcess process;
    process.start(compiler, {in, out, "-r", "-l", "-m", "-i", "-e"}, QIODevice::ReadWrite);
    const QString failed = quoted("Error when starting process \"%1\"!", compiler);
    if (!process.waitForStarted(request.startTimeoutMs)) {
        message = failed;
        return false;
    }
    if (!process.waitForFinished(request.finishTimeoutMs)) {
        // A compiler left running would go on writing into the work folder after it is gone.
        process.kill();
        process.waitForFinished(request.finishTimeoutMs);
        message = failed;
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        // The exit code of a crashed process means nothing; its files may be half written.
        message = quoted("Process \"%1\" crashed!", compiler);
        return false;
    }
    exitCode = process.exitCode();
    return true;
}

} // namespace

QList<int> ParseReadOnlyList(const QString& text)
{
    QList<int> lines;
    for (const QString& part : text.split(QLatin1Char(',')))
        lines.append(part.trimmed().toInt());
    return lines;
}

QString JoinReadOnlyList(const QList<int>& lines)
{
    QStringList parts;
    for (int line : lines)
        parts.append(QString::number(line));
    return parts.join(QLatin1Char(','));
}

QString DeclarationName(const QString& declaration)
{
    for (const QLatin1String keyword :
         {QLatin1String("var_input "), QLatin1String("var_output ")}) {
        const int at = declaration.indexOf(keyword);
        if (at < 0)
            continue;
        const int start = at + keyword.size();
        const int colon = declaration.indexOf(QLatin1Char(':'), start);
        return colon < 0 ? QString() : declaration.mid(start, colon - start);
    }
    return QString();
}

namespace {

// A name of the ST language: Latin or Cyrillic letters, digits and "_", not a digit first.
const QString kIdentifier = QStringLiteral("[A-Za-z_\\x{0400}-\\x{04FF}][\\w\\x{0400}-\\x{04FF}]*");

QRegularExpression caseBlind(const QString& expression)
{
    return QRegularExpression(expression, QRegularExpression::CaseInsensitiveOption);
}

// The "//" comment that ends a line (none inside a text constant '...'), from its "//" on.
int commentStart(const QString& line)
{
    bool inText = false;
    for (int i = 0; i + 1 < line.size(); ++i) {
        if (line[i] == QLatin1Char('\''))
            inText = !inText;
        else if (!inText && line[i] == QLatin1Char('/') && line[i + 1] == QLatin1Char('/'))
            return i;
    }
    return -1;
}

TextDeclaration taken(int line, const QString& lineText, const QRegularExpressionMatch& match)
{
    TextDeclaration found;
    found.form = TextDeclaration::Form::Taken;
    found.line = line;
    found.lineText = lineText;
    found.name = match.captured(1);
    found.type = match.captured(2).toUpper();
    found.initialValue = match.captured(3).trimmed();
    const int comment = commentStart(lineText);
    found.comment = comment < 0 ? QString() : lineText.mid(comment).trimmed();
    return found;
}

TextDeclaration other(int line, const QString& lineText)
{
    TextDeclaration found;
    found.form = TextDeclaration::Form::Other;
    found.line = line;
    found.lineText = lineText;
    return found;
}

// A line's code as the compiler reads it: each comment a blank, text constants kept.
struct CodeLine
{
    QString code;
    bool blockComment = false; // a "(* *)" comment reaches into the line
};

QVector<CodeLine> codeLines(const QString& text)
{
    QVector<CodeLine> lines(1);
    int at = 0;
    while (at < text.size()) {
        if (text[at] == QLatin1Char('\n')) {
            lines.append(CodeLine());
            ++at;
            continue;
        }
        const int unread = skipUnread(text, at);
        if (unread == at || text[at] == QLatin1Char('\'')) {
            const int end = std::max(unread, at + 1);
            lines.last().code += QStringView(text).mid(at, end - at);
            at = end;
            continue;
        }
        const bool block = text[at] == QLatin1Char('(');
        for (int i = at; i < unread; ++i) {
            lines.last().blockComment = lines.last().blockComment || block;
            if (text[i] == QLatin1Char('\n'))
                lines.append(CodeLine());
        }
        lines.last().blockComment = lines.last().blockComment || block;
        lines.last().code += QLatin1Char(' ');
        at = unread;
    }
    return lines;
}

} // namespace

TextDeclaration FindTextDeclaration(const QString& text, const QList<int>& readOnly,
                                    const QString& keyword, const QString& name)
{
    if (name.isEmpty())
        return {};
    const QString escapedName = QRegularExpression::escape(name);
    const QString escapedKey = QRegularExpression::escape(keyword);
    // name : TYPE [:= value] ;
    const QString declaration = QStringLiteral("(%1)\\s*:\\s*(%2)\\s*(?::=\\s*([^;]*?))?\\s*;")
                                    .arg(escapedName, kIdentifier);
    const QRegularExpression whole =
        caseBlind(QStringLiteral("^%1\\s+%2\\s*end_var\\s*;?$").arg(escapedKey, declaration));
    const QRegularExpression ofSection = caseBlind(QStringLiteral("^%1$").arg(declaration));
    const QRegularExpression opening = caseBlind(QStringLiteral("^%1$").arg(escapedKey));
    const QRegularExpression closing = caseBlind(QStringLiteral("^end_var\\s*;?$"));
    // Any declaration of the name: alone or among others, in any section, after a section's
    // keyword and its qualifiers or after another declaration on the line.
    const QRegularExpression declares = caseBlind(
        QStringLiteral("(?:^|;|\\bend_var\\b)\\s*(?:var\\w*(?:\\s+(?:retain|non_retain|constant|"
                       "persistent)\\b)*\\s+)?(?:%1\\s*,\\s*)*%2\\s*(?:,\\s*%1\\s*)*:(?!=)")
            .arg(kIdentifier, escapedName));
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QVector<CodeLine> code = codeLines(text);
    TextDeclaration found;
    TextDeclaration inSection; // a line of the open section, taken once the section ends
    bool open = false;
    const auto notTaken = [&found](int line, const QString& lineText) {
        found = found.form == TextDeclaration::Form::None ? other(line, lineText)
                                                          : other(found.line, found.lineText);
    };
    // The program's own lines: below its header, the first read-only line, and above its
    // end_program, the last; a function written above the header declares its own names.
    const int first = readOnly.isEmpty() ? -1 : readOnly.first();
    const int last =
        readOnly.size() > 1 ? std::min(readOnly.last(), int(lines.size())) : int(lines.size());
    for (int i = first + 1; i < last; ++i) {
        const QString& line = lines.at(i);
        if (readOnly.contains(i)) {
            open = false;
            continue;
        }
        const QString bare = code.at(i).code.trimmed();
        // The panel's line keeps a "//" comment only: a line with a "(* *)" one is not taken.
        const bool takeable = !code.at(i).blockComment;
        QRegularExpressionMatch match = whole.match(bare);
        if (match.hasMatch()) {
            if (takeable && found.form == TextDeclaration::Form::None)
                found = taken(i, line, match);
            else
                notTaken(i, line);
        } else if (opening.match(bare).hasMatch()) {
            open = true;
            inSection = {};
        } else if (open && closing.match(bare).hasMatch()) {
            open = false;
            if (inSection.form == TextDeclaration::Form::Taken) {
                if (found.form == TextDeclaration::Form::None)
                    found = inSection;
                else
                    notTaken(inSection.line, inSection.lineText);
            }
        } else if (open && takeable && inSection.form == TextDeclaration::Form::None &&
                   (match = ofSection.match(bare)).hasMatch()) {
            inSection = taken(i, line, match);
        } else if (declares.match(bare).hasMatch()) {
            notTaken(i, line);
        }
    }
    // A section that never ends is no section the panel can read.
    if (open && inSection.form == TextDeclaration::Form::Taken)
        notTaken(inSection.line, inSection.lineText);
    return found;
}

bool IsWholeSection(const QString& line, const QString& keyword)
{
    const QRegularExpression whole = caseBlind(
        QStringLiteral("^%1\\s+.*\\bend_var\\s*;?$").arg(QRegularExpression::escape(keyword)));
    return whole.match(codeLines(line).first().code.trimmed()).hasMatch();
}

int SectionEndLine(const QString& text, const QList<int>& readOnly, const QString& keyword)
{
    const QRegularExpression opening =
        caseBlind(QStringLiteral("^%1$").arg(QRegularExpression::escape(keyword)));
    const QRegularExpression closing = caseBlind(QStringLiteral("^end_var\\s*;?$"));
    const QVector<CodeLine> code = codeLines(text);
    const int first = readOnly.isEmpty() ? -1 : readOnly.first();
    const int last =
        readOnly.size() > 1 ? std::min(readOnly.last(), int(code.size())) : int(code.size());
    bool open = false;
    for (int i = first + 1; i < last; ++i) {
        if (readOnly.contains(i)) {
            open = false;
            continue;
        }
        const QString bare = code.at(i).code.trimmed();
        if (!open)
            open = opening.match(bare).hasMatch();
        else if (closing.match(bare).hasMatch())
            return i;
    }
    return -1;
}

QString TakenDeclaration(const QString& keyword, const TextDeclaration& declaration)
{
    QString value = declaration.initialValue;
    if (value.isEmpty())
        value =
            declaration.type == QLatin1String("BOOL") || declaration.type == QLatin1String("BIT")
                ? QStringLiteral("FALSE")
                : QStringLiteral("0");
    QString line = QStringLiteral("%1 %2:%3:=%4; end_var")
                       .arg(keyword.toLower(), declaration.name, declaration.type, value);
    if (!declaration.comment.isEmpty())
        line += QLatin1Char(' ') + declaration.comment;
    return line;
}

QString RenamedDeclaration(const QString& declaration, const QString& name, const QString& newName)
{
    if (name.isEmpty())
        return declaration;
    QString out;
    int from = 0;
    for (int at = declaration.indexOf(name); at >= 0; at = declaration.indexOf(name, from)) {
        const int end = at + name.size();
        const bool whole = (at == 0 || !isNameCharacter(declaration[at - 1])) &&
                           (end == declaration.size() || !isNameCharacter(declaration[end]));
        out += QStringView(declaration).mid(from, at - from);
        out += whole ? newName : name;
        from = end;
    }
    out += QStringView(declaration).mid(from);
    return out;
}

QString CompilerSource(const QString& editorText)
{
    QString source = editorText;
    source.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString out;
    out.reserve(source.size() + source.size() / 16);
    int at = 0;
    while (at < source.size()) {
        const int unread = skipUnread(source, at);
        if (unread != at) {
            out += QStringView(source).mid(at, unread - at);
            at = unread;
            continue;
        }
        if (!isNameCharacter(source[at])) {
            out += source[at++];
            continue;
        }
        int end = at;
        while (end < source.size() && isNameCharacter(source[end]))
            ++end;
        const QStringView word = QStringView(source).mid(at, end - at);
        out += word;
        if (end < source.size() && (source[end] == QLatin1Char('\n') || source[end] == ' ') &&
            isBlockEnd(word)) {
            // The blank after the block end becomes its semicolon, so every place the compiler
            // names on the line is the one the editor shows (an inserted character put the
            // columns after it one further).
            out += QLatin1Char(';');
            if (source[end] == ' ')
                ++end;
        }
        at = end;
    }
    return out;
}

QStringList ForeseenFailures(const QString& resultText)
{
    QStringList found;
    for (const QString& line : resultText.split(QLatin1Char('\n'))) {
        const QString text = line.trimmed();
        if (text.startsWith(QLatin1String("Warning: ")) &&
            text.contains(QLatin1String("every run that")))
            found.append(text);
    }
    return found;
}

QString NormalisedFolder(const QString& folder)
{
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

bool ParseErrorPosition(const QByteArray& content, int& line, int& column)
{
    const int nul = content.indexOf('\0');
    const QString text = QString::fromUtf8(nul < 0 ? content : content.left(nul));
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() > 2) {
        // Warnings before the error leave their entries in front of it, with nothing between:
        // the error, which ends the run, is the last one.
        static const QRegularExpression kEntries(
            QStringLiteral("^(?:e:\\s*(\\d+)\\s*,\\s*(\\d+)\\s*)+$"));
        const QRegularExpressionMatch match = kEntries.match(text);
        if (!match.hasMatch())
            return false;
        line = match.captured(1).toInt();
        column = match.captured(2).toInt();
        return true;
    }
    if (parts.size() != 2 || parts[0] != QLatin1String("e"))
        return false;
    const QStringList position = parts[1].split(QLatin1Char(','));
    if (position.size() != 2)
        return false;
    line = position[0].trimmed().toInt();
    column = position[1].trimmed().toInt();
    return true;
}

CompileResult Compile(const CompileRequest& request)
{
    CompileResult result;
    const QString compiler = NormalisedFolder(request.programDir) + QStringLiteral("qzmstcmp");
    if (!QFileInfo::exists(compiler)) {
        result.message = quoted("Program \"%1\" not found!", compiler);
        return result;
    }
    const QString temp = NormalisedFolder(request.tempDir);
    if (!QFileInfo::exists(temp) && ::mkdir(QFile::encodeName(temp).constData(), 0755) != 0) {
        result.message = quoted("Error creating directory \"%1\"!", request.tempDir) +
                         QLatin1Char(' ') + QString::fromLocal8Bit(std::strerror(errno)) +
                         QLatin1Char('.') + workFolderHint();
        return result;
    }
    QTemporaryDir work(temp + QStringLiteral("st_XXXXXX"));
    if (!work.isValid()) {
        result.message = quoted("Error creating directory \"%1\"!", request.tempDir) +
                         QLatin1Char(' ') + work.errorString() + QLatin1Char('.') +
                         workFolderHint();
        return result;
    }
    const QString folder = NormalisedFolder(work.path());
    const QString in = folder + QStringLiteral("st_in");
    const QString out = folder + QStringLiteral("st_out");
    QFile input(in);
    if (!input.open(QIODevice::WriteOnly | QIODevice::Text)) {
        result.message = quoted("Error creating file \"%1\"!", in);
        return result;
    }
    // Every byte on disk before the compiler reads it: a full disk or a file size limit would
    // leave it a program cut short, built as if whole.
    const QByteArray bytes = CompilerSource(request.source).toUtf8();
    if (!zm_save_file::WriteAll(input, bytes.constData(), bytes.size()) || !input.flush()) {
        result.message = quoted("Error writing file \"%1\"!", in) + QLatin1Char(' ') +
                         zm_save_file::WriteFailure(input) + QLatin1Char('.') + workFolderHint();
        return result;
    }
    input.close();
    if (request.started)
        request.started();
    if (!runCompiler(request, compiler, in, out, result.exitCode, result.message))
        return result;
    QString message;
    result.resultText = readText(out + QStringLiteral(".res"), message);
    if (!message.isEmpty()) {
        result.message = message;
        return result;
    }
    result.finished = true;
    if (result.exitCode == 0) {
        result.code = readText(out, result.message);
        // Code without its places still runs; its faults are only told without a line.
        const QString places = out + QLatin1String(zm_st_places::kPlacesSuffix);
        if (result.message.isEmpty() && QFileInfo::exists(places)) {
            QString ignored;
            result.places = readText(places, ignored);
        }
    } else {
        readErrorFile(out + QStringLiteral(".err"), result);
        result.buildError = firstError(result.resultText, result.exitCode);
    }
    return result;
}

} // namespace zm_st_compile
