/*
 * Writes files through QSaveFile, so a target keeps its old content until the finished temporary
 * file is committed over it. WriteAndCommit and Copy send their bytes through WriteAll and end in
 * Commit; a failed write or flush goes through discard, which drops the temporary file and passes
 * the reason on.
 */
#include "zm_common/files/zm_save_file.h"

#include "zm_common/files/zm_guarded_file.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <string>

namespace zm_save_file {

bool WriteAll(QIODevice& device, const char* data, qint64 size)
{
    while (size > 0) {
        const qint64 written = device.write(data, size);
        // Zero counts as a failure too: size would not shrink and the loop would never end.
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

QString WriteFailure(QFileDevice& file)
{
    if (file.isOpen())
        file.flush();
    return file.errorString();
}

namespace {

// Removes the temporary file at once (a commit after a cancel does) and gives false.
bool discard(QSaveFile& file, const QString& reason, QString* why)
{
    file.cancelWriting();
    file.commit();
    if (why)
        *why = reason;
    return false;
}

} // namespace

bool Commit(QSaveFile& file, QString* why)
{
    // Flushed while the file is still open, so the reason for a failed write is read before
    // discard cancels it.
    if (!file.flush())
        return discard(file, WriteFailure(file), why);
    if (file.commit())
        return true;
    if (why)
        *why = file.errorString();
    return false;
}

bool WriteAndCommit(QSaveFile& file, const QByteArray& bytes, QString* why)
{
    if (!WriteAll(file, bytes.constData(), bytes.size()))
        return discard(file, WriteFailure(file), why);
    return Commit(file, why);
}

QString RoomHint(const QString& reason, const QString& path)
{
    // Only the error's text is left here, so it is searched for the system's wording of each code;
    // any other reason gets no hint.
    for (const int error : {ENOSPC, EDQUOT, EFBIG}) {
        if (reason.contains(QString::fromLocal8Bit(std::strerror(error))))
            return QCoreApplication::translate("QObject",
                                               "Free space in \"%1\" (a full disk or quota), or "
                                               "raise the file size limit (ulimit -f), then try "
                                               "again.")
                .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    }
    return QString();
}

// why must not be null: the early returns write to it unchecked.
bool Copy(const QString& source, const QString& target, QFileDevice::Permissions mode, QString* why)
{
    // QSaveFile writes through a link at the name, also one another user planted.
    if (std::string planted;
        zm_guarded_file::OtherUsersLink(QFile::encodeName(target).toStdString(), planted)) {
        *why = QString::fromLocal8Bit(planted.c_str());
        return false;
    }
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly)) {
        *why = from.errorString();
        return false;
    }
    QSaveFile to(target);
    // The mode is set before the first byte is copied, so the content never stands under other
    // permissions.
    if (!to.open(QIODevice::WriteOnly) || !to.setPermissions(mode)) {
        *why = to.errorString();
        return false;
    }
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    // A source of 2.5 MiB takes three reads (1, 1 and 0.5 MiB); the fourth gives 0 and ends the
    // loop.
    for (qint64 got; (got = from.read(chunk.data(), chunk.size())) != 0;) {
        if (got < 0)
            return discard(to, from.errorString(), why);
        if (!WriteAll(to, chunk.constData(), got))
            return discard(to, WriteFailure(to), why);
    }
    return Commit(to, why);
}

} // namespace zm_save_file
