// Find, replace, go-to and the read-only line queries of the ST editor control.

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_bookmarks.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_sections.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_stringitem.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_utils.h"

#include <QScrollBar>

using ZMST_Utils::ZMAttr::IsFlag;

// The result counts lines from 1, as ReplaceReadOnlyLine relies on, so it can go to
// ReleaseReadOnlyLine unchanged but needs 1 taken off before it indexes the strings.
int QProgramSTEditorCtrl::GetReadOnlyStringIndex(const QString& text, Qt::CaseSensitivity cs)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return ZMST_ReadOnlyText::Find(*this, *this, text, cs);
}

QList<QString> QProgramSTEditorCtrl::GetReadOnlyStrings()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    QList<QString> result;
    for (int line : ZMST_ReadOnlyText::Lines(*this, *this))
        result.append(m_pDisplayStrings->GetString(line));
    return result;
}

// These are zero-based indexes, the same form as the read-only list that SetText takes, unlike the
// result of GetReadOnlyStringIndex.
QList<int> QProgramSTEditorCtrl::GetReadOnlyIndexes()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return ZMST_ReadOnlyText::Lines(*this, *this);
}

QList<QString> QProgramSTEditorCtrl::GetReadOnlyVarNames()
{
    // No lock is taken here because GetReadOnlyStrings takes it; m_Mutex is not recursive, so
    // locking it twice on one thread would hang.
    return ZMST_ReadOnlyText::VarNames(GetReadOnlyStrings());
}

// Only the header line is rewritten: the old header's words elsewhere (a string, a comment, a
// longer name that begins with the old one) are the engineer's text.
void QProgramSTEditorCtrl::SafeChangeProgramName(const QString& name)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    const int line = ZMST_ReadOnlyText::ProgramHeaderLine(*this, *this);
    if (line >= 0)
        DoRewriteLine(line,
                      ZMST_ReadOnlyText::RenamedHeader(m_pDisplayStrings->GetString(line), name));
}

// A declaration's words may stand in the engineer's own text too (a comment, a string): only the
// declaration's own line is the declaration.
bool QProgramSTEditorCtrl::ReplaceReadOnlyLine(const QString& text, const QString& replacement)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    const int line = ZMST_ReadOnlyText::Find(*this, *this, text, Qt::CaseInsensitive);
    // A value below 1 means that no read-only line matched. A hit of 5 stands for index 4, which
    // is what DoRewriteLine expects.
    if (line < 1)
        return false;
    DoRewriteLine(line - 1, replacement);
    return true;
}

// The line is counted from 1. The call fails for a line outside the text and for one that is not
// read-only, and then neither marks the text as changed nor emits a signal.
bool QProgramSTEditorCtrl::ReleaseReadOnlyLine(int line)
{
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        if (line < 1 || line > m_pDisplayStrings->GetStringsCount() || !IsReadOnly(line - 1))
            return false;
        m_pDisplayStrings->SetStringReadOnly(line - 1, false);
    }
    Repaint();
    // The program keeps its list of read-only lines with its text.
    m_bChanged = true;
    // Emitted with the lock already released: a directly connected slot that calls GetText would
    // otherwise wait for a mutex its own thread holds.
    emit textChanged();
    return true;
}

// The caret and the view stay where they were. The rewritten line is the program's own (a
// declaration, the header), no step of the engineer's: their steps stay undoable around it, and
// only a step that reached into the line goes, with those before it.
void QProgramSTEditorCtrl::DoRewriteLine(int line, const QString& text)
{
    const QPoint caret = m_Selection.caret;
    const int top = m_pVScrollBar->value();
    const int left = m_pHScrollBar->value();
    HideCaret();
    BeginUpdate();
    m_Selection.start = QPoint(0, line);
    m_Selection.end = QPoint(m_pDisplayStrings->GetString(line).size(), line);
    m_Editing.EditLines(text + QLatin1Char('\n'), line, 1, 1);
    // The caret's line still exists, since one line was replaced by one, but it may be shorter. A
    // caret at column 30 of a line that now has 20 characters goes to column 20.
    m_Selection.CollapseTo(
        QPoint(qMin(caret.x(), m_pDisplayStrings->GetString(caret.y()).size()), caret.y()));
    m_pCaretHistory->Clear();
    // Restored before the update ends, so that any scrolling caused by the edit is never drawn.
    m_pVScrollBar->setValue(top);
    m_pHScrollBar->setValue(left);
    EndUpdate();
    Repaint();
    ShowCaret(false);
}

