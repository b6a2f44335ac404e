#pragma once

#include <QChar>
#include <QList>
#include <QString>

#include "zm_common/process/zm_assert.h"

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

// А to я, and Ё and ё, which lie apart from them: the Cyrillic letters of the names the compiler
// reads.
inline bool IsCyrillic(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451;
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

// Word characters: digits, Latin letters, "_" and the Cyrillic letters (IsCyrillic).
inline bool IsCharAlphaNumeric(QChar c)
{
    return IsDecChar(c) || IsLatinLetter(c) || c.unicode() == '_' || IsCyrillic(c);
}

inline int EnsureRange(int value, int min, int max)
{
    ZM_ASSERT(min <= max);
    return value < min ? min : (value > max ? max : value);
}

// The first index i >= from at which sub stands in s; -1 when from < 0, when either string is
// empty or when from > length(s) - length(sub).
inline int PosEx(const QString& sub, const QString& s, int from, bool ignoreCase)
{
    if (from < 0 || sub.isEmpty() || s.isEmpty() || from > s.size() - sub.size())
        return -1;
    return s.indexOf(sub, from, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

// The greatest index i <= from - 1 at which sub stands entirely in s; -1 when from > length(s),
// when either string is empty or when from < 1.
inline int RPosEx(const QString& sub, const QString& s, int from, bool ignoreCase)
{
    if (from > s.size() || sub.isEmpty() || s.isEmpty() || from < 1)
        return -1;
    const int last = qMin(from - 1, s.size() - sub.size());
    if (last < 0)
        return -1;
    return s.lastIndexOf(sub, last, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

// Cuts text at each separator: every separator ends a piece, and the characters after the last
// one, when there are any, form one more piece.
inline void AddTextToList(QList<QString>& list, const QString& text, const QChar& separator)
{
    int from = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == separator) {
            list.append(text.mid(from, i - from));
            from = i + 1;
        }
    }
    if (from < text.size())
        list.append(text.mid(from));
}

} // namespace ZMST_Utils
