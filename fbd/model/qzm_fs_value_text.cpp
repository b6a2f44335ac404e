/*
 * Turns values into display text in layers. DataToStr chooses by data type: arrays go to
 * ByteArrayToStr, strings to the UTF-8 conversion and scalars to scalarText, which reads the value
 * as its dimension asks and calls the matching number function. The integer functions meet in
 * integerText, where the coding is chosen, and the floating ones in fixed6. A combination without
 * a text form gives an empty string, not an error, so a caller cannot tell it from a text that is
 * really empty.
 */
#include "fbd/model/qzm_fs_value_text.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>

namespace {

// The fixed form of any magnitude: the buffer grows to what the number needs.
std::string fixed6(double value)
{
    // The first call just measures: 1.5 needs 8 characters, "1.500000". A negative result means a
    // formatting error and is treated as length zero.
    const int n = std::snprintf(nullptr, 0, "%.6f", value);
    std::string text(std::size_t(std::max(n, 0)), '\0');
    // The extra one is for the terminating null, which lands on the string's own terminator;
    // without it the last digit would be cut off.
    std::snprintf(text.data(), text.size() + 1, "%.6f", value);
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

template <class U> std::string hexDigits(U pattern)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text(sizeof(U) * 2, '0');
    // Digits are filled from the right, lowest four bits first, so unused places keep their zero:
    // the 16-bit value 0x2F gives "002F". The cast brings the shifted value back from int to the
    // narrow type.
    for (std::size_t i = text.size(); i-- > 0; pattern = U(pattern >> 4))
        text[i] = digits[pattern & 0xF];
    return text;
}

template <class U> std::string binDigits(U pattern)
{
    std::string text(sizeof(U) * 8, '0');
    // The index is unsigned, so it is tested before it is decremented; a test for i >= 0 would not
    // end. The byte 5 gives "00000101".
    for (std::size_t i = text.size(); i-- > 0; pattern = U(pattern >> 1))
        text[i] = (pattern & 1) ? '1' : '0';
    return text;
}

// One integer form: the decimal text of the value, the padded pattern of its unsigned twin.
template <class T>
std::string integerText(T value, CZMDataCoding coding, bool suffix, char h, char b)
{
    using U = std::make_unsigned_t<T>;
    // Hexadecimal and binary go through the unsigned type of the same width, which yields the
    // two's complement pattern: a short of -1 reads "-1" in decimal and "FFFF" in hexadecimal.
    switch (coding) {
    case zmdcDec:
        return std::to_string(value);
    case zmdcHex:
        return hexDigits(U(value)) + (suffix ? std::string(1, h) : std::string());
    case zmdcBin:
        return binDigits(U(value)) + (suffix ? std::string(1, b) : std::string());
    default:
        return {};
    }
}

std::string byteInArray(unsigned char byte, CZMDataCoding coding)
{
    switch (coding) {
    case zmdcHex:
        return hexDigits(byte);
    case zmdcDec:
        return std::to_string(unsigned(byte));
    case zmdcBin: {
        std::string text(8, '0');
        // The lowest bit is written first, the reverse of binDigits: the byte 1 gives "10000000"
        // here and "00000001" there.
        for (int i = 0; i < 8; ++i)
            text[std::size_t(i)] = (byte >> i) & 1 ? '1' : '0';
        return text;
    }
    default:
        return {};
    }
}

std::string scalarText(const CZMData& v, CZMDataDimension dimension, CZMDataCoding coding,
                       bool suffix)
{
    switch (dimension) {
    case dtBIT:
        // A BIT looks at the lowest bit alone, while a BOOL is true for any nonzero byte: a byte
        // of 2 reads "0" as BIT and "true" as BOOL. The BIT mark depends on suffix, not on the
        // coding.
        return std::string(v.data.bytes[0] & 1 ? "1" : "0") + (suffix ? "b" : "");
    case dtBOOL:
        return v.data.bytes[0] ? "true" : "false";
    case dtSINT:
        return CharToStr(char(v.to_char()), coding, suffix);
    case dtUSINT:
        return ByteToStr(v.to_byte(), coding, suffix);
    case dtINT:
        return ShortToStr(v.to_short(), coding, suffix);
    case dtUINT:
        return WordToStr(v.to_word(), coding, suffix);
    case dtDINT:
        return IntToStr(v.to_int32(), coding, suffix);
    case dtUDINT:
        return DWordToStr(v.to_dword(), coding, suffix);
    case dtLINT:
        return Int64ToStr(long(v.to_int64()), coding, suffix);
    case dtULINT:
        return UInt64ToStr((unsigned long)(v.to_ulonglong()), coding, suffix);
    case dtREAL:
        return FloatToStr(v.to_float());
    case dtLREAL:
        return DoubleToStr(v.to_double());
    default:
        return {};
    }
}

} // namespace

