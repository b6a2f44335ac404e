#include "zm_common/values/qzm_data.h"

#include "zm_common/process/zm_assert.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <locale.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <utility>

namespace {

// Indexed by dimension number; the names are also what init_from_string reads for zmdtDimension.
const char* const kNumericNames[] = {"BIT",  "BOOL",  "SINT", "USINT", "INT",  "UINT",
                                     "DINT", "UDINT", "LINT", "ULINT", "REAL", "LREAL"};

const char* numericName(CZMDataDimension dimension)
{
    return isNumericDimension(dimension) ? kNumericNames[dimension] : nullptr;
}

Zm::uint64_t lowBits(Zm::uint64_t bits, int width)
{
    return width >= 64 ? bits : bits & ((Zm::uint64_t{1} << width) - 1);
}

// The bits a hexadecimal or binary text shows: 64-bit kinds bit for bit, narrower ones from the
// truncated number, which is exact for them.
Zm::uint64_t integerBits(const CZMData& v)
{
    const int width = IntegerDimensionWidth(v.dimension);
    if (width == 64)
        return v.to_ulonglong();
    return lowBits(static_cast<Zm::uint64_t>(static_cast<Zm::int64_t>(v.to_double())), width);
}

template <typename T> std::string decimalText(T x)
{
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof(buf), x);
    return std::string(buf, res.ptr);
}

// Six decimals in fixed notation, "." as decimal point whatever the locale.
std::string fixedText(double x)
{
    // The largest double has 309 integer digits.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof(buf), x, std::chars_format::fixed, 6);
    if (res.ec != std::errc())
        throw std::runtime_error("number too long for its text");
    return std::string(buf, res.ptr);
}

std::string hexText(Zm::uint64_t bits, int digits, const char* alphabet)
{
    std::string out(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, bits >>= 4)
        out[static_cast<std::size_t>(i)] = alphabet[bits & 0xF];
    return out;
}

std::string binText(Zm::uint64_t bits, int digits)
{
    std::string out(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, bits >>= 1)
        out[static_cast<std::size_t>(i)] = (bits & 1) ? '1' : '0';
    return out;
}

// ASCII letters only: the locale must not decide what a keyword or a hex digit looks like.
std::string toUpperAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// Created once and kept for the life of the process, so that reading REAL and LREAL never depends
// on the user's LC_NUMERIC.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    ZM_ASSERT(locale != nullptr);
    return locale;
}

// The number at the start of the text, as strtod reads it; none when it reads nothing.
std::optional<double> leadingDouble(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const double x = strtod_l(begin, &end, cLocale());
    if (end == begin)
        return std::nullopt;
    return x;
}

// Digits 0 and 1 only, most significant first; up to 64 significant bits.
std::optional<Zm::uint64_t> binaryBits(const std::string& text)
{
    Zm::uint64_t bits = 0;
    for (const char c : text) {
        if (c != '0' && c != '1')
            return std::nullopt;
        if (bits >> 63)
            return std::nullopt;
        bits = (bits << 1) | (c == '1' ? 1u : 0u);
    }
    return bits;
}

// Hexadecimal readings are unsigned in the width that holds the kind (16 bits for the 8-bit
// kinds, which then keep their low byte).
std::optional<Zm::uint64_t> hexadecimalBits(const QString& text, CZMDataDimension dimension)
{
    bool ok = false;
    Zm::uint64_t x = 0;
    switch (IntegerDimensionWidth(dimension)) {
    case 8:
    case 16:
        x = text.toUShort(&ok, 16);
        break;
    case 32:
        x = text.toUInt(&ok, 16);
        break;
    default:
        x = text.toULongLong(&ok, 16);
        break;
    }
    return ok ? std::optional<Zm::uint64_t>(x) : std::nullopt;
}

std::optional<Zm::uint64_t> decimalBits(const QString& text, CZMDataDimension dimension)
{
    bool ok = false;
    Zm::uint64_t x = 0;
    switch (dimension) {
    case dtSINT:
    case dtINT:
    case dtDINT:
    case dtLINT:
        x = static_cast<Zm::uint64_t>(text.toLongLong(&ok, 10));
        break;
    case dtBOOL:
        // Any number that is not 0 is true, up to the largest unsigned one.
        x = static_cast<Zm::uint64_t>(text.toLongLong(&ok, 10));
        if (!ok)
            x = text.toULongLong(&ok, 10);
        break;
    default:
        x = text.toULongLong(&ok, 10);
        break;
    }
    return ok ? std::optional<Zm::uint64_t>(x) : std::nullopt;
}

std::optional<Zm::uint64_t> integerFromText(const std::string& upper, CZMDataDimension dimension,
                                            CZMDataCoding coding)
{
    switch (coding) {
    case zmdcDec:
        return decimalBits(QString::fromStdString(upper), dimension);
    case zmdcHex:
        return hexadecimalBits(QString::fromStdString(upper), dimension);
    case zmdcBin:
        return binaryBits(upper);
    }
    return std::nullopt;
}

