#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_textbuffer.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_utils.h"

#include <QList>

#include <array>

#include <memory>

namespace {

// Backspaces are taken back together, one step for the whole run.
const QString kGroupId = QStringLiteral("/*GroupID*/");

} // namespace

namespace ZMST_TextEdit {

QString TextBetween(const ZMST_LineLayout& lines, QPoint from, QPoint to)
{
    const auto valid = [&lines](int line) { return line >= 0 && line < lines.LineCount(); };
    if (from == to || !valid(from.y()))
        return QString();
    if (from.y() == to.y())
        return lines.Line(from.y()).mid(from.x(), to.x() - from.x());
    QString result = lines.Line(from.y()).mid(from.x());
    for (int line = from.y() + 1; line <= to.y() && valid(line); ++line) {
        const QString text = lines.Line(line);
        result += QLatin1Char('\n') + (line == to.y() ? text.left(to.x()) : text);
    }
    return result;
}

QString SelectedText(const ZMST_LineLayout& lines, const ZMST_Selection& selection)
{
    if (selection.IsEmpty())
        return QString();
    QPoint end = selection.end;
    if (end.y() >= 0 && end.y() < lines.LineCount())
        end.setX(qMin(end.x(), lines.LineLength(end.y())));
    return TextBetween(lines, selection.start, end);
}

QPoint InsertedEnd(const ZMST_LineLayout& lines, QPoint start, const QString& text)
{
    QList<QString> textLines;
    ZMST_Utils::AddTextToList(textLines, text + QLatin1Char('\n'), QLatin1Char('\n'));
    const int n = textLines.size();
    int column = textLines.last().size();
    if (n == 1)
        column += qMin(start.x(), lines.LineLength(start.y()));
    return QPoint(column, start.y() + n - 1);
}

QPoint Replace(ZMST_EditableLines& lines, QPoint s, QPoint e, const QString& text, bool overwrite)
{
    QList<QString> textLines;
    ZMST_Utils::AddTextToList(textLines, text, QLatin1Char('\n'));
    ZM_ASSERT(textLines.size() > 0 && "List.size() > 0");
    const int n = textLines.size();
    textLines.first().prepend(lines.Line(s.y()).left(qMax(0, s.x())));
    const int column = textLines.last().size();
    QString endLine = lines.Line(e.y());
    QString right;
    if (overwrite) {
        const int k = text.size() - 1;
        int padded = 0;
        while (endLine.size() < e.x() + k) {
            endLine += QLatin1Char(' ');
            ++padded;
        }
        right = endLine.mid(s == e ? e.x() + k - padded : e.x());
    } else {
        right = endLine.mid(e.x());
    }
    textLines.last().append(right);
    // The lines the edit adds go after the first when it starts inside a line, and before it
    // when it starts at column 0, so that the line's bookmark moves down with its text. The
    // lines it removes likewise: after the first when it starts inside a line, whose line then
    // keeps its read-only mark and bookmark; so undoing a Return behind a read-only line gives
    // that line back its protection instead of handing it to the empty line.
    const int m = e.y() - s.y() + 1;
    for (int i = m; i < n; ++i)
        lines.InsertLine(s.x() > 0 ? s.y() + m : s.y(), s.y());
    for (int i = n; i < m; ++i)
        lines.RemoveLine(s.x() > 0 ? s.y() + 1 : s.y());
    for (int i = 0; i < n; ++i)
        lines.SetLine(s.y() + i, textLines.at(i));
    return QPoint(column, s.y() + n - 1);
}

} // namespace ZMST_TextEdit

bool ZMST_UndoRedoList::joinsNewest(const ZMST_UndoRedoItem& item) const
{
    return item.command && !m_Items.empty() && m_Items.back()->command &&
           m_Items.back()->group == item.group;
}

