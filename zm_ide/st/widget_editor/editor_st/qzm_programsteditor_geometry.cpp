/*
 * Works out rectangles, row counts and scroll positions of the editor control from its stored
 * size, client area, gutter widths and font metrics. DrawRect is the base: the other calculations
 * take the text area or a folding cell from it, so a gutter change reaches them without further
 * calls. Nothing is cached, so the setters may run in any order. Scroll positions are computed and
 * returned, not kept here.
 */
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_geometry.h"

void ZMST_EditorGeometry::SetFontMetrics(int fontHeight, int averageCharWidth)
{
    m_nLineHeight = fontHeight + 2;
    m_nCharWidth = averageCharWidth;
}

QRect ZMST_EditorGeometry::DrawRect(int row, ZMST_GetDrawRectType kind, int dLeft, int dTop,
                                    int dRight, int dBottom) const
{
    const QRect& k = m_Client;
    const int w = k.right() - k.left() + 1;
    const int h = m_nLineHeight;
    const int b = m_Gutter.bookmark;
    const int n = m_Gutter.lineNumber;
    const int m = m_Gutter.changeMark;
    const int f = m_Gutter.folding;
    const int g = b + n + m + f;
    // QRect counts both corner points as inside, so a row from row * h to row * h + h is h + 1
    // pixels high and shares its last pixel line with the next row.
    auto corners = [](int l, int t, int r, int bottom) {
        return QRect(QPoint(l, t), QPoint(r, bottom));
    };
    QRect rect;
    switch (kind) {
    case gdrClient:
        rect = corners(k.left(), k.top(), k.right(), k.bottom());
        break;
    case gdrLine:
    case gdrLineRow:
        rect = corners(0, row * h, w, row * h + h);
        break;
    case gdrLineText:
        rect = corners(g, row * h, w, row * h + h);
        break;
    case gdrText:
        // This area ignores row, so callers that need only the text area pass -1.
        rect = corners(g, 0, m_Size.width() - 1, m_Size.height() - 1);
        break;
    case gdrBookmarkArea:
        rect = corners(k.left(), k.top(), k.left() + b, k.bottom());
        break;
    case gdrMargin:
        rect = corners(k.left(), k.top(), k.left() + b + n + f, k.bottom());
        break;
    case gdrFoldingArea:
        rect = corners(b + n + m, k.top(), g, k.bottom());
        break;
    case gdrChangeMarkArea:
    case gdrChangeMarkStrip:
        rect = corners(b + n, k.top(), b + n + m, k.bottom());
        break;
    case gdrLineFolding:
        // The intersection cuts the cell of a row that runs over the client area's bottom edge.
        rect = DrawRect(row, gdrLineRow).intersected(DrawRect(row, gdrFoldingArea));
        break;
    case gdrLineNumberArea:
        rect = corners(b, k.top(), b + n, k.bottom());
        break;
    case gdrLineLineNumber:
        rect = corners(b, row * h, b + n, row * h + h);
        break;
    case gdrLineChangeMark:
        rect = corners(b + n, row * h, b + n + m, row * h + h);
        break;
    case gdrLineBookmark:
    case gdrLineBookmarkStrip:
        rect = DrawRect(row, gdrLine).intersected(DrawRect(row, gdrBookmarkArea));
        break;
    default:
        rect = corners(0, 0, -1, -1);
        break;
    }
    return rect.adjusted(dLeft, dTop, dRight, dBottom);
}

int ZMST_EditorGeometry::VisibleRows(bool withPartial) const
{
    if (m_nLineHeight <= 0)
        return 0;
    // A row counts as whole only if the pixel line after it fits too: with rows of 20, height 101
    // gives 120 / 20 - 1 = 5 and height 100 gives 4, or 5 with the partial row.
    const QRect t = DrawRect(-1, gdrText);
    const int d =
        (t.bottom() - t.top() + m_nLineHeight + (withPartial ? m_nLineHeight : 0)) / m_nLineHeight;
    return d > 0 ? d - 1 : d;
}

int ZMST_EditorGeometry::RowAt(int y) const
{
    return m_nLineHeight > 0 ? (y - DrawRect(-1, gdrText).top()) / m_nLineHeight : 0;
}

int ZMST_EditorGeometry::TextToControlX(int x, int scroll) const
{
    return x + DrawRect(-1, gdrText).left() - scroll;
}

int ZMST_EditorGeometry::ControlToTextX(int x, int scroll) const
{
    return x + scroll - DrawRect(-1, gdrText).left();
}

QRect ZMST_EditorGeometry::FoldingButton(int row, int buttonWidth) const
{
    const QRect q = DrawRect(row, gdrLineFolding);
    const int left = q.left() + (q.right() - q.left() - buttonWidth) / 2 + 1;
    const int top = q.top() + (q.bottom() - q.top() - buttonWidth + 1) / 2;
    return QRect(QPoint(left, top), QPoint(left + buttonWidth, top + buttonWidth));
}

QPoint ZMST_EditorGeometry::ScrollToShow(QPoint scroll, int row, int x, bool centre) const
{
    QPoint target = scroll;
    const int n = VisibleRows(false);
    if (row >= 0) {
        // With 10 whole rows and scroll 0, row 25 gives 16 and stands last, or 21 with centre.
        // Upwards, centre can give a negative line: row 1 gives -4.
        if (row < scroll.y())
            target.setY(centre ? row - n / 2 : row);
        else if (row - scroll.y() >= n)
            target.setY(row - (n - 1) + (centre ? n / 2 : 0));
    }
    const QRect t = DrawRect(-1, gdrText);
    // The last character's width stays free right of the caret.
    const int w = (t.right() - m_nCharWidth) - t.left() + 1;
    if (x >= scroll.x() + w)
        target.setX(x - w);
    else if (x < scroll.x())
        target.setX(x);
    return target;
}

int ZMST_EditorGeometry::VerticalScrollMax(int rows) const
{
    if (m_nLineHeight <= 0)
        return -1;
    const QRect t = DrawRect(-1, gdrText);
    const int page = (t.bottom() - t.top() + m_nLineHeight) / m_nLineHeight;
    // The maximum is the last line's index, so that line can reach the top: with a page of 5, 5
    // rows give -1 and 6 give 5.
    return rows - page > 0 ? rows - 1 : -1;
}

int ZMST_EditorGeometry::HorizontalScrollMax(int width) const
{
    const QRect t = DrawRect(-1, gdrText);
    // Adds the same free character as ScrollToShow: width 300, character 8 and area 200 give 108,
    // the scroll that shows x = 300.
    const int over = width + m_nCharWidth - (t.right() - t.left() + 1);
    return over > 0 ? over : -1;
}
