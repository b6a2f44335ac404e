/*
 * Paints one picture of the editor control from a scene the caller fills in. Paint fixes the
 * order: the border first, because it stores the client rectangle in the shared geometry, then the
 * column backgrounds, the rows from the first visible line down, and the caret on top of
 * everything. Each row is drawn from a private copy of its line's parser, regrouped and split at
 * the selection edges so that every token has one text colour. Colours and switches come from the
 * editor parameters; those needed for each token are read once per paint into members, before the
 * first row.
 */
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_painter.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_attributes.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_beam.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_bookmarks.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_geometry.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_sections.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_selection.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_settings.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_stringitem.h"

#include <QPainter>
#include <QPainterPath>

#include <climits>

namespace {

// The parameter group under which Colour, Shown and the direct size lookups find their keys.
const char kEditor[] = "editor";

editorst::Parameters& Params()
{
    return editorst::Parameters::instance();
}

QColor Colour(const char* key)
{
    return Params().get<QColor>(kEditor, key);
}

bool Shown(const char* key)
{
    return Params().get<bool>(kEditor, key);
}

QPen SolidPen(const QColor& colour, qreal width)
{
    return QPen(QBrush(colour), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

// The scene is copied, so scalar values such as the scroll or the focus are frozen here, while the
// objects behind its pointers are shared and have to outlive the painter.
ZMST_EditorPainter::ZMST_EditorPainter(const ZMST_PaintScene& scene) : m_Scene(scene) {}

void ZMST_EditorPainter::Paint(QPainter* painter)
{
    // Has to come first: it sets the client rectangle in the geometry, which the folding cells
    // read back and which a resize or a changed border width alters.
    DrawBorder(painter);
    DrawBookmarkArea(painter);
    DrawRightBorderLine(painter);
    // The selection and find colours come in a focused and an unfocused set. All of them are
    // loaded before the row loop, since DrawTokens only reads the members.
    m_SelectedBackground =
        Colour(m_Scene.focused ? "code-area-focused-selected-background:color"
                               : "code-area-unfocused-selected-background:color");
    m_SelectedText = Colour(m_Scene.focused ? "code-area-focused-selected-text:color"
                                            : "code-area-unfocused-selected-text:color");
    m_FindBackground = Colour(m_Scene.focused ? "code-area-focused-find-background:color"
                                              : "code-area-unfocused-find-background:color");
    m_FindText = Colour(m_Scene.focused ? "code-area-focused-find-text:color"
                                        : "code-area-unfocused-find-text:color");
    m_ReadOnly = Colour("code-area-string_read_only:color");
    m_bWhitespaceShown = Shown("whitespace-characters:show");
    m_Whitespace = Colour("whitespace-characters:color");
    const int n = m_Scene.sections->GetIndexesCount();
    const int top = m_Scene.scroll.y();
    // Rows count from the top of the view and go through the section index, so lines hidden by
    // folding get no row. With 10 visible lines and a scroll of 7, rows 0 to 2 show entries 7 to
    // 9. The loop ends early at the first row DrawLine refuses.
    for (int row = 0; top < n && row <= n - top - 1; ++row) {
        if (!DrawLine(painter, row, m_Scene.sections->GetIndex(top + row)))
            break;
    }
    DrawLineNumberSeparator(painter);
    DrawCaret(painter);
}

void ZMST_EditorPainter::DrawBorder(QPainter* painter)
{
    const QColor background = Colour("background:color");
    const bool border = Shown("border:show");
    const int borderWidth = Params().get<int>(kEditor, "border:width");
    painter->save();
    painter->setBrush(background);
    // Without a border the outline is still stroked, in the background colour, because the path
    // ends one pixel short of the control's width and height and the fill alone would leave the
    // last column and row bare.
    painter->setPen(border ? SolidPen(Colour("border:color"), borderWidth)
                           : SolidPen(background, 1));
    QPainterPath path;
    const QRect whole = m_Scene.geometry->ControlRect();
    path.addRect(QRectF(0, 0, whole.width() - 1, whole.height() - 1));
    painter->drawPath(path);
    painter->restore();
    // The client area is the control less the border on all four sides: 200 by 100 with a border 2
    // wide leaves 196 by 96. A hidden border takes no room, whatever width is set.
    QRect client = whole;
    if (border)
        client.adjust(borderWidth, borderWidth, -borderWidth, -borderWidth);
    m_Scene.geometry->SetClientRect(client);
}

void ZMST_EditorPainter::DrawBookmarkArea(QPainter* painter)
{
    if (Shown("code-bookmark-area:show"))
        painter->fillRect(m_Scene.geometry->DrawRect(-1, gdrBookmarkArea),
                          Colour("code-bookmark-area:color"));
}

void ZMST_EditorPainter::DrawRightBorderLine(QPainter* painter)
{
    const int size = Params().get<int>(kEditor, "right-border-line:size");
    if (!Shown("right-border-line:show") || size <= 0)
        return;
    const QRect t = m_Scene.geometry->DrawRect(-1, gdrText);
    // The line stands where column size begins and moves with the horizontal scroll. For size 81,
    // characters 8 wide and a scroll of 16 pixels it is 640 - 16 = 624 pixels right of the text
    // area's left edge.
    const int x = t.left() + (size - 1) * m_Scene.geometry->CharWidth() - m_Scene.scroll.x();
    painter->save();
    painter->setPen(QPen(Colour("right-border-line:color"), 1, Qt::DotLine));
    painter->drawLine(x, t.top(), x, t.bottom());
    painter->restore();
}

bool ZMST_EditorPainter::DrawLine(QPainter* painter, int row, int line)
{
    // False tells Paint to stop: either the row is out of view or the index has no line behind it.
    if (!m_Scene.geometry->IsRowShown(row, true) || !m_Scene.strings->IsValidIndex(line))
        return false;
    if (Shown("code-folding-area:show"))
        DrawFoldingCell(painter, row, line);
    DrawBookmark(painter, row, line);
    DrawErrorMark(painter, row, line);
    // The x of column 0, which goes left of the text cell once the view is scrolled. All token
    // positions are offsets from it.
    const int x0 = m_Scene.geometry->DrawRect(-1, gdrText).left() - m_Scene.scroll.x();
    // The copy may be split and grouped freely: the model's parser stays as parsed.
    ZMST_Parser parser(m_Scene.strings->GetParser(line));
    // Flags 0 joins every groupable run, so that pairs such as a colon and an equals sign are
    // drawn as one token. It precedes the split, as grouping afterwards could join pieces across a
    // selection edge.
    parser.GroupWordTokens(0);
    int selFrom = 0;
    int selTo = 0;
    if (m_Scene.selection->start != m_Scene.selection->end &&
        line >= m_Scene.selection->start.y() && line <= m_Scene.selection->end.y()) {
        selFrom = line == m_Scene.selection->start.y() ? m_Scene.selection->start.x() : -1;
        selTo = line == m_Scene.selection->end.y() ? m_Scene.selection->end.x() : INT_MAX;
        parser.SplitWordTokens(line, selFrom, selTo);
    }
    const QRect r = m_Scene.geometry->DrawRect(row, gdrLineText);
    // Scrolled text can start left of the cell and long text can end right of it; the clip keeps
    // it out of the neighbouring columns. It has to be lifted again before the line number and
    // change mark, which lie in other cells.
    painter->setClipRect(r);
    const QSize drawn = DrawTokens(painter, line, parser, x0, r, selFrom, selTo);
    ZMST_Section* section = m_Scene.strings->GetSection(line);
    if (section && section->m_bCollapsed)
        DrawDots(painter, x0, r, drawn);
    painter->setClipping(false);
    if (Shown("code-line-number-area:show"))
        DrawLineNumber(painter, row, line);
    if (Shown("code-change-mark-area:show") && m_Scene.strings->GetStringState(line) == 1)
        painter->fillRect(m_Scene.geometry->DrawRect(row, gdrLineChangeMark, 2, 0, 1, 1),
                          Colour("code-change-mark:color"));
    return true;
}

// Paints in layers: the line's own background, or else the read-only one, then the token
// backgrounds, the selection and last the text, so that no fill covers a glyph. Returns the width
// of the line's text, after which DrawDots places its sign.
QSize ZMST_EditorPainter::DrawTokens(QPainter* painter, int line, ZMST_Parser& parser, int x0,
                                     const QRect& rect, int selFrom, int selTo)
{
    auto px = [&parser](int k) {
        return ZMST_DisplayStrings::CharPositionToPixels(&parser, k, false);
    };
    QColor own;
    if (m_Scene.strings->GetStringBackColor(line, own))
        painter->fillRect(rect, own);
    else if (m_Scene.strings->IsStringReadOnly(line))
        painter->fillRect(rect, m_ReadOnly);
    // A QRect built from two corners includes both, so a box reaches one pixel into the next
    // token's place.
    auto box = [&](const ZMST_WordToken* token) {
        return QRect(QPoint(x0 + px(token->start), rect.top()),
                     QPoint(x0 + px(token->start + token->length), rect.bottom()));
    };
    for (int i = 0; i < parser.GetTokensCount(); ++i) {
        const ZMST_WordToken* token = parser.GetWordToken(i);
        const QColor background = m_Scene.attributes->GetTokenBackgroundColor(token->kind);
        // A selected token's own background is left out, as the selection fill takes its place.
        if (!(token->attributes & ZMST_TOKEN_ATTR_SELECTED) &&
            background != ZMST_Colors::clTransporent)
            painter->fillRect(box(token), background);
    }
    if (selFrom != selTo) {
        // The -1 of a continued selection is no column, so the fill then starts at column 0.
        const int left = selFrom <= 0 ? x0 : x0 + px(selFrom);
        painter->fillRect(QRect(QPoint(left, rect.top()), QPoint(x0 + px(selTo), rect.bottom())),
                          m_Scene.findShown ? m_FindBackground : m_SelectedBackground);
    }
    for (int i = 0; i < parser.GetTokensCount(); ++i) {
        const ZMST_WordToken* token = parser.GetWordToken(i);
        const ZMSTTokenStyle* style = m_Scene.attributes->GetTokenStyle(token->kind);
        QFont font = Params().getFont();
        font.setWeight(style->bold ? 75 : 50);
        font.setItalic(style->italic);
        font.setUnderline(style->underline);
        painter->setFont(font);
        QColor colour = style->foreground;
        // Relies on the split made in DrawLine: a token is wholly inside or wholly outside the
        // selection, so one colour serves its whole text.
        if (token->attributes & ZMST_TOKEN_ATTR_SELECTED)
            colour = m_Scene.findShown ? m_FindText : m_SelectedText;
        QRect target = box(token);
        QString text = token->text;
        // The blank the tokeniser appends at the end of the line is no whitespace of the text.
        const bool finalBlank =
            token->kind == token_space && token->start == token->line.size() - 1;
        // One dot is drawn for each character of the blank. A full stop sits on the baseline, so
        // the box is raised by a third of the line height, 6 pixels for a height of 18, to bring
        // it nearer the middle. The whitespace colour replaces the selection's text colour too.
        if (m_bWhitespaceShown && token->kind == token_space && !finalBlank) {
            text = QString(text.size(), QLatin1Char('.'));
            colour = m_Whitespace;
            target.translate(0, -(m_Scene.geometry->LineHeight() / 3));
        }
        painter->setPen(colour);
        painter->drawText(target, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
    // The length comes from the line's metrics, which grouping and splitting leave alone, so it is
    // the same with or without a selection.
    const int length = parser.GetTokensCount() > 0 ? parser.GetLineLengthInPixels() : 0;
    return QSize(length, rect.bottom() - rect.top() + 1);
}

// Draws the sign of a collapsed section, a rounded frame holding three dots, right behind the
// text. The clip set in DrawLine is still active, so a sign beyond the cell is cut off.
void ZMST_EditorPainter::DrawDots(QPainter* painter, int x0, const QRect& rect, const QSize& size)
{
    const int x = x0 + size.width();
    const int signWidth = Params().get<int>(kEditor, "collapsed-code-line-sign:width");
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(Colour("collapsed-code-line-sign:color"), 1));
    painter->setBrush(Qt::NoBrush);
    const int h = rect.bottom() - rect.top() - 1;
    painter->drawRoundedRect(QRect(x + 1, rect.top() + 1, signWidth + 1, h), 2, 2);
    // For a row from 0 to 17, h is 16 and the dots start at 1 + 2 * 5 = 11, in the lower part of
    // the frame.
    const int d = rect.top() + 1 + 2 * (h / 3);
    // The dot offsets are fixed and do not follow signWidth. The third dot ends at x + 24, which
    // is where the frame ends for a signWidth of 22, so the sign needs a larger setting to enclose
    // it.
    for (int dx : {5, 13, 21})
        painter->drawRect(QRect(QPoint(x + dx, d), QPoint(x + dx + 2, d + 2)));
    painter->restore();
}

// Draws one line's piece of the folding tree: a box on a section's first line, a corner on its
// last and a plain stroke between. The pieces meet at the cell edges to form one line down the
// column. Lines that belong to the root section or to none get nothing.
void ZMST_EditorPainter::DrawFoldingCell(QPainter* painter, int row, int line)
{
    const QRect cell = m_Scene.geometry->DrawRect(row, gdrLineFolding);
    const int x1 = cell.left(), y1 = cell.top(), x2 = cell.right(), y2 = cell.bottom();
    if (row < 0 || x1 >= x2 - 1 || y1 >= y2 ||
        !QRect(QPoint(x1, y1), QPoint(x2 - 2, y2 - 1)).intersects(m_Scene.geometry->ClientRect()))
        return;
    ZMST_Section* root = m_Scene.sections->GetRootSection();
    ZMST_Section* s = m_Scene.strings->GetSection(line);
    // The neighbours are those in the text, not on screen: below a collapsed section, the line
    // above is one that folding hides.
    ZMST_Section* above = m_Scene.strings->GetSection(line - 1);
    ZMST_Section* below = m_Scene.strings->GetSection(line + 1);
    if (!s || s == root)
        return;
    const int p = Params().get<int>(kEditor, "code-folding-area-plus-minus:width");
    // Centres the box of side p in the cell. For a cell from 0 to 14 across and 0 to 17 down with
    // p = 8, the box starts at (3, 5) and the strokes cross at (7, 9).
    const double bx = x1 + ((x2 - x1) - p) / 2.0;
    const double by = y1 + ((y2 - y1 + 1) - p) / 2.0;
    const int cx = static_cast<int>(bx + p / 2);
    const int cy = static_cast<int>(by + p / 2);
    painter->save();
    painter->setPen(QPen(Colour("code-folding-area-line:color"), 1, Qt::SolidLine));
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    // Decides whether the stroke runs on into the neighbouring line. It does within one section
    // and wherever either section is nested; two adjacent top-level sections stay apart, and the
    // root never joins.
    auto joins = [&](ZMST_Section* other) {
        return other && other != root &&
               (other == s || s->m_pParent != root || other->m_pParent != root);
    };
    // Tested before the last line, so a section of a single line gets the box.
    if (line == s->m_nFirstLine) {
        painter->drawRect(QRectF(bx, by, p, p));
        painter->drawLine(QPointF(bx + 2, cy), QPointF(bx + p - 2, cy));
        // The upright stroke turns the minus into a plus when collapsed. When expanded, a line
        // leaves the box downwards instead to meet the next row's piece.
        if (s->m_bCollapsed)
            painter->drawLine(QPointF(cx, by + 2), QPointF(cx, by + p - 2));
        else
            painter->drawLine(QPointF(cx, by + p), QPointF(cx, y2));
        painter->drawLine(QPointF(bx + p, cy), QPointF(x2 - 2, cy));
        if (joins(above))
            painter->drawLine(QPointF(cx, by), QPointF(cx, y1));
    } else if (line == s->m_nLastLine) {
        painter->drawLine(cx, y1, cx, cy);
        painter->drawLine(cx, cy, x2 - 2, cy);
        if (joins(below))
            painter->drawLine(cx, y2, cx, cy);
    } else {
        painter->drawLine(cx, y1, cx, y2);
    }
    painter->restore();
}

void ZMST_EditorPainter::DrawBookmark(QPainter* painter, int row, int line)
{
    if (!m_Scene.bookmarks->Is(line))
        return;
    QRect rect = m_Scene.geometry->DrawRect(row, gdrLineBookmark, 0, 0, -2, 0);
    ZMST_Bookmarks::Draw(painter, &rect);
}

void ZMST_EditorPainter::DrawErrorMark(QPainter* painter, int row, int line)
{
    // The scene's default of -1 matches no valid line, so no mark appears until an error line is
    // set.
    if (line != m_Scene.errorLine)
        return;
    const QRect cell = m_Scene.geometry->DrawRect(row, gdrLineBookmark);
    const int x1 = cell.left(), y1 = cell.top(), x2 = cell.right(), y2 = cell.bottom();
    // The bar is inset by 4 pixels on each side, so a cell too narrow for that gets none.
    if (!(x1 + 4 < x2 - 4 && y1 < y2))
        return;
    const int ym = y1 + ((y2 - y1 + 1) / 2);
    painter->save();
    // Shares the cell with the bookmark and is painted after it, so on a line with both the bar
    // lies on top.
    painter->setPen(QPen(QBrush(Colour("code-error-mark:color")), 4, Qt::SolidLine, Qt::SquareCap));
    painter->drawLine(x2 - 4, ym, x1 + 4, ym);
    painter->restore();
}

void ZMST_EditorPainter::DrawLineNumber(QPainter* painter, int row, int line)
{
    const QRect cell = m_Scene.geometry->DrawRect(row, gdrLineLineNumber, 1, 0, 0, 1);
    // Numbers are padded with zeros to the width of the total count, which keeps the column
    // aligned: with 120 lines, index 6 shows as 007.
    const int digits = QString::number(m_Scene.strings->GetStringsCount()).size();
    const QString number = QStringLiteral("%1").arg(line + 1, digits, 10, QLatin1Char('0'));
    // An empty selection is not excluded here, so the line where it stands is highlighted as well
    // as the caret's.
    const bool highlighted =
        (line >= m_Scene.selection->start.y() && line <= m_Scene.selection->end.y()) ||
        line == m_Scene.selection->caret.y();
    QFont font = Params().getFont();
    font.setWeight(highlighted ? 75 : 50);
    painter->save();
    painter->setFont(font);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setPen(Colour(highlighted ? "code-line-number-area-highlight-text:color"
                                       : "code-line-number-area-text:color"));
    painter->drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, number);
    painter->restore();
}

void ZMST_EditorPainter::DrawLineNumberSeparator(QPainter* painter)
{
    if (!Shown("code-line-number-area:show"))
        return;
    // Row -1 asks for the whole column, so the line also runs past the last line of text.
    const QRect area = m_Scene.geometry->DrawRect(-1, gdrLineNumberArea);
    painter->save();
    painter->setPen(QPen(Colour("separator-dot-line:color"), 1, Qt::DotLine));
    painter->drawLine(area.right(), area.top(), area.right(), area.bottom());
    painter->restore();
}

void ZMST_EditorPainter::DrawCaret(QPainter* painter)
{
    if (!m_Scene.caretShown)
        return;
    const QPoint point = m_Scene.caretPoint;
    const QRect t = m_Scene.geometry->DrawRect(-1, gdrText);
    const QRect inside(QPoint(t.left() - 1, t.top() - 1),
                       QPoint(t.right() + m_Scene.scroll.x(), t.bottom()));
    // The strict test leaves out the rectangle's edges, which is why it begins one pixel left of
    // and above the text area: a caret exactly at the area's left or top edge still counts as
    // inside.
    if (!inside.contains(point, true))
        return;
    // Fallback cell for a caret with no line behind it, as in an empty text; otherwise the size is
    // that of the character at the caret.
    ZMSize size{10, m_Scene.geometry->LineHeight()};
    if (m_Scene.strings->GetStringsCount() > 0 &&
        m_Scene.strings->IsValidIndex(m_Scene.selection->caret.y()))
        size = m_Scene.strings->GetCharSize(m_Scene.selection->caret.y(),
                                            m_Scene.selection->caret.x());
    QZMProgramSTEditorBeam::DrawBeam(painter, m_Scene.backBuffer, m_Scene.overwrite, point, size);
}
