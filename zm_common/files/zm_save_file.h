#pragma once

// Writing a whole file through QSaveFile so that a full disk or a file size limit is seen. Qt's
// QSaveFile renames its temporary file over the target at commit() even when the bytes it still
// buffered could not be written there, and answers true: the file that stood is replaced by one
// cut short, and the save is told a success. A short write also sets no reason ("Unknown error").
//
// Thread: the file's. Errors: through the return values, with the system's reason
// ("No space left on device", "File too large"); nothing throws.

#include <QFileDevice>

class QByteArray;
class QIODevice;
class QSaveFile;
class QString;

namespace zm_save_file {

// Writes all of data to device. After a short write (a full disk takes what still fits) the rest
// is written again, so that the failing call is the one that gets nothing written and reports the
// system's reason ("No space left on device") as the device's error text.
bool WriteAll(QIODevice& device, const char* data, qint64 size);

// Why the last write to file (or its flush) failed: a short write leaves no reason, so what its
// buffer still holds is offered once more, which meets the system's.
QString WriteFailure(QFileDevice& file);

// Commits file, a QSaveFile open for writing, only once every byte written to it is in its
// temporary file; else the temporary file is removed, the file that stood at the name stays as
// it was, and *why (when given) holds the reason. True when the file replaced the target.
bool Commit(QSaveFile& file, QString* why);

// Writes bytes to file, a QSaveFile open for writing, and commits it, as Commit does.
bool WriteAndCommit(QSaveFile& file, const QByteArray& bytes, QString* why);

// What to do about a write to the file at path that failed for want of room, reason as the
// system words it ("No space left on device", "Disk quota exceeded", "File too large"): free
// space in its folder or raise the file size limit. Empty for any other reason.
QString RoomHint(const QString& reason, const QString& path);

// Copies the file at source to target through a temporary file beside it, given mode before a
// byte is in it, that replaces target in one rename once every byte is on disk: a failure, a
// kill or a power cut on the way leaves a target that stood as it was. A link of another user
// at target is refused, not written through. False with the reason in *why.
bool Copy(const QString& source, const QString& target, QFileDevice::Permissions mode,
          QString* why);

} // namespace zm_save_file
