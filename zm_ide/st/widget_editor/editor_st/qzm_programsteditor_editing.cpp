#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_editing.h"

#include <QList>
#include <QPair>

ZMST_Editing::ZMST_Editing(ZMST_Selection& selection, ZMST_EditableLines& lines,
                           const ZMST_ReadOnlyLines& marks, ZMST_EditHost& host)
    : m_Selection(selection), m_Lines(lines), m_Marks(marks), m_Host(host),
      m_Guard(selection, lines, marks)
{
}

bool ZMST_Editing::Edit(const QString& text, int kind, bool force, bool requireSelection)
{
    m_bRefusedForReadOnly = false;
    return Make(text, kind, force, requireSelection, false);
}

// A replay is an edit of an undo or redo step: it passes the guard as the grant it had when it
// was made, is not recorded again and leaves the caret and the screen to the step.
bool ZMST_Editing::Make(const QString& text, int kind, bool force, bool requireSelection,
                        bool replay)
{
    if (!m_Host.OpenFirstLine())
        return false;
    if (requireSelection && m_Selection.IsEmpty())
        return false;
    if (!force && m_Guard.OpensLineBefore(text, kind, replay))
        return InsertOnOpenedLine(text, kind, requireSelection);
    if (!force && !m_Guard.Passes(text, kind, replay)) {
        // A removal at a bare caret (a cut of nothing) would have changed nothing.
        const bool changes =
            text != QLatin1String("\n") || !m_Selection.IsEmpty() || kind == Qt::Key_Backspace;
        m_bRefusedForReadOnly = m_bRefusedForReadOnly || (!replay && changes);
        return false;
    }
    if (m_Host.MakeWayForEdit(m_Selection.caret, kind))
        return Make(text, kind, force, false, replay);
    if (!replay) {
        m_History.Record(m_Selection, text, kind, m_bOverwrite, m_Lines);
        m_Host.BeginChange();
    }
    const QPoint p = ZMST_TextEdit::Replace(m_Lines, m_Selection.start, m_Selection.end, text,
                                            m_bOverwrite && !replay);
    if (replay)
        return true;
    m_Selection.MoveCaret(p, m_Lines);
    m_Selection.CollapseTo(p);
    m_Selection.followsCaret = true;
    m_Host.EndEdit();
    return true;
}

// Two steps, each undone on its own: the new line before the read-only one (a Return), then the
// text on it.
bool ZMST_Editing::InsertOnOpenedLine(const QString& text, int kind, bool requireSelection)
{
    const QPoint opened = m_Selection.caret;
    if (!Make(QStringLiteral("\n\n"), Qt::Key_Return, false, false, false))
        return false;
    m_Selection.CollapseTo(opened);
    return Make(text, kind, false, requireSelection, false);
}

void ZMST_Editing::Delete(int kind)
{
    m_bRefusedForReadOnly = false;
    if (!m_Selection.IsEmpty()) {
        if (!m_Guard.IsSelectionReadOnly())
            Make(QStringLiteral("\n"), kind, false, false, false);
        else
            RemoveAroundReadOnly();
        return;
    }
    const int y = m_Selection.caret.y();
    if (y < 0 || y >= m_Lines.LineCount())
        return;
    const bool atTextEnd =
        m_Selection.caret.x() >= m_Lines.LineLength(y) && y >= m_Lines.LineCount() - 1;
    if (m_Guard.IsCaretLineReadOnly()) {
        m_bRefusedForReadOnly = !atTextEnd;
        return;
    }
    if (atTextEnd)
        return;
    if (m_Selection.caret.x() < m_Lines.LineLength(y))
        m_Selection.end = QPoint(m_Selection.end.x() + 1, m_Selection.end.y());
    else
        m_Selection.end = QPoint(0, y + 1);
    Make(QStringLiteral("\n"), kind, false, false, false);
}

void ZMST_Editing::Backspace()
{
    m_bRefusedForReadOnly = false;
    if (!m_Selection.IsEmpty() && m_Guard.IsSelectionReadOnly())
        RemoveAroundReadOnly();
    else
        Make(QStringLiteral("\n"), Qt::Key_Backspace, false, false, false);
}

void ZMST_Editing::Cut()
{
    m_bRefusedForReadOnly = false;
    if (!m_Selection.IsEmpty() && m_Guard.IsSelectionReadOnly())
        RemoveAroundReadOnly();
    else
        Make(QStringLiteral("\n"), 0, false, false, false);
}

ZMST_Editing::Stretches ZMST_Editing::EditableStretches() const
{
    const QPoint from = m_Selection.start;
    const QPoint to = m_Selection.end;
    Stretches stretches;
    for (int line = from.y(); line <= to.y(); ++line) {
        if (m_Marks.IsReadOnly(line))
            continue;
        const int first = line;
        while (line < to.y() && !m_Marks.IsReadOnly(line + 1))
            ++line;
        const QPoint start = first == from.y() ? from : QPoint(0, first);
        const QPoint end = line == to.y() ? to : QPoint(m_Lines.LineLength(line), line);
        if (ZMST_Selection::Before(start, end))
            stretches.append({start, end});
    }
    return stretches;
}

// From the bottom up, so that the stretches above keep their places; the caret ends at the
// start of the first.
void ZMST_Editing::RemoveStretches(const Stretches& stretches)
{
    for (auto stretch = stretches.crbegin(); stretch != stretches.crend(); ++stretch) {
        m_Selection.Set(stretch->first, stretch->second, stretch->second);
        Make(QStringLiteral("\n"), Qt::Key_Delete, false, false, false);
    }
}

bool ZMST_Editing::RemoveAroundReadOnly()
{
    const Stretches stretches = EditableStretches();
    if (stretches.isEmpty()) {
        m_bRefusedForReadOnly = true;
        return false;
    }
    m_History.BeginStep();
    RemoveStretches(stretches);
    m_History.EndStep();
    return true;
}

ZMST_Editing::Typed ZMST_Editing::Type(const QString& text, int kind)
{
    m_bRefusedForReadOnly = false;
    if (m_Selection.IsEmpty() || !m_Guard.IsSelectionReadOnly())
        return Make(text, kind, false, false, false) ? Typed::Made : Typed::Refused;
    const Stretches stretches = EditableStretches();
    if (stretches.isEmpty())
        return Typed::NothingEditable;
    m_History.BeginStep();
    RemoveStretches(stretches);
    m_Selection.CollapseTo(stretches.first().first);
    // The text takes the place of what was selected, not of what follows it.
    const bool overwrite = m_bOverwrite;
    m_bOverwrite = false;
    Make(text, kind, false, false, false);
    m_bOverwrite = overwrite;
    m_History.EndStep();
    return Typed::Made;
}

bool ZMST_Editing::Undo()
{
    return Replay(true);
}

bool ZMST_Editing::Redo()
{
    return Replay(false);
}

// The replayed edits put back exactly what their records hold, so overwrite mode is off for the
// whole step, the host's end of it included.
bool ZMST_Editing::Replay(bool undo)
{
    if (undo ? !CanUndo() : !CanRedo())
        return false;
    const bool overwrite = m_bOverwrite;
    m_bOverwrite = false;
    m_Host.BeginChange();
    const auto edit = [this](const QString& text, int kind) {
        return Make(text, kind, false, false, true);
    };
    if (undo)
        m_History.Undo(m_Selection, m_Lines, edit);
    else
        m_History.Redo(m_Selection, m_Lines, edit);
    m_Host.EndReplay();
    m_bOverwrite = overwrite;
    return true;
}
