/*
 * Reads the announced size first and decodes the pixels only when it is within the limit; either
 * failure gives a null image.
 */
#include "zm_common/values/zm_stored_png.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

namespace zm_stored_png {

QImage Decode(const QByteArray& bytes, QString* refusal)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    const QSize announced = reader.size();
    // Widened to 64 bits before multiplying, since 65536 x 65536 overflows an int. An unknown size
    // goes on to read(), whose failure is reported below.
    if (announced.isValid() && qint64(announced.width()) * announced.height() > kMaxPixels) {
        if (refusal)
            *refusal = QCoreApplication::translate(
                           "QObject", "a picture of %1 x %2 pixels, more than the %3 of the "
                                      "largest screen")
                           .arg(announced.width())
                           .arg(announced.height())
                           .arg(kMaxPixels);
        return QImage();
    }
    QImage image = reader.read();
    if (image.isNull() && refusal)
        *refusal = QCoreApplication::translate("QObject", "no PNG picture");
    return image;
}

} // namespace zm_stored_png
