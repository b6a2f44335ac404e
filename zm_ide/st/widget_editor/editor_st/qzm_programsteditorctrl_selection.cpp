// Caret placement, selection, navigation keys, caret history and bookmark commands of the ST
// editor control.

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_bookmarks.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_sections.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_stringitem.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_utils.h"

#include <QScrollBar>

int QProgramSTEditorCtrl::FindVisibleLineIndex(int line, int delta, bool clamp) const
{
    int v = LineIndexConvert(line, lcdTextToVisible) + delta;
    if (clamp) {
        const int count = m_pSections->GetIndexesCount();
        if (count == 0)
            return -1;
        v = ZMST_Utils::EnsureRange(v, 0, count - 1);
    }
    return LineIndexConvert(v, lcdVisibleToText);
}

int QProgramSTEditorCtrl::LineCount() const
{
    return m_pDisplayStrings->size();
}

QString QProgramSTEditorCtrl::Line(int line) const
{
    return m_pDisplayStrings->IsValidIndex(line) ? m_pDisplayStrings->at(line)->m_Text : QString();
}

int QProgramSTEditorCtrl::VisibleLineFrom(int line, int delta, bool clamp) const
{
    return FindVisibleLineIndex(line, delta, clamp);
}

void QProgramSTEditorCtrl::UpdateCaretPos(QPoint p)
{
    m_Selection.MoveCaret(p, *this);
}

void QProgramSTEditorCtrl::UpdateCaretPosX(int x)
{
    m_Selection.MoveCaretToColumn(x, *this);
}

void QProgramSTEditorCtrl::UpdateCaretPosY(int y)
{
    m_Selection.MoveCaretToLine(y, *this);
}

void QProgramSTEditorCtrl::UpdateCaretPosX_byHomeKey(int /*unused*/)
{
    m_Selection.MoveCaretHome(*this);
}

bool QProgramSTEditorCtrl::MakeCaretVisible(bool centre)
{
    if (!m_pVScrollBar || !m_pHScrollBar)
        return false;
    const int v0 = m_pVScrollBar->value();
    const int h0 = m_pHScrollBar->value();
    const int n = GetLinesCountVisibleInEditorWindow(false);
    const int v = LineIndexConvert(m_Selection.caret.y(), lcdTextToVisible);
    if (v >= 0) {
        if (v < v0)
            m_pVScrollBar->setValue(centre ? v - n / 2 : v);
        else if (v - v0 >= n)
            m_pVScrollBar->setValue(v - (n - 1) + (centre ? n / 2 : 0));
    }
    const QRect t = GetDrawRect(-1, gdrText);
    const int px = m_pDisplayStrings->CharPositionToPixels(m_Selection.caret.y(),
                                                           m_Selection.caret.x(), false);
    const int w = (t.right() - m_nCharWidth) - t.left() + 1;
    if (px >= h0 + w)
        m_pHScrollBar->setValue(px - w);
    else if (px < h0)
        m_pHScrollBar->setValue(px);
    return m_pVScrollBar->value() != v0 || m_pHScrollBar->value() != h0;
}

void QProgramSTEditorCtrl::SetCaretPos(QPoint point, bool ctrl, bool shift)
{
    if (ctrl && shift)
        return;
    SaveUndoCaretPos(true);
    if (ctrl) {
        SelectWord(point);
        return;
    }
    SelCollapse();
    HideCaret();
    BeginUpdate();
    m_Selection.rememberedColumn = -1;
    QPoint p = point;
    if (!PointToCharPos(p)) {
        const int n = m_pDisplayStrings->GetStringsCount();
        p = n > 0 ? QPoint(m_pDisplayStrings->GetString(n - 1).size(), n - 1) : QPoint(0, 0);
    }
    if (!shift) {
        UpdateCaretPos(p);
        m_Selection.anchor = m_Selection.caret;
    } else {
        m_Selection.ExtendTo(p);
    }
    MakeCaretVisible(false);
    EndUpdate();
    Repaint();
}

bool QProgramSTEditorCtrl::SelCollapse()
{
    return m_Selection.Collapse();
}

void QProgramSTEditorCtrl::SelEnlarge(int delta, bool vertical, bool byVisibleLines)
{
    m_Selection.Enlarge(delta, vertical, byVisibleLines, *this);
}

QString QProgramSTEditorCtrl::GetSelText() const
{
    return ZMST_TextEdit::SelectedText(*this, m_Selection);
}

QString QProgramSTEditorCtrl::GetSafeSelText()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return GetSelText();
}

void QProgramSTEditorCtrl::SafeSelectAll()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    const int n = m_pDisplayStrings->GetStringsCount();
    if (n == 0)
        return;
    HideCaret();
    BeginUpdate();
    m_Selection.start = QPoint(0, 0);
    m_Selection.end = QPoint(m_pDisplayStrings->GetString(n - 1).size(), n - 1);
    EndUpdate();
    Repaint();
    ShowCaret(false);
}

