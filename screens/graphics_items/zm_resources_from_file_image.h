#pragma once

// The picture of an image-from-file element, read from the file its settings name. The path is
// read as the property sheet's path editor writes it: relative paths start at the program's
// directory. Only a regular file of at most kMaxFileBytes whose header announces a picture of at
// most kMaxPixels is decoded, so a missing path, a device or pipe, a file that is no picture or a
// huge picture gives the null image (the item's missing-picture state) without reading it whole
// or stalling the painting thread. Each failing path is logged once, until the path or the file
// changes. A good picture is kept while the name stays the same: painting does not look at the
// file again, even when it is replaced.
//
// Ownership: a plain value, one per item. Thread: the item's (the GUI thread). Errors: none
// thrown; failures give the null image and one warning in the log.

#include <QDateTime>
#include <QImage>
#include <QString>

class ZMImageFileSource
{
public:
    static constexpr qint64 kMaxFileBytes = 64ll * 1024 * 1024;
    static constexpr qint64 kMaxPixels = 25ll * 1000 * 1000;

    // The picture of path, or the null image.
    const QImage& Picture(const QString& path);

    // The absolute file path is read from.
    static QString Resolved(const QString& path);

private:
    QImage read(const QString& file, QString& failure) const;

    QString m_sPath;
    QDateTime m_Modified;
    qint64 m_iSize = -1;
    QImage m_Picture;
};
