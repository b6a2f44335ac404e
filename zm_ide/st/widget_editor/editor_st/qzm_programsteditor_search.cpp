/*
 * Finds and replaces text line by line, showing a hit by moving the shared selection onto it. Find
 * either starts afresh from the caret or, while the same text and flags are active, hands over to
 * FindNext, which goes on from m_NextPos; both rest on SearchFrom, and Missed prepares the wrap to
 * the other end. FindAll and Replace drive the same calls in a loop and put the caret back
 * afterwards. Since a hit overwrites the selection, a find in the selection keeps its bounds in
 * separate members.
 */
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_search.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_selection.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_textbuffer.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_utils.h"

using ZMST_Utils::ZMAttr::IsFlag;

namespace {

// The hit covers e up to but not including f. An edge fails only when the characters on both sides
// of it are alphanumeric: "count" in "counter" (0 to 5) fails between t and e, while "+" in "a+b"
// passes.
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

ZMST_Search::ZMST_Search(ZMST_Selection& selection, const ZMST_LineLayout& lines,
                         ZMST_SearchScope& scope)
    : m_Selection(selection), m_Lines(lines), m_Scope(scope)
{
}

// A backward search starts behind the last character of the last line, a forward one at the
// origin; an empty text gives the origin for both.
QPoint ZMST_Search::TextEnd(bool backward) const
{
    const int n = m_Lines.LineCount();
    return backward && n > 0 ? QPoint(m_Lines.LineLength(n - 1), n - 1) : QPoint(0, 0);
}

// The search itself: selects the first hit from start and returns 0, or a negative code.
int ZMST_Search::SearchFrom(const QString& text, unsigned short flags, QPoint start,
                            bool allowReadOnly)
{
    const bool inSelection = IsFlag(flags, sfInSelection);
    if (inSelection && m_Selection.IsEmpty())
        return -2;
    const int count = m_Lines.LineCount();
    if (start.y() < 0 || start.y() >= count)
        return -1;
    const bool backward = IsFlag(flags, sfBackward);
    const int step = backward ? -1 : 1;
    for (int line = start.y(); line >= 0 && line < count; line += step) {
        // Earlier hits have overwritten the selection, so the bounds saved by Find are put back
        // once the search walks past them.
        if (inSelection && (backward ? line < m_SelStart.y() : line > m_SelEnd.y())) {
            m_Selection.start = m_SelStart;
            m_Selection.end = m_SelEnd;
            m_Selection.caret = m_SelCaret;
            m_bActive = false;
            return backward ? -3 : -4;
        }
        if (!allowReadOnly && m_Scope.IsReadOnly(line))
            continue;
        const QString s = m_Lines.Line(line);
        // The start column counts only on the first line searched; later lines are searched whole,
        // from the end that the direction starts at.
        int e = line == start.y() ? (backward ? ZMST_Utils::RPosEx(text, s, start.x(), true)
                                              : ZMST_Utils::PosEx(text, s, start.x(), true))
                                  : (backward ? ZMST_Utils::RPosEx(text, s, s.size(), true)
                                              : ZMST_Utils::PosEx(text, s, 0, true));
        while (e >= 0) {
            const int f = e + text.size();
            // A line hidden by folding: every collapsed section around it opens, or the line
            // is passed over.
            if (m_Scope.IsFolded(line)) {
                // The whole line is given up, because folding hides every candidate on it alike.
                if (!IsFlag(flags, sfInCollapsed))
                    break;
                m_Scope.Unfold(line);
            }
            // Here pass means that the candidate is passed over. With a selection ending at column
            // 5, a candidate from 3 to 6 on that line is passed over because it sticks out.
            bool pass = false;
            if (inSelection && ((line == m_SelStart.y() && e < m_SelStart.x()) ||
                                (line == m_SelEnd.y() && (e > m_SelEnd.x() || f > m_SelEnd.x()))))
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
                // The caret sits at the hit's end in both directions, so the place to go on from
                // is kept apart: the hit's start when going backward, its end when going forward.
                m_NextPos = backward ? QPoint(e, line) : QPoint(f, line);
                return 0;
            }
            e = backward ? ZMST_Utils::RPosEx(text, s, e, true)
                         : ZMST_Utils::PosEx(text, s, f, true);
        }
    }
    return backward ? -6 : -5;
}

// After a miss: the next find starts over from the other end of the text.
void ZMST_Search::Missed(unsigned short flags)
{
    const bool backward = IsFlag(flags, sfBackward);
    if (IsFlag(flags, sfInSelection)) {
        // Needed besides the restoring in SearchFrom: a selection that reaches the text's first or
        // last line runs out of lines with -6 or -5 before that check is met.
        m_Selection.start = m_SelStart;
        m_Selection.end = m_SelEnd;
        m_Selection.caret = m_SelCaret;
        m_NextPos = backward ? m_Selection.end : m_Selection.start;
        return;
    }
    // The selection collapses to the old m_NextPos first; only then does that move to the other
    // end.
    m_Selection.start = m_Selection.end = m_NextPos;
    m_NextPos = TextEnd(backward);
}