void ZMST_UndoRedoList::dropOldestStep()
{
    const std::unique_ptr<ZMST_UndoRedoItem> oldest(m_Items.front());
    m_Items.pop_front();
    while (oldest->command && !m_Items.empty() && m_Items.front()->command &&
           m_Items.front()->group == oldest->group) {
        delete m_Items.front();
        m_Items.pop_front();
    }
    --m_nSteps;
}

void ZMST_UndoRedoList::Push(ZMST_UndoRedoItem* item)
{
    if (!joinsNewest(*item))
        ++m_nSteps;
    m_Items.push_back(item);
    while (m_nSteps > m_nLimit)
        dropOldestStep();
}

ZMST_UndoRedoItem* ZMST_UndoRedoList::Pop()
{
    if (m_Items.empty())
        return nullptr;
    ZMST_UndoRedoItem* item = m_Items.back();
    m_Items.pop_back();
    if (!joinsNewest(*item))
        --m_nSteps;
    return item;
}

void ZMST_UndoRedoList::Clear()
{
    for (ZMST_UndoRedoItem* item : m_Items)
        delete item;
    m_Items.clear();
    m_nSteps = 0;
}

namespace {

// The points a record holds (its caret and selection, and the range it replays over).
std::array<QPoint*, 6> pointsOf(ZMST_UndoRedoItem& record)
{
    return {&record.caret,      &record.selStart,   &record.selEnd,
            &record.rangeCaret, &record.rangeStart, &record.rangeEnd};
}

// Whether a range of whole lines ends at the line first, where lines come in without any going:
// they come in after it.
bool endsAtInsertion(const ZMST_UndoRedoItem& record, int first, int removed)
{
    return removed == 0 && record.rangeStart.x() == 0 && record.rangeEnd == QPoint(0, first) &&
           record.rangeStart.y() < first;
}

// Whether a record reaches into the lines [first, first + removed), or, when none go, across
// the place at first where new lines come in.
bool reachesInto(ZMST_UndoRedoItem& record, int first, int removed)
{
    const int top = qMin(record.rangeStart.y(), record.rangeEnd.y());
    const int bottom = qMax(record.rangeStart.y(), record.rangeEnd.y());
    if (top < first && bottom >= first && !endsAtInsertion(record, first, removed))
        return true;
    for (const QPoint* point : pointsOf(record))
        if (point->y() >= first && point->y() < first + removed)
            return true;
    return false;
}

void shiftBelow(ZMST_UndoRedoItem& record, int first, int removed, int inserted)
{
    const bool keepEnd = endsAtInsertion(record, first, removed);
    for (QPoint* point : pointsOf(record))
        if (point->y() >= first + removed && !(keepEnd && point == &record.rangeEnd))
            point->ry() += inserted - removed;
}

// The change of whole lines a forced record's edit made: where, how many went, how many came.
struct LineChange
{
    int first;
    int removed;
    int inserted;
};

LineChange lineChangeOf(const ZMST_UndoRedoItem& record)
{
    return {record.rangeStart.y(), int(record.text.count(QLatin1Char('\n'))),
            record.rangeEnd.y() - record.rangeStart.y()};
}

} // namespace

void ZMST_UndoRedoList::countSteps()
{
    m_nSteps = 0;
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        const ZMST_UndoRedoItem& item = *m_Items[i];
        const bool joins =
            i > 0 && item.command && m_Items[i - 1]->command && m_Items[i - 1]->group == item.group;
        m_nSteps += joins ? 0 : 1;
    }
}

void ZMST_UndoRedoList::MoveLines(int first, int removed, int inserted, bool applied)
{
    moveLines(GetCount(), first, removed, inserted, applied);
    countSteps();
}

