#include "screens/graphics_items/zm_resources_from_file_image.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QObject>
#include <QtDebug>

QString ZMImageFileSource::Resolved(const QString& path)
{
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(path);
}

const QImage& ZMImageFileSource::Picture(const QString& path)
{
    const QString file = Resolved(path);
    // A picture read stays while its name does: the file is not looked at again, so a paint
    // touches no file, and a file replaced under that name shows once the name changes.
    if (!m_Picture.isNull() && file == m_sPath)
        return m_Picture;
    // Without a picture a failing file is read again once it changes, so that a bad file is
    // neither decoded nor reported at every paint.
    const QFileInfo info(file);
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    const qint64 size = info.exists() ? info.size() : -1;
    if (file == m_sPath && modified == m_Modified && size == m_iSize)
        return m_Picture;
    m_sPath = file;
    m_Modified = modified;
    m_iSize = size;
    QString failure;
    m_Picture = read(file, failure);
    if (!failure.isEmpty())
        qWarning().noquote() << QObject::tr("Image from file \"%1\": %2").arg(path, failure);
    return m_Picture;
}

QImage ZMImageFileSource::read(const QString& file, QString& failure) const
{
    if (file.isEmpty())
        return QImage(); // no picture chosen: nothing to report
    const QFileInfo info(file);
    if (!info.exists()) {
        failure = QObject::tr("the file does not exist");
        return QImage();
    }
    // Devices and pipes could block the painting thread or never end.
    if (!info.isFile() || !info.isReadable()) {
        failure = QObject::tr("not a readable file");
        return QImage();
    }
    if (info.size() > kMaxFileBytes) {
        failure = QObject::tr("the file is larger than %1 bytes").arg(kMaxFileBytes);
        return QImage();
    }
    QImageReader reader(file);
    const QSize announced = reader.size();
    if (!reader.canRead()) {
        failure = QObject::tr("the file holds no readable picture");
        return QImage();
    }
    if (announced.isValid() && qint64(announced.width()) * announced.height() > kMaxPixels) {
        failure = QObject::tr("the picture of %1 x %2 pixels is too large")
                      .arg(announced.width())
                      .arg(announced.height());
        return QImage();
    }
    QImage picture = reader.read();
    if (picture.isNull())
        failure = QObject::tr("the picture does not decode (%1)").arg(reader.errorString());
    return picture;
}
