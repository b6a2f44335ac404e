#pragma once

// The folder a file chooser opens in.
//
// Qt's file chooser handed a folder that does not exist opens the folder above it with the
// missing folder's name typed as the file name: on an account without "Documents" (a fresh one,
// or a service account) a Save pressed at once wrote "Documents.csv" into the home folder. So a
// chooser is handed a folder that exists.

#include <QString>

namespace zm_common {

// wanted when it is a folder that exists; else the user's documents folder when it exists; else
// the home folder.
QString ChooserFolder(const QString& wanted = QString());

} // namespace zm_common
