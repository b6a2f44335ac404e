#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_selection.h"

#include <QtGlobal>

#include <utility>

bool ZMST_Selection::Collapse()
{
    const bool removed = !IsEmpty();
    start = end = caret;
    followsCaret = true;
    return removed;
}

void ZMST_Selection::FollowCaret()
{
    if (followsCaret)
        start = end = anchor = caret;
}

QPoint ZMST_Selection::StepAlong(QPoint target, const ZMST_LineLayout& layout) const
{
    const int y = target.y();
    if (target.x() < 0) {
        if (y <= 0)
            return QPoint(0, 0);
        const int above = layout.VisibleLineFrom(y, -1, true);
        return QPoint(layout.LineLength(above), above);
    }
    const int len = layout.LineLength(y);
    if (target.x() > len) {
        if (y >= layout.LineCount() - 1)
            return QPoint(len, y);
        return QPoint(0, layout.VisibleLineFrom(y, +1, true));
    }
    return target;
}

void ZMST_Selection::MoveCaret(QPoint p, const ZMST_LineLayout& layout)
{
    const int n = layout.LineCount();
    const int len = layout.LineLength(p.y());
    QPoint target = caret;
    bool lineMoved = false;
    if (p.x() != caret.x()) {
        rememberedColumn = -1;
        if (p.x() < 0 || (p.x() > len && p.y() < n - 1)) {
            target = StepAlong(p, layout);
            lineMoved = true;
        } else if (p.x() > len && p.y() == n - 1) {
            target.setX(len);
        } else {
            target.setX(p.x());
        }
        if (lineMoved && target.y() < 0)
            target = QPoint(0, 0);
    }
    if (!lineMoved && p.y() != caret.y()) {
        rememberedColumn = -1;
        target.setY(p.y() < 0 ? 0 : qMin(p.y(), n - 1));
    }
    if (target.y() < 0)
        target = QPoint(0, 0);
    if (target == caret)
        return;
    caret = target;
    FollowCaret();
}

void ZMST_Selection::MoveCaretToColumn(int column, const ZMST_LineLayout& layout)
{
    if (column == caret.x())
        return;
    rememberedColumn = -1;
    QPoint target = StepAlong(QPoint(column, caret.y()), layout);
    if (target.y() < 0)
        target = QPoint(0, 0);
    caret = target;
    FollowCaret();
}

void ZMST_Selection::MoveCaretToLine(int line, const ZMST_LineLayout& layout)
{
    if (line < 0 || line == caret.y())
        return;
    if (rememberedColumn == -1)
        rememberedColumn = caret.x();
    caret = QPoint(qMin(rememberedColumn, layout.LineLength(line)), line);
    FollowCaret();
}

void ZMST_Selection::MoveCaretHome(const ZMST_LineLayout& layout)
{
    const QString line = layout.Line(caret.y());
    if (line.isEmpty()) {
        MoveCaretToColumn(0, layout);
        return;
    }
    int indent = 0;
    while (indent < line.size() && line.at(indent) == QLatin1Char(' '))
        ++indent;
    const int c = caret.x();
    if (c == 0) {
        MoveCaretToColumn(indent, layout);
        return;
    }
    MoveCaretToColumn(c <= indent ? 0 : indent, layout);
}

void ZMST_Selection::Enlarge(int delta, bool vertical, bool byVisibleLines,
                             const ZMST_LineLayout& layout)
{
    followsCaret = false;
    // A selection the user no longer sees (Escape, or Up on the first line, dropped it) must
    // not come back: an empty selection grows from the caret.
    if (IsEmpty())
        anchor = caret;
    const int n = layout.LineCount();
    if (vertical) {
        if (n == 0)
            return;
        const int line = byVisibleLines ? layout.VisibleLineFrom(caret.y(), delta, true)
                                        : qBound(0, caret.y() + delta, n - 1);
        if (line < 0)
            return;
        const QPoint a = anchor;
        const QPoint c(caret.x(), line);
        if (line < a.y()) {
            start = c;
            end = a;
        } else if (line > a.y()) {
            start = a;
            end = c;
        } else {
            start = QPoint(qMin(a.x(), c.x()), line);
            end = QPoint(qMax(a.x(), c.x()), line);
        }
        caret = c;
        return;
    }
    if (delta == 0)
        return;
    const QPoint target = StepAlong(QPoint(caret.x() + delta, caret.y()), layout);
    if (target == caret)
        return;
    // Along the text the end the caret is at moves; the selection runs between the other end
    // and the new caret, so its start stays before its end also when the moving end passes it.
    if (caret == start)
        anchor = end;
    else if (caret == end)
        anchor = start;
    ExtendTo(target);
    followsCaret = IsEmpty();
}

void ZMST_Selection::ExtendTo(QPoint p)
{
    const QPoint a = anchor;
    start = Before(p, a) ? p : a;
    end = Before(p, a) ? a : p;
    caret = p;
}

void ZMST_Selection::SelectToLineStart()
{
    start = QPoint(0, caret.y());
    end = caret;
    caret = start;
    followsCaret = IsEmpty();
}

void ZMST_Selection::SelectToLineEnd(const ZMST_LineLayout& layout)
{
    start = caret;
    end = QPoint(layout.LineLength(caret.y()), caret.y());
    caret = end;
    followsCaret = IsEmpty();
}

void ZMST_Selection::Set(QPoint from, QPoint to, QPoint caretAt)
{
    if (Before(to, from))
        std::swap(from, to);
    start = from;
    end = to;
    caret = caretAt;
    anchor = caretAt == from ? to : from;
    followsCaret = from == to;
}
