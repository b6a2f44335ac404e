#pragma once

// A device's address as an engineer writes it: four decimal numbers up to 255 joined by dots,
// 192.168.1.10. The editors take a number of up to three digits, leading zeros included, and
// show it as the decimal number it is; the socket layer would take "010" as octal
// (192.168.000.010 would reach 192.168.0.8, another device) and "08" as no number. So the export
// refuses a leading zero rather than let another tool read it otherwise, and a driver reads a
// stored address only through ReadDottedDecimalAddress, as the editors show it.

#include <QString>
#include <QStringList>

#include <optional>

#include <arpa/inet.h>
#include <netinet/in.h>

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

// The IPv4 address (in host order) a stored text stands for: four decimal numbers up to 255
// joined by dots, leading zeros read as decimal (010 is ten, 08 is eight), blanks around the
// whole allowed; none for any other text (a short form, a sign, octal or hexadecimal, a host
// name).
inline std::optional<quint32> ReadDottedDecimalAddress(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    quint32 address = 0;
    for (const QString& part : parts) {
        if (part.isEmpty())
            return std::nullopt;
        quint32 number = 0;
        for (QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            number = number * 10 + quint32(c.unicode() - '0');
            if (number > 255)
                return std::nullopt;
        }
        address = address << 8 | number;
    }
    return address;
}

// The text as the editors show it: its numbers in decimal without leading zeros (10.0.0.1 for
// 010.000.000.001); empty when it is no address.
inline QString DottedDecimalAddressText(const QString& text)
{
    const std::optional<quint32> address = ReadDottedDecimalAddress(text);
    if (!address)
        return QString();
    return QStringLiteral("%1.%2.%3.%4")
        .arg(*address >> 24)
        .arg(*address >> 16 & 0xFF)
        .arg(*address >> 8 & 0xFF)
        .arg(*address & 0xFF);
}

// The entries of a list of addresses as a server takes it: separated by runs of blanks, tabs,
// commas or semicolons, empty entries none.
inline QStringList AddressListEntries(const QString& text)
{
    QStringList entries;
    QString entry;
    for (QChar c : text + QLatin1Char(' ')) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char(',') ||
            c == QLatin1Char(';')) {
            if (!entry.isEmpty())
                entries << entry;
            entry.clear();
        } else {
            entry += c;
        }
    }
    return entries;
}

// The host a connection reaches for a stored server text: a dotted address in its plain decimal
// form, since the client libraries read a number with leading zeros as octal (127.0.0.010 as
// 127.0.0.8) and 08 as none; an IPv6 address written in brackets, as in a URL ("[::1]"), without
// them, since the client libraries take the bracketed text for a host name to look up; anything
// else (a host name, a socket folder, an IPv6 address without brackets) as it is.
inline QString ConnectionHostText(const QString& text)
{
    const QString decimal = DottedDecimalAddressText(text);
    if (!decimal.isEmpty())
        return decimal;
    const QString trimmed = text.trimmed();
    if (trimmed.size() > 2 && trimmed.front() == QLatin1Char('[') &&
        trimmed.back() == QLatin1Char(']')) {
        const QString inside = trimmed.mid(1, trimmed.size() - 2);
        unsigned char address[sizeof(in6_addr)];
        if (inet_pton(AF_INET6, inside.toLatin1().constData(), address) == 1)
            return inside;
    }
    return text;
}

// The port a connection reaches for a stored port text: blanks around it are no fault, an empty
// text is the driver's default (port -1), and anything but a whole number from 1 to 65535 is no
// port (false): taken as the default, it would reach another server than the one meant.
inline bool ConnectionPort(const QString& text, int& port)
{
    const QString trimmed = text.trimmed();
    port = -1;
    if (trimmed.isEmpty())
        return true;
    bool number = false;
    const int value = trimmed.toInt(&number, 10);
    if (!number || value < 1 || value > 65535)
        return false;
    port = value;
    return true;
}

} // namespace Zm
