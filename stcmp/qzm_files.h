#pragma once

#include "stcmp/qzm_filehandle.h"
#include "stcmp/qzm_flags.h"
#include "zm_common/plugins/zm_st_code_places.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// Where each line the compiler says goes: the code file, the listing, the result and error
// files and standard output, each in its own form.

namespace qzm {

enum TWhatStr : int
{
    TWS_CODE = 0,
    TWS_INFO = 1,
    TWS_FATAL = 2,
    TWS_MESSAGE = 3,
    TWS_SOURCE = 5,
};

// Receives what goes to standard output, already UTF-8.
using ConsoleWriter = std::function<void(const QByteArray&)>;

class OutputFiles
{
public:
    OutputFiles(const Flags& flags, ConsoleWriter console);

    // The code file a failed build removes, also when it failed before the file was opened.
    void SetCodePath(const QString& path) { codePath_ = path; }
    // Each opens its file, emptying an existing one; false when it cannot be opened.
    bool OpenCode(const QString& path);
    bool OpenList(const QString& path);
    bool OpenRes(const QString& path);
    bool OpenErr(const QString& path);

    // Routes one line by its kind. `line` and `column` are the reader's position (0-based) for
    // the error file's entry; for a code line, the source place it comes from (-1 for none).
    // Returns false when a write to an open file has failed.
    bool Write(const QString& text, TWhatStr kind, bool consoleOnly, int line, int column);

    // The code is whole: closing the files writes it. Its table of source places goes to a
    // file of its own beside it (zm_st_code_places.h), so that the code file holds the code
    // alone. Code of a build that fails is never written.
    void CompleteCode() { codeComplete_ = true; }
    // Closes every open output file; false when any of them could not be written completely.
    bool CloseAll();
    // Moves the code, written under a name of its own, to its place after a successful build
    // (once the files are closed), and writes its places beside it; false when the code cannot
    // be moved. Places that cannot be written are left out: the code runs without them.
    bool CommitCode();
    // Removes the code file and its places, and the code written so far, after a failed build.
    void DeleteCode();
    // Whether any output file has failed a write.
    bool HasFailed() const { return failed_; }

private:
    void Screen(const QString& text, bool force);
    void Append(std::unique_ptr<FileHandle>& handle, bool enabled, const QString& text);
    void AppendCode(const QString& text, int line, int column);

    const Flags& flags_;
    ConsoleWriter console_;
    std::unique_ptr<FileHandle> code_;
    std::unique_ptr<FileHandle> list_;
    std::unique_ptr<FileHandle> res_;
    std::unique_ptr<FileHandle> err_;
    QString codePath_;
    QString codeTempPath_; // where the code is written until it is complete
    int codeLineCount_ = 0;
    // The code so far, its words and their source places, written once the build is complete.
    QString codeText_;
    std::size_t codeWords_ = 0;
    std::vector<zm_st_places::Entry> places_;
    std::string placesText_; // the table of places, from closing the files to CommitCode
    bool codeComplete_ = false;
    bool failed_ = false;
};

// The per-line listing texts of the source, made by a pass over the file before it is read.
struct SourceLines
{
    // Returns false when the file cannot be read. The file is read in blocks.
    bool Load(const QString& path);
    // ";Line N: "text"" for a line with text, empty for a blank line.
    static QString Outline(const QString& text, int index);

    std::vector<QString> texts;
};

} // namespace qzm
