#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// One open file of the compiler: the source, read whole into memory and handed out one UTF-16
// unit at a time, or an output file that is written in order and checked on every write. The
// names the compiler makes itself beside the code file (its temporary file, the listing, result
// and error files) are opened without following a link or waiting on a pipe
// (zm_common/files/zm_guarded_file.h): the code's folder may be one others write to.

namespace qzm {

class FileHandle
{
public:
    enum class Open
    {
        Read,         // decodes the whole content as UTF-8 (a CR LF pair reads as LF)
        WriteInPlace, // a device the user named: opened and emptied as it is
        Rewrite,      // a regular file, emptied or made, or a device written in place; a
                      // link to a file, a pipe or a folder at the name is refused
        CreateNew,    // a file made anew; anything at the name is refused
    };
    FileHandle(const QString& path, Open open);
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool isOpened() const { return opened_; }
    // Why the file did not open, naming its path; empty when it did.
    const QString& openError() const { return openError_; }
    // 0 when not a reading handle, 0xFFFF once the text is used up, else the next unit.
    int getChar();
    // Appends the text as UTF-8. Returns false once any write to the file has failed, so a
    // full disk is never taken for a complete file.
    bool appendText(const QString& text);
    // Writes what is still buffered and closes the file; false when a write failed.
    bool close();

private:
    bool flushBuffer();

    QFile file_;
    bool opened_ = false;
    bool reading_ = false;
    bool failed_ = false;
    QString openError_;
    QString text_;
    int position_ = 0;
    QByteArray buffer_;
};

// Whether a file exists at the path.
bool FileExists(const QString& path);

// Why the source at path cannot be read (nothing there, a link that leads nowhere or round, a
// folder, a file this user may not read), naming path and what to mend; empty when it can.
QString WhyNotReadable(const QString& path);

// Whether the compiler can write a file at the path, without changing anything there: an
// existing file must open for writing (it is not emptied), a missing one is created and removed
// again. Directories are refused. A refusal says why in why, naming path and what to mend.
bool FileCanExists(const QString& path, QString* why = nullptr);

// Whether both paths name the same existing file (hard and symbolic links included).
bool IsSameFile(const QString& first, const QString& second);

// Removes the path when it is a regular file; devices and directories are left alone.
void RemoveRegularFile(const QString& path);

} // namespace qzm