// Takes the lock for callers outside the control; code that already holds m_Mutex has to use
// DoGoTo instead.
bool QProgramSTEditorCtrl::SafeGoTo(int line, int column, unsigned short flags)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return DoGoTo(line, column, flags);
}

bool QProgramSTEditorCtrl::DoGoTo(int line, int column, unsigned short flags)
{
    if (line < 1 || column < 1 || line > m_pDisplayStrings->GetStringsCount())
        return false;
    HideCaret();
    BeginUpdate();
    m_Selection.Collapse();
    // The place asked for (a build error's, a line typed in the go-to dialog) is shown: a fold
    // that hides its line opens, as for a found text, or the caret would stand on a hidden line.
    const int target = IsFlag(flags, gtKeepLine) ? m_Selection.caret.y() : line - 1;
    if (IsFolded(target))
        Unfold(target);
    if (IsFlag(flags, gtKeepColumn))
        m_Selection.MoveCaret(QPoint(m_Selection.caret.x(), line - 1), *this);
    else if (IsFlag(flags, gtKeepLine))
        m_Selection.MoveCaret(QPoint(column - 1, m_Selection.caret.y()), *this);
    else
        m_Selection.MoveCaret(QPoint(column - 1, line - 1), *this);
    // Stored zero-based; DrawControl hands it to the painter as the scene's error line.
    if (IsFlag(flags, gtErrorMark))
        m_nErrorLine = line - 1;
    MakeCaretVisible(true);
    EndUpdate();
    Repaint();
    ShowCaret(false);
    return true;
}

bool QProgramSTEditorCtrl::SafeOffsetCaretUp(int count)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return DoOffsetCaretUp(count);
}

bool QProgramSTEditorCtrl::DoOffsetCaretUp(int count)
{
    int c = m_Selection.caret.x();
    int l = m_Selection.caret.y();
    for (int i = 0; i < count && l >= 0;) {
        --c;
        if (c < 0) {
            --l;
            c = m_pDisplayStrings->GetString(l).size();
        } else {
            ++i;
        }
    }
    // DoGoTo counts from 1, hence the added ones.
    return DoGoTo(l + 1, c + 1, 0);
}

bool QProgramSTEditorCtrl::IsReadOnly(int line) const
{
    return m_pDisplayStrings->IsStringReadOnly(line);
}

bool QProgramSTEditorCtrl::IsFolded(int line) const
{
    // A line counts as folded only when it belongs to a section and has no visible row, which
    // shows as a negative visible index.
    return m_pDisplayStrings->GetSection(line) && m_pDisplayStrings->GetVisibleIndex(line) < 0;
}

void QProgramSTEditorCtrl::Unfold(int line)
{
    ZMST_Section* section = m_pDisplayStrings->GetSection(line);
    // Goes up through the parents as well, because a line stays hidden while any section around it
    // is collapsed. SectionExpanded then runs once for the innermost section, after the whole
    // chain is open.
    for (ZMST_Section* s = section; s; s = s->m_pParent)
        if (s->m_bCollapsed)
            m_pSections->Expand(m_pDisplayStrings, s, false, false);
    SectionExpanded(section);
}

int QProgramSTEditorCtrl::DoFind(const QString& text, unsigned short flags, bool allowReadOnly)
{
    return m_Search.Find(text, flags, allowReadOnly);
}

int QProgramSTEditorCtrl::SafeFind(const QString& text, unsigned short flags, bool allowReadOnly)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    HideCaret();
    BeginUpdate();
    const int result = DoFind(text, flags, allowReadOnly);
    // A negative result leaves the view alone. Zero brings the caret's line to the centre, while a
    // positive result only scrolls as far as showing the caret needs.
    if (result >= 0)
        MakeCaretVisible(result == 0);
    EndUpdate();
    Repaint();
    ShowCaret(false);
    return result;
}

