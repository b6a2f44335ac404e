/*
 * Tries the wanted folder, then the documents folder, and falls back to the home path, which is
 * returned without a check that it exists.
 */
#include "zm_common/files/zm_chooser_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zm_common {

QString ChooserFolder(const QString& wanted)
{
    if (!wanted.isEmpty() && QFileInfo(wanted).isDir())
        return wanted;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

} // namespace zm_common
