#pragma once

// The icons of the buttons of the widgets a screen embeds (the event log's, the trend's), one for
// each file for the whole run. An icon made anew reads its file into a new pixmap, and Qt keeps
// the icon's scaled copies in its pixmap cache under that pixmap's own key: the cache stays within
// its limit, but its index of keys keeps every key it was ever given. A screen shown again makes
// its widgets anew, so icons made anew with them grew that index with every screen shown; the
// same icon has the same key each time.
//
// Thread: GUI thread only. Errors: a file that cannot be read gives an empty icon (Qt's own).

#include <QIcon>

class QString;

const QIcon& ZMWidgetButtonIcon(const QString& file);