int ZMST_UndoRedoList::moveLines(int count, int first, int removed, int inserted, bool applied)
{
    int cut = count - 1;
    while (cut >= 0 && !reachesInto(*m_Items[std::size_t(cut)], first, removed))
        --cut;
    // A step goes whole: the records of the cut one's group go with it.
    const QString group = cut >= 0 ? m_Items[std::size_t(cut)]->group : QString();
    int from = cut;
    int to = cut;
    while (!group.isEmpty() && to + 1 < count && m_Items[std::size_t(to + 1)]->group == group)
        ++to;
    for (int i = to + 1; i < count; ++i)
        shiftBelow(*m_Items[std::size_t(i)], first, removed, inserted);
    if (cut < 0)
        return count;
    const bool owners = applied && m_Items[std::size_t(cut)]->forced;
    while (owners && from > 0 && m_Items[std::size_t(from - 1)]->group == group)
        --from;
    if (!owners)
        from = 0;
    QList<LineChange> changes;
    for (int i = from; i <= to; ++i) {
        if (owners)
            changes.append(lineChangeOf(*m_Items[std::size_t(i)]));
        delete m_Items[std::size_t(i)];
    }
    m_Items.erase(m_Items.begin() + from, m_Items.begin() + to + 1);
    // The owner's step made its lines' change before the one now made, the older records
    // before both.
    int older = from;
    for (const LineChange& change : changes)
        older = moveLines(older, change.first, change.removed, change.inserted, applied);
    if (owners)
        older = moveLines(older, first, removed, inserted, applied);
    return older + (count - to - 1);
}

void ZMST_EditHistory::MoveLines(int first, int removed, int inserted)
{
    m_Undo.MoveLines(first, removed, inserted, true);
    m_Redo.MoveLines(first, removed, inserted, false);
}

void ZMST_EditHistory::Clear()
{
    m_Undo.Clear();
    m_Redo.Clear();
}

void ZMST_EditHistory::Record(ZMST_Selection& sel, const QString& text, int kind, bool overwrite,
                              const ZMST_LineLayout& lines)
{
    auto r = std::make_unique<ZMST_UndoRedoItem>();
    r->caret = sel.caret;
    r->selStart = sel.start;
    r->selEnd = sel.end;
    r->modeFlags[0] = sel.followsCaret;
    r->modeFlags[1] = overwrite;
    r->action = kind;
    if (kind == Qt::Key_Backspace) {
        if (!sel.IsEmpty()) {
            r->text = ZMST_TextEdit::SelectedText(lines, sel);
        } else if (sel.caret.x() > 0) {
            sel.caret.rx() -= 1;
            sel.start.rx() -= 1;
            r->group = kGroupId;
            r->text = ZMST_TextEdit::SelectedText(lines, sel);
        } else if (lines.VisibleLineFrom(sel.caret.y(), -1, true) == sel.caret.y() - 1) {
            const int above = sel.caret.y() - 1;
            const QString aboveText = lines.Line(above);
            if (aboveText.trimmed().isEmpty()) {
                // A blank line above goes whole, its blanks into the record.
                sel.caret = sel.start = QPoint(0, above);
                r->text = aboveText + QLatin1Char('\n');
            } else {
                sel.caret = sel.start = QPoint(lines.LineLength(above), above);
                r->text = QStringLiteral("\n");
            }
        } else {
            return;
        }
        r->rangeCaret = r->rangeStart = r->rangeEnd = sel.start;
    } else {
        r->text = ZMST_TextEdit::SelectedText(lines, sel);
        if (overwrite && sel.IsEmpty()) {
            // Everything the overwrite replaces goes into the record, not only its first
            // character; a pure removal (text "\n") replaces nothing.
            const QString line = lines.Line(sel.end.y());
            const int k = text.size() - 1;
            r->text =
                line.mid(sel.end.x(), qMax(0, qMin(line.size(), sel.end.x() + k) - sel.end.x()));
        }
        r->rangeCaret = r->rangeStart = sel.start;
        r->rangeEnd = ZMST_TextEdit::InsertedEnd(lines, sel.start, text.left(text.size() - 1));
    }
    if (!m_Step.isEmpty()) {
        r->group = m_Step;
        r->command = true;
        r->forced = m_nMark != 0;
        r->mark = m_nMark;
    }
    m_Undo.Push(r.release());
    // A new edit makes the undone steps unreachable.
    m_Redo.Clear();
}

