/*
 * Parses a rename template once in the constructor and then forms names from the stored parts. The
 * constructor returns at the first rule the text breaks, which leaves the template unnumbered with
 * start and step 0. Format uses the parsed format only for a numbered template, and KeepMarks
 * fills question marks from a row's current text.
 */
#include "zm_ide/editor_base/zm_name_template.h"

#include <QByteArray>

#include <cstdio>

namespace {

constexpr int kFormattedBytes = 254; // at most 253 bytes of text and the terminating zero

// Whether the format's one "%" starts an integer conversion that snprintf may apply to one int.
bool IsIntegerConversion(const QString& format)
{
    const int percent = format.indexOf(QLatin1Char('%'));
    if (percent < 0)
        return false;
    int i = percent + 1;
    const auto at = [&format](int k) { return k < format.size() ? format.at(k) : QChar(); };
    while (QStringLiteral("-+ #0").contains(at(i)) && !at(i).isNull())
        ++i;
    while (at(i).isDigit())
        ++i;
    if (at(i) == QLatin1Char('.')) {
        ++i;
        while (at(i).isDigit())
            ++i;
    }
    // Length modifiers such as the l of "%ld" are refused, since Format passes a plain int.
    return !at(i).isNull() && QStringLiteral("diouxX").contains(at(i));
}

int ReadNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

ZMNameTemplate::ZMNameTemplate(const QString& text) : m_sTemplate(text)
{
    if (text.count(QLatin1Char('%')) != 1)
        return;
    const int open = text.indexOf(QLatin1Char('('));
    const int close = text.indexOf(QLatin1Char(')'));
    if (open < 0 || close < 0 || open > close)
        return;
    QString inside = text.mid(open + 1, close - open - 1);
    inside.remove(QLatin1Char(' '));
    if (inside.count(QLatin1Char(',')) != 1)
        return;
    const int comma = inside.indexOf(QLatin1Char(','));
    const QString first = inside.left(comma);
    const QString second = inside.mid(comma + 1);
    if (first.isEmpty() || second.isEmpty())
        return;
    m_bNumbered = true;
    m_iStart = ReadNumber(first);
    m_iStep = ReadNumber(second);
    // "Tank%02d(5,10)" gives start 5, step 10 and the format "Tank%02d", so Format(5) returns
    // "Tank05".
    m_sFormat = text.left(open) + text.mid(close + 1);
    m_bConversion = IsIntegerConversion(m_sFormat);
}

QString ZMNameTemplate::Format(int number) const
{
    if (!m_bNumbered)
        return m_sTemplate;
    // Only a checked conversion reaches snprintf; a "%s" there would take the int for a pointer.
    if (!m_bConversion)
        return m_sFormat.contains(QLatin1Char('%')) ? m_sTemplate : m_sFormat;
    const QByteArray format = m_sFormat.toUtf8();
    char buffer[kFormattedBytes] = {};
    std::snprintf(buffer, sizeof buffer, format.constData(), number);
    return QString::fromUtf8(buffer);
}

QString ZMNameTemplate::KeepMarks(const QString& base, const QString& current)
{
    QString result = base;
    for (int i = 0; i < result.size() && i < current.size(); ++i) {
        if (result.at(i) == QLatin1Char('?'))
            result[i] = current.at(i);
    }
    return result;
}
