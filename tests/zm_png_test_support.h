#pragma once

// A PNG picture made byte by byte, for tests of what reads stored pictures: BlackPng(side) is
// side x side black pixels of one bit each, a few hundred kilobytes for a side of 40000, which
// decoded would take gigabytes.

#include <QByteArray>
#include <QtEndian>

namespace zm_test {

namespace png_detail {

// The CRC-32 a PNG chunk ends with.
inline quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray Chunk(const char* type, const QByteArray& data)
{
    QByteArray out(4, '\0');
    qToBigEndian(quint32(data.size()), out.data());
    const QByteArray body = QByteArray(type) + data;
    QByteArray crc(4, '\0');
    qToBigEndian(Crc32(body), crc.data());
    return out + body + crc;
}

} // namespace png_detail

inline QByteArray BlackPng(quint32 side)
{
    QByteArray header(13, '\0');
    qToBigEndian(side, header.data());
    qToBigEndian(side, header.data() + 4);
    header[8] = 1; // bit depth; colour type 0, grey
    const QByteArray rows(int(side * (1 + (side + 7) / 8)), '\0');
    // qCompress puts the length before a zlib stream, which is what PNG holds.
    const QByteArray stream = qCompress(rows, 9).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + png_detail::Chunk("IHDR", header) +
           png_detail::Chunk("IDAT", stream) + png_detail::Chunk("IEND", QByteArray());
}

} // namespace zm_test