// A changed text or flag ends the running find, so the search starts from the caret again. After a
// miss outside a selection the find stays active, so that repeating the call wraps around through
// FindNext.
int ZMST_Search::Find(const QString& text, unsigned short flags, bool allowReadOnly)
{
    if (text.isEmpty())
        return -1;
    if (text != m_Text || flags != m_Flags)
        m_bActive = false;
    else if (m_bActive)
        return FindNext(allowReadOnly);
    m_Text = text;
    m_Flags = flags;
    QPoint start = m_Selection.caret;
    const bool backward = IsFlag(flags, sfBackward);
    if (IsFlag(flags, sfInSelection)) {
        if (m_Selection.IsEmpty())
            return -2;
        m_SelStart = m_Selection.start;
        m_SelEnd = m_Selection.end;
        m_SelCaret = m_Selection.caret;
        start = backward ? m_Selection.end : m_Selection.start;
    } else if (backward && !m_Selection.IsEmpty() &&
               ZMST_TextEdit::SelectedText(m_Lines, m_Selection) == text &&
               m_Selection.end == m_Selection.caret) {
        // The caret stands behind the selected hit, so a backward search from there could find it
        // again. With a hit from 4 to 7 the search starts at 4 instead of 7.
        start = m_Selection.start;
    }
    const int result = SearchFrom(text, flags, start, allowReadOnly);
    if (result == 0) {
        m_bActive = true;
    } else if (result != -2 && result != -1) {
        Missed(flags);
        if (!IsFlag(flags, sfInSelection))
            m_bActive = true;
    }
    return result;
}

int ZMST_Search::FindNext(bool allowReadOnly)
{
    if (m_Text.isEmpty())
        return -1;
    const int result = SearchFrom(m_Text, m_Flags, m_NextPos, allowReadOnly);
    if (result == 0)
        m_bActive = true;
    else if (result != -2 && result != -1)
        Missed(m_Flags);
    return result;
}

int ZMST_Search::FindAll(const QString& text, unsigned short flags, bool allowReadOnly,
                         const std::function<void(int line)>& hit)
{
    const QPoint caret = m_Selection.caret;
    // Makes the first Find start from the moved caret; its hit turns the find active, so the
    // repeated calls in the loop go through FindNext. The loop must end at the first miss, as one
    // more call would wrap and count the hits again.
    m_bActive = false;
    m_Selection.MoveCaret(TextEnd(IsFlag(flags, sfBackward)), m_Lines);
    int hits = 0;
    int result = Find(text, flags, allowReadOnly);
    const int first = result;
    while (result == 0) {
        hit(m_Selection.caret.y());
        ++hits;
        result = Find(text, flags, allowReadOnly);
    }
    m_Selection.MoveCaret(caret, m_Lines);
    return hits > 0 ? hits : first;
}

int ZMST_Search::Replace(const QString& text, const QString& replacement, unsigned short flags,
                         bool all, bool allowReadOnly, bool findNext, const Edit& edit)
{
    // The closing line break ends the edit text and is not part of the insertion, so InsertedEnd
    // gets the bare replacement.
    const QString editText = replacement + QLatin1Char('\n');
    const bool backward = IsFlag(flags, sfBackward);
    if (!all) {
        // With nothing selected and no find running there is nothing to replace yet, so this call
        // only shows the first hit.
        if (!m_bActive && m_Selection.IsEmpty())
            return Find(text, flags, allowReadOnly);
        // Taken before the edit, which may move the selection.
        const QPoint hit = m_Selection.start;
        edit(editText);
        // The next find resumes behind the inserted text (before it when going backward).
        if (m_bActive)
            m_NextPos = backward ? hit : ZMST_TextEdit::InsertedEnd(m_Lines, hit, replacement);
        return findNext ? Find(text, flags, allowReadOnly) : -1;
    }
    m_bActive = false;
    const QPoint caret = m_Selection.caret;
    if (IsFlag(flags, sfFromStart)) {
        m_Selection.start = m_Selection.end = m_Selection.caret = m_NextPos = QPoint(0, 0);
        m_Flags = 0;
    }
    m_Selection.MoveCaret(TextEnd(backward), m_Lines);
    int count = 0;
    int d = Find(text, flags, allowReadOnly);
    while (d == 0) {
        const QPoint hit = m_Selection.start;
        const bool accepted = edit(editText);
        // Resume behind what was inserted, so that the new text is never searched again.
        m_NextPos = backward || !accepted ? (backward ? hit : m_NextPos)
                                          : ZMST_TextEdit::InsertedEnd(m_Lines, hit, replacement);
        m_bActive = true;
        ++count;
        // A miss wraps the find around; the replace all ends there.
        d = FindNext(allowReadOnly);
    }
    // A later Find then starts from the restored caret and not from where this loop wrapped to.
    m_bActive = false;
    m_Selection.MoveCaret(caret, m_Lines);
    m_Selection.CollapseTo(m_Selection.caret);
    return count > 0 ? count : d;
}
