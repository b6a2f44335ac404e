// Find, replace, go-to and the read-only line queries of the ST editor control.

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_bookmarks.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_sections.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_stringitem.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_utils.h"

#include <QScrollBar>

using ZMST_Utils::ZMAttr::IsFlag;

namespace {

bool IsWholeWord(const QString& line, int e, int f)
{
    if (e == f || line.isEmpty())
        return false;
    if (e > 0 && e < line.size() && ZMST_Utils::IsCharAlphaNumeric(line.at(e)) &&
        ZMST_Utils::IsCharAlphaNumeric(line.at(e - 1)))
        return false;
    if (f > 0 && f < line.size() && ZMST_Utils::IsCharAlphaNumeric(line.at(f - 1)) &&
        ZMST_Utils::IsCharAlphaNumeric(line.at(f)))
        return false;
    return true;
}

} // namespace

int QProgramSTEditorCtrl::GetReadOnlyStringIndex(const QString& text, Qt::CaseSensitivity cs)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    for (int line = 0; line < m_pDisplayStrings->GetStringsCount(); ++line)
        if (m_pDisplayStrings->IsStringReadOnly(line) &&
            m_pDisplayStrings->GetString(line).compare(text, cs) == 0)
            return line + 1;
    return -1;
}

QList<QString> QProgramSTEditorCtrl::GetReadOnlyStrings()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    QList<QString> result;
    for (int line = 0; line < m_pDisplayStrings->GetStringsCount(); ++line)
        if (m_pDisplayStrings->IsStringReadOnly(line))
            result.append(m_pDisplayStrings->GetString(line));
    return result;
}

QList<int> QProgramSTEditorCtrl::GetReadOnlyIndexes()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    QList<int> result;
    for (int line = 0; line < m_pDisplayStrings->GetStringsCount(); ++line)
        if (m_pDisplayStrings->IsStringReadOnly(line))
            result.append(line);
    return result;
}

QList<QString> QProgramSTEditorCtrl::GetReadOnlyVarNames()
{
    const QList<QString> lines = GetReadOnlyStrings();
    QList<QString> result;
    for (const QString& l : lines) {
        if (!l.contains(QLatin1String("var_input"), Qt::CaseInsensitive) &&
            !l.contains(QLatin1String("var_output"), Qt::CaseInsensitive))
            continue;
        int c = l.indexOf(QLatin1String("var_input "));
        if (c >= 0) {
            c += 10;
        } else {
            c = l.indexOf(QLatin1String("var_output "));
            if (c < 0)
                continue;
            c += 11;
        }
        const int d = l.indexOf(QLatin1Char(':'));
        if (d < 0 || d <= c)
            continue;
        result.append(l.mid(c, d - c).trimmed());
    }
    return result;
}

void QProgramSTEditorCtrl::SafeChangeProgramName(const QString& name)
{
    QString newName = name;
    newName.replace(QLatin1Char(' '), QLatin1Char('_'));
    QString oldLine;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        // The header is read-only; a function written above it may well mention "program " in
        // a comment. Only a text without such a read-only line falls back to any line.
        for (const bool readOnlyOnly : {true, false}) {
            for (int line = 0; line < m_pDisplayStrings->GetStringsCount() && oldLine.isEmpty();
                 ++line) {
                const QString text = m_pDisplayStrings->GetString(line);
                if ((!readOnlyOnly || m_pDisplayStrings->IsStringReadOnly(line)) &&
                    text.contains(QLatin1String("program "), Qt::CaseInsensitive))
                    oldLine = text;
            }
        }
    }
    if (oldLine.isEmpty())
        return;
    QStringList parts = oldLine.split(QLatin1Char(' '));
    parts[1] = newName;
    ReplaceReadOnly(oldLine, parts.join(QLatin1Char(' ')), sfFromStart, true);
}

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
    SelCollapse();
    if (IsFlag(flags, gtKeepColumn))
        UpdateCaretPos(QPoint(m_Selection.caret.x(), line - 1));
    else if (IsFlag(flags, gtKeepLine))
        UpdateCaretPos(QPoint(column - 1, m_Selection.caret.y()));
    else
        UpdateCaretPos(QPoint(column - 1, line - 1));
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
    return DoGoTo(l + 1, c + 1, 0);
}

