// Caret placement, selection, navigation keys, caret history and bookmark commands of the ST
// editor control.

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_bookmarks.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_sections.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_stringitem.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_utils.h"

#include <QScrollBar>

namespace {

bool Before(const QPoint& a, const QPoint& b)
{
    return a.y() < b.y() || (a.y() == b.y() && a.x() < b.x());
}

} // namespace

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

void QProgramSTEditorCtrl::UpdateCaretPos(QPoint p)
{
    const int n = m_pDisplayStrings->GetStringsCount();
    const int len =
        m_pDisplayStrings->IsValidIndex(p.y()) ? m_pDisplayStrings->GetString(p.y()).size() : 0;
    QPoint target = m_CaretPos;
    bool lineMoved = false;
    if (p.x() != m_CaretPos.x()) {
        m_nRememberedCol = -1;
        if (p.x() < 0) {
            if (p.y() <= 0) {
                target = QPoint(0, 0);
            } else {
                const int above = FindVisibleLineIndex(p.y(), -1, true);
                target = QPoint(m_pDisplayStrings->GetString(above).size(), above);
            }
            lineMoved = true;
        } else if (p.x() > len && p.y() < n - 1) {
            target = QPoint(0, FindVisibleLineIndex(p.y(), +1, true));
            lineMoved = true;
        } else if (p.x() > len && p.y() == n - 1) {
            target.setX(len);
        } else {
            target.setX(p.x());
        }
        if (lineMoved && target.y() < 0)
            target = QPoint(0, 0);
    }
    if (!lineMoved && p.y() != m_CaretPos.y()) {
        m_nRememberedCol = -1;
        target.setY(p.y() < 0 ? 0 : qMin(p.y(), n - 1));
    }
    if (target.y() < 0)
        target = QPoint(0, 0);
    if (target == m_CaretPos)
        return;
    m_CaretPos = target;
    if (m_bSelFollowsCaret)
        m_SelStart = m_SelEnd = m_SelAnchor = m_CaretPos;
}

void QProgramSTEditorCtrl::UpdateCaretPosX(int x)
{
    if (x == m_CaretPos.x())
        return;
    m_nRememberedCol = -1;
    const int y = m_CaretPos.y();
    const int len = m_pDisplayStrings->GetString(y).size();
    QPoint target(x, y);
    if (x < 0) {
        if (y == 0) {
            target = QPoint(0, 0);
        } else {
            const int above = FindVisibleLineIndex(y, -1, true);
            target = QPoint(m_pDisplayStrings->GetString(above).size(), above);
        }
    } else if (x > len) {
        if (y >= m_pDisplayStrings->GetStringsCount() - 1)
            target = QPoint(len, y);
        else
            target = QPoint(0, FindVisibleLineIndex(y, +1, true));
    }
    if (target.y() < 0)
        target = QPoint(0, 0);
    m_CaretPos = target;
    if (m_bSelFollowsCaret)
        m_SelStart = m_SelEnd = m_SelAnchor = m_CaretPos;
}

void QProgramSTEditorCtrl::UpdateCaretPosY(int y)
{
    if (y < 0 || y == m_CaretPos.y())
        return;
    if (m_nRememberedCol == -1)
        m_nRememberedCol = m_CaretPos.x();
    const int len = m_pDisplayStrings->GetString(y).size();
    m_CaretPos = QPoint(qMin(m_nRememberedCol, len), y);
    if (m_bSelFollowsCaret)
        m_SelStart = m_SelEnd = m_SelAnchor = m_CaretPos;
}

void QProgramSTEditorCtrl::UpdateCaretPosX_byHomeKey(int /*unused*/)
{
    const QString line = m_pDisplayStrings->GetString(m_CaretPos.y());
    if (line.isEmpty()) {
        UpdateCaretPosX(0);
        return;
    }
    int indent = 0;
    while (indent < line.size() && line.at(indent) == QLatin1Char(' '))
        ++indent;
    const int c = m_CaretPos.x();
    if (c == 0) {
        UpdateCaretPosX(indent);
        return;
    }
    const bool inIndent = c <= indent;
    UpdateCaretPosX(inIndent ? 0 : indent);
}

bool QProgramSTEditorCtrl::MakeCaretVisible(bool centre)
{
    if (!m_pVScrollBar || !m_pHScrollBar)
        return false;
    const int v0 = m_pVScrollBar->value();
    const int h0 = m_pHScrollBar->value();
    const int n = GetLinesCountVisibleInEditorWindow(false);
    const int v = LineIndexConvert(m_CaretPos.y(), lcdTextToVisible);
    if (v >= 0) {
        if (v < v0)
            m_pVScrollBar->setValue(centre ? v - n / 2 : v);
        else if (v - v0 >= n)
            m_pVScrollBar->setValue(v - (n - 1) + (centre ? n / 2 : 0));
    }
    const QRect t = GetDrawRect(-1, gdrText);
    const int px = m_pDisplayStrings->CharPositionToPixels(m_CaretPos.y(), m_CaretPos.x(), false);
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
    m_nRememberedCol = -1;
    QPoint p = point;
    if (!PointToCharPos(p)) {
        const int n = m_pDisplayStrings->GetStringsCount();
        p = n > 0 ? QPoint(m_pDisplayStrings->GetString(n - 1).size(), n - 1) : QPoint(0, 0);
    }
    if (!shift) {
        UpdateCaretPos(p);
        m_SelAnchor = m_CaretPos;
    } else {
        const QPoint a = m_SelAnchor;
        m_SelStart = Before(p, a) ? p : a;
        m_SelEnd = Before(p, a) ? a : p;
        m_CaretPos = p;
    }
    MakeCaretVisible(false);
    EndUpdate();
    Repaint();
}

