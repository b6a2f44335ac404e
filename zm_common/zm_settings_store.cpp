#include "zm_common/zm_settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QtDebug>

#include <atomic>

namespace zm_settings_store {

namespace {

std::atomic<bool> g_reported{false};

QString reason(const QSettings& store)
{
    if (store.status() == QSettings::FormatError)
        return QStringLiteral("it is not a settings file");
    const QString folder = QFileInfo(store.fileName()).absolutePath();
    return QFileInfo(folder).isDir()
               ? QStringLiteral("the folder \"%1\" cannot be written").arg(folder)
               : QStringLiteral("the folder \"%1\" cannot be made").arg(folder);
}

} // namespace

bool Written(QSettings& store)
{
    store.sync();
    if (store.status() == QSettings::NoError)
        return true;
    if (!g_reported.exchange(true))
        qWarning().noquote()
            << QStringLiteral("The settings cannot be written to \"%1\" (%2): the recent projects "
                              "and the program's options are not kept. Make that folder "
                              "writable, or set XDG_CONFIG_HOME to a folder that is.")
                   .arg(QDir::toNativeSeparators(store.fileName()), reason(store));
    return false;
}

} // namespace zm_settings_store
