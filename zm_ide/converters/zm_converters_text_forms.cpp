/*
 * Splits table texts into rows, entries and bounds, and moves values between the stored decimal
 * text and the coding shown in a cell. A typed cell goes through TypedToStored, which checks the
 * range before CZMData parses the text; ShowValue goes the opposite way. The check works on the
 * typed text because a number already cut to its low-order bits no longer shows that it was too
 * large. The functions share no state, and those that return bool write their outputs only on
 * success.
 */
#include "zm_ide/converters/zm_converters_text_forms.h"

#include <limits>

namespace zm_converters {

namespace {

// Whether the number a typed text stands for fits the integer dimension.
bool fitsDimension(const QString& typed, CZMDataDimension dimension, CZMDataCoding coding)
{
    // Width 0 stands for a dimension without integer bits, so no range applies and the text
    // passes.
    const int width = IntegerDimensionWidth(dimension);
    const QString upper = typed.toUpper();
    if (width == 0 || upper.contains(QLatin1String("FALSE")) ||
        upper.contains(QLatin1String("TRUE")))
        return true;
    bool ok = false;
    if (coding == zmdcDec) {
        if (IsSignedIntegerDimension(dimension)) {
            const qlonglong v = typed.toLongLong(&ok);
            if (!ok)
                return false;
            // For 16 bits half is 32768, so -32768 to 32767 fit. At 64 bits toLongLong has already
            // refused what is out of range, and half is not used.
            const qlonglong half = width >= 64 ? 0 : (qlonglong{1} << (width - 1));
            return width >= 64 || (v >= -half && v < half);
        }
        if (typed.startsWith(QLatin1Char('-'))) {
            // Only a zero: any other negative number would read as 0.
            const qlonglong v = typed.toLongLong(&ok);
            return ok && v == 0;
        }
        const qulonglong v = typed.toULongLong(&ok);
        return ok && (width >= 64 || v < (qulonglong{1} << width));
    }
    if (coding == zmdcHex) {
        // The digits count as a bit pattern, in signed dimensions too: with 16 bits FFFF fits and
        // 10000 does not. The width test comes first because shifting a 64-bit number by 64 is
        // undefined.
        const qulonglong v = typed.toULongLong(&ok, 16);
        return ok && (width >= 64 || v < (qulonglong{1} << width));
    }
    if (coding == zmdcBin) {
        // Position of the highest set bit, whatever the leading zeros: 00101 gives 5 - 1 - 2 = 2,
        // which needs a width of at least 3. A text without a 1 passes by the first test below.
        const int highest = typed.size() - 1 - typed.indexOf(QLatin1Char('1'));
        return typed.indexOf(QLatin1Char('1')) < 0 || highest < width;
    }
    return true;
}

// A bit typed as a number: 0 or 1 in the coding, leading zeros and all ("00" is 0; the value's
// own reading takes every text but "0" for 1). Any other number is refused, not kept as 1.
bool typedBit(const QString& typed, CZMDataCoding coding, QString* stored)
{
    const int base = coding == zmdcHex ? 16 : coding == zmdcBin ? 2 : 10;
    bool ok = false;
    const qulonglong v = typed.toULongLong(&ok, base);
    // Binary 10 reads as 2 and is refused. So is -0, although fitsDimension accepts it for
    // unsigned dimensions.
    if (!ok || v > 1 || typed.startsWith(QLatin1Char('-')))
        return false;
    *stored = v ? QStringLiteral("1") : QStringLiteral("0");
    return true;
}

} // namespace

QStringList TableRows(const QString& table)
{
    QStringList rows;
    for (const QString& part : table.split(QLatin1Char(','), Qt::KeepEmptyParts)) {
        if (!part.trimmed().isEmpty())
            rows << part;
    }
    return rows;
}

QString JoinRows(const QStringList& rows)
{
    return rows.join(QLatin1Char(','));
}

bool SplitEntry(const QString& entry, QString* key, QString* result)
{
    // A second "=" makes three parts and fails; an empty key or result still passes.
    const QStringList parts = entry.split(QLatin1Char('='), Qt::KeepEmptyParts);
    if (parts.size() != 2)
        return false;
    *key = parts.at(0);
    *result = parts.at(1);
    return true;
}

bool SplitBounds(const QString& key, QString* first, QString* second)
{
    QStringList parts = key.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    // An empty part followed by another one is the sign of the number after it.
    for (int i = 0; i + 1 < parts.size();) {
        // "-7--3" splits into "", "7", "", "3" and is merged to "-7", "-3". The test of the part
        // before refuses a doubled sign: "1---2" keeps four parts and fails below.
        if (parts.at(i).isEmpty() && !parts.at(i + 1).isEmpty() &&
            (i == 0 || !parts.at(i - 1).isEmpty())) {
            parts[i + 1].prepend(QLatin1Char('-'));
            parts.removeAt(i);
            continue;
        }
        ++i;
    }
    if (parts.size() != 2 || parts.at(0).isEmpty() || parts.at(1).isEmpty())
        return false;
    *first = parts.at(0);
    *second = parts.at(1);
    return true;
}

QString ShowValue(const QString& stored, CZMDataDimension dimension, CZMDataCoding coding)
{
    if (stored.isEmpty())
        return QString();
    if (!isNumericDimension(dimension))
        return stored;
    CZMData value(dimension, zmdtValue, 0.0);
    value.init_from_string(stored.toStdString(), zmdtValue, dimension, zmdcDec);
    return QString::fromStdString(value.toString(coding, false, false));
}

bool TypedToStored(const QString& typed, CZMDataDimension dimension, CZMDataCoding coding,
                   QString* stored)
{
    if (typed.isEmpty() || !isNumericDimension(dimension))
        return false;
    const QString upper = typed.toUpper();
    // The words TRUE and FALSE skip typedBit, pass fitsDimension and are left to CZMData.
    if (dimension == dtBIT && !upper.contains(QLatin1String("FALSE")) &&
        !upper.contains(QLatin1String("TRUE")))
        return typedBit(typed, coding, stored);
    if (!fitsDimension(typed, dimension, coding))
        return false;
    CZMData value(dimension, zmdtValue, 0.0);
    value.init_from_string(typed.toStdString(), zmdtValue, dimension, coding);
    *stored = QString::fromStdString(value.toString(zmdcDec, false, false));
    return true;
}

QString Escape(QString text)
{
    // The order of the replacements does not matter, since no escape contains a character that
    // another one replaces.
    return text.replace(QLatin1String(","), QLatin1String("#comma#"))
        .replace(QLatin1String("-"), QLatin1String("#dash#"))
        .replace(QLatin1String(";"), QLatin1String("#semicolon#"));
}

QString Unescape(QString text)
{
    return text.replace(QLatin1String("#comma#"), QLatin1String(","))
        .replace(QLatin1String("#dash#"), QLatin1String("-"))
        .replace(QLatin1String("#semicolon#"), QLatin1String(";"));
}

QString DefaultMask(CZMDataDimension dimension, bool allBits)
{
    if (dimension == dtBIT || dimension == dtBOOL)
        return QStringLiteral("1");
    const int width = IntegerDimensionWidth(dimension);
    if (width == 0)
        return QString();
    if (!IsSignedIntegerDimension(dimension))
        return width >= 64 ? QString::number(std::numeric_limits<quint64>::max())
                           : QString::number((quint64{1} << width) - 1);
    if (allBits) {
        // Every bit of a signed width: SINT keeps its unsigned form, which the converter reads
        // through its 16-bit mask; the wider ones are -1, which they read as all bits set.
        return dimension == dtSINT ? QStringLiteral("255") : QStringLiteral("-1");
    }
    // For 16 bits this gives 32767, against 65535 in the unsigned case above. The 64-bit limits
    // are taken ready-made because the shift would overflow.
    return width >= 64 ? QString::number(std::numeric_limits<qint64>::max())
                       : QString::number((qint64{1} << (width - 1)) - 1);
}

} // namespace zm_converters
