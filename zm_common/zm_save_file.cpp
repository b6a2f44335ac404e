/*
 * Saves through QSaveFile, so the target is replaced only after every byte has been written.
 * WriteAndCommit writes and then commits; a failed write or flush drops the temporary file, and
 * the reason goes to the caller when why is given.
 */
#include "zm_common/zm_save_file.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace zm_save_file {

bool WriteAll(QIODevice& device, const char* data, qint64 size)
{
    while (size > 0) {
        const qint64 written = device.write(data, size);
        // Zero counts as a failure too: a device that takes nothing would keep the loop running
        // forever.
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
    // Flushing first brings out a write error while the file can still be discarded.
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

} // namespace zm_save_file
