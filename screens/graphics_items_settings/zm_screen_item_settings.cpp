/*
 * Turns a polygon into Base64 text and back, and replaces a stored polygon only when it differs.
 * The record is a big-endian 32-bit count, then x and y of each point as big-endian doubles, so
 * WritePoints and ReadPoints must change together.
 */
#include "screens/graphics_items_settings/zm_screen_item_settings.h"

#include "core/base/zm_core_ide_services.h"
#include "screens/graphics_items_settings/zm_screen_item_settings_p.h"

#include <QByteArray>
#include <QObject>
#include <QPointF>
#include <QtEndian>

#include <cstring>

namespace {

constexpr int kPointBytes = 16;

void appendDouble(QByteArray& record, double value)
{
    // Copying the bits into an integer lets the byte order be fixed: 1.0 is stored as 3F F0 and
    // six zero bytes.
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[8];
    qToBigEndian(bits, bytes);
    record.append(bytes, 8);
}

double takeDouble(const char* bytes)
{
    const quint64 bits = qFromBigEndian<quint64>(bytes);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

bool zm_item_parts::Points::Replace(const QPolygonF& points)
{
    if (points == m_Polygon)
        return false;
    m_Polygon = points;
    return true;
}

std::string zm_item_rows::WritePoints(const QPolygonF& points)
{
    QByteArray record(4, '\0');
    qToBigEndian(static_cast<quint32>(points.size()), record.data());
    record.reserve(4 + kPointBytes * points.size());
    for (const QPointF& point : points) {
        appendDouble(record, point.x());
        appendDouble(record, point.y());
    }
    return record.toBase64().toStdString();
}

bool zm_item_rows::ReadPoints(const std::string& text, QPolygonF& points)
{
    const QByteArray record = QByteArray::fromBase64(QByteArray::fromStdString(text));
    // A record too short for its count, such as the empty text, leaves points untouched and still
    // succeeds.
    if (record.size() < 4)
        return true;
    const quint32 count = qFromBigEndian<quint32>(record.constData());
    // Counts whole points only: 36 bytes give (36 - 4) / 16 = 2, so a count of 3 is refused before
    // it can size the reserve or drive reads past the end.
    const qint64 available = (record.size() - 4) / kPointBytes;
    if (count > available) {
        ZMCoreIDEServices::ShowMessage(
            ZMCoreMessageKind::Warning,
            QObject::tr("A stored point list announces %1 points but holds %2; it is left out.")
                .arg(count)
                .arg(available));
        return false;
    }
    // Points already in the list stay, and the new ones follow them.
    points.reserve(points.size() + static_cast<int>(count));
    const char* at = record.constData() + 4;
    for (quint32 i = 0; i < count; ++i, at += kPointBytes)
        points.append(QPointF(takeDouble(at), takeDouble(at + 8)));
    return true;
}
