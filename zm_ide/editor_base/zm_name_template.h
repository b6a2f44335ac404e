#pragma once

// The name template of the editors' bulk renaming (the driver group tables' names, the message
// dictionaries' texts). A template T has a numbering group when it holds exactly one "%", a "("
// before the first ")", and between these two, blanks dropped, exactly one "," with text on both
// sides: start and step, read as 32-bit decimal integers (0 when they are none). The format text
// is T without the group; its "%" (when it lies outside the group) must introduce one integer
// conversion (flags "-+ #0", width, precision, one of d i o u x X), which formats the running
// number. A template without a group, and one whose format's "%" is no such conversion, is every
// row's text unchanged; a format without "%" is every row's text. A "?" of the formed text takes
// the character at its position of the row's current text, where it has one.
//
// Thread: any. Errors: none; a formed text is cut at 253 bytes of UTF-8.

#include <QString>

class ZMNameTemplate
{
public:
    explicit ZMNameTemplate(const QString& text);

    bool numbered() const { return m_bNumbered; }
    int start() const { return m_iStart; }
    int step() const { return m_iStep; }
    // The text for the running number (the template itself when not numbered).
    QString Format(int number) const;
    // The text for the running number with its "?" resolved against the row's current text.
    QString NameFor(int number, const QString& current) const
    {
        return KeepMarks(Format(number), current);
    }

    // base with its "?" replaced by current's characters at the same positions.
    static QString KeepMarks(const QString& base, const QString& current);

private:
    QString m_sTemplate;
    QString m_sFormat;
    bool m_bNumbered = false;
    bool m_bConversion = false; // the format holds the one integer conversion
    int m_iStart = 0;
    int m_iStep = 0;
};
