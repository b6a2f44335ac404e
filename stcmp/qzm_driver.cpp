/*
 * Runs one build, from the command line to the committed code file. RunChecked first checks the
 * arguments and paths, then opens the files, reads the first token, compiles the functions and the
 * program, and commits the code after closing everything. The steps share the input, the scanner's
 * position and out_, so their order matters. A failed check or an Abort closes the files and
 * throws AbortCompilation, which Run turns into exit code 1.
 */
#include "stcmp/qzm_compiler.h"

#include "stcmp/qzm_messages.h"
#include "stcmp/qzm_utils.h"

#include <QElapsedTimer>

#include <cstdio>

namespace qzm {

StCompiler::StCompiler(ConsoleWriter console) : out_(flags_, std::move(console)) {}

StCompiler::~StCompiler() = default;

int StCompiler::Run(const QStringList& arguments)
{
    try {
        return RunChecked(arguments);
    } catch (const AbortCompilation&) {
        // The message was written and the files were closed before the throw, so just the exit
        // code is left to give. Exceptions of other types pass through.
        return 1;
    }
}

// The reason a file check failed, beside the message on standard output, which says only
// which file it was.
void StCompiler::TellWhy(const QString& why)
{
    if (!why.isEmpty())
        std::fprintf(stderr, "qzmstcmp: %s\n", why.toLocal8Bit().constData());
}

// A message of the command line or file checks: nothing is open yet, so it reaches standard
// output only.
void StCompiler::ConsoleError(const char* message)
{
    WriteToOutputFiles(QString::fromLatin1(message), TWS_FATAL, true);
    CloseAllFiles();
    throw AbortCompilation{};
}

int StCompiler::RunChecked(const QStringList& arguments)
{
    // Started before the checks, so the time Finish reports includes them.
    QElapsedTimer clock;
    clock.start();

    // Everything on the command line is checked before any file is touched, and no output file
    // may be the source: a wrong command line must never cost the user a file.
    if (arguments.size() < 2)
        ConsoleError(MSG_ARGUMENTS_ERROR);
    // ConsoleError throws, so both paths are present from here on.
    inputPath_ = arguments[0];
    outputPath_ = arguments[1];
    // The first two arguments are taken as paths even when they begin with a dash. Options may
    // follow in any order and repeat, as each one just sets a flag.
    for (int i = 2; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        if (option == QLatin1String("-l"))
            flags_.saveListFile = true;
        else if (option == QLatin1String("-s"))
            flags_.showOnScreen = true;
        else if (option == QLatin1String("-i"))
            flags_.showInputFileLines = true;
        else if (option == QLatin1String("-c"))
            flags_.showCommentedLines = true;
        else if (option == QLatin1String("-m"))
            flags_.showMessages = true;
        else if (option == QLatin1String("-n"))
            flags_.showLinesNumber = true;
        else if (option == QLatin1String("-r"))
            flags_.saveResFile = true;
        else if (option == QLatin1String("-e"))
            flags_.saveErrFile = true;
        else
            ConsoleError(MSG_ARGUMENTS_ERROR);
    }
    // This comes before the output checks because IsSameFile gives false for a missing file.
    if (!FileExists(inputPath_)) {
        TellWhy(WhyNotReadable(inputPath_));
        ConsoleError(MSG_INPUT_FILE_NOT_FOUND);
    }

    struct Output
    {
        bool wanted;
        QString path;
        const char* message;
    };
    // The suffix is added to the whole output name: for "a.out" with -l and -e, the paths checked
    // are "a.out", "a.out.lst" and "a.out.err".
    const Output outputs[] = {
        {true, outputPath_, MSG_OPEN_FAILED_ON_OUTPUT_FILE},
        {flags_.saveListFile, outputPath_ + ".lst", MSG_OPEN_FAILED_ON_OUTPUT_FILE_LST},
        {flags_.saveResFile, outputPath_ + ".res", MSG_OPEN_FAILED_ON_OUTPUT_FILE_RES},
        {flags_.saveErrFile, outputPath_ + ".err", MSG_OPEN_FAILED_ON_OUTPUT_FILE_ERR},
    };
    for (const Output& output : outputs) {
        if (!output.wanted)
            continue;
        QString why;
        // Device and inode are compared, so a link to the source or another spelling of its path
        // is caught too.
        const bool source = IsSameFile(output.path, inputPath_);
        if (source)
            why = output.path + QStringLiteral(" is the source itself: name another file");
        // When the output is the source, FileCanExists is skipped and the reason set above is
        // kept; that check alone would accept a writable source.
        if (source || !FileCanExists(output.path, &why)) {
            TellWhy(why);
            ConsoleError(output.message);
        }
    }

    // Init reads through input_, which OpenFiles sets up, so it cannot run earlier.
    OpenFiles();
    Trademark();
    Init();

    LabelList labels;
    int32_t counter = 0;
    DoFunctions(labels, counter);
    DoProgram(labels, counter);
    // Text left after the program brings a warning and does not fail the build.
    if (look_ != kEndOfInput)
        Warning(QString::fromLatin1(MSG_UNEXPECTED_DATA_AFTER_END_PROGRAM));
    out_.CompleteCode();

    Finish(clock.elapsed());
    CloseAllFiles();
    // Asked after closing, because closing can still write buffered text and fail. After such a
    // failure CommitCode is not tried.
    if (out_.HasFailed() || !out_.CommitCode()) {
        // The last lines could not be written: the build must not pass for complete.
        out_.DeleteCode();
        out_.Write(MessageLine(MSG_ERROR, tokenPosBeg_, MSG_PROBLEM_WRITING_OUTPUT_FILE),
                   TWS_MESSAGE, false, tokenPosBeg_.line, tokenPosBeg_.column);
        return 1;
    }
    return 0;
}

void StCompiler::OpenFiles()
{
    // From here on a failed build leaves no code file, not even one of an earlier build.
    out_.SetCodePath(outputPath_);
    // The source is loaded twice: sourceLines_ keeps whole lines for TypeInputCodeCurrentLine,
    // while input_ hands out single characters.
    if (!sourceLines_.Load(inputPath_)) {
        TellWhy(WhyNotReadable(inputPath_));
        Abort(QString::fromLatin1(MSG_OPEN_FAILED_ON_INPUT_FILE));
    }
    input_ = std::make_unique<FileHandle>(inputPath_, FileHandle::Open::Read);
    if (!input_->isOpened())
        Abort(QString::fromLatin1(MSG_OPEN_FAILED_ON_INPUT_FILE), true);
    if (!out_.OpenCode(outputPath_))
        Abort(QString::fromLatin1(MSG_OPEN_FAILED_ON_OUTPUT_FILE), true);
    // The flag is tested first, so a side file that was not asked for is never opened. A failed
    // open ends the build through Abort, which also deletes the code file.
    if (flags_.saveListFile && !out_.OpenList(outputPath_ + ".lst"))
        Abort(QString::fromLatin1(MSG_OPEN_FAILED_ON_OUTPUT_FILE_LST), true);
    if (flags_.saveResFile && !out_.OpenRes(outputPath_ + ".res"))
        Abort(QString::fromLatin1(MSG_OPEN_FAILED_ON_OUTPUT_FILE_RES), true);
    if (flags_.saveErrFile && !out_.OpenErr(outputPath_ + ".err"))
        Abort(QString::fromLatin1(MSG_OPEN_FAILED_ON_OUTPUT_FILE_ERR), true);
}

void StCompiler::Trademark()
{
    WriteToOutputFiles(QString::fromLatin1(MSG_TRADEMARK), TWS_INFO, false);
}

void StCompiler::Init()
{
    // The first character must be read before blanks can be skipped and a token scanned;
    // DoFunctions then starts with a token already at hand.
    GetChar();
    SkipWhite();
    Scan();
}

void StCompiler::Finish(qint64 milliseconds)
{
    const QString line = QString::fromLatin1(MSG_BUILD_SUCCESSFUL) + ' ' +
                         QString::fromLatin1(MSG_ELAPSED_TIME).arg(milliseconds);
    WriteToOutputFiles(line, TWS_INFO, false);
}

void StCompiler::CloseAllFiles()
{
    // With the input gone, ReadCharFromInputCodeFile aborts, and with the lines cleared,
    // TypeInputCodeCurrentLine has nothing to show.
    input_.reset();
    sourceLines_.texts.clear();
    out_.CloseAll();
}

void StCompiler::WriteToOutputFiles(const QString& text, TWhatStr kind, bool consoleOnly)
{
    // The text is filed under the current reading position, not the token's start as Abort and
    // Warning do. Calling Abort here cannot loop, as it writes to out_ directly and ignores the
    // result.
    if (!out_.Write(text, kind, consoleOnly, currentLine_, currentColumn_))
        Abort(QString::fromLatin1(MSG_PROBLEM_WRITING_OUTPUT_FILE));
}

ushort StCompiler::ReadCharFromInputCodeFile()
{
    if (!input_)
        Abort(QString::fromLatin1(MSG_PROBLEM_READING_INPUT_FILE));
    // At the end of the text getChar returns -1, which the cast turns into 0xFFFF.
    return ushort(input_->getChar());
}

void StCompiler::TypeInputCodeCurrentLine()
{
    if (currentLine_ == shownLine_)
        return;
    // Recorded before the tests below, so repeated calls on the same line return at once, whether
    // or not it was shown.
    shownLine_ = currentLine_;
    // Lines count from 0: with three lines loaded, 0 to 2 can be shown and 3 returns here.
    if (!flags_.showInputFileLines || currentLine_ < 0 ||
        size_t(currentLine_) >= sourceLines_.texts.size())
        return;
    const QString& text = sourceLines_.texts[size_t(currentLine_)];
    if (!text.isEmpty())
        WriteToOutputFiles(text, TWS_SOURCE, false);
}

} // namespace qzm
