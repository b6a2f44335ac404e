#include "zm_common/files/zm_hand_over_file.h"

#include "zm_common/files/zm_trusted_file.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zm_hand_over {

namespace {

// A project path is one line; anything longer than this is not a hand-over file.
constexpr qint64 kMaxRead = 64 * 1024;

void setText(QString* target, const QString& text)
{
    if (target)
        *target = text;
}

QString systemError(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_Fd(fd) {}
    ~Descriptor()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_Fd; }

private:
    int m_Fd;
};

QString tooLarge()
{
    return QStringLiteral("larger than %1 bytes, not a hand-over file").arg(kMaxRead);
}

QString refusal(const struct stat& info)
{
    const QString untrusted = zm_trusted_file::Refusal(info, zm_trusted_file::Owners::ThisUser);
    if (!untrusted.isEmpty())
        return untrusted;
    if (info.st_size > kMaxRead)
        return tooLarge();
    return QString();
}

// At most kMaxRead + 1 bytes: one byte more than a hand-over file may hold tells that the file
// grew past the limit after it was checked.
QByteArray readAll(int fd)
{
    QByteArray bytes;
    char buffer[4096];
    while (bytes.size() <= kMaxRead) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        bytes.append(buffer, int(count));
    }
    return bytes;
}

bool createExclusive(const QByteArray& name, int& fd)
{
    fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    return fd >= 0;
}

} // namespace

ReadResult Read(const QString& path, QString& projectPath, QString* reason, bool take)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: a pipe planted under the name must not hang the start.
    Descriptor file(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        const int error = errno;
        if (error == ELOOP) {
            setText(reason, QStringLiteral("a symbolic link"));
            return ReadResult::Refused;
        }
        const QString opening = systemError("open");
        // Another user's file this user may not open is in the way, not absent: taken as absent,
        // the runtime would start without the project and without a word of why.
        const QString foreign = error == ENOENT ? QString() : Obstruction(path);
        setText(reason, foreign.isEmpty() ? opening : foreign);
        return foreign.isEmpty() ? ReadResult::Absent : ReadResult::Refused;
    }
    struct stat info;
    if (::fstat(file.get(), &info) != 0) {
        setText(reason, systemError("fstat"));
        return ReadResult::Absent;
    }
    const QString refused = refusal(info);
    if (!refused.isEmpty()) {
        setText(reason, refused);
        return ReadResult::Refused;
    }
    const QByteArray bytes = readAll(file.get());
    if (bytes.size() > kMaxRead) {
        setText(reason, tooLarge());
        return ReadResult::Refused;
    }
    if (take)
        ::unlink(name.constData());
    if (bytes.isEmpty())
        return ReadResult::Empty;
    QString text = QString::fromUtf8(bytes);
    const int end = text.indexOf(QLatin1Char('\n'));
    if (end >= 0)
        text.truncate(end);
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    projectPath = text;
    return ReadResult::Taken;
}

QString Obstruction(const QString& path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || info.st_uid == ::geteuid())
        return QString();
    return QStringLiteral("The file \"%1\" belongs to the user \"%2\", so this user cannot "
                          "replace it. Ask that user or an administrator to remove it "
                          "(for example: sudo rm %1), then start again.")
        .arg(path, zm_trusted_file::UserName(info.st_uid));
}

bool Write(const QString& path, const QString& projectPath, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
    if (!createExclusive(name, fd)) {
        // A name left over from an earlier start: unlink never follows a link, and in a sticky
        // folder it fails for another user's file, which is then reported.
        if (errno != EEXIST || ::unlink(name.constData()) != 0 || !createExclusive(name, fd)) {
            const QString foreign = Obstruction(path);
            setText(error, foreign.isEmpty() ? systemError("create") : foreign);
            return false;
        }
    }
    Descriptor file(fd);
    // The creation mode passes through the umask, which can only take bits away; fix it exactly.
    ::fchmod(file.get(), 0600);
    const QByteArray bytes = projectPath.toUtf8();
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t count =
            ::write(file.get(), bytes.constData() + written, size_t(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            setText(error, systemError("write"));
            ::unlink(name.constData());
            return false;
        }
        written += count;
    }
    return true;
}

} // namespace zm_hand_over