// Integer kinds keep the low bits of their width; BOOL is true when any bit is set.
void storeBits(CZMData& v, Zm::uint64_t bits)
{
    if (v.dimension == dtBOOL) {
        v.data.bytes[0] = bits != 0 ? 1 : 0;
        return;
    }
    const int width = IntegerDimensionWidth(v.dimension);
    const Zm::uint64_t kept = lowBits(bits, width);
    // Little-endian, only the bytes of the width.
    for (int i = 0; i < width / 8; ++i)
        v.data.bytes[i] = static_cast<Zm::uint8_t>(kept >> (8 * i));
}

// A scalar-shaped copy to build a new state in: it keeps the scalar bytes of a scalar value (bytes
// beyond the new width keep what they held), and starts from zero bytes when the value holds a
// buffer, whose pointer is no scalar. Committed by move assignment, which frees that buffer, so a
// failed read leaves the value as it was.
CZMData scalarDraft(const CZMData& v, CZMDataType type, CZMDataDimension dimension)
{
    CZMData draft;
    if (v.type != zmdtArray && v.type != zmdtString)
        draft.data = v.data;
    draft.dimension = dimension;
    draft.type = type;
    return draft;
}

bool readScalarValue(CZMData& v, const std::string& text, CZMDataDimension dimension,
                     CZMDataCoding coding)
{
    if (!isNumericDimension(dimension))
        return false;
    const std::string upper = toUpperAscii(text);
    CZMData draft = scalarDraft(v, zmdtValue, dimension);
    if (upper.find("FALSE") != std::string::npos) {
        draft.init_from_double(0.0);
    } else if (upper.find("TRUE") != std::string::npos) {
        draft.init_from_double(1.0);
    } else if (dimension == dtBIT) {
        draft.init_from_double(upper == "0" ? 0.0 : 1.0);
    } else if (dimension == dtREAL || dimension == dtLREAL) {
        const std::optional<double> x = leadingDouble(upper);
        if (!x)
            return false;
        draft.init_from_double(*x);
    } else {
        const std::optional<Zm::uint64_t> bits = integerFromText(upper, dimension, coding);
        if (!bits)
            return false;
        storeBits(draft, *bits);
    }
    v = std::move(draft);
    return true;
}

bool readDimension(CZMData& v, const std::string& text)
{
    const std::string upper = toUpperAscii(text);
    for (int i = dtBIT; i <= dtLREAL; ++i) {
        if (upper != kNumericNames[i])
            continue;
        // The type stays, except that a buffer cannot carry a scalar: it becomes a typed slot.
        const bool buffer = v.type == zmdtArray || v.type == zmdtString;
        CZMData draft =
            scalarDraft(v, buffer ? zmdtDimension : v.type, static_cast<CZMDataDimension>(i));
        draft.init_from_double(0.0);
        v = std::move(draft);
        return true;
    }
    return false;
}

bool inRange(unsigned char c, unsigned char lo, unsigned char hi)
{
    return c >= lo && c <= hi;
}

// Well-formed UTF-8 only (no overlong forms, no encoded surrogates, nothing above U+10FFFF, no
// stray or missing continuation bytes). The text ends at its first zero byte, so a sequence cut
// by one is truncated.
std::optional<std::u16string> utf8ToUnits(const std::string& text)
{
    const std::size_t end = std::min(text.size(), text.find('\0'));
    std::u16string units;
    units.reserve(end);
    std::size_t i = 0;
    while (i < end) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            units.push_back(lead);
            ++i;
            continue;
        }
        std::size_t extra = 0;
        char32_t cp = 0;
        // The range of the first continuation byte excludes overlong forms, surrogates and
        // code points above U+10FFFF.
        unsigned char lo = 0x80, hi = 0xBF;
        if (inRange(lead, 0xC2, 0xDF)) {
            extra = 1;
            cp = lead & 0x1Fu;
        } else if (inRange(lead, 0xE0, 0xEF)) {
            extra = 2;
            cp = lead & 0x0Fu;
            if (lead == 0xE0)
                lo = 0xA0;
            else if (lead == 0xED)
                hi = 0x9F;
        } else if (inRange(lead, 0xF0, 0xF4)) {
            extra = 3;
            cp = lead & 0x07u;
            if (lead == 0xF0)
                lo = 0x90;
            else if (lead == 0xF4)
                hi = 0x8F;
        } else {
            return std::nullopt;
        }
        if (end - i - 1 < extra)
            return std::nullopt;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if (!(k == 1 ? inRange(c, lo, hi) : inRange(c, 0x80, 0xBF)))
                return std::nullopt;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        i += 1 + extra;
        if (cp < 0x10000) {
            units.push_back(static_cast<char16_t>(cp));
        } else {
            cp -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
    }
    return units;
}

bool isHighSurrogate(char32_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}

