#pragma once

// The painting of the text elements, shared by the editor's items and the runtime's: the number
// and date formats, the font strings, the escaped separators, and the two panel paintings (one
// text in the whole panel; a heading area and a text area). Each painting returns the opacity it
// painted with ((100 - transparency) / 100, or 0 when the element is not visible).
//
// PaintPanelText is instantiated for the heading, value, current-user and date-and-time settings,
// PaintHeadingAndText for the heading-and-text and heading-and-value settings. The text of the
// value and the heading-and-value settings is their value's: it goes through
// zm_unreliable_look::DrawValueText (marked while not current).
//
// Given the item's laid-out texts (zm_laid_out_text.h), a painting lays a text out again only when
// it, its font or its area changed since the item's last paint, and copies the panel's outline,
// filling and heading from the item's picture of them where that shows the same pixels
// (zm_panel_picture.h); without them each paint lays its texts out and draws its panel anew.
//
// Thread: the painter's (the GUI thread); the caller keeps the settings from changing meanwhile.
// Errors: none.

#include "screens/graphics_items/zm_item_paint_frame.h"

#include <QDateTime>
#include <QFont>
#include <QString>

class QPainter;
struct ZMTextLayouts;

namespace zm_text_paint {

// How a font's size in points becomes pixels: at the screen's dots per inch as measured, or at
// their whole number (the text resource item, whose stored screens were laid out at whole
// resolutions, so a long text breaks its lines where the engineer saw them break).
enum class ZMDpiRule
{
    AsMeasured,
    WholeDots
};

// The font of a font string at the primary screen's resolution; a size the string lacks or that
// is no number keeps the default.
QFont ParseFont(const QString& fontString);
QFont ParseFontAtWholeDots(const QString& fontString);
// The same at a given resolution.
QFont FontAt(const QString& fontString, double dpi, ZMDpiRule rule);
// "#comma#", "#dash#" and "#semicolon#" back to ",", "-" and ";".
QString Unescape(QString text);
// The number as the value items show it: 0 general format, 1 decimal, 2 hexadecimal, anything
// else binary; the integer formats truncate, and write negatives as their 64-bit pattern.
QString NumberText(double value, int format);
// 0 the date, 1 the time, anything else both.
QString DateText(const QDateTime& when, int dateType);
// Horizontal flag of 0 left, 2 right, anything else centred; vertical of 0 top, 2 bottom.
int HorizontalFlag(int alignment);
int VerticalFlag(int alignment);

// The framed panel and one text in the whole panel, aligned by the settings' alignment
// (vertically centred, word-wrapped); returns the opacity painted with.
template <class S>
double PaintPanelText(QPainter* painter, const S& s, const ZMItemPaintFrame& f, const QString& text,
                      ZMTextLayouts* layouts = nullptr);
// The panel divided into a heading area and a text area; returns the opacity painted with.
template <class S>
double PaintHeadingAndText(QPainter* painter, const S& s, const ZMItemPaintFrame& f,
                           const QString& text, ZMTextLayouts* layouts = nullptr);

} // namespace zm_text_paint