// The search itself: selects the first hit from start and returns 0, or a negative code.
int QProgramSTEditorCtrl::SearchFrom(const QString& text, unsigned short flags, QPoint start,
                                     bool allowReadOnly)
{
    const bool inSelection = IsFlag(flags, sfInSelection);
    if (inSelection && IsSelEmpty())
        return -2;
    const int count = m_pDisplayStrings->GetStringsCount();
    if (start.y() < 0 || start.y() >= count)
        return -1;
    const bool backward = IsFlag(flags, sfBackward);
    const int step = backward ? -1 : 1;
    for (int line = start.y(); line >= 0 && line < count; line += step) {
        if (inSelection && (backward ? line < m_FindSelStart.y() : line > m_FindSelEnd.y())) {
            m_Selection.start = m_FindSelStart;
            m_Selection.end = m_FindSelEnd;
            m_Selection.caret = m_FindCaret;
            m_bFindMode = 0;
            return backward ? -3 : -4;
        }
        if (!allowReadOnly && m_pDisplayStrings->IsStringReadOnly(line))
            continue;
        const QString s = m_pDisplayStrings->GetString(line);
        int e = line == start.y() ? (backward ? ZMST_Utils::RPosEx(text, s, start.x(), true)
                                              : ZMST_Utils::PosEx(text, s, start.x(), true))
                                  : (backward ? ZMST_Utils::RPosEx(text, s, s.size(), true)
                                              : ZMST_Utils::PosEx(text, s, 0, true));
        while (e >= 0) {
            const int f = e + text.size();
            // A line hidden by folding: every collapsed section around it opens, or the line
            // is passed over.
            ZMST_Section* section = m_pDisplayStrings->GetSection(line);
            if (section && m_pDisplayStrings->GetVisibleIndex(line) < 0) {
                if (!IsFlag(flags, sfInCollapsed))
                    break;
                for (ZMST_Section* s = section; s; s = s->m_pParent)
                    if (s->m_bCollapsed)
                        m_pSections->Expand(m_pDisplayStrings, s, false, false);
                SectionExpanded(section);
            }
            bool pass = false;
            if (inSelection &&
                ((line == m_FindSelStart.y() && e < m_FindSelStart.x()) ||
                 (line == m_FindSelEnd.y() && (e > m_FindSelEnd.x() || f > m_FindSelEnd.x()))))
                pass = true;
            if (!pass && IsFlag(flags, sfWholeWord) && !IsWholeWord(s, e, f))
                pass = true;
            if (!pass && s.mid(e, f - e).compare(text, IsFlag(flags, sfMatchCase)
                                                           ? Qt::CaseSensitive
                                                           : Qt::CaseInsensitive) != 0)
                pass = true;
            if (!pass) {
                m_Selection.start = QPoint(e, line);
                m_Selection.end = m_Selection.caret = QPoint(f, line);
                m_FindNextPos = backward ? QPoint(e, line) : QPoint(f, line);
                return 0;
            }
            e = backward ? ZMST_Utils::RPosEx(text, s, e, true)
                         : ZMST_Utils::PosEx(text, s, f, true);
        }
    }
    return backward ? -6 : -5;
}

// After a miss: the next find starts over from the other end of the text.
void QProgramSTEditorCtrl::FindMissed(unsigned short flags)
{
    const bool backward = IsFlag(flags, sfBackward);
    if (IsFlag(flags, sfInSelection)) {
        m_Selection.start = m_FindSelStart;
        m_Selection.end = m_FindSelEnd;
        m_Selection.caret = m_FindCaret;
        m_FindNextPos = backward ? m_Selection.end : m_Selection.start;
        return;
    }
    m_Selection.start = m_Selection.end = m_FindNextPos;
    const int n = m_pDisplayStrings->GetStringsCount();
    m_FindNextPos = backward && n > 0 ? QPoint(m_pDisplayStrings->GetString(n - 1).size(), n - 1)
                                      : QPoint(0, 0);
}

int QProgramSTEditorCtrl::DoFind(const QString& text, unsigned short flags, bool allowReadOnly)
{
    if (text.isEmpty())
        return -1;
    if (text != m_FindText || flags != m_FindFlags)
        m_bFindMode = 0;
    else if (m_bFindMode)
        return DoFindNext(allowReadOnly);
    m_FindText = text;
    m_FindFlags = flags;
    QPoint start = m_Selection.caret;
    const bool backward = IsFlag(flags, sfBackward);
    if (IsFlag(flags, sfInSelection)) {
        if (IsSelEmpty())
            return -2;
        m_FindSelStart = m_Selection.start;
        m_FindSelEnd = m_Selection.end;
        m_FindCaret = m_Selection.caret;
        start = backward ? m_Selection.end : m_Selection.start;
    } else if (backward && !IsSelEmpty() && GetSelText() == text &&
               m_Selection.end == m_Selection.caret) {
        start = m_Selection.start;
    }
    const int result = SearchFrom(text, flags, start, allowReadOnly);
    if (result == 0) {
        m_bFindMode = 1;
    } else if (result != -2 && result != -1) {
        FindMissed(flags);
        if (!IsFlag(flags, sfInSelection))
            m_bFindMode = 1;
    }
    return result;
}

