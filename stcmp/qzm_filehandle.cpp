#include "stcmp/qzm_filehandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qzm {

namespace {

// Output is collected and written in blocks: one write per code line would cost a system call
// per line on large programs.
constexpr int kWriteBlock = 64 * 1024;

bool StatPath(const QString& path, struct stat& info)
{
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

FileHandle::FileHandle(const QString& path, bool reading) : file_(path), reading_(reading)
{
    if (reading) {
        opened_ = file_.open(QIODevice::ReadOnly);
        if (opened_) {
            text_ = QString::fromUtf8(file_.readAll());
            text_.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        }
    } else {
        opened_ = file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    }
}

FileHandle::~FileHandle()
{
    close();
}

int FileHandle::getChar()
{
    if (!opened_ || !reading_)
        return 0;
    if (position_ >= text_.size())
        return -1;
    return text_[position_++].unicode();
}

bool FileHandle::appendText(const QString& text)
{
    if (!opened_ || reading_)
        return !failed_;
    buffer_.append(text.toUtf8());
    if (buffer_.size() >= kWriteBlock)
        flushBuffer();
    return !failed_;
}

bool FileHandle::flushBuffer()
{
    if (failed_ || buffer_.isEmpty()) {
        buffer_.clear();
        return !failed_;
    }
    const qint64 written = file_.write(buffer_);
    if (written != buffer_.size())
        failed_ = true;
    buffer_.clear();
    return !failed_;
}

bool FileHandle::close()
{
    if (opened_) {
        if (!reading_)
            flushBuffer();
        file_.close();
        opened_ = false;
    }
    text_.clear();
    return !failed_;
}

bool FileExists(const QString& path)
{
    return QFile::exists(path);
}

bool FileCanExists(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (::stat(name.constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return false;
        const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return ::unlink(name.constData()) == 0;
}

bool IsSameFile(const QString& first, const QString& second)
{
    struct stat a;
    struct stat b;
    if (!StatPath(first, a) || !StatPath(second, b))
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void RemoveRegularFile(const QString& path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode))
        QFile::remove(path);
}

} // namespace qzm
