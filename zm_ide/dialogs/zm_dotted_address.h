#pragma once

// A device's address as an engineer writes it: four decimal numbers up to 255 joined by dots,
// 192.168.1.10. A number with a leading zero is refused rather than read: the socket layer takes
// "010" as octal (192.168.000.010 would reach 192.168.0.8, another device), the R5 server's
// reader refuses it, and nobody means either.

#include <QString>
#include <QStringList>

namespace Zm {

inline bool IsDottedDecimalAddress(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part.front() == '0'))
            return false;
        for (QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

// text with the leading zeros of its numbers dropped (192.168.0.10 for 192.168.000.010).
inline QString WithoutLeadingZeros(const QString& text)
{
    QStringList parts = text.split(QLatin1Char('.'));
    for (QString& part : parts)
        while (part.size() > 1 && part.front() == '0')
            part.remove(0, 1);
    return parts.join(QLatin1Char('.'));
}

// Whether text is an address only once the leading zeros of its numbers are gone: the address
// the engineer meant, written so that the socket would read another.
inline bool HasLeadingZeroNumber(const QString& text)
{
    return !IsDottedDecimalAddress(text) && IsDottedDecimalAddress(WithoutLeadingZeros(text));
}

} // namespace Zm
