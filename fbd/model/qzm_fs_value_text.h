#pragma once

// The text forms of FBD values shown at registers and debug values: whole CZMData values by data
// type and dimension, and single numbers in the chosen coding (decimal, hexadecimal or binary).
// Hexadecimal and binary texts are zero-padded to the full width of the type, hexadecimal in
// upper case; with suffix the 8- to 32-bit forms end in "h" or "b", the 64-bit forms in "H" or
// "B". Decimal texts never get a mark. A coding outside the three gives the empty text.
// Floating values are fixed with six decimals and a "." whatever the locale. Stateless.

#include "zm_common/values/qzm_data.h"

#include <cstddef>
#include <string>

std::string DoubleToStr(double value);
std::string FloatToStr(float value);
std::string CharToStr(char value, CZMDataCoding coding, bool suffix);
std::string ByteToStr(unsigned char value, CZMDataCoding coding, bool suffix);
std::string ShortToStr(short value, CZMDataCoding coding, bool suffix);
std::string WordToStr(unsigned short value, CZMDataCoding coding, bool suffix);
std::string IntToStr(int value, CZMDataCoding coding, bool suffix);
std::string DWordToStr(unsigned int value, CZMDataCoding coding, bool suffix);
std::string Int64ToStr(long value, CZMDataCoding coding, bool suffix);
// ULINT: as Int64ToStr, the decimal text unsigned.
std::string UInt64ToStr(unsigned long value, CZMDataCoding coding, bool suffix);
// The bytes separated by ",", rowLength to a row (a line break after the row's last ","); in
// binary each byte's bits run from bit 0. In short form only the first row, then "...".
std::string ByteArrayToStr(const unsigned char* bytes, unsigned long count, unsigned long rowLength,
                           CZMDataCoding coding, bool shortForm);
// By data type: byte arrays three to a row (short form: three bytes and "..."), texts as
// UTF-8, scalars by dimension; type-only values and unknown shapes give the empty text. The
// count argument is not used: the value's own count is.
std::string DataToStr(const CZMData* value, CZMDataType type, CZMDataDimension dimension,
                      unsigned count, CZMDataCoding coding, bool shortForm, bool suffix);

namespace Zm {

// count UTF-16 units as UTF-8; surrogate pairs become one character, a lone surrogate U+FFFD.
std::string conv_unicode_to_utf8(const char16_t* units, std::size_t count);

} // namespace Zm
