#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_readonly.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_textbuffer.h"

#include "zm_common/process/zm_assert.h"

#include <QStringList>

ZMST_ReadOnlyGuard::ZMST_ReadOnlyGuard(const ZMST_Selection& selection, ZMST_EditableLines& lines,
                                       const ZMST_ReadOnlyLines& marks)
    : m_Selection(selection), m_Lines(lines), m_Marks(marks)
{
}

bool ZMST_ReadOnlyGuard::IsCaretLineReadOnly() const
{
    return m_Marks.IsReadOnly(m_Selection.caret.y());
}

bool ZMST_ReadOnlyGuard::IsSelectionReadOnly() const
{
    if (m_Selection.start.y() == m_Selection.end.y())
        return m_Marks.IsReadOnly(m_Selection.start.y());
    for (int line = m_Selection.start.y(); line <= m_Selection.end.y(); ++line)
        if (m_Marks.IsReadOnly(line))
            return true;
    return false;
}

// A Backspace with the caret at a line's start reaches the read-only line above, a selection
// or not.
bool ZMST_ReadOnlyGuard::IsBeforeReadOnly(int kind) const
{
    return kind == Qt::Key_Backspace && m_Selection.caret.x() == 0 && m_Selection.caret.y() != 0 &&
           m_Marks.IsReadOnly(m_Selection.caret.y() - 1);
}

// The grants open or remove a line beside a read-only line. With a selection the edit would also
// replace the selected lines: a read-only line among them would go, or its mark pass to another
// line, and the undo of even a harmless one (up to a read-only line's start) is refused by the
// guard when a read-only line stands above it, the removed lines lost. So only a replay keeps
// them then.
bool ZMST_ReadOnlyGuard::GrantsLineBreak(int kind, bool replay)
{
    if (!m_Selection.IsEmpty() && !replay)
        return false;
    const int x = m_Selection.caret.x();
    const int y = m_Selection.caret.y();
    const QString line = m_Lines.Line(y);
    const QList<int> ro = ZMST_ReadOnlyText::Lines(m_Lines, m_Marks);
    const int count = m_Lines.LineCount();
    const bool secondLast = ro.size() >= 2 && ro.at(ro.size() - 2) == y;
    if (kind == Qt::Key_Return) {
        if (x == 0) {
            if (y == 0 || (line.isEmpty() && y == count - 1))
                return true;
            if (line.isEmpty() && secondLast)
                return true;
            return !m_Marks.IsReadOnly(y - 1);
        }
        if (x < line.size())
            return false;
        if (y == count - 1 || secondLast)
            return true;
        return !m_Marks.IsReadOnly(y + 1);
    }
    if (kind != Qt::Key_Backspace || x != 0 || y <= 0)
        return false;
    if (ro.size() >= 2 && ro.last() == y) {
        ZM_ASSERT(ro.last() > ro.at(ro.size() - 2) && "s_readOnly_this > s_readOnly_pre");
        if (y - ro.at(ro.size() - 2) < 3)
            return false;
    }
    const int p = y - 1;
    // Not even a read-only line of blanks above: it would be removed with its mark, and undo
    // would bring it back as an editable line.
    if (m_Marks.IsReadOnly(p))
        return false;
    // An editable blank line goes whole; the history records its blanks, so undo gives it back
    // as it was.
    if (m_Lines.Line(p).trimmed().isEmpty())
        return true;
    // A read-only line is not joined onto the code above it: the joined line keeps the code
    // line's mark, so the read-only text would lose its protection, and undo gives back the
    // text but not the mark.
    return !m_Marks.IsReadOnly(y);
}

// A replay at a line's start that puts back or takes away whole blank lines only moves the lines
// after them, read-only or not: the undo and the redo of a Backspace that removed a blank line.
bool ZMST_ReadOnlyGuard::MovesLinesOnly(const QString& text) const
{
    const QPoint start = m_Selection.start;
    if (start.x() != 0)
        return false;
    if (m_Selection.IsEmpty()) {
        const QString inserted = text.left(text.size() - 1);
        return inserted.trimmed().isEmpty() &&
               (inserted.isEmpty() || inserted.endsWith(QLatin1Char('\n')));
    }
    const QPoint end = m_Selection.end;
    if (text != QLatin1String("\n") || end.x() != 0 || end.y() <= start.y())
        return false;
    for (int line = start.y(); line < end.y(); ++line)
        if (m_Marks.IsReadOnly(line) || !m_Lines.Line(line).trimmed().isEmpty())
            return false;
    return true;
}

bool ZMST_ReadOnlyGuard::Passes(const QString& text, int kind, bool replay)
{
    if (replay && MovesLinesOnly(text))
        return true;
    return GrantsLineBreak(kind, replay) ||
           !(IsCaretLineReadOnly() || IsSelectionReadOnly() || IsBeforeReadOnly(kind));
}

namespace ZMST_ReadOnlyText {

QList<int> Lines(const ZMST_LineLayout& lines, const ZMST_ReadOnlyLines& marks)
{
    QList<int> result;
    for (int line = 0; line < lines.LineCount(); ++line)
        if (marks.IsReadOnly(line))
            result.append(line);
    return result;
}

int Find(const ZMST_LineLayout& lines, const ZMST_ReadOnlyLines& marks, const QString& text,
         Qt::CaseSensitivity cs)
{
    for (int line = 0; line < lines.LineCount(); ++line)
        if (marks.IsReadOnly(line) && lines.Line(line).compare(text, cs) == 0)
            return line + 1;
    return -1;
}

QList<QString> VarNames(const QList<QString>& lines)
{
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

int ProgramHeaderLine(const ZMST_LineLayout& lines, const ZMST_ReadOnlyLines& marks)
{
    for (const bool readOnlyOnly : {true, false}) {
        for (int line = 0; line < lines.LineCount(); ++line) {
            if ((!readOnlyOnly || marks.IsReadOnly(line)) &&
                lines.Line(line).contains(QLatin1String("program "), Qt::CaseInsensitive))
                return line;
        }
    }
    return -1;
}

QString ProgramHeader(const ZMST_LineLayout& lines, const ZMST_ReadOnlyLines& marks)
{
    const int line = ProgramHeaderLine(lines, marks);
    return line < 0 ? QString() : lines.Line(line);
}

QString RenamedHeader(const QString& header, const QString& name)
{
    QString newName = name;
    newName.replace(QLatin1Char(' '), QLatin1Char('_'));
    QStringList parts = header.split(QLatin1Char(' '));
    parts[1] = newName;
    return parts.join(QLatin1Char(' '));
}

} // namespace ZMST_ReadOnlyText
