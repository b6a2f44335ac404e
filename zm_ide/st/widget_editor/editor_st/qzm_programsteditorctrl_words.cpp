// Word positions of the ST editor control: the token under a column, word jumps, the word
// selection of a double click and the word under the caret. Each works on a copy of the one
// line's parser, so the text model's parsers are never regrouped.

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_stringitem.h"

#include <memory>

namespace {

const unsigned short kGroupAll = 7;

// The kind alone does not decide: a token of another kind whose text is blank is no word either,
// so the word jumps pass over both.
bool IsWordToken(const ZMST_WordToken* token)
{
    return token->kind != token_space && !token->text.trimmed().isEmpty();
}

// The caller owns the copy. It is null when the line has no parser, so each caller tests it before
// use.
std::unique_ptr<ZMST_Parser> GroupedCopy(ZMST_DisplayStrings* strings, int line, bool group)
{
    ZMST_Parser* parser = strings->GetParser(line);
    if (!parser)
        return nullptr;
    auto copy = std::make_unique<ZMST_Parser>(parser);
    if (group)
        copy->GroupWordTokens(kGroupAll);
    return copy;
}

// The nearest word token from index towards step (+1 or -1), or -1.
int NearestWord(ZMST_Parser* parser, int index, int step)
{
    // The index itself is tried first, and one outside the tokens gives -1 at once, so callers may
    // pass index + 1, index - 2 or the last index of an empty line unchecked.
    for (int i = index; i >= 0 && i < parser->GetTokensCount(); i += step)
        if (IsWordToken(parser->GetWordToken(i)))
            return i;
    return -1;
}

// The column just past the token: start 4 and length 3 give 7. The index is not checked here.
int TokenEnd(ZMST_Parser* parser, int index)
{
    const ZMST_WordToken* token = parser->GetWordToken(index);
    return token->start + token->length;
}

} // namespace

// Returns 2 on a token that is not of the space kind, 1 in blanks with a token after them and 0
// elsewhere. With a word at 0..1, blanks at 1..3, a word at 3..4 and blanks at 4..6 (ends
// exclusive), column 0 gives 2, column 1 gives 1 with index 1, and column 4 gives 0 with index 3.
// When no token matches, index keeps its old value, so callers set it to -1 first.
int QProgramSTEditorCtrl::CharPosToWordIndex(ZMST_Parser* parser, int column, int& index) const
{
    const int count = parser->GetTokensCount();
    for (int i = 0; i < count; ++i) {
        const ZMST_WordToken* t = parser->GetWordToken(i);
        const bool last = i == count - 1;
        if (column < t->start) {
            index = i;
            return 0;
        }
        if (column < t->start + t->length) {
            index = i;
            if (t->kind != token_space)
                return 2;
            return last ? 0 : 1;
        }
        // The column right after trailing blanks still gets their index; FindPrevWord needs it to
        // reach the last word of the line.
        if (column == t->start + t->length && t->kind == token_space && last) {
            index = i;
            return 0;
        }
    }
    return 0;
}

QPoint QProgramSTEditorCtrl::FindNextWordPos(QPoint start) const
{
    QPoint target = start;
    FindNextWord(start, target);
    return target;
}

QPoint QProgramSTEditorCtrl::FindPrevWordPos(QPoint start) const
{
    QPoint target = start;
    FindPrevWord(start, target);
    return target;
}

// Returns true on every path, as FindPrevWord does, so only comparing target with start tells
// whether there was anywhere to go.
bool QProgramSTEditorCtrl::FindNextWord(QPoint start, QPoint& target) const
{
    target = start;
    auto parser = GroupedCopy(m_pDisplayStrings, start.y(), true);
    if (!parser)
        return true;
    int index = -1;
    const int r = CharPosToWordIndex(parser.get(), start.x(), index);
    if (r != 0) {
        const int next = NearestWord(parser.get(), index + 1, +1);
        if (next >= 0) {
            target.setX(parser->GetWordToken(next)->start);
            return true;
        }
    }
    const int line = FindVisibleLineIndex(start.y(), +1, false);
    if (line > 0) {
        auto below = GroupedCopy(m_pDisplayStrings, line, true);
        const int first = below ? NearestWord(below.get(), 0, +1) : -1;
        // A line without words is still a stop, at column 0.
        target = QPoint(first >= 0 ? below->GetWordToken(first)->start : 0, line);
    }
    return true;
}