std::string DoubleToStr(double value)
{
    return fixed6(value);
}

std::string FloatToStr(float value)
{
    return fixed6(double(value));
}

std::string CharToStr(char value, CZMDataCoding coding, bool suffix)
{
    // Whether plain char is signed depends on the platform; the cast makes the byte 0xFF read "-1"
    // in decimal everywhere.
    return integerText(static_cast<signed char>(value), coding, suffix, 'h', 'b');
}

std::string ByteToStr(unsigned char value, CZMDataCoding coding, bool suffix)
{
    return coding == zmdcDec ? std::to_string(unsigned(value))
                             : integerText(value, coding, suffix, 'h', 'b');
}

std::string ShortToStr(short value, CZMDataCoding coding, bool suffix)
{
    return integerText(value, coding, suffix, 'h', 'b');
}

std::string WordToStr(unsigned short value, CZMDataCoding coding, bool suffix)
{
    return integerText(value, coding, suffix, 'h', 'b');
}

std::string IntToStr(int value, CZMDataCoding coding, bool suffix)
{
    return integerText(value, coding, suffix, 'h', 'b');
}

std::string DWordToStr(unsigned int value, CZMDataCoding coding, bool suffix)
{
    return integerText(value, coding, suffix, 'h', 'b');
}

std::string Int64ToStr(long value, CZMDataCoding coding, bool suffix)
{
    return integerText(value, coding, suffix, 'H', 'B');
}

std::string UInt64ToStr(unsigned long value, CZMDataCoding coding, bool suffix)
{
    return integerText(value, coding, suffix, 'H', 'B');
}

std::string ByteArrayToStr(const unsigned char* bytes, unsigned long count, unsigned long rowLength,
                           CZMDataCoding coding, bool shortForm)
{
    // Shortening needs more bytes than one row holds. With rows of three, five bytes in
    // hexadecimal give "01,02,03...", while exactly three are shown whole without the dots.
    const bool shortened = shortForm && count > rowLength;
    const unsigned long n = shortened ? rowLength : count;
    std::string text;
    if (coding == zmdcDec || coding == zmdcHex || coding == zmdcBin) {
        for (unsigned long i = 0; i < n; ++i) {
            if (i > 0) {
                text += ',';
                // The row length is tested for zero first because the remainder would otherwise
                // divide by zero; with zero there are no line breaks.
                if (rowLength > 0 && i % rowLength == 0)
                    text += '\n';
            }
            text += byteInArray(bytes[i], coding);
        }
    }
    return shortened ? text + "..." : text;
}

std::string DataToStr(const CZMData* value, CZMDataType type, CZMDataDimension dimension, unsigned,
                      CZMDataCoding coding, bool shortForm, bool suffix)
{
    // The requested type must match the type the value carries, or the data would be read through
    // the wrong member. A mismatch or a null array gives an empty text; the value pointer itself
    // must not be null.
    switch (type) {
    case zmdtArray:
        if (value->type != zmdtArray || value->data.array == nullptr)
            return {};
        return ByteArrayToStr(value->data.array, value->count, 3, coding, shortForm);
    case zmdtString:
        if (value->type != zmdtString)
            return {};
        return Zm::conv_unicode_to_utf8(value->data.text, value->count);
    case zmdtValue:
        return value->type == zmdtValue ? scalarText(*value, dimension, coding, suffix) : "";
    default:
        return {};
    }
}

namespace {

void appendUtf8(std::string& out, char32_t c)
{
    // The size of the code point decides between one and four bytes; the first byte carries the
    // length mark and each later one six bits. U+20AC takes the three-byte branch and becomes E2
    // 82 AC.
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string Zm::conv_unicode_to_utf8(const char16_t* units, std::size_t count)
{
    std::string out;
    // A null pointer gives an empty text whatever the count. Zero units do not end the text, since
    // the length comes from count.
    for (std::size_t i = 0; units != nullptr && i < count; ++i) {
        const char32_t u = units[i];
        const bool high = u >= 0xD800 && u <= 0xDBFF;
        // The bounds test comes before the look at the next unit, so a high surrogate at the very
        // end does not read past the text. The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // U+1F600, and the extra increment steps over its second half.
        if (high && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}