bool isLowSurrogate(char32_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Up to the first 0 unit; surrogate pairs join, a lone surrogate becomes U+FFFD.
std::string unitsToUtf8(const char16_t* units, std::size_t n)
{
    std::string out;
    if (!units)
        return out;
    out.reserve(n);
    for (std::size_t i = 0; i < n && units[i] != 0; ++i) {
        const char32_t u = units[i];
        if (isHighSurrogate(u) && i + 1 < n && isLowSurrogate(units[i + 1])) {
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (isHighSurrogate(u) || isLowSurrogate(u)) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

// Made apart and then moved in, so that the value keeps its old state if allocation fails.
void adoptText(CZMData& v, CZMDataDimension dimension, const std::u16string& units)
{
    const auto n = static_cast<Zm::uint32_t>(units.size());
    std::unique_ptr<char16_t[]> buffer(new char16_t[n + 1]);
    std::memcpy(buffer.get(), units.data(), n * sizeof(char16_t));
    buffer[n] = 0;
    CZMData fresh;
    fresh.dimension = dimension;
    fresh.data.text = buffer.release();
    fresh.type = zmdtString;
    fresh.count = n;
    v = std::move(fresh);
}

std::string arrayText(const CZMData& v, CZMDataCoding coding, bool shortForm, std::size_t limit)
{
    const std::size_t total = v.data.array ? v.count : 0;
    const std::size_t n = shortForm && total > limit ? limit : total;
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0)
            out += ',';
        const Zm::uint8_t b = v.data.array[i];
        switch (coding) {
        case zmdcDec:
            out += decimalText(static_cast<unsigned>(b));
            break;
        case zmdcHex:
            out += hexText(b, 2, "0123456789abcdef");
            break;
        case zmdcBin:
            out += binText(b, 8);
            break;
        }
    }
    // Long buffers are marked as cut in short form whatever the caller's limit.
    if (shortForm && total > 10)
        out += "...";
    return out;
}

} // namespace

std::string GetDimensionStr(CZMDataType type, CZMDataDimension dimension)
{
    const char* name = numericName(dimension);
    switch (type) {
    case zmdtValue:
    case zmdtDimension:
    case zmdtArray:
        if (name)
            return type == zmdtArray ? std::string("A:") + name : std::string(name);
        if (dimension == dtSTRING)
            return "STRING";
        if (dimension == dtCOLOR)
            return "COLOR";
        return "UNKNOWN";
    case zmdtString:
        return "STRING";
    }
    return "UNKNOWN";
}

bool CZMData::init_from_string(const std::string& text, CZMDataType type_,
                               CZMDataDimension dimension_, CZMDataCoding coding)
{
    if (type_ == zmdtString) {
        const std::optional<std::u16string> units = utf8ToUnits(text);
        if (!units)
            return false;
        adoptText(*this, dimension_, *units);
        return true;
    }
    if (text.empty())
        return false;
    switch (type_) {
    case zmdtValue:
        return readScalarValue(*this, text, dimension_, coding);
    case zmdtDimension:
        return readDimension(*this, text);
    default:
        return false; // buffers are not read from text
    }
}

std::string CZMData::toDec() const
{
    ZM_ASSERT(type == zmdtValue);
    switch (dimension) {
    case dtBIT:
        return (data.bytes[0] & 1) ? "1" : "0";
    case dtBOOL:
        return data.bytes[0] != 0 ? "true" : "false";
    case dtLINT:
        return decimalText(to_int64());
    case dtULINT:
        return decimalText(to_ulonglong());
    case dtREAL:
    case dtLREAL:
        return fixedText(to_double());
    default:
        return decimalText(static_cast<Zm::int64_t>(to_double()));
    }
}

std::string CZMData::toHex(Zm::bool_t suffix) const
{
    ZM_ASSERT(type == zmdtValue);
    const int width = IntegerDimensionWidth(dimension);
    if (width == 0)
        return isNumericDimension(dimension) ? toDec() : std::string();
    std::string out = hexText(integerBits(*this), width / 4, "0123456789ABCDEF");
    if (suffix)
        out += 'h';
    return out;
}

std::string CZMData::toBin(Zm::bool_t suffix) const
{
    ZM_ASSERT(type == zmdtValue);
    const int width = IntegerDimensionWidth(dimension);
    if (width == 0 && isNumericDimension(dimension))
        return toDec();
    std::string out = width == 0 ? std::string(8, '0') : binText(integerBits(*this), width);
    if (suffix)
        out += 'b';
    return out;
}

std::string CZMData::toString(CZMDataCoding coding, bool shortForm, bool suffix) const
{
    std::string result = "error";
    try {
        switch (type) {
        case zmdtValue:
            switch (coding) {
            case zmdcDec:
                result = toDec();
                break;
            case zmdcHex:
                result = toHex(suffix);
                break;
            case zmdcBin:
                result = toBin(suffix);
                break;
            }
            break;
        case zmdtArray:
            result = arrayText(*this, coding, shortForm, 3);
            break;
        case zmdtString:
            result = unitsToUtf8(data.text, count);
            break;
        default:
            result.clear();
            break;
        }
    } catch (const std::exception& e) {
        result = std::string("Error exeption: ") + e.what();
    }
    return result;
}

std::string CZMData::arrayToSring(CZMDataCoding coding, Zm::bool_t shortForm,
                                  std::size_t limit) const
{
    ZM_ASSERT(type == zmdtArray);
    return arrayText(*this, coding, shortForm, limit);
}
