#pragma once

#include <QChar>

#include "zm_common/zm_assert.h"

// Small helpers shared by every part of the ST editor: flag words and character classes.

namespace ZMST_Utils {

namespace ZMAttr {
// Flag words of the editor (search, go-to and update flags) are unsigned 16-bit.
inline bool IsFlag(unsigned short value, unsigned short mask)
{
    return (value & mask) == mask;
}
inline void IncludeFlag(unsigned short& value, unsigned short mask)
{
    value = static_cast<unsigned short>(value | mask);
}
inline void ExtrudeFlag(unsigned short& value, unsigned short mask)
{
    value = static_cast<unsigned short>(value & ~mask);
}
} // namespace ZMAttr

inline bool IsCyrillic(QChar c)
{
    return c.unicode() >= 0x0410 && c.unicode() <= 0x044F;
}

inline bool IsDecChar(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

inline bool IsLatinLetter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// Word characters: digits, Latin letters, "_" and the Cyrillic letters U+0410 to U+044F.
inline bool IsCharAlphaNumeric(QChar c)
{
    return IsDecChar(c) || IsLatinLetter(c) || c.unicode() == '_' || IsCyrillic(c);
}

inline int EnsureRange(int value, int min, int max)
{
    ZM_ASSERT(min <= max);
    return value < min ? min : (value > max ? max : value);
}

} // namespace ZMST_Utils
