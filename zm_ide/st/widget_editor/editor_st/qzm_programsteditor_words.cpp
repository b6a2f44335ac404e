/*
 * Turns a caret place into word stops, selections and text by reading the tokens of one line. The
 * functions given the display strings copy that line's parser, ask TokenAt where the column falls,
 * and branch on its answer. Next and Previous then scan along the line for a word and go on to the
 * neighbouring shown line when they find none. No state is kept between calls; a line without a
 * parser gives back the caret unchanged, false or an empty string.
 */
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_words.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_selection.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_stringitem.h"

#include <memory>

namespace {

const unsigned short kGroupAll = 7;

bool IsWordToken(const ZMST_WordToken* token)
{
    // A token of another kind whose text is only whitespace counts as blank too, so the jumps do
    // not stop on it.
    return token->kind != token_space && !token->text.trimmed().isEmpty();
}

// The caller owns the copy and keeps it alive while reading its tokens; null when the line has no
// parser.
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
    // An index outside the tokens ends the loop at once, so callers may pass index + 1 or index -
    // 2 unchecked.
    for (int i = index; i >= 0 && i < parser->GetTokensCount(); i += step)
        if (IsWordToken(parser->GetWordToken(i)))
            return i;
    return -1;
}

int TokenEnd(ZMST_Parser* parser, int index)
{
    const ZMST_WordToken* token = parser->GetWordToken(index);
    return token->start + token->length;
}

} // namespace

namespace ZMST_Words {

// A token covers its start but not its end. With "ab" at 0, a blank at 2 and "cd" at 3, column 2
// gives 1 with index 1, column 3 gives 2 with index 2, and column 5 gives 0 with index untouched,
// so callers preset index to -1.
int TokenAt(ZMST_Parser* parser, int column, int& index)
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
        // The end of a closing blank run still reports that run's index, which Previous needs to
        // tell this place from one past the tokens.
        if (column == t->start + t->length && t->kind == token_space && last) {
            index = i;
            return 0;
        }
    }
    return 0;
}

QPoint Next(ZMST_DisplayStrings* strings, const ZMST_LineLayout& layout, QPoint from)
{
    QPoint target = from;
    auto parser = GroupedCopy(strings, from.y(), true);
    if (!parser)
        return target;
    int index = -1;
    const int r = TokenAt(parser.get(), from.x(), index);
    if (r != 0) {
        // The search starts after the caret's own token, so a caret inside a word leaves that word
        // even when it stands at its start.
        const int next = NearestWord(parser.get(), index + 1, +1);
        if (next >= 0) {
            target.setX(parser->GetWordToken(next)->start);
            return target;
        }
    }
    const int line = layout.VisibleLineFrom(from.y(), +1, false);
    if (line > 0) {
        auto below = GroupedCopy(strings, line, true);
        // A line below without a parser or without words is still a stop, at column 0.
        const int first = below ? NearestWord(below.get(), 0, +1) : -1;
        target = QPoint(first >= 0 ? below->GetWordToken(first)->start : 0, line);
    }
    return target;
}

QPoint Previous(ZMST_DisplayStrings* strings, const ZMST_LineLayout& layout, QPoint from)
{
    QPoint target = from;
    auto parser = GroupedCopy(strings, from.y(), true);
    if (!parser)
        return target;
    int index = -1;
    const int r = TokenAt(parser.get(), from.x(), index);
    const int count = parser->GetTokensCount();
    int found = -1;
    if (r == 1 || r == 2) {
        // Word ends are the stops: the end of the token before the caret's token is where the
        // caret may already stand (at the start of a token touching it), so the jump goes to
        // the end of the word before that one.
        found = index >= 1 ? NearestWord(parser.get(), index - 2, -1) : -1;
    } else if (index == count - 1 && count > 1) {
        // The caret is in the blanks that end the line. For "ab cd" followed by two blanks, column
        // 7 jumps to 5, the end of "cd"; column 5 is that end already, so the jump goes to 2. The
        // count test above also keeps out an empty line, where index and count - 1 are both -1.
        const int lastWord = NearestWord(parser.get(), count - 1, -1);
        if (from.x() == parser->GetWordToken(count - 1)->start)
            found = lastWord >= 0 ? NearestWord(parser.get(), lastWord - 1, -1) : -1;
        else
            found = lastWord;
    }
    if (found >= 0) {
        target.setX(TokenEnd(parser.get(), found));
        return target;
    }
    const int line = layout.VisibleLineFrom(from.y(), -1, false);
    if (line >= 0 && line != from.y()) {
        auto above = GroupedCopy(strings, line, true);
        const int last = above ? NearestWord(above.get(), above->GetTokensCount() - 1, -1) : -1;
        target = QPoint(last >= 0 ? TokenEnd(above.get(), last) : 0, line);
    }
    return target;
}

// The three output places are written only when the result is true. For "ab", two blanks and "cd",
// column 2 selects 0 to 2 with the caret at 2, while column 3 selects the blanks from 2 to 4 with
// the caret at 2.
bool Around(ZMST_DisplayStrings* strings, QPoint at, QPoint& start, QPoint& end, QPoint& caret)
{
    auto parser = GroupedCopy(strings, at.y(), true);
    if (!parser)
        return false;
    int index = -1;
    const int r = TokenAt(parser.get(), at.x(), index);
    const int line = at.y();
    if (r == 2) {
        const ZMST_WordToken* t = parser->GetWordToken(index);
        start = QPoint(t->start, line);
        end = caret = QPoint(t->start + t->length, line);
        return true;
    }
    if (r != 1)
        return false;
    // In blanks: the run itself, but at its very start the word before it.
    const ZMST_WordToken* run = parser->GetWordToken(index);
    if (index == 0) {
        start = QPoint(0, line);
        end = caret = QPoint(run->start + run->length, line);
    } else if (at.x() == TokenEnd(parser.get(), index - 1)) {
        const ZMST_WordToken* before = parser->GetWordToken(index - 1);
        start = QPoint(before->start, line);
        end = QPoint(before->start + before->length, line);
        caret = at;
    } else {
        start = caret = QPoint(run->start, line);
        end = QPoint(run->start + run->length, line);
    }
    return true;
}

QString Under(ZMST_DisplayStrings* strings, QPoint caret)
{
    // Without grouping, the text is that of the parser's own token, which can be shorter than what
    // Around selects at the same place.
    auto parser = GroupedCopy(strings, caret.y(), false);
    if (!parser)
        return QString();
    int index = -1;
    const int r = TokenAt(parser.get(), caret.x(), index);
    return r == 1 || r == 2 ? parser->GetWordToken(index)->text : QString();
}

} // namespace ZMST_Words