// Each step its own group name, so that two steps one after the other stay apart.
void ZMST_EditHistory::BeginStep()
{
    m_Step = QStringLiteral("/*Step%1*/").arg(++m_nSteps);
    m_nMark = 0;
}

void ZMST_EditHistory::BeginOwnerStep(int mark)
{
    BeginStep();
    m_nMark = mark;
}

void ZMST_EditHistory::MarkNewest(bool removedReadOnly, bool insertedReadOnly)
{
    if (ZMST_UndoRedoItem* newest = m_Undo.Newest()) {
        newest->readOnly = removedReadOnly;
        newest->rangeReadOnly = insertedReadOnly;
    }
}

int ZMST_EditHistory::NextUndoMark() const
{
    const ZMST_UndoRedoItem* newest = m_Undo.Newest();
    return newest ? newest->mark : 0;
}

// Puts back what a record took away and, when the text accepted it, pushes onto inverse the
// record that takes this step back again (undo feeds redo and redo feeds undo).
void ZMST_EditHistory::Replay(ZMST_UndoRedoItem* record, ZMST_UndoRedoList& inverse,
                              ZMST_Selection& sel, const ZMST_LineLayout& lines,
                              const ReplayEdit& edit)
{
    const std::unique_ptr<ZMST_UndoRedoItem> r(record);
    auto back = std::make_unique<ZMST_UndoRedoItem>();
    back->caret = sel.caret;
    back->selStart = sel.start;
    back->selEnd = sel.end;
    back->modeFlags[0] = sel.followsCaret;
    back->text = ZMST_TextEdit::TextBetween(lines, r->rangeStart, r->rangeEnd);
    back->rangeCaret = back->rangeStart = r->rangeStart;
    back->action = r->action;
    back->group = r->group;
    back->command = r->command;
    back->forced = r->forced;
    back->mark = r->mark;
    // What the replay takes away is what the step back puts in again, and the other way round.
    back->readOnly = r->rangeReadOnly;
    back->rangeReadOnly = r->readOnly;
    back->rangeEnd = ZMST_TextEdit::InsertedEnd(lines, r->rangeStart, r->text);
    sel.caret = r->rangeCaret;
    sel.start = r->rangeStart;
    sel.end = r->rangeEnd;
    if (edit(r->text + QLatin1Char('\n'), *r))
        inverse.Push(back.release());
    sel.caret = r->caret;
    sel.start = r->selStart;
    sel.end = r->selEnd;
    sel.followsCaret = r->modeFlags[0];
    if (sel.followsCaret)
        sel.CollapseTo(sel.caret);
}

bool ZMST_EditHistory::Step(ZMST_UndoRedoList& from, ZMST_UndoRedoList& inverse,
                            ZMST_Selection& sel, const ZMST_LineLayout& lines,
                            const ReplayEdit& edit)
{
    ZMST_UndoRedoItem* r = from.Pop();
    m_nReplayedMark = r ? r->mark : 0;
    if (!r)
        return false;
    const QString group = r->group;
    Replay(r, inverse, sel, lines, edit);
    while (!group.isEmpty() && from.GetCount() > 0) {
        ZMST_UndoRedoItem* q = from.Pop();
        if (q->group != group) {
            from.Push(q);
            break;
        }
        Replay(q, inverse, sel, lines, edit);
    }
    return true;
}

bool ZMST_EditHistory::Undo(ZMST_Selection& sel, const ZMST_LineLayout& lines,
                            const ReplayEdit& edit)
{
    return Step(m_Undo, m_Redo, sel, lines, edit);
}

bool ZMST_EditHistory::Redo(ZMST_Selection& sel, const ZMST_LineLayout& lines,
                            const ReplayEdit& edit)
{
    return Step(m_Redo, m_Undo, sel, lines, edit);
}
