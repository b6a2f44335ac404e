/*
 * Maps between text lines, visible rows and control pixels, places the caret beam and carries out
 * folding. A line's visible index less the vertical scroll value is its row on screen, and the way
 * back goes through the index list of the sections. Folding changes the sections first;
 * SectionExpanded or SectionCollapsed then hides the beam, moves the caret if need be, brings the
 * scroll range up to date, repaints and shows the beam again. CollapseAll and ExpandAll take
 * m_Mutex, the Do forms do not.
 */
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_beam.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_sections.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_settings.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_stringitem.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_utils.h"

#include <QScrollBar>

int QProgramSTEditorCtrl::LineIndexConvert(int index, ZMST_LineConvertDirection direction) const
{
    // Either way an index out of range gives -1, and a text line hidden by folding also has -1 as
    // its visible index.
    if (direction == lcdVisibleToText)
        return index >= 0 && index < m_pSections->GetIndexesCount() ? m_pSections->GetIndex(index)
                                                                    : -1;
    if (direction == lcdTextToVisible)
        return m_pDisplayStrings->IsValidIndex(index) ? m_pDisplayStrings->GetVisibleIndex(index)
                                                      : -1;
    return -1;
}

bool QProgramSTEditorCtrl::CaretPosToPoint(QPoint pos, QPoint& out) const
{
    if (!m_pDisplayStrings->IsValidIndex(pos.y()))
        return false;
    const ZMST_EditorGeometry& geometry = Geometry();
    // With the bar at 10, visible index 12 is row 2. A hidden line has index -1 and so a negative
    // row. Out is written only once the row is known to be shown.
    const int row = m_pDisplayStrings->GetVisibleIndex(pos.y()) - m_pVScrollBar->value();
    if (!geometry.IsRowShown(row, false))
        return false;
    ZM_ASSERT(m_pHScrollBar);
    out.setX(geometry.TextToControlX(
        m_pDisplayStrings->CharPositionToPixels(pos.y(), pos.x(), true), m_pHScrollBar->value()));
    out.setY(geometry.DrawRect(row, gdrLineText).top());
    return true;
}

// The point comes in as control pixels and goes out as character (x) and text line (y); on false
// it still holds the pixels.
bool QProgramSTEditorCtrl::PointToCharPos(QPoint& point) const
{
    ZM_ASSERT(m_pHScrollBar);
    const ZMST_EditorGeometry& geometry = Geometry();
    const int x = geometry.ControlToTextX(point.x(), m_pHScrollBar->value());
    const int row = geometry.RowAt(point.y());
    const int line = m_pSections->GetIndex(row + m_pVScrollBar->value());
    if (line < 0)
        return false;
    point = QPoint(m_pDisplayStrings->PixelsToCharPosition(line, x), line);
    return true;
}

QRect QProgramSTEditorCtrl::GetFoldingAreaPlusMinusButtonRect(int row) const
{
    return Geometry().FoldingButton(row, editorst::Parameters::instance().get<int>(
                                             "editor", "code-folding-area-plus-minus:width"));
}

void QProgramSTEditorCtrl::ShowCaret(bool hideMouse)
{
    // Only the I-beam is blanked, so the pointer over the other columns stays; the next mouse move
    // over the text puts the I-beam back.
    if (hideMouse && m_Cursor.shape() == Qt::IBeamCursor) {
        m_Cursor = QCursor(Qt::BlankCursor);
        setCursor(m_Cursor);
    }
    QPoint point;
    // A beam that exists is kept where it is, so whoever moves the caret must call HideCaret
    // first.
    if (!m_pBeam && m_pVScrollBar && m_pHScrollBar && CaretPosToPoint(m_Selection.caret, point)) {
        const QRect t = GetDrawRect(-1, gdrText);
        // The strict test below leaves out the edges, hence the extra pixel: with the text
        // starting at x 40 the rectangle starts at 39 and a caret at 40 still counts as inside.
        const QRect inside(QPoint(t.left() - 1, t.top() - 1),
                           QPoint(t.right() + m_pHScrollBar->value(), t.bottom()));
        if (inside.contains(point, true)) {
            ZMSize size{10, m_Geometry.LineHeight()};
            if (m_pDisplayStrings->GetStringsCount() > 0 &&
                m_pDisplayStrings->IsValidIndex(m_Selection.caret.y()))
                size = m_pDisplayStrings->GetCharSize(m_Selection.caret.y(), m_Selection.caret.x());
            m_pBeam = new QZMProgramSTEditorBeam(this, &m_BackBuffer, m_Editing.IsOverwrite(),
                                                 point, size);
            connect(m_pBeam, &QZMProgramSTEditorBeam::repaint, this,
                    qOverload<const QRect&>(&QProgramSTEditorCtrl::Repaint));
        }
    }
    emit caretPosChanged(m_Selection.caret);
}

