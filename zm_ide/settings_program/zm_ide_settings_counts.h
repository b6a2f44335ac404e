#pragma once

// Counts of entries that the development environment reads back from its own settings file
// (expanded groups, views, column widths). The file may be damaged or edited by hand, so a count
// is never trusted to size a loop: a count of two thousand million would keep the start busy for
// minutes at full load, and a large view count would build that many widgets.
//
// Thread: any. Errors: none; a count cut to its bound prints one warning on standard error.

#include <QString>

namespace zm_ide {

// stored as read from key: negative counts give fallback, counts above maximum give maximum.
int BoundedSettingsCount(long long stored, int fallback, int maximum, const QString& key);

} // namespace zm_ide
