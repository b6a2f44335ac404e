#pragma once

// A picture a project file carries as PNG bytes (a screen element's picture or clip frame, a
// button's state picture, a resource library's picture or frame) is decoded only when its header
// announces at most kMaxPixels, the pixels of the largest screen (8192 x 8192, 256 MiB decoded):
// a PNG of a few hundred kilobytes may announce 40000 x 40000 pixels, which decoded take
// gigabytes and hold the project's loading for seconds, or end it.
//
// Thread: any (QImage only). Errors: none thrown; a refusal is the null image and its reason.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace zm_stored_png {

inline constexpr qint64 kMaxPixels = 8192ll * 8192;

// The picture bytes hold; the null image when they are no PNG or announce more than kMaxPixels,
// with *refusal (when given) saying which: "no PNG picture", or "a picture of 40000 x 40000
// pixels, more than the 67108864 of the largest screen".
QImage Decode(const QByteArray& bytes, QString* refusal = nullptr);

} // namespace zm_stored_png
