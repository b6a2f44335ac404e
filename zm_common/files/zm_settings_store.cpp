#include "zm_common/files/zm_settings_store.h"

#include "zm_common/files/zm_save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QtDebug>

#include <atomic>

#include <unistd.h>

namespace zm_settings_store {

namespace {

std::atomic<bool> g_reported{false};

const char kFolderMend[] = "Make that folder writable, or set XDG_CONFIG_HOME to a folder that is.";

struct Trouble
{
    QString why;
    QString mend;
};

// What stands in the way of the store's file, looked at where it failed: the file's own name
// first, since a folder or a read-only file there fails the write in a folder that is writable.
Trouble trouble(const QSettings& store)
{
    const QString name = store.fileName();
    const QFileInfo file(name);
    const QString folder = file.absolutePath();
    if (file.exists() && !file.isFile())
        return {QStringLiteral("\"%1\" is a folder or another thing that is no file")
                    .arg(QDir::toNativeSeparators(name)),
                QStringLiteral("Move it out of the way; the program then makes the file anew.")};
    if (file.exists()) {
        QFile probe(name);
        if (!probe.open(QIODevice::ReadWrite))
            return {QStringLiteral("this user cannot write the file: %1").arg(probe.errorString()),
                    QStringLiteral("Make the file writable for this user, or remove it.")};
    }
    if (store.status() == QSettings::FormatError)
        return {QStringLiteral("it is not a settings file"),
                QStringLiteral("Remove or rename the file; the program then makes it anew.")};
    const QString shown = QDir::toNativeSeparators(folder);
    // Everything stands and may be written: the write itself failed.
    if (QFileInfo(folder).isDir() && ::access(QFile::encodeName(folder).constData(), W_OK) == 0)
        return {QStringLiteral("the system refused the write: a full disk or a file size limit"),
                QStringLiteral("Free space on the disk or raise the limit (ulimit -f).")};
    return {QFileInfo(folder).isDir()
                ? QStringLiteral("the folder \"%1\" cannot be written").arg(shown)
                : QStringLiteral("the folder \"%1\" cannot be made").arg(shown),
            QLatin1String(kFolderMend)};
}

// The longest settings file put back after a write that did not take: far beyond the programs'
// own, so a file grown past it is not read whole into memory.
constexpr qint64 kMostKeptBytes = qint64(4) << 20;

// What the store's own file held before a write, to put back if the write does not take: a
// second name of the same file, which takes no room on a full disk, else a copy in memory.
struct Earlier
{
    bool existed = false;
    QByteArray link; // the second name; empty when none could be made
    bool copied = false;
    QByteArray text;
};

Earlier keepEarlier(const QString& name)
{
    Earlier earlier;
    earlier.existed = QFileInfo::exists(name);
    if (!earlier.existed)
        return earlier;
    const QByteArray path = QFile::encodeName(name);
    const QByteArray link = path + ".earlier";
    ::unlink(link.constData());
    if (::link(path.constData(), link.constData()) == 0) {
        earlier.link = link;
        return earlier;
    }
    QFile file(name);
    if (file.open(QIODevice::ReadOnly) && file.size() <= kMostKeptBytes) {
        earlier.text = file.readAll();
        earlier.copied = true;
    }
    return earlier;
}

// Whether the store's file holds each of its keys on a whole line. Qt replaces the file even
// when the disk took only a part of it (a full disk, a file size limit) and says nothing of it
// (status NoError): the text then ends inside a line or lacks the last keys.
bool holdsEveryKey(const QSettings& store)
{
    if (store.format() != QSettings::IniFormat && store.format() != QSettings::NativeFormat)
        return true;
    // The keys of the store's own file, whatever group the caller is in, and not those of the
    // files it falls back to: the file's own store, which shares what the process holds of it.
    const int keys = QSettings(store.fileName(), QSettings::IniFormat).allKeys().size();
    if (keys == 0)
        return true;
    QFile file(store.fileName());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Too long to judge here: taken as written.
    if (file.size() > kMostKeptBytes)
        return true;
    const QByteArray text = file.readAll();
    if (!text.endsWith('\n'))
        return false;
    int lines = 0;
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray bare = line.trimmed();
        lines += !bare.isEmpty() && !bare.startsWith('[') && !bare.startsWith(';') &&
                 !bare.startsWith('#');
    }
    return lines >= keys;
}

// Puts back what the store's file held before a write that did not take (removes a file that
// was not there before), else lets the second name go.
void putBack(const QString& name, const Earlier& earlier, bool taken)
{
    const QByteArray path = QFile::encodeName(name);
    if (taken) {
        if (!earlier.link.isEmpty())
            ::unlink(earlier.link.constData());
        return;
    }
    if (!earlier.existed) {
        ::unlink(path.constData());
    } else if (!earlier.link.isEmpty()) {
        ::rename(earlier.link.constData(), path.constData());
    } else if (earlier.copied) {
        QSaveFile file(name);
        if (file.open(QIODevice::WriteOnly))
            zm_save_file::WriteAndCommit(file, earlier.text, nullptr);
    }
}

} // namespace

QString Refusal(const QSettings& store)
{
    const Trouble found = trouble(store);
    return QStringLiteral("The settings cannot be written to \"%1\" (%2): the recent projects "
                          "and the program's options are not kept. %3")
        .arg(QDir::toNativeSeparators(store.fileName()), found.why, found.mend);
}

bool Written(QSettings& store)
{
    const Earlier earlier = keepEarlier(store.fileName());
    store.sync();
    const bool ran = store.status() == QSettings::NoError;
    const bool taken = ran && holdsEveryKey(store);
    // A write refused outright left the file as it was.
    putBack(store.fileName(), earlier, taken || !ran);
    if (taken)
        return true;
    if (!g_reported.exchange(true))
        qWarning().noquote() << Refusal(store);
    return false;
}

} // namespace zm_settings_store
