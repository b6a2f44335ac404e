/*
 * Writes a settings store to disk and, when that fails, logs a warning with the file, the likely
 * cause and a remedy. Written does the sync and calls Refusal for the text, whose cause comes from
 * looking at the path again after the failure. The g_reported flag is shared by all stores of the
 * process, so only the first failure is logged; later ones just return false.
 */
#include "zm_common/zm_settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtDebug>

#include <atomic>

#include <unistd.h>

namespace zm_settings_store {

namespace {

std::atomic<bool> g_reported{false};

const char kFolderMend[] = "Make that folder writable, or set XDG_CONFIG_HOME to a folder that is.";

// Refusal puts why in brackets inside its sentence and mend after it as a sentence of its own.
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
        // Opening tries the access for real, and ReadWrite without Truncate leaves the content as
        // it is.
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

} // namespace

QString Refusal(const QSettings& store)
{
    const Trouble found = trouble(store);
    // One arg call with three values fills the places in a single pass, so a "%2" inside a path is
    // not taken for a place.
    return QStringLiteral("The settings cannot be written to \"%1\" (%2): the recent projects "
                          "and the program's options are not kept. %3")
        .arg(QDir::toNativeSeparators(store.fileName()), found.why, found.mend);
}

bool Written(QSettings& store)
{
    // QSettings may hold changes back, so the status tells about the write only after a sync.
    store.sync();
    if (store.status() == QSettings::NoError)
        return true;
    // exchange sets the flag and gives its former value in one step, so of several threads failing
    // together one logs.
    if (!g_reported.exchange(true))
        qWarning().noquote() << Refusal(store);
    return false;
}

} // namespace zm_settings_store
