#include "stcmp/qzm_utils.h"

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
    const ushort u = Upper(c);
    return (u >= 'A' && u <= 'Z') || u == '_' || (u >= 0x0410 && u <= 0x042F);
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

QString IntToStr(int value, int width)
{
    return QString::number(value).rightJustified(width, '0');
}

} // namespace qzm
