#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

enum ZMST_GetDrawRectType
{
    gdrClient = 0,
    gdrLine = 1,
    gdrLineText = 2,
    gdrText = 3,
    gdrBookmarkArea = 4,
    gdrMargin = 5,
    gdrFoldingArea = 6,
    gdrChangeMarkArea = 7,
    gdrLineRow = 8,
    gdrLineFolding = 9,
    gdrLineNumberArea = 10,
    gdrLineLineNumber = 11,
    gdrChangeMarkStrip = 12,
    gdrLineChangeMark = 13,
    gdrLineBookmark = 14,
    gdrLineBookmarkStrip = 15,
};

// The widths of the columns left of the text, from left to right; 0 for a hidden column.
struct ZMST_Gutter
{
    int bookmark = 0;
    int lineNumber = 0;
    int changeMark = 0;
    int folding = 0;
};

// Where the parts of the editor control lie, in the control's pixels: the columns left of the
// text, the text area and its rows (row 0 is the top row shown), and the scrolling that keeps a
// place in view. Text x positions count from the text's own left edge; scroll is the horizontal
// scroll in pixels, top the first line shown. Owned by the editor control, which tells it its
// size, its client area (the control inside its border, as last painted), the gutter and the
// text font's metrics; GUI thread. A zero row height gives no rows.
class ZMST_EditorGeometry
{
public:
    void SetSize(QSize size) { m_Size = size; }
    void SetClientRect(const QRect& rect) { m_Client = rect; }
    void SetGutter(const ZMST_Gutter& gutter) { m_Gutter = gutter; }
    // A row is the font's height and two pixels of spacing.
    void SetFontMetrics(int fontHeight, int averageCharWidth);

    int LineHeight() const { return m_nLineHeight; }
    int CharWidth() const { return m_nCharWidth; }
    // The whole control and whether it has any pixel.
    QRect ControlRect() const { return QRect(QPoint(0, 0), m_Size); }
    bool IsValid() const { return m_Size.width() >= 1 && m_Size.height() >= 1; }
    const QRect& ClientRect() const { return m_Client; }

    // An area (whole height) or a row's part of it; the d values move its edges.
    QRect DrawRect(int row, ZMST_GetDrawRectType kind, int dLeft = 0, int dTop = 0, int dRight = 0,
                   int dBottom = 0) const;
    // The rows the text area shows, with or without a last row cut off at the bottom.
    int VisibleRows(bool withPartial) const;
    bool IsRowShown(int row, bool withPartial) const { return row < VisibleRows(withPartial); }
    int RowAt(int y) const;
    int TextToControlX(int x, int scroll) const;
    int ControlToTextX(int x, int scroll) const;
    // The plus/minus box of a row's folding cell, buttonWidth pixels wide.
    QRect FoldingButton(int row, int buttonWidth) const;

    // The scroll that brings a place (its line's row among the lines shown, -1 for none; its x
    // in the text) into view from the scroll (x: pixels, y: top line): the least move, or with
    // centre the line in the middle of the text area.
    QPoint ScrollToShow(QPoint scroll, int row, int x, bool centre) const;
    // The largest scroll for a text of rows lines shown and a longest line of width pixels; -1
    // when everything fits and the scroll bar hides.
    int VerticalScrollMax(int rows) const;
    int HorizontalScrollMax(int width) const;

private:
    QSize m_Size;
    QRect m_Client;
    ZMST_Gutter m_Gutter;
    int m_nLineHeight = 0;
    int m_nCharWidth = 0;
};
