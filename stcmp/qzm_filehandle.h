#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// One open file of the compiler: the source, read whole into memory and handed out one UTF-16
// unit at a time, or an output file that is written in order and checked on every write.

namespace qzm {

class FileHandle
{
public:
    // Opens the file: for reading it decodes the whole content as UTF-8 (a CR LF pair reads as
    // LF); for writing it creates the file or empties an existing one.
    FileHandle(const QString& path, bool reading);
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool isOpened() const { return opened_; }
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
    QString text_;
    int position_ = 0;
    QByteArray buffer_;
};

// Whether a file exists at the path.
bool FileExists(const QString& path);

// Whether the compiler can write a file at the path, without changing anything there: an
// existing file must open for writing (it is not emptied), a missing one is created and removed
// again. Directories are refused.
bool FileCanExists(const QString& path);

// Whether both paths name the same existing file (hard and symbolic links included).
bool IsSameFile(const QString& first, const QString& second);

// Removes the path when it is a regular file; devices and directories are left alone.
void RemoveRegularFile(const QString& path);

} // namespace qzm
