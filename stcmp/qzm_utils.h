#pragma once

#include <QChar>
#include <QString>

#include <cstdint>

// Character classes of the scanner and the small conversions the compiler shares.

namespace qzm {

// The 16-bit value that stands for the end of the input.
inline constexpr ushort kEndOfInput = 0xFFFF;

bool IsWhite(ushort c);
bool IsSemicolumn(ushort c);
bool IsAlpha(ushort c);  // Latin letters and "_", either case
bool IsAlphaR(ushort c); // IsAlpha and the Cyrillic letters U+0410..U+044F, Ё and ё
bool IsDigit(ushort c);
bool IsHexDigit(ushort c);
bool IsOctDigit(ushort c);
bool IsBinDigit(ushort c);
bool IsAlphaOrDigit(ushort c);
bool IsAlphaOrDigitR(ushort c);
bool IsString(ushort c);
bool IsOperation(ushort c);

// The value of an integer literal's text as the scanner delivers it: decimal digits or "16#",
// "8#", "2#" and digits. Returns false for any other text.
bool StrToInt64(const QString& text, int64_t& value);

// Whether a number literal's text, as the scanner delivers it, has the value 0.
bool IsZeroLiteral(const QString& text);
// Whether a real literal's text (digits, ".", digits, an exponent) lies past the largest LREAL.
bool IsRealBeyondLReal(const QString& text);

// Decimal text at least `width` characters wide, filled with "0" on the left.
QString IntToStr(int value, int width);

} // namespace qzm
