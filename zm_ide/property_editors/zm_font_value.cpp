/*
 * Turns a font into comma-separated text and back, both directions taking the effect words from
 * one translating helper so that they match.
 */
#include "zm_ide/property_editors/zm_font_value.h"

#include <QCoreApplication>
#include <QStringList>

namespace zm_ide {

namespace {

QString word(const char* text)
{
    // This is the context QObject::tr uses, so the words equal the labels on the font panel's
    // check boxes.
    return QCoreApplication::translate("QObject", text);
}

} // namespace

bool ReadFontValue(const QString& text, FontValue& value)
{
    const QStringList fields = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (fields.size() < 2)
        return false;
    bool number = false;
    const int size = fields.at(1).toInt(&number, 10);
    if (!number)
        return false;
    value.family = fields.at(0);
    value.pointSize = size;
    // Whole fields are compared: with untranslated words "Arial,12,Bold" turns bold on,
    // "Arial,12,SemiBold" does not.
    value.bold = fields.contains(word("Bold"));
    value.italic = fields.contains(word("Italic"));
    value.underline = fields.contains(word("Underline"));
    return true;
}

QString WriteFontValue(const FontValue& value)
{
    QString text = value.family + QLatin1Char(',') + QString::number(value.pointSize);
    if (value.bold)
        text += QLatin1Char(',') + word("Bold");
    if (value.italic)
        text += QLatin1Char(',') + word("Italic");
    if (value.underline)
        text += QLatin1Char(',') + word("Underline");
    return text;
}

} // namespace zm_ide
