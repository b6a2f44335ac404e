#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_editing.h"

ZMST_Editing::ZMST_Editing(ZMST_Selection& selection, ZMST_EditableLines& lines,
                           const ZMST_ReadOnlyLines& marks, ZMST_EditHost& host)
    : m_Selection(selection), m_Lines(lines), m_Marks(marks), m_Host(host),
      m_Guard(selection, lines, marks)
{
}

bool ZMST_Editing::Edit(const QString& text, int kind, bool force, bool requireSelection)
{
    m_bRefusedForReadOnly = false;
    return Make(text, kind, force, requireSelection, Recording::Record);
}

bool ZMST_Editing::EditLines(const QString& text, int first, int removed, int inserted)
{
    if (!Make(text, 0, true, false, Recording::Aside))
        return false;
    m_History.MoveLines(first, removed, inserted);
    return true;
}

bool ZMST_Editing::EditOwnLines(const QString& text, bool readOnly)
{
    bool removesReadOnly = m_Selection.end.y() > m_Selection.start.y();
    for (int line = m_Selection.start.y(); line < m_Selection.end.y(); ++line)
        removesReadOnly = removesReadOnly && m_Marks.IsReadOnly(line);
    m_bRefusedForReadOnly = false;
    if (!Make(text, 0, true, false, Recording::Record))
        return false;
    m_History.MarkNewest(removesReadOnly, readOnly);
    return true;
}

// A replay is an edit of an undo or redo step: it passes the guard as the grant it had when it
// was made, is not recorded again and leaves the caret and the screen to the step.
bool ZMST_Editing::Make(const QString& text, int kind, bool force, bool requireSelection,
                        Recording recording)
{
    const bool replay = recording == Recording::Replay;
    if (!m_Host.OpenFirstLine())
        return false;
    if (requireSelection && m_Selection.IsEmpty())
        return false;
    if (!force && !m_Guard.Passes(text, kind, replay)) {
        // A removal at a bare caret (a cut of nothing) would have changed nothing.
        const bool changes =
            text != QLatin1String("\n") || !m_Selection.IsEmpty() || kind == Qt::Key_Backspace;
        m_bRefusedForReadOnly = m_bRefusedForReadOnly || (!replay && changes);
        return false;
    }
    if (m_Host.MakeWayForEdit(m_Selection.caret, kind))
        return Make(text, kind, force, false, recording);
    if (!replay) {
        if (recording == Recording::Record)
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

void ZMST_Editing::Delete(int kind)
{
    m_bRefusedForReadOnly = false;
    if (!m_Selection.IsEmpty()) {
        if (m_Guard.IsSelectionReadOnly())
            m_bRefusedForReadOnly = true;
        else
            Make(QStringLiteral("\n"), kind, false, false, Recording::Record);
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
    Make(QStringLiteral("\n"), kind, false, false, Recording::Record);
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
    const auto edit = [this](const QString& text, const ZMST_UndoRedoItem& record) {
        if (!Make(text, record.action, record.forced, false, Recording::Replay))
            return false;
        // The whole lines the replay put back, read-only as the owner's step had them.
        const int first = m_Selection.start.y();
        for (int i = 0; record.readOnly && i < record.text.count(QLatin1Char('\n')); ++i)
            m_Host.MarkReadOnly(first + i);
        return true;
    };
    if (undo)
        m_History.Undo(m_Selection, m_Lines, edit);
    else
        m_History.Redo(m_Selection, m_Lines, edit);
    m_Host.EndReplay();
    m_bOverwrite = overwrite;
    return true;
}