// Lands on the end of the earlier word, not on its start.
bool QProgramSTEditorCtrl::FindPrevWord(QPoint start, QPoint& target) const
{
    target = start;
    auto parser = GroupedCopy(m_pDisplayStrings, start.y(), true);
    if (!parser)
        return true;
    int index = -1;
    const int r = CharPosToWordIndex(parser.get(), start.x(), index);
    const int count = parser->GetTokensCount();
    int found = -1;
    if (r == 2) {
        found = NearestWord(parser.get(), index - 1, -1);
    } else if (r == 1) {
        // The token touching the blanks is skipped as well: in word, blanks, word, blanks, word
        // with index 3, the search starts at 1 and finds word 0.
        found = index >= 1 ? NearestWord(parser.get(), index - 2, -1) : -1;
    } else if (index == count - 1 && count > 1) {
        const int lastWord = NearestWord(parser.get(), count - 1, -1);
        // At the start of the trailing blanks the caret already stands at the end of the last
        // word, so the jump goes one word further back. Deeper in the blanks it stops at that last
        // word.
        if (start.x() == parser->GetWordToken(count - 1)->start)
            found = lastWord >= 0 ? NearestWord(parser.get(), lastWord - 1, -1) : -1;
        else
            found = lastWord;
    }
    if (found >= 0) {
        target.setX(TokenEnd(parser.get(), found));
        return true;
    }
    const int line = FindVisibleLineIndex(start.y(), -1, false);
    if (line >= 0 && line != start.y()) {
        auto above = GroupedCopy(m_pDisplayStrings, line, true);
        const int last = above ? NearestWord(above.get(), above->GetTokensCount() - 1, -1) : -1;
        target = QPoint(last >= 0 ? TokenEnd(above.get(), last) : 0, line);
    }
    return true;
}

// PointToCharPos rewrites point in place, so from there on x is a column and y a line. Where
// nothing can be selected there, the result tells whether an old selection was dropped.
bool QProgramSTEditorCtrl::SelectWord(QPoint point)
{
    const bool removed = SelCollapse();
    if (!m_pVScrollBar || !m_pHScrollBar || !PointToCharPos(point)) {
        if (removed)
            Repaint();
        return removed;
    }
    auto parser = GroupedCopy(m_pDisplayStrings, point.y(), true);
    if (!parser)
        return false;
    int index = -1;
    const int r = CharPosToWordIndex(parser.get(), point.x(), index);
    const int line = point.y();
    QPoint caret;
    if (r == 2) {
        const ZMST_WordToken* t = parser->GetWordToken(index);
        m_Selection.start = QPoint(t->start, line);
        m_Selection.end = caret = QPoint(t->start + t->length, line);
    } else if (r == 1) {
        // With a word at 0..3 and blanks at 3..6, a click at column 3 takes the word and one at
        // column 4 takes the blanks. Blanks that open the line are taken from column 0.
        const ZMST_WordToken* run = parser->GetWordToken(index);
        if (index == 0) {
            m_Selection.start = QPoint(0, line);
            m_Selection.end = caret = QPoint(run->start + run->length, line);
        } else if (point.x() == TokenEnd(parser.get(), index - 1)) {
            const ZMST_WordToken* before = parser->GetWordToken(index - 1);
            m_Selection.start = QPoint(before->start, line);
            m_Selection.end = QPoint(before->start + before->length, line);
            caret = point;
        } else {
            m_Selection.start = caret = QPoint(run->start, line);
            m_Selection.end = QPoint(run->start + run->length, line);
        }
    } else {
        if (removed)
            Repaint();
        return removed;
    }
    HideCaret();
    BeginUpdate();
    m_Selection.rememberedColumn = -1;
    m_Selection.caret = m_Selection.anchor = caret;
    MakeCaretVisible(false);
    EndUpdate();
    Repaint();
    ShowCaret(false);
    return true;
}

QString QProgramSTEditorCtrl::GetSafeWordUnderCaretOrSelected()
{
    const QString selected = GetSafeSelText();
    if (!selected.isEmpty())
        return selected;
    // Taken after GetSafeSelText has returned: std::mutex is not recursive, so a call that locks
    // it must stay outside this guard.
    std::lock_guard<std::mutex> guard(m_Mutex);
    auto parser = GroupedCopy(m_pDisplayStrings, m_Selection.caret.y(), false);
    if (!parser)
        return QString();
    int index = -1;
    const int r = CharPosToWordIndex(parser.get(), m_Selection.caret.x(), index);
    // In blanks between tokens the result is the blank text itself, so it may be non-empty without
    // holding a word.
    return r == 1 || r == 2 ? parser->GetWordToken(index)->text : QString();
}
