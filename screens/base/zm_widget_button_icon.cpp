/*
 * Looks the file name up in a static hash and builds the icon only on a miss.
 */
#include "screens/base/zm_widget_button_icon.h"

#include <QHash>
#include <QString>

const QIcon& ZMWidgetButtonIcon(const QString& file)
{
    static QHash<QString, QIcon> icons;
    auto found = icons.find(file);
    if (found == icons.end())
        found = icons.insert(file, QIcon(file));
    return *found;
}
