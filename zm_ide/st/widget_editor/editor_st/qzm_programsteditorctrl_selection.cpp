// Caret placement, selection, navigation keys, word selection, caret history and bookmark
// commands of the ST editor control.

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_bookmarks.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_navigation.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_sections.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_stringitem.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_utils.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_words.h"

#include <QScrollBar>

int QProgramSTEditorCtrl::LineCount() const
{
    return m_pDisplayStrings->size();
}

// An index outside the text gives an empty string, which a caller can't tell from an empty line
// without checking LineCount.
QString QProgramSTEditorCtrl::Line(int line) const
{
    return m_pDisplayStrings->IsValidIndex(line) ? m_pDisplayStrings->at(line)->m_Text : QString();
}

int QProgramSTEditorCtrl::VisibleLineFrom(int line, int delta, bool clamp) const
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

bool QProgramSTEditorCtrl::MakeCaretVisible(bool centre)
{
    if (!m_pVScrollBar || !m_pHScrollBar)
        return false;
    const QPoint from(m_pHScrollBar->value(), m_pVScrollBar->value());
    const QPoint to =
        Geometry().ScrollToShow(from, LineIndexConvert(m_Selection.caret.y(), lcdTextToVisible),
                                m_pDisplayStrings->CharPositionToPixels(
                                    m_Selection.caret.y(), m_Selection.caret.x(), false),
                                centre);
    if (to.y() != from.y())
        m_pVScrollBar->setValue(to.y());
    if (to.x() != from.x())
        m_pHScrollBar->setValue(to.x());
    // The values are read back because a scroll bar limits what it is given to its range; the
    // result is true only if the view really moved.
    return m_pVScrollBar->value() != from.y() || m_pHScrollBar->value() != from.x();
}

void QProgramSTEditorCtrl::SetCaretPos(QPoint point, bool ctrl, bool shift)
{
    if (ctrl && shift)
        return;
    // The place being left is noted before anything moves, so that the caret history can lead back
    // to it.
    m_pCaretHistory->Jumped(m_Selection.caret);
    if (ctrl) {
        SelectWord(point);
        return;
    }
    m_Selection.Collapse();
    HideCaret();
    BeginUpdate();
    m_Selection.rememberedColumn = -1;
    QPoint p = point;
    if (!PointToCharPos(p)) {
        const int n = m_pDisplayStrings->GetStringsCount();
        p = n > 0 ? QPoint(m_pDisplayStrings->GetString(n - 1).size(), n - 1) : QPoint(0, 0);
    }
    if (!shift) {
        m_Selection.MoveCaret(p, *this);
        m_Selection.anchor = m_Selection.caret;
    } else {
        m_Selection.ExtendTo(p);
    }
    MakeCaretVisible(false);
    EndUpdate();
    Repaint();
}

// Takes no lock; callers that don't hold m_Mutex use GetSafeSelText.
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
    // Only the selected range changes. The caret and the scroll position stay, so selecting
    // everything does not throw the view to the end of the text.
    m_Selection.start = QPoint(0, 0);
    m_Selection.end = QPoint(m_pDisplayStrings->GetString(n - 1).size(), n - 1);
    EndUpdate();
    Repaint();
    ShowCaret(false);
}

void QProgramSTEditorCtrl::SelectAll()
{
    // Focus events can be delivered inside setFocus, so it runs before the lock is taken; a
    // handler that needed m_Mutex would otherwise hang.
    setFocus(Qt::OtherFocusReason);
    SafeSelectAll();
}

// Sets the state only: it neither scrolls nor repaints, so the new selection shows with the next
// full paint.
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
    // The update has to end before the repaint, since DrawControl draws nothing while one is open.
    EndUpdate();
    Repaint();
    ShowCaret(false);
}

void QProgramSTEditorCtrl::DoSafeNavigate(ZMST_KeyCommand key, bool ctrl, bool shift)
{
    if (ctrl && shift)
        return;
    std::lock_guard<std::mutex> guard(m_Mutex);
    FrameBegin();
    const bool up = key == ZMST_KeyCommand::Up;
    if (ctrl && (up || key == ZMST_KeyCommand::Down)) {
        // The view scrolls by a line; the caret moves only to stay in it.
        m_pVScrollBar->setValue(m_pVScrollBar->value() + (up ? -1 : +1));
        // Read back after the scroll bar has limited the value. Scrolling up from 11 to 10 with 20
        // rows shows rows 10 to 29, so a caret on row 30 is pulled to row 29. Scrolling down from
        // 10 to 11 pulls a caret on row 10 to row 11.
        const int first = m_pVScrollBar->value();
        const int row = up ? first + Geometry().VisibleRows(false) - 1 : first;
        const int caretRow = LineIndexConvert(m_Selection.caret.y(), lcdTextToVisible);
        if (up ? caretRow > row : caretRow < row)
            m_Selection.MoveCaretToLine(LineIndexConvert(row, lcdVisibleToText), *this);
        FrameEnd(false);
        return;
    }
    const QPoint before = m_Selection.caret;
    // The navigation code works out the target from the key and asks the callback for word jumps,
    // where a negative direction means the previous word.
    ZMST_Navigation::Move(key, ctrl, shift, Geometry().VisibleRows(false), m_Selection, *this,
                          [this](QPoint from, int direction) {
                              return direction < 0
                                         ? ZMST_Words::Previous(m_pDisplayStrings, *this, from)
                                         : ZMST_Words::Next(m_pDisplayStrings, *this, from);
                          });
    // Ctrl+End on the last line still scrolls to the text's end.
    if (key == ZMST_KeyCommand::End && ctrl && before == m_Selection.caret &&
        m_pVScrollBar->value() != m_pVScrollBar->maximum())
        m_pVScrollBar->setValue(m_pVScrollBar->maximum());
    FrameEnd(true);
}