int QProgramSTEditorCtrl::DoFindNext(bool allowReadOnly)
{
    if (m_FindText.isEmpty())
        return -1;
    const int result = SearchFrom(m_FindText, m_FindFlags, m_FindNextPos, allowReadOnly);
    if (result == 0)
        m_bFindMode = 1;
    else if (result != -2 && result != -1)
        FindMissed(m_FindFlags);
    return result;
}

int QProgramSTEditorCtrl::SafeFind(const QString& text, unsigned short flags, bool allowReadOnly)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    HideCaret();
    BeginUpdate();
    const int result = DoFind(text, flags, allowReadOnly);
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
    const QPoint caret = m_Selection.caret;
    const int v = m_pVScrollBar ? m_pVScrollBar->value() : 0;
    const int h = m_pHScrollBar ? m_pHScrollBar->value() : 0;
    m_bFindMode = 0;
    const int n = m_pDisplayStrings->GetStringsCount();
    UpdateCaretPos(IsFlag(flags, sfBackward) && n > 0
                       ? QPoint(m_pDisplayStrings->GetString(n - 1).size(), n - 1)
                       : QPoint(0, 0));
    int hits = 0;
    int result = DoFind(text, flags, allowReadOnly);
    const int first = result;
    while (result == 0) {
        m_pBookmarks->AddRemove(m_Selection.caret.y(), true);
        ++hits;
        result = DoFind(text, flags, allowReadOnly);
    }
    UpdateCaretPos(caret);
    if (m_pVScrollBar)
        m_pVScrollBar->setValue(v);
    if (m_pHScrollBar)
        m_pHScrollBar->setValue(h);
    return hits > 0 ? hits : first;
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
    const QString edit = replacement + QLatin1Char('\n');
    const bool backward = IsFlag(flags, sfBackward);
    if (!all) {
        if (!m_bFindMode && IsSelEmpty())
            return DoFind(text, flags, allowReadOnly);
        const QPoint hit = m_Selection.start;
        SetSelText(edit, 0, QString(), allowReadOnly, true);
        // The next find resumes behind the inserted text (before it when going backward).
        if (m_bFindMode)
            m_FindNextPos = backward ? hit : InsertedEnd(hit, replacement);
        return findNext ? DoFind(text, flags, allowReadOnly) : -1;
    }
    m_bFindMode = 0;
    const QPoint caret = m_Selection.caret;
    const int v = m_pVScrollBar ? m_pVScrollBar->value() : 0;
    const int h = m_pHScrollBar ? m_pHScrollBar->value() : 0;
    if (IsFlag(flags, sfFromStart)) {
        m_Selection.start = m_Selection.end = m_Selection.caret = m_FindNextPos = QPoint(0, 0);
        m_FindFlags = 0;
        m_bFindMode = 0;
    }
    const int n = m_pDisplayStrings->GetStringsCount();
    UpdateCaretPos(backward && n > 0 ? QPoint(m_pDisplayStrings->GetString(n - 1).size(), n - 1)
                                     : QPoint(0, 0));
    int count = 0;
    int d = DoFind(text, flags, allowReadOnly);
    while (d == 0) {
        const QPoint hit = m_Selection.start;
        const bool accepted = SetSelText(edit, 0, QString(), allowReadOnly, true);
        // Resume behind what was inserted, so that the new text is never searched again.
        m_FindNextPos = backward || !accepted ? (backward ? hit : m_FindNextPos)
                                              : InsertedEnd(hit, replacement);
        m_bFindMode = 1;
        ++count;
        d = DoFindNext(allowReadOnly);
        // A miss wraps the find around; the replace all ends there.
    }
    m_bFindMode = 0;
    UpdateCaretPos(caret);
    m_Selection.CollapseTo(m_Selection.caret);
    if (m_pVScrollBar)
        m_pVScrollBar->setValue(v);
    if (m_pHScrollBar)
        m_pHScrollBar->setValue(h);
    return count > 0 ? count : d;
}

int QProgramSTEditorCtrl::SafeReplaceFramed(const QString& text, const QString& replacement,
                                            unsigned short flags, bool all, bool allowReadOnly,
                                            bool findNext, bool clearHistory)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    HideCaret();
    BeginUpdate();
    const int result = DoReplace(text, replacement, flags, all, allowReadOnly, findNext);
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

int QProgramSTEditorCtrl::ReplaceReadOnly(const QString& text, const QString& replacement,
                                          unsigned short flags, bool clearHistory)
{
    return SafeReplaceFramed(text, replacement, flags, true, true, true, clearHistory);
}