void QProgramSTEditorCtrl::SelectAll()
{
    setFocus(Qt::OtherFocusReason);
    SafeSelectAll();
}

void QProgramSTEditorCtrl::SafeSetSelection(QPoint start, QPoint end, QPoint caret)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_Selection.Set(start, end, caret);
}

void QProgramSTEditorCtrl::FrameBegin()
{
    HideCaret();
    BeginUpdate();
}

void QProgramSTEditorCtrl::FrameEnd(bool makeVisible)
{
    if (makeVisible)
        MakeCaretVisible(false);
    EndUpdate();
    Repaint();
    ShowCaret(false);
}

void QProgramSTEditorCtrl::DoSafeUp(bool ctrl, bool shift)
{
    if (ctrl && shift)
        return;
    std::lock_guard<std::mutex> guard(m_Mutex);
    FrameBegin();
    if (shift) {
        SelEnlarge(-1, true, true);
    } else if (ctrl) {
        m_pVScrollBar->setValue(m_pVScrollBar->value() - 1);
        const int last = m_pVScrollBar->value() + GetLinesCountVisibleInEditorWindow(false) - 1;
        if (LineIndexConvert(m_Selection.caret.y(), lcdTextToVisible) > last)
            UpdateCaretPosY(LineIndexConvert(last, lcdVisibleToText));
        FrameEnd(false);
        return;
    } else {
        SelCollapse();
        UpdateCaretPosY(FindVisibleLineIndex(m_Selection.caret.y(), -1, false));
    }
    FrameEnd(true);
}

void QProgramSTEditorCtrl::DoSafeDown(bool ctrl, bool shift)
{
    if (ctrl && shift)
        return;
    std::lock_guard<std::mutex> guard(m_Mutex);
    FrameBegin();
    if (shift) {
        SelEnlarge(+1, true, true);
    } else if (ctrl) {
        m_pVScrollBar->setValue(m_pVScrollBar->value() + 1);
        const int first = m_pVScrollBar->value();
        if (LineIndexConvert(m_Selection.caret.y(), lcdTextToVisible) < first)
            UpdateCaretPosY(LineIndexConvert(first, lcdVisibleToText));
        FrameEnd(false);
        return;
    } else {
        SelCollapse();
        UpdateCaretPosY(FindVisibleLineIndex(m_Selection.caret.y(), +1, false));
    }
    FrameEnd(true);
}

void QProgramSTEditorCtrl::DoSafeLeft(bool ctrl, bool shift)
{
    if (ctrl && shift)
        return;
    std::lock_guard<std::mutex> guard(m_Mutex);
    FrameBegin();
    if (shift) {
        SelEnlarge(-1, false, false);
    } else {
        SelCollapse();
        if (ctrl)
            UpdateCaretPos(FindPrevWordPos(m_Selection.caret));
        else
            UpdateCaretPosX(m_Selection.caret.x() - 1);
    }
    FrameEnd(true);
}

void QProgramSTEditorCtrl::DoSafeRight(bool ctrl, bool shift)
{
    if (ctrl && shift)
        return;
    std::lock_guard<std::mutex> guard(m_Mutex);
    FrameBegin();
    if (shift) {
        SelEnlarge(+1, false, false);
    } else {
        SelCollapse();
        if (ctrl)
            UpdateCaretPos(FindNextWordPos(m_Selection.caret));
        else
            UpdateCaretPosX(m_Selection.caret.x() + 1);
    }
    FrameEnd(true);
}

void QProgramSTEditorCtrl::DoSafeHome(bool ctrl, bool shift)
{
    if (ctrl && shift)
        return;
    std::lock_guard<std::mutex> guard(m_Mutex);
    FrameBegin();
    if (shift) {
        m_Selection.SelectToLineStart();
    } else {
        SelCollapse();
        if (ctrl)
            UpdateCaretPosY(0);
        else
            UpdateCaretPosX_byHomeKey();
    }
    FrameEnd(true);
}

void QProgramSTEditorCtrl::DoSafeEnd(bool ctrl, bool shift)
{
    if (ctrl && shift)
        return;
    std::lock_guard<std::mutex> guard(m_Mutex);
    FrameBegin();
    if (shift) {
        m_Selection.SelectToLineEnd(*this);
    } else {
        SelCollapse();
        if (ctrl) {
            const QPoint before = m_Selection.caret;
            UpdateCaretPosY(m_pDisplayStrings->GetStringsCount() - 1);
            if (before == m_Selection.caret && m_pVScrollBar->value() != m_pVScrollBar->maximum())
                m_pVScrollBar->setValue(m_pVScrollBar->maximum());
        } else {
            UpdateCaretPosX(LineLength(m_Selection.caret.y()));
        }
    }
    FrameEnd(true);
}

