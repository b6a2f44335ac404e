#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>

class QPainter;
class QPixmap;
class ZMST_Bookmarks;
class ZMST_DisplayStrings;
class ZMST_EditorGeometry;
class ZMST_Parser;
class ZMST_Sections;
class ZMST_Selection;
class ZMST_SyntaxAttributes;

// What one picture of the editor control shows. The pointers are the control's and live for the
// paint.
struct ZMST_PaintScene
{
    ZMST_DisplayStrings* strings = nullptr;
    ZMST_Sections* sections = nullptr;
    ZMST_SyntaxAttributes* attributes = nullptr;
    const ZMST_Bookmarks* bookmarks = nullptr;
    const ZMST_Selection* selection = nullptr;
    // The painting sets the client area: the control inside its border.
    ZMST_EditorGeometry* geometry = nullptr;
    // x: the horizontal scroll in pixels, y: the first line shown.
    QPoint scroll;
    bool focused = false;
    // The selection shows a find's hit, in the find colours.
    bool findShown = false;
    bool overwrite = false;
    int errorLine = -1;
    // Where the caret stands in the control's pixels, when it is on screen.
    bool caretShown = false;
    QPoint caretPoint;
    QPixmap* backBuffer = nullptr;
};

// Draws the editor control's picture: the border, the bookmark, line-number, change-mark and
// folding columns, the lines with syntax colours, the selection, the marks and the caret, with
// the colours and switches of the editor parameters. Needs no widget (an image will do); GUI
// thread, one paint at a time.
class ZMST_EditorPainter
{
public:
    explicit ZMST_EditorPainter(const ZMST_PaintScene& scene);
    void Paint(QPainter* painter);

private:
    void DrawBorder(QPainter* painter);
    void DrawBookmarkArea(QPainter* painter);
    void DrawRightBorderLine(QPainter* painter);
    bool DrawLine(QPainter* painter, int row, int line);
    QSize DrawTokens(QPainter* painter, int line, ZMST_Parser& parser, int x0, const QRect& rect,
                     int selFrom, int selTo);
    void DrawDots(QPainter* painter, int x0, const QRect& rect, const QSize& size);
    void DrawFoldingCell(QPainter* painter, int row, int line);
    void DrawBookmark(QPainter* painter, int row, int line);
    void DrawErrorMark(QPainter* painter, int row, int line);
    void DrawLineNumber(QPainter* painter, int row, int line);
    void DrawLineNumberSeparator(QPainter* painter);
    void DrawCaret(QPainter* painter);

    ZMST_PaintScene m_Scene;
    // The colours of the paint, read once.
    QColor m_SelectedBackground, m_SelectedText, m_FindBackground, m_FindText, m_ReadOnly,
        m_Whitespace;
    bool m_bWhitespaceShown = false;
};
