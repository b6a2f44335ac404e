#pragma once

#include <QPoint>
#include <QString>

// What the caret moves over: the lines of a text and which of them folding leaves on screen.
// The editor control answers it from its text model and sections; tests answer it from a list.
class ZMST_LineLayout
{
public:
    virtual ~ZMST_LineLayout() = default;
    virtual int LineCount() const = 0;
    // An empty text for a line outside the text.
    virtual QString Line(int line) const = 0;
    // The text line that stands delta lines on screen from line (folded lines do not count);
    // clamp keeps the answer inside the shown lines. -1 when there is no such line.
    virtual int VisibleLineFrom(int line, int delta, bool clamp) const = 0;

    int LineLength(int line) const { return Line(line).size(); }
};

// The caret of one edited text and the selection around it, as (column, line) points. The
// selection runs from start to end, start never after end; the anchor is the end that stays
// put while Shift moves the caret. While followsCaret is set the selection is empty and moves
// with the caret. Owned by the editor control; GUI thread, under the control's lock.
class ZMST_Selection
{
public:
    static bool Before(const QPoint& a, const QPoint& b)
    {
        return a.y() < b.y() || (a.y() == b.y() && a.x() < b.x());
    }

    bool IsEmpty() const { return start == end; }
    // Caret, selection and anchor all at p.
    void CollapseTo(QPoint p) { caret = start = end = anchor = p; }
    // Drops the selection, keeping the caret; true when there was one.
    bool Collapse();

    // The caret to p: a column before the line start goes to the end of the line shown above,
    // one past the line end to the start of the line shown below (the last line keeps it at
    // its end), a line outside the text to the nearest one.
    void MoveCaret(QPoint p, const ZMST_LineLayout& layout);
    // Like MoveCaret on the caret's own line.
    void MoveCaretToColumn(int column, const ZMST_LineLayout& layout);
    // Up and down keep the column the caret had before the first vertical step, as far as
    // each line is long.
    void MoveCaretToLine(int line, const ZMST_LineLayout& layout);
    // Home: from column 0 or from inside the text to the first non-blank column, from inside
    // the indent to column 0.
    void MoveCaretHome(const ZMST_LineLayout& layout);
    // The caret up or down the text (vertical, by lines shown or by text lines) or along it by
    // delta characters, the selection between the anchor and the new caret.
    void Enlarge(int delta, bool vertical, bool byVisibleLines, const ZMST_LineLayout& layout);
    // A Shift-click: the selection between the anchor and p, the caret at p.
    void ExtendTo(QPoint p);
    // Shift+Home and Shift+End: from the caret to its line's start or end.
    void SelectToLineStart();
    void SelectToLineEnd(const ZMST_LineLayout& layout);
    // The two points in either order; the anchor is the one the caret is not at.
    void Set(QPoint from, QPoint to, QPoint caretAt);

    QPoint caret;
    QPoint start;
    QPoint end;
    QPoint anchor;
    int rememberedColumn = -1;
    bool followsCaret = true;

private:
    // The place one character before or after the caret, wrapping over line ends.
    QPoint StepAlong(QPoint target, const ZMST_LineLayout& layout) const;
    void FollowCaret();
};