void QProgramSTEditorCtrl::DoSafeEscape()
{
    if (IsSelEmpty())
        return;
    std::lock_guard<std::mutex> guard(m_Mutex);
    HideCaret();
    const bool removed = m_Selection.Collapse();
    // MakeCaretVisible stands first because || would skip it whenever a selection had been
    // removed. If nothing scrolled and nothing was deselected, the picture is still right and no
    // repaint is needed.
    if (MakeCaretVisible(false) || removed)
        Repaint();
    ShowCaret(false);
}

void QProgramSTEditorCtrl::SetOverwriteMode(bool on)
{
    if (on == m_Editing.IsOverwrite())
        return;
    m_Editing.SetOverwrite(on);
    HideCaret();
    // The painter gets the overwrite state with its scene, so a change shows only after a new
    // paint.
    Repaint();
    ShowCaret(false);
}

void QProgramSTEditorCtrl::SetSafeOverwriteMode(bool on)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    SetOverwriteMode(on);
}

void QProgramSTEditorCtrl::DoSafeUndoCaretPos()
{
    QPoint pos;
    // When there is no earlier place to go back to, the caret and the view stay untouched.
    if (!m_pCaretHistory->Back(m_Selection.caret, pos))
        return;
    HideCaret();
    m_Selection.MoveCaret(pos, *this);
    MakeCaretVisible(true);
    Repaint();
    ShowCaret(false);
}

void QProgramSTEditorCtrl::DoSafeRedoCaretPos()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    QPoint pos;
    if (!m_pCaretHistory->Forward(m_Selection.caret, pos))
        return;
    HideCaret();
    m_Selection.MoveCaret(pos, *this);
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

// Expects the lock to be held. A negative line means there is no bookmark to go to, and the caret
// then stays where it is.
void QProgramSTEditorCtrl::GoToBookmarkLine(int line)
{
    BeginUpdate();
    HideCaret();
    if (line >= 0) {
        m_Selection.MoveCaret(QPoint(0, line), *this);
        ZMST_Section* section = m_pDisplayStrings->GetSection(m_Selection.caret.y());
        if (section && section != m_pSections->GetRootSection() && section->m_bCollapsed) {
            m_pSections->Expand(m_pDisplayStrings, section, true, false);
            // The recalculation has to come before MakeCaretVisible, which works out its scroll
            // target from the line's visible row; with the old rows the line would still count as
            // hidden.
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
    // The line is zero-based, like the caret line that SafeAddRemoveBookmark passes.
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

// Takes a pixel point and returns true if a word was selected or if an earlier selection was
// removed, that is, when the picture changed. Without a word at the point the caret does not move.
bool QProgramSTEditorCtrl::SelectWord(QPoint point)
{
    const bool removed = m_Selection.Collapse();
    QPoint start, end, caret;
    // The order matters: PointToCharPos rewrites the point as column and line, and Around needs it
    // in that form.
    if (!m_pVScrollBar || !m_pHScrollBar || !PointToCharPos(point) ||
        !ZMST_Words::Around(m_pDisplayStrings, point, start, end, caret)) {
        if (removed)
            Repaint();
        return removed;
    }
    HideCaret();
    BeginUpdate();
    m_Selection.start = start;
    m_Selection.end = end;
    m_Selection.rememberedColumn = -1;
    m_Selection.caret = m_Selection.anchor = caret;
    MakeCaretVisible(false);
    EndUpdate();
    Repaint();
    ShowCaret(false);
    return true;
}

void QProgramSTEditorCtrl::SelectLine(QPoint point, bool extend)
{
    // The x coordinate is moved just inside the text area, so a click beside the text, such as on
    // a line number, still finds its line.
    point.setX(GetDrawRect(-1, gdrText).left() + 1);
    if (!PointToCharPos(point))
        return;
    const int line = point.y();
    // Whole lines whatever the sideways scroll: a line's number stands for all of the line, and
    // a selection from the column at the left edge would cut into two lines' code.
    const int column = 0;
    const int last = m_pDisplayStrings->GetStringsCount() - 1;
    const auto endOf = [this](int l) { return QPoint(m_pDisplayStrings->GetString(l).size(), l); };
    // Up to the start of the next line, the text's last line to its end.
    const auto after = [&](int l, int x) { return l < last ? QPoint(x, l + 1) : endOf(l); };
    HideCaret();
    BeginUpdate();
    m_Selection.rememberedColumn = -1;
    ZMST_Selection& s = m_Selection;
    // Read before Collapse and the assignments below can change the selection.
    const int anchor = s.anchor.y();
    if (!extend) {
        s.Collapse();
        s.start = s.anchor = QPoint(column, line);
        // The selection runs to the start of the next line and so takes in the line break; the
        // last line has none and ends at its own length.
        s.end = s.caret = after(line, column);
    } else if (line < anchor) {
        s.start = s.caret = QPoint(column, line);
        s.end = after(anchor, 0);
    } else {
        s.start = QPoint(0, anchor);
        s.end = s.caret = after(line, column);
    }
    s.followsCaret = false;
    MakeCaretVisible(false);
    EndUpdate();
    Repaint();
}

QString QProgramSTEditorCtrl::GetSafeWordUnderCaretOrSelected()
{
    // GetSafeSelText locks and unlocks by itself, so the lock below may be taken only after it has
    // returned.
    const QString selected = GetSafeSelText();
    if (!selected.isEmpty())
        return selected;
    std::lock_guard<std::mutex> guard(m_Mutex);
    return ZMST_Words::Under(m_pDisplayStrings, m_Selection.caret);
}