bool QProgramSTEditorCtrl::SelCollapse()
{
    const bool removed = !IsSelEmpty();
    m_SelStart = m_SelEnd = m_CaretPos;
    m_bSelFollowsCaret = true;
    return removed;
}

void QProgramSTEditorCtrl::SelEnlarge(int delta, bool vertical, bool byVisibleLines)
{
    m_bSelFollowsCaret = false;
    const int n = m_pDisplayStrings->GetStringsCount();
    if (vertical) {
        if (n == 0)
            return;
        const int line = byVisibleLines ? FindVisibleLineIndex(m_CaretPos.y(), delta, true)
                                        : qBound(0, m_CaretPos.y() + delta, n - 1);
        if (line < 0)
            return;
        const QPoint a = m_SelAnchor;
        const QPoint c(m_CaretPos.x(), line);
        if (line < a.y()) {
            m_SelStart = c;
            m_SelEnd = a;
        } else if (line > a.y()) {
            m_SelStart = a;
            m_SelEnd = c;
        } else {
            m_SelStart = QPoint(qMin(a.x(), c.x()), line);
            m_SelEnd = QPoint(qMax(a.x(), c.x()), line);
        }
        m_CaretPos = c;
        return;
    }
    if (delta == 0)
        return;
    QPoint target(m_CaretPos.x() + delta, m_CaretPos.y());
    const int len = m_pDisplayStrings->GetString(m_CaretPos.y()).size();
    if (target.x() < 0) {
        if (m_CaretPos.y() == 0)
            target.setX(0);
        else {
            const int above = FindVisibleLineIndex(m_CaretPos.y(), -1, true);
            target = QPoint(m_pDisplayStrings->GetString(above).size(), above);
        }
    } else if (target.x() > len) {
        if (m_CaretPos.y() >= n - 1)
            target.setX(len);
        else
            target = QPoint(0, FindVisibleLineIndex(m_CaretPos.y(), +1, true));
    }
    if (target == m_CaretPos)
        return;
    // The selection always runs between the anchor and the new caret, so its start stays before
    // its end also when the moving end passes the anchor.
    const QPoint a = m_SelAnchor;
    m_SelStart = Before(target, a) ? target : a;
    m_SelEnd = Before(target, a) ? a : target;
    m_CaretPos = target;
    m_bSelFollowsCaret = IsSelEmpty();
}

QString QProgramSTEditorCtrl::GetSelText() const
{
    if (IsSelEmpty())
        return QString();
    QPoint end = m_SelEnd;
    if (m_pDisplayStrings->IsValidIndex(end.y()))
        end.setX(qMin(end.x(), m_pDisplayStrings->GetString(end.y()).size()));
    return TextBetween(m_SelStart, end);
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
    m_SelStart = QPoint(0, 0);
    m_SelEnd = QPoint(m_pDisplayStrings->GetString(n - 1).size(), n - 1);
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
    if (Before(end, start))
        std::swap(start, end);
    m_SelStart = start;
    m_SelEnd = end;
    m_CaretPos = caret;
    m_SelAnchor = caret == start ? end : start;
    m_bSelFollowsCaret = start == end;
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
        if (LineIndexConvert(m_CaretPos.y(), lcdTextToVisible) > last)
            UpdateCaretPosY(LineIndexConvert(last, lcdVisibleToText));
        FrameEnd(false);
        return;
    } else {
        SelCollapse();
        UpdateCaretPosY(FindVisibleLineIndex(m_CaretPos.y(), -1, false));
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
        if (LineIndexConvert(m_CaretPos.y(), lcdTextToVisible) < first)
            UpdateCaretPosY(LineIndexConvert(first, lcdVisibleToText));
        FrameEnd(false);
        return;
    } else {
        SelCollapse();
        UpdateCaretPosY(FindVisibleLineIndex(m_CaretPos.y(), +1, false));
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
            UpdateCaretPos(FindPrevWordPos(m_CaretPos));
        else
            UpdateCaretPosX(m_CaretPos.x() - 1);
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
            UpdateCaretPos(FindNextWordPos(m_CaretPos));
        else
            UpdateCaretPosX(m_CaretPos.x() + 1);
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
        m_SelStart = QPoint(0, m_CaretPos.y());
        m_SelEnd = m_CaretPos;
        m_CaretPos = m_SelStart;
        m_bSelFollowsCaret = IsSelEmpty();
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
    const int len = m_pDisplayStrings->GetString(m_CaretPos.y()).size();
    if (shift) {
        m_SelStart = m_CaretPos;
        m_SelEnd = QPoint(len, m_CaretPos.y());
        m_CaretPos = m_SelEnd;
        m_bSelFollowsCaret = IsSelEmpty();
    } else {
        SelCollapse();
        if (ctrl) {
            const QPoint before = m_CaretPos;
            UpdateCaretPosY(m_pDisplayStrings->GetStringsCount() - 1);
            if (before == m_CaretPos && m_pVScrollBar->value() != m_pVScrollBar->maximum())
                m_pVScrollBar->setValue(m_pVScrollBar->maximum());
        } else {
            UpdateCaretPosX(len);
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
        UpdateCaretPosY(FindVisibleLineIndex(m_CaretPos.y(), ctrl ? -(n - 1) : -n, true));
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
        UpdateCaretPosY(FindVisibleLineIndex(m_CaretPos.y(), ctrl ? n - 1 : n, true));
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
    m_pCaretUndoList->Push(m_CaretPos);
}

void QProgramSTEditorCtrl::SaveRedoCaretPos()
{
    m_pCaretRedoList->Push(m_CaretPos);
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
    m_pBookmarks->AddRemove(m_CaretPos.y(), false);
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
        ZMST_Section* section = m_pDisplayStrings->GetSection(m_CaretPos.y());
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
