#pragma once

// The text form of a font property, shared by the font value editor, the element settings that
// write their default fonts in it and the screen items that paint with it: the family, ",", the
// point size in decimal, then "," and each effect word that is on, in the order "Bold",
// "Italic", "Underline" (translated, context QObject). When read, an effect is on when any field
// after the size equals its translated word exactly, in any order.
//
// Thread: any thread that may translate.
// Errors: ReadFontValue refuses a text whose size field is no decimal integer.

#include <QString>

namespace zm_ide {

struct FontValue
{
    QString family;
    int pointSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// False, with value unchanged, when the text has no size field or the size is not a number:
// writing such a font back would turn a damaged size into 0.
bool ReadFontValue(const QString& text, FontValue& value);
QString WriteFontValue(const FontValue& value);

} // namespace zm_ide