void QProgramSTEditorCtrl::DoSafePageUp(int /*key*/, bool ctrl, bool shift)
{
    if (ctrl && shift)
        return;
    std::lock_guard<std::mutex> guard(m_Mutex);
    FrameBegin();
    const int n = GetLinesCountVisibleInEditorWindow(false);
    if (shift) {
        SelEnlarge(-n, true, true);
    } else {
        SelCollapse();
        UpdateCaretPosY(FindVisibleLineIndex(m_Selection.caret.y(), ctrl ? -(n - 1) : -n, true));
    }
    FrameEnd(true);
}

void QProgramSTEditorCtrl::DoSafePageDown(int /*key*/, bool ctrl, bool shift)
{
    if (ctrl && shift)
        return;
    std::lock_guard<std::mutex> guard(m_Mutex);
    FrameBegin();
    const int n = GetLinesCountVisibleInEditorWindow(false);
    if (shift) {
        SelEnlarge(+n, true, true);
    } else {
        SelCollapse();
        UpdateCaretPosY(FindVisibleLineIndex(m_Selection.caret.y(), ctrl ? n - 1 : n, true));
    }
    FrameEnd(true);
}

void QProgramSTEditorCtrl::DoSafeEscape()
{
    if (IsSelEmpty())
        return;
    std::lock_guard<std::mutex> guard(m_Mutex);
    HideCaret();
    const bool removed = SelCollapse();
    if (MakeCaretVisible(false) || removed)
        Repaint();
    ShowCaret(false);
}

void QProgramSTEditorCtrl::SetOverwriteMode(bool on)
{
    if (on == m_bOverwrite)
        return;
    m_bOverwrite = on;
    HideCaret();
    Repaint();
    ShowCaret(false);
}

void QProgramSTEditorCtrl::SetSafeOverwriteMode(bool on)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    SetOverwriteMode(on);
}

void QProgramSTEditorCtrl::SaveUndoCaretPos(bool clearRedo)
{
    if (clearRedo)
        m_pCaretRedoList->Clear();
    m_pCaretUndoList->Push(m_Selection.caret);
}

void QProgramSTEditorCtrl::SaveRedoCaretPos()
{
    m_pCaretRedoList->Push(m_Selection.caret);
}

void QProgramSTEditorCtrl::DoSafeUndoCaretPos()
{
    QPoint pos;
    if (!m_pCaretUndoList->Pop(pos))
        return;
    SaveRedoCaretPos();
    HideCaret();
    UpdateCaretPos(pos);
    MakeCaretVisible(true);
    Repaint();
    ShowCaret(false);
}

void QProgramSTEditorCtrl::DoSafeRedoCaretPos()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    QPoint pos;
    if (!m_pCaretRedoList->Pop(pos))
        return;
    SaveUndoCaretPos(false);
    HideCaret();
    UpdateCaretPos(pos);
    MakeCaretVisible(true);
    Repaint();
    ShowCaret(false);
}

void QProgramSTEditorCtrl::SafeAddRemoveBookmark()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    BeginUpdate();
    HideCaret();
    m_pBookmarks->AddRemove(m_Selection.caret.y(), false);
    EndUpdate();
    ShowCaret(false);
    Repaint();
}

void QProgramSTEditorCtrl::SafeGoToNextBookmark()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    GoToBookmarkLine(m_pBookmarks->GetNext());
}

void QProgramSTEditorCtrl::SafeGoToPrevBookmark()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    GoToBookmarkLine(m_pBookmarks->GetPrev());
}

void QProgramSTEditorCtrl::GoToBookmarkLine(int line)
{
    BeginUpdate();
    HideCaret();
    if (line >= 0) {
        UpdateCaretPos(QPoint(0, line));
        ZMST_Section* section = m_pDisplayStrings->GetSection(m_Selection.caret.y());
        if (section && section != m_pSections->GetRootSection() && section->m_bCollapsed) {
            m_pSections->Expand(m_pDisplayStrings, section, true, false);
            m_pSections->SetUpdateFlags(ZMST_SECTIONS_RECALC);
            UpdateAll();
        }
        MakeCaretVisible(true);
    }
    EndUpdate();
    ShowCaret(false);
    Repaint();
}

void QProgramSTEditorCtrl::SafeDeleteAllBookmarks()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    BeginUpdate();
    HideCaret();
    m_pBookmarks->Clear();
    EndUpdate();
    ShowCaret(false);
    Repaint();
}

void QProgramSTEditorCtrl::AddBookmark(int line)
{
    if (m_pBookmarks->AddRemove(line, false))
        Repaint();
}

bool QProgramSTEditorCtrl::IsBookmarks() const
{
    return m_pBookmarks->Count() > 0;
}

int QProgramSTEditorCtrl::GetBookmarksCount() const
{
    return m_pBookmarks->Count();
}

int QProgramSTEditorCtrl::GetBookmark(int index) const
{
    return m_pBookmarks->Get(index);
}
