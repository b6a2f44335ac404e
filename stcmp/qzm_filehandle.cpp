#include "stcmp/qzm_filehandle.h"

#include "zm_common/files/zm_guarded_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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

// A side file open for writing: a character device reached at the name (the user's /dev/null or
// /dev/full, through a link too) is written in place, as the code file is; anything else must be
// a regular file at the name itself.
int openSideFile(const std::string& name, std::string& why)
{
    struct stat info;
    // Another build writing the same file (the same output named twice at once) is waited for.
    if (::stat(name.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return zm_guarded_file::OpenForRewriting(name, 0666, why, [&name] {
            std::fprintf(stderr, "%s is being written by another build: waiting for its end\n",
                         name.c_str());
        });
    const int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISCHR(info.st_mode))
        return fd;
    if (fd >= 0)
        ::close(fd);
    why = name + " is no longer the device it was";
    return -1;
}

QString refusal(const QString& path, int error, const char* mend)
{
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)) +
           QStringLiteral(": ") + QLatin1String(mend);
}

} // namespace

FileHandle::FileHandle(const QString& path, Open open) : file_(path), reading_(open == Open::Read)
{
    constexpr QIODevice::OpenMode kWrite = QIODevice::WriteOnly | QIODevice::Unbuffered;
    if (open == Open::Read) {
        opened_ = file_.open(QIODevice::ReadOnly);
        if (opened_) {
            // The size is passed: the plain conversion of a QByteArray stops at a NUL byte, and
            // whatever follows one would be taken for the end of the text.
            const QByteArray bytes = file_.readAll();
            text_ = QString::fromUtf8(bytes.constData(), bytes.size());
            text_.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        }
    } else if (open == Open::WriteInPlace) {
        opened_ = file_.open(kWrite | QIODevice::Truncate);
    } else {
        const std::string name = QFile::encodeName(path).toStdString();
        std::string why;
        const int fd = open == Open::Rewrite ? openSideFile(name, why)
                                             : zm_guarded_file::CreateNew(name, 0666, why);
        opened_ = fd >= 0 && file_.open(fd, kWrite, QFileDevice::AutoCloseHandle);
        if (fd >= 0 && !opened_)
            ::close(fd);
        openError_ = QString::fromStdString(why);
    }
    if (!opened_ && openError_.isEmpty())
        openError_ = path + QStringLiteral(": ") + file_.errorString();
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

QString WhyNotReadable(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const std::string unreached = zm_guarded_file::WhyNotReached(name.toStdString());
    if (!unreached.empty())
        return QFile::decodeName(unreached.c_str());
    struct stat info;
    if (::stat(name.constData(), &info) != 0)
        return refusal(path, errno, "name the source file where it stands");
    if (S_ISDIR(info.st_mode))
        return path + QStringLiteral(" is a folder: name the source file in it");
    // Not waiting on a pipe without a writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return refusal(path, errno, "let this user read the file");
    ::close(fd);
    return QString();
}

bool FileCanExists(const QString& path, QString* why)
{
    const QByteArray name = QFile::encodeName(path);
    QString own;
    QString& reason = why ? *why : own;
    struct stat info;
    if (::stat(name.constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            reason = path + QStringLiteral(" is a folder: name a file to write instead");
            return false;
        }
        // Not waiting on a pipe without a reader.
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENXIO)
            std::fprintf(stderr, "%s is a pipe no one reads: it is not waited on\n",
                         name.constData());
        if (fd < 0) {
            reason = refusal(path, errno, "let this user write the file, or name another");
            return false;
        }
        ::close(fd);
        return true;
    }
    const std::string unreached = zm_guarded_file::WhyNotReached(name.toStdString());
    if (!unreached.empty()) {
        reason = QFile::decodeName(unreached.c_str());
        return false;
    }
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = refusal(path, errno,
                         errno == ENOENT ? "make its folder, or name another"
                                         : "let this user write its folder, or name another");
        return false;
    }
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