int QProgramSTEditorCtrl::DoFindAndBookmark(const QString& text, unsigned short flags,
                                            bool allowReadOnly)
{
    // The scroll position is put back after the search, so a run over many hits does not drag the
    // view along. SafeFindAndBookmark may still scroll afterwards to show the caret.
    const int v = m_pVScrollBar ? m_pVScrollBar->value() : 0;
    const int h = m_pHScrollBar ? m_pHScrollBar->value() : 0;
    const int result = m_Search.FindAll(text, flags, allowReadOnly,
                                        [this](int line) { m_pBookmarks->AddRemove(line, true); });
    if (m_pVScrollBar)
        m_pVScrollBar->setValue(v);
    if (m_pHScrollBar)
        m_pHScrollBar->setValue(h);
    return result;
}

int QProgramSTEditorCtrl::SafeFindAndBookmark(const QString& text, unsigned short flags,
                                              bool allowReadOnly)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    HideCaret();
    BeginUpdate();
    const int result = DoFindAndBookmark(text, flags, allowReadOnly);
    if (result >= 0)
        MakeCaretVisible(result == 0);
    EndUpdate();
    Repaint();
    ShowCaret(false);
    return result;
}

int QProgramSTEditorCtrl::DoReplace(const QString& text, const QString& replacement,
                                    unsigned short flags, bool all, bool allowReadOnly,
                                    bool findNext)
{
    // The search object decides where to replace, but the text changes through m_Editing, so each
    // replacement takes the same path as other edits and obeys allowReadOnly.
    const auto edit = [this, allowReadOnly](const QString& editText) {
        return m_Editing.Edit(editText, 0, allowReadOnly, true);
    };
    if (!all)
        return m_Search.Replace(text, replacement, flags, false, allowReadOnly, findNext, edit);
    // Replacing every hit leaves the view where it was.
    const int v = m_pVScrollBar ? m_pVScrollBar->value() : 0;
    const int h = m_pHScrollBar ? m_pHScrollBar->value() : 0;
    // The bracket around the whole run makes the hits one editing step instead of one step each.
    m_Editing.BeginStep();
    const int result =
        m_Search.Replace(text, replacement, flags, true, allowReadOnly, findNext, edit);
    m_Editing.EndStep();
    if (m_pVScrollBar)
        m_pVScrollBar->setValue(v);
    if (m_pHScrollBar)
        m_pHScrollBar->setValue(h);
    return result;
}

// Common frame of the public replace calls: it holds the lock, hides the caret and keeps the
// update open until the text, the history and the scroll position are all settled. The calls below
// differ only in the switches they pass.
int QProgramSTEditorCtrl::SafeReplaceFramed(const QString& text, const QString& replacement,
                                            unsigned short flags, bool all, bool allowReadOnly,
                                            bool findNext, bool clearHistory)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    HideCaret();
    BeginUpdate();
    const int result = DoReplace(text, replacement, flags, all, allowReadOnly, findNext);
    // Cleared after the replacement, so the steps it has just recorded go too.
    if (clearHistory)
        ClearHistory();
    if (result >= 0)
        MakeCaretVisible(result == 0);
    EndUpdate();
    Repaint();
    ShowCaret(false);
    return result;
}

int QProgramSTEditorCtrl::Replace(const QString& text, const QString& replacement,
                                  unsigned short flags)
{
    return SafeReplaceFramed(text, replacement, flags, false, false, false, false);
}

int QProgramSTEditorCtrl::ReplaceAndFindNext(const QString& text, const QString& replacement,
                                             unsigned short flags, bool clearHistory)
{
    return SafeReplaceFramed(text, replacement, flags, false, false, true, clearHistory);
}

int QProgramSTEditorCtrl::ReplaceAll(const QString& text, const QString& replacement,
                                     unsigned short flags, bool clearHistory)
{
    return SafeReplaceFramed(text, replacement, flags, true, false, true, clearHistory);
}

// Replaces every hit and is the only one of these wrappers that lets the edit change read-only
// lines.
int QProgramSTEditorCtrl::ReplaceReadOnly(const QString& text, const QString& replacement,
                                          unsigned short flags, bool clearHistory)
{
    return SafeReplaceFramed(text, replacement, flags, true, true, true, clearHistory);
}