void QProgramSTEditorCtrl::HideCaret()
{
    if (!m_pBeam)
        return;
    m_pBeam->ReleaseAll();
    // Deletion waits for the event loop, so a signal of the beam that is still running can finish;
    // the null pointer lets ShowCaret make a new beam.
    m_pBeam->deleteLater();
    m_pBeam = nullptr;
}

void QProgramSTEditorCtrl::CollapseExpandSection(ZMST_Section* section)
{
    if (section->m_bCollapsed) {
        m_pSections->Expand(m_pDisplayStrings, section, false, false);
        SectionExpanded(section);
    } else {
        m_pSections->Collapse(m_pDisplayStrings, section, false);
        SectionCollapsed(section);
    }
}

void QProgramSTEditorCtrl::SectionExpanded(ZMST_Section* section)
{
    HideCaret();
    BeginUpdate();
    if (m_Selection.caret.y() >= section->m_nFirstLine &&
        m_Selection.caret.y() <= section->m_nLastLine) {
        m_Selection.MoveCaretToLine(section->m_nLastLine, *this);
        UpdateScrollPosition(false);
        MakeCaretVisible(false);
    } else {
        UpdateScrollPosition(false);
    }
    EndUpdate();
    Repaint();
    ShowCaret(false);
}

void QProgramSTEditorCtrl::SectionCollapsed(ZMST_Section* section)
{
    HideCaret();
    BeginUpdate();
    // Only a caret whose line has just been hidden moves, to the first line of the section.
    if (m_pDisplayStrings->GetVisibleIndex(m_Selection.caret.y()) == -1) {
        m_Selection.MoveCaretToLine(section->m_nFirstLine, *this);
        ZMST_Parser* parser = m_pDisplayStrings->GetParser(section->m_nFirstLine);
        if (parser && parser->GetTokensCount() >= 2) {
            // The caret goes behind the last token but one: of five tokens that is index 3, and
            // with start 8 and length 4 the column is 12.
            const ZMST_WordToken* last = parser->GetWordToken(parser->GetTokensCount() - 2);
            m_Selection.MoveCaret(QPoint(last->start + last->length, m_Selection.caret.y()), *this);
        }
        MakeCaretVisible(false);
    }
    UpdateScrollPosition(false);
    EndUpdate();
    Repaint();
    ShowCaret(false);
}

void QProgramSTEditorCtrl::DoCollapseAll()
{
    m_pSections->Collapse(m_pDisplayStrings, m_pSections->GetRootSection(), true);
    SectionCollapsed(m_pSections->GetRootSection());
}

void QProgramSTEditorCtrl::DoExpandAll()
{
    m_pSections->Expand(m_pDisplayStrings, m_pSections->GetRootSection(), true, false);
    SectionExpanded(m_pSections->GetRootSection());
}

void QProgramSTEditorCtrl::CollapseAll()
{
    // Setting the focus can run focusInEvent at once, so it is done before the lock; std::mutex
    // must not be locked twice by one thread.
    setFocus(Qt::OtherFocusReason);
    std::lock_guard<std::mutex> guard(m_Mutex);
    DoCollapseAll();
}

void QProgramSTEditorCtrl::ExpandAll()
{
    setFocus(Qt::OtherFocusReason);
    std::lock_guard<std::mutex> guard(m_Mutex);
    DoExpandAll();
}
