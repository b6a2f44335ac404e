#include "stcmp/qzm_utils.h"

#include <charconv>

namespace qzm {

namespace {

ushort Upper(ushort c)
{
    return QChar(c).toUpper().unicode();
}

} // namespace

bool IsWhite(ushort c)
{
    return c == 9 || c == 10 || c == 13 || c == 32;
}

bool IsSemicolumn(ushort c)
{
    return c == ';';
}

bool IsAlpha(ushort c)
{
    if (c == kEndOfInput)
        return false;
    const ushort u = Upper(c);
    return (u >= 'A' && u <= 'Z') || u == '_';
}

bool IsAlphaR(ushort c)
{
    if (c == kEndOfInput)
        return false;
    // The Cyrillic capitals А to Я and Ё, which lies apart from them (ё folds to it).
    const ushort u = Upper(c);
    return (u >= 'A' && u <= 'Z') || u == '_' || (u >= 0x0410 && u <= 0x042F) || u == 0x0401;
}

bool IsDigit(ushort c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(ushort c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsOctDigit(ushort c)
{
    return c >= '0' && c <= '7';
}

bool IsBinDigit(ushort c)
{
    return c == '0' || c == '1';
}

bool IsAlphaOrDigit(ushort c)
{
    return IsAlpha(c) || IsDigit(c);
}

bool IsAlphaOrDigitR(ushort c)
{
    return IsAlphaR(c) || IsDigit(c);
}

bool IsString(ushort c)
{
    return c == '\'';
}

bool IsOperation(ushort c)
{
    switch (c) {
    case '*':
    case '+':
    case '-':
    case '/':
    case ':':
    case '<':
    case '=':
    case '>':
        return true;
    default:
        return false;
    }
}

bool StrToInt64(const QString& text, int64_t& value)
{
    const int hash = text.indexOf('#');
    const QString prefix = hash < 0 ? text : text.left(hash + 1);
    if (prefix.isEmpty())
        return false;
    for (int i = 0; i < prefix.size() - (hash < 0 ? 0 : 1); ++i) {
        if (!IsDigit(prefix[i].unicode()))
            return false;
    }
    if (hash < 0) {
        bool ok = false;
        value = text.toLongLong(&ok, 10);
        return ok;
    }
    int base = 0;
    if (prefix == QLatin1String("16#"))
        base = 16;
    else if (prefix == QLatin1String("8#"))
        base = 8;
    else if (prefix == QLatin1String("2#"))
        base = 2;
    else
        return false;
    const QString digits = text.mid(hash + 1);
    if (digits.isEmpty())
        return false;
    uint64_t result = 0;
    for (QChar c : digits) {
        const ushort u = c.unicode();
        int digit = -1;
        if (IsDigit(u))
            digit = u - '0';
        else if (u >= 'A' && u <= 'F')
            digit = u - 'A' + 10;
        else if (u >= 'a' && u <= 'f')
            digit = u - 'a' + 10;
        if (digit < 0 || digit >= base)
            return false;
        if (result > (uint64_t(INT64_MAX) - uint64_t(digit)) / uint64_t(base))
            return false;
        result = result * uint64_t(base) + uint64_t(digit);
    }
    value = int64_t(result);
    return true;
}

namespace {

// The value of a real literal's whole text: std::errc() when it is one, result_out_of_range
// when it lies outside the double range (past the largest, or so small that it rounds to 0).
std::errc RealValue(const QString& text, double& value)
{
    const QByteArray bytes = text.toLatin1();
    const char* end = bytes.constData() + bytes.size();
    const auto [stop, error] =
        std::from_chars(bytes.constData(), end, value, std::chars_format::general);
    return error != std::errc() || stop == end ? error : std::errc::invalid_argument;
}

bool IsRealText(const QString& text)
{
    return text.contains('.') && !text.contains('#');
}

} // namespace

bool IsZeroLiteral(const QString& text)
{
    if (!IsRealText(text)) {
        int64_t value = 0;
        return StrToInt64(text, value) && value == 0;
    }
    double value = 0;
    return RealValue(text, value) == std::errc() && value == 0.0;
}

bool IsRealBeyondLReal(const QString& text)
{
    double value = 0;
    // A negative exponent cannot take a literal of its bounded length past the range: such a
    // text outside it is one too small, which rounds to 0.
    return IsRealText(text) && RealValue(text, value) == std::errc::result_out_of_range &&
           !text.contains(QLatin1String("E-"));
}

QString IntToStr(int value, int width)
{
    return QString::number(value).rightJustified(width, '0');
}

} // namespace qzm
