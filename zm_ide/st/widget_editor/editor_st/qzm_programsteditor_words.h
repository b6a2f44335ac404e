#pragma once

#include <QPoint>
#include <QString>

class ZMST_DisplayStrings;
class ZMST_LineLayout;
class ZMST_Parser;

// Words of the parsed text: the token under a column, the word jumps, the word a double click
// selects and the word under the caret. Each works on a copy of the one line's parser, so the
// text model's parsers are never regrouped. Used by the editor control under its lock.
namespace ZMST_Words {

// Where a column falls among a line's tokens: 2 inside a word, 1 inside a run of blanks that
// does not end the line, else 0. index is set to the token the column falls in or before, and
// kept when the column is past the last token.
int TokenAt(ZMST_Parser* parser, int column, int& index);
// The start of the next word, or of the first word on the next line shown; the end of the
// previous word, or of the last word on the line shown before.
QPoint Next(ZMST_DisplayStrings* strings, const ZMST_LineLayout& layout, QPoint from);
QPoint Previous(ZMST_DisplayStrings* strings, const ZMST_LineLayout& layout, QPoint from);
// The word (or a run of blanks beside a word) a double click at a place selects: from start to
// end, the caret at caret; false when there is none.
bool Around(ZMST_DisplayStrings* strings, QPoint at, QPoint& start, QPoint& end, QPoint& caret);
// The word or the run of blanks the caret stands in, ungrouped; empty when there is none.
QString Under(ZMST_DisplayStrings* strings, QPoint caret);

} // namespace ZMST_Words
